// The information token, popup text, reinforcement, canister, "How many?"
// and tank settings dialogs on the cell under the map cursor.
#include <gtest/gtest.h>

#include <cstring>

#include "builder/builder.h"
#include "builder/dlg_cells.h"
#include "builder/dlg_store.h"
#include "builder/wiring.h"
#include "builder_fixture.h"
#include "dlg_script.h"
#include "map/characters.h"
#include "map/switches.h"
#include "map/tokens.h"
#include "map/vehicles.h"
#include "records/mission.h"
#include "records/packed_cell.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mapfiles.h"

namespace {

using buildertest::BuilderTest;
using namespace dlgs;

// Fixture for the dialog tests. Each test begins with the builder started, the token,
// reinforcement, vehicle and mission text tables emptied, and the cursor on ground cell (20, 20).
class CellDialogs : public BuilderTest {
protected:
    // The tables are cleared after Start(), so nothing that starting the builder puts into them
    // can reach a test.
    void SetUp() override {
        BuilderTest::SetUp();
        Start();
        ClearInfoTokens();
        ClearReinforcementPoints();
        ClearAllReinforcements();
        ClearVehicles();
        ClearMissionText();
        Cursor(20, 20);
    }
    // Writes the cursor fields directly, without mouse or key messages. The dialogs take the cell
    // to edit from here, so moving the cursor is enough to aim them at another cell.
    void Cursor(int16_t x, int16_t y) {
        g_ViewState.cursor.x = x;
        g_ViewState.cursor.y = y;
        g_ViewState.cursor.level = 0;
    }
    // A token on the cursor cell: mode 0 on the cell, no condition yet.
    int16_t TokenHere(int16_t n, int16_t condition = 0, int16_t cause = 0) {
        // The cell is fixed at (20, 20, 0) and does not follow the cursor. A test that moves the
        // cursor away afterwards therefore has a token that the dialog must not find.
        ClearInfoToken(n);
        InfoToken& t = g_InfoTokens[n];
        t.tokenCell = PackCellIndex(20, 20, 0);
        t.mode = kTokenModeCell;
        // What location means depends on mode. For a cell token it is the packed cell, while the
        // tests below expect a character number or an item number there for the other two modes.
        t.location = t.tokenCell;
        t.condition = condition;
        t.cause = cause;
        t.range = 2;
        return n;
    }
    // Reads the item numbers in canister order. SetCurrentCell comes first because the counting
    // and the lookup take no coordinates and work on the current cell.
    std::vector<int16_t> ItemsHere() {
        SetCurrentCell(20, 20, 0);
        std::vector<int16_t> out;
        for (int16_t i = 0; i < CountCanisterItems(); ++i) out.push_back(GetNthCanisterItem(i, nullptr, nullptr));
        return out;
    }
};

// Scripts are queued before the dialog runs and are played back control by control. "&Done"
// returns 1 and stores, while the other ways out return 0 and leave the token alone.
TEST_F(CellDialogs, InformationTokenBindingConditionAndCause) {
    const int16_t n = TokenHere(3);
    // Condition 0: the cause box is disabled and a choice there does nothing.
    SetBuilderDialogScript(118, {Sel(1010, 2), Text(1014, "7"), Click(1114)});
    EXPECT_EQ(RunInfoTokenDialog(), 1);
    // The scripted choice of cause 2 came while the box was disabled, so the cause is still the 0
    // from TokenHere, although the radius typed in the same visit was stored.
    EXPECT_EQ(GetInfoTokenCause(n), 0);
    EXPECT_EQ(GetInfoTokenRange(n), 7);
    EXPECT_EQ(GetInfoTokenMode(n), kTokenModeCell);
    EXPECT_EQ(GetInfoTokenLocation(n), PackCellIndex(20, 20, 0));

    // The condition has to be chosen before the cause: condition 3 enables the cause box, and only
    // then does the choice of 2 count.
    SetBuilderDialogScript(118, {Sel(1009, 3), Sel(1010, 2), Text(1014, "x"), Click(1114)});
    RunInfoTokenDialog();
    EXPECT_EQ(GetInfoTokenCondition(n), 3);
    EXPECT_EQ(GetInfoTokenCause(n), 2);
    EXPECT_EQ(GetInfoTokenRange(n), 7) << "no number keeps the radius";

    // Esc, the close box and any other command store nothing.
    for (const DlgAction& way : {Esc(), Close()}) {
        SetBuilderDialogScript(118, {Sel(1009, 1), Text(1014, "9"), way});
        EXPECT_EQ(RunInfoTokenDialog(), 0);
        EXPECT_EQ(GetInfoTokenCondition(n), 3);
        EXPECT_EQ(GetInfoTokenRange(n), 7);
    }
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
}

TEST_F(CellDialogs, InformationTokenOnACharacterOrAnItem) {
    // Condition and cause are both 1, so the token is already bound and just its carrier changes
    // in this test.
    const int16_t n = TokenHere(0, 1, 1);
    // No character there: the radio cannot be chosen.
    SetBuilderDialogScript(118, {Click(1060), Click(1114)});
    RunInfoTokenDialog();
    EXPECT_EQ(GetInfoTokenMode(n), kTokenModeCell);

    // Character number 6 is used so that the location stored below can be told from a default 0.
    ASSERT_EQ(PlaceCharacterAtCell(6, 20, 20, 0), 1);
    SetBuilderDialogScript(118, {Click(1060), Click(1114)});
    RunInfoTokenDialog();
    EXPECT_EQ(GetInfoTokenMode(n), kTokenModeCharacter);
    EXPECT_EQ(GetInfoTokenLocation(n), 6);

    // Two items are laid so that row 1 of the item box is the second one. A dialog that always
    // took the first row would store a instead of b.
    const int16_t a = DropItemIntoCanister(kCatFirearms, 0, 20, 20, 0);
    const int16_t b = DropItemIntoCanister(kCatEquipment, 2, 20, 20, 0);
    // Rules out a failed drop, whose negative result would make the comparison with the stored
    // location worthless.
    ASSERT_GE(b, 0);
    SetBuilderDialogScript(118, {Click(1062), Sel(1008, 1), Click(1114)});
    RunInfoTokenDialog();
    EXPECT_EQ(GetInfoTokenMode(n), kTokenModeItem);
    EXPECT_EQ(GetInfoTokenLocation(n), b);
    // Opened again, the item box shows the token's item; Done keeps it.
    SetBuilderDialogScript(118, {Click(1114)});
    RunInfoTokenDialog();
    EXPECT_EQ(GetInfoTokenLocation(n), b);
    (void)a;
}

// Nothing to edit on a cell without a token: every control but "&Done" is
// disabled and no token changes.
TEST_F(CellDialogs, CellDialogsOnAnEmptyCell) {
    TokenHere(1, 1, 1);
    Cursor(30, 30);
    // The whole record is copied and compared byte by byte, so a change to a field this test does
    // not name is noticed as well.
    const InfoToken before = g_InfoTokens[1];
    SetBuilderDialogScript(118, {Sel(1009, 2), Click(1061), Click(1054), Click(1114)});
    EXPECT_EQ(RunInfoTokenDialog(), 1);
    EXPECT_EQ(std::memcmp(&before, &g_InfoTokens[1], sizeof before), 0);
    SetBuilderDialogScript(139, {Text(1108, "lost"), Click(1114)});
    RunPopupMessageDialog();
    for (const std::string& t : g_MissionText.tokenText) EXPECT_EQ(t, "");
    SetBuilderDialogScript(112, {Text(1211, "2"), Click(1114)});
    RunTankSettingsDialog();
    // This dialog's button has id 1, unlike the 1114 that ends the other dialogs here.
    SetBuilderDialogScript(114, {Text(1215, "9"), Click(1)});
    RunReinforcementDialog(114);
    int16_t nation = 0, type = 0, presence = 0, pc = 0, role = 0, kind = 0, value = 0, amount = 0;
    // Looks for the typed 9 through the first 40 entries rather than one, since an edit without a
    // point under the cursor could land on any number.
    for (int16_t e = 0; e < 40; ++e) {
        GetReinforcement(e, &nation, &type, &presence, &pc, &role, &kind, &value, &amount);
        EXPECT_NE(amount, 9);
    }
    SetBuilderDialogScript(153, {Click(1114)});
    RunCanisterDialog();
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
}

TEST_F(CellDialogs, PopupTextFromTheTokenDialog) {
    const int16_t n = TokenHere(4, 1, 1);
    g_MissionText.tokenText[n] = "Old";
    // Button 1054 opens dialog 139 from inside dialog 118, so both scripts must be queued before
    // RunInfoTokenDialog is called.
    SetBuilderDialogScript(118, {Click(1054), Click(1114)});
    SetBuilderDialogScript(139, {Text(1108, "Bridge\r\nreached\nat last"), Click(1114)});
    RunInfoTokenDialog();
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
    // "\r\n" and a lone "\n" each turn into a single space, so the stored text is one line.
    EXPECT_EQ(g_MissionText.tokenText[n], "Bridge reached at last");
    const std::vector<int32_t>& opened = OpenedBuilderDialogs();
    // Guards the index size() - 2 below, which would wrap around on a shorter list.
    ASSERT_GE(opened.size(), 2u);
    EXPECT_EQ(opened[opened.size() - 2], 118);
    EXPECT_EQ(opened.back(), 139);

    // The stored text stops at 1534 characters: of the 1536 typed here, the last two are dropped.
    SetBuilderDialogScript(139, {Text(1108, std::string(1536, 'p')), Click(1114)});
    RunPopupMessageDialog();
    EXPECT_EQ(g_MissionText.tokenText[n].size(), 1534u);
    SetBuilderDialogScript(139, {Text(1108, "gone"), Close()});
    RunPopupMessageDialog();
    // "gone" would have left a size of 4, so 1534 shows that the close box kept the earlier text.
    EXPECT_EQ(g_MissionText.tokenText[n].size(), 1534u);
}

// One reinforcement entry as plain values. The fields stand in the order of GetReinforcement's
// output arguments, and the expected rows below are filled by position, so reordering them would
// silently change what those rows mean.
struct Entry {
    int16_t nation, type, presence, controller, role, kind, value, amount;
    bool operator==(const Entry&) const = default;
};
// Lets a failed comparison print the eight values instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Entry& e) {
    return o << e.nation << "," << e.type << "," << e.presence << "," << e.controller << "," << e.role << ","
             << e.kind << "," << e.value << "," << e.amount;
}
Entry Read(int16_t e) {
    // Starts from zeros, so a field the call left unwritten would compare as 0 and not as garbage.
    Entry r{};
    GetReinforcement(e, &r.nation, &r.type, &r.presence, &r.controller, &r.role, &r.kind, &r.value, &r.amount);
    return r;
}

