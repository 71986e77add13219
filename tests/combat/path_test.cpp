// The path search: the chain it leaves, its costs and order, what it
// restores, and the search against the plain one it must match.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "combat/install.h"
#include "combat/path.h"
#include "combat/stance.h"
#include "combat/step_tests.h"
#include "combat/stop_bits.h"
#include "combat_fixture.h"
#include "path_oracle.h"
#include "map/cells.h"
#include "map/edit.h"
#include "map/map_body.h"
#include "map/upward.h"
#include "map/undo.h"
#include "map/view.h"
#include "rules/predicates.h"
#include "rules/upward.h"
#include "map/tiles.h"
#include "records/soldier.h"
#include "records/team.h"
#include "support/installs.h"
#include "support/test_support.h"
#include "rules/install.h"

using namespace combattest;

namespace {

constexpr int16_t kPool = 4000;

struct Step {
    int16_t x, y, level, dir, height;
    int32_t g;
};

class PathTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        pool_.assign(kPool, PathNode{});
        testsupport::InstallOwn<RulesOnMap>(g_MapRulesSeat);
        // The rules reach combat's grids and sight as the game has them.
        testsupport::InstallOwn<CombatForRules>(g_RulesCombatSeat);
        PlaceSoldier(0, 5, 10, 0, 4, 3);
        SetCellOccupied(5, 10, 0, 1);
        MsnCharAt(0)->moveMode = 1;
    }
    void TearDown() override {
        CombatTest::TearDown();
    }
    // A corridor one cell wide along y = 10 from x0 to x1.
    void Corridor(int16_t x0, int16_t x1) {
        Ground(x0, 10, x1, 10, 0);
        RebuildGrids();
    }
    int16_t Run(int16_t (*form)(PathNode*, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                                int16_t, int16_t),
                int16_t sx, int16_t sy, int16_t tx, int16_t ty, int16_t moveType = 4, int16_t poolSize = kPool) {
        SnapshotGrid();
        return form(pool_.data(), poolSize, sx, sy, 0, 3, tx, ty, 0, moveType, 0);
    }
    // The chain from node 0 to the node whose link is -1.
    std::vector<Step> Chain() {
        std::vector<Step> out;
        int16_t at = 0;
        for (int guard = 0; guard < kPool && at >= 0; ++guard) {
            const PathNode& n = pool_[at];
            out.push_back({n.x, n.y, n.level, PathNodeDirection(n), PathNodeHeight(n), n.g});
            at = n.link;
        }
        return out;
    }
    void SnapshotGrid() {
        snapshot_.resize(kSubX * kSubY);
        for (int x = 0; x < kSubX; ++x)
            for (int y = 0; y < kSubY; ++y) snapshot_[x * kSubY + y] = BlockingGrid->Column(x, y);
    }
    // What every search must leave behind: no mark, an empty open list and
    // the blocking grid as it found it.
    void ExpectRestored() {
        int marks = 0;
        for (int l = 0; l < kMapLevels; ++l)
            for (int y = 0; y < kMapHeight; ++y)
                for (int x = 0; x < kMapWidth; ++x) marks += IsCellPathVisited(int16_t(x), int16_t(y), int16_t(l));
        EXPECT_EQ(marks, 0);
        EXPECT_TRUE(PathOpenListEmpty());
        int changed = 0;
        for (int x = 0; x < kSubX; ++x)
            for (int y = 0; y < kSubY; ++y) changed += snapshot_[x * kSubY + y] != BlockingGrid->Column(x, y);
        EXPECT_EQ(changed, 0);
    }
    std::vector<PathNode> pool_;
    std::vector<uint32_t> snapshot_;
};

TEST_F(PathTest, StraightCorridorGivesAChainWithItsCosts) {
    Corridor(5, 12);
    ASSERT_EQ(Run(FindPath, 5, 10, 9, 10), 1);
    const std::vector<Step> chain = Chain();
    ASSERT_EQ(chain.size(), 5u);
    for (size_t i = 0; i < chain.size(); ++i) {
        EXPECT_EQ(chain[i].x, 5 + int(i));
        EXPECT_EQ(chain[i].dir, 3);
        EXPECT_EQ(chain[i].height, 4);
        // Straight step 1, no turn, MOVECOST 1.
        EXPECT_EQ(chain[i].g, int32_t(2 * i));
    }
    EXPECT_EQ(pool_[4].terrain, 2);   // walking weighs MOVECOST twice
    EXPECT_EQ(pool_[4].turn, 0);
    ExpectRestored();
}

TEST_F(PathTest, GoalIsTestedWhenCreatedInDirectionOrder) {
    Ground(0, 0, 30, 30, 0);
    RebuildGrids();
    // The NE neighbour is the third node made in the first expansion
    // (N-W first, then N, then NE), and the search stops right there.
    ASSERT_EQ(Run(FindPath, 10, 10, 11, 9), 1);
    EXPECT_EQ(PathLastNodeCount(), 4);
    const int16_t dirs[] = {0, 1, 2};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(PathNodeDirection(pool_[i]), dirs[i - 1]);
        EXPECT_EQ(pool_[i].x, 10 + kDirDX[dirs[i - 1]]);
        EXPECT_EQ(pool_[i].y, 10 + kDirDY[dirs[i - 1]]);
    }
    // Corner step 2 + one turn from E + MOVECOST 1.
    EXPECT_EQ(pool_[3].g, 4);
    EXPECT_EQ(pool_[3].turn, 1);
    EXPECT_EQ(pool_[0].link, 3);
    EXPECT_EQ(pool_[3].link, -1);
    ExpectRestored();
}

