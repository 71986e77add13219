// Port copies, fills, a whole-frame present and a colour cycle's turn, each
// measured against a memcpy or memset of the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench_support.h"

namespace {

using bench::OpenDisplay;
using bench::RunWithBaseline;

std::vector<uint8_t> g_from(size_t(1024) * 768, 1), g_to(size_t(1024) * 768, 2);

void BM_PortCopyBlockWholePort(benchmark::State& state) {
    OpenDisplay(1024, 768);
    RunWithBaseline(
        state, size_t(1024) * 768, [] { PortCopyBlock(&PicPort, &GeneralPort, 1024, 768, 0, 0, 0, 0); },
        [] { std::memcpy(g_to.data(), g_from.data(), g_to.size()); });
}

void BM_PortCopyRect640x480(benchmark::State& state) {
    OpenDisplay(640, 480);
    Rect16 r{0, 0, 640, 480};
    RunWithBaseline(
        state, size_t(640) * 480, [&] { PortCopyRect(&PicPort, &GeneralPort, &r, &r); },
        [] { std::memcpy(g_to.data(), g_from.data(), size_t(640) * 480); });
}

void BM_PortCopySmallRects(benchmark::State& state) {
    // 64 copies of 32 x 32, as sprites and buttons move them.
    OpenDisplay(1024, 768);
    static volatile int side = 32;   // not a constant, as in the port copy
    RunWithBaseline(
        state, size_t(64) * 32 * 32,
        [] {
            for (int i = 0; i < 64; ++i)
                PortCopyBlock(&PicPort, &GeneralPort, 32, 32, int16_t(i * 16), int16_t(i * 8), int16_t(i * 12), 100);
        },
        [] {
            int n = side;
            for (int i = 0; i < 64; ++i)
                for (int r = 0; r < n; ++r)
                    std::memcpy(&g_to[size_t(100 + r) * 1024 + i * 12], &g_from[size_t(i * 8 + r) * 1024 + i * 16],
                                size_t(n));
        });
}

void BM_PortFillWholePort(benchmark::State& state) {
    OpenDisplay(1024, 768);
    Rect16 r{0, 0, 1024, 768};
    uint8_t colour = 0;
    RunWithBaseline(
        state, size_t(1024) * 768, [&] { PortFillRect(&GeneralPort, &r, colour++); },
        [&] { std::memset(g_to.data(), colour++, g_to.size()); });
}

void BM_PresentWholeFrame1024x768(benchmark::State& state) {
    OpenDisplay(1024, 768);
    RunWithBaseline(
        state, size_t(1024) * 768, [] { PaintScreenToDisplay(); },
        [] { std::memcpy(g_to.data(), g_from.data(), g_to.size()); });
}

// A colour cycle turning two ranges over a still 640 x 480 picture that
// shows them only in a few spots, as water and fires on a map: the
// window's changed part is found for each turn. The baseline reads the
// whole frame once.
void BM_ColourCycleTurnOverAStillPicture(benchmark::State& state) {
    OpenDisplay(640, 480);
    std::vector<uint8_t> ground(size_t(640) * 480, 100), spot(8 * 8, 18), fire(8 * 8, 203);
    plat::PresentRect(plat::IndexedImage{ground.data(), 640, 480, 640}, 0, 0, 0, 0, 640, 480);
    plat::PresentRect(plat::IndexedImage{spot.data(), 8, 8, 8}, 0, 0, 320, 200, 8, 8);
    plat::PresentRect(plat::IndexedImage{fire.data(), 8, 8, 8}, 0, 0, 96, 400, 8, 8);
    plat::FlushPresent();
    plat::RGB colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = plat::RGB{uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)};
    size_t sum = 0;
    RunWithBaseline(
        state, size_t(640) * 480,
        [&] {
            std::rotate(colours + 16, colours + 17, colours + 24);
            std::rotate(colours + 200, colours + 201, colours + 208);
            plat::SetPalette(0, 256, colours);
            plat::FlushPresent();
        },
        [&] { sum += size_t(std::count(ground.begin(), ground.end(), uint8_t(sum))); });
    benchmark::DoNotOptimize(sum);
}

}  // namespace

BENCHMARK(BM_PortCopyBlockWholePort);
BENCHMARK(BM_PortCopyRect640x480);
BENCHMARK(BM_PortCopySmallRects);
BENCHMARK(BM_PortFillWholePort);
BENCHMARK(BM_PresentWholeFrame1024x768);
BENCHMARK(BM_ColourCycleTurnOverAStillPicture);
