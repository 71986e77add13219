// The sample animation index and frames that mkdata writes: every key the
// game asks for is there, the sample's own content rules hold, and the
// game's start-up and a walk step play as the movement code needs.
#include <cstring>
#include <map>
#include <set>

#include "anim/anim_keys.h"
#include "anim_fixture.h"
#include "core/core.h"
#include "platform/platform.h"
#include "sprite/sprite.h"
#include "sample_root.h"

using namespace animtest;
using namespace animkeys;

namespace {

class ContentTest : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        AnimEngineSetDrawEnabled(0);
        // The sample data root lies next to the test programs.
        g_StartDirectory = std::string(KEZ_SAMPLE_ROOT).substr(0, std::string(KEZ_SAMPLE_ROOT).size() - 7);
        ASSERT_EQ(AnimEngineCreate("KezAnim"), 1);
        ASSERT_EQ(AnimEngineOpenSprites("KezAnim"), 1);
        ASSERT_EQ(AnimEngineSetPause(0), 1);
    }
};

std::vector<int32_t> GroupsOf(GroupKind k) {
    if (k == GroupKind::Vehicle) return {kVehicleGroup};
    if (k == GroupKind::Effect) return {kEffectGroup};
    std::vector<int32_t> g;
    for (int32_t i = kFirstSoldierGroup; i <= kLastSoldierGroup; ++i) g.push_back(i);
    return g;
}

