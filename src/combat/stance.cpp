// Stance, facing and look.
#include "combat/stance.h"

#include <string>

#include "anim/anim.h"
#include "combat/anim_slots.h"
#include "combat/prim_common.h"
#include "combat/sight.h"
#include "combat/sight_lines.h"
#include "combat/step_tests.h"
#include "core/texts.h"
#include "map/cells.h"
#include "map/characters.h"
#include "platform/platform.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/rules.h"
#include "rules/tactical_screen.h"

namespace {

// Carries out a soldier's stance changes, turns and looks: tests whether he may act, takes the
// points, then updates his record, plays the animation and brings sight up to date.
// prim_ChangeStance, prim_TurnCharacter and prim_Look refuse with -1 before points are paid;
// ForceStanceChange and prim_DropProne change the posture without paying. Ordered and free turns
// share PlayTurn, which runs TurnStep for each eighth of the circle. Sight is updated in a fixed
// order: the matrix first, then UpdateTeamVisibility, then UpdateLocalTeamVisibility.
constexpr int16_t kConeRange = 16;

// What each action costs in points: a turn one for every eighth of a
// circle; a stance change to or from kneeling the half cost, standing to
// prone and back the whole.
constexpr int16_t kTurnStepCost = 1;
constexpr int16_t kHalfStanceCost = 2, kWholeStanceCost = 4;
constexpr int16_t kLookCost = 5;

int16_t TurnCost(int16_t steps) { return int16_t(steps * kTurnStepCost); }

struct AnimKeys {
    int16_t action, weapon, mode;
};

void SetInStep(int16_t s, int16_t v) {
    if (AnimSlot* slot = AnimSlotAt(s)) slot->inStep = v;
}

// -1 stands for a soldier without an animation slot; TurnStep passes it on to the engine calls
// untested.
int32_t AnimIdOf(int16_t s) {
    const AnimSlot* slot = AnimSlotAt(s);
    return slot ? slot->animId : -1;
}

void ClearOwnOccupied(const MsnChar& c) { SetCellOccupied(c.cell[0], c.cell[1], c.cell[2], 0); }

void RedrawPanelMinimap() {
    TacticalView().RedrawPanelMinimap();
}

// The animation of one turn step. The order's own turn shows the gait he
// walks in; the turn before an attack always shows the plain pose.
AnimKeys TurnStepKeys(int16_t s, const MsnChar& c, bool free) {
    const int16_t wc = GetSoldierWeaponClass(s);
    switch (c.posture) {
        case kPostureKneeling:
            return c.busy ? AnimKeys{12, wc, 2} : AnimKeys{4, wc, 0};
        case kPostureStanding:
            if (free) return {5, wc, 0};
            if (GetCharacterLink(s) >= 0) return {47, 0, 0};
            if (c.moveMode == 1) return {1, wc, 0};
            if (c.moveMode == 2) return {2, wc, 0};
            return {5, wc, 0};
        case kPostureProne:
            if (free) return {8, wc, 0};
            return wc == 5 ? AnimKeys{8, wc, 0} : AnimKeys{3, wc, 0};
        default:
            // An unknown posture is reported, and the keys of his present animation are handed
            // back so that the turn can still go on.
            plat::MessageBox("ERROR.", "ERROR in Height.", 0);
            return {int16_t(c.animAction), int16_t(c.animWeapon), int16_t(c.animMode)};
    }
}

// One 45-degree step of a turn, shown from two frames before its end.
void TurnStep(int16_t s, MsnChar& c, int16_t f, bool free) {
    // The new direction f is passed explicitly because the record still holds the old facing here.
    VisMarkViewCone(c.cell[0], c.cell[1], ViewConeLevel(c.cell[2], c.posture), f, kConeRange);
    const AnimKeys k = TurnStepKeys(s, c, free);
    SetCharAnim(s, k.action, k.weapon, f, k.mode, 1);
    // The entry makes f his facing; without an animation slot it is set here.
    c.facing = f;
    ClearOwnOccupied(c);
    const int32_t id = AnimIdOf(s);
    AnimEngineSetIdleState(id, 0, 1);
    AnimEngineSetCurrFrame(id, AnimEngineGetTotalFrames(id) - 2);
    if (!free) AnimEngineSetNumLoops(id, 1);
    c.animDrift = 0;
    if (free) {
        UpdateAnimSlotRect(s);
        RedrawCharAnimArea(s, 0);
    } else {
        // An ordered turn recomputes sight at each step, so enemies can come into view midway; a
        // free turn leaves this to TurnCharacterFree, once at the end.
        RefreshCharSight(s);
    }
    AnimateCharacter(s, 0);
    ShowCharAnimEnd(s);
    AnimEngineSetIdleState(id, 1, 0);
}

// Pays for the whole turn first, then shows it step by step. The caller has made the tests:
// nothing is refused here, and a free turn pays as well. From facing 6 to 1, TurnSteps gives 3
// steps with sense 1, so 3 points are paid and the steps face 7, 0 and 1.
void PlayTurn(int16_t s, MsnChar& c, int16_t direction, bool free) {
    int16_t sense = 0;
    const int16_t n = TurnSteps(c.facing, direction, &sense);
    PrimPayPoints(s, TurnCost(n));
    SyncPlacementFacing(s, direction);
    // The starting facing is kept because TurnStep overwrites c.facing, while each step is counted
    // from the start.
    const int16_t f0 = c.facing;
    if (!free) AnimQueueAddSoldier(s, 0);
    for (int16_t i = 1; i <= n; ++i) TurnStep(s, c, int16_t((f0 + sense * i) & 7), free);
    SetInStep(s, 0);
}

bool ValidStance(int16_t stance) { return stance == 1 || stance == 2 || stance == 4; }

}  // namespace

