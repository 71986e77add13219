/*
 * Stands in for combat in the search tests: each fake call records in g_fake what it was asked,
 * then answers from the tables a test has filled. SetUp empties g_fake before it installs the
 * fakes in g_AICalls, so answers must be scripted after SetUp. Traces and throws answer through
 * the shared hit table, and paths leave their nodes in the shared path pool. The free functions at
 * the end build the scene, script hit records and read the soldiers' queues back.
 */
#include "search_fixture.h"

#include "combat/combat.h"
#include "combat/path_display.h"
#include "map/cells.h"
#include "map/tiles.h"
#include "records/items.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mesh.h"
#include "test_support.h"

namespace aitest {

FakeCombat g_fake;

namespace {

// A throw aims at a cell's base point; a gun at a soldier's body, whose head
// may reach into the level above: the fake keys gun traces by x and y on
// level 0 (every gun test stands there).
Cell ToCell(int16_t x, int16_t y, int16_t z) { return Cell{(x - 1) / 3, (y - 1) / 3, z / 3}; }
// Three sub-cells make one cell, counted from 1 on x and y: 61, 62 and 63 all give cell 20. The z
// above counts from 0, so 0 to 2 is level 0.
Cell ToGroundCell(int16_t x, int16_t y) { return Cell{(x - 1) / 3, (y - 1) / 3, 0}; }

// The hook runs before the shooter's cell is read, so a hook that moves him also changes which
// ratingAt entry applies.
int16_t FakeRating(int16_t s, int16_t t) {
    g_fake.ratingCalls.push_back({s, t});
    if (g_fake.onRating) g_fake.onRating(s, t);
    const MsnChar& c = g_MsnChar[s];
    auto at = g_fake.ratingAt.find(Cell{c.cell[0], c.cell[1], c.cell[2]});
    if (at != g_fake.ratingAt.end()) return at->second;
    auto it = g_fake.ratings.find({s, t});
    return it == g_fake.ratings.end() ? 0 : it->second;
}

// Serves both the gun and the missile slot of g_AICalls. The table is cleared first, so a trace
// with no scripted hits leaves it empty instead of showing the previous trace's records.
void FakeGun(int16_t ax, int16_t ay, int16_t, int16_t, int16_t bx, int16_t by, int16_t, int16_t, int16_t) {
    HitTableClear();
    const Cell from = ToGroundCell(ax, ay), target = ToGroundCell(bx, by);
    g_fake.traceTargets.push_back(target);
    g_fake.traceFrom.push_back(from);
    const std::vector<HitRecord>* hits = nullptr;
    if (auto it = g_fake.traceHitsFrom.find(from); it != g_fake.traceHitsFrom.end()) hits = &it->second;
    else if (auto jt = g_fake.traceHits.find(target); jt != g_fake.traceHits.end()) hits = &jt->second;
    if (!hits) return;
    for (const HitRecord& r : *hits) HitTableAdd(r.x, r.y, r.level, r.kind, r.soldier, 0);
}

// Adds exactly one record and, unlike FakeGun, does not clear the table: records of successive
// throws pile up unless it is cleared between them.
void FakeThrow(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t bx, int16_t by, int16_t bz) {
    const Cell c = ToCell(bx, by, bz);
    g_fake.throwTargets.push_back(c);
    auto it = g_fake.throwEnds.find(c);
    if (it != g_fake.throwEnds.end()) {
        HitTableAdd(it->second.x, it->second.y, it->second.level, it->second.kind, it->second.soldier, 0);
    } else {
        HitTableAdd(int16_t(std::get<0>(c)), int16_t(std::get<1>(c)), int16_t(std::get<2>(c)), kHitExplosion, -1, 0);
    }
}

int Sign(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Returns the number of nodes, the start included, or -1 when unreachable. Steps go diagonally
// while both axes differ, and the level changes only on reaching the target's column: (20,20,0) to
// (23,21,1) passes (21,21,0) and (22,21,0) and returns 4.
int16_t FakePath(int16_t s, int16_t x, int16_t y, int16_t l) {
    const Cell target{x, y, l};
    g_fake.pathTargets.push_back(target);
    if (!g_fake.allReachable && !g_fake.reachable.count(target)) return -1;
    const MsnChar& c = g_MsnChar[s];
    PathNode* pool = PathDisplayPool();
    int cx = c.cell[0], cy = c.cell[1], cl = c.cell[2];
    int16_t n = 0;
    auto add = [&](int px, int py, int pl) {
        pool[n] = PathNode{};
        pool[n].x = uint8_t(px);
        pool[n].y = uint8_t(py);
        pool[n].level = uint8_t(pl);
        pool[n].flags = uint8_t(4 << 4);
        pool[n].link = -1;
        // Only the previous node is linked forward, so the newest keeps -1 and ends the chain.
        if (n > 0) pool[n - 1].link = n;
        ++n;
    };
    add(cx, cy, cl);
    // The bound keeps add from writing past the pool; a longer path is cut off short of its
    // target.
    while ((cx != x || cy != y || cl != l) && n < kPathPoolNodes) {
        cx += Sign(x - cx);
        cy += Sign(y - cy);
        if (cx == x && cy == y) cl = l;
        add(cx, cy, cl);
    }
    return n;
}

int16_t FakeSight(int16_t, int16_t x, int16_t y, int16_t z) {
    const Cell p{x, y, z};
    g_fake.sightPoints.push_back(p);
    if (g_fake.seenAll) return g_fake.hiddenPoints.count(p) ? 0 : 1;
    return g_fake.seenPoints.count(p) ? 1 : 0;
}

}  // namespace

void SearchTest::SetUp() {
    AITest::SetUp();
    // Every slot empty (meshes of -1), so placing a soldier later frees
    // none of the items given before.
    ResetAllMsnChars();
    g_fake = FakeCombat{};
    g_AICalls = AICombatCalls{FakeRating, FakeGun, FakeGun, FakeThrow, FakePath, FakeSight};
    CreateHitTable();
    HitTableClear();
    ComputerSide(kSide);
    PlaceSoldier(kS, kSide, 5, 20, 20, 0);
    AIBuildSideMembers(kSide);
    AIInitInfluenceWeights();
    LoadKit(dir.path());
}

// Resetting also drops onRating, which may hold references to locals of the finished test.
void SearchTest::TearDown() {
    g_fake = FakeCombat{};
    AITest::TearDown();
}

void FlatGround(int16_t level) {
    g_TileAttributes[1] = TileAttribute{};
    g_TileDefinitions[0][1].attribute = 1;
    for (int y = 0; y < kMapHeight; ++y)
        for (int x = 0; x < kMapWidth; ++x)
            g_MapCells[level][y][x].slot[0] = uint16_t(kSlotPresent | (1 << kSlotIndexShift));
}

// The side is a literal 2, equal to SearchTest::kEnemySide, which is protected and out of reach
// here.
void SeenEnemy(int16_t n, int16_t x, int16_t y, int16_t level) {
    PlaceSoldier(n, 2, 1, x, y, level);
    g_AIVisibleEnemies[g_AIVisibleEnemyCount++] = n;
}

void LoadKit(const std::string& folder) {
    const std::string path = folder + "/equip.def";
    testsupport::WriteFile(path, "FIREARMS\nNAME=Rifle\nW=1 H=1 PRI=3 PENT=12\n"
                                 "MELEE\nNAME=Knife\nW=1 H=1 PRI=5\n"
                                 "EXPLOSIVES\nNAME=Grenade\nW=1 H=1 PRI=2 TYPE=1 RADIUS=80,100\nEND\n");
    ASSERT_EQ(ReadInEquipDefs(path.c_str()), 1);
}


// Takes the last carried item as the new one, so it relies on items being appended; the count
// serves as the index because counting starts at 1.
int16_t GiveItem(int16_t soldier, int16_t category, int16_t def) {
    if (GiveItemToChar(soldier, category, def, 2) != 1) return -1;
    const int16_t item = GetNthCarriedItem(soldier, CountCarriedItems(soldier));
    SetItemRounds(item, 5);
    return item;
}

HitRecord SoldierHit(int16_t soldier) {
    const MsnChar& c = g_MsnChar[soldier];
    return HitRecord{c.cell[0], c.cell[1], c.cell[2], kHitSoldier, soldier, 0};
}

HitRecord TileHit(int16_t x, int16_t y, int16_t level, int16_t kind) { return HitRecord{x, y, level, kind, -1, 0}; }

std::vector<int32_t> QueuedStates(int16_t soldier) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < g_MsnChar[soldier].aiEventCount; ++i) out.push_back(g_MsnChar[soldier].aiEvents[i].state);
    return out;
}

AIEvent Queued(int16_t soldier, int32_t state) {
    for (int32_t i = 0; i < g_MsnChar[soldier].aiEventCount; ++i)
        if (g_MsnChar[soldier].aiEvents[i].state == state) return g_MsnChar[soldier].aiEvents[i];
    ADD_FAILURE() << "state " << state << " not queued";
    return AIEvent{};
}

Cell CellOf(int16_t soldier) {
    const MsnChar& c = g_MsnChar[soldier];
    return Cell{c.cell[0], c.cell[1], c.cell[2]};
}

}  // namespace aitest
