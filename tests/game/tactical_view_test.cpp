// The tactical view's services: panning (at once and smoothly), bringing a
// cell or a point into view beside the panel, and the turn loop's network
// branches that decide who plays a side and whose eyes the screen shows.
#include <cstdlib>
#include <set>
#include <utility>

#include "core/shell.h"
#include "core/types.h"
#include "map/renderer.h"
#include "map/view.h"
#include "mission_fixture.h"
#include "net/net.h"
#include "platform/platform.h"
#include "startup/options.h"

namespace missiontest {
namespace {

class ViewPan : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        Side(0, 1);
        PlaceSoldier(3, 0, 20, 20);
        g_TeamTable[0].soldier = 3;
        SetViewRect(0, 0, 640, 480);
        SetZoomScale(1);
        CentreViewOnCell(40, 40, 0);
        // A smooth pan shows each step for a clock tick: the clock moves
        // with the passes of the pump, not with the time the test takes.
        plat::UseFakeClock(true, 1000);
        g_TestPumpPass = [] { plat::AdvanceFakeTime(10); };
    }
    void TearDown() override {
        GameOptions.toggle6 = 0;
        MissionTest::TearDown();
    }
    static void Centre(int32_t* x, int32_t* y) {
        const auto& v = g_ViewState.view;
        *x = v.originX + v.width / 2;
        *y = v.originY + v.height / 2;
    }
    // The panel slid in over the right of the view.
    static void PanelIn() {
        g_PanelState = 2;
        g_PanelClipRect = Rect16{500, 0, 640, 480};
    }
    // A cell whose picture starts at view point (x0..x1, y0..y1).
    static bool CellAtView(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int16_t* cx, int16_t* cy) {
        for (int16_t y = 0; y < 100; ++y)
            for (int16_t x = 0; x < 130; ++x) {
                int32_t vx = 0, vy = 0;
                CellToView(x, y, 0, &vx, &vy);
                if (vx >= x0 && vx <= x1 && vy >= y0 && vy <= y1) {
                    *cx = x;
                    *cy = y;
                    return true;
                }
            }
        return false;
    }
};

