// The mission and cell dialogs, Character Stats and its equipment screen as
// a map maker sees them. Under a display server (xvfb-run, KEZ_SHOT_DIR set,
// KEZ_HEADLESS unset) each is written as a PNG file; otherwise the test
// skips.
#include <gtest/gtest.h>

#include <cstdlib>

#include "builder/dlg_cells.h"
#include "builder/dlg_mission.h"
#include "builder/dlg_stats.h"
#include "builder/equipmnu.h"
#include "builder_fixture.h"
#include "dlg_script.h"
#include "map/characters.h"
#include "map/object_sets.h"
#include "map/switches.h"
#include "map/tokens.h"
#include "map/vehicles.h"
#include "records/mission.h"
#include "records/packed_cell.h"
#include "records/pools.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mesh.h"
#include "rules/mission.h"

namespace {

using buildertest::BuilderTest;
using namespace dlgs;

// A few frames for the dialog to settle, the picture, then the way out.
std::vector<DlgAction> ShotThen(const std::string& path, std::vector<DlgAction> before, DlgAction out) {
    // The list comes in by value, so the caller's setup actions play first, then three idle
    // frames, the picture and the closing action: one setup action makes a script of six entries.
    before.push_back(Idle());
    before.push_back(Idle());
    before.push_back(Idle());
    before.push_back(Shot(path));
    before.push_back(out);
    return before;
}

TEST_F(BuilderTest, DialogScreenShots) {
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    // An unset or empty directory, or a headless run, leaves the test here, before the window is
    // shown or the map state is touched.
    if (!dir || !*dir || plat::IsHeadless()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display";
    const std::string out = std::string(dir) + "/builder_";
    plat::ShowWindow(g_MainWindow, true);
    Start();
    ReadInMissionFlcs("Msn01");
    // The objects below are put on this same cell, because the dialogs are started without a cell
    // argument.
    g_ViewState.cursor.x = 20;
    g_ViewState.cursor.y = 20;
    g_ViewState.cursor.level = 0;

    // What the cell dialogs show: a token, a reinforcement point, a soldier
    // with some kit, a canister and a tank on the cell.
    ClearInfoTokens();
    InfoToken& t = g_InfoTokens[2];
    t.tokenCell = PackCellIndex(20, 20, 0);
    t.mode = kTokenModeCell;
    t.location = t.tokenCell;
    t.condition = 2;
    t.cause = 1;
    t.range = 3;
    // Since t refers to entry 2 itself, this copies the finished token. Entry 5 then gets its own
    // cell, condition and mode, while its location still names cell 20,20,0.
    g_InfoTokens[5] = t;
    g_InfoTokens[5].tokenCell = PackCellIndex(22, 20, 0);
    g_InfoTokens[5].condition = 4;
    g_InfoTokens[5].mode = kTokenModeCharacter;
    ClearReinforcementPoints();
    g_ReinforcementPoints[0].cell = PackCellIndex(20, 20, 0);
    g_ReinforcementPoints[0].side = 7;
    SetReinforcementDefaults(0, 7);
    // The reset comes before the setters so that it cannot wipe what they store.
    ResetMsnChar(4);
    PlaceCharacterAtCell(4, 20, 20, 0);
    SetCharacterClassCode(4, 16);
    SetCharENC(4, 24);
    SetCharNation(4, 1);
    SetCharRank(4, 2);
    SetCharPlayerControlled(4, 1);
    SetCharAIType(4, 5);
    SetCharPrimaryClass(4, 3);
    SetCharSecondaryClass(4, 1);
    SetCharPresenceChance(4, 90);
    GiveItemToChar(4, kCatFirearms, 0, 0);
    GiveItemToChar(4, kCatEquipment, 2, 3);
    for (int16_t d = 0; d < 3; ++d) DropItemIntoCanister(kCatExplosives, d, 20, 20, 0);
    Vehicle& v = g_Vehicles[0];
    v.inUse = 0;
    v.cells[kVehicleCentre].cell = PackCellIndex(20, 20, 0);
    v.crewPercent = 100;
    // The pool is emptied first, so the dialog shows just what these loops add: four firearms of
    // definition 6, twenty of the ammunition looked up for that firearm, and five explosives.
    PoolClearAll();
    for (int i = 0; i < 4; ++i) PoolAdd(0, kCatFirearms, 6);
    for (int i = 0; i < 20; ++i) PoolAdd(0, kCatAmmo, GetFirearmAmmoDef(6));
    for (int i = 0; i < 3; ++i) PoolAdd(0, kCatExplosives, 0);
    for (int i = 0; i < 2; ++i) PoolAdd(0, kCatExplosives, 8);
    SetWeatherChance(0, 60);
    SetWeatherChance(2, 30);
    SetTurnLimit(25);

    // A script is stored under its dialog's id before the dialog runs, since the run plays it to
    // the end and returns only then.
    SetBuilderDialogScript(119, ShotThen(out + "mission_setup.png", {Text(1010, "Crossroads"),
                                         Text(1108, "Take the crossroads and hold them until the relief column arrives.")},
                                         Click(1114)));
    RunMissionSetupDialog();
    SetBuilderDialogScript(122, ShotThen(out + "mission_completion.png", {}, Click(1114)));
    RunMissionCompletionDialog();
    SetBuilderDialogScript(143, ShotThen(out + "mission_accounting.png", {}, Click(1114)));
    RunMissionAccountingDialog();
    SetBuilderDialogScript(126, ShotThen(out + "land_mines.png", {}, Click(1114)));
    RunLandMineDialog();
    // The popup text dialog, 139, has no run call of its own: it opens from inside the token
    // dialog. Both scripts must therefore be in place before that dialog starts, and the extra
    // Close ends the token dialog afterwards.
    std::vector<DlgAction> token = ShotThen(out + "info_token.png", {Click(1062)}, Click(1054));
    token.push_back(Close());
    SetBuilderDialogScript(118, token);
    SetBuilderDialogScript(139, ShotThen(out + "popup_text.png", {Text(1108, "The crossroads are ours.")}, Click(1114)));
    RunInfoTokenDialog();
    // One function serves all three ids, and the id goes into the picture's name, as in
    // reinforcements_114.png.
    for (int32_t id : {114, 167, 168}) {
        SetBuilderDialogScript(id, ShotThen(out + "reinforcements_" + std::to_string(id) + ".png", {Sel(1019, 5)}, Close()));
        RunReinforcementDialog(id);
    }
    SetBuilderDialogScript(153, ShotThen(out + "canister.png", {Sel(1172, 1)}, Close()));
    RunCanisterDialog();
    // The edit mode and brush are set for this one dialog; the mode goes back to 0 before the next
    // one.
    SetEditMode(9);
    SetBrushState(0, 9, kCatEquipment, 2);
    SetBuilderDialogScript(158, ShotThen(out + "how_many.png", {}, Close()));
    RunHowManyDialog();
    SetEditMode(0);
    SetBuilderDialogScript(112, ShotThen(out + "tank_settings.png", {}, Close()));
    RunTankSettingsDialog();
    SetBuilderDialogScript(136, ShotThen(out + "weapons_locker.png", {Sel(1049, 6)}, Click(1114)));
    RunWeaponsLockerDialog();

    // The equipment screen opens from within Character Stats and plays a script of its own, with
    // its picture taken after two left clicks. The last click on 1114 is for the stats dialog once
    // that screen has closed.
    std::vector<DlgAction> stats = ShotThen(out + "character_stats.png", {}, Click(1115));
    stats.push_back(Click(1114));
    SetBuilderDialogScript(102, stats);
    SetEquipMenuScript({{EquipMenuAction::Left, 20, 1, {}},
                        {EquipMenuAction::Left, 6, 2, {}},
                        {EquipMenuAction::Shot, 0, 0, out + "outfitting.png"},
                        {EquipMenuAction::Right, 0, 0, {}}});
    RunCharacterStatsDialog();
    // A dialog that did not open leaves its script behind and fails here. The pictures themselves
    // are not compared.
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
}

}  // namespace
