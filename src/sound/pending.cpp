// Stand-ins for the CD audio module until it is built: no CD drive.
#include "sound/sound.h"

uint16_t CdOpen() { return 0; }
uint32_t CdCommand(uint16_t, uint16_t, uint16_t, uint16_t) { return 0; }
// The mission's theme and the soldiers' voices, until they are built.
void StopMissionTheme() {}
void PlayMissionTheme() {}
void LoadVoiceAssignments() {}
void AssignAllVoices() {}
