// The game settings changed from inside a mission, the way a player does it:
// the game menu, Options, Game Settings, a switch, Accept, Back, Resume. What
// the switch names must show in the mission at once: the map cursor hugs the
// ground or stays on its level, and the tile overlay is drawn or not.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <utility>
#include <vector>

#include "core/core.h"
#include "core/shell.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "game/screens.h"
#include "item_player.h"
#include "map/view.h"
#include "records/action_code.h"
#include "platform/platform.h"
#include "startup/options.h"
#include "slot_fixture.h"
#include "tactical_fixture.h"

namespace {

// The settings screen's switch items (menu 2).
constexpr int16_t kCursorHugsGround = 3;
constexpr int16_t kTileOverlay = 13;

// A point the pointer is moved to and the level the cursor stood on once
// the tactical frame had taken the move.
struct Pointing {
    int x = 0, y = 0;
    bool taken = false;
    int16_t level = -1;
    bool ended = false;
};
Pointing g_pointing;

// The frame samples the pointer, then moves the cursor after it: once the
// sampled pointer stands at the point, the next pass sees the cursor where
// the move put it. The frame runs until a key comes: one typed then (or,
// should the pointer never get there, after a while) ends it.
void PointAndWatchTheCursor(int pass) {
    if (pass == 0) plat::InjectMouseMove(g_pointing.x, g_pointing.y);
    if (g_pointing.ended) return;
    if (g_pointing.taken) g_pointing.level = g_ViewState.cursor.level;
    else if (g_TacticalInput.x == g_pointing.x && g_TacticalInput.y == g_pointing.y) g_pointing.taken = true;
    if (g_pointing.level >= 0 || pass >= 200) {
        g_pointing.ended = true;
        plat::InjectText("q");
    }
}

class MissionOptions : public tacticaltest::TacticalScreen {
protected:
    void SetUp() override {
        TacticalScreen::SetUp();
        // The game's own wiring.
        InstallGameInterfaces();
        g_GameMode = kModeCampaign;
    }
    void TearDown() override {
        g_GameMode = kModeNone;
        TacticalScreen::TearDown();
    }
    // The player flips one switch of the settings screen from the suspended
    // mission and goes back to it; the screen loop's result.
    int16_t FlipSettingFromTheGameMenu(int16_t item) {
        using namespace itemplayer;
        StartActs({ClickOn(3, 4), ClickOn(2, 2),      // game menu: Options, Select
                   ClickOn(2, 6), ClickOn(2, 2),      // options: Game Settings, Accept
                   ClickOn(2, item), ClickOn(3, 2),   // settings: the switch, Accept
                   ClickOn(2, 3),                     // options: Back
                   ClickOn(2, 3)});                   // game menu: Resume
        player = screentest::Player{};
        player.fallbackAfter = 1 << 30;
        player.watch = ItemPass;
        const int16_t result = RunScreenLoop();
        EXPECT_EQ(g_next, g_acts.size()) << "the whole script ran";
        return result;
    }
    // The pointer moved over the map in the tactical input loop onto the
    // cell (level 0 under the pointer); the level the cursor stood on when
    // it reached the cell.
    int16_t CursorLevelOver(int16_t x, int16_t y) {
        g_pointing = Pointing{};
        EXPECT_TRUE(tacticaltest::CellPoint(x, y, &g_pointing.x, &g_pointing.y));
        player = screentest::Player{};
        player.fallbackAfter = INT_MAX;
        player.watch = PointAndWatchTheCursor;
        TacticalFrame();
        player.watch = nullptr;
        g_TacticalInput.typed = 0;
        return g_pointing.level;
    }
    // The view as the mission shows it when it goes on.
    static std::vector<uint8_t> ResumedView() {
        SetDirtyRect(0, 0, 640, 480);
        TacticalRefreshView(1);
        plat::FlushPresent();
        return plat::PresentedFrame();
    }
};

// The sample house at 58..62 x 42..46 has an upper floor on level 1; the
// grass at 55, 44 only its ground.
TEST_F(MissionOptions, TheCursorHugsTheGroundOnlyWhileTheSettingsSaySo) {
    CentreViewOnCell(60, 44, 0);
    ASSERT_EQ(g_ViewState.cursor.level, 0);
    ASSERT_EQ(GameOptions.toggle2, 1) << "hugging is the options' default";

    ASSERT_EQ(FlipSettingFromTheGameMenu(kCursorHugsGround), 2);
    EXPECT_EQ(GameOptions.toggle2, 0);
    EXPECT_EQ(CursorLevelOver(55, 44), 0);
    EXPECT_EQ(CursorLevelOver(60, 44), 0) << "switched off: the cursor stays on the ground floor";

    ASSERT_EQ(FlipSettingFromTheGameMenu(kCursorHugsGround), 2);
    EXPECT_EQ(GameOptions.toggle2, 1);
    EXPECT_EQ(CursorLevelOver(55, 44), 0);
    EXPECT_EQ(CursorLevelOver(60, 44), 1) << "switched on: the cursor climbs onto the upper floor";
}

TEST_F(MissionOptions, TheTileOverlayShowsAsSoonAsTheMissionGoesOn) {
    ASSERT_EQ(GameOptions.toggle7 & 0xFF, 0) << "no overlay is the options' default";
    const std::vector<uint8_t> plain = ResumedView();

    ASSERT_EQ(FlipSettingFromTheGameMenu(kTileOverlay), 2);
    EXPECT_EQ(GameOptions.toggle7 & 0xFF, 1);
    const std::vector<uint8_t> overlaid = ResumedView();
    ASSERT_EQ(overlaid.size(), plain.size());
    EXPECT_NE(overlaid, plain) << "the ground's slope markers are drawn";

    ASSERT_EQ(FlipSettingFromTheGameMenu(kTileOverlay), 2);
    EXPECT_EQ(GameOptions.toggle7 & 0xFF, 0);
    EXPECT_EQ(ResumedView(), plain) << "switched off again: the map as it was";
}

// A game saved without the overlay and loaded after the player switched it
// on shows it: the saved view's switch gives way to the player's settings.
TEST_F(MissionOptions, ALoadedGameShowsTheTileOverlayTheSettingsSay) {
    std::filesystem::remove_all("save_g");
    ASSERT_EQ(slotfixture::MakeSlot(1, "Before the overlay"), 1);
    const std::vector<uint8_t> plain = ResumedView();
    ASSERT_EQ(FlipSettingFromTheGameMenu(kTileOverlay), 2);
    ASSERT_NE(ResumedView(), plain);

    using namespace itemplayer;
    StartActs({ClickOn(3, 2), ClickOn(2, 2), Pause(10), ClickOn(3, 1), ClickOn(2, 2)});
    player = screentest::Player{};
    player.fallbackAfter = 1 << 30;
    player.watch = ItemPass;
    ASSERT_EQ(RunScreenLoop(), ACTION_LOADGAME) << "the slot was loaded";
    // What the renderer draws the markers by (the view itself needs the
    // mission's object sets, which this map made in place has not).
    EXPECT_EQ(g_ViewState.view.tileOverlay, 1);
}

}  // namespace
