// The mission record and the reinforcement table: resets, table operations,
// byte images and refusals.
#include <cmath>
#include <array>
#include <functional>
#include <limits>
#include <string>

#include "records/bytes.h"
#include "records_fixture.h"

namespace {

using recordtest::PatternBytes;
using recordtest::ZeroImageWith;

// Checks the global mission record and the reinforcement table in two ways: through the calls that
// reset, fill, search and clear them, and through the byte images they are saved to and loaded
// from. The decoding tests load a good image first, then hand over spoiled bytes and look at the
// global state again. Refused input must leave that state as it was, so the snapshot helpers
// MissionImage and ReinforcementImage serve as the before and after views.
class MissionRecords : public recordtest::RecordsTest {};

// Takes no record because EncodeMissionBlock reads g_MissionRecord itself. The buffer must have
// its full size beforehand, since the encoder gets only a bare pointer.
std::vector<uint8_t> MissionImage() {
    std::vector<uint8_t> out(kMissionRecordBytes);
    EncodeMissionBlock(out.data());
    return out;
}

// Snapshot of the whole global table, 18 bytes an entry, so one comparison shows a stray write to
// any entry.
std::vector<uint8_t> ReinforcementImage() {
    std::vector<uint8_t> out(kReinforcementTableBytes);
    EncodeReinforcementTable(out.data());
    return out;
}

TEST_F(MissionRecords, InitGivesTheStartValuesAndKeepsTheReservedEntries) {
    // With every byte at 0x7f, a field the reset skips shows up as 0x7f7f or 0x7f7f7f7f instead of
    // passing by chance as zero.
    std::memset(&g_MissionRecord, 0x7f, sizeof g_MissionRecord);
    InitMissionRecord();
    const MissionRecord& m = g_MissionRecord;
    EXPECT_EQ(m.timeCode, 1);
    EXPECT_EQ(m.hourNow, 0);
    EXPECT_EQ(m.minutesNow, 0.0f);
    EXPECT_EQ(m.turnLimit, 0);
    EXPECT_EQ(m.exitCondition, 0);
    EXPECT_EQ(m.killAllCondition, 0);
    EXPECT_EQ(m.playerNation, 0);
    EXPECT_EQ(m.month, 1);
    EXPECT_EQ(m.year, 1940);
    EXPECT_EQ(m.reserved94, 3);
    EXPECT_EQ(m.weatherChance[0], 100);
    EXPECT_EQ(m.weatherChance[3], 0);
    EXPECT_EQ(m.weather, 0);
    EXPECT_EQ(m.sideSupport[7][5], 0);
    EXPECT_EQ(m.percentA, 100);
    EXPECT_EQ(m.percentC, 100);
    EXPECT_EQ(m.reserved[0].a, 0x7f7f7f7f);   // kept
    EXPECT_EQ(m.reserved88, 0x7f7f);          // kept
    EXPECT_EQ(ValidateMissionRecord(m), 1) << RecordRefusal();
}


TEST_F(MissionRecords, EachFieldLiesAtItsOffset) {
    // Each row gives name, offset, width, expected bits and setter. The offsets leave two gaps, at
    // 10 and 22, so that the 4-byte fields after them start at 12 and 24. A support word lies at
    // 106 + 12 * entry + 2 * word, so entry 7 word 5 is at 106 + 84 + 10 = 200.
    const recordtest::FieldAt<MissionRecord> cases[] = {
        {"timeCode", 0, 2, 24, [](MissionRecord& m) { m.timeCode = 24; }},
        {"hourNow", 2, 2, 13, [](MissionRecord& m) { m.hourNow = 13; }},
        {"minutesNow", 4, 4, 0x42700000, [](MissionRecord& m) { m.minutesNow = 60.0f; }},
        {"turnLimit", 8, 2, 0x0102, [](MissionRecord& m) { m.turnLimit = 0x0102; }},
        {"exitCondition", 12, 4, 0xfffffffe, [](MissionRecord& m) { m.exitCondition = -2; }},
        {"killAllCondition", 16, 4, 1, [](MissionRecord& m) { m.killAllCondition = 1; }},
        {"playerNation", 20, 2, 4, [](MissionRecord& m) { m.playerNation = 4; }},
        {"first reserved entry", 24, 4, 0x01020304, [](MissionRecord& m) { m.reserved[0].a = 0x01020304; }},
        {"last reserved entry", 86, 2, 0xabcd, [](MissionRecord& m) { m.reserved[7].c = int16_t(0xabcd); }},
        {"word at 88", 88, 2, 9, [](MissionRecord& m) { m.reserved88 = 9; }},
        {"month", 90, 2, 12, [](MissionRecord& m) { m.month = 12; }},
        {"year", 92, 2, 1944, [](MissionRecord& m) { m.year = 1944; }},
        {"word at 94", 94, 2, 3, [](MissionRecord& m) { m.reserved94 = 3; }},
        {"snow chance", 102, 2, 50, [](MissionRecord& m) { m.weatherChance[3] = 50; }},
        {"weather", 104, 2, 2, [](MissionRecord& m) { m.weather = 2; }},
        {"first support word", 106, 2, 70, [](MissionRecord& m) { m.sideSupport[0][0] = 70; }},
        {"entry 1 air attacks", 106 + 12 + 10, 2, 3, [](MissionRecord& m) { m.sideSupport[1][5] = 3; }},
        {"last support word", 200, 2, 2, [](MissionRecord& m) { m.sideSupport[7][5] = 2; }},
        {"percentA", 202, 2, 55, [](MissionRecord& m) { m.percentA = 55; }},
        {"percentC", 206, 2, 66, [](MissionRecord& m) { m.percentC = 66; }},
    };
    // The helper fills the image with 0xAA before encoding, so the encoder has to write the gaps
    // as zero itself.
    recordtest::ExpectFieldsAtTheirOffsets(cases, kMissionRecordBytes, EncodeMissionRecord, DecodeMissionRecord);
}

// A valid record: pattern bytes with the checked fields in range and the
// two gaps zero.
std::vector<uint8_t> ValidMissionImage(uint32_t seed) {
    // Fields that are not overwritten below keep their pattern values, which shows that the
    // validation accepts arbitrary bits in them.
    std::vector<uint8_t> image = PatternBytes(kMissionRecordBytes, seed);
    MissionRecord m;
    DecodeMissionRecord(image.data(), &m);
    m.timeCode = int16_t(1 + seed % 24);
    m.hourNow = int16_t(seed % 25);
    // Steps of a half from 0 to 60, both ends included. Seed 7 gives 3.5 and seed 11 gives 5.5.
    m.minutesNow = float(seed % 121) * 0.5f;
    m.playerNation = int16_t(seed % 5);
    m.month = int16_t(1 + seed % 12);
    m.weather = int16_t(seed % 4);
    // Encoding over the same buffer also zeroes the gaps. Without that the image could not match a
    // later re-encoding byte for byte.
    EncodeMissionRecord(m, image.data());
    return image;
}

TEST_F(MissionRecords, SavedRecordRoundTripsAndBadOnesAreRefused) {
    // This record stays loaded for the whole test. The spoiled ones grow from seed 11 instead, so
    // even a partly applied record would differ from it.
    const std::vector<uint8_t> good = ValidMissionImage(7);
    ASSERT_EQ(DecodeMissionBlock(good.data()), 1) << RecordRefusal();
    EXPECT_EQ(MissionImage(), good);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Bad {
        const char* field;
        std::function<void(MissionRecord&)> spoil;
    };
    // Most rows sit just outside a range, such as 0 and 25 for timeCode. NaN needs its own row
    // because comparisons with it are false, so a plain test for too small or too large would let
    // it through.
    const Bad cases[] = {
        {"timeCode", [](MissionRecord& m) { m.timeCode = 0; }},
        {"timeCode", [](MissionRecord& m) { m.timeCode = 25; }},
        {"hourNow", [](MissionRecord& m) { m.hourNow = 25; }},
        {"hourNow", [](MissionRecord& m) { m.hourNow = -1; }},
        {"minutesNow", [&](MissionRecord& m) { m.minutesNow = nan; }},
        {"minutesNow", [&](MissionRecord& m) { m.minutesNow = inf; }},
        {"minutesNow", [](MissionRecord& m) { m.minutesNow = 60.5f; }},
        {"minutesNow", [](MissionRecord& m) { m.minutesNow = 2.6e33f; }},
        {"minutesNow", [](MissionRecord& m) { m.minutesNow = -0.5f; }},
        {"playerNation", [](MissionRecord& m) { m.playerNation = 5; }},
        {"month", [](MissionRecord& m) { m.month = 13; }},
        {"month", [](MissionRecord& m) { m.month = 0; }},
        {"weather", [](MissionRecord& m) { m.weather = 4; }},
        {"weather", [](MissionRecord& m) { m.weather = -1; }},
    };
    for (const Bad& b : cases) {
        MissionRecord m;
        DecodeMissionRecord(ValidMissionImage(11).data(), &m);
        b.spoil(m);
        std::vector<uint8_t> image(kMissionRecordBytes);
        // EncodeMissionRecord checks nothing, which is what lets a bad value reach the decoder
        // under test.
        EncodeMissionRecord(m, image.data());
        EXPECT_EQ(DecodeMissionBlock(image.data()), 0) << b.field;
        EXPECT_NE(std::string(RecordRefusal()).find(b.field), std::string::npos) << RecordRefusal();
        // The snapshot must still equal the first record, so the checks have to finish before
        // anything is copied to the global.
        EXPECT_EQ(MissionImage(), good) << b.field;
    }
}

// The map body's 198 bytes, field after field without the record's gaps;
// the clock's minutes and the rolled weather stay as they were.
TEST_F(MissionRecords, MapSubsetHasItsOrderAndKeepsClockAndWeather) {
    MissionRecord m{};
    // The values are mostly out of range on purpose: the subset encoder and decoder do no
    // checking. Distinct values make two swapped fields visible.
    m.timeCode = 0x0101;
    m.hourNow = 0x0202;
    m.turnLimit = 0x0303;
    m.exitCondition = 0x04040404;
    m.killAllCondition = 0x05050505;
    m.playerNation = 0x0606;
    for (int i = 0; i < 8; ++i) m.reserved[i] = {0x10 + i, int16_t(0x20 + i), int16_t(0x30 + i)};
    m.reserved88 = 0x0707;
    m.month = 0x0808;
    m.year = 0x0909;
    m.reserved94 = 0x0a0a;
    for (int k = 0; k < 4; ++k) m.weatherChance[k] = int16_t(0x40 + k);
    for (int e = 0; e < 8; ++e)
        for (int w = 0; w < 6; ++w) m.sideSupport[e][w] = int16_t(0x100 * e + w);
    m.percentA = 0x0b0b;
    m.percentB = 0x0c0c;
    m.percentC = 0x0d0d;
    // These two are set to nonzero values although they have no place in the subset, so the fields
    // behind them must close up.
    m.minutesNow = 12.5f;
    m.weather = 3;
    // One spare byte at the end stays 0xAA unless the encoder runs past its 198 bytes.
    std::vector<uint8_t> out(kMissionRecordMapBytes + 1, 0xAA);
    EncodeMissionRecordMap(m, out.data());
    using recbytes::GetS16;
    using recbytes::GetS32;
    EXPECT_EQ(GetS16(&out[0]), 0x0101);
    EXPECT_EQ(GetS16(&out[2]), 0x0202);
    // turnLimit follows hourNow directly because the minutes are left out, so the 4-byte
    // exitCondition lands at 6, which is not a multiple of four. The values must therefore be read
    // byte-wise, as GetS32 is used here.
    EXPECT_EQ(GetS16(&out[4]), 0x0303);
    EXPECT_EQ(GetS32(&out[6]), 0x04040404);
    EXPECT_EQ(GetS32(&out[10]), 0x05050505);
    EXPECT_EQ(GetS16(&out[14]), 0x0606);
    EXPECT_EQ(GetS32(&out[16]), 0x10);
    EXPECT_EQ(GetS16(&out[20]), 0x20);
    EXPECT_EQ(GetS16(&out[22]), 0x30);
    // Entries of 8 bytes start at 16, so entry 7 begins at 72 and its last word lies at 78.
    EXPECT_EQ(GetS32(&out[16 + 7 * 8]), 0x17);
    EXPECT_EQ(GetS16(&out[78]), 0x37);
    EXPECT_EQ(GetS16(&out[80]), 0x0707);
    EXPECT_EQ(GetS16(&out[82]), 0x0808);
    EXPECT_EQ(GetS16(&out[84]), 0x0909);
    EXPECT_EQ(GetS16(&out[86]), 0x0a0a);
    EXPECT_EQ(GetS16(&out[88]), 0x40);
    EXPECT_EQ(GetS16(&out[94]), 0x43);
    EXPECT_EQ(GetS16(&out[96]), 0);
    EXPECT_EQ(GetS16(&out[96 + 5 * 2]), 5);
    // Entry 7, word 5 lies at 96 + 84 + 10 = 190 and holds 0x100 * 7 + 5 = 0x705.
    EXPECT_EQ(GetS16(&out[96 + 12 * 7 + 10]), 0x705);
    EXPECT_EQ(GetS16(&out[192]), 0x0b0b);
    EXPECT_EQ(GetS16(&out[194]), 0x0c0c);
    EXPECT_EQ(GetS16(&out[196]), 0x0d0d);
    EXPECT_EQ(out[198], 0xAA);

    MissionRecord back{};
    // Values different from those in m, so a decoder that wrote either field would be noticed.
    back.minutesNow = 30.0f;
    back.weather = 1;
    DecodeMissionRecordMap(out.data(), &back);
    EXPECT_EQ(back.minutesNow, 30.0f);
    EXPECT_EQ(back.weather, 1);
    // Once the two omitted fields are made equal, the byte comparison covers every remaining
    // field, including those not read out one by one above.
    back.minutesNow = m.minutesNow;
    back.weather = m.weather;
    EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0);
}