TEST_F(ContentTest, EveryRequestedKeyIsInEveryGroupItCanBeAskedIn) {
    const IdxImage* idx = AnimIdx();
    size_t keys = 0;
    std::map<int32_t, std::set<int32_t>> setsOfGroup;
    for (const KeyRange& k : kKeys)
        for (int32_t g : GroupsOf(k.kind))
            for (int w = k.wFirst; w <= k.wLast; ++w)
                for (int d = k.dFirst; d <= k.dLast; ++d)
                    for (int m = k.mFirst; m <= k.mLast; ++m) {
                        IDXENTRY e;
                        int32_t index = -1;
                        ASSERT_EQ(FindIdxEntry(idx, g, k.a, w, d, m, &e, &index), 1)
                            << "group " << g << " key " << int(k.a) << "/" << w << "/" << d << "/" << m;
                        setsOfGroup[g].insert(e.setOffset);
                        ++keys;
                    }
    EXPECT_GT(keys, 100000u);
    // Every sequence loads, in every group.
    for (const auto& [g, offsets] : setsOfGroup) {
        IDXHEADER h;
        ASSERT_EQ(IdxReadGroupHeader(idx, &h, g), 1);
        const uint8_t* p = idx->bytes.data() + h.entriesOffset;
        std::set<int32_t> done;
        for (int32_t i = 0; i < h.count; ++i, p += 12) {
            int32_t set;
            std::memcpy(&set, p + 4, 4);
            if (!done.insert(set).second) continue;
            IDXENTRY key;
            key.a = p[0], key.w = p[1], key.d = p[2], key.m = p[3];
            AnimInfo info;
            ASSERT_EQ(SetupAnimInfo(0, &key, g, nullptr, nullptr, &info), 1) << g << " " << int(key.a);
            ReleaseAnimBuffers(&info.frames, &info.idle, &info.save);
        }
        EXPECT_EQ(done, offsets) << g;
    }
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

TEST_F(ContentTest, TheSampleKeepsItsContentRules) {
    const IdxImage* idx = AnimIdx();
    // Rule 9: a header for every group that can be asked for; the groups the
    // game does not use are empty.
    for (int32_t g = 0; g < kIndexGroups; ++g) {
        IDXHEADER h;
        ASSERT_EQ(IdxReadGroupHeader(idx, &h, g), 1) << g;
        if (g == 0 || g > kEffectGroup) {
            EXPECT_EQ(h.count, 0) << g;
        }
    }
    for (int32_t g = kFirstSoldierGroup; g <= kEffectGroup; ++g) {
        IDXHEADER h;
        ASSERT_EQ(IdxReadGroupHeader(idx, &h, g), 1);
        for (int32_t i = 0; i < h.count; ++i) {
            IDXENTRY e;
            ASSERT_EQ(IdxReadEntry(idx, &e, i, h.entriesOffset), 1);
            SETENTRY s;
            MovDelta d[kMaxMovDeltas];
            ASSERT_EQ(IdxReadSetEntry(idx, e.setOffset, &s, e.deltaCount, d, 0), 1);
            SCOPED_TRACE(testing::Message() << "group " << g << " key " << int(e.a) << "/" << int(e.w) << "/" << int(e.d)
                                            << "/" << int(e.m));
            // Rules 1 and 2: one delta per moving frame and one for the idle frame.
            ASSERT_EQ(e.deltaCount, s.idleFrame - s.firstFrame + 1);
            ASSERT_GE(e.deltaCount, 2) << "at least one moving frame";
            ASSERT_LE(e.deltaCount, kMaxMovDeltas);
            // Rule 3: no overlays.
            for (int32_t o : s.overlay) ASSERT_LE(o, 0);
            // Rule 5: small loop factors.
            ASSERT_GE(s.loopFactor, 1);
            ASSERT_LE(s.loopFactor, 4);
            // Rule 7: a step moves exactly one cell in its direction.
            int32_t sx = 0, sy = 0;
            for (int32_t k = 0; k + 1 < e.deltaCount; ++k) sx += d[k].x, sy += d[k].y;
            EXPECT_EQ(d[e.deltaCount - 1].x, 0);
            EXPECT_EQ(d[e.deltaCount - 1].y, 0);
            const bool step = g <= kLastSoldierGroup &&
                              (e.a == kWalk || e.a == kRun || e.a == kCrawl || e.a == kCaptive || e.a == kCarry);
            if (step) {
                EXPECT_EQ(sx * s.loopFactor, kCellStep[e.d].x);
                EXPECT_EQ(sy * s.loopFactor, kCellStep[e.d].y);
                const int32_t perCell = e.a == kRun ? kRunFramesPerCell : e.a == kCrawl ? kCrawlFramesPerCell
                                                                                        : kWalkFramesPerCell;
                EXPECT_EQ((e.deltaCount - 1) * s.loopFactor, perCell);
            } else {
                EXPECT_EQ(sx, 0);
                EXPECT_EQ(sy, 0);
            }
        }
    }
    // Rule 4: the creation entries play once and have a moving frame.
    for (const CreationKey& c : kCreationKeys) {
        IDXENTRY e;
        int32_t index = -1;
        ASSERT_EQ(FindIdxEntry(idx, c.group, c.a, c.w, c.d, c.m, &e, &index), 1);
        SETENTRY s;
        ASSERT_EQ(IdxReadSetEntry(idx, e.setOffset, &s, e.deltaCount, nullptr, 0), 1);
        EXPECT_GE(e.deltaCount, 2);
        EXPECT_EQ(s.loopFactor, 1);
    }
}

// Rule 6: the idle sprite looks like the last moving frame; and every
// frame is a real picture of at least 1 x 1 with the anchor's offsets.
TEST_F(ContentTest, IdleSpritesRepeatTheLastMovingFrame) {
    const IdxImage* idx = AnimIdx();
    for (int32_t g : {1, 2, 3, kVehicleGroup, kEffectGroup}) {
        IDXHEADER h;
        ASSERT_EQ(IdxReadGroupHeader(idx, &h, g), 1);
        std::set<int32_t> done;
        for (int32_t i = 0; i < h.count; ++i) {
            IDXENTRY e;
            ASSERT_EQ(IdxReadEntry(idx, &e, i, h.entriesOffset), 1);
            if (!done.insert(e.setOffset).second) continue;
            IDXENTRY key = e;
            AnimInfo info;
            ASSERT_EQ(SetupAnimInfo(0, &key, g, nullptr, nullptr, &info), 1);
            const int32_t moving = e.deltaCount - 1;
            Sprite* last = static_cast<Sprite**>(info.frames.ptr)[moving - 1];
            Sprite* idle = static_cast<Sprite**>(info.idle.ptr)[0];
            ASSERT_GE(last->width, 1);
            ASSERT_GE(last->height, 1);
            EXPECT_EQ(idle->x, last->x);
            EXPECT_EQ(idle->y, last->y);
            ASSERT_EQ(idle->rowBytes, last->rowBytes);
            EXPECT_EQ(std::memcmp(idle->rows, last->rows, size_t(idle->rowBytes)), 0);
            // Drawn around the anchor: a figure stands on its cell; vehicles
            // and their muzzle flashes reach over their 3 x 3 cells.
            const int32_t reach = g <= kLastSoldierGroup ? 0 : 128;
            EXPECT_GT(last->x + last->width, kAnchorX - reach);
            EXPECT_LT(last->x, kAnchorX + 128 + reach);
            EXPECT_GT(last->y + last->height, kAnchorY - 48 - reach);
            EXPECT_LT(last->y, kAnchorY + 64 + reach);
            ReleaseAnimBuffers(&info.frames, &info.idle, &info.save);
        }
    }
}

// A soldier is drawn in his side's uniform, whatever kind of soldier the map
// maker placed: every American kind looks like the American rifleman (an
// American drawn in the German grey is taken for the enemy), every German
// kind like the German rifleman, and the three sides look different.
TEST_F(ContentTest, EverySoldierWearsHisSidesUniform) {
    struct Side {
        const char* name;
        std::vector<int32_t> spriteTypes;
    };
    const Side kSides[] = {
        {"American", {0, 1, 2, 3, 4, 5, 6, 7, 17, 20}},
        {"German", {8, 9, 10, 11, 12, 13, 18, 19}},
        {"others", {14, 15, 16}},
    };
    const IdxImage* idx = AnimIdx();
    // The standing picture of a sprite type: the idle frame of the first
    // entry, which every soldier group shares.
    auto picture = [&](int32_t spriteType) {
        const int32_t g = kFirstSoldierGroup + spriteType;
        IDXHEADER h;
        EXPECT_EQ(IdxReadGroupHeader(idx, &h, g), 1);
        IDXENTRY key;
        EXPECT_EQ(IdxReadEntry(idx, &key, 0, h.entriesOffset), 1);
        AnimInfo info;
        EXPECT_EQ(SetupAnimInfo(0, &key, g, nullptr, nullptr, &info), 1);
        const Sprite* idle = static_cast<Sprite**>(info.idle.ptr)[0];
        std::vector<uint8_t> bytes(idle->rows, idle->rows + idle->rowBytes);
        ReleaseAnimBuffers(&info.frames, &info.idle, &info.save);
        return bytes;
    };
    std::vector<std::vector<uint8_t>> uniforms;
    for (const Side& side : kSides) {
        const std::vector<uint8_t> first = picture(side.spriteTypes[0]);
        for (int32_t t : side.spriteTypes)
            EXPECT_TRUE(picture(t) == first) << side.name << " sprite type " << t;
        for (const std::vector<uint8_t>& other : uniforms) EXPECT_FALSE(other == first) << side.name;
        uniforms.push_back(first);
    }
}

// The game's start-up of its 70 animation slots, then a walk, a run and a
// crawl step in every direction, as the movement code plays them.
TEST_F(ContentTest, StartUpAndOneCellStepsInEveryDirection) {
    for (int32_t slot = 0; slot < 70; ++slot) {
        IDXENTRY key;
        key.a = slot < 40 ? 7 : 61;
        key.d = 1;
        const int32_t group = slot < 40 ? 1 : 23;
        AnimTriple pos{0, 0, 0}, cell{0, 0, 0};
        int32_t id = -1;
        ASSERT_EQ(AnimEngineAddAnim(-1, group, &key, &pos, &cell, &id), 1);
        ASSERT_EQ(id, slot);
        ASSERT_EQ(AnimEngineSetCurrFrame(id, AnimEngineGetTotalFrames(id) - 2), 1);
    }
    AnimEngineUpdate();
    for (int32_t id = 0; id < 70; ++id) ASSERT_EQ(AnimEngineGetIdleState(id), 1) << id;

    struct Step {
        uint8_t a;
        int32_t frames;
    };
    for (const Step st : {Step{kWalk, kWalkFramesPerCell}, Step{kRun, kRunFramesPerCell},
                          Step{kCrawl, kCrawlFramesPerCell}, Step{kCarry, kWalkFramesPerCell}}) {
        for (uint8_t d = 1; d <= 8; ++d) {
            SCOPED_TRACE(testing::Message() << "action " << int(st.a) << " direction " << int(d));
            const int32_t id = 3;
            const AnimTriple start{1000, 800, 0};
            ASSERT_EQ(AnimEngineAnimObjSetPos(id, 1, &start), 1);
            ASSERT_EQ(AnimEngineSetIdleState(id, 0, 0), 1);
            const int32_t groups[] = {1 + id % kLastSoldierGroup};
            ASSERT_EQ(AnimEngine()->ObjectOf(id)->GetNumAnims(), 1);
            ASSERT_EQ(AnimEngineAddIdxEntry(id, 1, groups, st.a, 2, d, 0, 1), 1);
            int32_t passes = 0;
            AnimTriple pos{};
            Sprite* sprite = nullptr;
            do {
                AnimEngineUpdate();
                int32_t n = 1;
                sprite = nullptr;
                ASSERT_GE(AnimEngineGetAnim(id, &n, &sprite, nullptr, &pos), 3);
                ASSERT_NE(sprite, nullptr);
                ++passes;
                ASSERT_LT(passes, 100);
            } while (!AnimEngineGetIdleState(id));
            EXPECT_EQ(pos.x - start.x, kCellStep[d].x);
            EXPECT_EQ(pos.y - start.y, kCellStep[d].y);
            EXPECT_EQ(passes, st.frames + 1) << "the frames of one cell, then the idle pass";
        }
    }
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

}  // namespace
