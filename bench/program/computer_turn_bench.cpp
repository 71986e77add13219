// The computer's turn as a person waits for it: the game started as its
// own start-up starts it (headless, the sample data root beside the
// program, movies off), a campaign mission prepared by the game's own
// preparation with the first preset squad, and the real turn loop on the
// real clock. The player ends his turns with the order his popup menu's
// "End turn" gives; the benchmark's measure runs from the End turn of the
// turn measured to the pass in which the game waits for his next input
// (up to the moment that pass begins to wait). A reaction the game offers
// him meanwhile is declined at once (counted). Then the game menu's order
// leaves the mission.
//
// Arguments: the campaign stage (3 Monte Cassino, 12 the Rhine: the
// largest sample missions), the game turn whose computer sides are
// measured (in Monte Cassino's eighth a sentry walks in the squad's view)
// and "Follow computer" (0 off, 1 on). Counters, per turn:
// wall_s (as the player waits: the animations' own pacing included) and
// cpu_s (the process's processor time, the sight worker's with the main
// thread's: the computation), the computer's orders and path searches, the
// reactions declined.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <unistd.h>

#include "ai/ai.h"
#include "core/chance.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "core/log.h"
#include "core/shell.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "game/wiring.h"
#include "map/view.h"
#include "menu/menu.h"
#include "platform/platform.h"
#include "platform/wait_source.h"
#include "records/action_code.h"
#include "records/game_state.h"
#include "records/soldier.h"
#include "records/team.h"
#include "startup/options.h"
#include "startup/startup.h"

