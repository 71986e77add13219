// The map engine's and the rules' hooks as the builder runs them: what
// placing, deleting and loading do to the soldiers, items and game data.
// Apart from the program's own hook routines (hooks.cpp), so whatever makes
// maps as the builder does can install the same.
#include "builder/builder.h"
#include "builder/commands.h"
#include "core/hooks.h"
#include "core/log.h"
#include "map/map_hooks.h"
#include "map/renderer.h"
#include "platform/platform.h"
#include "records/game_tables.h"
#include "records/mission.h"
#include "records/pools.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/install.h"
#include "rules/item_rules.h"
#include "rules/mapfiles.h"
#include "rules/rules.h"

void InstallBuilderHooks() {
    // The rules' hook table stays empty: placing or turning a soldier
    // restarts no animation here.
    SetMsnCharResetKeepsMisconduct(true);
    SetBuilderCellMarkers(true);
    // The soldiers, their classes and facings, the fire modes and the items
    // of a cell come from the rules.
    InstallRulesInto(MapHooks);
    SetItemRulesForBuilder(true);
    // The next token laid takes the freed entry: it must not show the
    // deleted token's message, nor bring in the reinforcements that waited
    // for the deleted one.
    MapHooks.InfoTokenDeleted = [](int16_t n) {
        if (n >= 0 && n < kMissionTokenTexts) g_MissionText.tokenText[n].clear();
        DropTokenTriggers(n);
    };
    // A new or loaded map starts from empty game data; the builder's maps
    // carry the weapons locker as well, so the pools are emptied with it.
    MapHooks.ResetGameData = [] {
        ResetGameData();
        PoolClearAll();
    };
    // A termination signal ends the builder without the Exit question: the
    // designer's files stay as last saved, and the log says so.
    CoreHooks.TerminationSignalled = [](int sig) {
        const BuilderDocument& doc = GetBuilderDocument();
        const std::string line = "Ended on " + plat::SignalName(sig) + " without saving the map: " +
                                 (doc.named ? doc.path + " is as it was last saved" : std::string("it had no file"));
        LogMsg(line.c_str(), __FILE__, __LINE__);
    };
}
