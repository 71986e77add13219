// Close fights, wounds, collapse, death and the blast's effect on a body.
#include "combat/wounds.h"

#include <initializer_list>

#include "anim/anim.h"
#include "combat/anim_slots.h"
#include "combat/combat.h"
#include "combat/prim_common.h"
#include "combat/sight.h"
#include "combat/stance.h"
#include "combat/step_tests.h"
#include "core/chance.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/map.h"
#include "map/queries.h"
#include "map/view.h"
#include "records/game_state.h"
#include "records/items.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/mesh.h"
#include "rules/predicates.h"
#include "rules/upward.h"
#include "rules/tactical_screen.h"
#include "rules/turns.h"
#include "sound/ambient.h"
#include "sound/voices.h"

namespace {

// Sprite types run from 0 to 20; prim_DebugUniform refuses a side number outside that range.
constexpr int16_t kSpriteTypes = 21;
// What a blow in hand-to-hand fighting costs its striker in points.
constexpr int16_t kUnarmedBlowCost = 10, kArmedBlowCost = 8;

void SetOccupied(const MsnChar& c, int16_t on) { SetCellOccupied(c.cell[0], c.cell[1], c.cell[2], on); }

int32_t AnimIdOf(int16_t s) {
    const AnimSlot* slot = AnimSlotAt(s);
    // A soldier without a slot gives -1, which the callers pass on to the animation engine as it
    // is.
    return slot ? slot->animId : -1;
}

// The soldier's vertical speed, which the animation player adds on every
// frame (a slope step leaves it set), and his slot's.
void SetVerticalSpeed(int16_t s, double v) {
    if (MsnChar* c = MsnCharAt(s)) c->animDrift = v;
    if (AnimSlot* slot = AnimSlotAt(s)) slot->vSpeed = v;
}

void EmptyAnimQueue() { AnimQueue[0] = -1; }

bool SeenByViewingSide(int16_t s) {
    const TeamRecord* view = TeamAt(ViewingSide);
    // Soldier 5 is read from bit 5 of the mask. The index is tested before the shift, because
    // shifting by a negative number is undefined.
    return view && s >= 0 && s < 40 && ((view->seenMask >> s) & 1u);
}

int16_t DirectionBetween(const MsnChar& a, const MsnChar& b) {
    return DirectionTo(a.cell[0], a.cell[1], a.cell[2], b.cell[0], b.cell[1], b.cell[2]);
}

// Plays a row of one-shot actions (weapon key 0, mode 0, one loop each) as
// one animation; his cell is left to the animation while it plays.
void PlayActions(int16_t s, std::initializer_list<int16_t> actions) {
    // Indexes the table directly, so callers must have checked the soldier. The facing is read
    // here, which is why a turn has to be finished before this is called.
    MsnChar& c = g_MsnChar[s];
    SetOccupied(c, 0);
    AnimEngineSetIdleState(AnimIdOf(s), 0, 0);
    for (int16_t a : actions) SetCharAnim(s, a, 0, c.facing, 0, 1);
    AnimateCharacter(s, 0);
    SetOccupied(c, 1);
    ReturnToRestPose(s);
}

// The blow of a winner (or of an attacker on a helpless man): unarmed, the
// finishing blow or the three-part attack; armed, one of two strokes.
void PlayUnarmedAttack(int16_t s) {
    const int16_t middle = Random(2) == 1 ? 24 : 25;
    // Three actions run as one attack, with only the middle one drawn at random.
    PlayActions(s, {23, middle, 26});
}

// The loser of the fight: shown at death's door, he falls and is killed.
int16_t FinishLoser(int16_t loser, int16_t winner) {
    MsnChar& l = g_MsnChar[loser];
    // 99 is just short of the 100 that KillAt sets, so he is still alive in the records while the
    // fall plays. KillSoldier comes after the queue has run.
    l.damage = 99;
    EmptyAnimQueue();
    AnimQueueAddSoldier(loser, 0);
    AnimateHitReaction(loser, DirectionBetween(l, g_MsnChar[winner]), 1);
    RunAnimQueue(0);
    const int16_t result = KillSoldier(loser);
    // The last frame of his fall is still on the screen, while the map now
    // holds his body and what he dropped: the view is drawn again from it.
    TacticalView().RefreshView(1);
    return result;
}

void StandUpForFight(int16_t s) {
    MsnChar& c = g_MsnChar[s];
    SetOccupied(c, 0);
    RedrawCharAnimArea(s, 0);
    ForceStanceChange(s, 4);
    SetOccupied(c, 1);
}

bool Ahead(int16_t facing, int16_t d) {
    // Ahead means the facing itself or one step to either side, across the wrap. Facing 7 with
    // direction 0 gives a difference of 1 and counts; facing 2 with direction 5 gives 3 and does
    // not.
    const int16_t diff = int16_t((d - facing + 8) & 7);
    return diff == 0 || diff == 1 || diff == 7;
}

// The wall slot that a soldier faces in an odd direction, with the level
// raise of a sloped own cell; 0 for an even direction or a cell outside
// the map.
int16_t FacingSlot(const MsnChar& c, int16_t dir, int16_t* x, int16_t* y, int16_t* level, int16_t* slot) {
    // A wall between two cells is stored with just one of them, so directions 3 and 5 look in the
    // neighbour. From (4, 6), direction 3 gives slot 1 of (5, 6), while direction 7 gives slot 1
    // of (4, 6) itself.
    int16_t cx = c.cell[0], cy = c.cell[1];
    switch (dir) {
        case 1: *slot = 2; break;
        case 3: *slot = 1; ++cx; break;
        case 5: *slot = 2; ++cy; break;
        case 7: *slot = 1; break;
        default: return 0;
    }
    if (cx < 0 || cy < 0 || cx >= kMapWidth || cy >= kMapHeight) return 0;
    int16_t l = c.cell[2];
    const int16_t base = GetCellBaseClass(c.cell[0], c.cell[1], c.cell[2]);
    if (base == 2 || base == 4 || base == 6 || base == 8) ++l;
    // Tested after the raise, since a slope on level 6 would lead to 7. The outputs are written
    // only once all tests have passed.
    if (l < 0 || l >= 7) return 0;
    *x = cx;
    *y = cy;
    *level = l;
    return 1;
}

// Declared ahead because KillAt and KillCarried call each other.
int16_t KillAt(int16_t s, bool byBlast, int depth);

// Whoever he carries dies first, at his cell. A chain of links deeper than
// the soldier table is damaged data and is not followed.
void KillCarried(int16_t s, bool byBlast, int depth) {
    const int16_t linked = GetCharacterLink(s);
    MsnChar* l = MsnCharAt(linked);
    if (!l || linked == s || depth >= kMissionSlots) return;
    const MsnChar& c = g_MsnChar[s];
    // The carried man takes the carrier's cell first, because his own death uses it for the body
    // cells, the occupied mark and his items.
    l->cell[0] = c.cell[0];
    l->cell[1] = c.cell[1];
    l->cell[2] = c.cell[2];
    KillAt(linked, byBlast, depth + 1);
}

// Kills whoever he carries, then clears him from the map according to where he is, and last marks
// him dead. By blast, a man on the ground drops no items and leaves no body mark here, and sight
// is not recomputed, so the caller has to deal with these.
int16_t KillAt(int16_t s, bool byBlast, int depth) {
    MsnChar* c = MsnCharAt(s);
    if (!c) return 0;
    KillCarried(s, byBlast, depth);
    switch (GetCharacterPlacementType(s)) {
        // A crewman occupies no cell of his own, so there are no marks to clear.
        case kPlacementInVehicle:
            DumpCharItemsToTile(s);
            c->damage = 100;
            break;
        case kPlacementCarried: {
            const int32_t carrier = GetCharacterCell(s);
            // The placement cell of a carried man is his carrier's index. The carrier's link is
            // cut so that he does not go on holding a dead man.
            if (carrier >= 0 && carrier < kMissionSlots) SetCharacterLink(int16_t(carrier), -1);
            c->damage = 100;
            DumpCharItemsToTile(s);
            SetSoldierBodyCells(s, 0);
            SetOccupied(*c, 0);
            break;
        }
        default:
            c->damage = 100;
            if (!byBlast) DumpCharItemsToTile(s);
            SetSoldierBodyCells(s, 0);
            SetOccupied(*c, 0);
            // The body is drawn two steps back from his facing: facing 0 gives 6 and facing 3
            // gives 1.
            if (!byBlast)
                SetCellCodeGroup(c->cell[0], c->cell[1], c->cell[2], GetSpriteSideGroup(int16_t(c->spriteType)),
                                 int16_t((c->facing + 6) & 7));
            break;
    }
    ComputerOpponent().AIRemoveSideMember(c->team, s);
    c->selected = 0;
    // Set only after the switch, which still needs his former placement to choose the right
    // clearing.
    SetCharacterPlacementType(s, kPlacementDead);
    if (!byBlast) {
        RefreshSightMatrix();
        UpdateTeamVisibility(1);
        UpdateLocalTeamVisibility();
    }
    return 1;
}

}  // namespace

