#include "combat/path.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>

#include "combat/step_tests.h"
#include "combat/stop_bits.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/queries.h"
#include "map/tiles.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/rules.h"
#include "platform/platform.h"

int32_t g_AIInfluenceMap[kInfluenceCells] = {};

namespace {

// ---- The open list -------------------------------------------------------------
// The open list is ordered by (f, arrival); nodes never change or
// reopen, so any queue keyed by (f, creation index) pops the same order.
// The key packs both into one unsigned number: a rank is never NaN nor
// negative zero (g is an integer, the distance a square root, and x + -x
// rounds to +0), so its bits, with the sign folded so that negative ranks
// come first, order as the floats do; the creation index below breaks ties.
// No key is all ones (an index is below 32,768): that value fills every
// free place of the heap, so a node's four children are compared without a
// test of how many there are.
constexpr uint64_t kNoKey = ~uint64_t(0);
[[gnu::always_inline]] inline uint64_t HeapKey(float f, int32_t index) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    return (uint64_t(bits) << 32) | uint32_t(index);
}

// The open nodes of a search lie within a few units of rank of each other,
// where a heap spends four levels a pop telling them apart. Most of them
// are kept instead in the buckets of a band of ranks, each 1/256 of a unit
// wide, starting a little below the start's rank. A bucket holds a short
// list, searched for its least key. The heap keeps whatever falls outside
// the band, and the next node is the lesser of the lowest bucket's least
// and the heap's top. When the band is empty and the heap is not, the band
// moves to the heap's top and takes in the keys that now fall in it.
constexpr int32_t kBuckets = 32768;
constexpr int32_t kBucketWords = kBuckets / 64;
constexpr int32_t kBandBelowStart = kBuckets / 8;
constexpr float kBucketsPerUnit = 256;
// A rank's bucket, counted from rank 0, or kNoBucket where the rank is too
// large to count so. Truncation is monotonic, so buckets order as ranks do.
constexpr int32_t kNoBucket = INT32_MIN;
// A band that no bucket falls in, nor kNoBucket.
constexpr int32_t kNoBand = 1 << 30;
[[gnu::always_inline]] inline int32_t BucketOf(float f) {
    return std::fabs(f) < float(1 << 22) ? int32_t(f * kBucketsPerUnit) : kNoBucket;
}

// The search state: one search at a time on the main thread.
struct SearchState {
    PathNode* pool = nullptr;
    int32_t size = 0;
    int32_t last = 0;      // index of the last node created
    int32_t heapCount = 0;
    int32_t inBuckets = 0;       // open nodes in the band
    int32_t band = 0;            // the bucket of the band's first place
    int32_t lowWord = 0;         // no bucket below this word of bucketBits holds a node
    uint64_t bucketBits[kBucketWords] = {};   // the buckets that hold a node
    int16_t bucketHead[kBuckets];             // a bucket's newest node, -1 for none
    int16_t after[32768];                     // the node put in the same bucket before it
    uint64_t keys[32768];                     // each node's key while it is in the band
    // The keys outside the band, in a four-way heap from heapStore[3]: the
    // children of i are i x 4 + 1 .. i x 4 + 4, one aligned group of 32
    // bytes, half as many levels as a binary heap's.
    alignas(64) uint64_t heapStore[32768 + 8];
    int8_t ground[32768] = {};   // each node's ground class, to expand it with
    SearchState() {
        std::fill(std::begin(heapStore), std::end(heapStore), kNoKey);
        std::fill(std::begin(bucketHead), std::end(bucketHead), int16_t(-1));
    }
    uint64_t* Heap() { return heapStore + 3; }
};
SearchState S;

[[gnu::always_inline]] inline void HeapPush(uint64_t key) {
    uint64_t* h = S.Heap();
    int32_t i = S.heapCount++;
    while (i > 0) {
        const int32_t parent = (i - 1) >> 2;
        if (key >= h[parent]) break;
        h[i] = h[parent];
        i = parent;
    }
    h[i] = key;
}

// A new open node of rank f: into its bucket when the rank falls in the band.
[[gnu::always_inline]] inline void OpenPush(uint64_t key, float f) {
    const uint32_t place = uint32_t(BucketOf(f)) - uint32_t(S.band);
    if (place >= uint32_t(kBuckets)) [[unlikely]] {
        HeapPush(key);
        return;
    }
    const int32_t node = int32_t(key & 0xFFFF), word = int32_t(place >> 6);
    const uint64_t bit = uint64_t(1) << (place & 63);
    S.keys[node] = key;
    S.after[node] = S.bucketHead[place];
    S.bucketHead[place] = int16_t(node);
    S.bucketBits[word] |= bit;
    S.lowWord = std::min(S.lowWord, word);
    ++S.inBuckets;
}

