// Decoding and presenting one 640 x 480 movie frame: the movie library's
// next frame, the copy of what changed into the screen port and the present
// of the movie's rectangle, as the player does on each due frame. Counters:
// "period_share", the time of one frame over the movie's frame period (15 a
// second), and "ratio", that time over a memcpy of the frame's bytes in the
// same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/core.h"
#include "display/display.h"
#include "platform/movie.h"
#include "platform/platform.h"
#include "smkwrite/smkwrite.h"
#include "sprite/sprite.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kWidth = 640, kHeight = 480, kFrames = 16, kFps = 15;

// A scene: flat sky bands, a moving two-colour pattern and a noisy area;
// noisy: every block of every frame is a full block.
std::vector<uint8_t> MakeMovie(bool noisy) {
    smkwrite::Movie m;
    m.width = kWidth;
    m.height = kHeight;
    m.rate = smkwrite::RateForFps(kFps);
    uint32_t seed = 7;
    for (uint32_t f = 0; f < kFrames; ++f) {
        smkwrite::Frame fr;
        fr.pixels.resize(size_t(kWidth) * kHeight);
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                seed = seed * 1103515245u + 12345u;
                uint8_t v = uint8_t(1 + y / 16);
                if (noisy || (y > 300 && x < 320)) v = uint8_t(seed >> 16);
                else if (y > 200 && y <= 300) v = ((x + f * 6) / 8 + y / 8) % 2 ? 90 : 140;
                fr.pixels[size_t(y) * kWidth + x] = v;
            }
        for (int i = 0; i < 768; ++i) fr.palette[size_t(i)] = uint8_t(i + f);
        fr.newPalette = true;
        m.frames.push_back(std::move(fr));
    }
    std::vector<uint8_t> out;
    smkwrite::Write(m, &out);
    return out;
}

void OpenDisplay() {
    setenv("KEZ_HEADLESS", "1", 0);
    GraphicsResetForTests();
    plat::ResetForTests();
    DisplayOpenForTests(int(kWidth), int(kHeight));
    plat::ShowWindow(g_MainWindow, true);
}

plat::Smack* Open(const std::vector<uint8_t>& bytes) {
    plat::Smack* m = plat::SmackOpenMemory(bytes.data(), bytes.size(), plat::kSmackAllTracks);
    if (m) plat::SmackToBuffer(m, 0, 0, ScreenPort.pitch, ScreenPort.rows, ScreenPort.pixels, 0);
    return m;
}

void DecodeAndPresent(benchmark::State& state, bool noisy) {
    OpenDisplay();
    const std::vector<uint8_t> bytes = MakeMovie(noisy);
    plat::Smack* m = Open(bytes);
    if (!m) {
        state.SkipWithError(plat::SmackLastError().c_str());
        return;
    }
    const uint32_t periodUs = m->PeriodUs;
    const Rect16 movieRect{0, 0, int16_t(kWidth), int16_t(kHeight)};
    double frameNs = 0;
    for (auto _ : state) {
        if (m->FrameNum + 1 >= m->Frames) {
            state.PauseTiming();
            plat::SmackClose(m);
            m = Open(bytes);
            state.ResumeTiming();
        }
        auto t0 = Clock::now();
        plat::SmackNextFrame(m);
        plat::SmackDoFrame(m);
        while (plat::SmackToBufferRect(m, 0)) {
        }
        PortCopyRect(&ScreenPort, &DisplayPort, &movieRect, &movieRect);
        frameNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    }
    plat::SmackClose(m);
    std::vector<uint8_t> from(size_t(kWidth) * kHeight, 1), to(from.size());
    auto b0 = Clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::ClobberMemory();
    }
    double baselineNs = std::chrono::duration<double, std::nano>(Clock::now() - b0).count();
    const double perFrameNs = frameNs / double(state.iterations());
    state.counters["period_share"] = perFrameNs / (double(periodUs) * 1000.0);
    state.counters["ratio"] = baselineNs > 0 ? frameNs / baselineNs : 0;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWidth * kHeight));
}

void BM_MovieFrameScene640x480(benchmark::State& state) { DecodeAndPresent(state, false); }
void BM_MovieFrameNoise640x480(benchmark::State& state) { DecodeAndPresent(state, true); }

}  // namespace

BENCHMARK(BM_MovieFrameScene640x480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MovieFrameNoise640x480)->Unit(benchmark::kMicrosecond);
