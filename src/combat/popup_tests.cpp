/*
 * Answers whether a soldier may take an action at this moment: above 0 for yes, 0 for no, and -1
 * for a menu entry that has no test. PopupEntryTest joins menu and item into one number and hands
 * the soldier to the matching prim_Can test. Apart from walking, which is always allowed, the
 * tests look up the character record first and refuse when there is none, then weigh points, gear,
 * neighbours or vehicles. The machine and surrender tests also ask the stance test whether the
 * posture they need can be reached.
 */
#include "rules/grenade_rules.h"
#include "rules/tactical_screen.h"
#include "combat/popup_tests.h"

#include "combat/prim_common.h"
#include "combat/step_tests.h"
#include "map/characters.h"
#include "map/queries.h"
#include "map/vehicles.h"
#include "records/game_state.h"
#include "records/items.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/mesh.h"
#include "rules/mission.h"
#include "rules/predicates.h"
#include "rules/upward.h"
#include "rules/turns.h"

namespace {


bool HasPoint(const MsnChar& c) { return c.ap >= 1; }
bool Carrying(int16_t s) { return GetCharacterLink(s) >= 0; }
bool Carries(int16_t s, int16_t category, int16_t def) { return CountCarriedItemsOfCategory(s, category, def) > 0; }

// Weapons of classes 4 and 5 are too heavy to run or crawl with.
bool HeavyWeapon(int16_t s) {
    const int16_t wc = GetSoldierWeaponClass(s);
    return wc == 4 || wc == 5;
}

// A soldier that `want` accepts, alive, other than s (unless self is
// allowed), standing one reachable step away (or s himself).
template <typename Want>
bool AnyNeighbour(int16_t s, bool self, Want want) {
    // The alive test stands before the record is dereferenced, so the condition is only tried on
    // living soldiers. The first match ends the scan; the callers need to know that someone fits,
    // not who.
    for (int16_t t = 0; t < kMissionSlots; ++t) {
        if (!IsSoldierAlive(t) || !want(*MsnCharAt(t))) continue;
        // The soldier himself is settled here and never reaches the neighbour test. With self set,
        // his own match is enough; without it he is passed over.
        if (t == s) {
            if (self) return true;
            continue;
        }
        if (IsReachableNeighbour(s, t)) return true;
    }
    return false;
}

// Tries support kinds 0 to 2 and stops at the first that is granted with at least one attack left.
// The percentage is fetched only because the query returns it.
bool SupportLeft(int16_t team) {
    const int16_t nation = GetNationOfTeam(team);
    for (int16_t kind = 0; kind < 3; ++kind) {
        int16_t percent = 0, attacks = 0;
        if (GetNationSupport(nation, kind, &percent, &attacks) == 1 && attacks > 0) return true;
    }
    return false;
}

// The vehicle a soldier sits in, -1 when he is not inside one.
int16_t VehicleOf(int16_t s) {
    // The placement type must be checked first, because the cell value is read as a vehicle number
    // only for a soldier placed inside one.
    if (GetCharacterPlacementType(s) != kPlacementInVehicle) return -1;
    const int32_t v = GetCharacterCell(s);
    return VehicleInUse(v) ? int16_t(v) : -1;
}

}  // namespace

int16_t prim_CanChangeStance(int16_t s, int16_t stance) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || !HasPoint(*c) || !PrimPointsAbove(s, 60) || !CanSoldierAct(s)) return 0;
    // Only weapon class 4 in hand bars going prone here, while running and crawling are barred by
    // class 5 as well.
    if (stance == 1 && c->heldItem != -1 && GetSoldierWeaponClass(s) == 4) return 0;
    if (stance != 1 && stance != 2 && stance != 4) return 0;
    return SB_CheckHeight(c->cell[0], c->cell[1], c->cell[2], uint8_t(c->posture), uint8_t(stance));
}

int16_t prim_CanWalk(int16_t) { return 1; }