TEST_F(PathTest, FailuresLeaveNothingBehind) {
    Ground(0, 0, 129, 99, 0);
    RebuildGrids();
    // The start is marked before the first expansion: never reached again.
    EXPECT_EQ(Run(FindPathSimple, 10, 10, 10, 10, 4, 50), -1);
    ExpectRestored();
    // No ground on level 1: the open map exhausts the pool; with 4000 nodes
    // the start and 3999 others are made, the next one fails the search.
    SnapshotGrid();
    EXPECT_EQ(FindPath(pool_.data(), kPool, 10, 10, 0, 3, 60, 50, 1, 4, 0), -1);
    EXPECT_EQ(PathLastNodeCount(), 4000);
    ExpectRestored();
    // A walled-in start empties the open list.
    StartAgain();
    PlaceSoldier(0, 5, 10, 0, 4, 3);
    SetCellOccupied(5, 10, 0, 1);
    Corridor(5, 8);
    EXPECT_EQ(Run(FindPath, 5, 10, 20, 10), -1);
    EXPECT_EQ(PathLastNodeCount(), 4);
    ExpectRestored();
}

TEST_F(PathTest, BadArgumentsAreRefusedUntouched) {
    Corridor(5, 12);
    pool_[0].g = 77;
    struct Case {
        const char* name;
        PathNode* pool;
        int16_t size, sx, tx, tl, moveType, soldier;
    } cases[] = {
        {"null pool", nullptr, kPool, 5, 9, 0, 4, 0},
        {"empty pool", pool_.data(), 0, 5, 9, 0, 4, 0},
        {"soldier 40", pool_.data(), kPool, 5, 9, 0, 4, 40},
        {"soldier -1", pool_.data(), kPool, 5, 9, 0, 4, -1},
        {"move type 2", pool_.data(), kPool, 5, 9, 0, 2, 0},
        {"start off the map", pool_.data(), kPool, 130, 9, 0, 4, 0},
        {"target level 7", pool_.data(), kPool, 5, 9, 7, 4, 0},
    };
    for (const Case& c : cases) {
        SnapshotGrid();
        EXPECT_EQ(FindPathEx(c.pool, c.size, c.sx, 10, 0, 3, c.tx, 10, c.tl, c.moveType, c.soldier), -1) << c.name;
        EXPECT_EQ(pool_[0].g, 77) << c.name;
        ExpectRestored();
    }
}

TEST_F(PathTest, StandingWalkerCrawlsUnderALowObstacle) {
    // Tile 26 blocks the top of the centre column: only a prone body (the
    // middle sub-level alone) passes.
    TileAttribute& a = g_TileAttributes[26];
    a = g_TileAttributes[kFlat];
    a.stopMove = kBottom8 | (1u << 22);
    g_TileDefinitions[1][26] = g_TileDefinitions[1][kFlat];
    g_TileDefinitions[1][26].attribute = 26;
    Ground(5, 10, 15, 10, 0);
    PutTile(9, 10, 0, 0, 26);
    RebuildGrids();
    ASSERT_EQ(Run(FindPath, 5, 10, 13, 10), 1);
    const std::vector<Step> chain = Chain();
    ASSERT_EQ(chain.size(), 9u);
    // Under the obstacle he is prone (2 more); leaving it he cannot stand up
    // inside, so the next step is still crawled (2 more); then he stands.
    const int16_t heights[] = {4, 4, 4, 4, 1, 1, 4, 4, 4};
    const int32_t g[] = {0, 2, 4, 6, 10, 14, 16, 18, 20};
    for (size_t i = 0; i < chain.size(); ++i) {
        EXPECT_EQ(chain[i].height, heights[i]) << i;
        EXPECT_EQ(chain[i].g, g[i]) << i;
    }
    // The simple form never changes height: no way through.
    EXPECT_EQ(Run(FindPathSimple, 5, 10, 13, 10), -1);
    // A prone walker crawls through at no extra cost.
    ASSERT_EQ(Run(FindPathSimple, 5, 10, 13, 10, 1), 1);
    EXPECT_EQ(Chain().back().g, 16);
    ExpectRestored();
}

TEST_F(PathTest, BurningGroundCostsAHundredSmokeNothing) {
    for (int16_t state = 0; state <= 7; ++state) {
        Corridor(5, 12);
        SetCellSmokeRaw(7, 10, 0, state);
        ASSERT_EQ(Run(FindPathSimple, 5, 10, 9, 10), 1) << state;
        EXPECT_EQ(Chain().back().g, (state >= 1 && state <= 4) ? 108 : 8) << state;
    }
}

