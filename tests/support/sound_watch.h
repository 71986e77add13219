// The real sound engine, watched: started on the manual mixer (nothing is
// heard and nothing plays out, so every sound started stays on its channel)
// over a copy of the sample root's bank in the test's own data root. A test
// of code that plays sounds reads what the engine was asked to start, at
// which priority, repeat count and volume, and when. Header only: the test
// programs that use it link the sound library.
#pragma once
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/platform.h"
#include "sample_root.h"
#include "sound/engine.h"
#include "sound/sound.h"

namespace testsupport {

struct StartedSound {
    int32_t id = 0;
    int32_t priority = 0;
    int32_t repeat = 0;
    int32_t volume = 0;   // 0..100, as the engine was last told
    uint32_t startedAt = 0;
};

// The engine as the game makes it, with every channel it can have; false
// when it did not start.
inline bool StartWatchedSoundEngine() {
    plat::SetAudioManualForTests(true);
    const std::string root = (std::filesystem::current_path() / "tarrow").string();
    if (!CopySampleFiles(root, {"Sounds/KezSnd.ds"})) return false;
    return CS_InitSoundEngine("KezSnd.ds", 150000, 7, 10, 64, 10, plat::kMainWindow, 0) == 1;
}

// The sounds started since the last take, oldest first; they are stopped,
// so their channels are free for the next ones.
inline std::vector<StartedSound> TakeStartedSounds() {
    std::vector<StartedSound> out;
    std::vector<int32_t> handles;
    CSoundEngine* e = CS_GetEngine();
    if (!e) return out;
    for (int32_t c = 0; c < e->ChannelCount(); ++c) {
        const SoundChannel& ch = e->Channel(c);
        if (ch.handle <= 0 || !ch.playing) continue;
        // The buffer's gain runs from -50 dB (0) to unity (100) in steps of half a decibel.
        const int32_t volume = (CS_GetSoundRVolume(ch.handle) + 5000) / 50;
        out.push_back({ch.soundIndex + 1, ch.priority, ch.repeat, volume, ch.startedAt});
        handles.push_back(ch.handle);
    }
    std::vector<size_t> order(out.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return handles[a] < handles[b]; });
    std::vector<StartedSound> sorted;
    for (size_t k : order) sorted.push_back(out[k]);
    for (int32_t h : handles) CS_KillPlayingSound(h);
    return sorted;
}

// The same as text: "id,priority,repeat@volume" for each, comma-joined.
inline std::string TakeStartedSoundsText() {
    std::string text;
    for (const StartedSound& s : TakeStartedSounds()) {
        if (!text.empty()) text += ",";
        text += std::to_string(s.id) + "," + std::to_string(s.priority) + "," + std::to_string(s.repeat) + "@" +
                std::to_string(s.volume);
    }
    return text;
}

}  // namespace testsupport