// Adds to a wound and kills anyone the soldier carries, whatever the number of points, even 0.
// Callers that may have nothing to add must therefore skip the call, as WorsenWounds does.
void AddCharacterDamage(int16_t soldier, int16_t points) {
    MsnChar* c = MsnCharAt(soldier);
    if (!c) return;
    const int32_t sum = int32_t(c->damage) + int32_t(points);
    // The sum is made in 32 bits and clamped: 32760 + 100 stays at 32767 where 16 bits would wrap
    // to a negative wound.
    c->damage = int16_t(sum > INT16_MAX ? INT16_MAX : (sum < INT16_MIN ? INT16_MIN : sum));
    const int16_t linked = GetCharacterLink(soldier);
    MsnChar* l = MsnCharAt(linked);
    if (!l || linked == soldier) return;
    l->cell[0] = c->cell[0];
    l->cell[1] = c->cell[1];
    l->cell[2] = c->cell[2];
    KillSoldier(linked);
}

int16_t KillSoldier(int16_t s) { return KillAt(s, false, 0); }
int16_t KillSoldierByBlast(int16_t s) { return KillAt(s, true, 0); }

// A fight to the death: after the refusals, which give -1, a helpless defender is finished at
// once. Otherwise blows are exchanged until one man reaches 80 damage. Both ways end in
// FinishLoser, so the attacker may be the one who dies.
int16_t prim_HandToHandCombat(int16_t s, int16_t t) {
    RandomSetTag("prim_HandToHandCombat");
    MsnChar* a = MsnCharAt(s);
    MsnChar* d = MsnCharAt(t);
    if (!a || !d || s == t) return -1;
    const bool attackerArmed = GetItemCategory(a->heldItem) == kCatMelee;
    if (a->ap < 1 || !CanSoldierAct(s)) {
        PlayVoice(s, 12);
        return -1;
    }
    if (a->posture != kPostureStanding) {
        if (!SB_CheckHeight(a->cell[0], a->cell[1], a->cell[2], uint8_t(a->posture), 4)) return -1;
        SetOccupied(*a, 0);
        RedrawCharAnimArea(s, 0);
        ForceStanceChange(s, 4);
    }
    SetOccupied(*a, 1);
    if (Target_HandToHand(s, t) == 0) return -1;
    if (const TeamRecord* side = TeamAt(CurrentSide)) MarkShotSeen(side->soldier, t);
    // The attacker's advantage in percent on top of 50. It grows by 1 for each time the defender
    // has to stand up, turn round or change what he holds.
    int16_t mod = 3;

    // 2 means already standing, 1 that he can rise and 0 that there is no room; 0 makes him
    // helpless.
    const int16_t h = d->posture == kPostureStanding ? int16_t(2) : SB_CheckHeight(d->cell[0], d->cell[1], d->cell[2], uint8_t(d->posture), 4);
    const bool helpless = h == 0 || d->damage >= 80 || d->captured || !CanSoldierAct(t);
    if (h == 1 && !helpless) {
        StandUpForFight(t);
        ++mod;
    }
    const int16_t towardsDefender = DirectionBetween(*a, *d);
    if (a->facing != towardsDefender) TurnCharacterFree(s, towardsDefender);
    if (!helpless) {
        const int16_t towardsAttacker = DirectionBetween(*d, *a);
        if (d->facing != towardsAttacker) {
            TurnCharacterFree(t, towardsAttacker);
            ++mod;
        }
    }

    if (helpless) {
        if ((a->facing & 1) && Random(100) < 20) {
            PlayActions(s, {11});
        } else if (!attackerArmed) {
            PrimPayPoints(s, kUnarmedBlowCost);
            PlayUnarmedAttack(s);
        } else {
            PrimPayPoints(s, kArmedBlowCost);
            PlayActions(s, {int16_t(Random(2) == 1 ? 28 : 27)});
        }
        return FinishLoser(t, s);
    }

    bool defenderArmed = GetItemCategory(d->heldItem) == kCatMelee;
    if (!defenderArmed) {
        const int16_t knife = FindCarriedItemOfCategory(t, kCatMelee, 0);
        // He changes to a melee weapon of definition 0 if he carries one, and otherwise drops what
        // he holds and fights bare-handed. With empty hands and no such weapon nothing changes and
        // the attacker gains nothing.
        if (d->heldItem != -1 || knife != -1) {
            d->heldItem = knife;
            ++mod;
            defenderArmed = knife != -1;
        }
    }
    // Say mod is 3, with ranks 4 against 2: it becomes 5. A defender with fewer points makes it 6,
    // and one with a smaller penalty brings it back to 5, so the attacker wins a draw below 55.
    // Equal points count for the defender, equal penalties for the attacker.
    mod = int16_t(mod + a->rank - d->rank);
    mod = int16_t(mod + (d->ap < a->ap ? 1 : -1));
    mod = int16_t(mod + (d->penalty < a->penalty ? -1 : 1));

    // The odds stay fixed for the whole fight. It must end, because every exchange adds at least
    // 10 damage to its loser.
    for (;;) {
        const bool attackerWins = Random(100) < mod + 50;
        const int16_t winner = attackerWins ? s : t;
        const int16_t loser = attackerWins ? t : s;
        const bool armed = attackerWins ? attackerArmed : defenderArmed;
        MsnChar& w = g_MsnChar[winner];
        MsnChar& l = g_MsnChar[loser];
        if (!armed) {
            PrimPayPoints(winner, kUnarmedBlowCost);
            // The draw comes before the facing test, so a number is used up for even facings too;
            // swapping them would shift the later draws.
            if (Random(100) < 30 && (w.facing & 1)) PlayActions(winner, {11});
            else PlayUnarmedAttack(winner);
            PlayEffectSound(6);
        } else {
            PrimPayPoints(winner, kArmedBlowCost);
            PlayActions(winner, {int16_t(Random(2) == 1 ? 28 : 27)});
            PlayEffectSound(28);
        }
        SetOccupied(l, 0);
        AnimEngineSetIdleState(AnimIdOf(loser), 0, 0);
        SetCharAnim(loser, 46, 0, l.facing, 1, 2);
        AnimateCharacter(loser, 0);
        SetOccupied(l, 1);
        // 10 to 34 points from an armed blow and 10 to 14 from a bare-handed one.
        const int16_t points = int16_t(armed ? Random(25) + 10 : Random(5) + 10);
        const int16_t oldLevel = GetDamageLevel(loser);
        AddCharacterDamage(loser, points);
        // A fresh wound undoes earlier care, so WoundWorsening treats it as open again.
        l.hitAreas = 3;
        l.treatedAreas = 0;
        l.bandaged = 0;
        l.treated = 0;
        const int16_t newLevel = GetDamageLevel(loser);
        // The penalty is added only when the wound passes into another level, not for each blow.
        if (newLevel != oldLevel) AddWoundPenalty(loser, newLevel);
        if (l.damage >= 80) return FinishLoser(loser, winner);
        // He stays on his feet for the next exchange.
        ReturnToRestPose(loser);
    }
}

