// The map renderer on the sample map (every level, the soldiers, the tank,
// the cursor), each case against a memcpy of the view's bytes in the same
// run:
// - a full redraw at 640 x 480 and 1024 x 768 at divisors 1, 2 and 4 (aim:
//   at most 180 at 1024 x 768), and the divisor-16 overview at 1024 x 768
//   (aim: at most 1,800);
// - a scroll step of (16, 8) and back at 1024 x 768, divisor 1 (aim: 27);
// - a cursor redraw at the start cell, its pieces and occluders (aim: 14).
// The program ends with "ratio map_<case> <value>" and "frame_ms map_<case>
// <milliseconds>" lines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "display/ports.h"
#include "map/map.h"
#include "map/object_sets.h"
#include "map/renderer.h"
#include "map/view.h"
#include "mkdata/sample_map.h"
#include "sprite/sprite.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Summary {
    std::map<std::string, double> ratios, frameMs;
    ~Summary() {
        for (const auto& [name, r] : ratios) std::printf("ratio %s %.3f\n", name.c_str(), r);
        for (const auto& [name, ms] : frameMs) std::printf("frame_ms %s %.3f\n", name.c_str(), ms);
    }
};
Summary g_summary;

void SetUpMap(int w, int h, int16_t zoom) {
    bench::OpenDisplay(w, h);
    g_StartDirectory = plat::ProgramFolder();
    InitSpriteTables();
    ReadInMissionFlcs("Msn01");
    LoadOcclusionList();
    mkdata::BuildSampleMap();
    SetViewRect(0, 0, int16_t(w), int16_t(h));
    SetZoomScale(zoom);
    CentreViewOnCell(65, 50, 0);
    g_ViewState.cursor.x = 65, g_ViewState.cursor.y = 50, g_ViewState.cursor.level = 0;
    g_ViewState.cursor.shape = 0;
    SetDirtyRect(0, 0, int16_t(w), int16_t(h));
}

template <class Subject>
void Measure(benchmark::State& state, const std::string& name, int w, int h, Subject subject) {
    std::vector<uint8_t> from(size_t(w) * size_t(h), 7), to(size_t(w) * size_t(h));
    const auto s0 = Clock::now();
    for (auto _ : state) {
        subject();
        benchmark::ClobberMemory();
    }
    const auto s1 = Clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    const auto b1 = Clock::now();
    const double subjectNs = std::chrono::duration<double, std::nano>(s1 - s0).count();
    const double baselineNs = std::chrono::duration<double, std::nano>(b1 - s1).count();
    const double ratio = baselineNs > 0 ? subjectNs / baselineNs : 0;
    state.counters["ratio"] = ratio;
    g_summary.ratios[name] = ratio;
    g_summary.frameMs[name] = subjectNs / double(state.iterations()) / 1e6;
}

void BM_MapFullRedraw(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const int16_t zoom = int16_t(state.range(2));
    SetUpMap(w, h, zoom);
    Measure(state, "map_" + std::to_string(w) + "x" + std::to_string(h) + "_zoom" + std::to_string(zoom), w, h, [&] {
        SetDirtyRect(0, 0, int16_t(w), int16_t(h));
        RedrawView();
    });
}
BENCHMARK(BM_MapFullRedraw)
    ->Args({640, 480, 1})
    ->Args({640, 480, 2})
    ->Args({640, 480, 4})
    ->Args({1024, 768, 1})
    ->Args({1024, 768, 2})
    ->Args({1024, 768, 4})
    ->Args({1024, 768, 16});

void BM_MapScrollStep(benchmark::State& state) {
    SetUpMap(1024, 768, 1);
    RedrawView();
    int sign = 1;
    Measure(state, "map_scroll", 1024, 768, [&] {
        ScrollViewBy(16 * sign, 8 * sign);
        sign = -sign;
    });
}
BENCHMARK(BM_MapScrollStep);

void BM_MapCursorRedraw(benchmark::State& state) {
    SetUpMap(1024, 768, 1);
    RedrawView();
    Measure(state, "map_cursor", 1024, 768, [] { RedrawCursor(0); });
    PresentFrame();
    FlipView();
}
BENCHMARK(BM_MapCursorRedraw);

}  // namespace
