// Idle CPU: a screen's own loop run on the real clock with no input, timer 1
// running as start-up sets it, for a fixed number of 100 ms ticks after a
// short settling time. Counter "cpu_share" (and the closing line
// "ratio idle_<screen> <value>"): the process's CPU time over the wall time,
// so 0.01 is one per cent of a core. Lower is better. The begin menu, the
// tactical screen (the sample map, one soldier standing, the pointer still;
// and again with the view against the map's border and the pointer in the
// scroll zone) and the overhead map. Headless by default; under a display with
// KEZ_HEADLESS=0 the window's presents are counted too.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/core.h"
#include "core/shell.h"
#include "core/texts.h"
#include "display/flc.h"
#include "display/palette.h"
#include "display/ports.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "game/mission_book.h"
#include "map/block_index.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/object_sets.h"
#include "map/occlusion.h"
#include "map/tiles.h"
#include "map/view.h"
#include "menu/menu.h"
#include "mkdata/mkdata.h"
#include "mkdata/sample_map.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/rules.h"
#include "sprite/sprite.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTicks = 30;            // measured: 3 s of wall time
constexpr uint32_t kSettleMs = 500;   // fades and first draws left out

std::map<std::string, double> g_ratios;
struct Summary {
    ~Summary() {
        for (const auto& [name, v] : g_ratios) std::printf("ratio idle_%s %.4f\n", name.c_str(), v);
    }
};
Summary g_summary;

// Watches the loop from the pump's end-of-pass hook: the measured window
// opens once the screen settled and closes after the ticks; then the
// screen is asked to end (a typed key, which every measured loop ends on).
struct Watch {
    double start = 0, cpu0 = 0, wall0 = 0, cpu1 = 0, wall1 = 0;
    bool open = false, done = false;
    long passes = 0;
};
Watch g_watch;

void WatchPass() {
    Watch& w = g_watch;
    if (w.done) return;
    const double now = bench::WallSeconds();
    if (!w.open) {
        if (now - w.start < kSettleMs / 1000.0) return;
        w.open = true;
        w.cpu0 = bench::CpuSeconds();
        w.wall0 = now;
        return;
    }
    ++w.passes;
    if (now - w.wall0 < kTicks * 0.1) return;
    w.cpu1 = bench::CpuSeconds();
    w.wall1 = now;
    w.done = true;
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, 'm', 0);
}

std::string g_root;
std::vector<std::string> g_fixed;

// The sample data root, written once, and what start-up opens before a screen.
void OpenGame() {
    if (g_root.empty()) {
        // The build's own sample root beside the program when there is one.
        std::error_code ec;
        const fs::path beside = fs::read_symlink("/proc/self/exe", ec).parent_path();
        if (!ec && fs::is_regular_file(beside / "tarrow" / "Tarrow.pal")) {
            g_root = beside.string();
            return OpenGame();
        }
        g_root = (fs::temp_directory_path() / "kez-bench-idle").string();
        std::vector<mkdata::NamedFile> files;
        std::string failed;
        mkdata::MakeAll(&files, &failed);
        for (const mkdata::NamedFile& f : files) bench::WriteFile(fs::path(g_root) / "tarrow" / f.name, f.bytes);
    }
    bench::OpenDisplay(640, 480);
    setenv("KEZ_CDROM", "", 1);
    g_fixed = {g_root};
    plat::SetFixedDrivesForTests(&g_fixed);
    g_StartDirectory = g_root;
    InitSpriteTables();
    MenuResetForTests();
    MenuUseProfile(MenuProfileKind::Game);
    LoadPaletteFile((g_root + "/tarrow/Tarrow.pal").c_str(), GamePalette);
    FillGodPalette(GamePalette);
    CoreInput = CoreInputBlock{};
    CoreInput.mouseX = 600;
    CoreInput.mouseY = 20;
    CoreResetClocks();
    plat::SetTimer(g_MainWindow, 1, 50, CoreTimerProc);
}