// How much a wound grows in one step. The first row whose limit is not below the damage counts: at
// 40 that is the row for 49, giving 3 open, 1 bandaged and 0 bandaged and treated. Treatment
// without a bandage has no effect.
int16_t WoundWorsening(int16_t damage, int16_t bandaged, int16_t treated) {
    struct Row {
        int16_t upTo, open, bandagedOnly;
    };
    static const Row kRows[] = {{4, 0, 0}, {24, 2, 0}, {34, 2, 1}, {49, 3, 1}, {64, 3, 2}, {79, 4, 2}, {99, 4, 3}};
    if (damage < 0 || damage > 99) return 0;
    for (const Row& r : kRows) {
        if (damage > r.upTo) continue;
        if (!bandaged) return r.open;
        return treated ? int16_t(0) : r.bandagedOnly;
    }
    return 0;
}

void WorsenWounds() {
    RandomSetTag("WorsenWounds");
    for (int16_t i = 0; i < kMissionSlots; ++i) {
        const int16_t type = GetCharacterPlacementType(i);
        // Men inside a vehicle or being carried do not worsen, and the dead are done with.
        if (type == kPlacementCarried || type == kPlacementInVehicle || type == kPlacementDead) continue;
        // Draws of 0 to 60 go on, so a wound gets its chance to worsen about 61 times in 100.
        if (Random(100) > 60) continue;
        MsnChar& c = g_MsnChar[i];
        // Nothing added, nothing to pass on: a carrier whose wound did not
        // worsen does not kill the man he carries.
        const int16_t added = WoundWorsening(c.damage, c.bandaged, c.treated);
        if (added) AddCharacterDamage(i, added);
        // An open wound of 97 grows by 4 to 101, is set back to 100 and kills him.
        if (c.damage > 99) {
            c.damage = 100;
            KillSoldier(i);
        }
        // From 80 on he cannot stay on his feet. prim_Collapse asks for the same 80, but only for
        // a man already prone.
        if (c.posture == kPostureStanding && c.damage >= 80) {
            prim_DropProne(i);
            c.heldItem = -1;
            c.busy = 0;
        }
    }
}

