// The common way in which combat adds damage points to a soldier.
#include <cstdint>

#include "combat/combat.h"
#include "game/gameflow.h"
#include "map/characters.h"
#include "records/soldier.h"

void AddCharacterDamage(int16_t soldier, int16_t points) {
    MsnChar* c = MsnCharAt(soldier);
    if (!c) return;
    // Saturates: a wrapped sum would bring a dead soldier back.
    const int32_t sum = int32_t(c->damage) + int32_t(points);
    c->damage = int16_t(sum > INT16_MAX ? INT16_MAX : (sum < INT16_MIN ? INT16_MIN : sum));
    const int16_t linked = GetCharacterLink(soldier);
    MsnChar* l = MsnCharAt(linked);
    if (!l) return;
    l->cell[0] = c->cell[0];
    l->cell[1] = c->cell[1];
    l->cell[2] = c->cell[2];
    KillSoldier(linked);
}
