/*
 * Turns a radio call into a queued request and later into fire on the map. prim_CallSupport checks
 * the soldier and the queue, fixes the cell and delay, stores the request, and then charges the
 * points and the nation's support count. prim_InitiateSupport takes the entry back out and hands
 * it to Salvos for artillery and mortars or to AirStrike for aircraft, which builds its passes
 * from pairs of StrafeRun lines. It tests the entry's active flag but not turnsLeft, so its caller
 * decides when a request is due. The effects share AnimQueue and the hit flags, so they must be
 * emptied, filled, run and redrawn in order.
 */
#include "combat/support.h"

#include "combat/anim_slots.h"
#include "combat/hit_areas.h"
#include "combat/blast.h"
#include "core/chance.h"
#include "rules/event_sounds.h"
#include "combat/prim_common.h"
#include "combat/sight.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/queries.h"
#include "map/view.h"
#include "records/action_code.h"
#include "records/game_tables.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/event_sounds.h"
#include "rules/mission.h"
#include "rules/predicates.h"
#include "rules/turns.h"
#include "sound/ambient.h"

namespace {

// One price for all support codes. The same value goes to the refusal test and to the payment, so
// the two cannot disagree.
constexpr int16_t kCallCost = 40;
constexpr int16_t kSoundFiled = 704, kSoundQueueFull = 706;
constexpr int16_t kSupportArtillery = 0, kSupportMortar = 1, kSupportAir = 2;

int16_t Clamp(int32_t v, int32_t lo, int32_t hi) { return int16_t(v < lo ? lo : v > hi ? hi : v); }

// 0 to 2 cells towards +x and +y, kept on the map, on the top level of the
// cell (level 0 for a column without ground, so no blast starts at -1).
void Scatter(SupportRequest& r) {
    const int32_t dx = Random(3);
    const int32_t dy = Random(3);
    // The sum is formed in 32 bits and clamped before it is narrowed. Near the far edge the
    // scatter shrinks: one cell from the last column, a dx of 2 still moves the target by 1.
    r.x = Clamp(r.x + dx, g_MapBounds.x_min, kMapWidth - 1);
    r.y = Clamp(r.y + dy, g_MapBounds.y_min, kMapHeight - 1);
    const int16_t top = GetTopTileLevel(r.x, r.y);
    r.level = top < 0 ? int16_t(0) : top;
}

bool Viewing() { return CurrentSide == ViewingSide; }

// Which support count a call uses and how much of it.
void UseSupport(int16_t code, int16_t nation) {
    int16_t kind = -1, used = 0;
    switch (code) {
        case ACTION_CALL_ARTILLERY_1: kind = kSupportArtillery, used = 1; break;
        case ACTION_CALL_ARTILLERY_2: kind = kSupportArtillery, used = 2; break;
        case ACTION_CALL_MORTAR_1: kind = kSupportMortar, used = 1; break;
        case ACTION_CALL_MORTAR_2: kind = kSupportMortar, used = 2; break;
        case ACTION_CALL_AIR_1: kind = kSupportAir, used = 1; break;
        case ACTION_CALL_AIR_2: kind = kSupportAir, used = 2; break;
        default: return;   // the mission record keeps no medic count
    }
    // A two-salvo call with one attack left, or an order from a peer or the
    // computer opponent, would otherwise leave a negative count.
    int16_t percent = 0, attacks = 0;
    if (GetNationSupport(nation, kind, &percent, &attacks) == 1)
        SetNationSupport(nation, kind, percent, int16_t(attacks > used ? attacks - used : 0));
}

// An entry of -1 in first place ends the queue, so whatever lies behind it no longer counts.
void EmptyAnimQueue() { AnimQueue[0] = -1; }

void QueueEffect(int16_t effect, const SupportRequest& r) {
    int16_t x1, y1, z1, x2, y2, z2;
    int32_t sx, sy;
    // Without a box for the effect nothing is queued. Salvos does not look at this and deals its
    // damage all the same.
    if (!GetEffectCellBox(effect, r.x, r.y, r.level, &x1, &y1, &z1, &x2, &y2, &z2, &sx, &sy)) return;
    AnimQueueAdd(40, 23, effect, 0, 1, 0, 1, sx, sy, x1, y1, z1, x2, y2, z2);
}

void Salvos(SupportRequest r, int16_t passes, bool artillery) {
    const int16_t effect = artillery ? 52 : 55, radius = artillery ? 4 : 2, strength = artillery ? 400 : 200;
    for (int16_t p = 0; p < passes; ++p) {
        // The request is a private copy, so the shift adds to the scatter given at filing and does
        // not reach the queue entry. Called on x = 10, the first salvo can land as far as 12 and
        // the second as far as 14.
        if (p == 1) Scatter(r);
        EmptyAnimQueue();
        QueueEffect(effect, r);
        if (artillery) {
            Target_ClearHitFlags();
            PlayUiSound(90);
            WaitTicks(40);
            Target_CollectBlastShell(4, r.x, r.y, r.level);
        } else {
            Target_CollectBlastShell(2, r.x, r.y, r.level);
            PlayUiSound(150);
            Target_ClearHitFlags();
            WaitTicks(42);
        }
        // Two damage calls share one centre and radius: the first carries the weapon's own
        // strength, 400 or 200, the second a fixed 80.
        Target_DamageBlastArea(radius, 1, strength, r.x, r.y, r.level, 6, 1);
        Target_DamageBlastArea(radius, 4, 80, r.x, r.y, r.level, 6, 1);
        // The shake must be switched off again before the final RunAnimQueue(0), so it lasts for
        // just the three runs between.
        SetViewShake(1);
        for (int i = 0; i < 3; ++i) RunAnimQueue(1);
        SetViewShake(0);
        RunAnimQueue(0);
        Target_RedrawHitFlags();
    }
}

// Sets the rhythm of a strafing pass: one sound and four queue runs after each pair of lines,
// which makes 40 runs for the ten pairs of a pass.
void PairDone() {
    PlayItemSound(7, 1, 2);
    for (int i = 0; i < 4; ++i) RunAnimQueue(1);
}

void AirStrike(const SupportRequest& r, int16_t passes) {
    // Kind A runs along the columns x and x + 1, kind B along the rows.
    const bool bFirst = Random(2) == 0;
    const int16_t x = r.x, y = r.y, z = r.level;
    for (int16_t p = 0; p < passes; ++p) {
        if (p > 0) WaitTicks(10);
        PlaySupportCallSound();
        EmptyAnimQueue();
        // The second pass takes the kind the first did not. With bFirst true, pass 0 is kind B and
        // pass 1 is kind A; with bFirst false it is the reverse.
        const bool kindB = (p == 0) == bFirst;
        // The aim walks from five cells beyond the target down to one, and the next loop carries
        // it on to four cells past. For x = 20 and kind B the lines end at x = 25 to 21, then 20
        // to 16. Each line has its own slot: 40 to 49 here, 50 to 59 below, with the second gun on
        // the odd number.
        for (int16_t m = 5; m >= 1; --m) {
            const int16_t a = int16_t(40 + 2 * (5 - m));
            if (kindB) {
                StrafeRun(int16_t(x + m), y, z, 3, a);
                StrafeRun(int16_t(x + m), int16_t(y + 1), z, 3, int16_t(a + 1));
            } else {
                StrafeRun(x, int16_t(y + m), z, 5, a);
                StrafeRun(int16_t(x + 1), int16_t(y + m), z, 5, int16_t(a + 1));
            }
            // StrafeRun's result is ignored: a line whose end is off the playable area draws
            // nothing, yet the pair keeps its time.
            PairDone();
        }
        for (int16_t m = 0; m <= 4; ++m) {
            const int16_t a = int16_t(50 + 2 * m);
            if (kindB) {
                StrafeRun(int16_t(x - m), y, z, 3, a);
                StrafeRun(int16_t(x - m), int16_t(y + 1), z, 3, int16_t(a + 1));
            } else {
                StrafeRun(x, int16_t(y - m), z, 5, a);
                StrafeRun(int16_t(x + 1), int16_t(y - m), z, 5, int16_t(a + 1));
            }
            PairDone();
        }
        RunAnimQueue(0);
    }
}

}  // namespace

