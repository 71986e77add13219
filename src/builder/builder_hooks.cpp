// The map engine's and the rules' implementations as the builder runs them:
// what placing, deleting and loading do to the soldiers, items and game
// data. Apart from the program's own hook routines (hooks.cpp), so whatever
// makes maps as the builder does can install the same.
#include <cstring>

#include "builder/builder.h"
#include "builder/commands.h"
#include "builder/wiring.h"
#include "core/log.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/map_body.h"
#include "map/renderer.h"
#include "map/tokens.h"
#include "map/vehicles.h"
#include "map/view.h"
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

void InstallBuilderHooks() {
    // The rules' combat stays headless: placing or turning a soldier
    // restarts no animation here.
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
