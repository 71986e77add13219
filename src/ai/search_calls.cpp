// What the computer opponent's searches ask of combat, counted per call, and
// the cell geometry they share.
#include "ai/searches.h"

#include "combat/attack_choice.h"
#include "combat/path_display.h"
#include "combat/sight.h"
#include "combat/traces.h"
#include "map/cells.h"
#include "map/queries.h"

namespace {

// Routes what the searches ask of combat through one replaceable table of function pointers, and
// counts path searches, sight tests and traces on the way. Each wrapper counts before it calls, so
// a search that finds nothing is counted too. The line-of-fire rating has no wrapper here. The
// remaining functions turn the map bounds and cell levels into the geometry the searches share.
constexpr AICombatCalls kRealCalls = {
    Target_CanFireAtChar, SB_ShootGun, SB_ShootMissile, SB_ThrowGrenade, FindPathForCharacter, CanSeePoint,
};

}  // namespace

AICombatCalls g_AICalls = kRealCalls;

void AIUseRealCombatCalls() { g_AICalls = kRealCalls; }

int16_t AIFindPath(int16_t soldier, int16_t x, int16_t y, int16_t level) {
    ++g_AIStats.searches;
    return g_AICalls.findPath(soldier, x, y, level);
}

int16_t AICanSeePoint(int16_t viewer, int16_t x, int16_t y, int16_t z) {
    ++g_AIStats.sightTests;
    return g_AICalls.canSeePoint(viewer, x, y, z);
}

void AITraceGun(Point3 a, int16_t direction, Point3 b, int16_t pent, int16_t range) {
    ++g_AIStats.traces;
    g_AICalls.shootGun(a.x, a.y, a.z, direction, b.x, b.y, b.z, pent, range);
}

void AITraceMissile(Point3 a, int16_t direction, Point3 b, int16_t kind, int16_t reach) {
    ++g_AIStats.traces;
    g_AICalls.shootMissile(a.x, a.y, a.z, direction, b.x, b.y, b.z, kind, reach);
}

void AITraceThrow(Point3 a, int16_t direction, int16_t budget, int16_t rise, Point3 b) {
    ++g_AIStats.traces;
    g_AICalls.throwGrenade(a.x, a.y, a.z, direction, budget, rise, b.x, b.y, b.z);
}

AISearchRect AISearchArea() {
    // The playable rectangle need not start at 0, 0 (a map may frame its
    // playable area with scenery); clamped to the cell array.
    AISearchRect r{g_MapBounds.x_min, g_MapBounds.x_max, g_MapBounds.y_min, g_MapBounds.y_max};
    // Each edge is clamped on its own: bounds of -2 to 10 become 0 to 10, while bounds wholly
    // outside the array give an empty rectangle.
    if (r.x0 < 0) r.x0 = 0;
    if (r.y0 < 0) r.y0 = 0;
    if (r.x1 > kMapWidth) r.x1 = kMapWidth;
    if (r.y1 > kMapHeight) r.y1 = kMapHeight;
    return r;
}

bool AICellOnMap(int32_t x, int32_t y, int32_t level) {
    const AISearchRect r = AISearchArea();
    // The upper edges are exclusive, so x0 = 2 and x1 = 10 accept x from 2 to 9.
    return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1 && level >= 0 && level < kMapLevels;
}

int16_t AICellBase(int16_t x, int16_t y, int16_t level) {
    // Level 2 gives 7, or 8 where the base class is above 0.
    return int16_t(level * 3 + 1 + (GetCellBaseClass(x, y, level) > 0 ? 1 : 0));
}
