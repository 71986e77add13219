// The sound layer as the core reaches it.
#pragma once
#include <cstdint>

uint16_t CdOpen();
uint32_t CdCommand(uint16_t command, uint16_t a, uint16_t b, uint16_t c);
int32_t CS_CloseSoundEngine();
int32_t CS_IsSoundReady();
void CS_OnMIDINotify();
void CS_SetSoundVolume(int32_t soundId, int32_t volume);
// Plays a sound of the bank (1-based id) at a priority, repeat times (0 or
// -1 until stopped); the play handle, 0 when it did not start.
int32_t CS_PlaySound(int32_t soundId, int32_t priority, int32_t repeat);

namespace plat {
class MovieSound;
}
// The sound engine's output for movie sound (what its DirectSound back end
// plays through); null while there is none: movies then play silently.
plat::MovieSound* CS_GetDirectSound();