TEST_F(PathTest, TerrainByteFollowsTheMoveMode) {
    g_TileAttributes[kFlat].values = uint16_t((g_TileAttributes[kFlat].values & ~15u) | 3u);
    Corridor(5, 12);
    const struct {
        int16_t mode;
        uint8_t terrain;
    } cases[] = {{0, 9}, {1, 6}, {2, 3}, {5, 3}, {-1, 3}};
    for (const auto& c : cases) {
        MsnCharAt(0)->moveMode = c.mode;
        ASSERT_EQ(Run(FindPathSimple, 5, 10, 7, 10), 1);
        EXPECT_EQ(pool_[pool_[0].link].terrain, c.terrain) << c.mode;
        // The cost itself is not weighted: straight 1 + MOVECOST 3.
        EXPECT_EQ(pool_[pool_[0].link].g, 4) << c.mode;
    }
}

TEST_F(PathTest, InfluenceCountsOnlyForComputerSides) {
    Corridor(5, 12);
    g_AIInfluenceMap[7 * 700 + 10 * 7 + 0] = 50;
    g_AIInfluenceMap[8 * 700 + 10 * 7 + 0] = 0x7FFFFFFF;   // low half -1
    ASSERT_EQ(Run(FindPathSimple, 5, 10, 9, 10), 1);
    EXPECT_EQ(Chain().back().g, 8);
    ASSERT_EQ(Run(FindPathSimpleEx, 5, 10, 9, 10), 1);
    EXPECT_EQ(Chain().back().g, 8 + 50 - 1);
    ASSERT_EQ(Run(FindPathEx, 5, 10, 9, 10), 1);
    EXPECT_EQ(Chain().back().g, 8 + 50 - 1);
    ExpectRestored();
}

TEST_F(PathTest, OnlySeenSoldiersBlockAHumanSide) {
    Corridor(5, 12);
    PlaceSoldier(1, 8, 10, 0, 4, 7, 1);
    SetCellOccupied(8, 10, 0, 1);
    SB_RebuildGrid();
    // Unseen by side 0: the search goes through him; his body is back in the
    // grid afterwards and his drawing mark follows the viewing side.
    ASSERT_EQ(Run(FindPath, 5, 10, 10, 10), 1);
    EXPECT_EQ(Chain().size(), 6u);
    EXPECT_EQ(IsCellOccupied(8, 10, 0), 0);
    SetCellOccupied(8, 10, 0, 1);
    SB_RebuildGrid();
    // The simple form does no sight pass: he blocks.
    EXPECT_EQ(Run(FindPathSimple, 5, 10, 10, 10), -1);
    ExpectRestored();
    // Seen: he blocks the full form too.
    SightMatrix[0][1] = 3;
    SetCellOccupied(5, 10, 0, 1);
    SB_RebuildGrid();
    EXPECT_EQ(Run(FindPath, 5, 10, 10, 10), -1);
    ExpectRestored();
}

TEST_F(PathTest, ComputerFormsMayEndOnASoldier) {
    Corridor(5, 12);
    PlaceSoldier(1, 9, 10, 0, 4, 7, 1);
    SetCellOccupied(9, 10, 0, 1);
    SightMatrix[0][1] = 3;
    SB_RebuildGrid();
    EXPECT_EQ(Run(FindPathSimple, 5, 10, 9, 10), -1);
    ASSERT_EQ(Run(FindPathSimpleEx, 5, 10, 9, 10), 1);
    EXPECT_EQ(Chain().size(), 5u);
    ExpectRestored();
    ASSERT_EQ(Run(FindPathEx, 5, 10, 9, 10), 1);
    ExpectRestored();
}