TEST_F(CellDialogs, ReinforcementDialogs) {
    // The side picks the nation stored: 7 gives 1, 8 gives 2 and 9 gives 4. A list row is not
    // always the stored value: in the role box 1018, row 0 is stored as 5 and row 1 as 7.
    struct Case {
        const char* name;
        int32_t dialog;
        int16_t side;
        std::vector<DlgAction> actions;
        Entry stored;
    } cases[] = {
        {"American by Done", 114, 7,
         {Text(1215, "12"), Sel(1014, 3), Text(1213, "60"), Sel(1017, 1), Sel(1018, 1), Sel(1019, 5), Text(1211, "8"),
          Click(1)},
         {1, 3, 60, 1, 7, 5, 8, 12}},
        // The new point's kind takes no value: Turn/Token starts from 0.
        {"German by Esc", 167, 8, {Text(1215, "4"), Sel(1018, 0), Sel(1019, 6), Up(1212, 3), Esc()}, {2, 0, 50, 0, 5, 6, 3, 4}},
        {"non-player", 168, 9, {Sel(1019, 2), Click(1)}, {4, 0, 50, 0, 5, 2, 0, 1}},
        // A kind below 5 zeroes the value at once and disables it.
        {"kind 5 then 2", 114, 7, {Sel(1019, 5), Text(1211, "30"), Sel(1019, 2), Text(1211, "40"), Click(1)},
         {1, 0, 50, 0, 5, 2, 0, 1}},
        // Kind 4 (the new point's) takes no value: 0 is stored.
        {"out of range typed", 114, 7, {Text(1215, "101"), Text(1213, "-4"), Click(1)}, {1, 0, 50, 0, 5, 4, 0, 1}},
    };
    // Each case rebuilds point 2 from nothing, so no edit of an earlier case can show up in a
    // later one. Point and entry share the number 2.
    for (const Case& c : cases) {
        ClearReinforcementPoints();
        ClearAllReinforcements();
        g_ReinforcementPoints[2].cell = PackCellIndex(20, 20, 0);
        g_ReinforcementPoints[2].side = c.side;
        SetReinforcementDefaults(2, c.side);   // as the token tool leaves a new point
        SetBuilderDialogScript(c.dialog, c.actions);
        EXPECT_EQ(RunReinforcementDialog(c.dialog), 1) << c.name;
        EXPECT_EQ(Read(2), c.stored) << c.name;
    }
    // The close box writes nothing; an entry shown is shown as stored.
    SetReinforcement(2, 1, 2, 70, 1, 7, 5, 9, 3);
    SetBuilderDialogScript(114, {Text(1215, "50"), Close()});
    EXPECT_EQ(RunReinforcementDialog(114), 0);
    EXPECT_EQ(Read(2), (Entry{1, 2, 70, 1, 7, 5, 9, 3}));
    // Done without an edit must write back exactly what was shown, which fails if a control is
    // filled with something other than the stored value.
    SetBuilderDialogScript(114, {Click(1)});
    RunReinforcementDialog(114);
    EXPECT_EQ(Read(2), (Entry{1, 2, 70, 1, 7, 5, 9, 3}));
    // 115 is none of the three reinforcement dialogs: the call returns 0, and no script is queued
    // for it.
    EXPECT_EQ(RunReinforcementDialog(115), 0);
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
}