[[gnu::always_inline]] inline uint64_t HeapPop() {
    uint64_t* h = S.Heap();
    const uint64_t top = h[0];
    const int32_t count = --S.heapCount;
    const uint64_t moved = h[count];
    h[count] = kNoKey;
    if (count == 0) return top;
    // Move the hole down to a leaf along the smallest children, then lift
    // the last key from there: the comparisons on the way down are between
    // close ranks, a coin toss for the branch predictor, and need no branch.
    int32_t i = 0;
    for (int32_t c = 1; c < count; c = 4 * i + 1) {
        const uint64_t a = h[c], b = h[c + 1], d = h[c + 2], e = h[c + 3];
        const bool right = b < a, far = e < d;
        const uint64_t left = right ? b : a, other = far ? e : d;
        // By masks: left to itself, the compiler makes a branch of which
        // pair the least child is in, and that branch is the coin toss.
        const uint64_t second = -uint64_t(other < left);
        h[i] = left ^ ((left ^ other) & second);
        const int32_t near = c + int32_t(right), away = c + 2 + int32_t(far);
        i = near ^ ((near ^ away) & int32_t(second));
    }
    while (i > 0) {
        const int32_t parent = (i - 1) >> 2;
        if (h[parent] <= moved) break;
        h[i] = h[parent];
        i = parent;
    }
    h[i] = moved;
    return top;
}

// The band begins kBandBelowStart buckets below rank f's. A rank too large
// for a bucket leaves the band where nothing falls in it.
void PlaceBand(float f) {
    const int32_t bucket = BucketOf(f);
    S.band = bucket == kNoBucket ? kNoBand : bucket - kBandBelowStart;
    S.lowWord = kBucketWords;
}
float RankOfKey(uint64_t key) { return S.pool[key & 0xFFFF].f; }

// The least open node, taken out; -1 when none is left.
[[gnu::always_inline]] inline int32_t OpenPop() {
    if (S.inBuckets == 0) [[unlikely]] {
        if (S.heapCount == 0) return -1;
        // The band moves to the heap's least and takes in what now falls in it.
        PlaceBand(RankOfKey(S.Heap()[0]));
        while (S.heapCount > 0 &&
               uint32_t(BucketOf(RankOfKey(S.Heap()[0]))) - uint32_t(S.band) < uint32_t(kBuckets)) {
            const uint64_t key = HeapPop();
            OpenPush(key, RankOfKey(key));
        }
        if (S.inBuckets == 0) return int32_t(HeapPop() & 0xFFFF);
    }
    int32_t word = S.lowWord;
    while (S.bucketBits[word] == 0) ++word;
    S.lowWord = word;
    const int32_t place = word * 64 + __builtin_ctzll(S.bucketBits[word]);
    int32_t best = S.bucketHead[place], before = -1;
    uint64_t least = S.keys[best];
    for (int32_t prev = best, n = S.after[best]; n >= 0; prev = n, n = S.after[n])
        if (S.keys[n] < least) {
            least = S.keys[n];
            best = n;
            before = prev;
        }
    if (S.heapCount > 0 && S.Heap()[0] < least) [[unlikely]]
        return int32_t(HeapPop() & 0xFFFF);
    if (before < 0) {
        S.bucketHead[place] = S.after[best];
        if (S.after[best] < 0) S.bucketBits[word] &= S.bucketBits[word] - 1;
    } else {
        S.after[before] = S.after[best];
    }
    --S.inBuckets;
    return best;
}

void OpenClear() {
    std::fill(S.Heap(), S.Heap() + S.heapCount, kNoKey);
    S.heapCount = 0;
    // The buckets still holding nodes are emptied: every other head is -1.
    for (int32_t word = S.lowWord; S.inBuckets > 0 && word < kBucketWords; ++word) {
        for (uint64_t bits = S.bucketBits[word]; bits != 0; bits &= bits - 1) {
            const int32_t place = word * 64 + __builtin_ctzll(bits);
            for (int32_t n = S.bucketHead[place]; n >= 0; n = S.after[n]) --S.inBuckets;
            S.bucketHead[place] = -1;
        }
        S.bucketBits[word] = 0;
    }
    S.inBuckets = 0;
}

bool InMap(int16_t x, int16_t y, int16_t l) {
    return uint32_t(x) < uint32_t(kMapWidth) && uint32_t(y) < uint32_t(kMapHeight) && uint32_t(l) < uint32_t(kMapLevels);
}

[[gnu::always_inline]] inline uint8_t PackFlags(int16_t dir, int16_t height) { return uint8_t(((dir & 7) << 1) | ((height & 7) << 4)); }


// Unknown move modes weigh the ground once, as running does.
int16_t TerrainWeight(int16_t moveMode) { return moveMode == 0 ? 3 : moveMode == 1 ? 2 : 1; }

struct Form {
    bool full;   // sight pre- and post-pass, stance change
    bool ex;     // influence map, target soldier lifted
};

// ---- The search's marks ----------------------------------------------------------
// A search marks every cell it reaches here, one bit a cell, where the eight
// neighbours of a cell are three short loads, and not in the cells: a
// border of one cell round each level and an empty level over the top
// level mean a neighbour is never off the array. A cell whose own flags
// hold the mark (left by anything else) stops the search as its own marks
// do, and the start cell's flag is cleared when the search ends, as if the
// search had marked it there too.
constexpr int32_t kMarkRowBytes = 24;   // 132 bits of a row, and room to load 8 bytes at any cell
static_assert(kMarkRowBytes * 8 >= kMapWidth + 2 && (kMapWidth + 1) / 8 + 8 <= kMarkRowBytes);
uint8_t g_Marks[kMapLevels + 1][kMapHeight + 2][kMarkRowBytes];

