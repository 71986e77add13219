// Weapon orders: the points each costs, the stance and animation around it,
// and the events that tell a computer side what went wrong.
#include "combat/weapons.h"

#include "anim/anim.h"
#include "combat/ammo.h"
#include "combat/anim_slots.h"
#include "rules/tactical_screen.h"
#include "combat/firing.h"
#include "combat/popup_tests.h"
#include "combat/prim_common.h"
#include "combat/stance.h"
#include "combat/step_tests.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/vehicles.h"
#include "records/game_state.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/mesh.h"
#include "rules/upward.h"

namespace {

constexpr int16_t kUnjamCost = 25;
constexpr int16_t kSetUpCost = 16;
constexpr int16_t kTakeDownCost = 26;
constexpr int16_t kAimedShotCost = 20;
constexpr int16_t kShotCost = 12;
constexpr int16_t kTankShotCost = 26;
constexpr int16_t kChargeCost = 22;
// Both ends belong to the range of firearm definitions treated as machine guns.
constexpr int16_t kFirstMachineGun = 26, kLastMachineGun = 30;
int16_t SideSoldier(int16_t side) {
    const TeamRecord* t = TeamAt(side);
    // The -1 for a missing side can be handed on to MsnCharAt, whose null result the callers test.
    return t ? t->soldier : int16_t(-1);
}

// The definition of the held firearm, or -1 for an empty hand, another
// category or a definition the catalogue lacks.
int16_t HeldFirearmDef(const MsnChar* c) {
    if (GetItemCategory(c->heldItem) != kCatFirearms) return -1;
    const int16_t def = GetItemDefIndex(c->heldItem);
    return EquipDefAt(kCatFirearms, def) ? def : int16_t(-1);
}

void RefreshPoints() {
    TacticalView().RefreshPanelActionPoints();
}
void RefreshAmmo() {
    TacticalView().RefreshPanelAmmo();
}

// The lowest definition wins, not the order of carrying: with 27 and 29 in his mesh, 27 is
// returned.
int16_t MachineGunSearch(int16_t s) {
    for (int16_t def = kFirstMachineGun; def <= kLastMachineGun; ++def) {
        const int16_t item = FindMeshItemOfCategory(s, 0, kCatFirearms, def);
        if (item >= 0) return item;
    }
    return -1;
}

}  // namespace

int16_t prim_Load(int16_t s) {
    MsnChar* c = MsnCharAt(s);
    if (!c || c->ap < 0) return -1;
    const int16_t def = HeldFirearmDef(c);
    if (def < 0) return -1;
    // The price of reloading belongs to the weapon held, so the definition has to be known before
    // the points can be tested.
    const int16_t cost = GetFirearmRT(def);
    if (!PrimCheckPoints(s, cost, kRuleBelowZero | kRulePointSave)) return -1;
    // The reload is tried before payment, so a failure costs no points; for a computer side it is
    // reported as being out of ammunition.
    if (ReloadHeldWeapon(s) < 0) {
        if (ComputerSide(CurrentSide)) RulesPostAIEvent(kAIPriorityOutOfAmmo, kAIOutOfAmmo, CurrentSide, SideSoldier(CurrentSide));
        return -1;
    }
    PrimPayPoints(s, cost);
    RefreshPoints();
    RefreshAmmo();
    return 1;
}

int16_t prim_Unload(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || c->ap < 0) return -1;
    RefreshAmmo();
    return 1;
}

int16_t prim_Unjam(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || c->ap < 0) return -1;
    if (!ItemAt(c->heldItem)) return -1;
    if (!PrimCheckPoints(s, kUnjamCost, kRuleBelowZero | kRulePointSave)) return -1;
    PrimPayPoints(s, kUnjamCost);
    // State 1 replaces state 5, the one for which prim_FireGun asks a computer side to clear a
    // jam.
    SetItemState(c->heldItem, 1);
    return 1;
}

int16_t FindMachineGun(int16_t s) {
    if (!MsnCharAt(s)) return -1;
    return MachineGunSearch(s);
}