TEST_F(MissionRecords, MapBlockIsCheckedBeforeItIsApplied) {
    InitMissionRecord();
    g_MissionRecord.timeCode = 18;
    g_MissionRecord.month = 6;
    std::vector<uint8_t> image(kMissionRecordMapBytes);
    EncodeMissionMapBlock(image.data());
    // The reset puts timeCode back to 1 and month to 1, so the 18 found later can only have come
    // from the image.
    InitMissionRecord();
    g_MissionRecord.minutesNow = 4.5f;
    ASSERT_EQ(DecodeMissionMapBlock(image.data()), 1) << RecordRefusal();
    EXPECT_EQ(g_MissionRecord.timeCode, 18);
    EXPECT_EQ(g_MissionRecord.minutesNow, 4.5f);

    std::vector<uint8_t> bad = image;
    // Offsets here are those of the 198-byte subset, where month is at 82; in the full record it
    // is at 90.
    recbytes::PutS16(bad.data() + 82, 13);   // month
    EXPECT_EQ(DecodeMissionMapBlock(bad.data()), 0);
    // The 6 comes from the good block applied above. The refused block must not replace it with
    // 13.
    EXPECT_EQ(g_MissionRecord.month, 6);
    bad = image;
    recbytes::PutS16(bad.data() + 14, -1);   // playerNation
    EXPECT_EQ(DecodeMissionMapBlock(bad.data()), 0);
    EXPECT_NE(std::string(RecordRefusal()).find("playerNation"), std::string::npos);
}

