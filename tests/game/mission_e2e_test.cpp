// A first turn played the way a player plays it: the real program on the
// sample data root, headless, from the begin menu into the first campaign
// mission; a soldier is clicked, moved and fires, the turn is ended, the
// computer side plays its own, and the in-game menu quits the program.
// A reaction the computer's moves give one of the player's soldiers is
// answered as a player answers it: the announcement's OK, then the
// reaction ended from the popup of orders.
// Each marker carries the hash of the frame shown at that moment; the
// markers also say whether the screen changed since the one before.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "core/core.h"
#include "combat/anim_slots.h"
#include "combat/combat.h"
#include "core/shell.h"
#include "display/palette.h"
#include "game/flow_steps.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "combat/path_display.h"
#include "game/wiring.h"
#include "step_doubles.h"
#include "map/characters.h"
#include "map/view.h"
#include "menu/menu.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "startup/startup.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/upward.h"
#include "program_child.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "support/installs.h"
#include "support/menu_points.h"
#include "support/png_check.h"
#include "support/sample_root.h"
#include "support/script_clicks.h"
#include "support/script_driver.h"
#include "support/test_support.h"

namespace {

using testsupport::AddClick;
using testsupport::PressItem;
using testsupport::PressLeftAt;
using testsupport::ReleaseLeft;
using testsupport::ScriptMark;
using testsupport::ScriptStep;

StepDoubles g_realSteps;
FlowDoubles g_realFlow;
// The pointer where the last press or right click went.
int& g_x = testsupport::g_pressX;
int& g_y = testsupport::g_pressY;
std::string g_lastFrame;
int16_t g_mover = -1;
int16_t g_moverFrom[2] = {-1, -1};
int g_movePoint[2] = {1, 1};   // where the move was clicked
bool g_clickedAgain = false;
int g_fired = 0;
int g_computerTurns = 0;
int16_t g_turnAtFire = -1;
int16_t g_humanSide = -1;
void (*g_scriptPass)() = nullptr;

// "changed" when the display differs from what the last marker saw.
std::string Changed() {
    const std::string now = testsupport::PresentedFrameHash();
    const bool changed = now != g_lastFrame;
    g_lastFrame = now;
    return changed ? "changed" : "same";
}

void Mark(const std::string& text) { ScriptMark(text + " " + Changed()); }

// A screen point that picks the cell (level 0) and lies beside the panel:
// the middle of the points that pick it.
bool CellPoint(int16_t x, int16_t y, int* px, int* py) {
    const auto& v = g_ViewState.view;
    const int panelLeft = g_PanelState == 2 ? g_PanelClipRect.left : 640;
    long sx = 0, sy = 0, n = 0;
    for (int vy = 8; vy < v.height - 8; vy += 2)
        for (int vx = 8; vx < v.width - 8 && vx + v.left < panelLeft - 8; vx += 2) {
            int16_t cx = -1, cy = -1;
            ViewToCell(vx + v.originX, vy + v.originY, &cx, &cy, 0);
            if (cx == x && cy == y) sx += vx, sy += vy, ++n;
        }
    if (n == 0) return false;
    *px = int(sx / n) + v.left;
    *py = int(sy / n) + v.top;
    return true;
}

// A right click on the map opens the popup of orders where the pointer is:
// on the soldier's cell.
void RightClickOnSoldier(int16_t soldier) {
    const MsnChar* c = MsnCharAt(soldier);
    int x = 200, y = 200;
    if (c) CellPoint(c->cell[0], c->cell[1], &x, &y);
    g_x = x;
    g_y = y;
    plat::InjectMouseMove(x, y);
    plat::InjectMouseButton(3, true, x, y, 1);
}
void RightClickOnMap() { RightClickOnSoldier(g_mover); }
void RightRelease() { plat::InjectMouseButton(3, false, g_x, g_y, 1); }

bool CellFree(int16_t x, int16_t y) { return FindCharacterAtCell(x, y, 0) < 0; }

// Clicks a squad member other than the one selected.
void SelectSoldier() {
    g_humanSide = CurrentSide;
    const TeamRecord* t = TeamAt(CurrentSide);
    g_mover = -1;
    int x = 0, y = 0;
    for (int16_t s = 0; s < kMissionSlots && g_mover < 0; ++s) {
        const MsnChar& c = g_MsnChar[s];
        if (!t || s == t->soldier || c.team != CurrentSide || !IsPlacementSlotUsed(s) || c.damage >= 80) continue;
        if (CellPoint(c.cell[0], c.cell[1], &x, &y)) g_mover = s;
    }
    Mark("tactical side " + std::to_string(CurrentSide) + (g_mover >= 0 ? " soldier to select" : " nobody in view"));
    PressLeftAt(x, y);
}

// The panel's minimap (menu 2 item 1) shows the ground and the soldiers:
// many colours, not the panel's plate with the view frame on it.
std::string MinimapShown() {
    int16_t x = 0, y = 0, w = 0, h = 0;
    if (!MenuGetAttr(2, 1, kAttrX, &x) || !MenuGetAttr(2, 1, kAttrY, &y) || !MenuGetAttr(2, 1, kAttrWidth, &w) ||
        !MenuGetAttr(2, 1, kAttrHeight, &h))
        return "no minimap";
    const std::vector<uint8_t>& f = plat::PresentedFrame();
    bool seen[256] = {};
    int colours = 0;
    for (int yy = y; yy < y + h && yy < 480; ++yy)
        for (int xx = x; xx < x + w && xx < 640; ++xx) {
            const size_t at = size_t(yy) * 640 + size_t(xx);
            if (at < f.size() && !seen[f[at]]) seen[f[at]] = true, ++colours;
        }
    return colours >= 4 ? "minimap drawn" : "minimap empty (" + std::to_string(colours) + " colours)";
}

void MarkSelected() {
    const TeamRecord* t = TeamAt(CurrentSide);
    Mark(std::string(t && g_mover >= 0 && t->soldier == g_mover ? "selected" : "not selected") + " " + MinimapShown());
}

// A free cell two steps away, in view beside the panel.
bool NearbyFreeCell(int16_t* cx, int16_t* cy, int* px, int* py, int16_t distance) {
    const MsnChar* c = MsnCharAt(g_mover);
    if (!c) return false;
    const int16_t offsets[][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    for (const auto& o : offsets) {
        const int16_t x = int16_t(c->cell[0] + o[0] * distance), y = int16_t(c->cell[1] + o[1] * distance);
        if (CellFree(x, y) && CellPoint(x, y, px, py)) {
            *cx = x;
            *cy = y;
            return true;
        }
    }
    return false;
}

// While the soldier walks, the panel stays as it was drawn: its row of
// command buttons and its minimap are compared, on every frame shown, with
// what the screen showed when the move was clicked. Under a display server
// one frame in the walk is written as a PNG.
struct PanelWatch {
    bool on = false;
    std::vector<uint8_t> reference;
    int frames = 0, spoiled = 0;
    bool shot = false;
    const char* shotName = "panel_during_walk_640x480.png";
} g_watch;

// The panel's rows that no walk changes: its minimap's frame sprite edge
// aside, the command buttons (menu 2 items 2 to 5).
bool CommandRow(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) {
    int16_t x = 0, y = 0, w = 0, h = 0, x2 = 0, w2 = 0;
    if (!MenuGetAttr(2, 2, kAttrX, &x) || !MenuGetAttr(2, 2, kAttrY, &y) || !MenuGetAttr(2, 2, kAttrHeight, &h) ||
        !MenuGetAttr(2, 5, kAttrX, &x2) || !MenuGetAttr(2, 5, kAttrWidth, &w2))
        return false;
    (void)w;
    *left = x, *top = y, *right = int16_t(x2 + w2), *bottom = int16_t(y + h);
    return *right > *left && *bottom > *top;
}

std::vector<uint8_t> PanelPixels() {
    std::vector<uint8_t> out;
    int16_t l = 0, t = 0, r = 0, b = 0;
    const std::vector<uint8_t>& f = plat::PresentedFrame();
    const int w = 640;
    if (!CommandRow(&l, &t, &r, &b) || f.size() < size_t(w) * 480) return out;
    for (int y = t; y < b && y < 480; ++y)
        for (int x = l; x < r && x < w; ++x) out.push_back(f[size_t(y) * w + size_t(x)]);
    return out;
}

void WatchPanel() {
    if (!g_watch.on || g_PanelState != 2) return;
    const std::vector<uint8_t> now = PanelPixels();
    if (now.empty()) return;
    ++g_watch.frames;
    if (now != g_watch.reference) ++g_watch.spoiled;
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    if (!g_watch.shot && g_watch.frames == 40 && dir && *dir && !plat::IsHeadless()) {
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        if (plat::ReadWindowRGB(&rgb, &w, &h))
            g_watch.shot = testsupport::WriteCheckedShot(std::string(dir) + "/" + g_watch.shotName, rgb, w, h);
    }
}

void ClickToMove() {
    g_watch = PanelWatch{};
    g_watch.reference = PanelPixels();
    g_watch.on = !g_watch.reference.empty();
    if (const MsnChar* c = MsnCharAt(g_mover)) {
        g_moverFrom[0] = c->cell[0];
        g_moverFrom[1] = c->cell[1];
    }
    int16_t cx = 0, cy = 0;
    int px = 1, py = 1;
    NearbyFreeCell(&cx, &cy, &px, &py, 2);
    g_movePoint[0] = px;
    g_movePoint[1] = py;
    PressLeftAt(px, py);
}

// The soldier may stop before his first step when the sight worker, which
// runs beside the main loop, shows him an enemy: a player clicks again.
bool MoverMoved() {
    const MsnChar* c = MsnCharAt(g_mover);
    return c && (c->cell[0] != g_moverFrom[0] || c->cell[1] != g_moverFrom[1]);
}
void ClickToMoveAgainIfStill() {
    g_clickedAgain = !MoverMoved();
    if (g_clickedAgain) PressLeftAt(g_movePoint[0], g_movePoint[1]);
}
void ReleaseIfClickedAgain() {
    if (g_clickedAgain) ReleaseLeft();
}

// The pointer held at the left edge scrolls the view: the panel stays.
void StartEdgeScroll() {
    g_watch = PanelWatch{};
    g_watch.shotName = "panel_edge_scroll_640x480.png";
    g_watch.reference = PanelPixels();
    g_watch.on = !g_watch.reference.empty();
    g_x = 0;
    g_y = 200;
    plat::InjectMouseMove(g_x, g_y);
}
void EndEdgeScroll() {
    g_watch.on = false;
    Mark(std::string("edge scroll panel ") +
         (g_watch.frames > 0 && g_watch.spoiled == 0 ? "kept" : "spoiled " + std::to_string(g_watch.spoiled) + " of " +
                                                                     std::to_string(g_watch.frames)));
    plat::InjectMouseMove(320, 240);
}

// The popup of orders opened and closed with Esc, then the panel slid
// out with the space bar: the place it left shows the map, not the
// panel's picture (the popup saves the screen with the panel on it).
std::vector<uint8_t> g_panelBeforePopup;
int16_t g_row[4] = {};
void RightClickForPopup() {
    g_panelBeforePopup = PanelPixels();
    CommandRow(&g_row[0], &g_row[1], &g_row[2], &g_row[3]);
    RightClickOnMap();
}
void TypeEsc() { plat::InjectText("\x1b"); }
// The space bar as a keyboard gives it: the key's press, the character it
// types, the key's release.
void TypeSpace() {
    plat::InjectKey(plat::VK_SPACE, 0x39, true);
    plat::InjectText(" ");
    plat::InjectKey(plat::VK_SPACE, 0x39, false);
}
void MarkPanelPlace() {
    const std::vector<uint8_t>& f = plat::PresentedFrame();
    size_t same = 0, n = 0;
    for (int y = g_row[1]; y < g_row[3] && y < 480; ++y)
        for (int x = g_row[0]; x < g_row[2] && x < 640; ++x, ++n)
            if (n < g_panelBeforePopup.size() && f[size_t(y) * 640 + size_t(x)] == g_panelBeforePopup[n]) ++same;
    std::string what = "no panel row";
    // The map under the row shares a few colours with it, the panel's own
    // picture nearly all.
    if (n > 0 && n == g_panelBeforePopup.size()) what = same * 10 >= n * 9 ? "panel picture left" : "map shown";
    Mark("panel out state " + std::to_string(g_PanelState) + " " + what);
}

void MarkMoved() {
    g_watch.on = false;
    Mark(std::string(MoverMoved() ? "moved" : "did not move") + " panel " +
         (g_watch.frames > 0 && g_watch.spoiled == 0 ? "kept" : "spoiled " + std::to_string(g_watch.spoiled) + " of " +
                                                                     std::to_string(g_watch.frames)));
}

// With the popup open: its attack entry, then the target cell.
void ClickTarget() {
    int16_t cx = 0, cy = 0;
    int px = 1, py = 1;
    NearbyFreeCell(&cx, &cy, &px, &py, 4);
    PressLeftAt(px, py);
}

// The reacting soldier, right-clicked for the popup of orders.
void RightClickOnReactor() {
    const TeamRecord* t = TeamAt(CurrentSide);
    RightClickOnSoldier(t ? t->soldier : int16_t(-1));
}

bool PlayerReacting() {
    const TeamRecord* t = TeamAt(CurrentSide);
    return t && t->reactionTurn != 0 && CurrentSide == g_humanSide;
}

// The answers to a reaction offered to the player, run beside the script
// (the number of reactions depends on how the computer side moves): each
// act comes the given passes after the one before.
struct Answer {
    int passes;
    void (*act)();
};
const Answer kAnswerAnnouncement[] = {{100, PressItem<2, 13>}, {4, ReleaseLeft}};
// A reaction answered by ending it from the popup of orders.
const Answer kAnswerReactionTurn[] = {{100, RightClickOnReactor}, {4, RightRelease}, {100, PressItem<2, 11>},
                                      {4, ReleaseLeft}};
const Answer* g_answer = nullptr;
size_t g_answerLeft = 0;
int g_answerPasses = 0;
bool g_announced = false;   // the announcement of the reaction under way answered

template <size_t N>
void StartAnswer(const Answer (&answer)[N]) {
    g_answer = answer;
    g_answerLeft = N;
    g_answerPasses = 0;
}

void PassWithAnswers() {
    g_scriptPass();
    WatchPanel();
    // The reaction is announced in the message dialog before the turn.
    if (g_answerLeft == 0 && !g_announced && PlayerReacting() && std::strcmp(g_MenuTable[1].name, "Message") == 0) {
        g_announced = true;
        Mark("reaction announced");
        StartAnswer(kAnswerAnnouncement);
    }
    if (g_answerLeft == 0 || ++g_answerPasses < g_answer->passes) return;
    g_answerPasses = 0;
    const Answer* a = g_answer++;
    --g_answerLeft;
    a->act();
}

void MarkFired() {
    g_turnAtFire = g_GameTurnCounter;
    Mark(g_fired > 0 ? "fired" : "no shot");
}

void InstallMissionMarkers() {
    g_realSteps = g_StepDoubles;
    g_StepDoubles.FireGun = [](int16_t a, int16_t b, int16_t c, int16_t d) -> int16_t {
        ++g_fired;
        return g_realSteps.FireGun(a, b, c, d);
    };
    // The computer's sides end their turns at once: the run follows the
    // player's way through a round, and what the computer's soldiers do on
    // the campaign map (they may win the round, or react to the player's
    // move with draws that depend on what ran before in this program) would
    // decide it. Their play is run by the soak test on the same turn loop.
    g_StepDoubles.RunAITurn = [](int32_t side) {
        ++g_computerTurns;
        if (TeamRecord* t = TeamAt(int16_t(side))) t->action = ACTION_ENDTURN;
    };
    // The player's turn again once the round has gone round every side.
    g_StepDoubles.TacticalInputLoop = []() -> int16_t {
        if (PlayerReacting()) {
            g_announced = false;
            Mark("reaction turn");
            StartAnswer(kAnswerReactionTurn);
        } else if (g_turnAtFire >= 0 && g_GameTurnCounter != g_turnAtFire && CurrentSide == g_humanSide) {
            g_turnAtFire = -1;
            Mark("turn " + std::to_string(g_GameTurnCounter) + " after computer turns " + std::to_string(g_computerTurns));
            ScriptMark("player again");
        }
        return g_realSteps.TacticalInputLoop();
    };
}

void MarkGameMenu() { Mark(std::string("game menu ") + g_MenuTable[1].name); }
void MarkQuestion() { Mark(std::string("question ") + g_MenuTable[1].name); }

class MissionScript : public testsupport::SampleRootChild {
protected:
    static void Run(std::vector<ScriptStep> steps) {
        testsupport::MarkFrontEndEntry(&g_realFlow);
        testsupport::PrintCallsAtExit();
        testsupport::StartScript(std::move(steps), 10, 90000);
        g_answerLeft = 0;
        g_announced = false;
        g_scriptPass = g_TestPumpPass;
        g_TestPumpPass = PassWithAnswers;
        WinMain(nullptr, nullptr, "", 1);
    }
    // The child's run, in a process of its own, matched against its markers.
    void ExpectChildMarkers(const char* child, const std::string& markers) {
        const ChildResult run = RunChild(std::string("MissionScript.") + child, 240);
        EXPECT_EQ(run.status, 0) << run.text;
        EXPECT_TRUE(std::regex_search(run.text, std::regex(markers))) << run.text;
    }
};

// The run itself, in a process of its own so that nothing an earlier test
// of this program left behind decides it; skipped when run on its own.
TEST_F(MissionScript, ChildPlaysTheFirstTurn) {
    if (!std::getenv("KEZ_E2E_CHILD")) GTEST_SKIP() << "started by FirstTurnPlayedThenQuitFromTheGameMenu";
    std::vector<ScriptStep> steps;
    // New campaign with three soldiers, outfitting done.
    steps.push_back({"frontend", 400, [] {
                         InstallMissionMarkers();
                         Mark("begin");
                     }});
    testsupport::AddNewCampaignClicks(&steps);
    // The tactical screen: select, move, fire.
    steps.push_back({nullptr, 1500, SelectSoldier});
    steps.push_back({nullptr, 4, ReleaseLeft});
    steps.push_back({nullptr, 100, MarkSelected});
    steps.push_back({nullptr, 5, RightClickForPopup});
    steps.push_back({nullptr, 4, RightRelease});
    steps.push_back({nullptr, 100, TypeEsc});
    steps.push_back({nullptr, 100, TypeSpace});
    steps.push_back({nullptr, 100, MarkPanelPlace});
    steps.push_back({nullptr, 5, TypeSpace});
    steps.push_back({nullptr, 5, ClickToMove});
    steps.push_back({nullptr, 4, ReleaseLeft});
    for (int again = 0; again < 2; ++again) {
        steps.push_back({nullptr, 1500, ClickToMoveAgainIfStill});
        steps.push_back({nullptr, 4, ReleaseIfClickedAgain});
    }
    steps.push_back({nullptr, 1500, MarkMoved});
    steps.push_back({nullptr, 5, RightClickOnMap});
    steps.push_back({nullptr, 4, RightRelease});
    AddClick<2, 13>(&steps, nullptr, 100);   // the popup's attack entry
    steps.push_back({nullptr, 100, ClickTarget});
    steps.push_back({nullptr, 4, ReleaseLeft});
    steps.push_back({nullptr, 1500, MarkFired});
    // End the turn from the popup; the computer side plays its own.
    steps.push_back({nullptr, 5, RightClickOnMap});
    steps.push_back({nullptr, 4, RightRelease});
    AddClick<2, 11>(&steps, nullptr, 100);
    // Back to the player after the computer side's turns: the panel's
    // game-menu button, then quit, yes.
    steps.push_back({"player again", 300, StartEdgeScroll});
    steps.push_back({nullptr, 60, EndEdgeScroll});
    AddClick<2, 5>(&steps, nullptr, 20);
    steps.push_back({nullptr, 400, MarkGameMenu});
    AddClick<3, 5>(&steps, nullptr, 5);   // quit, then accept
    AddClick<2, 2>(&steps, nullptr, 5);
    steps.push_back({nullptr, 200, MarkQuestion});
    AddClick<2, 13>(&steps, nullptr, 5);
    Run(std::move(steps));
}

TEST_F(MissionScript, FirstTurnPlayedThenQuitFromTheGameMenu) {
    // The script counts pump passes; in the sanitizer build the game runs
    // several times slower and the move click arrives at another moment of
    // its frame, so the move is not taken. The default build runs it.
    if (testsupport::kSanitizedBuild) GTEST_SKIP() << "timed in pump passes: runs in the default build";
    if (std::getenv("KEZ_E2E_CHILD")) GTEST_SKIP() << "the child runs ChildPlaysTheFirstTurn";
    const ChildResult run = RunChild("MissionScript.ChildPlaysTheFirstTurn", 240);
    const std::string& text = run.text;
    EXPECT_EQ(run.status, 0) << text;
    EXPECT_TRUE(std::regex_search(
        text, std::regex(
                  "CALLS: frontend:[0-9a-f]+/[0-9]+,"
                  "begin changed:[0-9a-f]+/[0-9]+,tactical side [0-9]+ soldier to select changed:[0-9a-f]+/[0-9]+,"
                  "selected minimap drawn (same|changed):[0-9a-f]+/[0-9]+,"
                  "panel out state 1 map shown (same|changed):[0-9a-f]+/[0-9]+,moved panel kept changed:[0-9a-f]+/[0-9]+,"
                  "fired changed:[0-9a-f]+/[0-9]+,"
                  "(reaction (announced|turn) (same|changed):[0-9a-f]+/[0-9]+,)*"
                  "turn 1 after computer turns [0-9]+ changed:[0-9a-f]+/[0-9]+,player again:[0-9a-f]+/[0-9]+,"
                  "edge scroll panel kept changed:[0-9a-f]+/[0-9]+,game menu [A-Za-z]+ changed:[0-9a-f]+/[0-9]+,question Message changed:[0-9a-f]+/[0-9]+\nEXIT: 0")))
        << text;
}

// A German reacting to the player's move: the view is centred on him, and
// what the player sees must be the map where the view now is, not the
// picture of the place it left, over which the German's shots and the
// soldiers he hits would be drawn. Checked as the German gives his first
// order (his side's real turn code, observed on its way in): the view's
// pixels on the screen against the view drawn afresh. The two places differ
// nearly everywhere; a marker or a frame of the German's aim only in a few
// pixels.
int g_walks = 0;

bool CellPickable(int px, int py) { return px > 60 && py > 60 && py < 420 && px < g_PanelClipRect.left - 40; }

// The player's soldier walks a few cells at a time toward the nearest
// German: a click on the free cell in view nearest to him. Boxes shown on
// the way (what lies on a cell, a message of the mission) get their OK.
void WalkTowardGerman() {
    if (std::strcmp(g_MenuTable[1].name, "Information") == 0) return PressItem<2, 9>();
    if (std::strcmp(g_MenuTable[1].name, "Message") == 0) return PressItem<2, 13>();
    const TeamRecord* t = TeamAt(CurrentSide);
    const MsnChar* me = t && t->control != kControlComputer ? MsnCharAt(t->soldier) : nullptr;
    if (!me) return;
    const MsnChar* enemy = nullptr;
    long best = 1L << 30;
    for (int16_t s = 0; s < kMissionSlots; ++s) {
        const MsnChar& c = g_MsnChar[s];
        const TeamRecord* side = TeamAt(c.team);
        if (!IsPlacementSlotUsed(s) || c.damage >= 80 || c.captured || !side || side->control != kControlComputer) continue;
        const long dx = c.cell[0] - me->cell[0], dy = c.cell[1] - me->cell[1];
        if (dx * dx + dy * dy < best) best = dx * dx + dy * dy, enemy = &c;
    }
    if (!enemy) return;
    ++g_walks;
    int px = 0, py = 0, bx = 0, by = 0;
    best = 1L << 30;
    for (int16_t y = int16_t(me->cell[1] - 6); y <= me->cell[1] + 6; ++y)
        for (int16_t x = int16_t(me->cell[0] - 6); x <= me->cell[0] + 6; ++x) {
            const long dx = x - enemy->cell[0], dy = y - enemy->cell[1];
            if (dx * dx + dy * dy < 9 || dx * dx + dy * dy >= best || !CellFree(x, y)) continue;
            // A cell behind a wall of the squad's yard is no place to send him.
            if (FindPathForCharacter(int16_t(me - g_MsnChar), x, y, 0) < 0) continue;
            if (CellPoint(x, y, &px, &py) && CellPickable(px, py)) best = dx * dx + dy * dy, bx = px, by = py;
        }
    if (best != 1L << 30) PressLeftAt(bx, by);
}

void CompareViewWithFreshDrawing() {
    const std::vector<uint8_t> shown = plat::PresentedFrame();
    const ViewBlock& v = g_ViewState.view;
    FlipView();
    SetDirtyRect(v.left, v.top, v.right, v.bottom);
    RedrawView();
    BlitView();
    const std::vector<uint8_t>& fresh = plat::PresentedFrame();
    long differ = 0, n = 0;
    const Rect16& p = g_PanelClipRect;
    for (int y = v.top; y < v.bottom && y < 480; ++y)
        for (int x = v.left; x < v.right && x < 640; ++x) {
            if (g_PanelState == 2 && x >= p.left && x < p.right && y >= p.top && y < p.bottom) continue;
            const size_t at = size_t(y) * 640 + size_t(x);
            if (at >= shown.size() || at >= fresh.size()) continue;
            ++n;
            if (shown[at] != fresh[at]) ++differ;
        }
    const bool same = n > 0 && differ * 50 < n;
    ScriptMark(std::string("german reaction view ") + (same ? "as drawn afresh" : "stale"));
    if (!same) std::printf("%ld of %ld view pixels differ from a fresh drawing\n", differ, n);
}

TEST_F(MissionScript, ChildWalksTowardAGerman) {
    if (!std::getenv("KEZ_E2E_CHILD")) GTEST_SKIP() << "started by AGermanReactingIsShownWhereTheViewIs";
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] {
                         g_realSteps = g_StepDoubles;
                         g_StepDoubles.RunAITurn = [](int32_t side) {
                             const TeamRecord* t = TeamAt(int16_t(side));
                             if (t && t->reactionTurn) {
                                 CompareViewWithFreshDrawing();
                                 CoreExitWithCode(0);
                             }
                             g_realSteps.RunAITurn(side);
                         };
                     }});
    testsupport::AddNewCampaignClicks(&steps);
    for (int walk = 0; walk < 12; ++walk) {
        steps.push_back({nullptr, walk == 0 ? 1500 : 1200, WalkTowardGerman});
        steps.push_back({nullptr, 4, ReleaseLeft});
    }
    steps.push_back({nullptr, 1500, [] { ScriptMark("no reaction after walks " + std::to_string(g_walks)); }});
    Run(std::move(steps));
}

