// A soldier of the player's who falls in his own move is seen falling.
// Custom maps made with the scenario builder's own tools, played by the
// whole program from the begin menu with mouse clicks: on "Guard" the
// player's rifleman walks toward a German guard who reacts to the move and
// shoots him down; on "Mines" he walks onto mines laid in his way. The view
// shows the shot and the fall, then rests on the fallen man with the panel
// showing his record, and the orders then go to the squad's other soldier,
// to whom the view travels. A click made on that pan's pictures means what
// they showed when it was pressed: the left button's click is the cell it
// was pressed on, the right button's the popup of orders. On "Unarmed" the
// guard who reacts has nothing to shoot with, and the turn comes back with
// the panel whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "combat/anim_slots.h"
#include "combat/prim_common.h"
#include "core/core.h"
#include "core/shell.h"
#include "display/display.h"
#include "game/control_panel.h"
#include "game/flow_steps.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "game/wiring.h"
#include "map/mine_settings.h"
#include "menu/menu.h"
#include "records/action_code.h"
#include "records/mission.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/mapfiles.h"
#include "rules/predicates.h"
#include "startup/startup.h"
#include "step_doubles.h"
#include "support/png_check.h"
#include "custom_map_child.h"
#include "program_child.h"
#include "view_points.h"

namespace {

using custommap::FreeGround;
using custommap::PlaceWithTool;
using testsupport::ScriptMark;
using testsupport::ScriptStep;

// What the child is to show, and what the player does after the fall.
enum class Way { Shot, Mine, UnarmedGuard };
enum class Hand { None, LeftClickOnThePan, LeftPressHeldPastThePan, RightClickOnThePan };

bool LeftHand(Hand h) { return h == Hand::LeftClickOnThePan || h == Hand::LeftPressHeldPastThePan; }

// ---- The maps ------------------------------------------------------------------------------

// The slots the character tool fills, in the order of placing.
constexpr int16_t kRifleman = 0, kSecond = 1, kGuard = 2;
constexpr int16_t kGuardRange = 5;   // cells between the rifleman and the guard
constexpr int16_t kMines = 3;        // laid in a row north of the rifleman

// The rifleman's cell: free ground with the cells north of him free up to
// the guard's place (and one beside them each way), and a second American
// far off to the east or west, out of the guard's sight.
struct Cells {
    int16_t rifleman[2], guard[2], second[2];
};
bool FindCells(Cells* out) {
    return custommap::FindClearStrip(kGuardRange, 1, [out](int16_t x, int16_t y) {
        for (int16_t d = 22; d < 40; ++d)
            for (int16_t dx : {d, int16_t(-d)})
                if (FreeGround(int16_t(x + dx), y)) {
                    *out = Cells{{x, y}, {x, int16_t(y - kGuardRange)}, {int16_t(x + dx), y}};
                    return true;
                }
        return false;
    });
}

Cells g_cells;

std::string MakeMap(const std::string& root, Way way, const char* name) {
    const std::string emptied = custommap::LoadEmptiedCustomMap(root);
    if (!emptied.empty()) return emptied;
    if (!FindCells(&g_cells)) return "no open ground";
    const int16_t rifleman = PlaceWithTool(custommap::kAmericanRifleman, g_cells.rifleman[0], g_cells.rifleman[1]);
    const int16_t second = PlaceWithTool(custommap::kAmericanRifleman, g_cells.second[0], g_cells.second[1]);
    if (rifleman != kRifleman || second != kSecond) return "the Americans were not placed first";
    if (!custommap::Outfit(rifleman, {{1, 20}, {4, 15}}) || !custommap::Outfit(second, {{1, 20}, {4, 15}}))
        return "no room for the kit";
    if (way != Way::Mine) {
        // A guard who holds his post, facing the rifleman, with a submachine
        // gun and two magazines (or with nothing).
        const int16_t guard = PlaceWithTool(custommap::GermanFacing(5), g_cells.guard[0], g_cells.guard[1]);
        if (guard != kGuard) return "the guard was not placed";
        SetCharAIType(guard, 6);
        if (way == Way::Shot && !custommap::Outfit(guard, {{1, 13}, {4, 9}, {4, 9}})) return "no room for the guard's kit";
    } else {
        // The mines are armed and go off every time.
        for (int16_t k = 1; k <= kMines; ++k)
            custommap::ApplyToolAt(11, g_cells.rifleman[0], int16_t(g_cells.rifleman[1] - k));
        SetMineArmingChance(100);
        SetMineDetonationChance(100);
    }
    return custommap::SaveCustomMap(root, name, "A rifleman on his way.");
}

// ---- The child -------------------------------------------------------------------------------

StepDoubles g_realSteps;
FlowDoubles g_realFlow;
void (*g_driverPass)() = nullptr;
Way g_way = Way::Shot;
Hand g_hand = Hand::None;

struct Watch {
    bool inOrders = false;   // the player's input loop runs
    int idle = 0;            // passes since the player last acted
    bool firing = false;     // the computer's fire order runs
    int shotFrames = 0;      // frames of it with the German shown
    int fallFrames = 0;      // frames of the rifleman's fall shown
    int restPasses = 0;      // passes the fallen man and his record stayed on the screen
    bool fell = false;
    // The click made on the pan to the next soldier.
    bool panning = false;
    int32_t lastOrigin[2] = {0, 0};
    int pressStep = 0;       // 0 none yet, 1 pressed (to be read), 2 read and released
    uint16_t pressesBefore = 0;
    int point[2] = {0, 0};   // where it was pressed
    int16_t pressed[2] = {-1, -1};   // the cell under it when it was pressed
    bool reacted = false;    // a reaction turn broke into the rifleman's move
} g;

bool Fallen(int16_t s) { return g_MsnChar[s].damage >= 80; }

const MsnChar& Me(int16_t s) { return g_MsnChar[s]; }

bool Shown(int16_t s) { return viewpoints::CellShownBesidePanel(Me(s).cell[0], Me(s).cell[1], Me(s).cell[2]); }

bool InQueue(int16_t s) {
    for (int32_t i = 0; i < kAnimSlots && AnimQueue[i] != -1; ++i)
        if (AnimQueue[i] == s) return true;
    return false;
}

int16_t PanelHealth() {
    int16_t sprite = -1;
    MenuGetAttr(2, 27, kAttrSprite, &sprite);
    return sprite;
}

// The panel shows the soldier's record: his health bar.
bool PanelShows(int16_t s) { return g_PanelState == 2 && PanelHealth() == PanelHealthSprite(Me(s).damage); }

void WriteShot(const char* name) {
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    if (!dir || !*dir || plat::IsHeadless()) return;
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    plat::FlushPresent();
    if (plat::ReadWindowRGB(&rgb, &w, &h)) testsupport::WriteCheckedShot(std::string(dir) + "/" + name, rgb, w, h);
}

// The game's tactical view, noting each frame an animation shows.
class WatchingView final : public GameTacticalView {
public:
    int16_t EdgeScroll() override {
        if (g.firing && CurrentSide != 0 && Shown(kGuard) && IsSeenByViewingSide(kGuard)) ++g.shotFrames;
        const AnimSlot* a = AnimSlotAt(kRifleman);
        if (Fallen(kRifleman) && InQueue(kRifleman) && a && a->visible && Shown(kRifleman)) {
            if (++g.fallFrames == 3) WriteShot(g_way == Way::Shot ? "fall_shot.png" : "fall_mine.png");
        }
        return GameTacticalView::EdgeScroll();
    }
};

// The rifleman walks: a click on the cell two north of him (one onto the
// mines), in view beside the panel. A box over the map gets its OK.
void Walk() {
    const std::string menu = g_MenuTable[1].name;
    if (menu == "Message" || menu == "Information") {
        int x = 1, y = 1;
        testsupport::MenuItemCentre(2, menu == "Message" ? 13 : 9, &x, &y);
        custommap::Press(1, x, y);
        custommap::Release();
        return;
    }
    if (!g.inOrders || Fallen(kRifleman) || TeamAt(0)->soldier != kRifleman) return;
    int x = 0, y = 0;
    const int16_t step = g_way == Way::Mine ? 1 : 2;
    if (!viewpoints::CellPoint(Me(kRifleman).cell[0], int16_t(Me(kRifleman).cell[1] - step), &x, &y)) return;
    custommap::Press(1, x, y);
    custommap::Release();
}

// A free cell of the view left of its middle, the point that picks it.
bool FreeCellPoint(int* px, int* py, int16_t* cx, int16_t* cy) {
    const ViewBlock& v = g_ViewState.view;
    for (int y = v.height / 2; y < v.height - 60; y += 16)
        for (int x = 80; x < v.width / 2; x += 16) {
            int16_t a = -1, b = -1;
            if (ViewToCell(x + v.originX, y + v.originY, &a, &b, 0) == 1 && FreeGround(a, b) &&
                FindCharacterAtCell(a, b, 0) < 0) {
                *px = x + v.left, *py = y + v.top, *cx = a, *cy = b;
                return true;
            }
        }
    return false;
}

// On the pan to the next soldier: the press (read on the pass its message
// was taken, against the view then shown), then the release.
void ClickOnThePan() {
    const int32_t origin[2] = {g_ViewState.view.originX, g_ViewState.view.originY};
    const bool moved = origin[0] != g.lastOrigin[0] || origin[1] != g.lastOrigin[1];
    g.lastOrigin[0] = origin[0], g.lastOrigin[1] = origin[1];
    if (g.pressStep == 0 && moved && g.panning) {
        int16_t cx = -1, cy = -1;
        if (!FreeCellPoint(&g.point[0], &g.point[1], &cx, &cy)) return;
        g.pressesBefore = LeftHand(g_hand) ? CoreInput.leftPresses : CoreInput.rightPresses;
        custommap::Press(LeftHand(g_hand) ? 1 : 3, g.point[0], g.point[1]);
        g.pressStep = 1;
        return;
    }
    const uint16_t presses = LeftHand(g_hand) ? CoreInput.leftPresses : CoreInput.rightPresses;
    if (g.pressStep == 1 && presses != g.pressesBefore) {
        // Taken on this pass: the picture shown is the view as it stands.
        ViewToCell(g.point[0] - g_ViewState.view.left + origin[0], g.point[1] - g_ViewState.view.top + origin[1],
                   &g.pressed[0], &g.pressed[1], 0);
        if (g_hand != Hand::LeftPressHeldPastThePan)
            plat::InjectMouseButton(LeftHand(g_hand) ? 1 : 3, false, g.point[0], g.point[1], 1);
        g.pressStep = 2;
        ScriptMark(std::string("pressed on the pan ") + (g.panning ? "while it moves" : "after it"));
    }
}

// The panel's pixels on the display, but for the list of the enemies the
// soldier sees: its rows are filled by the input loop's first pass.
std::vector<uint8_t> PanelPixels() {
    std::vector<uint8_t> out;
    int16_t lx = 0, ly = 0, lw = 0, lh = 0;
    MenuGetAttr(3, 0, kMenuAttrX, &lx);
    MenuGetAttr(3, 0, kMenuAttrY, &ly);
    MenuGetAttr(3, 0, kMenuAttrWidth, &lw);
    MenuGetAttr(3, 0, kMenuAttrHeight, &lh);
    const std::vector<uint8_t>& f = plat::PresentedFrame();
    const Rect16& r = g_PanelClipRect;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const size_t at = size_t(y) * 640 + size_t(x);
            const bool list = x >= lx && x < lx + lw && y >= ly && y < ly + lh;
            if (at < f.size() && !list) out.push_back(f[at]);
        }
    return out;
}

