// The computer's play as the player sees it, through the real turn loop and
// primitives: the fourth campaign mission (every German of the sample present by chance) before and after the computer
// side's first turn, and the "AIRange" map after three turns of computer
// against computer. Under a display server (xvfb-run, KEZ_SHOT_DIR set,
// KEZ_HEADLESS unset) each view is written as a PNG; headless the same
// views are drawn and checked, and the writing is skipped.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ai/ai.h"
#include "ai_soak_fixture.h"
#include "core/core.h"
#include "display/display.h"
#include "display/ports.h"
#include "display/palette.h"
#include "game/mission.h"
#include "step_doubles.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/occlusion.h"
#include "map/view.h"
#include "platform/platform.h"
#include "records/team.h"
#include "sprite/sprite.h"
#include "rules/predicates.h"
#include "support/png_check.h"
#include "support/sample_palette.h"

namespace aisoak {
namespace {

bool Shooting() {
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    return dir && *dir && !plat::IsHeadless();
}

// The view of the playable area's middle, drawn whole as the tactical
// screen draws it, and written when shooting.
void DrawView(const char* name) {
    // The computer's turn leaves the hidden-movement screen's fade behind:
    // the game's colours again, as the player's turn restores them.
    testsupport::LoadSamplePalette();
    // Zoomed out: most of the playable area in view.
    SetZoomScale(2);
    CentreViewOnCell(56, 46, 0);
    g_ViewState.cursor.x = -1;
    FlipView();
    SetDirtyRect(0, 0, 1024, 768);
    RedrawView();
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    std::set<uint8_t> colours;
    for (int y = 0; y < 768; y += 8)
        for (int x = 0; x < 1024; x += 8) colours.insert(ScreenPort.pixels[size_t(y) * ScreenPort.pitch + size_t(x)]);
    EXPECT_GT(colours.size(), 8u) << name << ": the view shows the map";
    if (!Shooting()) return;
    plat::FlushPresent();
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(plat::ReadWindowRGB(&rgb, &w, &h));
    const std::string path = std::string(std::getenv("KEZ_SHOT_DIR")) + "/" + name;
    ASSERT_TRUE(testsupport::WriteCheckedShot(path, rgb, w, h));
    std::printf("screen shot %s: %d x %d\n", path.c_str(), w, h);
}

// The view as a side sees it: the soldiers it sees drawn, the others not.
void DrawViewAs(int16_t side, const char* name) {
    const int16_t viewing = ViewingSide;
    ViewingSide = side;
    UpdateTeamVisibility(0);
    DrawView(name);
    ViewingSide = viewing;
    UpdateTeamVisibility(0);
}

// The view draws a soldier where his cell is marked as occupied, and the
// mark follows what the viewing side sees: every soldier it sees is on a
// marked cell, every other soldier on an unmarked one, and no cell is marked
// without a soldier on it (but the sample map's one marked on purpose).
// So each soldier shown is drawn once, where he stands.
std::string OccupancyFault() {
    std::set<std::pair<int32_t, int16_t>> soldiers;   // (packed cell, level)
    for (int16_t s = 0; s < kMissionSlots; ++s) {
        // The fallen lie where they fell, drawn as bodies, on cells left free.
        if (!IsPlacementSlotUsed(s) || !IsSoldierAlive(s)) continue;
        const MsnChar& c = g_MsnChar[s];
        soldiers.insert({c.cell[1] * kMapWidth + c.cell[0], c.cell[2]});
        const bool seen = (g_ViewSeenMask >> s) & 1u;
        if (seen != (IsCellOccupied(c.cell[0], c.cell[1], c.cell[2]) != 0))
            return "soldier " + std::to_string(s) + (seen ? " seen on an unmarked cell " : " unseen on a marked cell ") +
                   std::to_string(c.cell[0]) + "," + std::to_string(c.cell[1]);
        if (FindCharacterAtCell(c.cell[0], c.cell[1], c.cell[2]) != s)
            return "soldier " + std::to_string(s) + " not found at his cell";
    }
    for (int16_t l = 0; l < kMapLevels; ++l)
        for (int16_t y = 0; y < kMapHeight; ++y)
            for (int16_t x = 0; x < kMapWidth; ++x)
                if (IsCellOccupied(x, y, l) && !soldiers.count({y * kMapWidth + x, l}) && !(x == 68 && y == 47 && l == 0))
                    return "cell " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(l) +
                           " marked with nobody on it";
    return "";
}

class AIScreenShot : public AIWorld {
protected:
    AIScreenShot() {
        displayWidth_ = 1024;
        displayHeight_ = 768;
    }
    void SetUp() override {
        InitSpriteTables();   // the zoomed-out view's scale tables; before the soldiers' sprites open
        AIWorld::SetUp();
        if (HasFatalFailure()) return;
        if (Shooting()) plat::ShowWindow(g_MainWindow, true);
        testsupport::LoadSamplePalette();
        SetViewRect(0, 0, 1024, 768);
        ASSERT_EQ(LoadOcclusionList(), 1);
        computerSide = -1;
        turnsLeft = 0;
        shot = false;
    }
    // The turn loop with the player's side ending its turns at once.
    static void PlayerPasses() {
        g_StepDoubles.TacticalInputLoop = []() -> int16_t {
            g_TeamTable[CurrentSide].action = ACTION_ENDTURN;
            return 0;
        };
    }
    static inline int16_t computerSide = -1;
    static inline int turnsLeft = 0;
    static inline bool shot = false;
};

TEST_F(AIScreenShot, TheFourthCampaignMissionBeforeAndAfterTheComputersFirstTurn) {
    ASSERT_TRUE(StartAIMission("Msn_G/Cassino.MAP", 1, true));
    const int16_t gunner = GermanOfRole(3);   // always present
    ASSERT_GE(gunner, 0);
    computerSide = g_MsnChar[gunner].team;
    ASSERT_GE(computerSide, 0);
    ASSERT_EQ(g_TeamTable[computerSide].control, 0);
    ASSERT_EQ(g_TeamTable[g_MsnChar[0].team].control, 1) << "the squad stays the player's";
    int16_t start[kMissionSlots][2];
    for (int16_t n = 0; n < kMissionSlots; ++n) start[n][0] = g_MsnChar[n].cell[0], start[n][1] = g_MsnChar[n].cell[1];
    EXPECT_EQ(OccupancyFault(), "");
    DrawView("ai_campaign_before_computer_turn.png");

    PlayerPasses();
    // The view as the computer side ends its first turn.
    g_StepDoubles.RunAITurn = [](int32_t side) {
        RunAITurn(side);
        if (side != computerSide || g_TeamTable[side].action != ACTION_ENDTURN || shot) return;
        shot = true;
        EXPECT_EQ(OccupancyFault(), "");
        DrawView("ai_campaign_after_computer_turn.png");
        // What the computer's soldiers did, seen through their own eyes.
        DrawViewAs(int16_t(side), "ai_campaign_after_computer_turn_seen_by_the_computer.png");
        EXPECT_EQ(OccupancyFault(), "");
    };
    g_StepDoubles.CheckMissionEnd = []() -> int16_t { return shot ? 1 : 0; };
    MissionTurnLoop();
    ASSERT_TRUE(shot);
    // The Germans play their first turn from their posts on the hill, out
    // of sight of the squad's start: none reaches the squad, which stands
    // as it was, unhurt.
    for (int16_t n = 0; n < kMissionSlots; ++n) {
        if (!IsPlacementSlotUsed(n)) continue;
        const MsnChar& c = g_MsnChar[n];
        std::printf("soldier %d role %d %d,%d -> %d,%d posture %d ap %d\n", n, c.aiType, start[n][0], start[n][1],
                    c.cell[0], c.cell[1], c.posture, c.ap);
        if (c.team != computerSide && c.playerControlled) {
            EXPECT_EQ(c.damage, 0) << "soldier " << n;
            EXPECT_EQ(c.cell[0], start[n][0]) << "soldier " << n;
            EXPECT_EQ(c.cell[1], start[n][1]) << "soldier " << n;
        }
    }
    if (!Shooting()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the pictures";
}

TEST_F(AIScreenShot, TheRangeAfterThreeComputerTurns) {
    ASSERT_TRUE(StartAIMission("Maps/AIRange.MAP", 1));
    // The medic's comrade beside him is hit before the first turn.
    const int16_t kMedic = GermanOfRole(4), kWounded = GermanOfRole(6), kPatroller = GermanOfRole(1),
                  kFollower = GermanOfRole(0);
    ASSERT_TRUE(kMedic >= 0 && kWounded >= 0 && kPatroller >= 0 && kFollower >= 0);
    ASSERT_LE(std::abs(g_MsnChar[kMedic].cell[0] - g_MsnChar[kWounded].cell[0]), 1) << "the guard beside the medic";
    ASSERT_TRUE(IsSoldierAlive(kWounded));
    g_MsnChar[kWounded].damage = 20;
    const int16_t home[2] = {g_MsnChar[kPatroller].cell[0], g_MsnChar[kPatroller].cell[1]};
    int16_t start[kMissionSlots][2];
    for (int16_t n = 0; n < kMissionSlots; ++n) start[n][0] = g_MsnChar[n].cell[0], start[n][1] = g_MsnChar[n].cell[1];

    turnsLeft = 3;
    g_StepDoubles.TacticalInputLoop = []() -> int16_t {
        ADD_FAILURE() << "a side was asked for a human's order";
        g_TeamTable[CurrentSide].action = ACTION_ENDTURN;
        return 0;
    };
    g_StepDoubles.CheckMissionEnd = []() -> int16_t { return --turnsLeft > 0 ? 0 : 1; };
    MissionTurnLoop();
    EXPECT_EQ(OccupancyFault(), "");
    // The range through the German side's eyes: every role of it in view.
    DrawViewAs(g_MsnChar[kMedic].team, "ai_range_after_three_turns.png");
    EXPECT_EQ(OccupancyFault(), "");

    for (int16_t n = 0; n < kMissionSlots; ++n) {
        if (!IsPlacementSlotUsed(n)) continue;
        const MsnChar& c = g_MsnChar[n];
        std::printf("soldier %d side %d role %d %d,%d -> %d,%d posture %d damage %d partner %d\n", n, c.team,
                    c.aiType, start[n][0], start[n][1], c.cell[0], c.cell[1], c.posture, c.damage, c.aiTarget);
    }
    const MsnChar& p = g_MsnChar[kPatroller];
    EXPECT_TRUE(p.cell[0] != home[0] || p.cell[1] != home[1]) << "the patroller paces away from home";
    // The follower stands beside the leader he attached himself to.
    const MsnChar& f = g_MsnChar[kFollower];
    ASSERT_TRUE(f.aiTarget >= 0 && f.aiTarget < kMissionSlots);
    const MsnChar& leader = g_MsnChar[f.aiTarget];
    EXPECT_TRUE(leader.aiType == 5 || leader.aiType == 7);
    EXPECT_EQ(leader.team, f.team);
    EXPECT_LE(std::abs(leader.cell[0] - f.cell[0]), 1);
    EXPECT_LE(std::abs(leader.cell[1] - f.cell[1]), 1);
    if (!Shooting()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the pictures";
}

}  // namespace
}  // namespace aisoak