TEST_F(MissionScript, AGermanReactingIsShownWhereTheViewIs) {
    if (testsupport::kSanitizedBuild) GTEST_SKIP() << "timed in pump passes: runs in the default build";
    if (std::getenv("KEZ_E2E_CHILD")) GTEST_SKIP() << "the child runs ChildWalksTowardAGerman";
    const ChildResult run = RunChild("MissionScript.ChildWalksTowardAGerman", 240);
    EXPECT_EQ(run.status, 0) << run.text;
    EXPECT_TRUE(std::regex_search(run.text, std::regex("german reaction view as drawn afresh:"))) << run.text;
}

// Clicks made while the game plays out an order of the player's: the
// marker "busy" comes with the first frame of the animation once armed,
// "orders again" when the tactical screen takes orders after it.
bool g_armed = false, g_busy = false;
bool g_noteOrders = false;   // each order the player's loop gives is marked
int g_busyPasses = 0;
// The game's tactical view, marking the animation's frames: its waiting
// loop asks for the edge scroll once a frame.
class BusyMarkingView final : public GameTacticalView {
public:
    int16_t EdgeScroll() override {
        if (g_armed && !g_busy) {
            g_busy = true;
            ScriptMark("busy");
        }
        ++g_busyPasses;
        return GameTacticalView::EdgeScroll();
    }
};
void InstallBusyMarkers() {
    InstallMissionMarkers();
    testsupport::InstallOwn<BusyMarkingView>(g_TacticalViewSeat);
    static StepDoubles s_before;
    s_before = g_StepDoubles;
    g_StepDoubles.TacticalInputLoop = []() -> int16_t {
        if (g_busy) {
            g_armed = g_busy = false;
            ScriptMark("orders again");
        }
        const int16_t r = s_before.TacticalInputLoop();
        const TeamRecord* t = TeamAt(CurrentSide);
        if (g_noteOrders && t) ScriptMark("order " + std::to_string(t->action));
        return r;
    };
}
void Arm() { g_armed = true; }
void ClickToMoveArmed() {
    ClickToMove();
    Arm();
}