constexpr int32_t kClearAllMarksAfter = 1024;

[[gnu::always_inline]] inline uint8_t* MarkRow(int32_t x, int32_t y, int32_t l) { return &g_Marks[l][y + 1][0] + ((x + 1) >> 3); }
[[gnu::always_inline]] inline void SetMark(int32_t x, int32_t y, int32_t l) { *MarkRow(x, y, l) |= uint8_t(1u << ((x + 1) & 7)); }
void ClearMark(int32_t x, int32_t y, int32_t l) { *MarkRow(x, y, l) &= uint8_t(~(1u << ((x + 1) & 7))); }
bool IsMarked(int32_t x, int32_t y, int32_t l) { return (*MarkRow(x, y, l) >> ((x + 1) & 7)) & 1u; }
// The same marks by the bit's place in the whole map, for a search that
// reaches a cell's neighbours by fixed steps from the cell's own bit.
constexpr int32_t kMarkRowBits = kMarkRowBytes * 8;
constexpr int32_t kMarkLevelBits = (kMapHeight + 2) * kMarkRowBits;
[[gnu::always_inline]] inline int32_t MarkBit(int32_t x, int32_t y, int32_t l) {
    return l * kMarkLevelBits + (y + 1) * kMarkRowBits + x + 1;
}
[[gnu::always_inline]] inline void SetMarkBit(int32_t bit) {
    (&g_Marks[0][0][0])[bit >> 3] |= uint8_t(1u << (bit & 7));
}

// The marks of cells x - 1 .. x + 1 of a row, in bits 0-2.
[[gnu::always_inline]] inline uint32_t ThreeMarks(const uint8_t* row, int32_t x) {
    uint64_t v = 0;
    std::memcpy(&v, row + (x >> 3), sizeof v);
    return uint32_t(v >> (x & 7)) & 7u;
}
// The marks of the 3 x 3 cells round (x, y) on level l: bit 3 x (dy + 1) + dx + 1.
[[gnu::always_inline]] inline uint32_t NineMarks(int32_t x, int32_t y, int32_t l) {
    const uint8_t(*rows)[kMarkRowBytes] = g_Marks[l];
    return ThreeMarks(rows[y], x) | ThreeMarks(rows[y + 1], x) << 3 | ThreeMarks(rows[y + 2], x) << 6;
}

// Direction tables: for a 3 x 3 neighbourhood of marks, the directions that
// lead onto a mark; for a ground class, the directions with a step profile
// and those of them that rise a level.
struct DirectionTables {
    uint8_t marked[512] = {};
    uint8_t open[13] = {};
    uint8_t rising[13] = {};
    DirectionTables() {
        for (uint32_t n = 0; n < 512; ++n)
            for (int d = 0; d < 8; ++d)
                if (n >> (3 * (kDirDY[d] + 1) + kDirDX[d] + 1) & 1u) marked[n] |= uint8_t(1u << d);
        for (int c = 0; c < 13; ++c)
            for (int d = 0; d < 8; ++d) {
                if (kStepProfile[c][d] >= 0) open[c] |= uint8_t(1u << d);
                if (kStepProfile[c][d] == 2) rising[c] |= uint8_t(1u << d);
            }
    }
};
const DirectionTables kDirections;

// The directions of ground class c out of (x, y, level) whose profile
// allows a step and whose cell (one level up on a rising edge) holds none
// of the search's marks.
[[gnu::always_inline]] inline uint32_t UnmarkedDirections(int16_t c, int32_t x, int32_t y, int32_t level) {
    if (c < 0 || c > 12) return 0;
    const uint32_t rising = kDirections.rising[c];
    uint32_t marked = kDirections.marked[NineMarks(x, y, level)] & ~rising;
    if (rising) marked |= kDirections.marked[NineMarks(x, y, level + 1)] & rising;
    return kDirections.open[c] & ~marked;
}

// ---- What the search asks of the cells ---------------------------------------------
// The step answers kept beside the map (StepCells): whether a cell bars
// entry, its ground class and MOVECOST, its side wall and burning ground.
// What stays put while a search runs (the playable bounds, the answers'
// address) is held here, out of reach of the search's byte stores that
// would make every question load it afresh.
//
// The step test asks for columns of the cell stepped from, which is on the
// map, and of the cell stepped into once it is in the playable area. The
// bounds are held cut to the map: a cell outside the map has no ground, so
// a step into it is refused either way, and every column asked for is then
// inside the grid.
MapBounds BoundsOnMap() {
    MapBounds b = g_MapBounds;
    b.x_min = std::max(b.x_min, 0);
    b.y_min = std::max(b.y_min, 0);
    b.x_max = std::min(b.x_max, int32_t(kMapWidth));
    b.y_max = std::min(b.y_max, int32_t(kMapHeight));
    return b;
}
// The rank the open list orders by: the cost so far and twice the straight
// distance still to go.
[[gnu::always_inline]] inline float RankOf(int32_t g, double reach) { return float(double(g) + 2.0 * reach); }
// A cell's place among the answers and the cells.
[[gnu::always_inline]] inline int32_t CellIndex(int32_t x, int32_t y, int32_t l) {
    return l * kCellsPerLevel + y * kMapWidth + x;
}
// The ground class of an answer that does not bar entry (-1 for none).
[[gnu::always_inline]] inline int32_t AnswerClass(uint32_t answer) { return int32_t(answer & kStepEnter) - 2; }
[[gnu::always_inline]] inline int32_t AnswerCost(uint32_t answer) { return int32_t(answer >> kStepCostShift); }

