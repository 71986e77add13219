/*
 * Builds animation data in memory, writes it to disk and starts the engine on it, so that tests
 * know each byte the engine reads. An index description and a set of generated rectangles become
 * the two files, and Start then creates the engine, opens its sprites and unpauses it, in that
 * order. Error boxes are read back from the platform's message log, which is emptied once start-up
 * has succeeded.
 */
#include "anim_fixture.h"

#include "core/core.h"
#include "core/log.h"
#include "display/display.h"
#include "platform/platform.h"
#include "sprite/rle_encode.h"
#include "sprite/sprite.h"
#include "support/test_support.h"

namespace animtest {

namespace {
// Writes the low byte first; negative values keep their two's complement bits, so -2 becomes FE
// FF.
void Put16(Bytes& b, int32_t v) {
    b.push_back(uint8_t(v & 0xFF));
    b.push_back(uint8_t((v >> 8) & 0xFF));
}
void Put32(Bytes& b, int32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, int32_t(uint32_t(v) >> 16));
}
}  // namespace

// Offsets are worked out first, then the bytes are written in the same order, so both passes must
// agree on the sizes: 12 per header, 12 per entry, 20 plus 6 per delta for a set. One group with
// one entry and one two-delta set puts the entry at 12, the set at 24 and the end at 56.
Bytes TIndex::Build() const {
    int32_t at = int32_t(groups.size()) * 12;
    std::vector<int32_t> entriesAt;
    for (const TGroup& g : groups) {
        entriesAt.push_back(at);
        at += int32_t(g.entries.size()) * 12;
    }
    std::vector<int32_t> setAt;
    for (const TSet& s : sets) {
        setAt.push_back(at);
        at += 20 + int32_t(s.deltas.size()) * 6;
    }
    Bytes b;
    for (size_t g = 0; g < groups.size(); ++g) {
        Put32(b, groups[g].empty ? int32_t(groups.size()) * 12 : entriesAt[g]);
        Put32(b, groups[g].empty ? 0 : int32_t(groups[g].entries.size()));
        Put32(b, groups[g].firstSprite);
    }
    for (const TGroup& g : groups)
        for (const TEntry& e : g.entries) {
            b.push_back(e.a);
            b.push_back(e.w);
            b.push_back(e.d);
            b.push_back(e.m);
            // An explicit offset or count is written unchecked, so a test can describe a broken
            // index.
            Put32(b, e.setOffset >= 0 ? e.setOffset : setAt[size_t(e.set)]);
            Put32(b, e.count >= 0 ? e.count : int32_t(sets[size_t(e.set)].deltas.size()));
        }
    for (const TSet& s : sets) {
        Put16(b, s.first);
        Put16(b, s.idle);
        Put16(b, s.spare);
        Put16(b, s.loopFactor);
        for (int32_t o : s.overlay) Put32(b, o);
        for (const MovDelta& d : s.deltas) {
            Put16(b, d.x);
            Put16(b, d.y);
            Put16(b, d.z);
        }
    }
    return b;
}

Bytes RectFrames(int n) {
    SpriteFileImage image;
    std::vector<uint8_t> px(64 * 64);
    for (int k = 0; k < n; ++k) {
        const int w = 4 + k % 7, h = 3 + k % 5, x = 20 + k % 30, y = 30 + k % 20;
        // Clearing removes the previous rectangle. The largest corner is 49 and the largest size
        // 10 x 7, so each one fits the 64 x 64 picture.
        std::fill(px.begin(), px.end(), 0);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) px[size_t(y + r) * 64 + size_t(x + c)] = uint8_t(k % 250 + 1);
        PixelView view{px.data(), 64, 64, 64};
        Rect16 box{int16_t(x), int16_t(y), int16_t(x + w), int16_t(y + h)};
        image.AddBox(view, box, 0, 0, 0);
    }
    return image.Finish();
}

void WriteData(const Bytes& idx, const Bytes& ani, const std::string& name) {
    testsupport::WriteFile("tarrow/Idx/" + name + ".IDX", std::string(idx.begin(), idx.end()));
    if (!ani.empty()) testsupport::WriteFile("tarrow/Anim/" + name + ".ANI", std::string(ani.begin(), ani.end()));
}

MemPort::MemPort(int w, int h, uint8_t fill) : pixels(size_t(w) * size_t(h), fill) {
    port.id = 4;
    port.width = int16_t(w);
    port.height = int16_t(h);
    port.pitch = int16_t(w);
    port.rows = int16_t(h);
    port.bounds = Rect16{0, 0, int16_t(w), int16_t(h)};
    // The port points into this object's own vector, so a copied MemPort would still draw into the
    // original's pixels.
    port.pixels = pixels.data();
}

std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const plat::BoxRecord& b : plat::MessageBoxLog())
        if (b.caption == "LogErr") out.push_back(b.text);
    return out;
}

void ClearErrors() { plat::ClearMessageBoxLog(); }

int64_t Area(const Sprite* s) { return s ? int64_t(s->width) * s->height : 0; }

void AnimTest::SetUp() {
    FreshTest::SetUp();
    // Data files come from the test's own folder unless a test says otherwise.
    g_StartDirectory.clear();
    InitSpriteTables();
    CoreAllocFailAfter(-1);
    ClipRect = Rect16{0, 0, 1344, 672};
    ClearErrors();
}

void AnimTest::TearDown() {
    CoreAllocFailAfter(-1);
    g_StartDirectory.clear();
    FreshTest::TearDown();
}

void AnimTest::Start(const TIndex& idx, int frames) {
    WriteData(idx.Build(), RectFrames(frames));
    // A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_EQ(AnimEngineCreate("KezAnim"), 1);
    ASSERT_EQ(AnimEngineOpenSprites("KezAnim"), 1);
    ASSERT_EQ(AnimEngineSetPause(0), 1);
    ClearErrors();
}

int32_t AddOne(int32_t group, uint8_t a, uint8_t w, uint8_t d, uint8_t m, int32_t* id, AnimTriple pos,
               int32_t parent) {
    IDXENTRY key;
    key.a = a, key.w = w, key.d = d, key.m = m;
    AnimTriple cell{1, 2, 0};
    return AnimEngineAddAnim(parent, group, &key, &pos, &cell, id);
}

}  // namespace animtest
