// Stand-ins for soldier actions and combat until they are built.
#include "combat/anim_slots.h"
#include "combat/combat.h"
#include "combat/pending_calls.h"
#include "combat/stance.h"
#include "combat/wounds.h"
#include "combat/sight.h"
#include "combat/stop_bits.h"
#include "map/cells.h"
#include "map/queries.h"
#include "records/team.h"
#include "map/characters.h"
#include "map/map.h"
#include "records/soldier.h"
#include "rules/rules.h"

#include <initializer_list>
#include <string>

// ---- Stand-ins of routines still to be built ------------------------------------
CombatStandInTable CombatStandIns;

namespace {
void RecordStandIn(const std::string& call) {
    if (CombatStandIns.record) CombatStandIns.record(call);
}
std::string Args(std::initializer_list<int32_t> values) {
    std::string s;
    for (int32_t v : values) s += (s.empty() ? "" : ",") + std::to_string(v);
    return s;
}
}  // namespace



#include "combat/grenade.h"
#include "rules/rules_hooks.h"

// Built with the vehicles; until then the vehicle simply takes the facing.
#include "combat/mounted.h"
#include "map/vehicles.h"
// Soldier actions not built yet: each refuses and changes nothing, so an
// order runs as "nothing happened" and the turn goes on.
#include "combat/primitives.h"

// A click on an enemy is an ordinary shot until the attack choice exists.
// Until the tests exist every soldier may change stance and move mode, and
// nothing else is offered.

// Fire orders until the shooting engine and the mounted guns are built.
#include "combat/firing.h"
#include "combat/weapons.h"
int16_t Target_FireClass6(int16_t s, int16_t x, int16_t y, int16_t z) {
    RecordStandIn("Target_FireClass6:" + Args({s, x, y, z}));
    return 1;
}
#include "combat/attack_choice.h"
int16_t Target_EstimateTurretChance(int16_t v, int16_t s, int16_t x, int16_t y, int16_t z) {
    RecordStandIn("Target_EstimateTurretChance:" + Args({v, s, x, y, z}));
    return 0;
}
void Target_StrafeLine(int16_t fx, int16_t fy, int16_t fz, int16_t tx, int16_t ty, int16_t tz, int16_t passes,
                       int16_t budget, int16_t direction, int16_t damage, int16_t slot) {
    RecordStandIn("Target_StrafeLine:" + Args({fx, fy, fz, tx, ty, tz, passes, budget, direction, damage, slot}));
}