struct SearchCells {
    MapBounds bounds = BoundsOnMap();
    uint32_t width = uint32_t(std::max(bounds.x_max - bounds.x_min, 0));
    uint32_t height = uint32_t(std::max(bounds.y_max - bounds.y_min, 0));
    const uint16_t* answers = StepCells();

    bool InPlayable(int32_t x, int32_t y) const {
        return uint32_t(x - bounds.x_min) < width && uint32_t(y - bounds.y_min) < height;
    }
    // Whether the eight neighbours of (x, y) are all in the playable area.
    uint32_t innerWidth = width > 2 ? width - 2 : 0;
    uint32_t innerHeight = height > 2 ? height - 2 : 0;
    bool InnerPlayable(int32_t x, int32_t y) const {
        return uint32_t(x - 1 - bounds.x_min) < innerWidth && uint32_t(y - 1 - bounds.y_min) < innerHeight;
    }
};

// ---- The step test from the node being expanded ---------------------------------
// SB_CanStepUnmarked's test, for every direction out of one cell: the cell
// stepped into and the three columns of the blocking grid a step asks for
// lie a fixed distance from the node's own cell and centre column, found
// once for the node. Which directions leave the playable area or the levels
// below the top is also settled once for the node (StepDirections).
struct DirectionOffsets {
    int32_t cell[8] = {};     // to the cell stepped into, on one level
    int32_t mark[8] = {};     // to its mark (MarkBit)
    int32_t column[8] = {};   // to the column on the edge stepped over, x 2 to the
                              // entered cell's edge, x 3 to its centre
    constexpr DirectionOffsets() {
        for (int d = 0; d < 8; ++d) {
            cell[d] = kDirDY[d] * kMapWidth + kDirDX[d];
            mark[d] = kDirDY[d] * kMarkRowBits + kDirDX[d];
            column[d] = kDirDX[d] * kSubY + kDirDY[d];
        }
    }
};
constexpr DirectionOffsets kOffsets;
// Without a blocking grid every column reads as no stop.
constexpr int32_t kColumnReach = 3 * (kSubY + 1);
const uint32_t kNoColumns[2 * kColumnReach + 1] = {};
// Nor is any cell busy (StopBits::BusyCells).
constexpr int32_t kBusyReach = kMapWidth + 1;
const uint8_t kNoneBusy[2 * kBusyReach + 1] = {};

struct Here {
    const uint16_t* answer;   // the cell's step answer
    const uint32_t* column;   // the cell's centre column
    const uint8_t* busy;      // the cell's summary of columns (BusyCells)
    uint32_t freeLevels;      // all ones when no column of the cell stops a body on
                              // its level, else 0
    uint32_t doorsOut;        // the directions a door out may lie toward (DoorsOut)
    int32_t cls, x, y, level;
    int16_t soldier;
};
// Where a step lands: the cell's step answer (one level down off a ledge),
// its level and ground class.
struct Landing {
    const uint16_t* answer;
    int32_t level, cls;
};

// The directions of UnmarkedDirections whose cell lies in the playable area
// on a level below the top (the level above on a rising edge).
[[gnu::always_inline]] inline uint32_t StepDirections(int16_t c, int32_t x, int32_t y, int32_t level,
                                                      const SearchCells& cells) {
    uint32_t open = UnmarkedDirections(c, x, y, level);
    if (open == 0) return 0;
    if (level >= 5) open &= level == 5 ? ~uint32_t(kDirections.rising[c]) : 0u;
    if (!cells.InnerPlayable(x, y)) [[unlikely]]
        for (int d = 0; d < 8; ++d)
            if (!cells.InPlayable(x + kDirDX[d], y + kDirDY[d])) open &= ~(1u << d);
    return open;
}

// Off a ledge: only onto a slope one level down that meets the step.
[[gnu::noinline]] bool LandBelow(int32_t nx, int32_t ny, uint32_t back, const SearchCells& cells, Landing& to) {
    const int32_t nl = to.level - 1;
    if (nl < 0 || IsMarked(nx, ny, nl)) return false;
    const uint16_t* below = cells.answers + CellIndex(nx, ny, nl);
    if ((*below & kStepEnter) == 0) return false;
    const int32_t landed = AnswerClass(*below);
    if (landed <= 0 || StepProfile(int16_t(landed), int16_t(back)) < 0) return false;
    to = {below, nl, landed};
    return true;
}

