// The builder's implementations of the interfaces the libraries below it
// own, and the one routine that installs them with the rules' own: what
// placing, deleting and loading do to the soldiers, items and game data, the
// builder around the map engine, its shell and its game flow. Apart from the
// routines the program defines by name (routines.cpp), so whatever makes maps
// as the builder does can install the same.
#include "builder/wiring.h"

#include <cstring>
#include <string>

#include "builder/builder.h"
#include "builder/commands.h"
#include "builder/frame.h"
#include "builder/map_dialogs.h"
#include "builder/menu_state.h"
#include "builder/minimap.h"
#include "builder/palettes.h"
#include "core/log.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/map_body.h"
#include "map/object_sets.h"
#include "map/renderer.h"
#include "map/tokens.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "menu/game_dialog.h"
#include "platform/platform.h"
#include "records/game_tables.h"
#include "records/items.h"
#include "records/mission.h"
#include "records/pools.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/install.h"
#include "rules/item_rules.h"
#include "rules/mapfiles.h"
#include "rules/rules.h"

namespace {

// The engine's reset and the game data's clear only the words the game
// reads to tell a used entry from a free one; the rest of every record
// keeps what the last map put there, and the map file stores whole entries
// whether used or not. A map made after another in one session would save
// the other's leftovers in its free soldier slots (their facing, presence
// chance and roster flag), vehicles, points, reinforcements, locker and
// mission words; and the selection's corner and the spare words a map brought
// in would go with every later new map. So every table a map carries starts
// as it stands when the builder starts: all zero, then the resets' own
// values. The mine chances are the designer's settings and stay as last set
// (a map opened brings its own).
void EmptyMapTables() {
    std::memset(g_CharacterPlacements, 0, sizeof g_CharacterPlacements);
    ClearCharacterPlacements();
    std::memset(g_Vehicles, 0, sizeof g_Vehicles);
    ClearVehicles();
    std::memset(g_InfoTokens, 0, sizeof g_InfoTokens);
    ClearInfoTokens();
    std::memset(g_ReinforcementPoints, 0, sizeof g_ReinforcementPoints);
    ClearReinforcementPoints();
    std::memset(g_StartLists, 0, sizeof g_StartLists);
    std::memset(g_MedicalList, 0, sizeof g_MedicalList);
    ClearMapPointLists();
    g_LockableCount = 0;
    std::memset(g_SparePoints, 0, sizeof g_SparePoints);
    // The reset drops the selection but keeps where its corner was, which
    // the map file stores with the cursor.
    g_ViewState.cursor.anchorX = g_ViewState.cursor.anchorY = 0;
    g_ViewState.cursor.spareBytes = 0;
    g_CurrentCell = CellCursor{};
    // The records' own clears follow (ResetGameData and the locker's).
    std::memset(g_MsnChar, 0, sizeof g_MsnChar);
    std::memset(g_PresenceChance, 0, sizeof g_PresenceChance);
    std::memset(g_PlayerRosterFlags, 0, sizeof g_PlayerRosterFlags);
    std::memset(g_ItemTable, 0, sizeof g_ItemTable);
    std::memset(&g_MissionRecord, 0, sizeof g_MissionRecord);
    std::memset(g_ReinforcementTable, 0, sizeof g_ReinforcementTable);
    std::memset(g_EquipPools, 0, sizeof g_EquipPools);
}

}  // namespace

void ResetBuilderGameData() {
    EmptyMapTables();
    ResetGameData();
    PoolClearAll();
}

void InstallBuilderInterfaces() {
    // The rules' combat stays headless: placing or turning a soldier
    // restarts no animation here. The map's combat keeps no grids; the cell
    // inspector shows the mask they would be built from.
    static BuilderMapCombat mapCombat;
    g_MapCombatSeat.Use(&mapCombat);
    // The soldiers, their classes and facings, the fire modes and the items
    // of a cell come from the rules.
    static RulesOnMap rulesOnMap;
    g_MapRulesSeat.Use(&rulesOnMap);
    // A new or loaded map starts from empty game data; a deleted token takes
    // what refers to it along.
    InstallBuilderMapProgram();
    // A termination signal has the builder's log say what became of the map.
    static BuilderShell shell;
    g_ShellSeat.Use(&shell);
    // Messages through the menu system's dialog; a loaded map fills the window.
    static BuilderGameFlow gameFlow;
    g_GameFlowSeat.Use(&gameFlow);
}

