/*
 * Carries out a soldier's orders around people, items and obstacles: lifting and setting down a
 * wounded man, trading, doors, wire, first aid, motivating and surrendering. An order makes its
 * checks first, so that a refusal costs no points, and then pays and changes the soldiers or the
 * map. Where an animation is shown, PlayAction sets it up and clears the soldier's occupied mark,
 * AnimateCharacter plays it and, except after a surrender, ReturnToRestPose follows. The two
 * exchange orders hand over to RunItemExchange and charge nothing here. Apart from the surrender,
 * which returns nothing, a positive result means done, and 0 or -1 means refused.
 */
#include "combat/items_doors.h"
#include "combat/traces.h"

#include <cstdlib>

#include "anim/anim.h"
#include "combat/anim_slots.h"
#include "rules/tactical_screen.h"
#include "combat/item_exchange.h"
#include "combat/mines.h"
#include "combat/blast.h"
#include "core/chance.h"
#include "records/game_state.h"
#include "rules/event_sounds.h"
#include "combat/popup_tests.h"
#include "combat/prim_common.h"
#include "combat/sight.h"
#include "combat/sight_lines.h"
#include "combat/stance.h"
#include "combat/step_tests.h"
#include "combat/wounds.h"
#include "combat/stop_bits.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/queries.h"
#include "records/items.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/event_sounds.h"
#include "rules/mesh.h"
#include "rules/predicates.h"

namespace {

constexpr int16_t kSoundPickUp = 70, kSoundPutDown = 69, kSoundDoorClose = 72, kSoundDoorOpen = 75,
                  kSoundUnlock = 79, kSoundFirstAid = 82, kSoundWireCut = 84;
constexpr int16_t kItemCarried = 5;

// What each action costs in points.
constexpr int16_t kPickUpCost = 20, kDropOffCost = 8, kDoorCost = 4, kCutWireCost = 20;
constexpr int16_t kFirstAidCost = 15, kMedicFirstAidCost = 7;
constexpr int16_t kMotivateCost = 25, kSurrenderCost = 50;
// Motivation reaches his side's soldiers up to this many cells away; each
// who hears it gains this many points for every cell nearer than one past it.
constexpr int16_t kMotivateReach = 5, kMotivateGainPerCell = 2;

// One action key played through: the animation draws him, not the map.
void PlayAction(int16_t s, MsnChar& c, int16_t action) {
    // With the occupied mark left on, the map would draw him as well as the animation. Callers
    // that rebuild grids afterwards set the mark again themselves.
    SetCellOccupied(c.cell[0], c.cell[1], c.cell[2], 0);
    const AnimSlot* slot = AnimSlotAt(s);
    AnimEngineSetIdleState(slot ? slot->animId : -1, 0, 0);
    SetCharAnim(s, action, 0, c.facing, 0, 1);
    c.animDrift = 0;
}

void PlaySoundIfSeen(int16_t s, int16_t sound) {
    if (IsSeenByViewingSide(s)) PlayUiSound(sound);
}

// 1 when the points allow a cost: below 1 refuses (voice 12 when asked),
// point saving refuses with text 139.
bool PointsAllow(int16_t s, int16_t cost, bool exhaustedVoice) {
    if (PrimExhausted(s, exhaustedVoice ? 1 : 0)) return false;
    return !PrimPointSaveRefuses(s, cost, 1);
}

// Compares each axis by itself, level included, so diagonals and the same cell count as near:
// (5,5,1) and (6,4,2) pass, (5,5,1) and (7,5,1) do not.
bool WithinOneCell(const int16_t* a, const int16_t* b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 1) return false;
    return true;
}

// Goes by the item's own record, not by heldItem, which can still name an item that was just
// traded away.
bool CarriesItem(int16_t s, int16_t item) {
    const ItemInstance* r = ItemAt(item);
    return r && r->locKind == kItemCarried && r->location == s;
}

// Drops a held item he no longer carries after an exchange.
void ForgetLostHeldItem(int16_t s) {
    MsnChar* c = MsnCharAt(s);
    if (!c || c->heldItem < 0 || CarriesItem(s, c->heldItem)) return;
    c->heldItem = -1;
    ModifyCharAnim(s);
}