// A right click made while the soldier walks is the player's wish for the
// popup of orders: it opens once the walk is over, so that the next left
// click goes to the popup and gives no move the player never meant.
// The press and the release come in one go, as from a quick click: the
// walk's loop pumps messages of its own between its samples of the input.
void RightClickWhileBusy() {
    RightClickOnMap();
    RightRelease();
    Mark(std::string("right click ") + (g_busy ? "while busy" : "after it"));
}
void MarkPopup() { Mark(std::string("menu ") + g_MenuTable[1].name); }
void QuitNow() { plat::ExitProcess(0); }

// Into the first mission, a soldier selected and sent two cells away.
std::vector<ScriptStep> WalkStarted() {
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] {
                         InstallBusyMarkers();
                         Mark("begin");
                     }});
    testsupport::AddNewCampaignClicks(&steps);
    steps.push_back({nullptr, 1500, SelectSoldier});
    steps.push_back({nullptr, 4, ReleaseLeft});
    steps.push_back({nullptr, 100, ClickToMoveArmed});
    steps.push_back({nullptr, 4, ReleaseLeft});
    return steps;
}

TEST_F(MissionScript, ChildRightClicksWhileWalking) {
    if (!std::getenv("KEZ_E2E_CHILD")) GTEST_SKIP() << "started by ARightClickWhileWalkingOpensThePopupAfterTheWalk";
    std::vector<ScriptStep> steps = WalkStarted();
    steps.push_back({"busy", 4, RightClickWhileBusy});
    steps.push_back({"orders again", 100, MarkPopup});
    steps.push_back({nullptr, 5, QuitNow});
    Run(std::move(steps));
}