// ---- The reinforcement table ---------------------------------------------------

TEST_F(MissionRecords, ClearKeepsTheTriggerValueAndDefaultsFollowThePointType) {
    // All nine fields start at 7, so the one that is kept can be told from those that are reset.
    g_ReinforcementTable[3] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    ClearReinforcement(3);
    const Reinforcement& r = g_ReinforcementTable[3];
    EXPECT_EQ(r.nation, -1);
    EXPECT_EQ(r.squadIndex, -1);
    EXPECT_EQ(r.presence, -1);
    EXPECT_EQ(r.playerControlled, -1);
    EXPECT_EQ(r.word8, -1);
    EXPECT_EQ(r.triggerValue, 7);
    EXPECT_EQ(r.triggerKind, -1);
    EXPECT_EQ(r.remaining, 0);
    EXPECT_EQ(r.triggered, 0);

    // Type 9 is the neutral point: nation code 4, which the neutral
    // reinforcement squad supplies.
    for (auto [type, nation] : {std::pair{7, 1}, std::pair{8, 2}, std::pair{9, 4}, std::pair{6, -1}, std::pair{10, -1}}) {
        // Clearing first sets most fields to -1, so each expected default must have been written
        // by the call and not left over from the previous type.
        ClearReinforcement(3);
        EXPECT_EQ(SetReinforcementDefaults(3, int16_t(type)), 3);
        // Types outside 7 to 9 leave the nation at -1, yet the other defaults are filled in all
        // the same.
        EXPECT_EQ(r.nation, nation) << type;
        EXPECT_EQ(r.squadIndex, 0);
        EXPECT_EQ(r.presence, 50);
        EXPECT_EQ(r.playerControlled, 0);
        EXPECT_EQ(r.word8, 5);
        EXPECT_EQ(r.triggerValue, 1);
        EXPECT_EQ(r.triggerKind, 4);
        EXPECT_EQ(r.remaining, 1);
        EXPECT_EQ(r.triggered, 0);
    }
}

