// Rounds, bursts, fire modes, reloads, fuses and the detonation of charges.
#include "combat/ammo.h"

#include "combat/anim_slots.h"
#include "combat/blast.h"
#include "rules/tactical_screen.h"
#include "combat/hit_areas.h"
#include "combat/blast.h"
#include "core/chance.h"
#include "rules/event_sounds.h"
#include "core/texts.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/vehicles.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mesh.h"
#include "rules/predicates.h"


namespace {

// The firearm in the soldier's hand, or -1: an empty hand, an item of
// another category or of a definition the table lacks has no rounds, fire
// mode or burst to read.
int16_t HeldFirearm(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || GetItemCategory(c->heldItem) != kCatFirearms) return -1;
    if (!EquipDefAt(kCatFirearms, GetItemDefIndex(c->heldItem))) return -1;
    return c->heldItem;
}

// Asked of two values: the mode an item is set to and, in prim_ToggleFireMode, the type its
// definition carries.
bool BurstMode(int16_t mode) { return mode == kTofSA || mode == kTofA; }
bool SingleMode(int16_t mode) { return mode == kTofSS || mode == kTofBA || mode == kTofBR; }

int16_t FindNthCarried(int16_t s, int16_t n, int16_t category) {
    if (!MsnCharAt(s) || n < 1) return -1;
    int16_t seen = 0;
    for (int16_t i = 0; i < kItemInstances; ++i) {
        const ItemInstance& it = g_ItemTable[i];
        // For a carried item the low 16 bits of location are the carrier's slot, so the kind must
        // match before the slot means anything.
        if (it.locKind != kItemCarried || int16_t(it.location & 0xFFFF) != s || it.category != category) continue;
        if (++seen == n) return i;
    }
    return -1;
}

// One charge whose fuse ran out: false when the scan must end.
bool Detonate(int16_t i) {
    ItemInstance& it = g_ItemTable[i];
    // Disarmed before any of the exits below, so a later scan does not take it for an armed charge
    // again.
    it.state = -1;
    // Kind, definition and cell are read before the item leaves its carrier or is cleared; the
    // blast works from these copies.
    const int16_t kind = it.locKind;
    const int16_t def = it.def;
    int16_t x = -1, y = -1, l = -1;
    const bool onMap = UnpackCellIndex(GetItemCellKey(i), &x, &y, &l) && CellAt(x, y, l);
    int16_t carrierPlacement = -1;
    if (kind == kItemCarried) {
        const int16_t carrier = int16_t(it.location & 0xFFFF);
        carrierPlacement = GetCharacterPlacementType(carrier);
        RemoveCarriedItem(carrier, i);
    } else if (kind == kItemOnCell) {
        ClearItem(i);
    } else {
        ShowErrorBox("ERROR", "Can't Detonate - No Assignment");
        return false;
    }
    // A charge without a cell on the map (a carrier who is nowhere) is
    // gone without a blast; so is one of a definition the table lacks.
    if (!onMap || !EquipDefAt(kCatExplosives, def)) return true;
    // A charge carried inside a vehicle destroys the tile and plays its sound, but skips the area
    // damage, smoke and visibility updates below. The false ends the scan in DetonateExplosives.
    if (carrierPlacement == kPlacementInVehicle) {
        DestroyTileAtSlot(x, y, l, 3);
        PlayItemSound(def, 2, 4);
        return false;
    }
    const int16_t dr = GetExplosiveDR(def);
    const int16_t radius = Target_GetBlastRadius(def);
    const int16_t type = GetExplosiveType(def);
    Target_CollectBlastShell(radius, x, y, l);
    // Flags start clean before the damage passes, and Target_RedrawHitFlags uses them once the
    // animation has run.
    Target_ClearHitFlags();

    const int16_t effect = def == kExplosiveCharge ? 52 : 58;
    AnimQueue[0] = -1;
    int16_t x1 = x, y1 = y, z1 = l, x2 = x, y2 = y, z2 = l;
    int32_t sx = 0, sy = 0;
    GetEffectCellBox(effect, x, y, l, &x1, &y1, &z1, &x2, &y2, &z2, &sx, &sy);
    // Only queued here: RunAnimQueue plays it after the damage passes and any smoke.
    AnimQueueAdd(kFirstEffectSlot, 23, effect, 0, 1, 0, 1, sx, sy, x1, y1, z1, x2, y2, z2);

    const int16_t inner = GetExplosiveRadius(def, 0);
    const int16_t outer = GetExplosiveRadius(def, 1);
    if (TacticalView().EnsureCellVisible(x, y, l)) WaitTicks(1);
    PlayItemSound(def, 2, 4);
    const int16_t allLevels = def == kExplosiveChargeSmall || def == kExplosiveCharge ? 1 : 0;
    // A zero radius skips its pass, so a definition with both at zero still shows its effect and
    // sound but damages no area.
    if (inner != 0) Target_DamageBlastArea(radius, 1, inner, x, y, l, dr, allLevels);
    if (outer != 0) Target_DamageBlastArea(radius, 4, outer, x, y, l, dr, allLevels);
    if (type == 2) {
        // The shell is collected again with a fixed radius of 3 for the smoke, so this has to stay
        // behind the damage passes, which go with the definition's own radius.
        Target_CollectBlastShell(3, x, y, l);
        Target_SpreadSmoke(x, y, l);
    }
    RunAnimQueue(0);
    Target_RedrawHitFlags();
    UpdateCanisterFlag(x, y, l, 0);
    UpdateTeamVisibility(0);
    UpdateLocalTeamVisibility();
    WaitTicks(3);
    return true;
}

}  // namespace