// A series of searches finds and leaves exactly what the same searches find
// and leave one by one: each search's chain, node count and cell cursor,
// and once the series closes every cell's flags and the whole blocking
// grid. The soldiers make the sight passes matter: one the searching side
// has not seen stands in the corridor (a full search goes through him, a
// simple one does not), a seen one blocks, two stand one above the other,
// the shown side is another (the post-pass follows its sightings), and the
// map starts with drawing marks the passes do not leave as they were. A
// target holding a soldier and a simple search come between the others.
TEST_F(PathTest, ASeriesFindsAndLeavesWhatItsSearchesDoAlone) {
    struct Search {
        int16_t (*form)(PathNode*, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                        int16_t);
        int16_t x, y, level;
    };
    const std::vector<Search> searches = {
        {FindPathEx, 12, 10, 0}, {FindPathEx, 19, 14, 0}, {FindPath, 18, 6, 0},  {FindPathEx, 17, 12, 1},
        {FindPathEx, 12, 10, 0}, {FindPathEx, 14, 10, 0}, {FindPathEx, 20, 15, 0}, {FindPathSimple, 12, 10, 0},
        {FindPath, 13, 8, 0},    {FindPathEx, 30, 30, 0}, {FindPathEx, 16, 12, 0}, {FindPathEx, 19, 5, 0},
        {FindPath, 12, 10, 0},   {FindPathEx, 18, 10, 0},
    };
    struct Outcome {
        std::vector<std::string> searches;
        std::vector<uint32_t> flags, columns;
    };
    auto play = [&](bool series) {
        StartAgain();
        Ground(5, 10, 20, 10, 0);
        Ground(12, 5, 20, 15, 0);
        Ground(16, 12, 17, 12, 1);
        RebuildGrids();
        PlaceSoldier(1, 8, 10, 0, 4, 7, 1);    // unseen, in the corridor
        PlaceSoldier(2, 14, 10, 0, 4, 7, 1);   // seen
        PlaceSoldier(3, 16, 12, 0, 1, 2, 1);   // prone, under soldier 4
        PlaceSoldier(4, 16, 12, 1, 4, 2, 1);
        PlaceSoldier(5, 13, 9, 0, 2, 5, 0);    // the mover's comrade, kneeling
        SightMatrix[0][2] = 3;
        SightMatrix[1][0] = SightMatrix[1][5] = 3;
        CurrentSide = 0;
        ViewingSide = 1;
        for (int16_t n : {0, 1, 4}) SetCellOccupied(g_MsnChar[n].cell[0], g_MsnChar[n].cell[1], g_MsnChar[n].cell[2], 1);
        SB_RebuildGrid();
        Outcome out;
        {
            std::unique_ptr<PathSearchSeries> open(series ? new PathSearchSeries : nullptr);
            for (const Search& s : searches) {
                const int16_t r = s.form(pool_.data(), kPool, 5, 10, 0, 3, s.x, s.y, s.level, 4, 0);
                std::string line = std::to_string(r) + " nodes " + std::to_string(PathLastNodeCount()) + " cursor " +
                                   std::to_string(g_CurrentCell.x) + "," + std::to_string(g_CurrentCell.y) + "," +
                                   std::to_string(g_CurrentCell.level) + ":";
                for (const Step& st : r == 1 ? Chain() : std::vector<Step>{})
                    line += " " + std::to_string(st.x) + "," + std::to_string(st.y) + "," + std::to_string(st.level) +
                            "/" + std::to_string(st.height) + "/" + std::to_string(st.g);
                out.searches.push_back(line);
            }
        }
        for (int l = 0; l < kMapLevels; ++l)
            for (int y = 0; y < kMapHeight; ++y)
                for (int x = 0; x < kMapWidth; ++x) out.flags.push_back(CellFlagsAt(int16_t(x), int16_t(y), int16_t(l)));
        for (int x = 0; x < kSubX; ++x)
            for (int y = 0; y < kSubY; ++y) out.columns.push_back(BlockingGrid->Column(x, y));
        return out;
    };
    const Outcome alone = play(false), together = play(true);
    // The map is one the searches make use of: paths found and not found,
    // the unseen soldier passed.
    EXPECT_EQ(alone.searches[0].substr(0, 2), "1 ");
    EXPECT_EQ(alone.searches[7].substr(0, 3), "-1 ");
    EXPECT_EQ(alone.searches[9].substr(0, 3), "-1 ");
    for (size_t i = 0; i < searches.size(); ++i) EXPECT_EQ(together.searches[i], alone.searches[i]) << "search " << i;
    EXPECT_TRUE(together.flags == alone.flags);
    EXPECT_TRUE(together.columns == alone.columns);
}

TEST(PathRankTest, RanksAreExactFloats) {
    const struct {
        int32_t g, dx, dy, dz;
        uint32_t bits;
    } cases[] = {
        {0, 3, 4, 0, 0x41200000u},  {7, 1, 1, 1, 0x41276cf6u},    {13, -5, 2, 3, 0x41caa171u},
        {100, 89, 99, 6, 0x43b74257u}, {1, 1, 0, 0, 0x40400000u}, {29, 2, 2, 0, 0x420aa09eu},
    };
    for (const auto& c : cases) {
        const float f = PathRank(c.g, c.dx, c.dy, c.dz);
        uint32_t bits = 0;
        std::memcpy(&bits, &f, 4);
        EXPECT_EQ(bits, c.bits) << c.g << " " << c.dx << " " << c.dy << " " << c.dz;
    }
    EXPECT_EQ(PathTurnCost(0, 4), 4);
    EXPECT_EQ(PathTurnCost(0, 5), 3);
    EXPECT_EQ(PathTurnCost(7, 0), 1);
    EXPECT_EQ(PathTurnCost(2, 2), 0);
}