// The panel the player sees as his turn comes back, against the panel
// drawn afresh.
void CheckPanel() {
    plat::FlushPresent();
    const std::vector<uint8_t> shown = PanelPixels();
    RedrawInterfacePanel();
    plat::FlushPresent();
    const std::vector<uint8_t> fresh = PanelPixels();
    long differ = 0;
    for (size_t i = 0; i < shown.size() && i < fresh.size(); ++i) differ += shown[i] != fresh[i];
    ScriptMark(std::string("the panel after the reaction ") +
               (g_PanelState == 2 && !shown.empty() && differ == 0 ? "as drawn afresh" : "stale"));
    if (differ) std::fprintf(stderr, "%ld panel pixels differ\n", differ);
    CoreExitWithCode(0);
}

void ChildPass() {
    g_driverPass();
    ++g.idle;
    if (g.fell && !g.inOrders && CurrentSide == 0) {
        const TeamRecord* t = TeamAt(0);
        const bool fallenShown = Shown(kRifleman) && PanelShows(kRifleman);
        if (fallenShown && ++g.restPasses == 5) WriteShot(g_way == Way::Shot ? "fallen_shot.png" : "fallen_mine.png");
        // Past the rest, the view travels to the soldier the orders go to now.
        g.panning = t->soldier == kSecond && g.restPasses > 0 && !fallenShown;
        if (g_hand != Hand::None) ClickOnThePan();
    }
    if (g.idle < 40) return;
    g.idle = 0;
    Walk();
}

