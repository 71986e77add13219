// State 31, the grenade search (a cell worth a grenade that a test throw
// reaches), and state 25, the wander search (a reachable cell in a random
// direction).
#include "ai/searches.h"
#include "combat/blast.h"
#include "combat/grenade.h"
#include "combat/hit_table.h"
#include "combat/path.h"
#include "combat/sight.h"
#include "core/chance.h"
#include "map/cells.h"
#include "records/items.h"
#include "rules/equipment.h"
#include "rules/mesh.h"

namespace {

int32_t Abs(int32_t v) { return v < 0 ? -v : v; }
int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }

// The first explosive carried: locations 0..7, within one from the last item
// to the first. -1 when he carries none.
int16_t FirstExplosive(int16_t s) {
    for (int16_t loc = 0; loc < kMeshLocations; ++loc)
        for (int16_t n = CountMeshItems(s, loc); n >= 1; --n) {
            int16_t category = 0, def = -1;
            const int16_t item = GetNthMeshItem(s, n, loc);
            if (item < 0 || !GetItemTypeAndDef(item, &category, &def)) continue;
            if (category == kCatExplosives && EquipDefAt(kCatExplosives, def)) return def;
        }
    return -1;
}

bool HasGround(int32_t x, int32_t y, int32_t l) { return SlotPresent(CellSlotAt(x, y, l, 0)); }

// The last impact of the test throw lands on the cell: a character standing
// there, or an explosion or a tile struck in it.
bool ThrowLandsOn(int32_t x, int32_t y, int32_t l) {
    const int32_t n = HitTableCount();
    if (n <= 0) return false;
    const HitRecord& r = HitTableGet(n - 1);
    if (r.soldier >= 0) {
        const MsnChar* h = MsnCharAt(r.soldier);
        return h && h->cell[0] == x && h->cell[1] == y && h->cell[2] == l;
    }
    const bool landed = r.kind == kHitExplosion || (r.kind >= 0 && r.kind <= 3);
    return landed && r.x == x && r.y == y && r.level == l;
}

}  // namespace

void AIState_GrenadeSearch(AIEvent event) {
    const int16_t s = int16_t(event.soldier);
    const MsnChar* c = MsnCharAt(s);
    if (!c) return;
    const int32_t sx = c->cell[0], sy = c->cell[1], sl = c->cell[2];
    if (!AICellOnMap(sx, sy, sl)) return;
    const int16_t d = FirstExplosive(s);
    if (d < 0) return;
    const int32_t t = Max(0, Min(Target_GetThrowRange(s, GetItemArea(kCatExplosives, d)), 20));
    const int32_t half = Target_GetBlastRadius(d) / 2;
    const Point3 from = AISoldierPoint(Point3{int16_t(sx), int16_t(sy), int16_t(sl)}, c->posture);
    const AISearchRect area = AISearchArea();
    for (int32_t l = Min(sl + t, kMapLevels - 1); l >= Max(sl - t, 0); --l)
        for (int32_t y = Min(sy + t, area.y1 - 1); y >= Max(sy - t, area.y0); --y)
            for (int32_t x = Max(sx - t, area.x0); x <= Min(sx + t, area.x1 - 1); ++x) {
                if (Abs(sx - x) < half && Abs(sy - y) < half && Abs(sl - l) < half) continue;
                if (!HasGround(x, y, l)) continue;
                const int32_t v = AIGetInfluence(x, y, l);
                if (v <= 6 || v % 2 == 0) continue;
                HitTableClear();
                const int16_t dir = DirectionTo(int16_t(sx), int16_t(sy), int16_t(sl), int16_t(x), int16_t(y), int16_t(l));
                const Point3 to{int16_t(x * 3 + 1), int16_t(y * 3 + 1), AICellBase(int16_t(x), int16_t(y), int16_t(l))};
                AITraceThrow(from, dir, 3, int16_t(t), to);
                if (!ThrowLandsOn(x, y, l)) continue;
                AIEvent next = event;
                next.state = kAIThrowGrenade;
                next.params[1] = x;
                next.params[2] = y;
                next.params[3] = l;
                next.params[4] = d;
                PostCharacterEvent(next);
                return;
            }
}

