// The index readers, the set-up of a sequence and the loading of its
// frames, on indexes the tests write themselves.
#include <cstring>

#include "anim_fixture.h"
#include "core/log.h"
#include "sprite/sprite.h"

using namespace animtest;

namespace {

// Group 1: the creation entry, two walk entries with the same keys (the
// first must win), a 4-delta entry, a 1-delta entry. Group 2 shares the
// creation set entry with another first sprite.
TIndex Basic() {
    TIndex x;
    x.sets.resize(5);
    // In each of these sets the delta count is idle minus first plus one. Set 1 runs from sprite 2
    // to idle sprite 6, so it has 4 moving sprites and 5 deltas. Tests below rely on this being
    // the limit: one delta more makes the set entry unreadable.
    x.sets[0] = TSet{0, 1, 0, 1, {0, 0, 0}, {{0, 0, 0}, {0, 0, 0}}};
    x.sets[1] = TSet{2, 6, 0, 2, {0, 0, 0}, {{4, -2, 0}, {4, -2, 0}, {4, -2, 0}, {4, -2, 0}, {0, 0, 0}}};
    x.sets[2] = TSet{7, 8, 0, 1, {0, 0, 0}, {{1, 1, 0}, {0, 0, 0}}};
    x.sets[3] = TSet{8, 11, 0, 1, {0, 0, 0}, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 0, 0}}};
    x.sets[4] = TSet{12, 12, 0, 1, {0, 0, 0}, {{0, 0, 0}}};
    x.groups.resize(4);
    x.groups[0].empty = true;
    // The last number of an entry is its position in x.sets. The two entries with key 1 name sets
    // 1 and 2, which differ in delta count (5 and 2), so a lookup shows by deltaCount which of
    // them it took.
    x.groups[1].entries = {{7, 0, 1, 0, 0}, {1, 0, 1, 0, 1}, {1, 0, 1, 0, 2}, {5, 0, 1, 0, 3}, {9, 0, 1, 0, 4}};
    x.groups[2].entries = {{7, 0, 1, 0, 0}};
    x.groups[2].firstSprite = 20;
    x.groups[3].empty = true;
    return x;
}

using IdxTest = AnimTest;