void Report() {
    ScriptMark("shot shown " + std::to_string(g.shotFrames > 0) + " fall shown " + std::to_string(g.fallFrames > 0));
    // A moment a person sees: 20 passes are 200 ms of the script's clock.
    ScriptMark("fallen and his record rested " + std::to_string(g.restPasses >= 20));
}

void InstallWatchers() {
    g_realSteps = g_StepDoubles;
    g_StepDoubles.FireGun = [](int16_t s, int16_t x, int16_t y, int16_t z) -> int16_t {
        g.firing = true;
        const int16_t r = g_realSteps.FireGun(s, x, y, z);
        g.firing = false;
        return r;
    };
    g_StepDoubles.MoveCharacter = []() -> int16_t {
        const int16_t r = g_realSteps.MoveCharacter();
        g.fell = g.fell || Fallen(kRifleman);
        return r;
    };
    g_StepDoubles.RunAITurn = [](int32_t side) {
        g.reacted = g.reacted || TeamAt(int16_t(side))->reactionTurn != 0;
        g_realSteps.RunAITurn(side);
        g.fell = g.fell || Fallen(kRifleman);
    };
    g_StepDoubles.TacticalInputLoop = []() -> int16_t {
        if (g_way == Way::UnarmedGuard && g.reacted) CheckPanel();
        if (g.fell) {
            const TeamRecord* t = TeamAt(0);
            Report();
            ScriptMark(std::string("orders to the ") + (t->soldier == kSecond ? "other soldier" : "fallen") +
                       (Shown(t->soldier) ? " in view" : " out of view") +
                       (PanelShows(t->soldier) ? " and in the panel" : ", another panel"));
            WriteShot(g_way == Way::Shot ? "next_shot.png" : "next_mine.png");
            if (g_hand == Hand::None) CoreExitWithCode(0);
            // The button held down through the pan comes up now.
            if (g_hand == Hand::LeftPressHeldPastThePan) plat::InjectMouseButton(1, false, g.point[0], g.point[1], 1);
        }
        g.inOrders = true;
        const int16_t r = g_realSteps.TacticalInputLoop();
        g.inOrders = false;
        if (g.fell && LeftHand(g_hand)) {
            const TeamRecord* t = TeamAt(0);
            int16_t now[2] = {-1, -1};
            ViewToCell(g.point[0] - g_ViewState.view.left + g_ViewState.view.originX,
                       g.point[1] - g_ViewState.view.top + g_ViewState.view.originY, &now[0], &now[1], 0);
            ScriptMark("order " + std::to_string(t->action) + " at " +
                       (t->targetX == g.pressed[0] && t->targetY == g.pressed[1] ? "the cell pressed" : "another cell") +
                       (now[0] == g.pressed[0] && now[1] == g.pressed[1] ? ", the same cell under the point now"
                                                                          : ", another cell under the point now"));
            CoreExitWithCode(0);
        }
        return r;
    };
    g_StepDoubles.CheckMissionEnd = []() -> int16_t {
        if (g_GameTurnCounter >= 3) {
            Report();
            ScriptMark("no fall by turn " + std::to_string(g_GameTurnCounter));
            CoreExitWithCode(0);
        }
        return g_realSteps.CheckMissionEnd();
    };
}

