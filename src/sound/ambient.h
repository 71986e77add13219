// Ambient environment sound: nine channels of bank sounds whose loudness
// follows what the map view shows (colour counts of the minimap), a weather
// loop and the weather and support one-shots.
#pragma once
#include <cstdint>


// A rectangle of port pixels, as the minimap gives its view box.
struct SoundRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The pixels of an 8-bit port; pixels null when the port could not be read
// (the DirectDraw drawing path is active).
struct SoundPortPixels {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
};

// What the map view shows, as the game hands it to the ambient sound: the
// zoom divisor, the view's box on the minimap (hasBox false when the view
// covers none of it) and the port the minimap is drawn in. The default
// (no zoom, no box, no port) counts no colours.
struct AmbientView {
    int32_t zoom = 0;
    bool hasBox = false;
    SoundRect box;
    SoundPortPixels port;
};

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
// The view loops' volumes from the colours under the view's box at full
// size (zoom 1); nothing changes with the effects off, another zoom, no box
// or no pixels.
void UpdateAmbientVolumes(const AmbientView& view);

// A channel record (null outside 0..8) and a colour counter.
const AmbientChannel* GetAmbientChannel(int32_t channel);
int32_t ViewColourCount(int32_t index);
// Program-start state.
void ResetAmbientSound();
