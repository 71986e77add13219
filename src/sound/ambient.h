// Ambient environment sound: nine channels of bank sounds whose loudness
// follows what the map view shows (colour counts of the minimap), a weather
// loop and the weather and support one-shots.
#pragma once
#include <cstdint>

#include "sound/hooks.h"

constexpr int32_t kAmbientChannels = 9;

struct AmbientChannel {
    int16_t volume = 0;
    int16_t soundId = 0;
    int16_t repeat = 0;
    int16_t priority = 0;
    int32_t handle = 0;
};

void InitAmbientSound();
void StopAmbientChannel(int32_t channel);
int32_t SetAmbientChannel(int32_t channel, int32_t soundId, int32_t repeat);
int32_t StartAmbientChannel(int32_t channel);
int32_t SetAmbientChannelVolume(int32_t channel, int32_t volume);
void UpdateWeatherSound(int32_t force);
void PlayLightningSound();
void PlaySupportCallSound();
void PlayStormSound();
void PlayAmbientChannel8();
// Whether the options switch the effect sounds on.
bool EffectSoundsOn();
// Starts a bank sound once at a priority and, when it started, sets its
// volume; its handle, or 0 when nothing started (no sound engine, as in the
// builder, or no free channel). Reads no switch: the callers do.
int32_t StartEffectSound(int16_t sound, int32_t priority, int32_t volume);
// Plays a sound (CS_PlaySound's caller and repeat) at a volume: its handle,
// 0 when it does not play.
int32_t PlaySoundAtVolume(int32_t id, int32_t caller, int32_t repeat, int32_t volume);
// An effect sound by bank number at the effects volume (priority 3); 0 with
// the effects off, else 1. Without a sound engine (the builder) nothing
// starts.
int16_t PlayEffectSound(int16_t sound);
// Counts the palette indexes of the port's pixels inside the rectangle
// (normalised and clipped to the port). 0 when the port gave no pixels.
int32_t CountViewColours(const SoundPortPixels& port, const SoundRect& rect);
void UpdateAmbientVolumes();

// A channel record (null outside 0..8) and a colour counter.
const AmbientChannel* GetAmbientChannel(int32_t channel);
int32_t ViewColourCount(int32_t index);
// Program-start state.
void ResetAmbientSound();
