// Grenade throws: range, scatter, the throw, its blast and the reactions.
#include "combat/grenade.h"

#include <cmath>

#include "combat/anim_slots.h"
#include "combat/blast.h"
#include "combat/combat.h"
#include "combat/hit_areas.h"
#include "combat/hit_table.h"
#include "combat/blast.h"
#include "core/chance.h"
#include "rules/event_sounds.h"
#include "combat/popup_tests.h"
#include "combat/prim_common.h"
#include "combat/sight.h"
#include "combat/stance.h"
#include "combat/traces.h"
#include "combat/wounds.h"
#include "anim/anim.h"
#include "core/texts.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/queries.h"
#include "map/view.h"
#include "records/items.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/admin.h"
#include "rules/equipment.h"
#include "rules/predicates.h"
#include "rules/upward.h"
#include "rules/stats.h"
#include "rules/tactical_screen.h"

namespace {

constexpr int16_t kTextOutOfThrowRange = 210;
// What a throw costs in points, paid once it has gone off.
constexpr int16_t kGrenadeThrowCost = 22, kRifleGrenadeCost = 37;
constexpr int16_t kTextCannotStandToThrow = 211;

// The test is made per axis, so the reach is a cube and not a sphere: with range 5 a cell 5
// across, 5 down and 5 levels up still passes. Range 0 reaches only the thrower's own cell, and a
// negative range reaches nothing.
bool WithinRange(int16_t x, int16_t y, int16_t l, const int16_t* cell, int32_t range) {
    return std::abs(x - cell[0]) <= range && std::abs(y - cell[1]) <= range && std::abs(l - cell[2]) <= range;
}

int16_t Raised(int16_t x, int16_t y, int16_t l) { return GetCellBaseClass(x, y, l) > 0 ? 1 : 0; }

// The blast sinks onto a standing or kneeling soldier (or a prone one on a
// raised cell) in the cell below an empty blast cell.
void SinkOntoSoldierBelow(int16_t* e) {
    if (e[2] <= 0 || FindCharacterAtCell(e[0], e[1], e[2]) >= 0) return;
    const MsnChar* v = MsnCharAt(FindCharacterAtCell(e[0], e[1], int16_t(e[2] - 1)));
    if (!v) return;
    // Heights count three sub-cells to a level. For e[2] = 1 the top is 1 + posture + raised:
    // posture 1 on a raised cell gives 3, and 3 / 3 = 1 moves the blast down, while the same
    // posture on a flat cell gives 2 and leaves it.
    const int32_t top = e[2] * 3 - 2 + v->posture + Raised(e[0], e[1], int16_t(e[2] - 1));
    if (top / 3 == e[2]) --e[2];
}

void PlayThrow(int16_t s, int16_t def) {
    MsnChar* c = MsnCharAt(s);
    const int16_t action = def == kRifleGrenadeDef ? 44 : 21;
    SetCellOccupied(c->cell[0], c->cell[1], c->cell[2], 0);
    AnimEngineSetIdleState(s, 0, 0);
    SetCharAnim(s, action, 0, c->facing, 0, 1);
    c->animDrift = 0;
    AnimateCharacter(s, 0);
    if (action == 44) PlayUiSound(85);
    // Only a thrower the viewing side sees is drawn by the map again.
    const bool seen = IsSeenByViewingSide(s) != 0;
    if (seen) {
        if (action == 44) WaitTicks(8);
        SetCellOccupied(c->cell[0], c->cell[1], c->cell[2], 1);
    }
    ReturnToRestPose(s);
    if (seen) g_ViewRefreshRequest = 0;
}

}  // namespace

// Works in two passes over the same flags and outcomes, which the damage step must have filled.
// The first puts everyone hit into the animation queue in his starting pose, the second adds the
// movement, and the closing RunAnimQueue plays them together with whatever the caller queued
// before.
void PlayBlastReactions(int16_t def) {
    for (int16_t i = 0; i < 40; ++i) {
        if (!HitReactionDone[i]) continue;
        if (BlastOutcome[i].kind == 1) {
            AnimQueueAddSoldier(i, 0);
            ShowFallenPose(i);
        } else if (BlastOutcome[i].kind == 2) {
            // The box of the frame he stands in on the screen is taken before
            // the knock-down sequence replaces it, and the view under it is
            // drawn again without him: the sequence's first frame is smaller
            // and would leave the rest of him where he stood.
            AnimQueueAddSoldier(i, 0);
            RedrawCharAnimArea(i, 0);
            BlastKnockDown(i, int16_t(BlastOutcome[i].direction));
        }
    }
    PlayItemSound(def, 2, 4);
    for (int16_t i = 0; i < 40; ++i) {
        if (!HitReactionDone[i]) continue;
        if (BlastOutcome[i].kind == 1)
            AnimateFall(i);
        else if (BlastOutcome[i].kind == 2)
            BlastKnockBack(i, int16_t(BlastOutcome[i].direction));
    }
    PlayPendingTileSound();
    RunAnimQueue(0);
}