// Whether a door out toward 1 or 7 may be in the cell's side wall: on flat
// ground the cell's own, on a slope the one above (as SB_DoorOut asks).
// The answer is asked once a node and kept as the directions it concerns:
// the step's test then turns on the wall, nearly always absent, and not on
// the direction, which changes from one step to the next.
[[gnu::always_inline]] inline uint32_t DoorsOut(const uint16_t* answer, int32_t cls, int32_t level) {
    const uint32_t a = cls == 0 ? answer[0] : level < 6 ? answer[kCellsPerLevel] : 0;
    return (a & kStepSideWall) ? 0x82u : 0u;
}

[[gnu::always_inline]] inline bool StepFrom(const Here& h, uint32_t d, int32_t height, const SearchCells& cells,
                                           Landing& to) {
    const int32_t p = kStepProfile[h.cls][d];
    const int32_t rise = p == 2 ? 1 : 0;
    to.level = h.level + rise;
    to.answer = h.answer + kOffsets.cell[d] + (rise ? kCellsPerLevel : 0);
    const uint32_t entered = *to.answer;
    if ((entered & kStepEnter) == 0) return false;
    const int32_t c2 = AnswerClass(entered);
    to.cls = c2;
    // Whether neither cell has a stop where the body goes: the step's own
    // level in the cell left, the level stepped onto in the cell entered.
    // Then no column test below refuses the step (save the landing one off
    // a ledge) and none is read.
    const bool free = ((h.freeLevels & ~uint32_t(h.busy[kOffsets.cell[d]])) >> to.level) & 1u;

    bool doorway = false;
    if ((h.doorsOut >> d) & 1u) [[unlikely]] {
        const int16_t door = SB_DoorOut(int16_t(h.cls), int16_t(h.x), int16_t(h.y), int16_t(h.level), int16_t(d),
                                        h.soldier);
        if (door < 0) return false;
        doorway = door > 0;
    }
    const uint32_t m = (1u << height) - 1;
    const int32_t across = kOffsets.column[d];
    uint32_t w = m << (p + 3 * h.level + 1);
    if (!free && !doorway && (w & h.column[across])) return false;
    w <<= rise;

    const uint32_t back = (d + 4) & 7;
    if (p == 1 && StepProfile(int16_t(c2), int16_t(back)) != 1) return false;
    doorway = false;
    // Toward 3 or 5 through the entered cell's side wall: again the wall first.
    if ((entered & kStepSideWall) && ((0x28u >> d) & 1u)) [[unlikely]] {
        const int16_t door = SB_DoorIn(int16_t(h.x + kDirDX[d]), int16_t(h.y + kDirDY[d]), int16_t(to.level),
                                       int16_t(d), h.soldier);
        if (door < 0) return false;
        doorway = door > 0;
    }
    if (!free && !doorway && (w & h.column[2 * across])) return false;
    if (c2 == -1) {
        if (!LandBelow(h.x + kDirDX[d], h.y + kDirDY[d], back, cells, to)) return false;
    } else if (free) {
        return true;
    }
    const int32_t b = 3 * to.level + 1 + (c2 > 0 ? 1 : 0);
    return ((m << b) & h.column[3 * across]) == 0;
}