// The game's search against the search as first written (path_oracle):
// the same result, the same nodes field for field, the same current cell,
// cell flags and blocking grid left behind. Form: 0 simple, 1 simple with
// influence, 2 full, 3 full with influence.
struct OracleCase {
    int form;
    int16_t size, sx, sy, level, dir, tx, ty, tl, moveType;
};
void ExpectSameAsOracle(const OracleCase& c, const std::string& what) {
    using Real = int16_t (*)(PathNode*, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                             int16_t, int16_t);
    const Real real[] = {FindPathSimple, FindPathSimpleEx, FindPath, FindPathEx};
    const pathoracle::Form forms[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    static MapCell cellsBefore[kMapLevels][kMapHeight][kMapWidth], cellsReal[kMapLevels][kMapHeight][kMapWidth];
    static StopBits gridBefore, gridReal;
    std::memcpy(cellsBefore, g_MapCells, sizeof g_MapCells);
    gridBefore = *BlockingGrid;

    // The game's search first: the oracle marks the cells it reaches through
    // the map's setters, which would bring their step answers up to date.
    SetCurrentCell(1, 2, 3);
    std::vector<PathNode> oraclePool(c.size), realPool(c.size);
    const int16_t b = real[c.form](realPool.data(), c.size, c.sx, c.sy, c.level, c.dir, c.tx, c.ty, c.tl,
                                   c.moveType, 0);
    const int16_t realMade = PathLastNodeCount();
    ASSERT_TRUE(PathOpenListEmpty()) << what;
    const CellCursor cursorReal = g_CurrentCell;
    std::memcpy(cellsReal, g_MapCells, sizeof g_MapCells);
    gridReal = *BlockingGrid;

    // The cells the search changed are put back one by one, as a writer
    // of the game puts them: a copy of the whole array would rebuild every
    // step answer and hide a writer that forgot its cell.
    MapCell* cells = &g_MapCells[0][0][0];
    const MapCell* before = &cellsBefore[0][0][0];
    for (int32_t i = 0; i < kMapCellCount; ++i)
        if (std::memcmp(&cells[i], &before[i], sizeof(MapCell)) != 0) {
            cells[i] = before[i];
            StepCellChanged(&cells[i]);
        }
    *BlockingGrid = gridBefore;
    SetCurrentCell(1, 2, 3);
    int16_t made = 0;
    const int16_t a = pathoracle::Find(forms[c.form], oraclePool.data(), c.size, c.sx, c.sy, c.level, c.dir, c.tx,
                                       c.ty, c.tl, c.moveType, 0, &made);
    ASSERT_EQ(a, b) << what;
    ASSERT_EQ(made, realMade) << what;
    for (int i = 0; i < made; ++i) {
        const PathNode &p = oraclePool[i], &q = realPool[i];
        ASSERT_TRUE(p.x == q.x && p.y == q.y && p.level == q.level && p.g == q.g && p.link == q.link &&
                    p.next == q.next && p.flags == q.flags && p.turn == q.turn && p.terrain == q.terrain &&
                    p.f == q.f)
            << what << " node " << i;
    }
    ASSERT_TRUE(g_CurrentCell.x == cursorReal.x && g_CurrentCell.y == cursorReal.y &&
                g_CurrentCell.level == cursorReal.level)
        << what;
    ASSERT_EQ(std::memcmp(cellsReal, g_MapCells, sizeof g_MapCells), 0) << what;
    int differ = 0;
    for (int x = 0; x < kSubX; ++x)
        for (int y = 0; y < kSubY; ++y) differ += gridReal.Column(x, y) != BlockingGrid->Column(x, y);
    ASSERT_EQ(differ, 0) << what;
}

// On maps with walls, doors open and locked, holes, slopes, burning
// ground, marks left in the cells by something else and soldiers seen and
// unseen, with costs that make many equal ranks and influence that drives
// ranks below zero, from starts on the map's edges and on the top levels,
// in all four forms.
// Slopes cost other than flat ground, so that a step off a ledge is charged
// for the cell it lands on; the playable area is now the map, now a part
// of the field, now wider than the map.
TEST_F(PathTest, SearchMatchesTheOracleOnRandomMaps) {
    const int16_t tiles[] = {kWallLeft, kWallRight, kNotEnterable, kSlopeN, int16_t(kSlopeN + 2), int16_t(kSlopeN + 5)};
    std::mt19937 rng(12345);
    for (int round = 0; round < 96; ++round) {
        const int form = round % 4;
        StartAgain();
        for (int16_t g = 0; g < 8; ++g) {
            TileAttribute& slope = g_TileAttributes[kSlopeN + g];
            slope.values = uint16_t((slope.values & ~15u) | uint16_t(2 + (round + g) % 7));
        }
        // A 41 x 41 field in a corner of the map or inside it, on a level
        // low or high, with a second level over part of it.
        const int16_t x0 = round % 3 == 0 ? 0 : round % 3 == 1 ? int16_t(89) : int16_t(30);
        const int16_t y0 = round % 5 == 0 ? 0 : round % 5 == 1 ? int16_t(59) : int16_t(20);
        const int16_t level = round % 7 == 6 ? int16_t(5 + rng() % 2) : int16_t(rng() % 2);
        if (round % 6 == 1) g_MapBounds = {x0 + 4, x0 + 33, y0 + 6, y0 + 37};
        if (round % 6 == 4) g_MapBounds = {-3, kMapWidth + 4, -2, kMapHeight + 5};
        Ground(x0, y0, int16_t(x0 + 40), int16_t(y0 + 40), level);
        if (level < 6) Ground(int16_t(x0 + 10), int16_t(y0 + 10), int16_t(x0 + 25), int16_t(y0 + 25), int16_t(level + 1));
        for (int i = 0; i < 300; ++i) {
            const int16_t x = int16_t(x0 + rng() % 41), y = int16_t(y0 + rng() % 41);
            switch (rng() % 7) {
                case 0: PutTile(x, y, level, 1, kWallLeft); break;
                case 1: PutTile(x, y, level, 2, kWallRight); break;
                case 2: PutTile(x, y, level, 0, tiles[rng() % 6]); break;
                case 3: SetCellSmokeRaw(x, y, level, int16_t(rng() % 8)); break;
                case 4: if (level < 6) PutTile(x, y, int16_t(level + 1), 0, kFlat); break;
                case 5: if (rng() % 4 == 0) SetCellPathVisited(x, y, int16_t(level + rng() % 2), 1); break;
                default: SetCellBit(x, y, level, 0xFFFFFFFFu, 0); if (MapCell* c = CellAt(x, y, level)) StoreCellSlot(c, 0, 0);
            }
        }
        // Doors in side walls on the field's level and on the level above,
        // where a step off a slope passes them; some locked, of which some
        // the mover's side has met and some not.
        std::mt19937 doors{uint32_t(round)};
        std::fill(std::begin(g_TeamTable[0].lockedDoors), std::end(g_TeamTable[0].lockedDoors), -1);
        for (int i = 0, met = 0; i < 80; ++i) {
            const int16_t x = int16_t(x0 + doors() % 41), y = int16_t(y0 + doors() % 41);
            const int16_t l = int16_t(level < 6 ? level + doors() % 2 : level);
            const int16_t slot = int16_t(1 + doors() % 2);
            PutTile(x, y, l, slot, slot == 1 ? kDoorLeft : kDoorRight);
            if (doors() % 2 == 0) {
                SetCellBit(x, y, l, CELL_LOCKED_DOOR, 1);
                if (doors() % 3 != 0) g_TeamTable[0].lockedDoors[met++] = PackCellIndex(x, y, l);
            }
        }
        for (int x = x0; x <= x0 + 40; ++x)
            for (int y = y0; y <= y0 + 40; ++y)
                for (int l = 0; l < kMapLevels; ++l)
                    g_AIInfluenceMap[InfluenceIndex(x, y, l)] = round % 8 < 4 ? int32_t(rng() % 5) : -int32_t(rng() % 60);
        // The mover and four others of two sides, some seen by the side
        // searching, some by the side on the screen.
        for (int16_t n = 0; n < 5; ++n) {
            const int16_t x = int16_t(x0 + rng() % 41), y = int16_t(y0 + rng() % 41);
            PlaceSoldier(n, x, y, level, n == 0 ? 4 : int16_t(1 + rng() % 4), int16_t(rng() % 8), int16_t(n % 2));
            SetCellOccupied(x, y, level, 1);
            for (int16_t v = 0; v < 5; ++v) SightMatrix[v][n] = int16_t(rng() % 3 == 0 ? 1 : 0);
        }
        MsnCharAt(0)->moveMode = int16_t(rng() % 3);
        CurrentSide = int16_t(rng() % 2);
        ViewingSide = int16_t(rng() % 2);
        RebuildGrids();
        const int16_t moveType = round % 3 == 0 ? 1 : 4;
        const int16_t sx = g_MsnChar[0].cell[0], sy = g_MsnChar[0].cell[1];
        // Now and then the target is a soldier's cell.
        const int16_t other = int16_t(1 + rng() % 4);
        const bool onSoldier = rng() % 4 == 0;
        const int16_t tx = onSoldier ? g_MsnChar[other].cell[0] : int16_t(x0 + rng() % 41);
        const int16_t ty = onSoldier ? g_MsnChar[other].cell[1] : int16_t(y0 + rng() % 41);
        const int16_t tl = onSoldier || rng() % 4 ? level : int16_t(level == 6 ? 5 : level + 1);
        const int16_t size = int16_t(200 + rng() % 1800);
        const int16_t dir = int16_t(rng() % 8);
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsOracle({form, size, sx, sy, level, dir, tx, ty, tl, moveType},
                                                   "round " + std::to_string(round)));
    }
}

