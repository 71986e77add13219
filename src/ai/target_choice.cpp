// State 15, the computer soldier's fire decision: among the enemies his side
// sees, the one to attack from where he stands, tested with the rating and
// the trace a real shot uses; a shot that would hit a friend is never taken.
#include "ai/searches.h"
#include "combat/blast.h"
#include "combat/hit_table.h"
#include "combat/mounted.h"
#include "combat/sight.h"
#include "map/characters.h"
#include "map/vehicles.h"
#include "records/items.h"
#include "rules/equipment.h"
#include "rules/mission_slots.h"
#include "rules/predicates.h"

namespace {

constexpr int16_t kMinTargetRating = 35;

bool TargetOnMap(const MsnChar& c) { return AICellOnMap(c.cell[0], c.cell[1], c.cell[2]); }

Point3 Cell(const MsnChar& c) { return Point3{c.cell[0], c.cell[1], c.cell[2]}; }

// A crewed vehicle near the cell counts by its crew (member 1, or the only
// member of a crew of one); a vehicle with no crew is nobody.
bool FriendInVehicle(int16_t v, int16_t shooter, bool* crewed) {
    const int16_t crew = GetVehicleCrewCount(v);
    *crewed = crew > 0;
    if (crew <= 0) return false;
    const int16_t member = GetVehicleCrewMember(v, crew >= 2 ? 1 : 0);
    if (!MsnCharAt(member)) return false;
    return AreEnemies(member, shooter) == 0;
}

// Any friend of the shooter within the blast cube around the target.
bool FriendNearTarget(int16_t shooter, const MsnChar& e, int16_t n) {
    for (int32_t x = e.cell[0] - n - 1; x <= e.cell[0] + n - 1; ++x)
        for (int32_t y = e.cell[1] - n - 1; y <= e.cell[1] + n - 1; ++y)
            for (int32_t l = e.cell[2] - n - 1; l <= e.cell[2] + n - 1; ++l) {
                if (!AICellOnMap(x, y, l)) continue;
                const int16_t v = FindVehicleNear(int16_t(x), int16_t(y), int16_t(l), 1);
                bool crewed = false;
                if (v >= 0 && FriendInVehicle(v, shooter, &crewed)) return true;
                if (crewed) continue;
                const int16_t who = FindCharacterAtCell(int16_t(x), int16_t(y), int16_t(l));
                if (MsnCharAt(who) && AreEnemies(who, shooter) == 0) return true;
            }
    return false;
}

// Traces the shot at E as a real one would; false when no trace exists for
// what he holds (the enemy is then skipped).
bool TraceShot(int16_t s, const MsnChar& c, const MsnChar& e) {
    const Point3 from = AISoldierPoint(Cell(c), c.posture);
    const Point3 to = AISoldierPoint(Cell(e), e.posture);
    const int16_t dir = DirectionTo(c.cell[0], c.cell[1], c.cell[2], e.cell[0], e.cell[1], e.cell[2]);
    const int16_t v = GetCharVehicle(s);
    if (v >= 0) {
        const int16_t n = Target_HalvingSteps(Target_GetObjectValue(GetVehicleQuadrant(v), 2));
        if (n < 1) return false;
        if (FriendNearTarget(s, e, n)) return false;
        Point3 muzzle = from;
        if (!Target_GetMuzzlePoint(v, &muzzle.x, &muzzle.y, &muzzle.z)) return false;
        AITraceMissile(muzzle, dir, to, 14, 130);
        return true;
    }
    // A melee or any other item in hand has no firearm definition to trace.
    if (GetItemCategory(c.heldItem) != kCatFirearms) return false;
    const int16_t def = GetItemDefIndex(c.heldItem);
    if (!EquipDefAt(kCatFirearms, def)) return false;
    if (def == 35 || def == 36) {
        AITraceMissile(from, dir, to, 2, 24);
    } else {
        AITraceGun(from, dir, to, GetFirearmPENT(def), GetFirearmRange(def));
    }
    return true;
}

}  // namespace

Point3 AISoldierPoint(Point3 cell, int16_t posture) {
    return Point3{int16_t(cell.x * 3 + 1), int16_t(cell.y * 3 + 1),
                  int16_t(AICellBase(cell.x, cell.y, cell.z) - 1 + posture)};
}

void AIState_ChooseTarget(AIEvent event) {
    const int16_t s = int16_t(event.soldier);
    const MsnChar* c = MsnCharAt(s);
    if (!c || !TargetOnMap(*c) || g_AIVisibleEnemyCount <= 0) return;
    const bool armed = c->heldItem != -1;
    const bool inVehicle = GetCharVehicle(s) >= 0;
    int32_t best = 0;
    int32_t target = -1;
    for (int32_t i = 0; i < g_AIVisibleEnemyCount && i < kMissionSlots; ++i) {
        const int16_t ei = int16_t(g_AIVisibleEnemies[i]);
        const MsnChar* e = MsnCharAt(ei);
        if (!e || e->captured != 0 || !TargetOnMap(*e)) continue;
        if (!armed && !inVehicle) {
            if (Distance3D(Cell(*c), Cell(*e)) <= 1 && e->rank >= best) {
                target = ei;
                best = e->rank;
            }
            continue;
        }
        const int32_t rating = g_AICalls.canFireAtChar(s, ei);
        if (rating < kMinTargetRating) continue;
        if (!TraceShot(s, *c, *e)) continue;
        int32_t hits = 0;
        bool hitE = false, friendHit = false;
        for (int32_t k = 0; k < HitTableCount() && !friendHit; ++k) {
            const HitRecord& r = HitTableGet(k);
            const MsnChar* h = MsnCharAt(r.soldier);
            if (!h) continue;
            if ((h->alliedMask & c->nationBit) != 0) friendHit = true;
            ++hits;
            hitE = hitE || r.soldier == ei;
        }
        if (friendHit || hits == 0 || !hitE) continue;
        const int32_t score = int32_t(int64_t(rating) * (hits + AIGetInfluence(e->cell[0], e->cell[1], e->cell[2])) / 100);
        if (score >= best) {
            best = score;
            target = ei;
        }
    }
    const MsnChar* t = MsnCharAt(target);
    if (!t) return;
    AIEvent next = event;
    next.priority = event.priority + 1;
    next.state = kAIAttack;
    next.params[0] = target;
    for (int k = 0; k < 3; ++k) next.params[1 + k] = t->cell[k];
    PostCharacterEvent(next);
}