TEST_F(MissionScript, ARightClickWhileWalkingOpensThePopupAfterTheWalk) {
    if (testsupport::kSanitizedBuild) GTEST_SKIP() << "timed in pump passes: runs in the default build";
    if (std::getenv("KEZ_E2E_CHILD")) GTEST_SKIP() << "the child runs ChildRightClicksWhileWalking";
    ExpectChildMarkers("ChildRightClicksWhileWalking",
                       "busy:[^,]*,right click while busy [a-z]+:[0-9a-f]+/[0-9]+,orders again:[^,]*,menu Orders ");
}

// A double click made while the soldier walks is over with the walk: the
// player's first click after it is a click of its own, here a move to a
// free cell near him.
void DoubleClickWhileBusy() {
    g_busyPasses = 0;
    PressLeftAt(g_movePoint[0], g_movePoint[1]);
    plat::InjectMouseButton(1, false, g_x, g_y, 1);
    plat::InjectMouseButton(1, true, g_x, g_y, 2);
    plat::InjectMouseButton(1, false, g_x, g_y, 2);
}
void ClickNearAfterTheWalk() {
    Mark(std::string("double click ") + (g_busyPasses > 0 ? "while busy" : "after it"));
    g_noteOrders = true;
    int16_t cx = 0, cy = 0;
    int px = 1, py = 1;
    NearbyFreeCell(&cx, &cy, &px, &py, 2);
    PressLeftAt(px, py);
}