// Influence of the largest sizes carries ranks into the millions, above and
// below zero, where the open list counts them apart from the narrow ones; a
// long winding road and an open field that the search runs deep into.
TEST_F(PathTest, SearchMatchesTheOracleWhereRanksRunIntoMillions) {
    struct Case {
        const char* what;
        bool winding;
        int32_t influence;   // low half of each cell's entry; -1 for any
        int form;
    };
    const Case cases[] = {
        {"a winding road, every step 32767 dearer", true, 0x7FFF, 1},
        {"a winding road, every step 32768 cheaper", true, 0x8000, 3},
        {"an open field, steps of any cost", false, -1, 1},
        {"an open field, every step 32768 cheaper", false, 0x8000, 3},
    };
    std::mt19937 rng(2026);
    for (const Case& c : cases) {
        StartAgain();
        int16_t tx = 120, ty = 90;
        if (c.winding) {
            // Rows y = 0, 2, .. 18 joined at alternate ends: one road of some
            // 1,300 cells from (0, 0) to (0, 18).
            for (int16_t y = 0; y <= 18; y = int16_t(y + 2)) {
                Ground(0, y, int16_t(kMapWidth - 1), y, 0);
                const int16_t end = (y / 2) % 2 == 0 ? int16_t(kMapWidth - 1) : int16_t(0);
                if (y < 18) Ground(end, int16_t(y + 1), end, int16_t(y + 1), 0);
            }
            tx = 0;
            ty = 18;
        } else {
            Ground(0, 0, int16_t(kMapWidth - 1), int16_t(kMapHeight - 1), 0);
        }
        for (int x = 0; x < kMapWidth; ++x)
            for (int y = 0; y < kMapHeight; ++y)
                g_AIInfluenceMap[InfluenceIndex(x, y, 0)] = c.influence >= 0 ? c.influence : int32_t(rng() % 65536);
        PlaceSoldier(0, 0, 0, 0, 4, 3);
        SetCellOccupied(0, 0, 0, 1);
        MsnCharAt(0)->moveMode = 1;
        RebuildGrids();
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsOracle({c.form, kPool, 0, 0, 0, 3, tx, ty, 0, 4}, c.what));
    }
}