// The search itself: 1 found, -1 not. Leaves no mark and an empty open list.
// Made once for each form, so that the loop carries none of the others' tests.
template <bool kFull, bool kEx>
int16_t Search(int16_t sx, int16_t sy, int16_t sl, int16_t startDir, int16_t tx, int16_t ty,
               int16_t tl, int16_t moveType, int16_t soldier) {
    const MsnChar* mover = MsnCharAt(soldier);
    const int16_t alternate = moveType == 4 ? 1 : 4;
    const int16_t weight = TerrainWeight(mover->moveMode);
    PathNode* const p = S.pool;
    const int32_t size = S.size;
    int8_t* const ground = S.ground;

    PathNode& start = p[0];
    start = PathNode{};
    start.x = uint8_t(sx);
    start.y = uint8_t(sy);
    start.level = uint8_t(sl);
    start.link = 0;
    start.next = -1;
    start.f = PathRank(0, sx - tx, sy - ty, sl - tl);
    const int16_t startHeight = kFull ? int16_t(mover->posture & 7) : moveType;
    start.flags = PackFlags(startDir, startHeight);
    ground[0] = int8_t(GetCellBaseClass(sx, sy, sl));
    int32_t last = 0;
    OpenClear();
    PlaceBand(start.f);
    SetMark(sx, sy, sl);
    const SearchCells cells;
    const StopBits* const grid = BlockingGrid;
    const uint16_t* const target = cells.answers + CellIndex(tx, ty, tl);

    int16_t result = -1;
    int32_t current = 0;
    while (current >= 0) {
        // The node after this one is taken out before this one's new nodes
        // go in, and one of them that is less takes its place (rarely: the
        // rank mostly grows). So the next node is known while this one is
        // expanded, and the open list's work runs beside the expansion
        // instead of after it. Keys are unique: the order is unchanged.
        int32_t next = OpenPop();
        uint64_t nextKey = next >= 0 ? HeapKey(p[next].f, next) : kNoKey;
        PathNode& c = p[current];
        const uint32_t cFlags = c.flags;
        c.flags = uint8_t(cFlags | kPathClosed);
        const int32_t cx = c.x, cy = c.y, cl = c.level;
        const int32_t cg = c.g;
        const int16_t cls = ground[current];
        bool done = false;
        // Most directions lead back into cells already reached.
        uint32_t open = StepDirections(cls, cx, cy, cl, cells);
        if (open != 0) {
            const uint32_t cDir = (cFlags >> 1) & 7;
            // A prone body with no room to stand keeps crawling, in every direction.
            int16_t heights[2] = {moveType, alternate};
            int32_t tries = kFull ? 2 : 1;
            if (kFull && moveType == 4 && ((cFlags >> 4) & 7) == 1 && !SB_CheckHeight(cx, cy, cl, 1, 4)) {
                heights[0] = 1;
                tries = 1;
            }
            const uint32_t* column = grid ? grid->ColumnData(3 * cx + 1, 3 * cy + 1) : kNoColumns + kColumnReach;
            const uint8_t* busy = grid ? grid->BusyCells() + cy * kMapWidth + cx : kNoneBusy + kBusyReach;
            const uint32_t freeLevels = ((*busy >> cl) & 1u) ? 0u : ~0u;
            const uint16_t* const answer = cells.answers + CellIndex(cx, cy, cl);
            const Here here{answer, column, busy, freeLevels, DoorsOut(answer, cls, cl), cls, cx, cy, cl, soldier};
            const int32_t markHere = MarkBit(cx, cy, cl);
            for (; open != 0; open &= open - 1) {
                const uint32_t d = uint32_t(__builtin_ctz(open));
                // The straight distance to the target from the cell stepped
                // into on this level, begun before the step test: the square
                // root then runs beside the test instead of holding up the
                // rank, which the next node's bucket waits for.
                const int32_t ax = cx + kDirDX[d] - tx, ay = cy + kDirDY[d] - ty;
                const double squared = double(ax * ax + ay * ay + (cl - tl) * (cl - tl));
                if (squared < 0) __builtin_unreachable();
                double reach = std::sqrt(squared);
#if defined(__x86_64__)
                // Left to itself the compiler sinks the root past the test
                // to where the rank is made.
                asm volatile("" : "+x"(reach));
#endif
                Landing to;
                int16_t s = -1;
                for (int32_t t = 0; t < tries && s < 0; ++t)
                    if (StepFrom(here, d, heights[t], cells, to)) s = heights[t];
                if (s < 0) continue;
                const int32_t nx = cx + kDirDX[d], ny = cy + kDirDY[d], nl = to.level;
                const int16_t ncls = int16_t(to.cls);
                const int32_t index = last + 1;
                if (index >= size) {
                    done = true;
                    break;
                }
                last = index;
                ground[index] = int8_t(ncls);
                // Turns between the two directions, 0..4.
                const uint32_t turn = (0x12343210u >> (4 * ((cDir - d) & 7))) & 15;
                const uint32_t entered = *to.answer;
                const int32_t moveCost = AnswerCost(entered);
                // A straight step (an odd direction) on one level costs 1, any other 2.
                int32_t cost = 2 - int32_t(d & uint32_t(nl == cl)) + int32_t(turn) + moveCost;
                if (s != moveType) cost += 2;
                if (kEx) cost += int16_t(uint16_t(g_AIInfluenceMap[InfluenceIndex(nx, ny, nl)] & 0xFFFF));
                if (entered & kStepBurning) cost += 100;
                const int32_t g = cg + cost;
                // The distance found above serves when the step stays on the level.
                const float f = nl == cl ? RankOf(g, reach) : PathRank(g, nx - tx, ny - ty, nl - tl);
                PathNode& n = p[index];
                n.f = f;
                n.g = g;
                n.link = int16_t(current);
                n.next = -1;
                n.turn = uint8_t(turn);
                n.terrain = uint8_t(moveCost * weight);
                n.x = uint8_t(nx);
                n.y = uint8_t(ny);
                n.level = uint8_t(nl);
                n.flags = PackFlags(int16_t(d), s);
                const uint64_t key = HeapKey(f, index);
                if (key < nextKey) [[unlikely]] {
                    if (next >= 0) OpenPush(nextKey, p[next].f);
                    next = index;
                    nextKey = key;
                } else {
                    OpenPush(key, f);
                }
                SetMarkBit(markHere + kOffsets.mark[d] + (nl - cl) * kMarkLevelBits);
                if (to.answer == target) {
                    result = 1;
                    done = true;
                    break;
                }
            }
        }
        if (done) break;
        current = next;
    }

    S.last = last;
    // The cell cursor ends on the last cell reached.
    if (last > 0) SetCurrentCell(p[last].x, p[last].y, p[last].level);
    SetCellBit(sx, sy, sl, CELL_PATH_VISITED, 0);
    // A long search clears the whole bit map, cheaper than its nodes one by one.
    if (last < kClearAllMarksAfter)
        for (int32_t i = 0; i <= last; ++i) ClearMark(p[i].x, p[i].y, p[i].level);
    else
        std::memset(g_Marks, 0, sizeof g_Marks);
    OpenClear();
    if (result == 1) {
        // Reverse the chain so that it runs from the start to the target.
        int16_t at = int16_t(last), next = -1;
        for (;;) {
            const int16_t prev = p[at].link;
            p[at].link = next;
            if (at == 0) break;
            next = at;
            at = prev;
        }
    }
    return result;
}