int16_t prim_CallSupport(int16_t code, int16_t side, int16_t x, int16_t y, int16_t z) {
    const TeamRecord* team = TeamAt(side);
    // The range test relies on the support codes being consecutive, from the first artillery code
    // to the medic.
    if (!team || code < ACTION_CALL_ARTILLERY_1 || code > ACTION_CALL_MEDIC) return -1;
    const int16_t s = team->soldier;
    if (!MsnCharAt(s)) return -1;
    const int16_t nation = GetNationOfTeam(side);
    RandomSetTag("prim_CallSupport");
    if (PrimExhausted(s, 1) || PrimPointSaveRefuses(s, kCallCost, 1)) return -1;
    int16_t index = -1;
    for (int16_t i = 0; i < kSupportRequests && index < 0; ++i)
        if (GetSupportRequest(i).active == 0) index = i;
    // This comes before any payment, so a full queue costs the soldier no points and the nation no
    // support.
    if (index < 0) {
        if (Viewing()) PlayUiSound(kSoundQueueFull);
        return 0;
    }
    SupportRequest r{};
    r.active = 1;
    r.code = code;
    r.side = side;
    r.x = x;
    r.y = y;
    r.level = z;
    switch (code) {
        case ACTION_CALL_ARTILLERY_1:
        case ACTION_CALL_ARTILLERY_2:
            Scatter(r);
            // Artillery is the one kind with a random delay, 2 to 6 turns; mortars take 2 and
            // aircraft 3. Air calls are not scattered, since their cell is chosen anew on arrival.
            r.turnsLeft = int16_t(Random(5) + 2);
            break;
        case ACTION_CALL_MORTAR_1:
        case ACTION_CALL_MORTAR_2:
            Scatter(r);
            r.turnsLeft = 2;
            break;
        case ACTION_CALL_AIR_1:
        case ACTION_CALL_AIR_2: r.turnsLeft = 3; break;
        default: r.turnsLeft = 0; break;
    }
    SetSupportRequest(index, r);
    PrimPayPoints(s, kCallCost);
    if (Viewing()) PlayUiSound(kSoundFiled);
    UseSupport(code, nation);
    return 1;
}