// What a search learns of the map lasts only while it runs: between two
// searches on one map the tiles' attributes change (as when a mission's
// tile definitions are loaded) and the cells change (a wall blown away, a
// door put in a wall, a body moved), and the next search still agrees with
// the oracle.
TEST_F(PathTest, SearchMatchesTheOracleAfterTheMapChanges) {
    Ground(0, 0, 40, 40, 0);
    for (int16_t y = 5; y <= 30; ++y) PutTile(20, y, 0, 1, kWallLeft);
    PutTile(12, 12, 0, 0, int16_t(kSlopeN + 2));
    RebuildGrids();
    const OracleCase search{2, 3000, 5, 10, 0, 3, 35, 20, 0, 4};
    struct Change {
        const char* name;
        void (*apply)();
    } changes[] = {
        {"nothing", [] {}},
        // The tables change as their loaders change them, telling the map.
        {"ground costs 5", [] {
             g_TileAttributes[kFlat].values = uint16_t((g_TileAttributes[kFlat].values & ~15u) | 5u);
             StepCellsChanged();
         }},
        {"ground bars entry", [] {
             g_TileAttributes[kFlat].flags |= TA_NOTENTERABLE;
             StepCellsChanged();
         }},
        {"ground slopes", [] {
             g_TileAttributes[kFlat].flags = uint16_t(g_TileAttributes[kSlopeN].flags);
             StepCellsChanged();
         }},
        {"slope made flat", [] {
             g_TileAttributes[kSlopeN + 2] = g_TileAttributes[kFlat];
             StepCellsChanged();
         }},
        {"wall blown", [] {
             PutTile(20, 10, 0, 1, kFlat);
             StoreCellSlot(CellAt(20, 10, 0), 1, 0);
             SB_RefreshCellAndAbove(20, 10, 0);
         }},
        {"door in the wall", [] {
             PutTile(20, 12, 0, 1, kDoorLeft);
             SB_RefreshCellAndAbove(20, 12, 0);
         }},
        {"door out of a slope's upper level", [] {
             // The step up the slope toward 1 passes the door in the wall
             // of the cell above, onto the floor of the level above.
             PutTile(8, 12, 0, 0, int16_t(kSlopeN + 5));
             PutTile(8, 12, 1, 2, kDoorRight);
             PutTile(8, 11, 1, 0, kFlat);
             RebuildGrids();
         }},
        {"body moved", [] {
             PlaceSoldier(1, 10, 10, 0, 4, 3, 1);
             SetCellOccupied(10, 10, 0, 1);
             SightMatrix[0][1] = 1;
             SB_RefreshCellAndAbove(10, 10, 0);
         }},
        {"mark left in a cell", [] { SetCellPathVisited(8, 10, 0, 1); }},
        {"mark left on the start", [] { SetCellPathVisited(5, 10, 0, 1); }},
    };
    for (const Change& c : changes) {
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsOracle(search, std::string("before ") + c.name));
        c.apply();
        for (int form = 0; form < 4; ++form)
            ASSERT_NO_FATAL_FAILURE(ExpectSameAsOracle({form, search.size, search.sx, search.sy, search.level,
                                                        search.dir, search.tx, search.ty, search.tl, search.moveType},
                                                       std::string(c.name) + " form " + std::to_string(form)));
    }
}

