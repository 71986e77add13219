/*
 * Keeps one record per ambient channel: sound, repeat, priority, volume and the engine handle of
 * its last start. InitAmbientSound stops the channels and fills the records; the weather, one-shot
 * and view functions then start them through StartAmbientChannel, which takes everything from the
 * record. UpdateAmbientVolumes counts palette colours under the view's box and turns them into the
 * volumes of the view loops, starting or killing each as its colours appear or vanish. The colour
 * counts and the last handled hour are shared state beside the records.
 */
#include "sound/ambient.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "core/chance_shown.h"
#include "core/log.h"
#include "records/mission.h"
#include "records/options_block.h"
#include "sound/sound.h"
#include "platform/platform.h"

namespace {

AmbientChannel g_channels[kAmbientChannels];
int32_t g_colourCounts[256];
int32_t g_lastHour = -1;

bool WeatherOn() { return GameOptions.toggle8 != 0; }
bool ValidChannel(int32_t c) { return c >= 0 && c < kAmbientChannels; }
// A handle stays in the record after its sound has ended, so the engine is asked as well.
bool Plays(const AmbientChannel& ch) { return ch.handle > 0 && !CS_IsSoundDone(ch.handle); }

// The view loops: channel and the colours whose counts set its volume.
constexpr int32_t kViewLoopFirst = 1;
constexpr int32_t kViewLoopLast = 4;

void PlayOneShot(int32_t channel) {
    // The volume must be in the record first, because StartAmbientChannel applies it from there.
    // It replaces the effects volume that SetAmbientChannel stored.
    g_channels[channel].volume = 80;
    StartAmbientChannel(channel);
}

}  // namespace

void ResetAmbientSound() {
    // Clears records only: a sound still playing is not stopped, and its handle is forgotten.
    for (AmbientChannel& ch : g_channels) ch = AmbientChannel{};
    std::fill(std::begin(g_colourCounts), std::end(g_colourCounts), 0);
    g_lastHour = -1;
}

const AmbientChannel* GetAmbientChannel(int32_t channel) {
    return ValidChannel(channel) ? &g_channels[channel] : nullptr;
}

int32_t ViewColourCount(int32_t index) { return index >= 0 && index < 256 ? g_colourCounts[index] : 0; }

void StopAmbientChannel(int32_t channel) {
    if (!ValidChannel(channel)) return;
    AmbientChannel& ch = g_channels[channel];
    if (Plays(ch)) CS_KillPlayingSound(ch.handle);
    ch.volume = 0;
    // -1 marks a channel without a sound; UpdateAmbientVolumes and PlayAmbientChannel8 test for
    // it.
    ch.soundId = -1;
    ch.repeat = 1;
    ch.priority = 1;
    ch.handle = 0;
}

int32_t SetAmbientChannel(int32_t channel, int32_t soundId, int32_t repeat) {
    if (!EffectSoundsOn() || !ValidChannel(channel)) return 0;
    AmbientChannel& ch = g_channels[channel];
    ch.soundId = int16_t(soundId);
    ch.repeat = int16_t(repeat);
    ch.priority = channel == 0 ? 150 : 1;
    ch.volume = int16_t(GameOptions.effectsVolume);
    return 1;
}

bool EffectSoundsOn() { return GameOptions.soundEffects != 0; }

int32_t PlaySoundAtVolume(int32_t id, int32_t caller, int32_t repeat, int32_t volume) {
    const int32_t handle = CS_PlaySound(id, caller, repeat);
    if (handle > 0) CS_SetSoundVolume(handle, volume);
    return handle > 0 ? handle : 0;
}

int32_t StartEffectSound(int16_t sound, int32_t priority, int32_t volume) {
    return PlaySoundAtVolume(sound, priority, 1, volume);
}

int16_t PlayEffectSound(int16_t sound) {
    if (!EffectSoundsOn()) return 0;
    StartEffectSound(sound, 3, GameOptions.effectsVolume);
    return 1;
}

void InitAmbientSound() {
    // Stopping comes first because SetAmbientChannel leaves the handle alone. With the effects off
    // the calls below write nothing, so the channels keep soundId -1.
    for (int32_t c = 0; c < kAmbientChannels; ++c) StopAmbientChannel(c);
    SetAmbientChannel(0, 116, -1);
    SetAmbientChannel(1, 151, -1);
    SetAmbientChannel(2, 146, -1);
    SetAmbientChannel(3, 702, -1);
    SetAmbientChannel(4, 147, -1);
    SetAmbientChannel(5, 118, 1);
    SetAmbientChannel(6, 148, 1);
    SetAmbientChannel(7, RandomRangeShown(2) == 0 ? 110 : 111, 1);
    SetAmbientChannel(8, 112, -1);
}

