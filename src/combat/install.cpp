#include "combat/install.h"

#include "combat/anim_slots.h"
#include "combat/combat.h"
#include "combat/sight.h"
#include "combat/sight_lines.h"
#include "combat/stop_bits.h"
#include "map/map_hooks.h"
#include "rules/rules_hooks.h"

void InstallCombatInto(RulesHookTable& rules) {
    rules.sightMatrix = &SightMatrix[0][0];
    rules.SB_SetStopBit = SB_SetStopBit;
    rules.SB_RebuildGrid = SB_RebuildGrid;
    rules.VisRebuildGrid = VisRebuildGrid;
    rules.VisMarkViewAround = VisMarkViewAround;
    rules.RefreshSightMatrix = RefreshSightMatrix;
    // The sighting asks whether a soldier is mid-step.
    rules.IsSoldierInStep = [](int16_t n) -> int16_t { return AnimSlotAt(n) ? AnimSlotAt(n)->inStep : 0; };
    rules.ModifyCharAnim = ModifyCharAnim;
    rules.KillSoldier = [](int16_t s) { KillSoldier(s); };
}

void InstallCombatInto(MapHookTable& map) {
    // A changed cell is refreshed in both combat grids.
    map.RefreshBlockingCell = SB_RefreshCell;
    map.RefreshVisibilityCell = VisRefreshCell;
}