// The first kit of the category the soldier carries, searching his
// locations in order.
int16_t FindKit(int16_t s, int16_t def) {
    for (int16_t loc = 0; loc < kMeshLocations; ++loc) {
        const int16_t item = FindMeshItemOfCategory(s, loc, kCatEquipment, def);
        if (item >= 0) return item;
    }
    return -1;
}

// The kneeling for a treatment and the rising after it: the transition
// plays, his posture field stays.
void TreatmentStance(int16_t s, int16_t from, int16_t to) {
    // Done even when no transition is needed, as for a soldier who is already kneeling.
    Target_NotifyHitView(s);
    if (from == to) return;
    prim_PlayStanceTransition(s, from, to);
    UpdateAnimSlotRect(s);
    RedrawCharAnimArea(s, 0);
}

}  // namespace

// All refusals come before the first change, so a result of -1 leaves both soldiers, the map and
// the points as they were.
int16_t prim_PickUp(int16_t s, int16_t t) {
    MsnChar* c = MsnCharAt(s);
    MsnChar* w = MsnCharAt(t);
    if (!c || !w) return -1;
    if (!PointsAllow(s, kPickUpCost, true)) return -1;
    if (c->posture != kPostureStanding) {
        PrimVoice(s, kVoiceRefuse);
        PrimShowText(kTextCarrierMustStand);
        return -1;
    }
    if (t == s || !CanSoldierAct(s) || !IsSoldierAlive(t)) return -1;
    // Only a man with at least 80 damage can be carried; 79 is refused with a text.
    if (w->damage < 80) {
        PrimVoice(s, kVoiceRefuse);
        PrimShowText(kTextNotWoundedEnough);
        return -1;
    }
    if (!IsReachableNeighbour(s, t)) {
        PrimShowText(kTextOutOfReach);
        return -1;
    }
    SetCharacterLink(s, t);
    SetCharacterPlacementType(t, kPlacementCarried);
    SetCharacterCell(t, s);
    SetCellOccupied(w->cell[0], w->cell[1], w->cell[2], 0);
    SetSoldierBodyCells(t, 0);
    PrimRefreshSight(1);
    // Off the screen where he lay: the box of the frame he is shown in.
    if (GetSoldierSlotFrame(t)) UpdateAnimSlotRect(t);
    RedrawCharAnimArea(t, 1);
    // Charged only now, when the lifting can no longer be refused.
    PrimPayPoints(s, kPickUpCost);
    // The carrier's hands must be empty; the weapon leaves his hand only, as nothing here moves
    // the item itself.
    c->heldItem = -1;
    c->busy = 0;
    c->moveMode = 1;
    PlayAction(s, *c, 48);
    PlaySoundIfSeen(s, kSoundPickUp);
    AnimateCharacter(s, 0);
    ReturnToRestPose(s);
    return 1;
}

// The caller names the cell, but it must be the one a single step in that direction reaches. The
// carried man stays linked until the animation has played, and is then placed, entered in the body
// grid and drawn in his own pose.
int16_t prim_DropOff(int16_t s, int16_t x, int16_t y, int16_t z) {
    MsnChar* c = MsnCharAt(s);
    if (!c || !IsSoldierAlive(s)) return 0;
    const int16_t carried = GetCharacterLink(s);
    MsnChar* w = MsnCharAt(carried);
    if (!w) {
        PrimVoice(s, kVoiceRefuse);
        // Said to the local player only: a box on every machine would stop
        // the other players for someone else's order.
        PrimShowText(kTextCarriesNobody);
        return -1;
    }
    if (!PointsAllow(s, kDropOffCost, true)) return -1;
    const int16_t d = DirectionTo(c->cell[0], c->cell[1], c->cell[2], x, y, z);
    int16_t nx = -1, ny = -1, nl = -1;
    // DirectionTo also gives a direction for a distant cell, so the end of the step is compared
    // with the cell asked for: for a cell two away the step ends short of it and the order is
    // refused.
    if (!SB_CanStep(c->cell[0], c->cell[1], c->cell[2], d, 1, &nx, &ny, &nl, s) || nx != x || ny != y || nl != z)
        return -1;
    PlayAction(s, *c, 49);
    PlaySoundIfSeen(s, kSoundPutDown);
    AnimateCharacter(s, 0);
    SetCharacterLink(s, -1);
    // The previous cell is set along with the current one, so no movement from the place where he
    // was picked up remains.
    w->prevCell[0] = w->cell[0] = x;
    w->prevCell[1] = w->cell[1] = y;
    w->prevCell[2] = w->cell[2] = z;
    PlaceCharacterAtCell(carried, x, y, z);
    SetSoldierBodyCells(carried, 1);
    PrimRefreshSight(1);
    PrimPayPoints(s, kDropOffCost);
    // Put down in his own pose, and drawn where he lies.
    ReturnToRestPose(carried);
    IgniteDroppedCharacter(carried);
    ReturnToRestPose(s);
    return 1;
}

