// The scenario builder's heavy paths, each against a baseline in the same
// run:
// - painting the whole 130 x 100 map with the tile tool and 16 random brush
//   variants, with undo recording, against a memcpy of the cell array (aim:
//   at most 100, linear in the cells);
// - the "r" key's sequence, 120 full view redraws each with a copy of the
//   1024 x 768 view, against 120 copies of the view;
// - the persistent user interface: a presented 1024 x 768 picture with the
//   menu bar, the status bar and a dialog's window built and drawn over it,
//   against the same present without them (aim: at most 2). With SDL's
//   dummy driver the software renderer draws, as in the tests.
// The program ends with "ratio builder_<case> <value>" lines.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "builder/frame.h"
#include "builder/palettes.h"
#include "core/chance.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/edit.h"
#include "map/engine_reset.h"
#include "map/map.h"
#include "map/upward.h"
#include "map/object_sets.h"
#include "map/renderer.h"
#include "map/undo.h"
#include "map/view.h"
#include "builder/menu_model.h"
#include "platform/dialog.h"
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
    // The builder's brushes, nothing else of the builder.
    struct Brushes final : HeadlessMapEditor {
        int16_t BrushVariantCount() override { return GetBrushVariantCount(); }
        void BrushVariant(int16_t k, int16_t* set, int16_t* index, int16_t* tool) override {
            Variant(k, set, index, tool);
        }
    } brushes;
    g_MapEditorSeat.Use(&brushes);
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
    g_MapEditorSeat.Reset();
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

// A dialog of the builder's kind: labels, edits with up-downs, a sorted
// combo, a list, checks and buttons.
void DialogFrame(void*) {
    ImGui::SetNextWindowPos(ImVec2(200, 150));
    ImGui::SetNextWindowSize(ImVec2(420, 320));
    if (ImGui::Begin("Map Size", nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse)) {
        static int width = 130, height = 100, preset = 1, pick = 0;
        static bool wrap = true, mines = false;
        ImGui::TextUnformatted("Choose the size of the new map.");
        ImGui::InputInt("Width", &width);
        ImGui::InputInt("Height", &height);
        const char* presets[] = {"Small (64 x 64)", "Medium (130 x 100)", "Large (200 x 150)", "Other"};
        ImGui::Combo("Preset", &preset, presets, 4);
        const char* sets[] = {"Msn01", "Msn02", "Msn03", "Town", "Woods", "Desert"};
        ImGui::ListBox("Sets", &pick, sets, 6, 4);
        ImGui::Checkbox("Wrap edges", &wrap);
        ImGui::SameLine();
        ImGui::Checkbox("Mines", &mines);
        ImGui::Button("&Done");
        ImGui::SameLine();
        ImGui::Button("Cancel");
    }
    ImGui::End();
}

void StatusFrame(void*) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x, vp->Pos.y + vp->Size.y - kStatusBarHeight));
    ImGui::SetNextWindowSize(ImVec2(vp->Size.x, kStatusBarHeight));
    if (ImGui::Begin("##status", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings)) {
        const char* parts[kStatusParts] = {"Zoom: 1/1", "Res: 1024x768", "Mode: Tile", "Hug: Off",
                                           "Level: 7",  "65,50,0",       "130x100x7"};
        ImDrawList* dl = ImGui::GetWindowDrawList();
        const ImVec2 o = ImGui::GetWindowPos();
        for (int i = 0; i < kStatusParts; ++i) {
            const float left = float(1024 / kStatusParts * i), right = float(1024 / kStatusParts * (i + 1));
            dl->AddRect(ImVec2(o.x + left, o.y + 1), ImVec2(o.x + right - 2, o.y + kStatusBarHeight - 1),
                        ImGui::GetColorU32(ImGuiCol_Border));
            dl->AddText(ImVec2(o.x + left + 4, o.y + 3), ImGui::GetColorU32(ImGuiCol_Text), parts[i]);
        }
    }
    ImGui::End();
}

void MenuFrame(void*) { DrawBuilderMenuBar(); }

// One presented picture with the persistent windows over it, against the
// same present alone.
void BM_BuilderPersistentUiFrame(benchmark::State& state) {
    // A window with the software renderer where no display is wanted.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const char* was = std::getenv("KEZ_HEADLESS");
    const std::string headless = was ? was : "";
    setenv("KEZ_HEADLESS", "0", 1);
    bench::OpenDisplay(1024, 768);
    if (was) setenv("KEZ_HEADLESS", headless.c_str(), 1);
    else unsetenv("KEZ_HEADLESS");
    plat::ResetDialogsForTests();
    LoadBuilderMenu();
    plat::RGB grey[256];
    for (int i = 0; i < 256; ++i) grey[i] = plat::RGB{uint8_t(i), uint8_t(i), uint8_t(i)};
    plat::SetPalette(0, 256, grey);
    std::vector<uint8_t> picture(1024 * 768);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i * 13);
    const plat::IndexedImage image{picture.data(), 1024, 768, 1024};
    auto present = [&] {
        plat::PresentRect(image, 0, 0, 0, 0, 1024, 768);
        plat::FlushPresent();
    };
    plat::OpenModelessWindow(1, MenuFrame, nullptr);
    plat::OpenModelessWindow(2, StatusFrame, nullptr);
    plat::OpenModelessWindow(3, DialogFrame, nullptr);
    for (int i = 0; i < 4; ++i) present();   // the windows settle
    bool closed = false;
    bench::RunWithBaseline(state, 1024u * 768u, present, [&] {
        if (!closed) {
            for (int id = 1; id <= 3; ++id) plat::CloseModelessWindow(id);
            closed = true;
        }
        present();
    });
    g_summary.ratios["builder_persistent_ui"] = state.counters["ratio"];
    plat::ResetDialogsForTests();
    plat::ResetForTests();
}
BENCHMARK(BM_BuilderPersistentUiFrame)->Unit(benchmark::kMillisecond);

}  // namespace