// A standing soldier at level 3 gets his cone from level 4, one at level 6 from level 6; other
// postures keep their own level.
int16_t ViewConeLevel(int16_t level, int16_t posture) {
    // A standing soldier's eye is in the level above, but no cone is marked
    // above the top level.
    return posture == kPostureStanding && level < 6 ? int16_t(level + 1) : level;
}

// ---- Stance ---------------------------------------------------------------------------
int16_t StanceTransitionActions(int16_t from, int16_t to, int16_t* first, int16_t* second) {
    // A change between standing and prone passes through kneeling: its two actions are those of
    // the two single changes, 4 then 8 down, 9 then 5 up. A second action of 0 means there is
    // none.
    static const struct {
        int16_t from, to, first, second;
    } kTable[] = {{kPostureStanding, kPostureProne, 4, 8},    {kPostureProne, kPostureStanding, 9, 5},
                  {kPostureStanding, kPostureKneeling, 4, 0}, {kPostureKneeling, kPostureStanding, 5, 0},
                  {kPostureKneeling, kPostureProne, 8, 0},    {kPostureProne, kPostureKneeling, 9, 0}};
    for (const auto& r : kTable)
        if (r.from == from && r.to == to) {
            if (first) *first = r.first;
            if (second) *second = r.second;
            return 1;
        }
    // No row fits, as for two equal postures: the outputs are left untouched.
    return 0;
}

// Any pair other than standing and prone costs the half, even two equal postures, so the caller
// must rule those out first.
int16_t StanceChangeCost(int16_t from, int16_t to) {
    const bool whole = (from == kPostureProne && to == kPostureStanding) || (from == kPostureStanding && to == kPostureProne);
    return whole ? kWholeStanceCost : kHalfStanceCost;
}

int16_t prim_ChangeStance(int16_t s, int16_t stance) {
    MsnChar* c = MsnCharAt(s);
    if (!c || !ValidStance(stance)) return -1;
    if (!SB_CheckHeight(c->cell[0], c->cell[1], c->cell[2], uint8_t(c->posture), uint8_t(stance))) return -1;
    if (stance == c->posture) return -1;
    if (PrimExhausted(s, 1)) return -1;
    // The cost must be taken before ForceStanceChange, which overwrites the posture it is derived
    // from.
    const int16_t cost = StanceChangeCost(c->posture, stance);
    if (PrimPointSaveRefuses(s, cost, 1)) return -1;
    PrimPayPoints(s, cost);
    ForceStanceChange(s, stance);
    return 1;
}