// Both must belong to the same team and be reachable neighbours. The exchange can move items
// either way, so afterwards each of them is checked for a held item he no longer has.
int16_t prim_ManToMan(int16_t s, int16_t t) {
    MsnChar* c = MsnCharAt(s);
    MsnChar* o = MsnCharAt(t);
    if (!c || !o || t == s || !CanSoldierAct(s) || !IsSoldierAlive(t) || o->team != c->team) return -1;
    if (!IsReachableNeighbour(s, t)) return -1;
    // Besides s and t, the pair currently selected by the side must stand within one cell of each
    // other; without such a pair no screen opens.
    const TeamRecord* side = TeamAt(CurrentSide);
    const MsnChar* a = side ? MsnCharAt(side->soldier) : nullptr;
    const MsnChar* b = side ? MsnCharAt(side->targetSoldier) : nullptr;
    if (!a || !b || !WithinOneCell(a->cell, b->cell)) return -1;
    if (!RunItemExchange(s, t)) return -1;
    ForgetLostHeldItem(t);
    ForgetLostHeldItem(s);
    if (g_PanelState == 2) {
        TacticalView().RefreshPanelWeapon();
        TacticalView().RefreshPanelWeaponModes();
    }
    return 1;
}

// Passing -1 as the partner trades with the ground of his own cell. The result is 0 when he cannot
// act and -1 when the screen was not shown.
int16_t prim_UseItem(int16_t s) {
    if (!MsnCharAt(s) || !CanSoldierAct(s)) return 0;
    return RunItemExchange(s, -1) ? 1 : -1;
}

namespace {
// The blocking grid of a changed cell (and the one above) reloaded with the
// body of every living soldier, seen by this machine's side or not: the
// occupied marks, which follow what the local side sees, are set for all
// of them meanwhile and put back after. Every machine builds the same grid.
void RefreshBlockingWithEveryBody(int16_t x, int16_t y, int16_t l, bool above) {
    Target_MarkCharsToRedraw();
    SB_RefreshCell(x, y, l);
    if (above) SB_RefreshCell(x, y, int16_t(l + 1));
    Target_RedrawMarkedChars();
}
}  // namespace

