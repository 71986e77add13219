// The sound layer as the core reaches it.
#pragma once
#include <cstdint>

uint16_t CdOpen();
uint32_t CdCommand(uint16_t command, uint16_t a, uint16_t b, uint16_t c);
int32_t CS_CloseSoundEngine();
int32_t CS_IsSoundReady();
void CS_OnMIDINotify();
void CS_SetSoundVolume(int32_t soundId, int32_t volume);

namespace plat {
class MovieSound;
}
// The sound engine's output for movie sound (what its DirectSound back end
// plays through); null while there is none: movies then play silently.
plat::MovieSound* CS_GetDirectSound();

#include "platform/messages.h"
// The sound engine over a bank; 0 on failure.
int32_t CS_InitSoundEngine(const char* bank, int32_t maxWaveSize, int32_t cacheBuffers, int32_t channels,
                           int32_t quality, int32_t queueLength, plat::Wnd window, int32_t kind);
// Starts sound id (1-based); repeat -1 loops for ever. The play handle, 0 or
// less when nothing plays.
int32_t CS_PlaySound(int32_t soundId, int32_t caller, int32_t repeat);
void CS_KillPlayingSound(int32_t handle);
// The mission's theme and the soldiers' voices.
void StopMissionTheme();
void PlayMissionTheme();
void LoadVoiceAssignments();
void AssignAllVoices();