int16_t IsHoldingMachineGun(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c) return 0;
    const int16_t item = MachineGunSearch(s);
    // The test for item >= 0 is needed because an empty hand is also -1 and would otherwise match
    // a failed search.
    return item >= 0 && item == c->heldItem ? 1 : 0;
}

// One order serves both ways: the busy flag tells whether the gun is set up, and each call flips
// it. He must hold the gun that the search finds and be kneeling, and is brought to his knees
// first if there is room.
int16_t prim_UseMachine(int16_t s) {
    MsnChar* c = MsnCharAt(s);
    if (!c) return -1;
    if (FindMachineGun(s) < 0) {
        PrimVoice(s, kVoiceRefuse);
        PrimShowText(kTextNoMachineGun);
        return -1;
    }
    if (!IsHoldingMachineGun(s)) return -1;
    if (c->posture != kPostureKneeling) {
        if (!prim_CanChangeStance(s, 2)) {
            PrimShowText(kTextCannotKneel);
            return -1;
        }
        ForceStanceChange(s, 2);
        UpdateAnimSlotRect(s);
        RedrawCharAnimArea(s, 0);
    }
    int16_t action;
    // Setting up costs 16 and plays action 12; taking down costs 26 and plays action 13. Other
    // orders, such as prim_ChangeWeapon, refuse while the flag is set.
    if (c->busy) {
        c->busy = 0;
        PrimPayPoints(s, kTakeDownCost);
        action = 13;
    } else {
        PrimPayPoints(s, kSetUpCost);
        c->busy = 1;
        action = 12;
    }
    SetCellOccupied(c->cell[0], c->cell[1], c->cell[2], 0);
    AnimEngineSetIdleState(s, 0, 0);
    SetCharAnim(s, action, 5, c->facing, 2, 1);
    // No drift left from a slope step.
    c->animDrift = 0;
    if (AnimSlot* slot = AnimSlotAt(s)) slot->vSpeed = 0;
    AnimateCharacter(s, 0);
    ReturnToRestPose(s);
    return 1;
}

int16_t EquipFirearm(int16_t s, int16_t item) {
    MsnChar* c = MsnCharAt(s);
    if (!c || GetItemCategory(item) != kCatFirearms) return -1;
    const int16_t wa = GetFirearmWA(GetItemDefIndex(item));
    if ((wa == 4 || wa == 5) && c->posture == kPostureProne) {
        // Room to kneel is tested before anything changes, so a refusal leaves him prone with his
        // old weapon in hand.
        if (!SB_CheckHeight(c->cell[0], c->cell[1], c->cell[2], 1, 2)) return -1;
        SetCellOccupied(c->cell[0], c->cell[1], c->cell[2], 0);
        RedrawCharAnimArea(s, 0);
        ForceStanceChange(s, 2);
    }
    c->heldItem = item;
    ModifyCharAnim(s);
    return 1;
}

void prim_ChangeWeapon(int16_t side) {
    const int16_t s = SideSoldier(side);
    MsnChar* c = MsnCharAt(s);
    if (!c || c->busy || GetCharacterLink(s) >= 0 || GetCharacterPlacementType(s) != 0) return;
    const int16_t held = c->heldItem;
    const int16_t n = CountCarriedItems(s);
    // Positions count from 1, and the search starts just after the held item. With a pistol, a
    // grenade and a knife, and the pistol in hand, it starts at 2 and takes the knife at 3. The
    // next call starts at 4, past the end, and empties his hands; the one after starts at 1 again.
    int16_t start = 1;
    if (held >= 0) {
        for (int16_t i = 1; i <= n; ++i) {
            if (GetNthCarriedItem(s, i) == held) {
                start = int16_t(i + 1);
                break;
            }
        }
    }
    int16_t chosen = -1;
    for (int16_t i = start; i <= n; ++i) {
        const int16_t item = GetNthCarriedItem(s, i);
        const int16_t cat = GetItemCategory(item);
        if (cat == kCatFirearms || cat == kCatMelee) {
            chosen = item;
            break;
        }
    }
    // A firearm goes through EquipFirearm because it may force him to kneel or be refused. A melee
    // weapon, or -1 for empty hands, is simply put in place.
    if (GetItemCategory(chosen) == kCatFirearms) {
        EquipFirearm(s, chosen);
    } else {
        c->heldItem = chosen;
        ModifyCharAnim(s);
    }
    if (g_PanelState == 2) {
        TacticalView().RefreshPanelWeapon();
        TacticalView().RefreshPanelWeaponModes();
    }
}

