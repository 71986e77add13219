// The sound layer as the rest of the program reaches it: the flat CS_
// functions over the one sound engine, and the CD audio commands.
//
// Without a ready engine every CS_ function does nothing and returns 0
// (CS_IsSoundDone returns 1), so a program without sound runs silently.
// Sound ids are 1-based; play handles are positive, 0 = did not start;
// volumes are 0..100.
#pragma once
#include <cstdint>

#include "platform/messages.h"

uint16_t CdOpen();
uint32_t CdCommand(uint16_t command, uint16_t a, uint16_t b, uint16_t c);

// ---- The engine -------------------------------------------------------------
// kind 0: the DirectSound back end over the platform mixer; kind 1 the sound
// kit's back end (no program chooses it). Returns 1 when the engine is ready;
// on 0 the caller closes it and goes on silent.
int32_t CS_InitSoundEngine(const char* bankName, int32_t maxWaveSize, int32_t cacheBuffers, int32_t channels,
                           int32_t qualityCode, int32_t queueLength, plat::Wnd window, int32_t kind);
// Shuts the engine down and deletes it; 1 (also when there is none).
int32_t CS_CloseSoundEngine();
int32_t CS_IsSoundReady();

int32_t CS_PlaySound(int32_t soundId, int32_t priority, int32_t repeatCount);
int32_t CS_KillPlayingSound(int32_t handle);
// handle: the play handle CS_PlaySound gave.
int32_t CS_SetSoundVolume(int32_t handle, int32_t volume);
int32_t CS_IsSoundDone(int32_t handle);
int32_t CS_FindSoundByName(const char* name);
void CS_OnMIDINotify();

int32_t CS_PlayWavFile(const char* path, int32_t priority, int32_t repeatCount);
int32_t CS_StopAllSounds();
int32_t CS_ChangeOverallVolume(int32_t volume, int32_t value);
int32_t CS_SetSoundRVolume(int32_t handle, int32_t value);
int32_t CS_SetSoundLVolume(int32_t handle, int32_t value);
int32_t CS_SetSoundPitch(int32_t handle, int32_t value);
int32_t CS_GetSoundRVolume(int32_t handle);
int32_t CS_GetSoundLVolume(int32_t handle);
int32_t CS_GetSoundPitch(int32_t handle);
int32_t CS_UnPauseAllSounds();
int32_t CS_PauseAllSounds();
int32_t CS_PlayMIDI(const char* name, int32_t repeatCount);
int32_t CS_KillMIDI();
int32_t CS_PauseMIDI();
int32_t CS_ResumeMIDI();
int32_t CS_SetMIDIVolume(int32_t volume);
int32_t CS_GetMIDIVolume();
int32_t CS_IsMIDIPaused();
int32_t CS_GetOverallVolume();
int32_t CS_SequenceSounds(const int32_t* indexes, int32_t count, int32_t value);
int32_t CS_RegisterSoundString(const char* word, int32_t soundIndex);
int32_t CS_PlayString(const char* text);
int32_t CS_QueueDeferredSound(int32_t soundId, int32_t priority, int32_t value, int32_t volume);
int32_t CS_StartDeferredSounds();
int32_t CS_AddSoundToQ(int32_t soundId, int32_t priority, int32_t value);
struct SoundQueueEntry {
    int32_t soundId = 0;
    int32_t ticket = 0;
    uint8_t priority = 0;
    int32_t value = 0;
};
int32_t CS_GetSoundFromQ(SoundQueueEntry* out);
// The last error's text with the operation's name ("" without an engine).
const char* CS_ReportError(const char* operation);
// The last error code (0 without an engine).
int32_t CS_GetLastError();

// ---- The end of a sound -------------------------------------------------------
// A sound that ends by itself (not by a kill) is announced to the main thread
// as WM_SOUNDDONE (wparam the play handle, lparam the sound index), posted to
// the window given at set-up; the window procedure hands it to
// CS_NotifySoundDone, which calls the done-callback on the main thread.
void CS_NotifySoundDone(int32_t handle, int32_t soundIndex);
// The pump pass's sound step (see CSoundEngine::PumpTick).
void CS_PumpTick();
using SoundDoneCallback = void (*)(int32_t handle, int32_t soundIndex);
void CS_SetSoundDoneCallback(SoundDoneCallback callback);

namespace plat {
class MovieSound;
class AudioMixer;
}  // namespace plat
// The sound engine's output for movie sound (what its DirectSound back end
// plays through); null while there is none: movies then play silently.
plat::MovieSound* CS_GetDirectSound();
// The same mixer (tests render it by hand).
plat::AudioMixer* CS_GetMixer();

// The mission's theme and the soldiers' voices.
#include "sound/voices.h"
