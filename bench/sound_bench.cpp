// The sound engine's hot paths against memcpy of the same bytes: starting a
// cached one-shot of a whole buffer (start and kill), loading a sound from
// the bank on a cache miss, and refilling one quarter of a stream from its
// WAVE file. The engine runs on a manual mixer in a folder of its own.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "bench_support.h"
#include "mkdata/mkdata.h"
#include "platform/audio.h"
#include "sound/engine.h"
#include "sound/sound.h"
#include "sound/wave.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kWave = 150000;
constexpr uint32_t kSound = kWave - 2;   // the longest sound that reports its end
constexpr int kSounds = 8;               // one more than the cache holds

// The engine over a bank of kSounds whole-buffer sounds and a looping stream.
struct Engine {
    fs::path old, dir;
    bool ready = false;
    Engine() {
        old = fs::current_path();
        dir = fs::temp_directory_path() / ("kez-sound-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir / "tarrow" / "Sounds");
        fs::create_directories(dir / "tarrow" / "Wav");
        std::vector<mkdata::BankSound> sounds;
        for (int n = 0; n < kSounds; ++n) sounds.push_back({"S" + std::to_string(n), false, mkdata::Bytes(kSound, uint8_t(n))});
        sounds.push_back({"Music.wav", true, {}});
        const mkdata::Bytes bank = mkdata::SoundBankFile(sounds);
        std::ofstream(dir / "tarrow" / "Sounds" / "KezSnd.ds", std::ios::binary)
            .write(reinterpret_cast<const char*>(bank.data()), std::streamsize(bank.size()));
        const WaveFormat f = PcmWaveFormat(22050, 16, 1);
        std::vector<uint8_t> music(600000, 0x21);
        SaveWaveFile((dir / "tarrow" / "Wav" / "Music.wav").string(), uint32_t(music.size()), uint32_t(music.size() / 2),
                     f, music.data());
        fs::current_path(dir);
        plat::SetAudioManualForTests(true);
        ready = CS_InitSoundEngine("KezSnd.ds", kWave, 7, 7, 64, 10, plat::kMainWindow, 0) == 1;
    }
    ~Engine() {
        CS_CloseSoundEngine();
        plat::SetAudioManualForTests(false);
        fs::current_path(old);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Engine& TheEngine() {
    static Engine e;
    return e;
}

std::vector<uint8_t> g_from(kWave, 1), g_to(kWave);

void Baseline(size_t bytes) {
    std::memcpy(g_to.data(), g_from.data(), bytes);
    benchmark::DoNotOptimize(g_to.data());
}

void BM_StartCachedSound(benchmark::State& state) {
    if (!TheEngine().ready) return state.SkipWithError("no engine");
    CS_KillPlayingSound(CS_PlaySound(1, 1, 1));   // now cached
    bench::RunWithBaseline(
        state, kSound, [] { CS_KillPlayingSound(CS_PlaySound(1, 1, 1)); }, [] { Baseline(kSound); });
}

void BM_LoadOnCacheMiss(benchmark::State& state) {
    if (!TheEngine().ready) return state.SkipWithError("no engine");
    CSoundEngine* e = CS_GetEngine();
    int next = 0;
    bench::RunWithBaseline(
        state, kSound,
        [&] {
            std::lock_guard<std::mutex> lock(e->mutex);
            e->CS_LoadWavIntoBuffer(next);
            next = (next + 1) % kSounds;
        },
        [] { Baseline(kSound); });
}

void BM_RefillStreamQuarter(benchmark::State& state) {
    if (!TheEngine().ready) return state.SkipWithError("no engine");
    CSoundEngine* e = CS_GetEngine();
    const int32_t h = CS_PlaySound(kSounds + 1, 200, -1);
    const int32_t c = e->FindChannelByHandle(h);
    if (h <= 0 || c < 0) return state.SkipWithError("no stream");
    bench::RunWithBaseline(
        state, kWave / 4,
        [&] {
            std::lock_guard<std::mutex> lock(e->mutex);
            e->RefillStream(c);
        },
        [] { Baseline(kWave / 4); });
    CS_KillPlayingSound(h);
}

BENCHMARK(BM_StartCachedSound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadOnCacheMiss)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefillStreamQuarter)->Unit(benchmark::kMicrosecond);

}  // namespace