// The result may be negative when the penalty is high, and WithinRange then refuses each cell.
// Sizes of 3 and less other than 1 take the middle formula, which drops the fraction: rating 20
// with penalty 3 gives 20 - 4.5 + 5 = 20.5, so 20.
int16_t Target_GetThrowRange(int16_t s, int16_t size) {
    const MsnChar* c = MsnCharAt(s);
    if (!c) return 0;
    const int32_t r = GetSoldierFightingRating(s), p = c->penalty;
    int32_t range;
    if (size == 1)
        range = r - 2 * p + 10;
    else if (size <= 3)
        range = int32_t(std::trunc(double(r) - 1.5 * double(p) + 5.0));
    else
        range = r - p + 12;
    // Limits the value before narrowing, so that an extreme rating or penalty can't wrap round to
    // the opposite sign.
    return int16_t(range < -32768 ? -32768 : range > 32767 ? 32767 : range);
}

// Returns the range itself as the yes answer. A range of 0 therefore reads as a no, even for the
// soldier's own cell.
int16_t Target_IsInThrowRange(int16_t s, int16_t size, int16_t x, int16_t y, int16_t level) {
    const MsnChar* c = MsnCharAt(s);
    if (!c) return 0;
    const int16_t range = Target_GetThrowRange(s, size);
    return WithinRange(x, y, level, c->cell, range) ? range : int16_t(0);
}

