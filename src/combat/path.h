// The path search: best-first over the map cells, each cell expanded in the
// eight directions with the step test on the blocking grid.
#pragma once
#include <cstdint>

// One node of a caller's pool. The pool is memory only, so g is held in 32
// bits: long searches through burning ground cannot wrap it.
struct PathNode {
    float f = 0;         // g + 2 x the straight distance to the target
    int32_t g = 0;       // summed step cost from the start
    int16_t link = 0;    // while searching: the node reached from; after a
                         // success: the next node toward the target, -1 at it
    int16_t next = -1;   // open-list successor: unused, the open list is a heap
    uint8_t turn = 0;    // 45-degree turns of the step into this node
    uint8_t terrain = 0; // the ground's MOVECOST weighted by the move mode
    uint8_t x = 0, y = 0, level = 0;
    uint8_t flags = 0;   // bit 0 closed, bits 1-3 direction, bits 4-6 height
};

constexpr uint8_t kPathClosed = 1;
inline int16_t PathNodeDirection(const PathNode& n) { return int16_t((n.flags >> 1) & 7); }
inline int16_t PathNodeHeight(const PathNode& n) { return int16_t((n.flags >> 4) & 7); }

// The computer opponent's influence map (x-major: element x * 700 + y * 7 +
// level); the computer sides' searches add an entry's low 16 bits, signed,
// to the cost of entering its cell. Built by the computer opponent.
constexpr int32_t kInfluenceWidth = 130;
constexpr int32_t kInfluenceHeight = 100;
constexpr int32_t kInfluenceLevels = 7;
constexpr int32_t kInfluenceCells = kInfluenceWidth * kInfluenceHeight * kInfluenceLevels;   // 91,000
extern int32_t g_AIInfluenceMap[kInfluenceCells];
inline int32_t InfluenceIndex(int32_t x, int32_t y, int32_t level) {
    return (x * kInfluenceHeight + y) * kInfluenceLevels + level;
}

// The four forms: 1 path found (node 0 is the start, the links lead to the
// node whose link is -1 at the target), -1 no path. The move type is the body
// height to walk with (4 standing, 1 prone); the soldier is the mover.
// A null or empty pool, a soldier outside 0..39, a move type other than 1
// or 4 or a cell outside the map is refused (-1) without touching anything.
int16_t FindPath(PathNode* pool, int16_t poolSize, int16_t sx, int16_t sy, int16_t sl, int16_t startDir, int16_t tx,
                 int16_t ty, int16_t tl, int16_t moveType, int16_t soldier);
int16_t FindPathSimple(PathNode* pool, int16_t poolSize, int16_t sx, int16_t sy, int16_t sl, int16_t startDir,
                       int16_t tx, int16_t ty, int16_t tl, int16_t moveType, int16_t soldier);
int16_t FindPathEx(PathNode* pool, int16_t poolSize, int16_t sx, int16_t sy, int16_t sl, int16_t startDir, int16_t tx,
                   int16_t ty, int16_t tl, int16_t moveType, int16_t soldier);
int16_t FindPathSimpleEx(PathNode* pool, int16_t poolSize, int16_t sx, int16_t sy, int16_t sl, int16_t startDir,
                         int16_t tx, int16_t ty, int16_t tl, int16_t moveType, int16_t soldier);

// A run of searches with nothing else changing the map, the soldiers, who
// sees whom or the sides between them (the computer's wander): while one is
// open, the full searches (those with no soldier on the target) may keep
// the sight passes' values in place from one search to the next once the
// passes write nothing new; every search finds the map, its bits and the
// blocking grid exactly as it would without the series, and the last
// post-pass's values stand again before any other search and when the
// series closes. Series nest; the outermost closes it.
class PathSearchSeries {
public:
    PathSearchSeries();
    ~PathSearchSeries();
    PathSearchSeries(const PathSearchSeries&) = delete;
    PathSearchSeries& operator=(const PathSearchSeries&) = delete;
};

// The rank of a node: g + 2 x the distance, computed in double and rounded
// once to float, so every machine orders equal ranks alike.
float PathRank(int32_t g, int32_t dx, int32_t dy, int32_t dz);
// Turns between two directions, 0..4.
int16_t PathTurnCost(int16_t from, int16_t to);

// Nodes created by the last search (the start included), and whether its
// open list was left empty.
int16_t PathLastNodeCount();
bool PathOpenListEmpty();
void ResetPathForTests();