int16_t prim_Collapse(int16_t s) {
    MsnChar* c = MsnCharAt(s);
    if (!c || c->posture != kPostureProne || c->damage < 80) return 0;
    Target_NotifyHitView(s);
    SetOccupied(*c, 0);
    AnimEngineSetIdleState(AnimIdOf(s), 0, 0);
    SetCharAnim(s, 43, 0, c->facing, 0, 1);
    c->heldItem = -1;
    c->busy = 0;
    SetVerticalSpeed(s, 0);
    // His cry is heard only if the side now viewing can see him, so it does not give away a hidden
    // man.
    if (SeenByViewingSide(s)) PlayVoice(s, 8);
    AnimateCharacter(s, 0);
    return 1;
}

int16_t prim_ResetStandAnim(int16_t s) {
    MsnChar* c = MsnCharAt(s);
    if (!c) return 0;
    // The view origin is saved and put back, so the screen stays where it was even if a call below
    // scrolls it.
    const int32_t originX = g_ViewState.view.originX, originY = g_ViewState.view.originY;
    if (g_GameMode == kModeNetwork) Target_NotifyHitView(s);
    SetOccupied(*c, 0);
    AnimEngineSetIdleState(AnimIdOf(s), 0, 0);
    SetVerticalSpeed(s, 0);
    AnimateIdle(s);
    g_ViewState.view.originX = originX;
    g_ViewState.view.originY = originY;
    return 1;
}