// Makes the change without testing points, headroom or the stance value; prim_ChangeStance does
// that beforehand. A soldier with damage of 100 or more is left as he is.
void ForceStanceChange(int16_t s, int16_t stance) {
    MsnChar* c = MsnCharAt(s);
    if (!c) return;
    if (c->damage >= 100) {
        plat::MessageBox("ForceStanceChange - Character is dead", "warning", 0);
        return;
    }
    // The body cells are cleared while the record still has the old posture and set again after
    // the new one is written; swapping these steps would mismatch cells and posture.
    SetSoldierBodyCells(s, 0);
    const int16_t previous = c->posture;
    c->restorePosture = previous;
    c->posture = stance;
    SetSoldierBodyCells(s, 1);
    VisMarkViewCone(c->cell[0], c->cell[1], ViewConeLevel(c->cell[2], stance), c->facing, kConeRange);
    if (previous != stance) prim_PlayStanceTransition(s, previous, stance);
    RefreshSightMatrix();
    UpdateTeamVisibility(1);
    UpdateLocalTeamVisibility();
    RedrawPanelMinimap();
    SetInStep(s, 0);
}

// Returns the animation id, or -1 without a soldier or slot. Where the table has no transition the
// id comes back with nothing played or queued.
int32_t prim_PlayStanceTransition(int16_t s, int16_t from, int16_t to) {
    MsnChar* c = MsnCharAt(s);
    AnimSlot* slot = AnimSlotAt(s);
    if (!c || !slot) return -1;
    int16_t first = 0, second = 0;
    if (!StanceTransitionActions(from, to, &first, &second)) return slot->animId;
    const int16_t wc = GetSoldierWeaponClass(s);
    // The animation draws him now, not the map.
    ClearOwnOccupied(*c);
    AnimEngineSetIdleState(slot->animId, 0, 0);
    SetCharAnim(s, first, wc, c->facing, 0, 1);
    if (second) SetCharAnim(s, second, wc, c->facing, 0, 1);
    c->animDrift = 0;
    AnimateCharacter(s, 0);
    slot->vOffset = slot->vSpeed = 0;
    slot->x1 = c->cell[0], slot->y1 = c->cell[1], slot->z1 = c->cell[2];
    slot->x2 = c->prevCell[0], slot->y2 = c->prevCell[1], slot->z2 = c->prevCell[2];
    // The queue is overwritten to hold just this soldier, with -1 as its end mark.
    AnimQueue[0] = slot->animId;
    AnimQueue[1] = -1;
    return slot->animId;
}

// ---- Facing ---------------------------------------------------------------------------
int16_t TurnSteps(int16_t from, int16_t to, int16_t* sense) {
    // The mask wraps the difference into 0..7, also when it is negative: from 6 to 1 is -5, which
    // gives 3.
    const int16_t k = int16_t((to - from) & 7);
    int16_t dir = 0, n = 0;
    if (k == 0) {
        dir = 0, n = 0;
    } else if (k <= 4) {
        // An about-turn (k = 4) is equally long both ways and goes by increasing directions.
        dir = 1, n = k;
    } else {
        // The other way round is shorter: from 1 to 7, k is 6, so 2 steps with sense -1.
        dir = -1, n = int16_t(8 - k);
    }
    if (sense) *sense = dir;
    return n;
}

int16_t prim_TurnCharacter(int16_t s, int16_t direction) {
    MsnChar* c = MsnCharAt(s);
    if (!c || direction < 0 || direction > 7) return -1;
    // Already facing there counts as success and costs nothing.
    if (direction == c->facing) return 1;
    int16_t sense = 0;
    const int16_t n = TurnSteps(c->facing, direction, &sense);
    if (PrimExhausted(s, 1) || PrimPointSaveRefuses(s, TurnCost(n), 1)) {
        SetInStep(s, 0);
        return -1;
    }
    PlayTurn(s, *c, direction, false);
    // Drops a view refresh requested up to this point, including during the turn's steps.
    g_ViewRefreshRequest = 0;
    return 1;
}

