/*
 * Exercises the event queue that each soldier carries: posting, taking by priority, removing by
 * kind, waking, and the bytes it occupies in the soldier record. The tests mostly post events
 * tagged through params[0] and read the tags back, from storage to see which entry was replaced,
 * or by taking to see the order. Storage order is not posting order once something was taken,
 * because the last entry moves into the gap. The array has 20 entries, but posting fills no more
 * than 19 of them.
 */
#include <cstring>
#include <vector>

#include "ai_fixture.h"
#include "records/bytes.h"
#include "records/soldier_codec.h"

namespace aitest {
namespace {

class AIQueue : public AITest {};

constexpr int kS = 7;   // the soldier whose queue the cases use

// Tags each event with its posting index. Every post must return 0, meaning stored in a free
// entry, so the queue needs room for the whole list; a failed ASSERT leaves only this helper.
void Fill(const std::vector<uint32_t>& priorities, int32_t state = 11) {
    for (size_t i = 0; i < priorities.size(); ++i) {
        AIEvent e = Event(priorities[i], state, 1, kS);
        e.params[0] = int32_t(i);
        ASSERT_EQ(PostCharacterEvent(e), 0);
    }
}

// Mode 1 removes what it returns, so the queue is empty afterwards and the next Fill starts from
// entry 0.
std::vector<int32_t> TakeAllTags() {
    std::vector<int32_t> tags;
    AIEvent e{};
    while (TakeCharacterEvent(&e, kS, 1) == 0) tags.push_back(e.params[0]);
    return tags;
}

TEST_F(AIQueue, FullQueueReplacesTheLowestEntryOnlyForAHigherPriority) {
    struct Case {
        const char* what;
        std::vector<uint32_t> queue;   // 19 entries
        uint32_t posted;
        int replaced;                  // entry overwritten, -1 dropped
    };
    // Only entry 5 holds 150; the other 18 hold 200.
    std::vector<uint32_t> all150(19, 200);
    all150[5] = 150;
    // Three tied pairs are needed because ties are not settled uniformly: between 0 and 1 the
    // later entry goes, between 0 and 3 or 1 and 3 the earlier.
    std::vector<uint32_t> tie01(19, 200);
    tie01[0] = tie01[1] = 100;
    std::vector<uint32_t> tie03(19, 200);
    tie03[0] = tie03[3] = 100;
    std::vector<uint32_t> tie13(19, 200);
    tie13[1] = tie13[3] = 100;
    const Case cases[] = {
        {"equal to the lowest: dropped", all150, 150, -1},
        {"one above the lowest: replaces it", all150, 151, 5},
        {"entries 0 and 1 lowest: entry 1 goes", tie01, 300, 1},
        {"entries 0 and 3 lowest: the lower-numbered goes", tie03, 300, 0},
        {"entries 1 and 3 lowest: entry 1 goes", tie13, 300, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AIClearEvents(kS);
        Fill(c.queue);
        AIEvent e = Event(c.posted, 20, 1, kS);
        e.params[0] = 99;
        // A full queue answers 2 whether the event replaced an entry or was dropped, so only the
        // tags below tell the two apart.
        EXPECT_EQ(PostCharacterEvent(e), 2);
        EXPECT_EQ(g_MsnChar[kS].aiEventCount, 19);
        for (int i = 0; i < 19; ++i) {
            const bool hit = i == c.replaced;
            EXPECT_EQ(g_MsnChar[kS].aiEvents[i].params[0], hit ? 99 : i) << "entry " << i;
        }
        EXPECT_EQ(g_MsnChar[kS].aiEvents[19].soldier, -1) << "the twentieth entry is never filled";
    }
}

TEST_F(AIQueue, EqualPrioritiesComeOutFirstThirdSecondAndUnsignedWins) {
    Fill({5, 5, 5});
    // Tag 0 is taken first and the last entry, tag 2, moves into its place, ahead of tag 1.
    EXPECT_EQ(TakeAllTags(), (std::vector<int32_t>{0, 2, 1}));
    // Priorities compare as unsigned: -1 is the highest of all.
    Fill({3, 0xFFFFFFFFu, 200, 0x80000000u});
    // A signed comparison would give 2, 0, 1, 3 instead.
    EXPECT_EQ(TakeAllTags(), (std::vector<int32_t>{1, 3, 2, 0}));
}

TEST_F(AIQueue, TakeModesAndBadArguments) {
    // The 77s are filler that shows whether a failed take writes to out.
    AIEvent out = Event(77, 77, 7, 7);
    EXPECT_EQ(TakeCharacterEvent(&out, kS, 1), 1);
    EXPECT_EQ(out.priority, 77u) << "an empty queue leaves out untouched";
    Fill({4, 9, 6});
    EXPECT_EQ(TakeCharacterEvent(&out, kS, 0), 0);
    EXPECT_EQ(out.priority, 9u);
    EXPECT_EQ(g_MsnChar[kS].aiEventCount, 3) << "mode 0 only looks";
    out = Event(77, 77, 7, 7);
    // Mode 2 is refused with 6 even though events are waiting.
    EXPECT_EQ(TakeCharacterEvent(&out, kS, 2), 6);
    EXPECT_EQ(out.priority, 77u);
    EXPECT_EQ(g_MsnChar[kS].aiEventCount, 3);
    // Soldier numbers out of range: taking and posting answer 4, removing 3, asking 0. The two
    // calls without a checked result only have to return.
    for (int32_t bad : {40, -1, 1000}) {
        EXPECT_EQ(TakeCharacterEvent(&out, bad, 1), 4);
        EXPECT_EQ(PostCharacterEvent(Event(1, kAIPlanTurn, 0, bad)), 4);
        AIClearEvents(bad);
        EXPECT_EQ(AIRemoveEventsOfKind(0, bad), 3);
        EXPECT_EQ(AIHasEventOfKind(0, bad), 0);
        AIPostWakeEvent(bad);
    }
    EXPECT_EQ(TakeCharacterEvent(&out, kS, 1), 0);
    EXPECT_EQ(out.priority, 9u);
    // The removed entry's place is taken by the last one; the old last
    // place is emptied.
    EXPECT_EQ(g_MsnChar[kS].aiEventCount, 2);
    // Priorities 4, 9, 6 have become 4, 6.
    EXPECT_EQ(g_MsnChar[kS].aiEvents[1].priority, 6u);
    EXPECT_EQ(g_MsnChar[kS].aiEvents[2].priority, 0u);
    EXPECT_EQ(g_MsnChar[kS].aiEvents[2].side, -1);
    EXPECT_EQ(g_MsnChar[kS].aiEvents[2].soldier, -1);
}

TEST_F(AIQueue, RemovingAKindTakesEveryEntryOfItAndKeepsTheRest) {
    const int32_t states[] = {15, 3, 15, 4, 9, 15};
    for (int i = 0; i < 6; ++i) {
        AIEvent e = Event(uint32_t(10 + i), states[i], 1, kS);
        e.params[0] = i;
        PostCharacterEvent(e);
    }
    EXPECT_EQ(AIHasEventOfKind(15, kS), 1);
    EXPECT_EQ(AIRemoveEventsOfKind(15, kS), 0);
    EXPECT_EQ(AIHasEventOfKind(15, kS), 0);
    // With nothing of the kind left the answer is 3, not 0.
    EXPECT_EQ(AIRemoveEventsOfKind(15, kS), 3);
    std::vector<int32_t> left = TakeAllTags();
    // The survivors have priorities 14, 13 and 11, so their tags come out as 4, 3, 1.
    EXPECT_EQ(left, (std::vector<int32_t>{4, 3, 1}));
}

TEST_F(AIQueue, WakeEventGoesAboveTheTopOrAtTwo) {
    PlaceSoldier(kS, 3, 5);
    AIPostWakeEvent(kS);
    AIEvent e{};
    ASSERT_EQ(TakeCharacterEvent(&e, kS, 1), 0);
    // With an empty queue there is no entry to copy from: the side comes from the placed soldier
    // and the priority is 2.
    EXPECT_EQ(e.priority, 2u);
    EXPECT_EQ(e.state, 30);
    EXPECT_EQ(e.side, 3);
    EXPECT_EQ(e.soldier, kS);
    EXPECT_EQ(e.params[0], 0);

    AIEvent top = Event(kAIPriorityBlocked, kAIAttack, 3, kS);
    top.params[1] = 44;
    PostCharacterEvent(top);
    PostCharacterEvent(Event(kAIPriorityReaction, kAIUnderFire, 3, kS));
    AIPostWakeEvent(kS);
    ASSERT_EQ(TakeCharacterEvent(&e, kS, 1), 0);
    EXPECT_EQ(e.priority, 201u);
    EXPECT_EQ(e.state, 30);
    // The 44 belongs to the event posted first, so the source is the entry of highest priority and
    // not the latest one.
    EXPECT_EQ(e.params[1], 44) << "parameters come from the top entry";
}

// The queue lives in the soldier record: its bytes at 968 and 972 + 36 i.
TEST_F(AIQueue, QueueBytesSitAtTheRecordOffsets) {
    // A marker in the high half of the side word. Event b carries the same value, so entry 1 holds
    // it whichever way posting treats that half.
    g_MsnChar[kS].aiEvents[1].sideHigh = 0xBEEF;
    AIEvent a = Event(0xFFFFFFFEu, 16, 5, kS);
    // Parameters run from -1000 to -5000; the last one lies 16 bytes after the first, at 988 + 16.
    for (int i = 0; i < 5; ++i) a.params[i] = -(i + 1) * 1000;
    AIEvent b = Event(3, kAIGrenadeSearch, 5, kS);
    b.sideHigh = 0xBEEF;
    PostCharacterEvent(a);
    PostCharacterEvent(b);
    std::vector<uint8_t> image(kMsnCharBytes);
    EncodeMsnChar(g_MsnChar[kS], image.data());
    EXPECT_EQ(recbytes::GetS32(image.data() + 968), 2);
    EXPECT_EQ(recbytes::GetU32(image.data() + 972), 0xFFFFFFFEu);
    EXPECT_EQ(recbytes::GetS32(image.data() + 976), 16);
    EXPECT_EQ(recbytes::GetS16(image.data() + 980), 5);
    EXPECT_EQ(recbytes::GetS32(image.data() + 984), kS);
    EXPECT_EQ(recbytes::GetS32(image.data() + 988 + 16), -5000);
    // Entry 1 starts 36 bytes after entry 0: 16 bytes up to the parameters and five parameters of
    // 4 bytes. Its state is 4 bytes in.
    EXPECT_EQ(recbytes::GetS32(image.data() + 972 + 36 + 4), 31);

    // Taking the first empties the second's old place: low half of the side
    // word 0xFFFF, the high half and the parameters as they were.
    AIEvent out{};
    TakeCharacterEvent(&out, kS, 1);
    // The image is a snapshot, so it has to be encoded again after the take.
    EncodeMsnChar(g_MsnChar[kS], image.data());
    EXPECT_EQ(recbytes::GetS32(image.data() + 968), 1);
    // The second event has moved down into entry 0.
    EXPECT_EQ(recbytes::GetS32(image.data() + 972 + 4), 31);
    const uint8_t* emptied = image.data() + 972 + 36;
    EXPECT_EQ(recbytes::GetU32(emptied), 0u);
    EXPECT_EQ(recbytes::GetS32(emptied + 4), 0);
    EXPECT_EQ(recbytes::GetU16(emptied + 8), 0xFFFFu);
    EXPECT_EQ(recbytes::GetU16(emptied + 10), 0xBEEFu);
    EXPECT_EQ(recbytes::GetS32(emptied + 12), -1);

    // Decoded again, the queue gives back the same event.
    MsnChar again{};
    DecodeMsnChar(image.data(), &again);
    g_MsnChar[kS] = again;
    ASSERT_EQ(TakeCharacterEvent(&out, kS, 0), 0);
    EXPECT_EQ(out.state, 31);
}

// A count of 20 (the most a record may hold) is read in full; a count
// beyond the array that slipped into memory never reads past it.
TEST_F(AIQueue, CountsAtAndBeyondTheArrayStayInside) {
    // Written straight into the array, since posting would stop at 19. Only the last entry has
    // 500, so it is found only if all 20 are read.
    for (int i = 0; i < 20; ++i) g_MsnChar[kS].aiEvents[i] = Event(uint32_t(i == 19 ? 500 : 1), 11, 1, kS);
    g_MsnChar[kS].aiEventCount = 20;
    AIEvent out{};
    ASSERT_EQ(TakeCharacterEvent(&out, kS, 0), 0);
    EXPECT_EQ(out.priority, 500u);
    EXPECT_EQ(PostCharacterEvent(Event(900, kAIMoveToGoal, 1, kS)), 2);
    g_MsnChar[kS].aiEventCount = 1000;
    ASSERT_EQ(TakeCharacterEvent(&out, kS, 1), 0);
    // The take must also bring the stored count back within the array, not just limit its own
    // reading.
    EXPECT_LE(g_MsnChar[kS].aiEventCount, 20);
}

}  // namespace
}  // namespace aitest