// No storms, no network, no movies.
void BuilderShell::StormEffectsTick() {}
void BuilderShell::NetPumpTick() {}
void BuilderShell::MovieTick() {}
uint32_t BuilderShell::MovieIdleMs() { return UINT32_MAX; }
int32_t BuilderShell::MovieRealizePalette() { return 0; }

// A termination signal ends the builder without the Exit question: the
// designer's files stay as last saved, and the log says so.
void BuilderShell::TerminationSignalled(int sig) {
    const BuilderDocument& doc = GetBuilderDocument();
    const std::string line = "Ended on " + plat::SignalName(sig) + " without saving the map: " +
                             (doc.named ? doc.path + " is as it was last saved" : std::string("it had no file"));
    LogMsg(line.c_str(), __FILE__, __LINE__);
}

int16_t BuilderGameFlow::ShowGameDialog(const char* text, int16_t type, int16_t tactical) {
    return ::ShowGameDialog(text, type, tactical);
}
int16_t BuilderGameFlow::RunDialog1(int16_t, int16_t, int16_t, const char*) { return 0; }
void BuilderGameFlow::FitViewAfterLoad() { FitViewToClientArea(); }
int16_t BuilderGameFlow::MissionTextRequired() { return 0; }
void BuilderGameFlow::LoadVehicleGuns() {}
void BuilderGameFlow::ClearTurnLoopResume() {}
void BuilderGameFlow::ShowSelectedSoldier(int16_t) {}

bool BuilderMapCombat::KeepsGrids() { return false; }
void BuilderMapCombat::RefreshBlockingCell(int16_t, int16_t, int16_t) {}
void BuilderMapCombat::RefreshVisibilityCell(int16_t, int16_t, int16_t) {}
// Either grid's box shows the one mask there is.
uint32_t BuilderMapCombat::GetGridStopBlock(int16_t x, int16_t y, int16_t level, int16_t) {
    return CellStopMask(x, y, level);
}
void BuilderMapCombat::MarkCharsToRedraw() {}
void BuilderMapCombat::RedrawMarkedChars() {}
void BuilderMapCombat::RedrawCell(int16_t, int16_t, int16_t) {}
void BuilderMapCombat::KillObjectCrew(int16_t, int16_t) {}
void BuilderMapCombat::AnimateBlastCells(int16_t, int16_t, int16_t) {}

void InstallBuilderMapProgram() {
    static BuilderMapProgram program;
    static BuilderMapEditor editor;
    g_MapProgramSeat.Use(&program);
    g_MapEditorSeat.Use(&editor);
}

// A new or loaded map starts from empty game data; the builder's maps carry
// the weapons locker as well, so the pools are emptied with it.
void BuilderMapProgram::ResetGameData() { ResetBuilderGameData(); }

// The progress dialog while a map's sets load, the status bar after every
// copy of the view, the menus' ticks after a reset.
void BuilderMapEditor::ProgressOpen(const char* text, int32_t range) { ::ProgressOpen(0, range, text); }
void BuilderMapEditor::ProgressAdvance(int32_t delta) { ::ProgressAdvance(delta); }
void BuilderMapEditor::ProgressClose() { ::ProgressClose(); }
void BuilderMapEditor::StatusBarUpdate() { ViewBlitted(); }
void BuilderMapEditor::RefreshMenuState() { ::RefreshMenuState(); }
// The builder loads a new map's sets when the engine is reset with its name,
// and its own pictures after them.
void BuilderMapEditor::LoadMapSets(const char* mapName) { ReadInMissionFlcs(mapName ? mapName : ""); }
void BuilderMapEditor::LoadMiscSprites() { LoadBuilderMiscSprites(); }
int16_t BuilderMapEditor::BrushVariantCount() { return GetBrushVariantCount(); }
void BuilderMapEditor::BrushVariant(int16_t k, int16_t* set, int16_t* index, int16_t* tool) {
    GetBrushVariant(k, set, index, tool);
}

// The next token laid takes the freed entry: it must not show the deleted
// token's message, nor bring in the reinforcements that waited for the
// deleted one.
void BuilderMapEditor::InfoTokenDeleted(int16_t n) {
    if (n >= 0 && n < kMissionTokenTexts) g_MissionText.tokenText[n].clear();
    DropTokenTriggers(n);
}

void BuilderMapEditor::MinimapWindowRepaint() { RepaintMiniMapWindow(); }
