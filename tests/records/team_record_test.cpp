// The side records: field offsets, the saved table, the ACTION payload and
// the records that are refused whole.
#include <functional>
#include <string>

#include "records/action_code.h"
#include "records/bytes.h"
#include "records_fixture.h"

namespace {

using recordtest::PatternBytes;
using recordtest::ZeroImageWith;

// Checks the byte form of a side's record and the rules that decide whether one is accepted. Field
// offsets are pinned first; the later tests build seeded records with ValidTeam, encode them into
// a table image or an ACTION payload, and decode them back. The shared state is g_TeamTable, which
// the decoders fill and TableImage turns back into bytes, so a refusal is shown by an image equal
// to the one taken before. RecordRefusal gives the text of the last refusal, so it is read right
// after the call it explains.
class TeamRecords : public recordtest::RecordsTest {};


// Each row gives a name, byte offset, width, the raw value expected there and a setter for that
// one field. Negative values appear as their unsigned bit pattern, so -1 is 0xffff in two bytes
// and 0xffffffff in four. The first and last rows of an array fix its stride: members start at 36
// and the doors at 516, so 40 members take 12 bytes each, and the last one's active word is at 36
// + 39 * 12 + 8 = 512.
TEST_F(TeamRecords, EachFieldLiesAtItsOffset) {
    const recordtest::FieldAt<TeamRecord> cases[] = {
        {"inPlay", 0, 2, 1, [](TeamRecord& t) { t.inPlay = 1; }},
        {"control", 2, 2, 2, [](TeamRecord& t) { t.control = 2; }},
        {"soldier", 4, 2, 0xffff, [](TeamRecord& t) { t.soldier = -1; }},
        {"action", 6, 2, 66, [](TeamRecord& t) { t.action = 66; }},
        {"direction", 8, 2, 7, [](TeamRecord& t) { t.direction = 7; }},
        {"targetX", 10, 2, 129, [](TeamRecord& t) { t.targetX = 129; }},
        {"targetY", 12, 2, 99, [](TeamRecord& t) { t.targetY = 99; }},
        {"targetZ", 14, 2, 6, [](TeamRecord& t) { t.targetZ = 6; }},
        {"targetSoldier", 16, 2, 39, [](TeamRecord& t) { t.targetSoldier = 39; }},
        {"word at 18", 18, 2, 5, [](TeamRecord& t) { t.reserved18 = 5; }},
        {"reactionTurn", 20, 2, 1, [](TeamRecord& t) { t.reactionTurn = 1; }},
        {"word at 22", 22, 2, 0xffff, [](TeamRecord& t) { t.reserved22 = -1; }},
        {"explosive", 24, 2, 3, [](TeamRecord& t) { t.explosive = 3; }},
        {"fuse", 26, 2, 4, [](TeamRecord& t) { t.fuse = 4; }},
        {"number", 28, 2, 0x1234, [](TeamRecord& t) { t.number = 0x1234; }},
        {"memberCount", 32, 4, 40, [](TeamRecord& t) { t.memberCount = 40; }},
        {"first member priority", 36, 4, 0xffffffff, [](TeamRecord& t) { t.members[0].priority = -1; }},
        {"first member soldier", 40, 4, 17, [](TeamRecord& t) { t.members[0].soldier = 17; }},
        {"last member active", 512, 4, 1, [](TeamRecord& t) { t.members[39].active = 1; }},
        {"first locked door", 516, 4, 90999, [](TeamRecord& t) { t.lockedDoors[0] = 90999; }},
        {"last locked door", 768, 4, 0xffffffff, [](TeamRecord& t) { t.lockedDoors[63] = -1; }},
        {"first identified", 772, 2, 1, [](TeamRecord& t) { t.identified[0] = 1; }},
        {"nextSighting", 852, 2, 9, [](TeamRecord& t) { t.nextSighting = 9; }},
        {"first sighting", 854, 2, 0xffff, [](TeamRecord& t) { t.sightingOrder[0] = -1; }},
        {"last sighting", 932, 2, 3, [](TeamRecord& t) { t.sightingOrder[39] = 3; }},
        {"seenMask", 936, 8, 0x8000000003ULL, [](TeamRecord& t) { t.seenMask = 0x8000000003ULL; }},
        {"noticedMask", 944, 8, 0x0000000100ULL, [](TeamRecord& t) { t.noticedMask = 0x100; }},
    };
    recordtest::ExpectFieldsAtTheirOffsets(cases, kTeamRecordBytes, EncodeTeamRecord, DecodeTeamRecord);
}

// Starts from seeded pattern bytes, so that unchecked fields hold varied data too, then brings the
// range-checked fields into bounds. The result depends on the seed alone, which lets a test call
// it again for the expected record instead of keeping a copy.
TeamRecord ValidTeam(uint32_t seed) {
    const std::vector<uint8_t> bytes = PatternBytes(kTeamRecordBytes, seed);
    TeamRecord t{};
    DecodeTeamRecord(bytes.data(), &t);
    // Gives -1 to 39: seed 41 yields -1 and seed 40 yields 39. The -1 end is legal here, while -2
    // and 40 are refused.
    t.soldier = int16_t(seed % 41) - 1;
    t.targetSoldier = int16_t(seed * 3 % 41) - 1;
    t.direction = int16_t(seed % 8);
    t.action = int16_t(seed % 67);
    t.targetX = int16_t(seed * 5 % 130);
    t.targetY = int16_t(seed * 3 % 100);
    t.targetZ = int16_t(seed % 7);
    // Kept within 0 to 39 whatever the action, so a test can switch the record to a support order
    // without making it invalid.
    t.number = int16_t(seed % 40);
    t.explosive = int16_t(seed % 101) - 1;
    t.memberCount = int32_t(seed % 41);
    // The mask drops the sign before the remainder, which could otherwise be negative: -1 becomes
    // 65535, and 65535 % 40 is 15.
    for (SideMember& m : t.members) m.soldier = int32_t((m.soldier & 0xffff) % 40);
    // Doors fill the front of the list and -1 the rest, since a door after a free entry is
    // refused. Seed 7 gives doors 6839 to 6845 in entries 0 to 6, then 57 free entries.
    for (int i = 0; i < kLockedDoors; ++i) t.lockedDoors[i] = i < int(seed % 65) ? int32_t(seed * 977 + i) % 91000 : -1;
    // Keeps bits 0 to 39; a record with bit 40 or higher set is refused.
    t.seenMask &= (uint64_t(1) << 40) - 1;
    t.noticedMask &= (uint64_t(1) << 40) - 1;
    return t;
}

// Encodes the live g_TeamTable into a fresh buffer, so two states of the table can be compared
// byte by byte.
std::vector<uint8_t> TableImage() {
    std::vector<uint8_t> out(kTeamTableBytes);
    EncodeTeamTable(out.data());
    return out;
}

TEST_F(TeamRecords, SavedTableRoundTripsByteForByte) {
    std::vector<uint8_t> image(kTeamTableBytes);
    // 40 sides of 952 bytes each.
    ASSERT_EQ(image.size(), 38080u);
    for (int s = 0; s < kSides; ++s) EncodeTeamRecord(ValidTeam(s + 1), image.data() + s * kTeamRecordBytes);
    ASSERT_EQ(DecodeTeamTable(image.data()), 1) << RecordRefusal();
    EXPECT_EQ(TableImage(), image);
    // Side s was built from seed s + 1, so side 39 holds seed 40.
    const TeamRecord expect = ValidTeam(40);
    EXPECT_EQ(std::memcmp(&g_TeamTable[39], &expect, sizeof expect), 0);
}

struct BadTeam {
    // Text that the refusal message must contain, not necessarily a member's name.
    const char* field;
    // Makes an otherwise valid record break one rule.
    std::function<void(TeamRecord&)> spoil;
};

TEST_F(TeamRecords, BadRecordsAreRefusedWhole) {
    const BadTeam cases[] = {
        {"soldier", [](TeamRecord& t) { t.soldier = 40; }},
        {"soldier", [](TeamRecord& t) { t.soldier = -2; }},
        {"targetSoldier", [](TeamRecord& t) { t.targetSoldier = 40; }},
        {"direction", [](TeamRecord& t) { t.direction = 8; }},
        {"direction", [](TeamRecord& t) { t.direction = -1; }},
        {"action", [](TeamRecord& t) { t.action = -1; }},
        {"action", [](TeamRecord& t) { t.action = 67; }},
        {"action", [](TeamRecord& t) { t.action = 83; }},
        {"action", [](TeamRecord& t) { t.action = 101; }},
        {"targetX", [](TeamRecord& t) { t.targetX = 130; }},
        {"targetX", [](TeamRecord& t) { t.targetX = -1; }},
        {"targetY", [](TeamRecord& t) { t.targetY = 100; }},
        {"targetZ", [](TeamRecord& t) { t.targetZ = 7; }},
        {"number", [](TeamRecord& t) {
             // The action is set first because number is range-checked only under a support order;
             // with another code, 40 would be accepted.
             t.action = ACTION_INITIATE_MEDIC;
             t.number = 40;
         }},
        {"number", [](TeamRecord& t) {
             t.action = ACTION_INITIATE_ARTILLERY_1;
             t.number = -1;
         }},
        {"locked door after a free entry", [](TeamRecord& t) {
             // Leaves entry 1 free between two doors that are valid in themselves, so only the gap
             // can cause the refusal.
             for (int32_t& d : t.lockedDoors) d = -1;
             t.lockedDoors[0] = 17;
             t.lockedDoors[2] = 18;
         }},
        {"explosive", [](TeamRecord& t) { t.explosive = 100; }},
        {"memberCount", [](TeamRecord& t) { t.memberCount = 41; }},
        {"memberCount", [](TeamRecord& t) { t.memberCount = -1; }},
        {"member soldier", [](TeamRecord& t) {
             // Makes entry 2 the last one counted, whatever count the seed gave; past the count
             // its bad soldier would be ignored.
             t.memberCount = 3;
             t.members[2].soldier = 40;
         }},
        {"locked door", [](TeamRecord& t) { t.lockedDoors[5] = 91000; }},
        {"locked door", [](TeamRecord& t) { t.lockedDoors[63] = -2; }},
        {"seenMask", [](TeamRecord& t) { t.seenMask = uint64_t(1) << 40; }},
        {"noticedMask", [](TeamRecord& t) { t.noticedMask = uint64_t(1) << 63; }},
    };
    for (int s = 0; s < kSides; ++s) g_TeamTable[s] = ValidTeam(100 + s);
    const std::vector<uint8_t> before = TableImage();
    int n = 0;
    for (const BadTeam& b : cases) {
        std::vector<uint8_t> image = before;
        // 11 and 40 share no factor, so the cases land on different sides: 0, 11, 22, 33, 4 and so
        // on. That also tests the side number in the message.
        const int side = (n * 11) % kSides;
        TeamRecord t{};
        DecodeTeamRecord(image.data() + side * kTeamRecordBytes, &t);
        b.spoil(t);
        // The encoder writes the bad value as it stands; refusing it is left to the decoding of
        // the table.
        EncodeTeamRecord(t, image.data() + side * kTeamRecordBytes);
        EXPECT_EQ(DecodeTeamTable(image.data()), 0) << b.field;
        EXPECT_NE(std::string(RecordRefusal()).find(b.field), std::string::npos) << RecordRefusal();
        EXPECT_NE(std::string(RecordRefusal()).find("TeamRecord " + std::to_string(side)), std::string::npos);
        // One bad record among 40 must keep the other 39 from being stored as well.
        EXPECT_EQ(TableImage(), before) << b.field;

        // The same record in an ACTION packet is dropped too.
        std::vector<uint8_t> payload(kActionPayloadBytes);
        recbytes::PutS32(payload.data(), side);
        // The record follows the four-byte side and four unused bytes, hence offset 8.
        EncodeTeamRecord(t, payload.data() + 8);
        EXPECT_EQ(ApplyActionPayload(payload.data(), kActionPayloadBytes), 0) << b.field;
        EXPECT_EQ(TableImage(), before) << b.field;
        ++n;
    }
    // Entries beyond the member count are not read.
    TeamRecord t = ValidTeam(7);
    t.memberCount = 2;
    // Index 2 is the first entry past a count of 2, so this impossible soldier must not matter.
    t.members[2].soldier = 12345;
    EXPECT_EQ(ValidateTeamRecord(t, 0), 1) << RecordRefusal();
    // The edges of the order codes and target cell; outside a support order
    // the number is a debug keyword's argument, any value.
    for (int16_t code : {0, 66, 80, 82, 97, 100}) {
        t.action = code;
        EXPECT_EQ(ValidateTeamRecord(t, 0), 1) << code << " " << RecordRefusal();
    }
    t.targetX = 129;
    t.targetY = 99;
    t.targetZ = 6;
    t.action = ACTION_DEBUG_UNIFORM;
    t.number = 999;
    EXPECT_EQ(ValidateTeamRecord(t, 0), 1) << RecordRefusal();
    t.action = ACTION_INITIATE_MEDIC;
    t.number = 39;
    EXPECT_EQ(ValidateTeamRecord(t, 0), 1) << RecordRefusal();
    // All 64 doors, or none, leave no gap.
    for (int i = 0; i < kLockedDoors; ++i) t.lockedDoors[i] = i;
    EXPECT_EQ(ValidateTeamRecord(t, 0), 1) << RecordRefusal();
    for (int32_t& d : t.lockedDoors) d = -1;
    EXPECT_EQ(ValidateTeamRecord(t, 0), 1) << RecordRefusal();
}

// The ACTION payload: the side, four bytes not set, the record; a received
// one is copied over that side's record only.
TEST_F(TeamRecords, ActionPayloadCarriesOneSide) {
    g_TeamTable[3] = ValidTeam(33);
    // The 0xEE fill shows that the encoder itself clears bytes 4 to 7, which are checked for zero
    // below.
    std::vector<uint8_t> payload(kActionPayloadBytes, 0xEE);
    // The payload is 8 + 952 = 960 bytes.
    ASSERT_EQ(payload.size() + 16, 976u);
    ASSERT_EQ(EncodeActionPayload(3, payload.data()), 1);
    EXPECT_EQ(recbytes::GetS32(payload.data()), 3);
    EXPECT_EQ(recbytes::GetS32(payload.data() + 4), 0);
    // The same buffer is applied further down as side 3, so these refused calls must also leave
    // its contents alone.
    EXPECT_EQ(EncodeActionPayload(40, payload.data()), 0);
    EXPECT_EQ(EncodeActionPayload(-1, payload.data()), 0);

    // Resets the table, so that side 3's record can only have come from the payload.
    StartAgain();
    payload[5] = 0x77;   // not read
    ASSERT_EQ(ApplyActionPayload(payload.data(), kActionPayloadBytes), 1) << RecordRefusal();
    const TeamRecord expect = ValidTeam(33);
    EXPECT_EQ(std::memcmp(&g_TeamTable[3], &expect, sizeof expect), 0);
    EXPECT_EQ(g_TeamTable[2].memberCount, 0);

    StartAgain();
    const std::vector<uint8_t> before = TableImage();
    // The length must match exactly: one byte short and one byte over are both refused.
    EXPECT_EQ(ApplyActionPayload(payload.data(), kActionPayloadBytes - 1), 0);
    EXPECT_NE(std::string(RecordRefusal()).find("length"), std::string::npos);
    std::vector<uint8_t> longer = payload;
    longer.push_back(0);
    EXPECT_EQ(ApplyActionPayload(longer.data(), kActionPayloadBytes + 1), 0);
    for (int32_t side : {40, -1, 0x7fffffff}) {
        std::vector<uint8_t> p = payload;
        // Only the side changes and the record stays valid, so the refusal must come from the
        // side: 40 is the first past the end.
        recbytes::PutS32(p.data(), side);
        EXPECT_EQ(ApplyActionPayload(p.data(), kActionPayloadBytes), 0) << side;
        EXPECT_NE(std::string(RecordRefusal()).find("side"), std::string::npos);
    }
    // Covers both wrong lengths and the three wrong sides at once.
    EXPECT_EQ(TableImage(), before);
}

}  // namespace