// Entries outside 0..39 are refused with -1 and nothing is written.
TEST_F(MissionRecords, EntriesOutsideTheTableAreRefused) {
    ClearAllReinforcements();
    const std::vector<uint8_t> before = ReinforcementImage();
    int16_t v[8] = {};
    // The neighbours on both sides of the table, and the largest int16_t.
    for (int16_t e : {int16_t(-1), int16_t(40), int16_t(32767)}) {
        EXPECT_EQ(SetReinforcementDefaults(e, 7), -1);
        EXPECT_EQ(SetReinforcement(e, 1, 0, 50, 0, 5, 4, 1, 1), -1);
        EXPECT_EQ(GetReinforcement(e, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]), -1);
        // Has no result to check here; the image comparison after the loop covers it.
        ClearReinforcement(e);
    }
    EXPECT_EQ(ReinforcementImage(), before);
}

TEST_F(MissionRecords, SetGetCountFindAndRemoveByNation) {
    ClearAllReinforcements();
    // Set beforehand to show that SetReinforcement also resets the triggered mark, which is not
    // among its arguments.
    g_ReinforcementTable[5].triggered = 1;
    // The trigger kind comes before the trigger value here, the reverse of their order in the
    // struct: 5 is the kind and 12 the value.
    EXPECT_EQ(SetReinforcement(5, 2, 3, 60, 1, 8, 5, 12, 2), 5);
    int16_t v[8];
    EXPECT_EQ(GetReinforcement(5, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]), 5);
    EXPECT_EQ(std::vector<int16_t>(v, v + 8), (std::vector<int16_t>{2, 3, 60, 1, 8, 5, 12, 2}));
    EXPECT_EQ(g_ReinforcementTable[5].triggered, 0);

    // Type 8 gives nation 2 and type 7 gives nation 1. Nation 2 now holds entries 2, 5 and 9.
    SetReinforcementDefaults(2, 8);
    SetReinforcementDefaults(9, 8);
    SetReinforcementDefaults(11, 7);
    EXPECT_EQ(CountReinforcementsOfNation(2), 3);
    // Nation -1 counts the free entries: 40 less the four in use.
    EXPECT_EQ(CountReinforcementsOfNation(-1), 36);
    // The ordinal starts at 1 and follows table order, not the order in which entries were set:
    // entry 5 was filled first but comes second.
    EXPECT_EQ(FindNthReinforcementOfNation(2, 1), 2);
    EXPECT_EQ(FindNthReinforcementOfNation(2, 2), 5);
    EXPECT_EQ(FindNthReinforcementOfNation(2, 3), 9);
    EXPECT_EQ(FindNthReinforcementOfNation(2, 4), -1);
    EXPECT_EQ(FindNthReinforcementOfNation(2, 0), -1);
    // Success gives 1, not the entry number. Removal works like ClearReinforcement, so the entry's
    // trigger value of 12 outlives it.
    EXPECT_EQ(RemoveNthReinforcementOfNation(2, 2), 1);
    EXPECT_EQ(g_ReinforcementTable[5].nation, -1);
    EXPECT_EQ(g_ReinforcementTable[5].triggerValue, 12);
    EXPECT_EQ(CountReinforcementsOfNation(2), 2);
    EXPECT_EQ(RemoveNthReinforcementOfNation(4, 1), -1);
}