int16_t Target_ThrowGrenade(int16_t s, int16_t item, int16_t x, int16_t y, int16_t z) {
    RandomSetTag("Target_ThrowGrenade");
    MsnChar* c = MsnCharAt(s);
    if (!c || GetItemLocKind(item) != kItemCarried || GetItemLocShort(item) != s) return 0;
    // A target cell from a peer or a save that is not on the map.
    if (!CellAt(x, y, z)) return 0;
    Target_ClearHitFlags();
    int16_t category = -1, def = -1;
    GetItemTypeAndDef(item, &category, &def);
    if (category != kCatExplosives || !EquipDefAt(kCatExplosives, def)) {
        ShowErrorBox("Error", "Something wrong - Type not explosive");
        return 0;
    }
    const int16_t dr = GetExplosiveDR(def);
    const int16_t size = GetItemArea(kCatExplosives, def);
    const TeamRecord* team = TeamAt(CurrentSide);
    const MsnChar* thrower = MsnCharAt(team ? team->soldier : int16_t(-1));
    if (!thrower) thrower = c;
    const int16_t range =
        def == kRifleGrenadeDef ? kRifleGrenadeRange : Target_GetThrowRange(int16_t(thrower - g_MsnChar), size);
    // The ordered cell is checked, before the scatter below, so the grenade may still come down a
    // little beyond the range.
    if (!WithinRange(x, y, z, thrower->cell, range)) {
        PrimShowText(kTextOutOfThrowRange);
        return 0;
    }

    const int16_t sx = c->cell[0], sy = c->cell[1], sz = c->cell[2];
    // A cell is three sub-cells wide and + 1 picks its middle, so cell 10 gives 31. The throw
    // starts 4 sub-cells above the base of the level, one more on a raised cell.
    const int16_t fx = int16_t(sx * 3 + 1), fy = int16_t(sy * 3 + 1), fz = int16_t(sz * 3 + 4 + Raised(sx, sy, sz));
    const int32_t dx = x - sx, dy = y - sy;
    // The scatter grows by one cell for each full 13 cells of horizontal distance; levels don't
    // count. At 20 across and 20 down the distance is 28, e is 2, and each axis draws from 5
    // values shifted back by 2. Below 13 cells nothing is drawn.
    const int32_t e = int32_t(std::trunc(std::sqrt(double(dy * dy + dx * dx)))) / 13;
    if (e != 0) {
        int32_t tx = x + Random(2 * e + 1) - e;
        int32_t ty = y + Random(2 * e + 1) - e;
        // The lower bounds belong to the map and the upper ones don't, hence the - 1. Clamping
        // comes before x and y are used again, as all later steps work on the scattered cell.
        if (tx < g_MapBounds.x_min) tx = g_MapBounds.x_min;
        if (tx >= g_MapBounds.x_max) tx = g_MapBounds.x_max - 1;
        if (ty < g_MapBounds.y_min) ty = g_MapBounds.y_min;
        if (ty >= g_MapBounds.y_max) ty = g_MapBounds.y_max - 1;
        x = int16_t(tx);
        y = int16_t(ty);
    }
    const int16_t ax = int16_t(x * 3 + 1), ay = int16_t(y * 3 + 1), az = int16_t(z * 3 + 1 + Raised(x, y, z));

    // This last refusal must stay ahead of RemoveCarriedItem, so that a soldier who can't stand up
    // keeps his grenade.
    if (c->posture != kPostureStanding) {
        if (!prim_CanChangeStance(s, 4)) {
            PrimShowText(kTextCannotStandToThrow);
            return 0;
        }
        Target_NotifyHitView(s);
        ForceStanceChange(s, 4);
    } else {
        Target_NotifyHitView(s);
    }
    UpdateAnimSlotRect(s);
    RedrawCharAnimArea(s, 0);

    RemoveCarriedItem(s, item);

    // Judged at the scattered cell, and before the blast can change who stands there. A medic
    // counts whichever side he is on.
    const int16_t v = FindCharacterAtCell(x, y, z);
    if (const MsnChar* victim = MsnCharAt(v); victim && (victim->medic != 0 || !AreEnemies(s, v)))
        ADMIN_MisconductForHit(s, v, 50);

    // The turn must come before PlayThrow and the flight, since both read the facing.
    if (!Target_IsFacing(c->facing, Point3{sx, sy, sz}, Point3{x, y, z})) {
        TurnCharacterFree(s, DirectionTo(sx, sy, sz, x, y, z));
        UpdateAnimSlotRect(s);
        RedrawCharAnimArea(s, 0);
    }
    PlayThrow(s, def);

    HitTableClear();
    const int32_t rise = int32_t(range) * 3;
    SB_ThrowGrenade(fx, fy, fz, c->facing, 3, int16_t(rise > 32767 ? 32767 : rise < 0 ? 0 : rise), ax, ay, az);
    const int32_t n = HitTableCount();
    // The last record has to be the explosion, because its cell becomes the centre of the blast.
    // Leaving here pays no points, but the grenade is already gone.
    if (n == 0 || HitTableGet(n - 1).kind != kHitExplosion) {
        ShowErrorBox("Nothing Hit", "Nothing Hit");
        return 0;
    }
    for (int32_t i = 0; i < n; ++i) {
        const HitRecord r = HitTableGet(i);
        if (r.kind < 0 || r.kind > 3) continue;
        const int16_t destroyed = DestroyTileStack(r.x, r.y, r.level, r.kind, 1);
        PlayPendingTileSound();
        if (destroyed > 0) TacticalView().RefreshView(1);
    }

    const HitRecord last = HitTableGet(n - 1);
    int16_t cell[3] = {last.x, last.y, last.level};
    SinkOntoSoldierBelow(cell);
    const int16_t radius = Target_GetBlastRadius(def);
    Target_CollectBlastShell(radius, cell[0], cell[1], cell[2]);
    const int16_t type = GetExplosiveType(def);
    AnimQueue[0] = -1;
    const int16_t inner = GetExplosiveRadius(def, 0), outer = GetExplosiveRadius(def, 1);
    // Cleared before the damage calls, because PlayBlastReactions goes by these flags afterwards
    // and would otherwise replay soldiers from an earlier attack.
    for (int16_t& f : HitReactionDone) f = 0;
    if (cell[2] > GetViewLevel()) SetViewLevel(cell[2]);
    Target_RedrawCell(cell[0], cell[1], cell[2]);

    TeamRecord* viewing = TeamAt(ViewingSide);
    // The mask is put back after the damage, so what the viewing side sees stays the same while
    // the reactions play; the visibility updates at the end bring it up to date.
    const uint64_t seen = viewing ? viewing->seenMask : 0;
    if (inner != 0) Target_DamageBlastArea2(radius, type, inner, cell[0], cell[1], cell[2], dr, 1);
    if (outer != 0) Target_DamageBlastArea2(radius, 4, outer, cell[0], cell[1], cell[2], dr, 1);
    if (viewing) viewing->seenMask = seen;

    const int16_t effect = def == 4 ? 70 : 52;
    int16_t x1 = cell[0], y1 = cell[1], z1 = cell[2], x2 = cell[0], y2 = cell[1], z2 = cell[2];
    int32_t px = 0, py = 0;
    GetEffectCellBox(effect, cell[0], cell[1], cell[2], &x1, &y1, &z1, &x2, &y2, &z2, &px, &py);
    // Queued ahead of PlayBlastReactions, whose queue run then shows the explosion along with the
    // falls.
    AnimQueueAdd(kFirstEffectSlot, 23, effect, 0, 1, 0, 1, px, py, x1, y1, z1, x2, y2, z2);
    PlayBlastReactions(def);

    // Deaths are carried out only after the reactions, which still need the soldiers for their
    // animations.
    for (int16_t i = 0; i < 40; ++i)
        if (KilledInAttack[i]) KillSoldier(i);
    // The shell is collected again with a fixed radius of 3, as the one above was made for the
    // damage radius.
    if (type == 2) {
        Target_CollectBlastShell(3, cell[0], cell[1], cell[2]);
        Target_SpreadSmoke(cell[0], cell[1], cell[2]);
    }
    // Visibility is worked out last, once destroyed tiles, deaths and smoke are all in place.
    UpdateTeamVisibility(0);
    UpdateLocalTeamVisibility();
    PrimPayPoints(s, def == kRifleGrenadeDef ? kRifleGrenadeCost : kGrenadeThrowCost);
    return 1;
}