TEST_F(ViewPan, PanningToAPointCentresItAtOnceOrInStepsAndNotWhenTooClose) {
    struct Row {
        const char* name;
        int16_t smooth, speed;
        int32_t dx, dy;
        bool moves;
    } rows[] = {
        {"at once", 0, 16, 192, 96, true},
        {"smooth", 1, 16, 192, 96, true},
        {"smooth, speed 0 jumps", 1, 0, -128, 64, true},
        {"smooth, nearer than a step", 1, 300, 192, 96, false},
        {"at once, even when near", 0, 300, 64, 32, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CentreViewOnCell(40, 40, 0);
        GameOptions.toggle6 = r.smooth;
        int32_t x0 = 0, y0 = 0;
        Centre(&x0, &y0);
        PanViewToPoint(x0 + r.dx, y0 + r.dy, r.speed, 0);
        int32_t x = 0, y = 0;
        Centre(&x, &y);
        EXPECT_EQ(x, r.moves ? x0 + r.dx : x0);
        EXPECT_EQ(y, r.moves ? y0 + r.dy : y0);
    }
}

// A smooth pan stays on each step for a clock tick, so the player sees the
// view travel (drawn as fast as a machine draws now, all its steps came
// within one frame and it was a jump); a pan at once does not wait.
std::set<std::pair<int32_t, int32_t>> g_seenCentres;
TEST_F(ViewPan, ASmoothPanStaysOnEachStepForATick) {
    g_TestPumpPass = [] {
        plat::AdvanceFakeTime(10);
        int32_t x = 0, y = 0;
        ViewPan::Centre(&x, &y);
        g_seenCentres.insert({x, y});
    };
    for (int16_t smooth : {1, 0}) {
        SCOPED_TRACE(smooth);
        CentreViewOnCell(40, 40, 0);
        GameOptions.toggle6 = smooth;
        g_seenCentres.clear();
        int32_t x0 = 0, y0 = 0;
        Centre(&x0, &y0);
        // 214 pixels at 16 a step: 13 steps, the view shown after each but the last.
        PanViewToPoint(x0 + 192, y0 + 96, 16, 1);
        EXPECT_EQ(g_seenCentres.size(), smooth ? 12u : 0u);
    }
}

TEST_F(ViewPan, PanningToACellBringsItIntoViewAndRefusesCellsOffTheMap) {
    for (int16_t smooth : {0, 1}) {
        SCOPED_TRACE(smooth);
        GameOptions.toggle6 = smooth;
        CentreViewOnCell(40, 40, 0);
        ASSERT_EQ(EnsureCellVisible(90, 70, 0), 1);   // far off: the view moved
        EXPECT_EQ(EnsureCellVisible(90, 70, 0), 0);   // and now shows it
    }
    const struct {
        int16_t x, y, level, speed;
    } refused[] = {{130, 10, 0, 16}, {-1, 10, 0, 16}, {10, 100, 0, 16}, {10, 10, 7, 16}, {90, 70, 0, 0}};
    for (const auto& r : refused) {
        CentreViewOnCell(40, 40, 0);
        const auto before = g_ViewState.view;
        PanViewToCell(r.x, r.y, r.level, r.speed, 0);
        EXPECT_EQ(g_ViewState.view.originX, before.originX) << r.x << "," << r.y << "," << r.level << " speed " << r.speed;
        EXPECT_EQ(g_ViewState.view.originY, before.originY);
    }
    // A map whose playable area ends before the map's last column: a cell
    // past it is off the map too.
    g_MapBounds.x_max = 100;
    for (int16_t smooth : {0, 1}) {
        GameOptions.toggle6 = smooth;
        CentreViewOnCell(40, 40, 0);
        const auto before = g_ViewState.view;
        EXPECT_EQ(EnsureCellVisible(110, 40, 0), 1);
        EXPECT_EQ(g_ViewState.view.originX, before.originX) << "smooth " << smooth;
        EXPECT_EQ(g_ViewState.view.originY, before.originY);
    }
}

TEST_F(ViewPan, ACellInViewStaysPutOneUnderThePanelOrOffViewIsBroughtIn) {
    PanelIn();
    int16_t under[2] = {-1, -1};
    ASSERT_TRUE(CellAtView(505, 580, 150, 250, &under[0], &under[1]));
    int16_t beside[2] = {-1, -1};
    ASSERT_TRUE(CellAtView(150, 250, 150, 250, &beside[0], &beside[1]));
    const struct {
        const char* name;
        int16_t x, y;
        int16_t moved;
    } rows[] = {
        {"in view", beside[0], beside[1], 0},
        {"under the panel", under[0], under[1], 1},
        {"off view", 100, 85, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        CentreViewOnCell(40, 40, 0);
        const auto before = g_ViewState.view;
        EXPECT_EQ(EnsureCellVisible(r.x, r.y, 0), r.moved);
        EXPECT_EQ(g_ViewState.view.originX != before.originX || g_ViewState.view.originY != before.originY, r.moved == 1);
        EXPECT_EQ(EnsureCellVisible(r.x, r.y, 0), 0);
        int32_t vx = 0, vy = 0;
        CellToView(r.x, r.y, 0, &vx, &vy);
        EXPECT_LT(vx + 64, g_PanelClipRect.left);
    }
}

TEST_F(ViewPan, APointUnderThePanelOrOffViewIsCentred) {
    PanelIn();
    const struct {
        const char* name;
        int32_t vx, vy;
        int16_t moved;
    } rows[] = {
        {"in view", 200, 200, 0},
        {"under the panel", 560, 200, 1},
        {"left of the view", -300, 100, 1},
        {"below the view", 100, 900, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        CentreViewOnCell(40, 40, 0);
        const auto before = g_ViewState.view;
        const int32_t px = before.originX + r.vx, py = before.originY + r.vy;
        EXPECT_EQ(EnsurePointVisible(px, py), r.moved);
        int32_t x = 0, y = 0;
        Centre(&x, &y);
        if (r.moved) {
            EXPECT_EQ(x, px);
            EXPECT_EQ(y, py);
        } else {
            EXPECT_EQ(g_ViewState.view.originX, before.originX);
        }
        EXPECT_EQ(EnsurePointVisible(px, py), 0);
    }
}

// The zoomed-out picture is drawn into the work port at the smallest scale
// with the soldiers left out; the player's view, zoom and drawing switch
// come back as they were, the view on the map's middle.
TEST_F(ViewPan, TheZoomedOutMapLeavesTheViewAsItFoundIt) {
    for (int16_t zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        SetZoomScale(zoom);
        g_ViewState.view.topLevel = 2;
        g_CharacterDrawing = 1;
        CentreViewOnCell(10, 10, 0);
        PortClear(&GeneralPort, 77);
        EXPECT_EQ(RenderZoomedOutMap(), 1);
        EXPECT_EQ(GetZoomScale(), zoom);
        EXPECT_EQ(g_ViewState.view.topLevel, 2);
        EXPECT_EQ(g_CharacterDrawing, 1);
        EXPECT_NE(PortGetPixel(&GeneralPort, 5, 5), 77);   // the port was cleared and drawn
        SetZoomScale(zoom);
        int32_t vx = 0, vy = 0;
        CellToView(65, 50, 0, &vx, &vy);
        EXPECT_NEAR(vx, g_ViewState.view.width / 2, 64 * zoom);
        EXPECT_NEAR(vy, g_ViewState.view.height / 2, 64 * zoom);
    }
}

// ---- The network branches of the turn loop --------------------------------------------

inline std::vector<std::string> g_turns;

class NetworkTurns : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        g_turns.clear();
        g_StepDoubles.TacticalInputLoop = []() -> int16_t {
            g_turns.push_back("input " + std::to_string(CurrentSide));
            if (TeamRecord* t = TeamAt(CurrentSide)) t->action = ACTION_ENDTURN;
            return 0;
        };
        g_StepDoubles.RunAITurn = [](int32_t side) {
            g_turns.push_back("computer " + std::to_string(side));
            if (TeamRecord* t = TeamAt(CurrentSide)) t->action = ACTION_ENDTURN;
        };
        for (int16_t s = 0; s < 3; ++s) Side(s, s == 2 ? 0 : 1);
        g_GameMode = kModeNetwork;
        g_NetOwnSlot = 1;
    }
    void TearDown() override {
        g_NetGameState = NetGameState{};
        for (NetPlayerSlot& p : g_NetPlayerSlot) p = NetPlayerSlot{};
        MissionTest::TearDown();
    }
};

TEST_F(NetworkTurns, TheScreenAlwaysShowsTheOwnSlotsSide) {
    for (int16_t side : {0, 1, 2}) {
        CurrentSide = side;
        ViewingSide = 3;
        UpdateViewingSide();
        EXPECT_EQ(ViewingSide, 1) << side;
    }
    // Outside a network game the human side playing is the one shown.
    g_GameMode = kModeCampaign;
    CurrentSide = 0;
    UpdateViewingSide();
    EXPECT_EQ(ViewingSide, 0);
}

TEST_F(NetworkTurns, OnlyTheOwnSlotsSideIsPlayedHereARemoteSideIsWaitedFor) {
    const struct {
        int16_t side, own;
        const char* played;   // "" when the side is waited for
    } rows[] = {
        {1, 1, "input 1"},      // a human at this machine
        {2, 2, "computer 2"},   // this machine runs its computer side
        {0, 1, ""},             // another machine's side: waited for
        {2, 1, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.side);
        g_turns.clear();
        g_NetOwnSlot = r.own;
        CurrentSide = r.side;
        g_TeamTable[r.side].action = 0;
        RunSideTurn();
        if (*r.played) {
            ASSERT_EQ(g_turns.size(), 1u);
            EXPECT_EQ(g_turns[0], r.played);
        } else {
            EXPECT_TRUE(g_turns.empty());
        }
        // A remote side whose machine is gone (none in a test) ends its turn.
        EXPECT_EQ(g_TeamTable[r.side].action, ACTION_ENDTURN);
    }
}

// A whole game turn: this machine's side is played here; a dropped slot's
// side starts its turn as on every other machine (so no machine's tables
// depend on when it heard of the drop), is asked nothing and ends; another
// machine's side is waited for and its turn ends when that machine is gone.
TEST_F(NetworkTurns, AGameTurnPlaysTheOwnSideEndsADroppedSlotsTurnAndWaitsForTheRest) {
    for (int16_t s = 0; s < 3; ++s) {
        PlaceSoldier(int16_t(s * 2), s, int16_t(10 + 4 * s), 10);
        g_TeamTable[s].soldier = int16_t(s * 2);
    }
    g_NetOwnSlot = 0;
    g_NetPlayerSlot[1].dropped = 1;
    g_StepDoubles.CheckMissionEnd = []() -> int16_t { return 1; };
    CurrentSide = 0;
    const int16_t result = MissionTurnLoop();
    EXPECT_EQ(result & 0xFF, NationToBit(g_MissionRecord.playerNation));
    EXPECT_EQ(g_turns, std::vector<std::string>{"input 0"});
    EXPECT_EQ(g_TeamTable[1].action, ACTION_ENDTURN);   // started, asked nothing, ended
    EXPECT_EQ(g_TeamTable[2].action, ACTION_ENDTURN);   // waited for, then ended
}

}  // namespace
}  // namespace missiontest
