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

void Target_NotifyHitView(int16_t s) { RecordStandIn("Target_NotifyHitView:" + Args({s})); }
int16_t Target_HandToHand(int16_t s, int16_t t) {
    RecordStandIn("Target_HandToHand:" + Args({s, t}));
    return CombatStandIns.handToHand;
}

int16_t Target_GetBlastRadius(int16_t def) {
    RecordStandIn("Target_GetBlastRadius:" + Args({def}));
    return CombatStandIns.blastRadius;
}
int16_t Target_CollectBlastShell(int16_t radius, int16_t x, int16_t y, int16_t level) {
    RecordStandIn("Target_CollectBlastShell:" + Args({radius, x, y, level}));
    return radius < 0 ? 0 : 1;
}
void Target_DamageBlastArea(int16_t radius, int16_t kind, int16_t strength, int16_t x, int16_t y, int16_t level,
                            int16_t dr, int16_t allLevels) {
    RecordStandIn("Target_DamageBlastArea:" + Args({radius, kind, strength, x, y, level, dr, allLevels}));
}
void Target_SpreadSmoke(int16_t x, int16_t y, int16_t level) {
    RecordStandIn("Target_SpreadSmoke:" + Args({x, y, level}));
}
void Target_StrafeLine(int16_t fx, int16_t fy, int16_t fz, int16_t tx, int16_t ty, int16_t tz, int16_t passes,
                       int16_t budget, int16_t direction, int16_t damage, int16_t slot) {
    RecordStandIn("Target_StrafeLine:" + Args({fx, fy, fz, tx, ty, tz, passes, budget, direction, damage, slot}));
}