int32_t StartAmbientChannel(int32_t channel) {
    if (!EffectSoundsOn() || !ValidChannel(channel)) return 0;
    AmbientChannel& ch = g_channels[channel];
    // A sound still running is not started twice; it only gets the record's volume again. The
    // start may fail, hence the second test before the volume is set.
    if (CS_IsSoundDone(ch.handle)) ch.handle = CS_PlaySound(ch.soundId, ch.priority, ch.repeat);
    if (Plays(ch)) CS_SetSoundVolume(ch.handle, ch.volume);
    return 1;
}

int32_t SetAmbientChannelVolume(int32_t channel, int32_t volume) {
    if (!EffectSoundsOn() || !ValidChannel(channel)) return 0;
    AmbientChannel& ch = g_channels[channel];
    // Stored even when nothing plays, so the next start uses it.
    ch.volume = int16_t(volume);
    if (Plays(ch)) CS_SetSoundVolume(ch.handle, volume);
    return 1;
}

void UpdateWeatherSound(int32_t force) {
    if (!WeatherOn()) return;
    // The mission's hour and weather, as the mission record holds them.
    const int32_t hour = ClockHourOf(g_MissionRecord.timeCode);
    if (!force && hour == g_lastHour) return;
    const int32_t kind = g_MissionRecord.weather;
    if (kind == 2) StartAmbientChannel(0);
    // The hour is noted whatever the weather, so a change of weather within the same hour is
    // picked up only at the next hour or with force.
    g_lastHour = hour;
}

void PlayLightningSound() {
    if (WeatherOn()) PlayOneShot(5);
}

void PlaySupportCallSound() { PlayOneShot(6); }

void PlayStormSound() {
    if (WeatherOn()) PlayOneShot(7);
}

void PlayAmbientChannel8() {
    // Plays only while channel 0 has no sound, as after StopAmbientChannel(0).
    if (WeatherOn() && g_channels[0].soundId == -1) PlayOneShot(8);
}

int32_t CountViewColours(const SoundPortPixels& port, const SoundRect& rect) {
    // Cleared before the pixel test, so a failed read leaves zeros and not the previous view's
    // counts.
    std::fill(std::begin(g_colourCounts), std::end(g_colourCounts), 0);
    if (!port.pixels) {
        LOG_ERR("DD Error");
        return 0;
    }
    // Whatever rectangle comes in, only the port's own pixels are counted.
    const int32_t left = std::max(std::min(rect.left, rect.right), 0);
    // Right and bottom are exclusive. With left 30, right 10 and a port 20 wide, the columns
    // counted are 10 to 19.
    const int32_t right = std::min(std::max(rect.left, rect.right), port.width);
    const int32_t top = std::max(std::min(rect.top, rect.bottom), 0);
    const int32_t bottom = std::min(std::max(rect.top, rect.bottom), port.height);
    for (int32_t y = top; y < bottom; ++y) {
        const uint8_t* row = port.pixels + int64_t(y) * port.pitch;
        for (int32_t x = left; x < right; ++x) ++g_colourCounts[row[x]];
    }
    return 1;
}

void UpdateAmbientVolumes(const AmbientView& view) {
    if (!EffectSoundsOn()) return;
    if (view.zoom != 1 || !view.hasBox) return;
    if (!CountViewColours(view.port, view.box)) return;   // the volumes stay as they were
    // The index is the channel number; entry 0 is a filler because the loop starts at 1. For
    // channel 4, counts of 10, 15 and 20 give 2 * 45 = 90.
    const int32_t counts[5] = {0, g_colourCounts[167], g_colourCounts[168], g_colourCounts[166],
                               2 * (g_colourCounts[142] + g_colourCounts[143] + g_colourCounts[144])};
    const int32_t effects = GameOptions.effectsVolume;
    for (int32_t c = kViewLoopFirst; c <= kViewLoopLast; ++c) {
        AmbientChannel& ch = g_channels[c];
        // With an effects volume of 60, a count of 250 becomes 100 and then 60, while a count of
        // 12 stays 12. An effects volume of 0 brings v to 0, which kills the loop below.
        int32_t v = std::min(counts[c], 100);
        if (v > 0) v = std::min(v, effects);
        ch.volume = int16_t(v);
        if (v > 0) {
            if (Plays(ch))
                SetAmbientChannelVolume(c, v);
            else if (ch.soundId != -1)
                StartAmbientChannel(c);
        } else if (ch.handle) {
            // A loop with nothing in view is killed, not muted. Clearing the handle keeps later
            // passes from killing it again.
            CS_KillPlayingSound(ch.handle);
            ch.handle = 0;
        }
    }
}
