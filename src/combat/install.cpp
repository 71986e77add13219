#include "combat/install.h"

#include "combat/anim_slots.h"
#include "combat/combat.h"
#include "combat/sight.h"
#include "combat/sight_lines.h"
#include "combat/stop_bits.h"
#include "combat/traces.h"
#include "combat/vehicles.h"
#include "combat/firing.h"

void CombatForRules::ModifyCharAnim(int16_t n) { ::ModifyCharAnim(n); }
void CombatForRules::SB_SetStopBit(int16_t sx, int16_t sy, int16_t sz, int16_t on) { ::SB_SetStopBit(sx, sy, sz, on); }
void CombatForRules::SB_RebuildGrid() { ::SB_RebuildGrid(); }
void CombatForRules::VisRebuildGrid() { ::VisRebuildGrid(); }
void CombatForRules::VisMarkViewAround(int16_t x, int16_t y, int16_t level, int16_t facing, int16_t range) {
    ::VisMarkViewAround(x, y, level, facing, range);
}
void CombatForRules::RefreshSightMatrix() { ::RefreshSightMatrix(); }
// The sighting asks whether a soldier is mid-step.
int16_t CombatForRules::IsSoldierInStep(int16_t n) { return AnimSlotAt(n) ? AnimSlotAt(n)->inStep : 0; }
// A soldier's changed look is drawn again in his animation slot's area.
void CombatForRules::RedrawAnimSlotArea(int16_t slot, int16_t blit) { ::RedrawAnimSlotArea(slot, blit); }
void CombatForRules::KillSoldier(int16_t slot) { ::KillSoldier(slot); }
// A loaded map or saved game bounds the sub-cell grids to its playable area.
void CombatForRules::SetStopGridBounds(int16_t x0, int16_t x1, int16_t y0, int16_t y1) {
    ::SetStopGridBounds(x0, x1, y0, y1);
}

// A changed cell is refreshed in both combat grids.
void CombatOnMap::RefreshBlockingCell(int16_t x, int16_t y, int16_t level) { SB_RefreshCell(x, y, level); }
void CombatOnMap::RefreshVisibilityCell(int16_t x, int16_t y, int16_t level) { VisRefreshCell(x, y, level); }
// The cell inspector shows combat's grids, not the mask they come from.
uint32_t CombatOnMap::GetGridStopBlock(int16_t x, int16_t y, int16_t level, int16_t visible) {
    return visible ? VisGetStopBlock(x, y, level) : SB_GetStopBlock(x, y, level);
}
// Cell changes around soldiers (doors, objects) redraw the soldiers standing
// there; a destroyed vehicle's cell is drawn again, its crew killed and the
// cells around it blasted through the queue.
void CombatOnMap::MarkCharsToRedraw() { Target_MarkCharsToRedraw(); }
void CombatOnMap::RedrawMarkedChars() { Target_RedrawMarkedChars(); }
void CombatOnMap::RedrawCell(int16_t x, int16_t y, int16_t level) { Target_RedrawCell(x, y, level); }
void CombatOnMap::KillObjectCrew(int16_t kind, int16_t vehicle) { ::KillObjectCrew(kind, vehicle); }
void CombatOnMap::AnimateBlastCells(int16_t x, int16_t y, int16_t level) { ::AnimateBlastCells(x, y, level); }