// Skips the exhaustion and point-saving tests of prim_TurnCharacter and answers 1 even for a bad
// soldier or direction, so the result does not tell whether he turned.
int16_t TurnCharacterFree(int16_t s, int16_t direction) {
    MsnChar* c = MsnCharAt(s);
    if (!c || direction < 0 || direction > 7) return 1;
    if (direction == c->facing) return 1;
    PlayTurn(s, *c, direction, true);
    RefreshSightMatrix();
    UpdateTeamVisibility(1);
    UpdateLocalTeamVisibility();
    return 1;
}

void SyncPlacementFacing(int16_t s, int16_t direction) {
    if (direction < 0 || direction > 7 || !PlacementAt(s)) return;
    // The class code holds the facing in its remainder by 8: of a code 43, the 40 is kept and the
    // 3 gives way to the new facing's value.
    const int16_t code = int16_t(GetCharacterClassCode(s) / 8);
    SetCharacterClassCode(s, int16_t(code * 8 + PlacementFacingOf(direction)));
}

void RefreshCharSight(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    const TeamRecord* local = TeamAt(CurrentSide);
    if (!c) return;
    // The map draws him while sight is computed (the drawing marks follow
    // the occupied bit); while he turns, the animation draws him.
    if (local && ((local->seenMask >> s) & 1u)) SetCellOccupied(c->cell[0], c->cell[1], c->cell[2], 1);
    RefreshSightMatrix();
    UpdateTeamVisibility(1);
    // Cleared again before the local display is updated, whether or not it was set above, since
    // the animation goes on drawing him.
    ClearOwnOccupied(*c);
    UpdateLocalTeamVisibility();
}

int16_t prim_Look(int16_t s) {
    MsnChar* c = MsnCharAt(s);
    if (!c) return -1;
    if (PrimExhausted(s, 1)) return -1;
    if (PrimPointSaveRefuses(s, kLookCost, 1)) return -1;
    PrimPayPoints(s, kLookCost);
    const int16_t f = c->facing;
    for (int16_t t = 0; t < kMissionSlots; ++t) {
        // His facing is turned one step to each side just for the two tests and put back before
        // the next target; f = 0 gives 7 and 1.
        c->facing = int16_t((f + 7) & 7);
        const int16_t a = CanSeeSoldier(s, t);
        c->facing = int16_t((f + 1) & 7);
        const int16_t b = CanSeeSoldier(s, t);
        c->facing = f;
        // Sight is only added, so what he already saw stays. No RefreshSightMatrix follows here,
        // unlike after a turn, and UpdateTeamVisibility works on these entries.
        SightMatrix[s][t] = int16_t(SightMatrix[s][t] | a | b);
    }
    // Three 90-degree cones, for f = 0 those of 0, 2 and 6, reveal three quarters of the circle
    // around him.
    VisMarkViewAround(c->cell[0], c->cell[1], ViewConeLevel(c->cell[2], c->posture), f, kConeRange);
    if (CurrentSide == ViewingSide && g_ViewRefreshRequest) {
        g_ViewRefreshRequest = 0;
        TacticalView().RequestAfterActionRefresh();
    }
    UpdateTeamVisibility(1);
    UpdateLocalTeamVisibility();
    RedrawPanelMinimap();
    return 1;
}

// Changes the record and body cells alone: no points, animation or sight update, which are left to
// the caller. The former posture is kept in restorePosture.
void prim_DropProne(int16_t s) {
    MsnChar* c = MsnCharAt(s);
    if (!c) return;
    SetSoldierBodyCells(s, 0);
    c->restorePosture = c->posture;
    c->posture = kPostureProne;
    // From 100 damage on he no longer takes up body cells, so the cleared ones stay clear.
    if (c->damage < 100) SetSoldierBodyCells(s, 1);
}