// Sets up the fall only as an animation: his cell and facing stay as they are. BlastKnockBack is
// the one that moves him.
void BlastKnockDown(int16_t s, int16_t d) {
    MsnChar* c = MsnCharAt(s);
    if (!c || c->posture < kPostureKneeling || d < 0 || d > 7) return;
    const bool ahead = Ahead(c->facing, d);
    // Struck from the front he falls backwards, and his direction is the opposite one: a man
    // facing 1 hit by a blast going 5 uses 1.
    const int16_t dir = ahead ? d : int16_t((d + 4) & 7);
    int16_t nx = 0, ny = 0, nl = 0;
    int16_t action, direction;
    // The step test only chooses the action, 37 or 35 with a free cell and 36 or 34 without; the
    // cell it finds is not used.
    if (SB_CanStep(c->cell[0], c->cell[1], c->cell[2], dir, 1, &nx, &ny, &nl, s)) {
        action = ahead ? 37 : 35;
        direction = dir;
    } else {
        action = ahead ? 36 : 34;
        direction = ahead ? c->facing : dir;
    }
    SetCharAnim(s, action, 0, direction, GetSoldierPostureIndex(s), 1);
    const int32_t id = AnimIdOf(s);
    AnimEngineSetIdleState(id, 0, 1);
    AnimEngineSetCurrFrame(id, 0);
    AnimEngineSetNumLoops(id, 1);
    AnimEngineSetIdleState(id, 1, 0);
}

