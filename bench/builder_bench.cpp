// The scenario builder's heavy paths, each against a baseline in the same
// run:
// - painting the whole 130 x 100 map with the tile tool and 16 random brush
//   variants, with undo recording, against a memcpy of the cell array (aim:
//   at most 100, linear in the cells);
// - the "r" key's sequence, 120 full view redraws each with a copy of the
//   1024 x 768 view, against 120 copies of the view.
// The program ends with "ratio builder_<case> <value>" lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "builder/frame.h"
#include "builder/palettes.h"
#include "core/crt_rand.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/edit.h"
#include "map/engine_reset.h"
#include "map/map.h"
#include "map/map_hooks.h"
#include "map/object_sets.h"
#include "map/renderer.h"
#include "map/undo.h"
#include "map/view.h"
#include "mkdata/sample_map.h"

namespace {

struct Summary {
    std::map<std::string, double> ratios;
    ~Summary() {
        for (const auto& [name, r] : ratios) std::printf("ratio %s %.3f\n", name.c_str(), r);
    }
};
Summary g_summary;

void Variant(int16_t k, int16_t* set, int16_t* index, int16_t* tool) { GetBrushVariant(k, set, index, tool); }

std::vector<uint8_t> g_cells(sizeof g_MapCells);

void BM_BuilderPaintWholeMapWith16Variants(benchmark::State& state) {
    bench::OpenDisplay(1024, 768);
    plat::ProcessInit(0, nullptr);
    g_StartDirectory = plat::ProgramFolder();
    ResetMapModelForTests();
    ResetEditForTests();
    ResetPalettesForTests();
    CrtSrand(1);
    ResetEngine();
    MapHooks = MapHookTable{};
    MapHooks.BrushVariantCount = GetBrushVariantCount;
    MapHooks.BrushVariant = Variant;
    // Sixteen ground tiles in list 0, the tile tool, the whole map selected.
    BrushVariantList& l = g_BrushVariantLists[0];
    l.count = kMaxBrushVariants;
    for (int16_t i = 0; i < kMaxBrushVariants; ++i) l.entries[i] = {0, int16_t(1 + i % 10), 0};
    g_EditTool = 0;
    CursorBlock& c = g_ViewState.cursor;
    c.brushSet = 0, c.brushIndex = 1, c.brushSetFlag = 1;
    bench::RunWithBaseline(
        state, sizeof g_MapCells,
        [&c] {
            c.anchorX = 0, c.anchorY = 0, c.anchorSet = 1;
            c.x = kMapWidth - 1, c.y = kMapHeight - 1, c.level = 0;
            ApplyToolToSelection();
        },
        [] { std::memcpy(g_cells.data(), g_MapCells, sizeof g_MapCells); });
    g_summary.ratios["builder_paint_16_variants"] = state.counters["ratio"];
    MapHooks = MapHookTable{};
    ResetPalettesForTests();
}
BENCHMARK(BM_BuilderPaintWholeMapWith16Variants)->Unit(benchmark::kMillisecond);

// The "r" key: 120 full redraws of the sample map at 1024 x 768, each copied
// to the window's port, against 120 copies of the view.
void BM_BuilderRedrawSequence(benchmark::State& state) {
    bench::OpenDisplay(1024, 768);
    plat::ProcessInit(0, nullptr);
    g_StartDirectory = plat::ProgramFolder();
    InitSpriteTables();
    ReadInMissionFlcs("Msn01");
    LoadOcclusionList();
    mkdata::BuildSampleMap();
    SetViewRect(0, 0, 1024, 768);
    SetZoomScale(1);
    CentreViewOnCell(65, 50, 0);
    SetDirtyRect(0, 0, 1024, 768);
    std::vector<uint8_t> from(1024 * 768, 7), to(1024 * 768);
    bench::RunWithBaseline(
        state, 120u * 1024u * 768u, [] { BuilderRedrawBenchmark(); },
        [&] {
            for (int i = 0; i < 120; ++i) {
                std::memcpy(to.data(), from.data(), from.size());
                benchmark::ClobberMemory();
            }
        });
    g_summary.ratios["builder_r_sequence"] = state.counters["ratio"];
}
BENCHMARK(BM_BuilderRedrawSequence)->Unit(benchmark::kMillisecond);

}  // namespace
