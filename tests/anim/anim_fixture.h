// Shared pieces of the animation tests: an index writer of the tests' own,
// a frame file of numbered rectangles, a memory port, and the fixture that
// starts every test without an engine.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "anim/anim_internal.h"
#include "display/ports.h"
#include "support/fixture.h"

namespace animtest {

using Bytes = std::vector<uint8_t>;

struct TSet {
    int16_t first = 0, idle = 1, spare = 0, loopFactor = 1;
    int32_t overlay[3] = {0, 0, 0};
    std::vector<MovDelta> deltas{{0, 0, 0}, {0, 0, 0}};
};
struct TEntry {
    uint8_t a = 0, w = 0, d = 1, m = 0;
    int set = 0;               // index into the index's sets
    int32_t count = -1;        // -1: the set's delta count
    int32_t setOffset = -1;    // -1: where the set was written
};
struct TGroup {
    std::vector<TEntry> entries;
    int32_t firstSprite = 0;
    bool empty = false;         // {entries after the table, 0, 0}
};

// Writes an index: a header per group, every group's entries, then the
// sets with their deltas, field by field.
struct TIndex {
    std::vector<TGroup> groups;
    std::vector<TSet> sets;
    Bytes Build() const;
};

// A frame file of n sprites; sprite k is a (4 + k % 7) x (3 + k % 5)
// rectangle of colour k + 1 whose stored corner is (20 + k, 30 + k).
Bytes RectFrames(int n);

// Writes tarrow/Idx/<name>.IDX and tarrow/Anim/<name>.ANI below the
// current folder.
void WriteData(const Bytes& idx, const Bytes& ani, const std::string& name = "KezAnim");

// A port over its own pixels.
struct MemPort {
    Port port;
    std::vector<uint8_t> pixels;
    MemPort(int w, int h, uint8_t fill = 0);
};

// The texts of the LogErr boxes shown so far.
std::vector<std::string> Errors();
void ClearErrors();

// A sprite's area, in bytes.
int64_t Area(const Sprite* s);

class AnimTest : public testsupport::FreshTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Creates the engine over idx and a frame file of `frames` rectangles,
    // opens the frames, unpauses; asserts it all worked.
    void Start(const TIndex& idx, int frames = 64);
};

// Plays one object's passes and collects what GetAnim says after each.
int32_t AddOne(int32_t group, uint8_t a, uint8_t w, uint8_t d, uint8_t m, int32_t* id,
               AnimTriple pos = {100, 100, 0}, int32_t parent = -1);

}  // namespace animtest