bool PopupShown() { return std::strcmp(g_MenuTable[1].name, "Orders") == 0; }

class FallSeen : public custommap::CustomMapChild {
protected:
    // The map made on a copy of the sample data root, then the whole program
    // run in a child from its begin menu into the map's mission; its markers
    // matched.
    void Play(Way way, Hand hand, const char* markers) {
        const char* name = way == Way::Shot ? "Guard" : way == Way::Mine ? "Mines" : "Unarmed";
        const std::string cd = RootForTheBuilder("cd" + std::to_string(++plays_));
        ASSERT_NE(cd, "");
        ASSERT_EQ(MakeMap(cd + "/tarrow", way, name), "");
        RootForTheProgram(cd);
        std::vector<ScriptStep> steps;
        steps.push_back({"frontend", 400, [] { testsupport::InstallOwn<WatchingView>(g_TacticalViewSeat); }});
        const int entry = custommap::ChooserEntry(cd + "/tarrow/Custom_G", name);
        ASSERT_GT(entry, 0);
        custommap::AddCustomMissionClicks(&steps, entry);
        // The right click's popup, up once the pan is over: noted, then
        // closed with Esc.
        steps.push_back({"pressed on the pan while it moves", 1,
                         [] {
                             ScriptMark("popup of orders opened");
                             plat::InjectText("\x1b");
                         },
                         PopupShown});
        steps.push_back({nullptr, 50, [] { CoreExitWithCode(0); }});
        g_way = way;
        g_hand = hand;
        EXPECT_EXIT(
            {
                // Asked for its pictures under a display, the child shows its
                // window there (the parent stays headless).
                if (const char* shots = std::getenv("KEZ_SHOT_DIR"); shots && *shots) unsetenv("KEZ_HEADLESS");
                g = Watch{};
                InstallWatchers();
                testsupport::MarkFrontEndEntry(&g_realFlow);
                testsupport::PrintCallsAtExit();
                testsupport::StartScript(std::move(steps), 10, 60000);
                g_driverPass = g_TestPumpPass;
                g_TestPumpPass = ChildPass;
                WinMain(nullptr, nullptr, "", 1);
            },
            ::testing::ExitedWithCode(0), markers);
    }
    int plays_ = 0;
};

