/*
 * Answers which grenades a soldier can throw by counting what he carries. HasUsableGrenade first
 * checks the soldier himself, then tries the listed definitions through CanThrowGrenadeKind until
 * one passes. A rifle grenade also needs a launcher firearm and the equipment that belongs to it.
 */
#include "rules/grenade_rules.h"

#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/mesh.h"
#include "rules/predicates.h"

namespace {

// Indexed by kind, not in definition order: kind 3 is definition 7, kind 4 is definition 5.
constexpr int16_t kGrenadeDefs[kGrenadeKinds] = {0, 1, 4, 7, 5, 6, 8};
constexpr int16_t kRifleGrenade = 7;

bool Carries(int16_t soldier, int16_t category, int16_t def) { return CountCarried(soldier, category, def) > 0; }

// The first of the launcher firearms the soldier carries decides which
// equipment he needs with it.
bool HasRifleGrenadeLauncher(int16_t soldier) {
    // Each test returns at once: with firearm 14 but no equipment 4 the answer is no, even if he
    // also carries firearm 20 and equipment 6.
    if (Carries(soldier, kCatFirearms, 14)) return Carries(soldier, kCatEquipment, 4);
    if (Carries(soldier, kCatFirearms, 20)) return Carries(soldier, kCatEquipment, 6);
    if (Carries(soldier, kCatFirearms, 18) || Carries(soldier, kCatFirearms, 19))
        return Carries(soldier, kCatEquipment, 5);
    return false;
}

}  // namespace

int16_t GrenadeKindDefinition(int16_t kind) { return kind >= 0 && kind < kGrenadeKinds ? kGrenadeDefs[kind] : int16_t(-1); }

int16_t CountCarried(int16_t soldier, int16_t category, int16_t def) {
    const int16_t n = CountCarriedItemsOfCategory(soldier, category, def);
    return n > 0 ? n : int16_t(0);
}

int16_t CanThrowGrenadeKind(int16_t soldier, int16_t definition) {
    if (!MsnCharAt(soldier) || !Carries(soldier, kCatExplosives, definition)) return 0;
    if (definition == kRifleGrenade && !HasRifleGrenadeLauncher(soldier)) return 0;
    return 1;
}

int16_t HasUsableGrenade(int16_t soldier) {
    const MsnChar* c = MsnCharAt(soldier);
    if (!c || c->ap < 1 || !CanSoldierAct(soldier)) return 0;
    for (int16_t def : kGrenadeDefs)
        if (CanThrowGrenadeKind(soldier, def)) return 1;
    return 0;
}