TEST_F(CellDialogs, CanisterRemovesTheSelectedItems) {
    std::vector<int16_t> items;
    for (int16_t d = 0; d < 4; ++d) items.push_back(DropItemIntoCanister(kCatEquipment, d, 20, 20, 0));
    // The canister lists items in the order they were dropped, which is what lets the rows below
    // be matched to items by index.
    ASSERT_EQ(ItemsHere(), items);
    // A second Sel adds to the selection here. Rows 0 and 2 are removed together, leaving items 1
    // and 3.
    SetBuilderDialogScript(153, {Sel(1172, 0), Sel(1172, 2), Click(1114)});
    EXPECT_EQ(RunCanisterDialog(), 1);
    EXPECT_EQ(ItemsHere(), (std::vector<int16_t>{items[1], items[3]}));

    // "&Select All" twice clears again; then all of them go.
    SetBuilderDialogScript(153, {Click(1115), Click(1115), Click(1114)});
    RunCanisterDialog();
    EXPECT_EQ(ItemsHere().size(), 2u);
    // With one of the two rows already selected, "&Select All" selects both rather than clearing.
    // The same clicks followed by "&Done" empty the canister below.
    SetBuilderDialogScript(153, {Sel(1172, 1), Click(1115), Close()});
    RunCanisterDialog();
    EXPECT_EQ(ItemsHere().size(), 2u) << "the close box removes nothing";
    SetBuilderDialogScript(153, {Sel(1172, 1), Click(1115), Click(1114)});
    RunCanisterDialog();
    EXPECT_TRUE(ItemsHere().empty());
}