TEST_F(MissionScript, ChildDoubleClicksWhileWalking) {
    if (!std::getenv("KEZ_E2E_CHILD")) GTEST_SKIP() << "started by TheFirstClickAfterADoubleClickWhileWalkingMoves";
    std::vector<ScriptStep> steps = WalkStarted();
    steps.push_back({"busy", 2, DoubleClickWhileBusy});
    steps.push_back({"orders again", 20, ClickNearAfterTheWalk});
    steps.push_back({nullptr, 4, ReleaseLeft});
    steps.push_back({nullptr, 300, QuitNow});
    Run(std::move(steps));
}

TEST_F(MissionScript, TheFirstClickAfterADoubleClickWhileWalkingMoves) {
    if (testsupport::kSanitizedBuild) GTEST_SKIP() << "timed in pump passes: runs in the default build";
    if (std::getenv("KEZ_E2E_CHILD")) GTEST_SKIP() << "the child runs ChildDoubleClicksWhileWalking";
    ExpectChildMarkers("ChildDoubleClicksWhileWalking",
                       "busy:[^,]*,orders again:[^,]*,double click while busy [a-z]+:[0-9a-f]+/[0-9]+,order 9:");
}

}  // namespace

namespace {

// The popup of orders takes a click that comes right behind the pointer's
// move onto an entry: the move, the press and the release queued at once,
// as a quick hand gives them. A press the window system counts as the
// second or third of a series (a click soon after another one nearby, made
// before the popup opened) is a click on the popup all the same: nothing
// of that series belongs to the popup, which opened on the right button.
struct StanceClick {
    int16_t item;      // the popup's entry: 1 stand, 2 kneel, 4 prone
    int clicks;        // the press's count in the window system's series
    int16_t posture;   // the stance the order gives
};
const StanceClick kStanceClicks[] = {{2, 1, kPostureKneeling}, {4, 2, kPostureProne}, {1, 3, kPostureStanding},
                                     {2, 2, kPostureKneeling}};
size_t g_stanceCase = 0;
int16_t g_stanceSoldier = -1;

int16_t SelectedSoldier() {
    const TeamRecord* t = TeamAt(CurrentSide);
    return t ? t->soldier : int16_t(-1);
}
bool PlayerTurnShown() {
    return g_PanelState == 2 && TeamAt(CurrentSide) && TeamAt(CurrentSide)->control == kControlHuman &&
           SelectedSoldier() >= 0 && !PaletteBlack;
}
bool PopupShown() { return std::strcmp(g_MenuTable[1].name, "Orders") == 0; }
void RightClickOnSelected() {
    g_stanceSoldier = SelectedSoldier();
    RightClickOnSoldier(g_stanceSoldier);
    plat::InjectMouseButton(3, false, g_x, g_y, 1);
}
void MoveAndClickEntry() {
    const StanceClick& c = kStanceClicks[g_stanceCase];
    int x = 1, y = 1;
    testsupport::MenuItemCentre(2, c.item, &x, &y);
    // A few steps from where the popup opened, then at once the click.
    for (int k = 1; k <= 4; ++k) plat::InjectMouseMove(g_x + (x - g_x) * k / 4, g_y + (y - g_y) * k / 4);
    plat::InjectMouseButton(1, true, x, y, c.clicks);
    plat::InjectMouseButton(1, false, x, y, c.clicks);
}
bool StanceTaken() {
    const MsnChar* s = MsnCharAt(g_stanceSoldier);
    return !PopupShown() && PlayerTurnShown() && s && s->posture == kStanceClicks[g_stanceCase].posture;
}
void MarkStance() {
    Mark("stance " + std::to_string(kStanceClicks[g_stanceCase].posture) + " from entry " +
         std::to_string(kStanceClicks[g_stanceCase].item));
    ++g_stanceCase;
}

}  // namespace

