// A map made through the builder's tools and dialogs, saved and read back:
// every value the dialogs set comes back, the texts line for line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "builder/builder.h"
#include "builder/dlg_cells.h"
#include "builder/dlg_mission.h"
#include "builder/dlg_stats.h"
#include "builder/wiring.h"
#include "builder_fixture.h"
#include "core/chance.h"
#include "dlg_script.h"
#include "map/characters.h"
#include "map/mine_settings.h"
#include "map/switches.h"
#include "map/tokens.h"
#include "records/items.h"
#include "records/mission.h"
#include "records/pools.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mapfiles.h"
#include "rules/mission.h"
#include "rules/rules.h"
#include "support/child_process.h"
#include "support/gunzip.h"
#include "support/sample_root.h"
#include "support/test_support.h"

namespace {

using buildertest::BuilderTest;
using namespace dlgs;

void At(int16_t x, int16_t y) {
    g_ViewState.cursor.x = x;
    g_ViewState.cursor.y = y;
    g_ViewState.cursor.level = 0;
    ClearSelectionAnchor();
}

void Tool(int16_t tool, int16_t set, int16_t index) {
    SetEditMode(tool);
    SetBrushState(0, tool, set, index);
}

struct Made {
    int16_t us = -1, them = -1;
};

// A new 52 x 40 map with an American and a German soldier, a token with its
// text, a reinforcement point, three items and the mission's settings, all
// set through the tools and dialogs, with the builder's own wiring between
// the map engine and the soldier and item rules (what its main routine
// installs before the key loop).
Made MakeMapThroughDialogs() {
    Made m;
    InstallBuilderInterfaces();
    SetBuilderDialogScript(194, {Click(1261), Click(1241)});   // 52 x 40
    SetBuilderDialogScript(175, {SelText(1227, "Msn01"), Click(1114)});
    BuilderMenuCommand(40141);
    EXPECT_EQ(g_MapBounds.x_min, 39);

    // Two soldiers, one of each side.
    At(50, 40);
    Tool(5, 0, 16);
    ApplyToolToSelection();
    At(58, 46);
    Tool(5, 0, 64);   // a German
    ApplyToolToSelection();
    m.us = FindCharacterAtCell(50, 40, 0);
    m.them = FindCharacterAtCell(58, 46, 0);
    At(50, 40);
    SetBuilderDialogScript(102, {Sel(1045, 0), Sel(1014, 1), Sel(1015, 5), Text(1211, "100"), Click(1114)});
    RunCharacterStatsDialog();
    At(58, 46);
    SetBuilderDialogScript(102, {Sel(1045, 1), Sel(1047, 3), Sel(1014, 0), Sel(1015, 6), Text(1211, "100"), Click(1114)});
    RunCharacterStatsDialog();

    // A token with its text, a reinforcement point and three items.
    At(52, 42);
    Tool(10, 0, 5);
    ApplyToolToSelection();
    SetBuilderDialogScript(118, {Sel(1009, 4), Sel(1010, 1), Text(1014, "2"), Click(1054), Click(1114)});
    SetBuilderDialogScript(139, {Text(1108, "The crossroads\nare ours"), Click(1114)});
    RunInfoTokenDialog();
    At(46, 36);
    Tool(14, 0, 7);
    ApplyToolToSelection();
    SetBuilderDialogScript(114, {Text(1215, "3"), Sel(1019, 5), Text(1211, "4"), Click(1)});
    RunReinforcementDialog(114);
    At(53, 43);
    Tool(9, kCatEquipment, 2);
    ApplyToolToSelection();
    SetBuilderDialogScript(158, {Text(1010, "3"), Click(1114)});
    RunHowManyDialog();

    SetBuilderDialogScript(119, {Text(1010, "Crossroads"), Text(1108, "Take the\ncrossroads"), Text(1215, "6"),
                                 Text(1207, "70"), Text(1211, "30"), Click(1114)});
    RunMissionSetupDialog();
    SetBuilderDialogScript(122, {Sel(1014, 0), {DlgAction::Check, 1102, 1, {}}, Text(1161, "12"), {DlgAction::Check, 1104, 1, {}}, Click(1114)});
    RunMissionCompletionDialog();
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
    return m;
}

TEST_F(BuilderTest, AMapMadeInTheDialogsSavesAndLoadsBack) {
    Start();
    const Made m = MakeMapThroughDialogs();
    const int16_t us = m.us, them = m.them;
    ASSERT_GE(us, 0);
    ASSERT_GE(them, 0);

    testsupport::TempDir dir;
    const std::string path = dir.path() + "/RoundTrip.MAP";
    ASSERT_EQ(SaveMAP(path.c_str()), 1);
    const int16_t token = FindInfoTokenAtCell(52, 42, 0);
    ASSERT_GE(token, 0);
    const std::string briefing = g_MissionText.briefing, popup = g_MissionText.tokenText[token];
    EXPECT_EQ(popup, "The crossroads are ours");

    ResetEngineWithName();
    ResetAllMsnChars();
    ClearMissionText();
    ASSERT_EQ(LoadMAP(path.c_str()), 1);
    EXPECT_EQ(FindCharacterAtCell(50, 40, 0), us);
    EXPECT_EQ(GetCharNation(us), 0);
    EXPECT_EQ(GetCharPlayerControlled(us), 1);
    EXPECT_EQ(GetCharNation(them), 1);
    EXPECT_EQ(GetCharRank(them), 3);
    EXPECT_EQ(GetCharAIType(them), 6);
    EXPECT_EQ(GetCharPresenceChance(them), 100);
    EXPECT_EQ(GetInfoTokenCondition(token), 4);
    EXPECT_EQ(GetInfoTokenCause(token), 1);
    EXPECT_EQ(GetInfoTokenRange(token), 2);
    EXPECT_EQ(g_MissionText.tokenText[token], popup);
    EXPECT_EQ(g_MissionText.briefing, briefing);
    EXPECT_EQ(g_MissionText.title, "Crossroads");
    EXPECT_EQ(GetTurnLimit(), 12);
    EXPECT_EQ(GetKillAllCondition(), 1);
    EXPECT_EQ(GetWeatherChance(0), 70);
    EXPECT_EQ(GetWeatherChance(2), 30);
    int16_t hour = 0, half = 0;
    GetTimeOfDay(&hour, &half);
    EXPECT_EQ(hour, 6);
    const int16_t point = FindReinforcementPointAtCell(46, 36, 0);
    ASSERT_GE(point, 0);
    int16_t nation = 0, type = 0, presence = 0, pc = 0, role = 0, kind = 0, value = 0, amount = 0;
    GetReinforcement(point, &nation, &type, &presence, &pc, &role, &kind, &value, &amount);
    EXPECT_EQ(nation, 1);
    EXPECT_EQ(amount, 3);
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(value, 4);
    SetCurrentCell(53, 43, 0);
    EXPECT_EQ(CountCanisterItems(), 3);
}

// With the builder's wiring the engine's reset empties the game data a map
// fills: a new map has no soldiers, items, reinforcements, mission settings
// or locker entries left from the last one, and a map read back brings its
// own again.
TEST_F(BuilderTest, ANewMapStartsFromEmptyGameDataAndALoadedOneBringsItsOwn) {
    Start();
    const Made m = MakeMapThroughDialogs();
    ASSERT_GE(m.them, 0);
    ASSERT_GE(PoolAdd(0, kCatFirearms, 0), 0);
    const int16_t locker = PoolGetCount(0, kCatFirearms, 0);
    ASSERT_GT(locker, 0);
    const int16_t point = FindReinforcementPointAtCell(46, 36, 0);
    ASSERT_GE(point, 0);
    testsupport::TempDir dir;
    const std::string path = dir.path() + "/Again.MAP";
    ASSERT_EQ(SaveMAP(path.c_str()), 1);

    const auto usedItems = [] {
        int n = 0;
        for (int16_t i = 0; i < kItemInstances; ++i) n += ItemAt(i)->location != -1 || ItemAt(i)->category != -1;
        return n;
    };
    const auto usedSlots = [] {
        int n = 0;
        for (const MsnChar& c : g_MsnChar) n += c.team != -1 || c.rank != -1 || c.heldItem != -1;
        return n;
    };
    const auto reinforcementNation = [](int16_t e) {
        int16_t nation = 0, type = 0, presence = 0, pc = 0, role = 0, kind = 0, value = 0, amount = 0;
        GetReinforcement(e, &nation, &type, &presence, &pc, &role, &kind, &value, &amount);
        return nation;
    };
    ASSERT_GT(usedItems(), 0);
    ASSERT_GT(usedSlots(), 0);
    ASSERT_EQ(reinforcementNation(point), 1);
    // The mine chances are the designer's settings, not the map's contents:
    // a new map keeps what the land-mine dialog last set.
    SetBuilderDialogScript(126, {Text(1191, "15"), Text(1193, "25"), Click(1114)});
    RunLandMineDialog();

    SetBuilderDialogScript(194, {Click(1261), Click(1241)});
    SetBuilderDialogScript(175, {SelText(1227, "Msn01"), Click(1114)});
    BuilderMenuCommand(40141);
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
    EXPECT_EQ(usedItems(), 0);
    EXPECT_EQ(usedSlots(), 0);
    EXPECT_EQ(reinforcementNation(point), -1);
    EXPECT_EQ(PoolGetCount(0, kCatFirearms, 0), 0);
    EXPECT_EQ(GetTurnLimit(), 0);
    EXPECT_EQ(GetWeatherChance(0), 100);
    EXPECT_EQ(GetMineDetonationChance(), 15);
    EXPECT_EQ(GetMineArmingChance(), 25);

    ASSERT_EQ(LoadMAP(path.c_str()), 1);
    EXPECT_EQ(GetCharRank(m.them), 3);
    EXPECT_EQ(reinforcementNation(point), 1);
    EXPECT_EQ(PoolGetCount(0, kCatFirearms, 0), locker);
    EXPECT_EQ(GetTurnLimit(), 12);
    SetCurrentCell(53, 43, 0);
    EXPECT_EQ(CountCanisterItems(), 3);
}

// A 40 x 30 map with one American, made through File New, the character
// tool and Character Stats, and written with File Save As. The ground of a
// new map is drawn from the process's generator, which runs on through a
// session: it starts from the same seed each time.
void MakeSmallMapThroughDialogs(const std::string& path) {
    InstallBuilderInterfaces();
    CrtSrand(7);
    SetBuilderDialogScript(194, {Click(1264), Text(1163, "40"), Text(1161, "30"), Click(1241)});
    SetBuilderDialogScript(175, {SelText(1227, "Msn01"), Click(1114)});
    BuilderMenuCommand(40141);
    At(50, 40);
    Tool(5, 0, 16);
    ApplyToolToSelection();
    SetBuilderDialogScript(102, {Sel(1045, 0), Sel(1014, 1), Sel(1015, 5), Text(1211, "100"), Click(1114)});
    RunCharacterStatsDialog();
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
    plat::SetDialogScript({{true, path}});
    BuilderMenuCommand(40145);
}

// A map made after another in one session is the map a builder just started
// makes, byte for byte: the other map's soldiers, vehicles, tokens, points,
// items, mission settings and tiles leave nothing in the slots and cells the
// new map does not use.
TEST_F(BuilderTest, AMapMadeAfterAnotherSavesAsInABuilderJustStarted) {
    testsupport::TempDir files;
    const std::string after = files.path() + "/After.MAP", fresh = files.path() + "/Fresh.MAP";
    Start();
    const Made m = MakeMapThroughDialogs();
    ASSERT_GE(m.them, 0);
    ASSERT_EQ(LoadMAP((testsupport::SampleRoot() + "/Custom_G/Crossroads.MAP").c_str()), 1);
    MakeSmallMapThroughDialogs(after);
    ASSERT_EQ(FindCharacterAtCell(50, 40, 0), 0);

    StartAgain();
    Start();
    MakeSmallMapThroughDialogs(fresh);

    const std::string a = testsupport::Gunzip(testsupport::ReadFile(after));
    const std::string b = testsupport::Gunzip(testsupport::ReadFile(fresh));
    ASSERT_FALSE(b.empty());
    size_t first = 0;
    while (first < a.size() && first < b.size() && a[first] == b[first]) ++first;
    EXPECT_EQ(first, b.size()) << "the map made after another differs from byte " << first;
    EXPECT_EQ(a.size(), b.size());
}

// The map saved into Custom_G of a copied data root; the game, in a child
// process of its own test program, plays it for ten turns.
TEST_F(BuilderTest, AMapMadeInTheDialogsPlaysInTheGame) {
    const std::string game = testsupport::ProgramFolder() + "/test_game";
    if (access(game.c_str(), X_OK) != 0) GTEST_SKIP() << "test_game is not built";
    Start();
    const Made m = MakeMapThroughDialogs();
    ASSERT_GE(m.them, 0);
    testsupport::TempDir dir;
    const std::string root = dir.path() + "/root";
    std::error_code ec;
    std::filesystem::copy(testsupport::SampleRoot(), root, std::filesystem::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    std::filesystem::create_directories(root + "/Custom_G");
    const std::string map = root + "/Custom_G/RoundTrip.MAP";
    ASSERT_EQ(SaveMAP(map.c_str()), 1);

    const std::string out = dir.path() + "/child.txt";
    std::vector<testsupport::ChildProcess> child = {testsupport::SpawnChild(
        game, "MissionTest.BuilderMapChildPlaysTenTurns", out,
        {"KEZ_BUILDER_MAP=" + map, "KEZ_BUILDER_ROOT=" + root, "KEZ_CDROM=" + root, "KEZ_LOCK_DIR=" + dir.path() + "/lock"})};
    ASSERT_GT(child[0].pid, 0);
    ASSERT_TRUE(testsupport::WaitForChildren(&child, std::chrono::steady_clock::now() + std::chrono::seconds(300)))
        << "the game child did not end";
    const std::string text = testsupport::ReadFile(out);
    EXPECT_EQ(child[0].status, 0) << text;
    EXPECT_NE(text.find("builder map played: 10 turns"), std::string::npos) << text;
    EXPECT_EQ(text.find("SKIPPED"), std::string::npos) << text;
}

}  // namespace