namespace {

namespace fs = std::filesystem;

constexpr int16_t kMsnFolder = 15;   // the campaign's maps
// The popup's orders menu and its "End turn"; the control panel and its
// game-menu button.
constexpr int16_t kPopupMenu = 2, kEndTurnItem = 11;
constexpr int16_t kPanelMenu = 2, kGameMenuItem = 5;
// The information dialog and its OK.
constexpr int16_t kDialogMenu = 2, kDialogOk = 9;
// Passes a right click is given to open the popup.
constexpr int kPopupPasses = 20;
// Passes an End turn is given to take the game off the player's side.
constexpr int kEndedPasses = 200;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
double WallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The game as WinMain and RunGame start it, short of the outer loop: once
// a process. False when the data root or the start-up failed.
bool StartGame() {
    static int started = -1;
    if (started >= 0) return started == 1;
    started = 0;
    // A folder of its own: the settings and the options file are the
    // game's defaults but for the movies, which the options turn off.
    std::string tmpl = (fs::temp_directory_path() / "kez-bench-turn-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return false;
    static const fs::path home = tmpl;
    std::atexit([] {
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(home, ec);
    });
    fs::create_directories(home / "config");
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("KEZ_HEADLESS", "1", 0);
    setenv("KEZ_CDROM", "", 1);
    fs::current_path(home);
    plat::ProcessInit(0, nullptr);
    InstallGameProgram();       // as the game's main
    LogSetFileWriting(false);   // as the game's build
    SetProgramInfo(ProgramInfo{});
    GameOptions.movies = 0;
    fs::create_directories(home / "DATA");
    SaveOptions("kez.OPT");

    g_StartupSteps.CreateLog();
    g_StartupSteps.EnumDrives();
    g_StartDirectory = plat::CurrentDirectory();
    if (!g_StartupSteps.FindDataRoot(&g_DataRootPath, 0, ".pal", "Tarrow")) return false;
    g_StartupSteps.PatchDataDriveLetter(0x1F);
    CoreStartup(nullptr, nullptr);
    g_StartupSteps.PresetCursors(nullptr);
    g_StartupSteps.Load_Asc2Map("Asc2Map");
    InstallGameInterfaces();
    if (!RunStartupSequence()) return false;
    started = 1;
    return true;
}

// What the pump's end-of-pass step watches and does.
struct Turn {
    int16_t player = 0;      // the player's side
    int32_t measured = 1;    // the game turn measured
    bool done = false, leaving = false;
    // An End turn was given and the game has not yet left the player's
    // side: the passes between the click and the order taking effect must
    // not give another (unless the click was lost: then it is given again
    // after kEndedPasses passes).
    bool ended = false;
    int endedPasses = 0;
    int32_t endedTurn = 0;
    // The pump's passes, and where the first wait of the latest pass that
    // waited began: the pass that takes the player's next input waits for
    // it, and that wait is his, not the computer's.
    int64_t passes = 0, waitPass = -1;
    double waitStart = 0;
    double wall0 = 0, cpu0 = 0, wall = 0, cpu = 0;
    int64_t orders0 = 0, searches0 = 0, orders = 0, searches = 0;
    int reactions = 0;
    // The person's hand: what to do and in how many passes.
    std::deque<std::pair<int, std::function<void()>>> steps;
    int x = 0, y = 0;
    bool pressed = false;   // the latest item click's press was made
};
Turn g_turn;

bool MenuNamed(const char* name) {
    for (const MainMenu& m : g_MenuTable)
        if (std::strcmp(m.name, name) == 0) return true;
    return false;
}

void PressAt(int button, int x, int y) {
    g_turn.x = x;
    g_turn.y = y;
    plat::InjectMouseMove(x, y);
    plat::InjectMouseButton(button, true, x, y, 1);
}

// Whether a menu's item stands on the screen: a closed dialog stays in the
// menu table with its items unplaced, and a click at their 0, 0 would land
// on the map as an order.
bool ItemPlaced(int16_t menu, int16_t item) {
    int16_t w = 0, h = 0;
    return MenuGetAttr(menu, item, kAttrWidth, &w) && MenuGetAttr(menu, item, kAttrHeight, &h) && w > 0 && h > 0;
}

// A left click on a menu item's centre, as the menu system places it when
// the press is made; the button comes up a few passes later.
void ClickItem(int16_t menu, int16_t item, std::function<void()> released = nullptr) {
    g_turn.steps.push_back({2, [menu, item] {
                                // Gone by now (the dialog closed in the
                                // passes between): no click.
                                g_turn.pressed = ItemPlaced(menu, item);
                                if (!g_turn.pressed) return;
                                int16_t left = 0, top = 0, w = 0, h = 0;
                                MenuGetAttr(menu, item, kAttrX, &left);
                                MenuGetAttr(menu, item, kAttrY, &top);
                                MenuGetAttr(menu, item, kAttrWidth, &w);
                                MenuGetAttr(menu, item, kAttrHeight, &h);
                                PressAt(1, left + w / 2, top + h / 2);
                            }});
    g_turn.steps.push_back({3, [released] {
                                if (!g_turn.pressed) return;
                                if (released) released();
                                plat::InjectMouseButton(1, false, g_turn.x, g_turn.y, 1);
                            }});
}

void StartClocks() {
    Turn& w = g_turn;
    w.wall0 = WallSeconds();
    w.cpu0 = CpuSeconds();
    w.orders0 = g_AIStats.orders;
    w.searches0 = g_AIStats.searches;
    w.reactions = 0;
}

void TurnEnded() {
    g_turn.ended = true;
    g_turn.endedTurn = g_GameTurnCounter;
}

// The main thread's waits for messages pass here first; the usual wait
// follows.
bool NoteWait(uint32_t, int) {
    Turn& w = g_turn;
    if (w.waitPass != w.passes) {
        w.waitPass = w.passes;
        w.waitStart = WallSeconds();
    }
    return false;
}

// End turn from the popup menu: a right click in the middle of the view
// opens it, a click on its "End turn" gives the order.
void EndTurn(bool measured) {
    const auto& v = g_ViewState.view;
    const int right = g_PanelState == 2 ? std::min<int>(g_PanelClipRect.left, v.left + v.width) : v.left + v.width;
    const int x = (v.left + right) / 2, y = v.top + v.height / 2;
    g_turn.steps.push_back({1, [x, y] { PressAt(3, x, y); }});
    g_turn.steps.push_back({3, [] { plat::InjectMouseButton(3, false, g_turn.x, g_turn.y, 1); }});
    g_turn.steps.push_back({0, nullptr});   // waits for the popup (WatchPass)
    ClickItem(kPopupMenu, kEndTurnItem, [measured] {
        if (measured) StartClocks();
        TurnEnded();
    });
}

// The pump's end-of-pass step: the person's hand first, then what the game
// waits for.
void WatchPass() {
    Turn& w = g_turn;
    const int64_t pass = w.passes++;
    if (!w.steps.empty()) {
        auto& [passes, act] = w.steps.front();
        // The step after the right click waits for the popup to open; a
        // click the input loop did not take (made while the view was
        // still being prepared) is made again.
        if (!act && !MenuNamed("Orders")) {
            if (++passes > kPopupPasses) w.steps.clear();
            return;
        }
        if (passes-- > 0) return;
        const auto run = std::move(act);
        w.steps.pop_front();
        if (run) run();
        return;
    }
    // A message the game shows (the leader's objective as the first orders
    // are asked for) is read and closed with its OK, as a person does.
    if (MenuNamed("Information") && ItemPlaced(kDialogMenu, kDialogOk)) {
        ClickItem(kDialogMenu, kDialogOk);
        return;
    }
    TeamRecord* t = TeamAt(CurrentSide);
    // The order taken (the player's side shows it until his next input
    // loop), another side or game turn: the End turn has done its work.
    if (CurrentSide != w.player || !t || t->action != ACTION_NONE || g_GameTurnCounter != w.endedTurn ||
        (w.ended && ++w.endedPasses > kEndedPasses))
        w.ended = false;
    if (!w.ended) w.endedPasses = 0;
    if (w.leaving || w.ended || CurrentSide != w.player || !t || t->action != ACTION_NONE) return;
    if (g_GameTurnCounter > w.measured) {
        // The player's next input: the measure ends, and the mission is
        // left through the control panel's game menu.
        w.wall = (w.waitPass == pass ? w.waitStart : WallSeconds()) - w.wall0;
        w.cpu = CpuSeconds() - w.cpu0;
        w.orders = g_AIStats.orders - w.orders0;
        w.searches = g_AIStats.searches - w.searches0;
        w.done = w.leaving = true;
        ClickItem(kPanelMenu, kGameMenuItem);
        return;
    }
    if (t->reactionTurn) ++w.reactions;
    EndTurn(!t->reactionTurn && g_GameTurnCounter == w.measured);
}

// The campaign stage's mission prepared as the front end and the outer
// loop prepare it; false when it could not be.
bool PrepareStage(int16_t stage) {
    g_GameMode = kModeCampaign;
    g_CampaignStage = stage;
    ResetAllMsnChars();
    std::string path = CampaignMapName(stage);
    if (!MakeDataPath(&path, kMsnFolder)) return false;
    g_MissionMapLoaded = LoadMAP(path.c_str()) == 1 ? 1 : 0;
    SelectPresetSquad(1);
    CrtSrand(1017);
    SeedGameRandom(1017);
    return PrepareMission() == 1;
}

void ComputerTurn(benchmark::State& state) {
    if (!StartGame()) {
        state.SkipWithError("the game did not start");
        return;
    }
    const int16_t stage = int16_t(state.range(0));
    // "Follow computer", as the settings screen leaves it in the options.
    GameOptions.toggle4 = int16_t(state.range(2));
    double wall = 0, cpu = 0, orders = 0, searches = 0, reactions = 0;
    int64_t turns = 0;
    for (auto _ : state) {
        if (!PrepareStage(stage)) {
            state.SkipWithError("the mission was not prepared");
            return;
        }
        g_turn = Turn{};
        for (int16_t side = 0; side < kSides; ++side)
            if (g_TeamTable[side].inPlay && g_TeamTable[side].control == kControlHuman) g_turn.player = side;
        g_turn.measured = g_GameTurnCounter + int32_t(state.range(1)) - 1;
        g_TestPumpPass = WatchPass;
        plat::SetWaitSource(NoteWait);
        MissionTurnLoop();
        plat::SetWaitSource(nullptr);
        g_TestPumpPass = nullptr;
        if (!g_turn.done) {
            state.SkipWithError("the mission ended before the player's next input");
            return;
        }
        state.SetIterationTime(g_turn.wall);
        wall += g_turn.wall;
        cpu += g_turn.cpu;
        orders += double(g_turn.orders);
        searches += double(g_turn.searches);
        reactions += g_turn.reactions;
        ++turns;
    }
    if (turns == 0) return;
    const double n = double(turns);
    state.counters["wall_s"] = wall / n;
    state.counters["cpu_s"] = cpu / n;
    state.counters["orders"] = orders / n;
    state.counters["searches"] = searches / n;
    state.counters["reactions"] = reactions / n;
}
BENCHMARK(ComputerTurn)
    ->Args({3, 1, 0})
    ->Args({3, 2, 0})
    ->Args({3, 8, 0})
    ->Args({12, 1, 0})
    ->Args({12, 2, 0})
    ->Args({3, 2, 1})
    ->Args({12, 1, 1})
    ->ArgNames({"stage", "turn", "follow"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
