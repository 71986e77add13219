// Text drawing in each plain font and in a sprite font, and one move of the
// sprite cursor (draw, present of the old and new boxes, erase), each
// against a memcpy of the same bytes timed in the same run. Counters:
// "ratio" is the subject's time over the memcpy's, "glyphs_per_ms" the
// glyphs drawn per millisecond.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "display/display.h"
#include "platform/platform.h"
#include "sprite/cursor.h"
#include "sprite/sprite.h"
#include "sprite/spritefont.h"

namespace {

using Clock = std::chrono::steady_clock;

// The sample data root beside the program, in a headless 640 x 480 display.
bool OpenSampleData() {
    setenv("KEZ_HEADLESS", "1", 0);
    GraphicsResetForTests();
    plat::ResetForTests();
    plat::ProcessInit(0, nullptr);
    DisplayOpenForTests(640, 480);
    g_StartDirectory = plat::ProgramFolder();
    InitSpriteTables();
    return LoadFonts() == kTextFontCount && PresetCursors(nullptr) == 1;
}

const std::string kText = "Soldier 12 moves to the farm house; 4 action points are left.!";

struct Timed {
    double subjectNs = 0, baselineNs = 0;
};

// The subject in the benchmark loop, then the memcpy as many times.
template <class Subject>
Timed Measure(benchmark::State& state, size_t bytes, Subject subject) {
    static std::vector<uint8_t> from(size_t(1024) * 768, 3), to(size_t(1024) * 768);
    const auto s0 = Clock::now();
    for (auto _ : state) {
        subject();
        benchmark::ClobberMemory();
    }
    const auto s1 = Clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    const auto b1 = Clock::now();
    Timed t{std::chrono::duration<double, std::nano>(s1 - s0).count(),
            std::chrono::duration<double, std::nano>(b1 - s1).count()};
    state.counters["ratio"] = t.baselineNs > 0 ? t.subjectNs / t.baselineNs : 0;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    return t;
}

void GlyphRate(benchmark::State& state, const Timed& t, size_t glyphs) {
    state.counters["glyphs_per_ms"] = t.subjectNs > 0 ? double(glyphs) * double(state.iterations()) / (t.subjectNs / 1e6) : 0;
}

void BM_PlainFontText(benchmark::State& state) {
    if (!OpenSampleData()) {
        state.SkipWithError("no sample data root beside the program");
        return;
    }
    const int16_t font = int16_t(state.range(0));
    // The same bytes as the text's box.
    const size_t bytes = size_t(TextWidth(kText.c_str(), font)) * size_t(g_TextFontHeights[font]);
    Timed t = Measure(state, bytes, [&] { DrawTextEscaped(&ScreenPort, kText.c_str(), 4, 100, 1, font); });
    GlyphRate(state, t, kText.size());
}

void BM_SpriteFontText(benchmark::State& state) {
    if (!OpenSampleData()) {
        state.SkipWithError("no sample data root beside the program");
        return;
    }
    std::string fnt = "fnmenu14.FNT", spr = "fnmenu14.SPR";
    if (!MakeDataPath(&fnt, 18) || !MakeDataPath(&spr, 18)) {
        state.SkipWithError("the sample sprite font is missing");
        return;
    }
    std::vector<uint64_t> block(size_t(FontBlockBytes(GetFileSizeByName(spr)) / 8 + 1));
    auto* record = reinterpret_cast<FontRecord*>(block.data());
    if (!LoadFont(fnt.c_str(), record, int64_t(block.size() * 8), nullptr, 0, nullptr, 0, 0, nullptr)) {
        state.SkipWithError("the sample sprite font does not load");
        return;
    }
    SetRect16(&ClipRect, 0, 0, 640, 480);
    const size_t bytes = size_t(FontStringWidth(record, kText.c_str())) * size_t(FontLineHeight(record));
    Timed t = Measure(state, bytes, [&] { DrawFontText(record, kText.c_str(), 4, 100); });
    GlyphRate(state, t, kText.size());
}

void BM_CursorMove(benchmark::State& state) {
    if (!OpenSampleData()) {
        state.SkipWithError("no sample data root beside the program");
        return;
    }
    EnableSpriteCursor(0);
    int step = 0;
    auto move = [&] {
        step = (step + 1) & 63;
        CoreInput.mouseX = int16_t(200 + step);
        CoreInput.mouseY = int16_t(150 + step / 2);
        DrawCursorSprite();
    };
    move();
    move();
    // The two boxes a move presents.
    const size_t bytes = 2 * size_t(g_CursorWidth) * size_t(g_CursorHeight);
    Measure(state, bytes, move);
}

BENCHMARK(BM_PlainFontText)->DenseRange(0, kTextFontCount - 1);
BENCHMARK(BM_SpriteFontText);
BENCHMARK(BM_CursorMove);

}  // namespace
