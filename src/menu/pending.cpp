// Stand-ins for the menu system until it is built.
#include "menu/menu.h"

void MenuUnload() {}
void MenuEnableSounds(int32_t) {}
void MenuSetSoundVolume(int16_t) {}
