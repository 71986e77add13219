// The searches' tests: combat's answers scripted through g_AICalls (ratings,
// what a trace meets, which cells a path reaches, which points enemies
// see), every call recorded, on an empty map of one flat level.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ai/searches.h"
#include "ai_fixture.h"
#include "combat/hit_table.h"

namespace aitest {

using Cell = std::tuple<int32_t, int32_t, int32_t>;

struct FakeCombat {
    // Rating of (shooter, target); 0 when not listed. ratingAt, when it
    // lists the shooter's cell at the time of the call, takes precedence.
    std::map<std::pair<int, int>, int16_t> ratings;
    std::map<Cell, int16_t> ratingAt;
    std::vector<std::pair<int, int>> ratingCalls;
    // What a gun or missile trace to a target cell meets (records appended
    // in order); nothing when not listed.
    std::map<Cell, std::vector<HitRecord>> traceHits;
    // By the cell the trace leaves from, taking precedence.
    std::map<Cell, std::vector<HitRecord>> traceHitsFrom;
    std::vector<Cell> traceTargets;
    std::vector<Cell> traceFrom;
    // The last impact of a test throw at a cell; an explosion on the cell
    // when not listed.
    std::map<Cell, HitRecord> throwEnds;
    std::vector<Cell> throwTargets;
    // Reachable cells (every cell when allReachable); a path is a straight
    // chain of cells from the mover to the target left in the path pool.
    bool allReachable = false;
    std::set<Cell> reachable;
    std::vector<Cell> pathTargets;
    // Points seen (x, y, z in sub-cells) by any enemy; with seenAll every
    // point but the hidden ones.
    bool seenAll = false;
    std::set<Cell> seenPoints;
    std::set<Cell> hiddenPoints;
    std::vector<Cell> sightPoints;
    // During a rating: the shooter's state as the rating saw it.
    std::function<void(int16_t, int16_t)> onRating;
};
extern FakeCombat g_fake;

class SearchTest : public AITest {
protected:
    void SetUp() override;
    void TearDown() override;
    static constexpr int16_t kSide = 3;    // American, computer
    static constexpr int16_t kEnemySide = 2;
    static constexpr int16_t kS = 5;
};

// Every cell of level 0 gets a flat ground tile (the grenade search skips
// cells without one).
void FlatGround(int16_t level = 0);
// Soldier of the enemy side seen by the side (visible-enemy list order).
void SeenEnemy(int16_t n, int16_t x, int16_t y, int16_t level = 0);
// equip.def with firearm 0 "Rifle", melee 0 "Knife" and explosive 0
// "Grenade" (blast reach 4, one inventory cell).
void LoadKit(const std::string& folder);
// A new item carried by the soldier (in location 2); -1 when refused.
int16_t GiveItem(int16_t soldier, int16_t category, int16_t def);
HitRecord SoldierHit(int16_t soldier);
HitRecord TileHit(int16_t x, int16_t y, int16_t level, int16_t kind);
std::vector<int32_t> QueuedStates(int16_t soldier);
// The queued entry of the state (the first; a failed expectation when none).
AIEvent Queued(int16_t soldier, int32_t state);
Cell CellOf(int16_t soldier);

}  // namespace aitest
