#pragma once
#include <cstdint>

void MenuUnload();
void MenuEnableSounds(int32_t on);
void MenuSetSoundVolume(int16_t volume);