// Opens or closes the door he faces and returns the nonzero value GetFacingDoor gave. The tile is
// swapped only after the animation, and the blocking grid, the view and his sight are then
// refreshed from the changed map, in that order.
int16_t prim_UseDoor(int16_t s) {
    MsnChar* c = MsnCharAt(s);
    if (!c || PrimExhausted(s, 0)) return 0;
    if (PrimPointSaveRefuses(s, kDoorCost, 1)) return -1;
    if (!CanSoldierAct(s)) return 0;
    int16_t x, y, l, slot;
    const int16_t r = GetFacingDoor(s, &x, &y, &l, &slot);
    if (!r) return 0;
    bool opening = false, unlocking = false;
    // A slot that still holds a door is about to be opened; otherwise the door stands open and is
    // closed. The key is therefore asked for only when opening, and it is not used up.
    if (IsSlotDoor(x, y, l, slot)) {
        if (IsCellLockedDoor(x, y, l)) {
            if (FindCarriedItemOfCategory(s, kCatEquipment, kEquipmentKey) < 0) {
                PrimShowText(kTextLockedDoor);
                return 0;
            }
            unlocking = true;
        }
        opening = true;
    }
    PrimPayPoints(s, kDoorCost);
    PlayAction(s, *c, 45);
    AnimateCharacter(s, 0);
    // After the animation the slot is put back to rest: no vertical motion, no step in progress,
    // and the queue holding his animation alone, with -1 behind it.
    if (AnimSlot* a = AnimSlotAt(s)) {
        a->vOffset = a->vSpeed = 0;
        a->x1 = c->cell[0], a->y1 = c->cell[1], a->z1 = c->cell[2];
        a->x2 = c->prevCell[0], a->y2 = c->prevCell[1], a->z2 = c->prevCell[2];
        a->inStep = 0;
        AnimQueue[0] = a->animId;
        AnimQueue[1] = -1;
    }
    ReplaceTileWithSpecial(x, y, l, slot);
    // PlayAction took his occupied mark away. It is back while the grid and the view cone are
    // worked out, and is cleared again before the view is refreshed.
    SetCellOccupied(c->cell[0], c->cell[1], c->cell[2], 1);
    // The level above is reloaded only for doors on levels up to 4: level 4 also refreshes 5,
    // while 5 and 6 would lead to 6 and 7, which the condition leaves out.
    RefreshBlockingWithEveryBody(x, y, l, l + 1 != 6 && l + 1 < 7);
    VisMarkViewCone(x, y, int16_t(l < 6 ? l + 1 : l), c->facing, 16);
    if (CurrentSide == ViewingSide) PlayUiSound(unlocking ? kSoundUnlock : opening ? kSoundDoorOpen : kSoundDoorClose);
    SetCellOccupied(c->cell[0], c->cell[1], c->cell[2], 0);
    PrimRefreshView(0);
    ShowCharAnimEnd(s);
    RefreshCharSight(s);
    ReturnToRestPose(s);
    return r;
}

// He needs both wire in front of him and cutters among his items; the cutters are kept. Here the
// blocking grid is reloaded for the wire's own level only, not for the one above as with doors.
int16_t prim_CutWire(int16_t s) {
    MsnChar* c = MsnCharAt(s);
    if (!c) return 0;
    if (PrimExhausted(s, 1)) return 0;
    if (PrimPointSaveRefuses(s, kCutWireCost, 1)) return -1;
    if (!CanSoldierAct(s)) return 0;
    int16_t x, y, l, slot;
    if (!GetFacingCuttableWire(s, &x, &y, &l, &slot)) return 0;
    if (FindCarriedItemOfCategory(s, kCatEquipment, kEquipmentWireCutters) < 0) return 0;
    PrimPayPoints(s, kCutWireCost);
    PlayAction(s, *c, 22);
    PlaySoundIfSeen(s, kSoundWireCut);
    AnimateCharacter(s, 0);
    // Set again after PlayAction cleared it, before the grid is rebuilt around him.
    SetCellOccupied(c->cell[0], c->cell[1], c->cell[2], 1);
    ReplaceTileWithSpecial(x, y, l, slot);
    RefreshBlockingWithEveryBody(x, y, l, false);
    ReturnToRestPose(s);
    PrimRefreshView(1);
    return 1;
}