int16_t prim_CanRun(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || c->captured || HeavyWeapon(s) || Carrying(s)) return 0;
    // The load limit rounds half up: trunc(ENC x 0.95 + 0.5).
    const int32_t limit = int32_t(double(c->ENC) * 0.95 + 0.5);
    // The load must stay strictly below the limit. With ENC 45 the limit is trunc(42.75 + 0.5) =
    // 43, so a load of 42 may run and 43 may not.
    return GetCharLoad(s) < limit ? 1 : 0;
}

// Shares the running test's conditions except the load limit, so a soldier too laden to run can
// still crawl.
int16_t prim_CanCrawl(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    return c && !c->captured && !HeavyWeapon(s) && !Carrying(s) ? 1 : 0;
}

int16_t prim_CanLoad(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || !HasPoint(*c) || c->heldItem == -1) return 0;
    const ItemInstance* held = ItemAt(c->heldItem);
    // Only a firearm has a reload time and an ammunition type.
    if (!held || held->category != kCatFirearms) return 0;
    // The points threshold is the held firearm's own reload time, so it varies with the weapon.
    if (!PrimPointsAbove(s, GetFirearmRT(held->def))) return 0;
    return Carries(s, kCatAmmo, GetFirearmAmmoType(held->def)) ? 1 : 0;
}

int16_t prim_CanFirstAid(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || !HasPoint(*c) || !PrimPointsAbove(s, 60) || !CanSoldierAct(s)) return 0;
    if (!Carries(s, kCatEquipment, 2)) return 0;
    // Self is allowed, so a wounded soldier can treat himself with nobody near.
    return AnyNeighbour(s, true, [](const MsnChar& t) { return t.damage > 0; }) ? 1 : 0;
}

int16_t prim_CanUseDoor(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || !HasPoint(*c) || !PrimPointsAbove(s, 4) || !CanSoldierAct(s)) return 0;
    int16_t x, y, l, slot;
    return GetFacingDoor(s, &x, &y, &l, &slot);
}

int16_t prim_CanCutWire(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || !HasPoint(*c) || !PrimPointsAbove(s, 20) || !CanSoldierAct(s)) return 0;
    int16_t x, y, l, slot;
    if (!GetFacingCuttableWire(s, &x, &y, &l, &slot)) return 0;
    return Carries(s, kCatEquipment, kEquipmentWireCutters) ? 1 : 0;
}

int16_t prim_CanUseItem(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    return c && PrimPointsAbove(s, 20) && CanSoldierAct(s) && HasPoint(*c) ? 1 : 0;
}

int16_t prim_CanManToMan(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || !CanSoldierAct(s) || !HasPoint(*c) || !PrimPointsAbove(s, 15)) return 0;
    const int16_t team = c->team;
    return AnyNeighbour(s, false, [team](const MsnChar& t) { return t.team == team; }) ? 1 : 0;
}

int16_t prim_CanExplode(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || !CanSoldierAct(s) || !HasPoint(*c) || !PrimPointsAbove(s, 22)) return 0;
    return Carries(s, kCatExplosives, 2) || Carries(s, kCatExplosives, 3) ? 1 : 0;
}

int16_t prim_CanPickUp(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || !HasPoint(*c) || !PrimPointsAbove(s, 20) || c->posture != kPostureStanding || !CanSoldierAct(s)) return 0;
    // The neighbour scan takes only the living, so this means a soldier at damage 80 or more who
    // is still alive; 79 does not qualify.
    return AnyNeighbour(s, false, [](const MsnChar& t) { return t.damage >= 80; }) ? 1 : 0;
}

int16_t prim_CanPickUpHere(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || !Carrying(s) || !HasPoint(*c) || !PrimPointsAbove(s, 8)) return 0;
    return IsSoldierAlive(s) ? 1 : 0;
}

int16_t prim_CanRadio(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || g_GameMode == kModeNetwork || !CanSoldierAct(s) || !HasPoint(*c) ||
        !PrimPointsAbove(s, 60))
        return 0;
    if (!Carries(s, kCatEquipment, 0)) return 0;
    return SupportLeft(c->team) ? 1 : 0;
}