TEST_F(IdxTest, FindIdxEntryTakesTheFirstMatchAndReportsMisses) {
    Start(Basic());
    IDXENTRY e;
    int32_t index = 99;
    // A deltaCount of 5 proves that set 1 was read through the first of the twin entries; the
    // second would give 2.
    ASSERT_EQ(FindIdxEntry(AnimIdx(), 1, 1, 0, 1, 0, &e, &index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(e.deltaCount, 5);
    // Keys compare as the low 8 bits of the request.
    ASSERT_EQ(FindIdxEntry(AnimIdx(), 1, 256 + 5, 0, 1, 0, &e, &index), 1);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(FindIdxEntry(AnimIdx(), 1, 99, 0, 1, 0, &e, &index), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(e.a, 9) << "the record holds the last entry read";

    IDXENTRY key;
    key.a = 99, key.d = 1;
    AnimInfo info;
    // A failed lookup must leave info without a frame block, because a caller would otherwise
    // release or draw something that was not loaded.
    EXPECT_EQ(SetupAnimInfo(0, &key, 1, nullptr, nullptr, &info), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{"SetupAnimInfo - Failed to Find IDXENTRY - GroupID 1 A/W/D/M 99/0/1/0"});
    EXPECT_EQ(info.frames.ptr, nullptr);
}

TEST_F(IdxTest, SetupLoadsFramesIdleAndSaveArea) {
    Start(Basic());
    IDXENTRY key;
    key.a = 1, key.d = 1;
    AnimInfo info;
    // A save size of -1 going in tells the set-up not to allocate a save area. The second half of
    // the test leaves the default in place and gets one.
    info.save = {nullptr, -1};
    const AnimTriple pos{5, 6, 7}, cell{1, 2, 3};
    ASSERT_EQ(SetupAnimInfo(12, &key, 1, &cell, &pos, &info), 1) << testing::PrintToString(Errors());
    // The first argument becomes the anim id as (12 + 1) x 100 = 1300; an argument of 0 gives 100.
    EXPECT_EQ(info.animId, 1300);
    EXPECT_EQ(info.group, 1);
    EXPECT_EQ(key.deltaCount, 5);
    EXPECT_EQ(info.startPos.x, 5);
    EXPECT_EQ(info.startCell.z, 3);
    // Four frame pointers and a null slot after them; one idle pointer.
    auto** frames = static_cast<Sprite**>(info.frames.ptr);
    // Set 1 starts at sprite 2 and group 1 adds a first sprite of 0, so slot i holds sprite 2 + i.
    // The sample frames are 4 + k % 7 wide, which gives 6, 7, 8 and 9 here and 10 for idle sprite
    // 6.
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(frames[i], nullptr);
        EXPECT_EQ(frames[i]->width, 4 + (2 + i) % 7) << i;
    }
    EXPECT_EQ(frames[4], nullptr);
    auto** idle = static_cast<Sprite**>(info.idle.ptr);
    EXPECT_EQ(idle[0]->width, 4 + 6 % 7);
    // The save area was not wanted.
    EXPECT_EQ(info.save.ptr, nullptr);
    EXPECT_EQ(info.save.size, -1);
    ReleaseAnimBuffers(&info.frames, &info.idle, &info.save);
    EXPECT_EQ(info.frames.ptr, nullptr);

    // Wanted, it covers the largest sprite of frames and idle.
    AnimInfo full;
    // The key is both input and output: the set-up fills in the rest of the record, so it is
    // emptied before being used again.
    key = IDXENTRY{};
    key.a = 1, key.d = 1;
    ASSERT_EQ(SetupAnimInfo(0, &key, 1, &cell, &pos, &full), 1);
    int64_t largest = 0;
    // Sprite k covers (4 + k % 7) x (3 + k % 5) pixels. For sprites 2 to 6 that is 30, 42, 56, 27
    // and 40, so the save area must be 56. The largest is neither the first, the last nor the idle
    // sprite, so a shortcut that measures just one of those would fail.
    for (int k = 2; k <= 6; ++k) largest = std::max<int64_t>(largest, (4 + k % 7) * (3 + k % 5));
    EXPECT_EQ(full.save.size, largest);
    ReleaseAnimBuffers(&full.frames, &full.idle, &full.save);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(IdxTest, WithTheFrameFileClosedOnlyTheSetupFails) {
    Start(Basic());
    ASSERT_EQ(AnimEngineCloseSprites(), 1);
    IDXENTRY key;
    key.a = 7, key.d = 1;
    AnimInfo info;
    // The index stays open, so the entry and its set are still found and the failure comes from
    // loading the sprites. That is why the message is the general one with the first argument, 5,
    // and not a lookup message.
    EXPECT_EQ(SetupAnimInfo(5, &key, 1, nullptr, nullptr, &info), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Failed to SetupAnimInfo 5"});
}

struct BadIndex {
    const char* what;
    // Changes a fresh copy of the Basic index before it is written to disk, so one case cannot
    // affect the next.
    void (*spoil)(TIndex*);
    int32_t group;
    uint8_t a;
    const char* text;
};

TEST_F(IdxTest, HostileIndexesFailOnlyTheEntryAsked) {
    const BadIndex cases[] = {
        {"group beyond the table", [](TIndex*) {}, 40, 7, "SetupAnimInfo - Failed to Get IDXHDR - GroupID 40"},
        {"negative group", [](TIndex*) {}, -3, 7, "SetupAnimInfo - Failed to Get IDXHDR - GroupID -3"},
        {"count of 300", [](TIndex* x) { x->groups[1].entries[0].count = 300; }, 1, 7,
         "SetupAnimInfo - Failed to Find SETENTRY - GroupID 1 A/W/D/M 7/0/1/0"},
        {"count of 0", [](TIndex* x) { x->groups[1].entries[0].count = 0; }, 1, 7,
         "SetupAnimInfo - Failed to Find SETENTRY - GroupID 1 A/W/D/M 7/0/1/0"},
        {"more deltas than frames", [](TIndex* x) { x->sets[3].deltas.push_back({0, 0, 0}); }, 1, 5,
         "SetupAnimInfo - Failed to Find SETENTRY - GroupID 1 A/W/D/M 5/0/1/0"},
        {"idle before first", [](TIndex* x) { x->sets[3].idle = 7; }, 1, 5,
         "SetupAnimInfo - Failed to Find SETENTRY - GroupID 1 A/W/D/M 5/0/1/0"},
        {"negative first frame", [](TIndex* x) { x->sets[4].first = -4; }, 1, 9,
         "SetupAnimInfo - Failed to Find SETENTRY - GroupID 1 A/W/D/M 9/0/1/0"},
        {"set entry beyond the file", [](TIndex* x) { x->groups[1].entries[0].setOffset = 1 << 20; }, 1, 7,
         "SetupAnimInfo - Failed to Find SETENTRY - GroupID 1 A/W/D/M 7/0/1/0"},
        {"frames beyond the frame file", [](TIndex* x) { x->groups[1].firstSprite = 60; }, 1, 5,
         "Failed to SetupAnimInfo 0"},
    };
    for (const BadIndex& c : cases) {
        SCOPED_TRACE(c.what);
        // The engine has to be restarted for each case, because the index is read from the file
        // that Start writes.
        StartAgain();
        TIndex x = Basic();
        c.spoil(&x);
        Start(x);
        IDXENTRY key;
        key.a = c.a, key.d = 1;
        AnimInfo info;
        EXPECT_EQ(SetupAnimInfo(0, &key, c.group, nullptr, nullptr, &info), 0);
        ASSERT_FALSE(Errors().empty());
        // Just the last message is compared, so a reader may log details of its own before the
        // set-up reports.
        EXPECT_EQ(Errors().back(), c.text);
        EXPECT_EQ(info.frames.ptr, nullptr);
        // The rest of the index still works.
        key = IDXENTRY{};
        key.a = 7, key.d = 1;
        AnimInfo other;
        // Group 2 uses set 0 and its own first sprite, and no case touches either, so it must load
        // whatever was done to group 1.
        EXPECT_EQ(SetupAnimInfo(0, &key, 2, nullptr, nullptr, &other), 1);
        ReleaseAnimBuffers(&other.frames, &other.idle, &other.save);
    }
}

TEST_F(IdxTest, HeaderBoundsAgainstTheFile) {
    TIndex x = Basic();
    Bytes b = x.Build();
    // Group 3: count so large its entries would run past the file, then a
    // negative offset.
    auto put = [&](size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); };
    put(3 * 12 + 4, 0x10000000);
    WriteData(b, RectFrames(30));
    ASSERT_EQ(AnimEngineCreate("KezAnim"), 1);
    IDXHEADER h;
    EXPECT_EQ(IdxReadGroupHeader(AnimIdx(), &h, 3), 0);
    EXPECT_EQ(IdxReadGroupHeader(AnimIdx(), nullptr, 1), 0);
    EXPECT_EQ(IdxReadGroupHeader(nullptr, &h, 1), 0);
    ASSERT_EQ(IdxReadGroupHeader(AnimIdx(), &h, 1), 1);
    EXPECT_EQ(h.count, 5);
    AnimEngineDestroy();
    // The count goes back to 0 so that the negative offset alone is what the reader must refuse.
    put(3 * 12 + 4, 0);
    put(3 * 12, -12);
    WriteData(b, {});
    ASSERT_EQ(AnimEngineCreate("KezAnim"), 1);
    EXPECT_EQ(IdxReadGroupHeader(AnimIdx(), &h, 3), 0);
}

TEST_F(IdxTest, EveryTruncationFailsCleanlyOrReadsTheSame) {
    const Bytes full = Basic().Build();
    WriteData(full, RectFrames(30));
    // The loop includes the full length, so the last pass reads the complete index.
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        SCOPED_TRACE(cut);
        StartAgain();
        WriteData(Bytes(full.begin(), full.begin() + long(cut)), {});
        // Without one whole group header there is no index at all.
        if (cut < size_t(kIdxHeaderSize)) {
            EXPECT_EQ(AnimEngineCreate("KezAnim"), 0);
            ClearErrors();
            continue;
        }
        ASSERT_EQ(AnimEngineCreate("KezAnim"), 1);
        ASSERT_EQ(AnimEngineOpenSprites("KezAnim"), 1);
        for (uint8_t a : {7, 1, 5, 9}) {
            IDXENTRY key;
            key.a = a, key.d = 1;
            AnimInfo info;
            // Failing is a valid outcome for a cut file; what matters is that a success used
            // nothing beyond the cut.
            if (!SetupAnimInfo(0, &key, 1, nullptr, nullptr, &info)) continue;
            // Anything read from a cut file is what the whole file says.
            EXPECT_EQ(key.setOffset + 20 + key.deltaCount * 6 <= int32_t(cut), true);
            ReleaseAnimBuffers(&info.frames, &info.idle, &info.save);
        }
        ClearErrors();
    }
}

TEST_F(IdxTest, AFailedLoadKeepsTheOldBlocks) {
    Start(Basic());
    IDXENTRY key;
    key.a = 5, key.d = 1;
    AnimInfo info;
    ASSERT_EQ(SetupAnimInfo(0, &key, 1, nullptr, nullptr, &info), 1);
    // This copies the pointers and not the blocks, so the blocks are released once, through info.
    const AnimInfo before = info;
    const int32_t width = static_cast<Sprite**>(info.frames.ptr)[0]->width;
    // CoreAllocFailAfter lets failAt allocations succeed and fails the next one; -1 switches that
    // off. Stopping at the first, second and third allocation covers a load that is part done,
    // where replacing blocks one at a time would leave a mixture of old and new.
    for (int failAt = 0; failAt < 3; ++failAt) {
        SCOPED_TRACE(failAt);
        CoreAllocFailAfter(failAt);
        key = IDXENTRY{};
        key.a = 1, key.d = 1;
        EXPECT_EQ(SetupAnimInfo(0, &key, 1, nullptr, nullptr, &info), 0);
        CoreAllocFailAfter(-1);
        EXPECT_EQ(info.frames.ptr, before.frames.ptr);
        EXPECT_EQ(info.frames.size, before.frames.size);
        EXPECT_EQ(info.idle.ptr, before.idle.ptr);
        EXPECT_EQ(info.save.ptr, before.save.ptr);
        // Reading through the table shows that the old block is still alive, which equal pointers
        // alone would not prove.
        EXPECT_EQ(static_cast<Sprite**>(info.frames.ptr)[0]->width, width);
    }
    ReleaseAnimBuffers(&info.frames, &info.idle, &info.save);
}

TEST_F(IdxTest, ReadersWithoutACaller) {
    Start(Basic());
    const IdxImage* idx = AnimIdx();
    IDXENTRY e[5];
    int32_t n = 5;
    // The entries follow the four 12-byte group headers, and empty group 0 adds none, so group 1's
    // begin at 4 x 12 = 48. The count goes in as the number wanted and comes back as the number
    // read, or 0 on failure.
    ASSERT_EQ(IdxReadEntries(idx, e, 4 * 12, 1, &n), 1);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(e[4].a, 9);
    n = 500;
    std::vector<IDXENTRY> many(500);
    EXPECT_EQ(IdxReadEntries(idx, many.data(), 4 * 12, 1, &n), 0);
    EXPECT_EQ(n, 0);
    SETENTRY s[2];
    n = 1;
    ASSERT_EQ(IdxReadSetEntries(idx, s, e[0].setOffset, 0, &n), 1);
    EXPECT_EQ(s[0].idleFrame, 1);
    n = 1;
    // Four bytes before the end there is no room for a 20-byte set entry.
    EXPECT_EQ(IdxReadSetEntries(idx, s, int32_t(idx->bytes.size()) - 4, 0, &n), 0);
    EXPECT_EQ(n, 0);
    // Eight characters and the terminator, which the reader writes itself.
    char text[9];
    ASSERT_EQ(IdxRead8(idx, text, 0), 1);
    EXPECT_EQ(text[8], 0);
    // Starting 7 bytes before the end leaves one byte too few for the 8 that are read.
    EXPECT_EQ(IdxRead8(idx, text, int32_t(idx->bytes.size()) - 7), 0);
    // The set entry with its deltas; a skip checks they are in the file.
    SETENTRY set;
    MovDelta d[8];
    ASSERT_EQ(IdxReadSetEntry(idx, e[1].setOffset, &set, 5, d, 0), 1);
    EXPECT_EQ(d[0].x, 4);
    EXPECT_EQ(d[0].y, -2);
    // Fifty deltas would need 300 bytes after the set entry. The last argument asks for them to be
    // skipped, which checks the range even without a destination; with 0 and no destination, as in
    // the next call, the delta count is not looked at.
    EXPECT_EQ(IdxReadSetEntry(idx, e[4].setOffset, &set, 50, nullptr, 1), 0);
    EXPECT_EQ(IdxReadSetEntry(idx, e[4].setOffset, &set, 50, nullptr, 0), 1);
}

}  // namespace