TEST_F(MissionScript, ChildClicksPopupEntriesRightAfterMoving) {
    if (!std::getenv("KEZ_E2E_CHILD")) GTEST_SKIP() << "started by APopupClickRightAfterAMoveIsTaken";
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] { Mark("begin"); }});
    testsupport::AddNewCampaignClicks(&steps);
    for (size_t k = 0; k < std::size(kStanceClicks); ++k) {
        steps.push_back({nullptr, 5, RightClickOnSelected, PlayerTurnShown});
        steps.push_back({nullptr, 1, MoveAndClickEntry, PopupShown});
        steps.push_back({nullptr, 1, MarkStance, StanceTaken});
    }
    steps.push_back({nullptr, 5, QuitNow});
    Run(std::move(steps));
}

TEST_F(MissionScript, APopupClickRightAfterAMoveIsTaken) {
    if (testsupport::kSanitizedBuild) GTEST_SKIP() << "timed in pump passes: runs in the default build";
    if (std::getenv("KEZ_E2E_CHILD")) GTEST_SKIP() << "the child runs ChildClicksPopupEntriesRightAfterMoving";
    ExpectChildMarkers("ChildClicksPopupEntriesRightAfterMoving",
                       "stance 2 from entry 2 [a-z]+:[0-9a-f]+/[0-9]+,stance 1 from entry 4 [a-z]+:[0-9a-f]+/[0-9]+,"
                       "stance 4 from entry 1 [a-z]+:[0-9a-f]+/[0-9]+,stance 2 from entry 2 ");
}