int16_t prim_FireGun(int16_t s, int16_t x, int16_t y, int16_t z) {
    MsnChar* c = MsnCharAt(s);
    if (!c) return -1;
    // One point is enough to fire; the full price is charged after the shot.
    if (c->ap < 1) {
        PrimVoice(s, kVoiceRefuse);
        return -1;
    }
    // A result of 0 means no shot was made, so nothing is paid. A weapon in state 5 makes a
    // computer side think of clearing it.
    if (Target_ShootWeapon(s, x, y, z) == 0) {
        if (ComputerSide(c->team) && GetItemState(c->heldItem) == 5) RulesPostAIEvent(kAIPriorityUnjam, kAIUnjam, c->team, s);
        return -1;
    }
    PrimPayPoints(s, c->aimShot ? kAimedShotCost : kShotCost);
    // Ammunition is read after the shot, so the wish to reload is posted as soon as the last round
    // has gone.
    if (ComputerSide(c->team) && GetWeaponAmmo(s) <= 0) RulesPostAIEvent(kAIPriorityWeapon, kAIReload, c->team, s);
    return 1;
}

int16_t prim_FireTank(int16_t s, int16_t x, int16_t y, int16_t z) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || GetCharacterPlacementType(s) != 8 || c->ap < 1) return -1;
    // Valid only after the placement test above, since this field holds the vehicle's number just
    // for a man inside one.
    const int16_t v = int16_t(GetCharacterCell(s));
    const int16_t loaded = GetVehicleLoaded(v);
    if (loaded <= 0) {
        if (ComputerSide(CurrentSide)) RulesPostAIEvent(kAIPriorityWeapon, kAIReload, CurrentSide, s);
        return -1;
    }
    if (Target_ShootTurret(v, x, y, z) == 0) return -1;
    // prim_LoadTank sets the count to 1, so a shot brings it to 0 and the gun must be loaded again
    // before the next.
    SetVehicleLoaded(v, int16_t(loaded - 1));
    PrimPayPoints(s, kTankShotCost);
    return 1;
}

int16_t prim_Explode(int16_t s, int16_t def, int16_t fuse) {
    const MsnChar* c = MsnCharAt(s);
    if (!c) return -1;
    if (!PrimCheckPoints(s, kChargeCost, kRuleExhausted | kRuleExhaustedVoice | kRulePointSave)) return -1;
    if (!EquipDefAt(kCatExplosives, def)) return -1;
    const int16_t item = FindCarriedItemOfCategory(s, kCatExplosives, def);
    // The charge must leave his carried items before it is given a place on the cell, or it would
    // be in both.
    if (item < 0 || ClearCarriedItem(s, item) < 0) return -1;
    PrimPayPoints(s, kChargeCost);
    PrimVoice(SideSoldier(CurrentSide), kVoiceCharge);
    ItemInstance* it = ItemAt(item);
    it->locKind = kItemOnCell;
    it->location = PackCellIndex(c->cell[0], c->cell[1], c->cell[2]);
    // The item's rounds field serves as the fuse and is stored one lower than ordered: a fuse of 3
    // is kept as 2.
    it->rounds = int16_t(int32_t(fuse) - 1);
    it->state = 1;
    // A cell that already has the canister mark keeps it and its code group, so a second charge
    // there adds only the item.
    if (!IsCellCanister(c->cell[0], c->cell[1], c->cell[2])) {
        SetCellCanister(c->cell[0], c->cell[1], c->cell[2], 1);
        SetCellCodeGroup(c->cell[0], c->cell[1], c->cell[2], 3, 0);
    }
    return 1;
}
