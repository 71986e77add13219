// Stand-ins for the CD audio module until it is built: no CD drive.
#include "sound/sound.h"

uint16_t CdOpen() { return 0; }
uint32_t CdCommand(uint16_t, uint16_t, uint16_t, uint16_t) { return 0; }
