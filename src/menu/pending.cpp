// Stand-ins for the menu sounds until they are built.
#include "menu/menu.h"

void MenuEnableSounds(int32_t) {}
void MenuSetSoundVolume(int16_t) {}
void MenuSetHoverMode(int16_t) {}
// Until the message dialog exists every question is answered with its first
// button and nothing is shown.
int16_t ShowGameDialog(const char*, int16_t, int16_t) { return 1; }