// The guard reacts to the rifleman's walk and shoots him down: the German
// firing and the rifleman's fall are drawn where the view shows them, then
// the view rests on the fallen man with the panel showing his record, and
// the orders go to the other soldier, shown in the view and the panel.
TEST_F(FallSeen, AReactionsShotAndTheFallAreShownThenTheNextSoldier) {
    Play(Way::Shot, Hand::None,
         "shot shown 1 fall shown 1:[^,]*,fallen and his record rested 1:[^,]*,"
         "orders to the other soldier in view and in the panel:");
}

// The rifleman walks onto the mines: his fall is drawn, the view rests on
// him with his record; dead, the orders then go to the other soldier, down
// with his wounds they stay with him.
TEST_F(FallSeen, AMinesBlastAndTheFallAreShownThenTheNextSoldier) {
    Play(Way::Mine, Hand::None,
         "fall shown 1:[^,]*,fallen and his record rested 1:[^,]*,"
         "orders to the (other soldier|fallen) in view and in the panel:");
}

// While the view travels from the fallen man to the next soldier, a left
// click on a free cell of the picture shown: once the pan is over, the
// next soldier's order is a move to that cell, which the point no longer
// picks; so too when the button is let go only after the pan. A right click
// there: the popup of orders opens once the pan is over.
TEST_F(FallSeen, AClickOnThePanToTheNextSoldierMeansWhatThePictureShowed) {
    for (const Hand hand : {Hand::LeftClickOnThePan, Hand::LeftPressHeldPastThePan}) {
        SCOPED_TRACE(hand == Hand::LeftClickOnThePan ? "pressed and let go on the pan" : "let go after the pan");
        Play(Way::Shot, hand,
             "pressed on the pan while it moves:[^,]*,.*order 9 at the cell pressed, another cell under the point now:");
    }
}

// An unarmed guard reacts to the walk and cannot shoot: as the turn comes
// back to the player, the panel shows as it is drawn (once it showed the
// palette picture in its place until the next order).
TEST_F(FallSeen, ThePanelIsWholeWhenTheTurnComesBackAfterAReaction) {
    Play(Way::UnarmedGuard, Hand::None, "the panel after the reaction as drawn afresh:");
}

TEST_F(FallSeen, ARightClickOnThePanOpensThePopupOfOrdersAfterIt) {
    Play(Way::Shot, Hand::RightClickOnThePan, "pressed on the pan while it moves:[^,]*,.*popup of orders opened:");
}

}  // namespace