int16_t GetWeaponAmmo(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    // Any held item will do, not just a firearm: there is no category test as in HeldFirearm.
    if (!c || c->heldItem == -1) return -1;
    return GetItemRounds(c->heldItem);
}

void SetWeaponAmmo(int16_t s, int16_t rounds) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || c->heldItem == -1) return;
    SetItemRounds(c->heldItem, rounds);
}

int16_t GetNumShotsFired(int16_t s) {
    RandomSetTag("GetNumShotsFired");
    const int16_t item = HeldFirearm(s);
    if (item < 0) return 0;
    const int16_t mode = GetItemFireMode(item);
    if (BurstMode(mode)) {
        const int16_t def = GetItemDefIndex(item);
        const int16_t low = GetFirearmROFLow(def), high = GetFirearmROFHigh(def);
        // The + 1 lets the high rate itself be drawn: rates 3 and 7 ask for Random(5) + 3.
        int32_t n = Random(int32_t(high) - low + 1) + low;
        const int16_t ammo = GetWeaponAmmo(s);
        // A draw of 6 with 4 rounds loaded fires 4.
        if (n > ammo) n = ammo;
        return int16_t(n < 0 ? 0 : n);
    }
    if (SingleMode(mode)) return GetItemRounds(item) > 0 ? 1 : 0;
    return 0;
}

void GetNumBulletsRange(int16_t s, int16_t* low, int16_t* high) {
    RandomSetTag("GetNumBulletsRange");
    int16_t lo = 0, hi = 0;
    const int16_t item = HeldFirearm(s);
    if (item >= 0) {
        const int16_t mode = GetItemFireMode(item);
        if (BurstMode(mode)) {
            const int16_t def = GetItemDefIndex(item);
            lo = GetFirearmROFLow(def);
            hi = GetFirearmROFHigh(def);
            const int16_t ammo = GetWeaponAmmo(s);
            // The high end is capped first and the low end then pulled down to it, so the range
            // never runs backwards: rates 3 and 7 with 2 rounds left give 2 to 2. Negative values
            // end as 0.
            if (hi > ammo) hi = ammo;
            if (lo > hi) lo = hi;
            if (hi < 0) hi = 0;
            if (lo < 0) lo = 0;
        } else if (SingleMode(mode) && GetItemRounds(item) > 0) {
            lo = hi = 1;
        }
    }
    // Either pointer may be null when the caller wants only one end.
    if (low) *low = lo;
    if (high) *high = hi;
}

int16_t prim_ToggleFireMode(int16_t s) {
    const int16_t item = HeldFirearm(s);
    int16_t result = 0;
    if (item >= 0) {
        const int16_t mode = GetItemFireMode(item);
        // Mode 1 moves on to 2 only when the definition's type is a burst one; every other mode
        // goes back to 1. A weapon without burst therefore stays at 1, and the result is still 1.
        int16_t next = 1;
        if (mode == 1) {
            const int16_t tof = GetFirearmTOF(GetItemDefIndex(item));
            next = BurstMode(tof) ? int16_t(2) : int16_t(1);
        }
        SetItemFireMode(item, next);
        result = 1;
    }
    TacticalView().RefreshPanelWeaponModes();
    return result;
}

int16_t ReloadHeldWeapon(int16_t s) {
    const int16_t held = HeldFirearm(s);
    if (held < 0) return -1;
    // The ammunition type doubles as the definition index of the matching magazine, which is what
    // the search compares.
    const int16_t at = GetFirearmAmmoType(GetItemDefIndex(held));
    for (int16_t loc = 0; loc < kMeshLocations; ++loc) {
        // Locations are searched in rising order and each from its last item down; the first match
        // wins. The count can be read once, as the routine returns straight after removing an
        // item.
        for (int16_t n = CountMeshItems(s, loc); n >= 1; --n) {
            const int16_t item = GetNthMeshItem(s, n, loc);
            if (GetItemCategory(item) != kCatAmmo || GetItemDefIndex(item) != at) continue;
            RemoveCarriedItem(s, item);
            // The rounds are set, not added: 3 left with a capacity of 8 becomes 8, not 11.
            SetItemRounds(held, GetAmmoCapacity(at));
            return 1;
        }
    }
    return -1;
}

int16_t FindNthCarriedFirearm(int16_t s, int16_t n) { return FindNthCarried(s, n, kCatFirearms); }
int16_t FindNthCarriedAmmo(int16_t s, int16_t n) { return FindNthCarried(s, n, kCatAmmo); }

// An armed charge; the tests are combined without branches, as nearly every
// item of the scan is something else.
inline bool ArmedCharge(const ItemInstance& it) { return (it.category == kCatExplosives) & (it.state == 1); }

void CountDownFuses() {
    // The count stops at 0, where DetonateExplosives finds the charge due: a fuse of 2 is due
    // after two calls.
    for (ItemInstance& it : g_ItemTable)
        if (ArmedCharge(it) & (it.rounds > 0)) --it.rounds;
}

void DetonateExplosives() {
    for (int16_t i = 0; i < kItemInstances; ++i) {
        const ItemInstance& it = g_ItemTable[i];
        if (!(ArmedCharge(it) & (it.rounds <= 0))) continue;
        // Charges go off in table order, each blast done before the next entry is tested, so the
        // test sees what earlier blasts changed in the table.
        if (!Detonate(i)) return;
    }
}

void LoadVehicleGuns() {
    for (int16_t v = 0; v < kVehicleSlots; ++v) {
        const int16_t reserve = GetVehicleAmmo(v);
        // A gun without a reserve keeps its loaded state as it was. The state is not tested for
        // the others, so a second call would take a second shell.
        if (reserve <= 0) continue;
        SetVehicleAmmo(v, int16_t(reserve - 1));
        SetVehicleLoaded(v, 1);
    }
}