struct BodyCell {
    int16_t soldier, x, y, level;
};

// ---- A series of full searches ----------------------------------------------------
// The sight pre-pass and the post-pass of a full search write only the
// occupied bits of the soldiers' cells (their placements' and their
// records') and those cells' columns of the blocking grid, and what they
// write follows from those same bits and columns and from what a series
// keeps unchanged (who lives where, who sees whom, the sides, the tiles).
// So once a post-pass leaves them exactly as the one before it left them,
// every later pre-pass of the series writes what the last one wrote, and
// every post-pass what the last post-pass wrote. From then on the series
// puts those values in place of running the passes: a search starts from
// the pre-pass's values, and the post-pass's are put back once, before
// anything else searches or when the series ends.
struct BodyState {
    int16_t soldier, x, y, level;   // his body's cell
    int16_t cx, cy, cl;             // his record's cell, whose bit the sighting sets
    uint8_t bodyBit, recordBit;
    StopBits::CellColumns columns;
    bool operator==(const BodyState&) const = default;
};

struct PassState {
    int16_t current = -1, viewing = -1;
    int32_t count = 0;
    BodyState bodies[kMissionSlots];
    bool operator==(const PassState& o) const {
        if (current != o.current || viewing != o.viewing || count != o.count) return false;
        for (int32_t k = 0; k < count; ++k)
            if (!(bodies[k] == o.bodies[k])) return false;
        return true;
    }
};

void Capture(const BodyCell* cells, int32_t count, PassState* out) {
    out->current = CurrentSide;
    out->viewing = ViewingSide;
    out->count = count;
    for (int32_t k = 0; k < count; ++k) {
        const BodyCell& b = cells[k];
        const MsnChar& c = g_MsnChar[b.soldier];
        BodyState& s = out->bodies[k];
        s = BodyState{b.soldier, b.x, b.y, b.level, c.cell[0], c.cell[1], c.cell[2], 0, 0, {}};
        s.bodyBit = uint8_t(IsCellOccupied(b.x, b.y, b.level));
        s.recordBit = uint8_t(IsCellOccupied(s.cx, s.cy, s.cl));
        if (BlockingGrid) s.columns = BlockingGrid->GetCellColumns(b.x, b.y);
    }
}

// Every value as captured; two entries naming one place hold one value.
void Put(const PassState& state) {
    for (int32_t k = 0; k < state.count; ++k) {
        const BodyState& s = state.bodies[k];
        SetCellOccupied(s.x, s.y, s.level, s.bodyBit);
        SetCellOccupied(s.cx, s.cy, s.cl, s.recordBit);
        if (BlockingGrid) BlockingGrid->PutCellColumns(s.x, s.y, s.columns);
    }
}

struct Series {
    int32_t depth = 0;
    bool havePost = false;   // `post` holds the last post-pass's values
    bool steady = false;     // the passes write what they wrote before
    bool deferred = false;   // the pre-pass's values stand, the post-pass is owed
    PassState pre, post, latest;

    void Forget() { havePost = steady = false; }
    // The owed post-pass's values put back.
    void Settle() {
        if (!deferred) return;
        Put(post);
        deferred = false;
    }
};
Series g_series;