int16_t BlastKnockBack(int16_t s, int16_t d) {
    MsnChar* c = MsnCharAt(s);
    if (!c || c->posture < kPostureKneeling || d < 0 || d > 7) return 0;
    AnimEngineSetIdleState(AnimIdOf(s), 0, 0);
    // Must be worked out before the facing is overwritten below, since it also chooses the action
    // later.
    const bool ahead = Ahead(c->facing, d);
    const int16_t dir = ahead ? d : int16_t((d + 4) & 7);
    c->facing = dir;
    int16_t nx = 0, ny = 0, nl = 0;
    int16_t action;
    if (SB_CanStep(c->cell[0], c->cell[1], c->cell[2], dir, 1, &nx, &ny, &nl, s)) {
        int16_t wx, wy, wl, slot;
        // FacingSlot fills the four values only when it succeeds, so the door test has to stay
        // behind it.
        if ((dir & 1) && FacingSlot(*c, dir, &wx, &wy, &wl, &slot) && IsSlotDoor(wx, wy, wl, slot)) {
            // A closed door in his way is broken through.
            DestroyTileStack(wx, wy, wl, slot, 6);
            DestroyTileStack(wx, wy, wl, slot, 6);
        }
        // The old cell and body cells are released while his record still names them; after the
        // move the marks would be cleared in the wrong place.
        SetOccupied(*c, 0);
        SetSoldierBodyCells(s, 0);
        for (int i = 0; i < 3; ++i) c->prevCell[i] = c->cell[i];
        c->cell[0] = nx;
        c->cell[1] = ny;
        c->cell[2] = nl;
        AnimQueueAddSoldier(s, 1);
        RedrawCharAnimArea(s, 0);
        action = ahead ? 37 : 35;
    } else {
        AnimQueueAddSoldier(s, 0);
        RedrawCharAnimArea(s, 0);
        action = ahead ? 36 : 34;
    }
    // The action is set with the new facing and the posture from before the fall, so
    // prim_DropProne must come after it.
    SetCharAnim(s, action, 0, c->facing, GetSoldierPostureIndex(s), 1);
    PlaceCharacterAtCell(s, c->cell[0], c->cell[1], c->cell[2]);
    c->heldItem = -1;
    c->busy = 0;
    prim_DropProne(s);
    RunAnimQueue(1);
    return 1;
}

// Reaches every slot of the current side.
void prim_DebugAP() {
    for (MsnChar& c : g_MsnChar)
        if (c.team == CurrentSide) SetTurnPoints(c, 9999);
}

// Covers soldiers of all sides, and only what they hold in their hands.
void prim_DebugAmmo() {
    for (const MsnChar& c : g_MsnChar)
        if (c.heldItem != -1) SetItemRounds(c.heldItem, 9999);
}

void prim_DebugUniform() {
    const TeamRecord* side = TeamAt(CurrentSide);
    if (!side || side->number < 0 || side->number >= kSpriteTypes) return;
    // The soldier changed is whoever stands on the side's target cell; the null test below covers
    // an empty one.
    MsnChar* c = MsnCharAt(FindCharacterAtCell(side->targetX, side->targetY, side->targetZ));
    if (c) c->spriteType = side->number;
}