TEST_F(CellDialogs, CanisterPicturesTakeSuccessiveVariants) {
    DropItemIntoCanister(kCatEquipment, 0, 20, 20, 0);
    // Four clicks on one picture advance the counter by one each, from 0 to 4.
    SetBuilderDialogScript(153, {Click(1058), Click(1058), Click(1058), Click(1058), Click(1114)});
    RunCanisterDialog();
    EXPECT_EQ(CanisterVariantCounter(), 4);
    EXPECT_EQ(GetCellCodeGroup(20, 20, 0), 1);
    // Scripts for the same dialog queue up, and each run takes the next. The counter lives on
    // between dialogs, so four more clicks make 4 + 4 = 8, which wraps to 0.
    for (int i = 0; i < 4; ++i) SetBuilderDialogScript(153, {Click(1060), Click(1114)});
    for (int i = 0; i < 4; ++i) RunCanisterDialog();
    EXPECT_EQ(CanisterVariantCounter(), 0) << "from 7 back to 0";
    EXPECT_EQ(GetCellCodeGroup(20, 20, 0), 3);
}

TEST_F(CellDialogs, HowManyPlacesCountItemsInAll) {
    // The Item tool lays its items through the builder's own wiring.
    InstallBuilderInterfaces();
    SetEditMode(9);
    SetBrushState(0, 9, kCatEquipment, 2);
    // items is the total on the cell, including the one already laid before the dialog. Typing 4
    // thus adds three, and two steps up from the initial 1 give 3. Entries of 0 and 11 are refused
    // and leave the one item.
    struct Case {
        std::vector<DlgAction> actions;
        size_t items;
    } cases[] = {{{Click(1114)}, 1}, {{Text(1010, "0"), Click(1114)}, 1}, {{Text(1010, "4"), Click(1114)}, 4},
                 {{Text(1010, "11"), Click(1114)}, 1}, {{Up(1192, 2), Click(1114)}, 3}, {{Text(1010, "5"), Close()}, 1},
                 {{Text(1010, "5"), Esc()}, 1}};
    for (const Case& c : cases) {
        // Empties the cell so that the count belongs to this case alone.
        RemoveCellItems(20, 20, 0);
        ApplyToolToSelection();   // the double click's own item
        SetBuilderDialogScript(158, c.actions);
        RunHowManyDialog();
        EXPECT_EQ(ItemsHere().size(), c.items);
    }
    // Without the Item tool nothing opens.
    SetEditMode(0);
    const size_t opened = OpenedBuilderDialogs().size();
    RunHowManyDialog();
    EXPECT_EQ(OpenedBuilderDialogs().size(), opened);
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
}

