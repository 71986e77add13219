#include "combat/install.h"

#include "combat/anim_slots.h"
#include "combat/combat.h"
#include "combat/sight.h"
#include "combat/sight_lines.h"
#include "combat/stop_bits.h"
#include "combat/traces.h"
#include "combat/vehicles.h"
#include "combat/firing.h"
#include "map/map_hooks.h"
#include "rules/rules_hooks.h"
#include "startup/options.h"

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
    // A loaded map or saved game bounds the sub-cell grids to its playable area.
    rules.SetStopGridBounds = SetStopGridBounds;
    // A soldier's changed look is drawn again in his animation slot's area.
    rules.RedrawAnimSlotArea = RedrawAnimSlotArea;
}

void InstallCombatInto(MapHookTable& map) {
    // A changed cell is refreshed in both combat grids.
    map.RefreshBlockingCell = SB_RefreshCell;
    map.RefreshVisibilityCell = VisRefreshCell;
    // Cell changes around soldiers (doors, objects) redraw the soldiers
    // standing there; a destroyed vehicle's cell is drawn again, its crew
    // killed and the cells around it blasted through the queue.
    map.MarkCharsToRedraw = Target_MarkCharsToRedraw;
    map.RedrawMarkedChars = Target_RedrawMarkedChars;
    map.RedrawCell = Target_RedrawCell;
    map.KillObjectCrew = [](int16_t kind, int16_t v) { KillObjectCrew(kind, v); };
    map.AnimateBlastCells = AnimateBlastCells;
    // Destroyed tiles and newly seen cells ask for a view refresh, which the
    // next animation carries out first.
    map.GetPendingViewRefresh = [] { return g_ViewRefreshRequest; };
    map.SetPendingViewRefresh = [] { g_ViewRefreshRequest = 1; };
    // The cell inspector shows combat's grids, not the mask they come from.
    map.GetGridStopBlock = [](int16_t x, int16_t y, int16_t level, int16_t visible) {
        return visible ? VisGetStopBlock(x, y, level) : SB_GetStopBlock(x, y, level);
    };
}

void InstallCombatInto(OptionsHookTable& options) { options.animPacing = &g_AnimPacing; }