int16_t prim_FirstAid(int16_t s, int16_t t) {
    MsnChar* c = MsnCharAt(s);
    MsnChar* p = MsnCharAt(t);
    const TeamRecord* side = TeamAt(CurrentSide);
    if (!c || !p || !side || !MsnCharAt(side->soldier)) return -1;
    // The kit comes from the side's selected soldier, who need not be the one treating: s pays the
    // points and plays the animation, while the owner loses the kit.
    const int16_t owner = side->soldier;
    const int16_t kit = FindKit(owner, kEquipmentFirstAid);
    if (kit < 0) return -1;
    const int16_t cost = c->medic ? kMedicFirstAidCost : kFirstAidCost;
    if (PrimPointSaveRefuses(s, cost, 0)) {
        PrimVoice(s, kVoiceRefuse);
        return -1;
    }
    if (t != s && !IsReachableNeighbour(s, t)) return -1;
    p->bandaged = 1;
    p->treated = 1;
    PrimPayPoints(s, cost);
    // Takes off two but stops at zero: 3 becomes 1, and 1 becomes 0.
    if (p->woundPenalty >= 2) p->woundPenalty = int16_t(p->woundPenalty - 2);
    else if (p->woundPenalty == 1) p->woundPenalty = 0;
    // Heals 10, or 13 by a medic: 45 becomes 35 or 32, and 8 becomes 0. At 100 or more the damage
    // stays, though bandage and penalty relief still apply.
    if (p->damage < 100) {
        const int16_t healed = int16_t(p->damage - 10 - (c->medic ? 3 : 0));
        p->damage = healed < 0 ? int16_t(0) : healed;
    }
    TreatmentStance(s, c->posture, 2);
    p->treatedAreas |= p->hitAreas;
    PlayAction(s, *c, 29);
    PlaySoundIfSeen(s, kSoundFirstAid);
    AnimateCharacter(s, 0);
    // The posture field was never changed by the kneeling, so it still says which stance to return
    // to.
    TreatmentStance(s, 2, c->posture);
    ReturnToRestPose(s);
    PrimShowFormattedText(kTextFirstAidDone, p->damage, nullptr);
    // Removed last, so the refusals above never cost a kit.
    RemoveCarriedItem(owner, kit);
    return 1;
}

// The points are spent whether or not anyone hears him; the text at the end tells which. Rank 5 is
// the lowest that may try.
int16_t prim_Motivate(int16_t s) {
    MsnChar* c = MsnCharAt(s);
    if (!c || c->rank < 5) return -1;
    RandomSetTag("prim_Motivate");
    if (!PointsAllow(s, kMotivateCost, true)) return -1;
    PrimPayPoints(s, kMotivateCost);
    PrimVoice(s, kVoiceMotivate);
    bool heard = false;
    for (int16_t i = 0; i < kMissionSlots; ++i) {
        MsnChar* o = MsnCharAt(i);
        if (i == s || !o || o->team != CurrentSide) continue;
        // The distance is the largest difference along any axis, level included: 3, 1 and 0 give
        // 3.
        int16_t m = 0;
        for (int k = 0; k < 3; ++k) {
            const int16_t d = int16_t(std::abs(o->cell[k] - c->cell[k]));
            if (d > m) m = d;
        }
        if (m > kMotivateReach) continue;
        // Drawn only for soldiers of his side within reach, so the number of draws depends on who
        // stands near.
        const int32_t r = Random(100);
        if (r >= int32_t(c->rank) - m + 65) {
            // A negative payment gives points back: 10 at distance 1, 2 at distance 5, and 12 in
            // the same cell.
            PrimPayPoints(i, int16_t(-kMotivateGainPerCell * (kMotivateReach + 1 - m)));
            heard = true;
        }
    }
    PrimShowText(heard ? kTextMotivateSomebody : kTextMotivateNobody);
    return 1;
}

void prim_Surrender(int16_t s) {
    MsnChar* c = MsnCharAt(s);
    if (!c || !PointsAllow(s, kSurrenderCost, true)) return;
    if (c->posture != kPostureStanding) {
        // He must be able to stand up first; if he cannot, the order ends before any points or
        // items are lost.
        if (!prim_CanChangeStance(s, 4)) {
            PrimShowText(kTextCannotStand);
            return;
        }
        ForceStanceChange(s, 4);
    }
    PrimPayPoints(s, kSurrenderCost);
    // His items go to the ground before the hand is cleared and he is shown as a captive.
    DumpCharItemsToTile(s);
    c->captured = 1;
    c->moveMode = 1;
    c->heldItem = -1;
    PlayAction(s, *c, 32);
    AnimateCharacter(s, 0);
    // A captive can no longer be the side's selected soldier, so the selection is emptied.
    if (TeamRecord* side = TeamAt(CurrentSide)) side->soldier = -1;
}