int16_t prim_CanUseMachine(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || !HasPoint(*c) || c->heldItem == -1 || GetSoldierWeaponClass(s) != 5) return 0;
    // A soldier not yet kneeling must also pass the stance test with its threshold of 60, so the
    // 16 below decides alone only for one who already kneels.
    if (c->posture != kPostureKneeling && !prim_CanChangeStance(s, kPostureKneeling)) return 0;
    return PrimPointsAbove(s, 16);
}

int16_t prim_CanMotivate(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || c->rank < 5 || !CanSoldierAct(s) || !HasPoint(*c)) return 0;
    return PrimPointsAbove(s, 25);
}

int16_t prim_CanSurrender(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || !CanSoldierAct(s) || !HasPoint(*c)) return 0;
    // Standing up carries the stance test's threshold of 60, which is stricter than the 50 asked
    // of a soldier already on his feet.
    if (c->posture != kPostureStanding && prim_CanChangeStance(s, kPostureStanding) != 1) return 0;
    return PrimPointsAbove(s, 50) && !Carrying(s) ? 1 : 0;
}

int16_t prim_CanSecureVehicle(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || !PrimPointsAbove(s, 24) || !CanSoldierAct(s)) return 0;
    if (FindVehicleNear(c->cell[0], c->cell[1], c->cell[2], 1) < 0) return 0;
    const TeamRecord* side = TeamAt(CurrentSide);
    if (!side) return 0;
    return HasUsableGrenade(side->soldier);
}

int16_t prim_CanEnterVehicle(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || !PrimPointsAbove(s, 24) || !CanSoldierAct(s)) return 0;
    const int16_t v = FindVehicleNear(c->cell[0], c->cell[1], c->cell[2], 1);
    if (v < 0) return 0;
    const int16_t crew = GetVehicleCrewCount(v);
    // A crew of 0, 1 or 2 leaves room; 3 or a negative count refuses.
    return crew >= 0 && crew <= 2 ? 1 : 0;
}

int16_t prim_CanExitVehicle(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || !HasPoint(*c) || !PrimPointsAbove(s, 16)) return 0;
    return GetCharacterPlacementType(s) == kPlacementInVehicle ? 1 : 0;
}

int16_t prim_CanLoadVehicle(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || !HasPoint(*c) || !PrimPointsAbove(s, 15)) return 0;
    const int16_t v = VehicleOf(s);
    if (v < 0) return 0;
    return GetVehicleLoaded(v) == 0 && GetVehicleAmmo(v) >= 1 ? 1 : 0;
}

int16_t PopupEntryTest(int16_t menu, int16_t item, int16_t s) {
    // Keeps the joined number unambiguous: without this check, menu 1 with item 11 would give 21
    // and run the standing test of menu 2.
    if (item < 1 || item > 9) return -1;
    switch (menu * 10 + item) {
        case 21: return prim_CanChangeStance(s, kPostureStanding);
        case 22: return prim_CanChangeStance(s, kPostureKneeling);
        case 24: return prim_CanChangeStance(s, 1);
        case 31: return prim_CanWalk(s);
        case 32: return prim_CanRun(s);
        case 33: return prim_CanCrawl(s);
        case 43: return prim_CanLoad(s);
        case 45: return prim_CanFirstAid(s);
        case 47: return prim_CanUseDoor(s);
        case 48: return prim_CanCutWire(s);
        case 51: return prim_CanUseItem(s);
        case 52: return prim_CanManToMan(s);
        case 53: return prim_CanExplode(s);
        // One entry covers both picking up and the test for a soldier already carrying. The
        // results are added, so a caller should check for above 0 rather than for exactly 1.
        case 54: return int16_t(prim_CanPickUp(s) + prim_CanPickUpHere(s));
        case 55: return prim_CanRadio(s);
        case 56: return prim_CanUseMachine(s);
        case 57: return prim_CanMotivate(s);
        case 58: return prim_CanSurrender(s);
        case 61: return prim_CanSecureVehicle(s);
        // Leaving is tried first; entering is asked only when leaving is refused.
        case 62: return prim_CanExitVehicle(s) ? prim_CanExitVehicle(s) : prim_CanEnterVehicle(s);
        case 64: return prim_CanLoadVehicle(s);
        default: return -1;
    }
}