int16_t Run(const Form& form, PathNode* pool, int16_t poolSize, int16_t sx, int16_t sy, int16_t sl, int16_t startDir,
            int16_t tx, int16_t ty, int16_t tl, int16_t moveType, int16_t soldier) {
    if (!pool || poolSize <= 0 || !MsnCharAt(soldier) || (moveType != 1 && moveType != 4) || !InMap(sx, sy, sl) ||
        !InMap(tx, ty, tl))
        return -1;
    S.pool = pool;
    S.size = poolSize;

    int16_t targetSoldier = -1;
    if (form.ex) targetSoldier = FindCharacterAtCell(tx, ty, tl);
    auto search = form.full ? (form.ex ? &Search<true, true> : &Search<true, false>)
                            : (form.ex ? &Search<false, true> : &Search<false, false>);
    Series& series = g_series;
    const bool inSeries = series.depth > 0 && form.full && targetSoldier < 0;
    if (inSeries && series.steady && series.post.current == CurrentSide && series.post.viewing == ViewingSide) {
        if (!series.deferred) Put(series.pre);
        series.deferred = true;
        return search(sx, sy, sl, startDir & 7, tx, ty, tl, moveType, soldier);
    }
    series.Settle();
    // A body taken out and put back by hand may leave his cell otherwise
    // than the passes do.
    if (!inSeries) series.Forget();
    if (targetSoldier >= 0) SetSoldierBodyCells(targetSoldier, 0);
    // Who lives and where does not change until the post-pass: asked once.
    // Nor who sees whom, nor who is on which side: each side's sightings
    // are read once for the whole pass.
    BodyCell bodies[kMissionSlots];
    int32_t bodyCount = 0;
    if (form.full) {
        const uint64_t seen = SideSightMask(CurrentSide);
        for (int16_t i = 0; i < kMissionSlots; ++i) {
            if (!IsSoldierAlive(i)) continue;
            BodyCell& b = bodies[bodyCount];
            b = {i, 0, 0, 0};
            if (!GetRegCharCell(i, &b.x, &b.y, &b.level)) continue;
            ++bodyCount;
            if (RedrawSoldierVisibilitySeen(i, (seen >> i) & 1, 0) == 0) SB_RefreshCellAndAbove(b.x, b.y, b.level);
        }
    }

    if (inSeries) Capture(bodies, bodyCount, &series.latest);
    const int16_t result = search(sx, sy, sl, startDir & 7, tx, ty, tl, moveType, soldier);

    const uint64_t seen = bodyCount > 0 ? SideSightMask(ViewingSide) : 0;
    for (int32_t k = 0; k < bodyCount; ++k) {
        const BodyCell& b = bodies[k];
        SetCellOccupied(b.x, b.y, b.level, 1);
        SB_RefreshCellAndAbove(b.x, b.y, b.level);
        RedrawSoldierVisibilitySeen(b.soldier, (seen >> b.soldier) & 1, 0);
    }
    if (targetSoldier >= 0) SetSoldierBodyCells(targetSoldier, 1);
    if (inSeries) {
        // This search's pre-pass read what the last post-pass left; when its
        // own post-pass left the same, the passes have nothing new to write.
        PassState now;
        Capture(bodies, bodyCount, &now);
        series.steady = series.havePost && now == series.post;
        if (series.steady) series.pre = series.latest;
        series.post = now;
        series.havePost = true;
    }
    return result;
}

}  // namespace

float PathRank(int32_t g, int32_t dx, int32_t dy, int32_t dz) {
    return RankOf(g, std::sqrt(double(dx * dx + dy * dy + dz * dz)));
}

int16_t PathTurnCost(int16_t from, int16_t to) {
    const int16_t diff = int16_t((from - to) & 7);
    return diff > 4 ? int16_t(8 - diff) : diff;
}

int16_t FindPath(PathNode* pool, int16_t poolSize, int16_t sx, int16_t sy, int16_t sl, int16_t startDir, int16_t tx,
                 int16_t ty, int16_t tl, int16_t moveType, int16_t soldier) {
    return Run({true, false}, pool, poolSize, sx, sy, sl, startDir, tx, ty, tl, moveType, soldier);
}
int16_t FindPathSimple(PathNode* pool, int16_t poolSize, int16_t sx, int16_t sy, int16_t sl, int16_t startDir,
                       int16_t tx, int16_t ty, int16_t tl, int16_t moveType, int16_t soldier) {
    return Run({false, false}, pool, poolSize, sx, sy, sl, startDir, tx, ty, tl, moveType, soldier);
}
int16_t FindPathEx(PathNode* pool, int16_t poolSize, int16_t sx, int16_t sy, int16_t sl, int16_t startDir, int16_t tx,
                   int16_t ty, int16_t tl, int16_t moveType, int16_t soldier) {
    return Run({true, true}, pool, poolSize, sx, sy, sl, startDir, tx, ty, tl, moveType, soldier);
}
int16_t FindPathSimpleEx(PathNode* pool, int16_t poolSize, int16_t sx, int16_t sy, int16_t sl, int16_t startDir,
                         int16_t tx, int16_t ty, int16_t tl, int16_t moveType, int16_t soldier) {
    return Run({false, true}, pool, poolSize, sx, sy, sl, startDir, tx, ty, tl, moveType, soldier);
}

PathSearchSeries::PathSearchSeries() { ++g_series.depth; }
PathSearchSeries::~PathSearchSeries() {
    if (--g_series.depth > 0) return;
    g_series.Settle();
    g_series.Forget();
}

int16_t PathLastNodeCount() { return int16_t(S.last + 1); }
bool PathOpenListEmpty() { return S.heapCount == 0 && S.inBuckets == 0; }
void ResetPathForTests() {
    S.pool = nullptr;
    S.size = 0;
    S.last = 0;
    std::fill(std::begin(S.heapStore), std::end(S.heapStore), kNoKey);
    S.heapCount = 0;
    S.inBuckets = 0;
    S.lowWord = 0;
    std::memset(S.bucketBits, 0, sizeof S.bucketBits);
    std::fill(std::begin(S.bucketHead), std::end(S.bucketHead), int16_t(-1));
    std::memset(g_Marks, 0, sizeof g_Marks);
    for (int32_t& v : g_AIInfluenceMap) v = 0;
    g_series = Series{};
}
KEZ_REGISTER_TEST_RESET(g_pathResetRegistered, Combat, &ResetPathForTests);
