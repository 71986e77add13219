// The save screen's capture of a 1024 x 768 preview (the rows encoded into
// the preview buffer), and the one-third draw of a loaded preview, each
// against a memcpy of one frame in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_support.h"
#include "display/ports.h"
#include "game/preview.h"
#include "sprite/rle_scaled.h"

namespace {

using bench::OpenDisplay;
using bench::RunWithBaseline;

constexpr int kW = 1024, kH = 768;
constexpr size_t kPixels = size_t(kW) * kH;
std::vector<uint8_t> g_from(kPixels, 1), g_to(kPixels, 2);

// A map-like screen: fields of runs with a band of dithered tiles.
void PaintMap() {
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t v = uint8_t(((x / 128) + (y / 96)) % 3 * 16 + 40 + (x / 16) % 4);
            if (y >= 300 && y < 400) v = uint8_t((x * 7 + y * 13) % 254 + 1);
            ScreenPort.pixels[size_t(y) * size_t(ScreenPort.pitch) + size_t(x)] = v;
        }
}

void BM_PreviewCapture1024x768(benchmark::State& state) {
    OpenDisplay(kW, kH);
    PaintMap();
    AllocPreviewBuffer();
    int32_t size = 0;
    RunWithBaseline(
        state, kPixels, [&] { size = CaptureSlotPreview(&ScreenPort, ScreenRect); },
        [] { std::memcpy(g_to.data(), g_from.data(), kPixels); });
    state.counters["picture_bytes"] = double(size);
    FreePreviewBuffer();
}

void BM_PreviewThirdDraw1024x768(benchmark::State& state) {
    OpenDisplay(kW, kH);
    PaintMap();
    AllocPreviewBuffer();
    CaptureSlotPreview(&ScreenPort, ScreenRect);
    const Sprite* sprite = PreviewSprite();
    RunWithBaseline(
        state, kPixels, [&] { if (sprite) RleDrawScaled(&PicPort, sprite, 10, 10, 2); },
        [] { std::memcpy(g_to.data(), g_from.data(), kPixels); });
    FreePreviewBuffer();
}

}  // namespace

BENCHMARK(BM_PreviewCapture1024x768);
BENCHMARK(BM_PreviewThirdDraw1024x768);