int16_t prim_InitiateSupport(int16_t side) {
    TeamRecord* team = TeamAt(side);
    if (!team) return 0;
    const int16_t e = team->number;
    RandomSetTag("prim_InitiateSupport");
    // The team number doubles as the queue index, so it is checked against the queue size before
    // the entry is read.
    if (e < 0 || e >= kSupportRequests) return 0;
    SupportRequest r = GetSupportRequest(e);
    if (r.code == ACTION_CALL_AIR_1 || r.code == ACTION_CALL_AIR_2) {
        // The strike's target is chosen when it arrives; a cell off the map
        // from a bad record keeps the called one.
        if (CellAt(team->targetX, team->targetY, team->targetZ)) {
            r.x = team->targetX;
            r.y = team->targetY;
            r.level = team->targetZ;
        }
    }
    CentreViewOnCellPanel(r.x, r.y, 0);
    if (MsnCharAt(team->soldier)) RedrawSoldierVisibility(ViewingSide, team->soldier, 0);
    PrimRefreshView(1);
    // The view has already been centred and refreshed by now, so an inactive entry still moves the
    // view but fires nothing.
    if (!r.active) return 0;
    // The copy keeps the request for the work below while the entry is released first. The same
    // call therefore cannot be carried out twice.
    const SupportRequest due = r;
    r.active = 0;
    SetSupportRequest(e, r);
    const int16_t passes =
        due.code == ACTION_CALL_ARTILLERY_2 || due.code == ACTION_CALL_MORTAR_2 || due.code == ACTION_CALL_AIR_2 ? 2 : 1;
    switch (due.code) {
        case ACTION_CALL_ARTILLERY_1:
        case ACTION_CALL_ARTILLERY_2: Salvos(due, passes, true); break;
        case ACTION_CALL_MORTAR_1:
        case ACTION_CALL_MORTAR_2: Salvos(due, passes, false); break;
        case ACTION_CALL_AIR_1:
        case ACTION_CALL_AIR_2: AirStrike(due, passes); break;
        default: break;
    }
    PrimRefreshSight(1);
    // The view is drawn whole from the map once the fire is over: the men it
    // killed lie as the map holds the dead, not in the last frame of their
    // fall, and nothing of its effects stays drawn.
    PrimRefreshView(1);
    return 1;
}

bool StrafeLineEnds(int16_t x, int16_t y, int16_t z, int16_t direction, StrafeLineGeometry* out) {
    if (x < g_MapBounds.x_min || x >= kMapWidth || y < g_MapBounds.y_min || y >= kMapHeight || z < 0 || z > 6)
        return false;
    const bool alongY = direction == 5;
    const int16_t dx = alongY ? 0 : 1, dy = alongY ? 1 : 0, dz = 1;
    int16_t cx = x, cy = y, cz = z;
    // Climbs one level for each cell of travel until a coordinate passes its limit. The start is
    // inside, so at least one step is taken, and the step back after the loop lands on the last
    // valid cell.
    while (cx < kMapWidth && cy < kMapHeight && cz < 7) {
        cx = int16_t(cx + dx);
        cy = int16_t(cy + dy);
        cz = int16_t(cz + dz);
    }
    cx = int16_t(cx - dx);
    cy = int16_t(cy - dy);
    cz = int16_t(cz - dz);
    // A cell is three sub-cells wide and + 1 is its middle; adding the step picks the far edge,
    // subtracting it the near one. From (10, 5, 0) in direction 3, on a map wide enough, the top
    // cell is (16, 5, 6), so the line runs from (50, 16, 20) to (30, 16, 0), an exact diagonal.
    out->from = Point3{int16_t(3 * cx + dx + 1), int16_t(3 * cy + dy + 1), int16_t(3 * cz + dz + 1)};
    out->to = Point3{int16_t(3 * x + 1 - dx), int16_t(3 * y + 1 - dy), int16_t(3 * z + 1 - dz)};
    out->fire = alongY ? 1 : 7;
    return true;
}

int16_t StrafeRun(int16_t x, int16_t y, int16_t z, int16_t direction, int16_t slot) {
    StrafeLineGeometry line{};
    if (!StrafeLineEnds(x, y, z, direction, &line)) return -1;
    // The flags are cleared and redrawn around each single line, so one line's hits are not
    // carried into the next.
    Target_ClearHitFlags();
    Target_StrafeLine(line.from, line.to, 1, 13, line.fire, 9, slot);
    Target_RedrawHitFlags();
    return 1;
}