TEST_F(CellDialogs, TankSettings) {
    Vehicle& v = g_Vehicles[3];
    // With inUse at 0 and its centre on the cursor cell, vehicle 3 is the one the dialog edits.
    v.inUse = 0;
    v.cells[kVehicleCentre].cell = PackCellIndex(20, 20, 0);
    v.ammo = 10;
    v.crewPercent = 90;
    // The vehicle is not reset between cases, so each row's expected values build on the row
    // before. "scrolled" takes the crew from 2 to 1 and the percentage from 75 to 80.
    struct Case {
        const char* name;
        std::vector<DlgAction> actions;
        int16_t crew, ammo, percent;
    } cases[] = {
        {"typed", {Text(1211, "2"), Text(1209, "55"), Text(1207, "75"), Click(1114)}, 2, 55, 75},
        {"above the ends", {Text(1211, "4"), Text(1209, "101"), Click(1114)}, 2, 55, 75},
        {"scrolled", {Up(1212, -1), Up(1208, 5), Click(1114)}, 1, 55, 80},
        {"close box", {Text(1211, "3"), Close()}, 1, 55, 80},
        {"Esc", {Text(1211, "3"), Esc()}, 1, 55, 80},
    };
    // The rejected values 4 and 101 leave crew and ammunition as the first case set them, while
    // the percentage is not touched in that visit.
    for (const Case& c : cases) {
        SetBuilderDialogScript(112, c.actions);
        RunTankSettingsDialog();
        EXPECT_EQ(GetVehicleCrewCount(3), c.crew) << c.name;
        EXPECT_EQ(GetVehicleAmmo(3), c.ammo) << c.name;
        EXPECT_EQ(GetVehicleCrewPercent(3), c.percent) << c.name;
    }
}

}  // namespace