namespace {

struct WanderSide {
    int32_t xR, xh;   // start x = sx + xR * R + xh * h
    int32_t yR, yh;   // start y likewise
    int32_t dx, dy;   // the step
};

// Start point (as multiples of R and h from the soldier) and step of each
// of the eight directions.
constexpr WanderSide kWander[8] = {
    {-1, -1, -1, +1, +1, -1},   // 0
    {0, -1, -1, 0, +1, 0},      // 1
    {+1, -1, -1, -1, +1, +1},   // 2
    {+1, 0, 0, -1, 0, +1},      // 3
    {+1, +1, 0, -1, -1, +1},    // 4
    {0, +1, +1, 0, -1, 0},      // 5
    {-1, +1, +1, +1, -1, -1},   // 6
    {-1, 0, 0, +1, 0, -1},      // 7
};

// The first level of the order at which a path reaches (x, y); -1 none.
// *searched is set once a search has been made.
int32_t ReachableLevel(int16_t s, int32_t x, int32_t y, int32_t sl, int32_t order, bool* searched) {
    for (int32_t j = 0; j < kMapLevels; ++j) {
        int32_t l;
        if (order == 0) l = sl - 1 + j;
        else if (order == 1) l = sl + 1 - j;
        else if (j == 0) l = sl;
        else break;
        if (l < 0 || l >= kMapLevels) continue;
        *searched = true;
        if (AIFindPath(s, int16_t(x), int16_t(y), int16_t(l)) > 0) return l;
    }
    return -1;
}

// The candidates lie within this many cells of the soldier in x and y.
constexpr int32_t kWanderReach = 8;

// The candidates no path reaches. The rings' corners name some cells twice;
// such a cell is not searched again when every search of its first visit
// came after another search of the same wander: a search leaves the bodies
// on the map (their cells and marks) as it found them after any search
// before it, and nothing else changes between the searches, so the same
// searches would fail again. (The first search may find the bodies as the
// game left them, which the searches after it do not.)
class Unreachable {
public:
    bool Known(int32_t dx, int32_t dy) const { return Inside(dx, dy) && known_[dy + kWanderReach][dx + kWanderReach]; }
    void Set(int32_t dx, int32_t dy) {
        if (Inside(dx, dy)) known_[dy + kWanderReach][dx + kWanderReach] = true;
    }

private:
    static bool Inside(int32_t dx, int32_t dy) { return Abs(dx) <= kWanderReach && Abs(dy) <= kWanderReach; }
    bool known_[2 * kWanderReach + 1][2 * kWanderReach + 1] = {};
};

}  // namespace

void AIState_CommonWander(AIEvent event) {
    const int16_t s = int16_t(event.soldier);
    MsnChar* c = MsnCharAt(s);
    if (!c) return;
    RandomSetTag("AIState_CommonWander");
    int32_t k = Random(8);
    const int32_t order = Random(3);
    const int32_t sx = c->cell[0], sy = c->cell[1], sl = c->cell[2];
    if (!AICellOnMap(sx, sy, sl)) return;
    Unreachable unreachable;
    bool searched = false;
    // Nothing but the searches happens until a cell is chosen.
    const PathSearchSeries series;
    for (int32_t R = 5; R >= 1; --R) {
        const int32_t h = (R - 1) / 2;
        for (int32_t i = 0; i < 8; ++i) {
            k = ((k + i) % 8 + 8) % 8;
            const WanderSide& w = kWander[k];
            int32_t x = sx + w.xR * R + w.xh * h;
            int32_t y = sy + w.yR * R + w.yh * h;
            for (int32_t step = 0; step < R; ++step) {
                x += w.dx;
                y += w.dy;
                if (!AICellOnMap(x, y, 0) || unreachable.Known(x - sx, y - sy)) continue;
                const bool after = searched;
                const int32_t l = ReachableLevel(s, x, y, sl, order, &searched);
                if (l < 0) {
                    if (after) unreachable.Set(x - sx, y - sy);
                    continue;
                }
                AIEvent next = event;
                next.state = kAIMoveToGoal;
                next.params[1] = x;
                next.params[2] = y;
                next.params[3] = l;
                PostCharacterEvent(next);
                c->moveMode = 1;
                c->aiGoal[0] = x;
                c->aiGoal[1] = y;
                c->aiGoal[2] = l;
                return;
            }
        }
    }
}
