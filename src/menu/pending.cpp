// Stand-ins for the menu sounds until they are built.
#include "menu/menu.h"

void MenuEnableSounds(int32_t) {}
void MenuSetSoundVolume(int16_t) {}
