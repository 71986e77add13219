// The mixer: one second of seven looping channels (the game's channel count
// and buffer size) against memcpy of the same input bytes, at unity gain and
// at a game volume; and the converting path (the band-limited resampler) for
// an 11,025 Hz 8-bit source, a 16,000 Hz one and a 44,100 Hz stereo one
// against the same-rate path (a 22,050 Hz 16-bit source) for one second of
// output each.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_support.h"
#include "platform/audio.h"

namespace {

constexpr int kChannels = 7;
constexpr uint32_t kBufferBytes = 150000;
constexpr int kSecond = int(plat::kAudioOutputRate);

struct Mix {
    plat::AudioMixer* mixer = nullptr;
    std::vector<int16_t> out = std::vector<int16_t>(size_t(kSecond));
    Mix() {
        plat::AudioOpenParams p;
        p.manual = true;
        mixer = plat::AudioOpen(p);
    }
    ~Mix() { plat::AudioClose(mixer); }
    void Add(plat::AudioFormat format, int32_t volume) {
        plat::AudioBuffer* b = nullptr;
        const uint32_t bytes = kBufferBytes / format.BlockAlign() * format.BlockAlign();
        mixer->CreateBuffer(format, bytes, plat::kAudioCapVolume, &b);
        plat::AudioLock l;
        b->Lock(0, bytes, &l, plat::kAudioLockDiscard);
        for (uint32_t i = 0; i < l.n1; ++i) l.p1[i] = uint8_t(i * 37 + 11);
        b->Unlock(l.p1, l.n1, l.p2, l.n2);
        b->SetVolume(volume);
        b->Play(true);
    }
    // One second, as the device asks for it.
    void RenderSecond() {
        for (int done = 0; done < kSecond; done += plat::kAudioDeviceFrames)
            mixer->Render(out.data() + done, std::min(plat::kAudioDeviceFrames, kSecond - done));
        benchmark::DoNotOptimize(out.data());
    }
};

void SevenChannels(benchmark::State& state, int32_t volume) {
    Mix mix;
    for (int c = 0; c < kChannels; ++c) mix.Add({22050, 16, 1}, volume);
    const size_t inputBytes = size_t(kChannels) * kSecond * 2;
    std::vector<uint8_t> src(inputBytes, 3), dst(inputBytes);
    bench::RunWithBaseline(
        state, inputBytes, [&] { mix.RenderSecond(); },
        [&] {
            std::memcpy(dst.data(), src.data(), inputBytes);
            benchmark::DoNotOptimize(dst.data());
        });
}

void BM_MixSevenChannelsUnity(benchmark::State& state) { SevenChannels(state, 0); }
void BM_MixSevenChannelsVolume50(benchmark::State& state) { SevenChannels(state, -2500); }

// One second of one source of the format against one of the output format.
void AgainstSameRate(benchmark::State& state, plat::AudioFormat format) {
    Mix resampled, same;
    resampled.Add(format, -1000);
    same.Add({22050, 16, 1}, -1000);
    bench::RunWithBaseline(
        state, size_t(kSecond) * 2, [&] { resampled.RenderSecond(); }, [&] { same.RenderSecond(); });
}

void BM_ResampledAgainstSameRate(benchmark::State& state) { AgainstSameRate(state, {11025, 8, 1}); }
void BM_GeneralRateAgainstSameRate(benchmark::State& state) { AgainstSameRate(state, {16000, 16, 1}); }
// The rate and layout most sound files are made in.
void BM_Stereo44100AgainstSameRate(benchmark::State& state) { AgainstSameRate(state, {44100, 16, 2}); }

BENCHMARK(BM_MixSevenChannelsUnity)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixSevenChannelsVolume50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResampledAgainstSameRate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeneralRateAgainstSameRate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stereo44100AgainstSameRate)->Unit(benchmark::kMicrosecond);

}  // namespace