// A search reads what it asks of the cells from answers kept beside the map.
// Every kind of change the game and the builder make to a map between two
// searches, each through their own functions, and the next search still
// agrees with the oracle, which reads the cells themselves: a writer that
// left the answers stale fails here.
TEST_F(PathTest, SearchMatchesTheOracleAfterEachKindOfMapChange) {
    // A barrier object, a gate shut (barring entry) and open, deep mud.
    enum : int16_t { kBarrier = 26, kGateShut = 27, kGateOpen = 28, kMud = 29 };
    const auto define = [](int16_t n, int16_t like, uint16_t flags, uint16_t cost, uint32_t stopMove,
                           int16_t special) {
        g_TileAttributes[n] = g_TileAttributes[like];
        g_TileAttributes[n].flags = flags;
        g_TileAttributes[n].values = uint16_t((g_TileAttributes[like].values & ~15u) | cost);
        g_TileAttributes[n].stopMove = stopMove;
        g_TileDefinitions[1][n] = g_TileDefinitions[1][like];
        g_TileDefinitions[1][n].attribute = n;
        g_TileDefinitions[1][n].specialLink = special;
    };
    define(kBarrier, kFlat, TA_NOTENTERABLE | TA_GOAWAY, 0, 0, -1);
    define(kGateShut, kDoorLeft, TA_NOTENTERABLE, 0, kLeftFace, kGateOpen);
    define(kGateOpen, kDoorLeft, 0, 0, kLeftFace, kGateShut);
    define(kMud, kFlat, 0, 6, kBottom8, -1);
    StepCellsChanged();
    Ground(0, 0, 40, 40, 0);
    for (int16_t y = 5; y <= 30; ++y) PutTile(20, y, 0, 1, kWallLeft);
    RebuildGrids();
    std::vector<uint8_t> body;
    EncodeMapBody(&body);

    // The builder's brush puts tiles down.
    static const auto drop = [](int16_t x, int16_t y, int16_t slot, int16_t tile) {
        SetEditMode(slot);
        g_ViewState.cursor.brushSet = 1;
        g_ViewState.cursor.brushIndex = tile;
        g_ViewState.cursor.brushSetFlag = 1;
        ASSERT_EQ(DropAnObject(x, y, 0), 1) << x << "," << y;
    };
    const OracleCase search{2, 3000, 5, 10, 0, 3, 35, 20, 0, 4};
    // The blocking grid's own writers keep the search's summary of it: after
    // those changes the grid is not built again.
    constexpr bool kGridKept = true;
    struct Change {
        const char* name;
        std::function<void()> apply;
        bool gridKept = false;
    } changes[] = {
        {"objects placed", [] { for (int16_t y = 8; y <= 12; ++y) drop(10, y, 3, kBarrier); }},
        {"object destroyed", [] { EXPECT_EQ(DestroyTileStack(10, 10, 0, 3, 6), 1); }},
        {"ground replaced", [] { for (int16_t x = 11; x <= 16; ++x) drop(x, 10, 0, kMud); }},
        {"last drop undone", [] { Undo(); }},
        {"gate put in the wall", [] { drop(20, 12, 1, kGateShut); }},
        {"gate opened", [] { EXPECT_EQ(ReplaceTileWithSpecial(20, 12, 0, 1), 1); }},
        {"gate shut", [] { EXPECT_EQ(ReplaceTileWithSpecial(20, 12, 0, 1), 1); }},
        {"a wall and a door with no side-wall mark", [] {
             for (int16_t y = 0; y <= 40; ++y) drop(28, y, 1, y == 20 ? kDoorLeft : kWallLeft);
         }},
        {"side walls marked", [] { MarkSideWalls(); }},
        {"ground set burning", [] { for (int16_t x = 6; x <= 9; ++x) SetCellSmoke(x, 10, 0, 3); }},
        {"smoke thickened", [] { for (int16_t x = 6; x <= 9; ++x) SetCellSmoke(x, 10, 0, 6); }},
        {"mark left", [] { SetCellPathVisited(7, 10, 0, 1); }},
        {"mark taken", [] { SetCellPathVisited(7, 10, 0, 0); }},
        {"ground taken in the cell dialog", [] {
             SetCurrentCell(12, 11, 0);
             SetCurCellSlotPresent(0, 0);
         }},
        {"tile tables loaded", [] {
             testsupport::WriteFile("defs.mas", "EDIT 1\nMOVECOST 4\nEND\n");
             ReadInMasterDefs("defs.mas", g_TileAttributes);
         }},
        {"map reloaded", [&body] {
             std::string why;
             EXPECT_EQ(DecodeMapBody(body.data(), body.size(), &why), 1) << why;
         }},
        {"a soldier's body set down in the way", [] {
             PlaceSoldier(1, 12, 10, 0, 4, 3, 1);
             SetSoldierBodyCells(1, 1);
         }, kGridKept},
        {"the soldier dropping prone", [] { prim_DropProne(1); }, kGridKept},
        {"the soldier stepping on", [] {
             SetSoldierBodyCells(1, 0);
             PlaceSoldier(1, 13, 11, 0, 1, 3, 1);
             SetSoldierBodyCells(1, 1);
         }, kGridKept},
        {"walls put up round the soldier, the grids built again", [] {
             drop(13, 11, 2, kWallRight);
             drop(14, 11, 1, kWallLeft);
             drop(13, 12, 2, kWallRight);
         }},
        {"the body taken away", [] { SetSoldierBodyCells(1, 0); }, kGridKept},
        {"walls put up and their cells refreshed", [] {
             for (int16_t y = 8; y <= 12; ++y) {
                 drop(15, y, 1, kWallLeft);
                 SB_RefreshCell(15, y, 0);
             }
         }, kGridKept},
        {"a wall taken down, the cell and the one above refreshed", [] {
             StoreCellSlot(CellAt(15, 10, 0), 1, 0);
             SB_RefreshCellAndAbove(15, 10, 0);
         }, kGridKept},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectSameAsOracle(search, "before any change"));
    for (const Change& c : changes) {
        c.apply();
        if (!c.gridKept) RebuildGrids();
        for (int form = 0; form < 4; ++form)
            ASSERT_NO_FATAL_FAILURE(ExpectSameAsOracle({form, search.size, search.sx, search.sy, search.level,
                                                        search.dir, search.tx, search.ty, search.tl, search.moveType},
                                                       std::string(c.name) + " form " + std::to_string(form)));
    }
}

}  // namespace
