// Mission Setup, Mission Completion Parameters, Mission Accounting and Land
// Mine Percentages driven through their scripts.
#include <gtest/gtest.h>

#include "builder/dlg_mission.h"
#include "builder_fixture.h"
#include "dlg_script.h"
#include "map/mine_settings.h"
#include "map/tokens.h"
#include "records/packed_cell.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mapfiles.h"
#include "rules/mission.h"

namespace {

using buildertest::BuilderTest;
using namespace dlgs;

// Sets the four chances by index, 0 to 3. The dialog's controls follow the same order: the
// up-downs 1237 to 1240 change indices 0 to 3.
void Weather(int16_t a, int16_t b, int16_t c, int16_t d) {
    SetWeatherChance(0, a);
    SetWeatherChance(1, b);
    SetWeatherChance(2, c);
    SetWeatherChance(3, d);
}
// The overload without arguments reads the chances back in index order, so one EXPECT_EQ covers
// all four.
std::vector<int16_t> Weather() { return {GetWeatherChance(0), GetWeatherChance(1), GetWeatherChance(2), GetWeatherChance(3)}; }

TEST_F(BuilderTest, MissionSetupStoresEverythingOnDoneOnly) {
    Start();
    // The sum is 70, which leaves room for the script's changes: 50 typed up to 60 and 20 scrolled
    // up by 5 to 25 make 85, still within 100.
    Weather(50, 0, 20, 0);
    SetTimeOfDay(9, 1);
    SetMissionMonth(6);
    SetMissionYear(1944);
    SetSideSupport(2, 0, 10, 1);
    g_MissionText.title = "Old";
    g_MissionText.briefing = "Old text";
    // The text holds both kinds of line break on purpose: a \r\n pair has to become one blank, not
    // two, just like a lone \n.
    SetBuilderDialogScript(119, {Text(1215, "7"), Click(1058), Text(1207, "60"), Up(1239, 5), Text(1233, "11"),
                                 Text(1235, "1941"), Text(1195, "35"), Up(1220, 3), Text(1205, "80"),
                                 Text(1010, "Bridge"), Text(1108, "Hold the\r\nbridge\nat dawn"), Click(1114)});
    EXPECT_EQ(RunMissionSetupDialog(), 1);
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
    EXPECT_EQ(Weather(), (std::vector<int16_t>{60, 0, 25, 0}));
    int16_t hour = 0, firstHalf = 0;
    // The return value is the hour on the 24-hour clock, while the two outputs hold the dialog's
    // form. Hour 7 with firstHalf 0 is 7 + 12 = 19; the click on 1058 is what moved the time out
    // of the first half.
    EXPECT_EQ(GetTimeOfDay(&hour, &firstHalf), 19);
    EXPECT_EQ(hour, 7);
    EXPECT_EQ(firstHalf, 0);
    EXPECT_EQ(GetMissionMonth(), 11);
    EXPECT_EQ(GetMissionYear(), 1941);
    int16_t pct = 0, att = 0;
    GetSideSupport(2, 0, &pct, &att);
    EXPECT_EQ(pct, 35);
    // The start value 1 plus three steps of the up-down 1220.
    EXPECT_EQ(att, 4);
    GetSideSupport(1, 2, &pct, &att);
    EXPECT_EQ(pct, 80);
    EXPECT_EQ(g_MissionText.title, "Bridge");
    // Typed line breaks become blanks: the text file keeps one line.
    EXPECT_EQ(g_MissionText.briefing, "Hold the bridge at dawn");

    // The close box and Esc store nothing.
    for (const DlgAction& way : {Close(), Esc()}) {
        std::vector<DlgAction> script = {Text(1207, "10"), Text(1215, "3"), Text(1010, "New")};
        script.push_back(way);
        // Esc does not end this dialog, so a Close has to follow or the run would have no closing
        // action. The empty script afterwards shows that the action behind Esc was still taken.
        if (way.kind == DlgAction::Esc) script.push_back(Close());
        SetBuilderDialogScript(119, script);
        EXPECT_EQ(RunMissionSetupDialog(), 0);
        EXPECT_TRUE(BuilderDialogScriptsEmpty());
        EXPECT_EQ(Weather(), (std::vector<int16_t>{60, 0, 25, 0}));
        EXPECT_EQ(GetTimeOfDay(&hour, &firstHalf), 19);
        EXPECT_EQ(g_MissionText.title, "Bridge");
    }
}

// The four chances never sum above 100: at 100 none can rise, and a typed
// value past what the others leave (or no number) is put back.
TEST_F(BuilderTest, MissionSetupWeatherRanges) {
    Start();
    // The room for one chance is 100 less the other three. Lowering 40 by 10 in the second case
    // leaves a sum of 90, so a rise of 15 is held to 10. With 40 and 30 set, 30 is left for the
    // last chance: a typed 30 is stored and 31 is put back.
    struct Case {
        const char* name;
        std::vector<int16_t> start;
        std::vector<DlgAction> actions;
        std::vector<int16_t> stored;
    } cases[] = {
        {"40/30/30/0: nothing rises", {40, 0, 30, 30}, {Up(1237), Up(1238), Up(1239), Up(1240)}, {40, 0, 30, 30}},
        {"lowering one lets another rise", {40, 0, 30, 30}, {Up(1237, -10), Up(1238, 15)}, {30, 10, 30, 30}},
        {"typed past the others' share", {40, 0, 30, 0}, {Text(1213, "31")}, {40, 0, 30, 0}},
        {"typed within", {40, 0, 30, 0}, {Text(1213, "30")}, {40, 0, 30, 30}},
        {"not a number keeps the old value", {40, 0, 30, 0}, {Text(1207, "4x")}, {40, 0, 30, 0}},
        {"below the low end", {40, 0, 30, 0}, {Text(1207, "-5")}, {40, 0, 30, 0}},
        {"a sum above 100 from the file", {80, 0, 80, 0}, {}, {80, 0, 80, 0}},
    };
    for (const Case& c : cases) {
        // The setters do not enforce the sum, which is how 80/0/80/0 can be set up. The dialog
        // does not correct it either when nothing is edited.
        Weather(c.start[0], c.start[1], c.start[2], c.start[3]);
        std::vector<DlgAction> script = c.actions;
        // Each case ends with the accepting click, as values are stored at that point only.
        script.push_back(Click(1114));
        SetBuilderDialogScript(119, script);
        RunMissionSetupDialog();
        EXPECT_EQ(Weather(), c.stored) << c.name;
    }
}

TEST_F(BuilderTest, MissionSetupTextLimitsAndHourRange) {
    Start();
    // Both texts are longer than the dialog keeps: 1600 characters are cut to 1534 for the
    // description and 70 to 63 for the title.
    const std::string longText(1600, 'a');
    SetBuilderDialogScript(119, {Text(1108, longText), Text(1010, std::string(70, 'T')), Text(1215, "13"),
                                 Text(1233, "0"), Click(1114)});
    // Setting these after queuing the script is fine, because the dialog reads them when it runs.
    // They are the values that must survive the out-of-range hour and month.
    SetTimeOfDay(5, 1);
    SetMissionMonth(6);
    RunMissionSetupDialog();
    EXPECT_EQ(g_MissionText.briefing.size(), 1534u);
    EXPECT_EQ(g_MissionText.title.size(), 63u);
    int16_t hour = 0, half = 0;
    GetTimeOfDay(&hour, &half);
    EXPECT_EQ(hour, 5) << "13 is past the range: the old hour is shown again";
    EXPECT_EQ(GetMissionMonth(), 6) << "0 is below the range";

    // An emptied description is stored as the file's blank line.
    SetBuilderDialogScript(119, {Text(1108, ""), Click(1114)});
    RunMissionSetupDialog();
    EXPECT_EQ(g_MissionText.briefing, " ");
}

// What the mission text file writes comes back line for line.
TEST_F(BuilderTest, MissionTextFromTheDialogsSurvivesTheFile) {
    Start();
    // The description is the full 1534 characters with a line break beyond them, so the limit and
    // the conversion of breaks meet in one text.
    SetBuilderDialogScript(119, {Text(1108, std::string(1534, 'x') + "\n"), Text(1010, "Line\nbreak"), Click(1114)});
    RunMissionSetupDialog();
    // Written straight into the data, so the formatter meets a line break that no dialog has
    // converted. The title and description must still be read back correctly.
    g_MissionText.tokenText[3] = "token\ntext";
    const std::string text = FormatMissionText(1);
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    // A stream opened for update needs a reposition between writing and reading, and the parser
    // has to start at the first line.
    std::rewind(f);
    // Copies taken before the clear below, which empties the originals so that whatever is
    // compared afterwards can only have come from the file.
    const std::string briefing = g_MissionText.briefing, title = g_MissionText.title;
    ClearMissionText();
    ASSERT_EQ(ParseMissionText(f), 1);
    std::fclose(f);
    EXPECT_EQ(g_MissionText.briefing, briefing);
    EXPECT_EQ(g_MissionText.title, "Line break");
}

// Fills slot n directly, without a dialog. Clearing it first keeps fields not set here from
// carrying over an earlier token's values. What location means depends on mode: a packed cell, a
// character number or an item instance.
void PutToken(int16_t n, int16_t x, int16_t y, int16_t mode, int32_t location, int16_t condition, int16_t cause,
              int16_t range) {
    ClearInfoToken(n);
    InfoToken& t = g_InfoTokens[n];
    t.tokenCell = PackCellIndex(x, y, 0);
    t.mode = mode;
    t.location = location;
    t.condition = condition;
    t.cause = cause;
    t.range = range;
}

TEST_F(BuilderTest, MissionCompletionTokenLines) {
    Start();
    ClearInfoTokens();
    // The item has to exist so that its name can be looked up. The expected line uses that
    // looked-up name and so does not depend on the item data.
    const int16_t rifle = DropItemIntoCanister(kCatFirearms, 0, 12, 12, 0);
    ASSERT_GE(rifle, 0);
    char rifleName[64] = "";
    GetItemInstanceName(rifle, rifleName, sizeof rifleName);
    // The condition gives the first word of a line (1 Capture/Join/Carry, 2 Destroy, 4 Reach) and
    // the cause gives the second (1 Win, 2 Lose, 3 Required). Slot 1 stays empty, which shows that
    // lines carry the slot number and not a running count.
    PutToken(0, 10, 10, kTokenModeCell, PackCellIndex(10, 10, 0), 1, 1, 3);
    PutToken(2, 11, 10, kTokenModeCharacter, 4, 2, 3, 0);
    PutToken(3, 12, 12, kTokenModeItem, rifle, 4, 2, 5);
    // A negative item number has no name to show, so the line prints the number itself as "isSel =
    // -2".
    PutToken(4, 13, 10, kTokenModeItem, -2, 1, 2, 1);
    PutToken(5, 14, 10, kTokenModeCell, 0, 0, 2, 1);    // condition 0: not listed
    PutToken(6, 15, 10, kTokenModeCell, 0, 2, 0, 1);    // cause 0: not listed
    PutToken(7, 16, 10, kTokenModeCell, 0, 99, 1, 1);   // beyond the list: its number
    BuilderDialog dlg;
    // The list is filled on a bare dialog with one list control, so no script or dialog run is
    // needed.
    dlg.controls = {DlgControl{}};
    dlg.controls[0].id = 1182;
    dlg.controls[0].kind = CtlKind::List;
    FillInfoList(&dlg);
    // The dialog has no control 1009, so nothing is listed and the count is 0.
    EXPECT_EQ(FillInfoTokenList(&dlg, 1009), 0);
    // Seven tokens were placed; the two with condition 0 or cause 0 drop out.
    ASSERT_EQ(FillInfoTokenList(&dlg, 1182), 5);
    const std::vector<std::string> want = {
        "0. Capture/Join/Carry, Win, Mode=TILE Rad=3",
        "2. Destroy, Required, Mode=CHARACTER Rad=0",
        std::string("3. Reach, Lose, ITEM=") + rifleName + " Rad=5",
        "4. Capture/Join/Carry, Lose, ITEM=isSel = -2 Rad=1",
        "7. #99, Win, Mode=TILE Rad=1",
    };
    EXPECT_EQ(dlg.controls[0].items, want);
}

// Control 1102 switches the limit on and off, and off is stored as 0. While it is off the edit
// ignores typing, so 40 is stored only after the click on 1102. A typed value above 1000 or one
// that is not a number leaves the old limit, and three steps up from 25 give 28.
TEST_F(BuilderTest, MissionCompletionTurnLimitAndConditions) {
    Start();
    struct Case {
        const char* name;
        int16_t limit;
        std::vector<DlgAction> actions;
        int16_t storedLimit;
        int16_t nation;
        int32_t killAll, exitCond;
    } cases[] = {
        {"limit 25 kept", 25, {Click(1114)}, 25, 1, 0, 1},
        {"limit 0: edit disabled, 0 stored", 0, {Text(1161, "40"), Click(1114)}, 0, 1, 0, 1},
        {"limit switched on and typed", 0, {Click(1102), Text(1161, "40"), Click(1114)}, 40, 1, 0, 1},
        {"limit switched off", 25, {Click(1102), Click(1114)}, 0, 1, 0, 1},
        {"typed above 1000", 25, {Text(1161, "1001"), Click(1114)}, 25, 1, 0, 1},
        {"not a number", 25, {Text(1161, "abc"), Click(1114)}, 25, 1, 0, 1},
        {"scrolled", 25, {Up(1162, 3), Click(1114)}, 28, 1, 0, 1},
        {"nation and both conditions", 25, {Sel(1014, 3), Click(1104), Click(1103), Click(1114)}, 25, 3, 1, 0},
        {"close box", 25, {Sel(1014, 3), Click(1104), Close()}, 25, 1, 0, 1},
    };
    for (const Case& c : cases) {
        // All four settings are reset for each case, since an accepted dialog stores them and
        // would otherwise alter the next start. The conditions start at 0 and 1, so clicking both
        // boxes flips them to 1 and 0.
        SetTurnLimit(c.limit);
        SetPlayerNation(1);
        SetKillAllCondition(0);
        SetExitCondition(1);
        SetBuilderDialogScript(122, c.actions);
        RunMissionCompletionDialog();
        EXPECT_TRUE(BuilderDialogScriptsEmpty()) << c.name;
        EXPECT_EQ(GetTurnLimit(), c.storedLimit) << c.name;
        EXPECT_EQ(GetPlayerNation(), c.nation) << c.name;
        EXPECT_EQ(GetKillAllCondition(), c.killAll) << c.name;
        EXPECT_EQ(GetExitCondition(), c.exitCond) << c.name;
    }
}

// A nation past the list selects nothing; "&Done" keeps it.
TEST_F(BuilderTest, MissionCompletionKeepsANationBeyondItsList) {
    Start();
    SetPlayerNation(9);
    SetBuilderDialogScript(122, {Click(1114)});
    RunMissionCompletionDialog();
    EXPECT_EQ(GetPlayerNation(), 9);
}

TEST_F(BuilderTest, MissionAccountingAndLandMinePercentages) {
    Start();
    // Set once and not per case: each row starts from what the one before it stored. That is why
    // 55 stays through the refused inputs, and five steps down then give 50. No row edits the
    // second percentage, so it has to remain 20 throughout.
    SetMissionPercentA(10);
    SetMissionPercentB(20);
    SetMissionPercentC(30);
    struct Case {
        const char* name;
        std::vector<DlgAction> actions;
        int16_t a, b, c;
    } accounting[] = {
        {"typed", {Text(1191, "55"), Text(1195, "65"), Click(1114)}, 55, 20, 65},
        {"above the range", {Text(1191, "101"), Click(1114)}, 55, 20, 65},
        {"below the range", {Text(1191, "-1"), Click(1114)}, 55, 20, 65},
        {"not a number", {Text(1195, "x"), Click(1114)}, 55, 20, 65},
        {"scrolled", {Up(1192, -5), Click(1114)}, 50, 20, 65},
        {"close box", {Text(1191, "1"), Close()}, 50, 20, 65},
    };
    for (const Case& c : accounting) {
        SetBuilderDialogScript(143, c.actions);
        RunMissionAccountingDialog();
        EXPECT_EQ(GetMissionPercentA(), c.a) << c.name;
        EXPECT_EQ(GetMissionPercentB(), c.b) << c.name;
        EXPECT_EQ(GetMissionPercentC(), c.c) << c.name;
    }

    // Out-of-range input is treated differently here from the accounting dialog: 250 is stored as
    // 100 and -3 as 0, where accounting puts the old value back. Text that is not a number still
    // keeps the old chance.
    SetMineDetonationChance(40);
    SetMineArmingChance(60);
    struct Mine {
        const char* name;
        std::vector<DlgAction> actions;
        int16_t detonation, arming;
    } mines[] = {
        {"typed", {Text(1191, "15"), Text(1193, "25"), Click(1114)}, 15, 25},
        {"clamped by the setters", {Text(1191, "250"), Text(1193, "-3"), Click(1114)}, 100, 0},
        {"not a number keeps the chance", {Text(1191, "many"), Click(1114)}, 100, 0},
        {"scrolled", {Up(1194, 2), Click(1114)}, 100, 2},
        {"close box", {Text(1191, "1"), Close()}, 100, 2},
    };
    // These rows build on each other as well: the arming chance clamped to 0 is the start for the
    // two steps up that give 2. Reordering them would change the expected values.
    for (const Mine& m : mines) {
        SetBuilderDialogScript(126, m.actions);
        RunLandMineDialog();
        EXPECT_EQ(GetMineDetonationChance(), m.detonation) << m.name;
        EXPECT_EQ(GetMineArmingChance(), m.arming) << m.name;
    }
}

}  // namespace