TEST_F(MissionRecords, ReinforcementTableRoundTripsAndBadEntriesAreRefused) {
    // Only nation, squad index and trigger kind are made valid; the remaining words stay raw
    // pattern, so the decoder must accept them as they are.
    std::vector<uint8_t> image = PatternBytes(kReinforcementTableBytes, 4);
    for (int e = 0; e < kReinforcements; ++e) {
        uint8_t* at = image.data() + e * 18;
        recbytes::PutS16(at, int16_t(std::array<int16_t, 4>{-1, 1, 2, 4}[e % 4]));
        // At most 11, the highest index that fits the tightest squad: 77 + 11 = 88.
        recbytes::PutS16(at + 2, int16_t(e % 12));
        // Runs from -1 to 6, the whole accepted range.
        recbytes::PutS16(at + 12, int16_t(e % 8 - 1));
    }
    ASSERT_EQ(DecodeReinforcementTable(image.data()), 1) << RecordRefusal();
    EXPECT_EQ(ReinforcementImage(), image);
    EXPECT_EQ(g_ReinforcementTable[1].nation, 1);
    EXPECT_EQ(g_ReinforcementTable[1].squadIndex, 1);

    // The roster record of an entry in use is its squad's first record
    // (64, 72, 77) plus its index; it must lie in the 89 records.
    struct Bad {
        int16_t nation, squadIndex, triggerKind;
        bool refused;
    };
    // The limits in numbers: 64 + 24, 72 + 16 and 77 + 11 all reach record 88, and one more is
    // refused. A negative index is fine while the sum is not: 64 - 64 = 0 passes, 64 - 65 = -1
    // does not. Nations -1 and 3 have no squad, so their index of 999 is not checked.
    const Bad cases[] = {
        {1, 24, 4, false}, {1, 25, 4, true},  {2, 16, 4, false}, {2, 17, 4, true},  {4, 11, 4, false},
        {4, 12, 4, true},  {1, -64, 4, false}, {1, -65, 4, true}, {-1, 999, -1, false}, {3, 999, 0, false},
        {1, 0, 6, false},  {1, 0, 7, true},   {1, 0, -2, true},
    };
    for (const Bad& b : cases) {
        std::vector<uint8_t> bad = image;
        uint8_t* at = bad.data() + 17 * 18;
        recbytes::PutS16(at, b.nation);
        recbytes::PutS16(at + 2, b.squadIndex);
        recbytes::PutS16(at + 12, b.triggerKind);
        EXPECT_EQ(DecodeReinforcementTable(bad.data()), b.refused ? 0 : 1)
            << b.nation << " " << b.squadIndex << " " << b.triggerKind << " " << RecordRefusal();
        if (b.refused) {
            EXPECT_EQ(ReinforcementImage(), image);
        }
        // An accepted row has changed entry 17, so the good table is loaded again before the next
        // row compares against it.
        ASSERT_EQ(DecodeReinforcementTable(image.data()), 1);
    }
}

}  // namespace