namespace {

// The soldier walking toward a German is shot down by the German's reaction
// (his fatal hit dealt through the death routine the shot would run), in
// the player's own turn. When the turn comes back, the orders go to a
// soldier who is still there: the panel shows him with its Save and Menu
// buttons, and the portrait's round of the squad never picks the fallen.
int16_t g_fallen = -1;
bool g_inOrders = false;
int g_portraitClicks = 0, g_fallenPicked = 0;
std::string g_backState;

// The player's order loop, noted while it runs; `entered` is told each
// time it begins, `ordered` each time it ends with an order.
void (*g_ordersEntered)() = nullptr;
void (*g_ordered)() = nullptr;
void WatchOrdersLoop(void (*entered)(), void (*ordered)() = [] {}) {
    g_ordersEntered = entered;
    g_ordered = ordered;
    g_StepDoubles.TacticalInputLoop = []() -> int16_t {
        g_ordersEntered();
        g_inOrders = true;
        const int16_t r = g_realSteps.TacticalInputLoop();
        g_inOrders = false;
        g_ordered();
        return r;
    };
}

bool ItemShown(int16_t menu, int16_t item) {
    int16_t on = 0;
    return MenuGetAttr(menu, item, kAttrEnabled, &on) && on != 0;
}
bool WaitingForOrders() { return g_inOrders && !PaletteBlack; }
// Orders are taken, or a box of the mission's waits for its OK.
bool OrdersOrABox() {
    return WaitingForOrders() || std::strcmp(g_MenuTable[1].name, "Information") == 0 ||
           std::strcmp(g_MenuTable[1].name, "Message") == 0;
}
bool BackToThePlayer() { return WaitingForOrders() && g_fallen >= 0 && !g_backState.empty(); }

void NoteTurnBack() {
    const TeamRecord* t = TeamAt(CurrentSide);
    if (!t || t->control != kControlHuman || t->reactionTurn || g_fallen < 0 || !g_backState.empty()) return;
    char shown[64] = {};
    MenuGetItemText(2, 51, shown, sizeof shown);
    const MsnChar* c = MsnCharAt(t->soldier);
    g_backState = std::string(t->soldier == g_fallen ? "the fallen selected" : "another selected") +
                  (c && IsSoldierSelectable(t->soldier, CurrentSide, 0) ? " selectable" : " unselectable") +
                  (c && std::string(shown) == c->name ? " shown" : " not shown") + " save " +
                  (ItemShown(2, 2) ? "on" : "off") + " menu " + (ItemShown(2, 5) ? "on" : "off");
}

void InstallFallMarkers() {
    g_realSteps = g_StepDoubles;
    g_StepDoubles.RunAITurn = [](int32_t side) {
        const TeamRecord* t = TeamAt(int16_t(side));
        if (t && t->reactionTurn && g_fallen < 0) {
            for (const TeamRecord& other : g_TeamTable)
                if (other.inPlay && other.control == kControlHuman && other.soldier >= 0) g_fallen = other.soldier;
            if (g_fallen >= 0) {
                KillSoldier(g_fallen);
                ScriptMark("shot down");
            }
        }
        g_realSteps.RunAITurn(side);
    };
    WatchOrdersLoop(NoteTurnBack);
}

void WalkUnlessFallen() {
    if (g_fallen < 0) WalkTowardGerman();
}
void ReleaseUnlessFallen() {
    if (g_fallen < 0) ReleaseLeft();
}
void MarkBack() { ScriptMark("back: " + g_backState); }
void ClickPortrait() {
    const TeamRecord* t = TeamAt(CurrentSide);
    if (t && t->soldier == g_fallen) ++g_fallenPicked;
    ++g_portraitClicks;
    PressItem<2, 26>();
}
void MarkPortraitRound() {
    const TeamRecord* t = TeamAt(CurrentSide);
    if (t && t->soldier == g_fallen) ++g_fallenPicked;
    ScriptMark("portrait clicks " + std::to_string(g_portraitClicks) + " fallen picked " + std::to_string(g_fallenPicked));
    plat::ExitProcess(0);
}

}  // namespace