template <class Loop>
void MeasureIdle(benchmark::State& state, const char* name, Loop loop) {
    for (auto _ : state) {
        g_watch = Watch{};
        g_watch.start = bench::WallSeconds();
        g_TestPumpPass = WatchPass;
        loop();
        g_TestPumpPass = nullptr;
    }
    const Watch& w = g_watch;
    const double share = w.wall1 > w.wall0 ? (w.cpu1 - w.cpu0) / (w.wall1 - w.wall0) : 0;
    state.counters["cpu_share"] = share;
    state.counters["passes_per_s"] = w.wall1 > w.wall0 ? double(w.passes) / (w.wall1 - w.wall0) : 0;
    g_ratios[name] = share;
}

void BM_IdleBeginMenu(benchmark::State& state) {
    OpenGame();
    MenuLoad("BeginMenu.mnu");
    MenuBuildDrawStack();
    MenuCenterAll();
    MeasureIdle(state, "begin_menu", [] {
        int16_t pm = 0, pi = 0;
        while (!g_watch.done) FrontEndFrame(&pm, &pi);
    });
    MenuUnload();
}
BENCHMARK(BM_IdleBeginMenu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IdleOverheadMap(benchmark::State& state) {
    OpenGame();
    g_CampaignStage = 0;
    MeasureIdle(state, "overhead_map", [] { OverheadMapScreen(0); });
}
BENCHMARK(BM_IdleOverheadMap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tactical screen as BM_IdleTactical sets it up; `atBorder` then moves
// the view against the map's bottom border with the pointer resting in the
// bottom scroll zone (a scroll the view cannot make).
void MeasureTactical(benchmark::State& state, const char* name, bool atBorder) {
    OpenGame();
    ResetMapModelForTests();
    ResetMissionForTests();
    ResetTacticalForTests();
    ResetTeamRecordsForTests();
    ResetSoldierRecordsForTests();
    ClearCharacterPlacements();
    const std::string data = g_root + "/tarrow/";
    LoadTextList(data + "Data/KEZ.TXT");
    LoadPopMenuSprites((data + "Menu/popmenu.obj").c_str());
    LoadInterfaceSprites((data + "Menu/intrface.obj").c_str());
    LoadMasterDefs();
    ReadInMissionFlcs("Msn01");
    LoadOcclusionList();
    mkdata::BuildSampleMap();
    ResetBlockIndex();
    SetViewRect(0, 0, 640, 480);
    g_TeamTable[0].inPlay = 1;
    g_TeamTable[0].control = 1;
    PlaceCharacterAtCell(3, 52, 43, 0);
    g_MsnChar[3].team = 0;
    g_MsnChar[3].posture = 4;
    g_TeamTable[0].soldier = 3;
    CurrentSide = ViewingSide = 0;
    SetZoomScale(1);
    CentreViewOnCell(52, 43, 0);
    FlipView();
    SetDirtyRect(0, 0, 640, 480);
    RedrawView();
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    // The pointer rests inside the view, off its scrolling edges.
    CoreInput.mouseX = 320;
    CoreInput.mouseY = 240;
    if (atBorder) {
        EnableEdgeScroll();
        while (ViewOriginCanMove(0, 1)) MoveViewOrigin(0, 1);
        CoreInput.mouseY = 476;
    }
    MeasureIdle(state, name, [] { TacticalFrame(); });
    DisableEdgeScroll();
    ResetTacticalForTests();
    ResetMissionForTests();
    FreeGlobalSprites();
    ResetMapModelForTests();
    ResetTextsForTests();
}
void BM_IdleTactical(benchmark::State& state) { MeasureTactical(state, "tactical", false); }
BENCHMARK(BM_IdleTactical)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IdleTacticalAtMapBorder(benchmark::State& state) { MeasureTactical(state, "tactical_at_map_border", true); }
BENCHMARK(BM_IdleTacticalAtMapBorder)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