TEST_F(MissionScript, ChildIsShotDownInHisOwnTurn) {
    if (!std::getenv("KEZ_E2E_CHILD")) GTEST_SKIP() << "started by ASoldierShotDownInHisOwnTurnIsNoLongerSelected";
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] {
                         g_fallen = -1;
                         InstallFallMarkers();
                     }});
    testsupport::AddNewCampaignClicks(&steps);
    for (int walk = 0; walk < 12; ++walk) {
        steps.push_back({nullptr, 20, WalkUnlessFallen, OrdersOrABox});
        steps.push_back({nullptr, 4, ReleaseUnlessFallen});
    }
    steps.push_back({nullptr, 1, MarkBack, BackToThePlayer});
    for (int k = 0; k < 4; ++k) {
        steps.push_back({nullptr, 5, ClickPortrait, WaitingForOrders});
        steps.push_back({nullptr, 4, ReleaseLeft});
    }
    steps.push_back({nullptr, 5, MarkPortraitRound, WaitingForOrders});
    Run(std::move(steps));
}

TEST_F(MissionScript, ASoldierShotDownInHisOwnTurnIsNoLongerSelected) {
    if (testsupport::kSanitizedBuild) GTEST_SKIP() << "timed in pump passes: runs in the default build";
    if (std::getenv("KEZ_E2E_CHILD")) GTEST_SKIP() << "the child runs ChildIsShotDownInHisOwnTurn";
    ExpectChildMarkers("ChildIsShotDownInHisOwnTurn",
                       "shot down:[0-9a-f]+/[0-9]+,back: another selected selectable shown save on menu on:[0-9a-f]+/[0-9]+,"
                       "portrait clicks 4 fallen picked 0:");
}

namespace {

// The squad leader's objective is told as the mission begins: its box is up
// before the player gives his first order (as the first orders are asked),
// and the leader's first walk shows it no more.
int g_boxes = 0, g_leaderBoxes = 0;
std::string g_firstSeen;
// The game's flow, counting the boxes the information tokens show.
class BoxCountingFlow final : public TacticalGameFlow {
public:
    int16_t RunDialog1(int16_t a, int16_t b, int16_t c, const char* text) override {
        ++g_boxes;
        if (text && std::strstr(text, "squad leader")) ++g_leaderBoxes;
        if (g_firstSeen.empty()) g_firstSeen = "a box";
        return TacticalGameFlow::RunDialog1(a, b, c, text);
    }
};

void InstallLeaderMarkers() {
    g_realSteps = g_StepDoubles;
    testsupport::InstallOwn<BoxCountingFlow>(g_GameFlowSeat);
    WatchOrdersLoop([] {}, [] {
        if (g_firstSeen.empty()) g_firstSeen = "an order";
    });
}
void MarkBegun() { ScriptMark("begun with " + g_firstSeen + " leader boxes " + std::to_string(g_leaderBoxes)); }
void WalkTheLeader() {
    const TeamRecord* t = TeamAt(CurrentSide);
    g_mover = t ? t->soldier : int16_t(-1);
    g_boxes = 0;
    ClickToMove();
}
bool LeaderWalked() { return WaitingForOrders() && MoverMoved(); }
void MarkWalked() {
    ScriptMark("walked, boxes " + std::to_string(g_boxes) + " leader boxes " + std::to_string(g_leaderBoxes));
    plat::ExitProcess(0);
}

}  // namespace

TEST_F(MissionScript, ChildSeesTheLeadersObjectiveAsTheMissionBegins) {
    if (!std::getenv("KEZ_E2E_CHILD")) GTEST_SKIP() << "started by TheLeadersObjectiveIsToldAsTheMissionBegins";
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] {
                         g_firstSeen.clear();
                         g_boxes = g_leaderBoxes = 0;
                         InstallLeaderMarkers();
                     }});
    testsupport::AddNewCampaignClicks(&steps);
    steps.push_back({nullptr, 5, MarkBegun, WaitingForOrders});
    steps.push_back({nullptr, 5, WalkTheLeader, WaitingForOrders});
    steps.push_back({nullptr, 4, ReleaseLeft});
    steps.push_back({nullptr, 5, MarkWalked, LeaderWalked});
    Run(std::move(steps));
}

TEST_F(MissionScript, TheLeadersObjectiveIsToldAsTheMissionBegins) {
    if (testsupport::kSanitizedBuild) GTEST_SKIP() << "timed in pump passes: runs in the default build";
    if (std::getenv("KEZ_E2E_CHILD")) GTEST_SKIP() << "the child runs ChildSeesTheLeadersObjectiveAsTheMissionBegins";
    ExpectChildMarkers("ChildSeesTheLeadersObjectiveAsTheMissionBegins",
                       "begun with a box leader boxes 1:[0-9a-f]+/[0-9]+,walked, boxes 0 leader boxes 1:");
}
