// The soldier record's byte images: field offsets, full and map blocks,
// packet payloads, and the records that are refused whole.
#include <cmath>
#include <functional>
#include <tuple>
#include <string>

#include "records/bytes.h"
#include "records/soldier_codec.h"
#include "records_fixture.h"

namespace {

using recordtest::LittleEndian;
using recordtest::PatternBytes;
using recordtest::ZeroImageWith;

// Checks how soldier records travel as bytes: the full 1760-byte record, the saved block of 40
// slots with two side tables, the smaller map subset, and the packet payloads. ValidSoldier turns
// pattern bytes into a record that passes the checks, and the tests load it, encode it again, and
// compare. The record codecs copy without checking, while the block and payload decoders validate.
// Those must refuse bad input whole, so the tests compare the global state after each refusal.
class SoldierCodec : public recordtest::RecordsTest {};

// Pattern bytes made into a record that passes every check: the texts end,
// the indexes lie in their tables.
MsnChar ValidSoldier(uint32_t seed) {
    // Filling the record through the decoder gives every field a value, so a field the codec
    // forgets is likely to show up in a round trip.
    const std::vector<uint8_t> bytes = PatternBytes(kMsnCharBytes, seed);
    MsnChar c{};
    DecodeMsnChar(bytes.data(), &c);
    // Ends the text before the array does; the pattern bytes behind the terminator still have to
    // survive the round trip.
    c.name[100] = 0;
    c.note[127] = 0;
    c.voice[5] = 0;
    int16_t* cells = &c.mesh[0][0][0];
    // Odd cells become empty, even ones an item from 0 to 1699. The mask drops the sign bit first,
    // because the remainder of a negative number would be negative.
    for (int i = 0; i < kMeshCells; ++i) cells[i] = (cells[i] & 1) ? int16_t(-1) : int16_t((cells[i] & 0x7fff) % 1700);
    c.heldItem = int16_t(seed % 1700);
    // The remainder is one larger than the table and then shifted down, giving -1 for none or 0 to
    // 39.
    c.team = int16_t(seed % 41) - 1;
    c.rosterLink = int16_t(seed * 7 % 90) - 1;
    // -1, 0 or a single bit up to 16. Combined bits such as 3 are refused.
    const int16_t kBits[7] = {-1, 0, 1, 2, 4, 8, 16};
    c.nationBit = kBits[seed % 7];
    c.rank = int16_t(seed % 21) - 1;
    c.facing = int16_t(seed % 8);
    c.placeFacing = int16_t((seed + 3) % 8);
    c.aiEventCount = int32_t(seed % 21);
    c.aiTarget = int32_t(seed % 41) - 1;
    for (AIEvent& e : c.aiEvents) {
        e.side = int16_t((e.side & 0x7fff) % 40);
        e.soldier = int32_t((uint32_t(e.soldier) & 0x7fff) % 40);
    }
    for (int i = 0; i < 3; ++i) {
        const int32_t sizes[3] = {130, 100, 7};
        // Taking the remainder by size + 1 and subtracting 1 gives -1 up to size - 1, so the first
        // coordinate runs from -1 to 129.
        c.aiGoal[i] = int32_t((uint32_t(c.aiGoal[i]) & 0x7fff) % (sizes[i] + 1)) - 1;
        c.aiHome[i] = int32_t((uint32_t(c.aiHome[i]) & 0x7fff) % (sizes[i] + 1)) - 1;
    }
    // Odd seeds use the special value 255, even ones 0 to 2.
    c.turnMoveMode = seed % 2 ? 255 : uint8_t(seed % 3);
    // Keeps one bit for each of the 40 mission slots; a higher bit would be refused.
    c.seenMask &= (uint64_t(1) << 40) - 1;
    return c;
}

std::vector<uint8_t> ValidSoldierBlock(uint32_t seed) {
    // The pattern left behind the 40 records fills the two side tables, whose values are not range
    // checked.
    std::vector<uint8_t> block = PatternBytes(kSoldierBlockBytes, seed);
    // Slot s gets seed * 100 + s, so a test can rebuild one expected record: block seed 3, slot 17
    // is ValidSoldier(317).
    for (int s = 0; s < kMissionSlots; ++s) EncodeMsnChar(ValidSoldier(seed * 100 + s), block.data() + s * kMsnCharBytes);
    return block;
}

// Encodes the live slots and both side tables, so a single comparison shows whether a refused
// block changed anything.
std::vector<uint8_t> CurrentSoldierBlock() {
    std::vector<uint8_t> out(kSoldierBlockBytes);
    EncodeSoldierBlock(out.data());
    return out;
}


// Each field alone in an otherwise zero record lands at its offset, little
// endian, and nothing else is written.
TEST_F(SoldierCodec, EachFieldLiesAtItsOffset) {
    const double drift = -2.75;
    // The expected value is an integer, so the double is copied bit by bit; a cast would turn
    // -2.75 into -2.
    uint64_t driftBits;
    std::memcpy(&driftBits, &drift, 8);
    // A mesh cell lies at 326 + 2 * (24 * location + 6 * column + row), so location 1, column 2,
    // row 3 is at 404. Events take 36 bytes from 972 on, so event 19 starts at 1656 and its last
    // parameter, 32 bytes in, lies at 1688.
    const recordtest::FieldAt<MsnChar> cases[] = {
        {"animAction", 0, 4, 0x81020304, [](MsnChar& c) { c.animAction = int32_t(0x81020304); }},
        {"spriteType", 12, 4, 19, [](MsnChar& c) { c.spriteType = 19; }},
        {"animDrift", 16, 8, driftBits, [&](MsnChar& c) { c.animDrift = drift; }},
        {"name", 24, 1, 'H', [](MsnChar& c) { c.name[0] = 'H'; }},
        {"note end", 279, 1, 'z', [](MsnChar& c) { c.note[127] = 'z'; }},
        {"nationBit", 280, 2, 0x8010, [](MsnChar& c) { c.nationBit = int16_t(0x8010); }},
        {"medic", 300, 4, 0xffffffff, [](MsnChar& c) { c.medic = -1; }},
        {"word at 306", 306, 2, 0xfffe, [](MsnChar& c) { c.mapWord = -2; }},
        {"ST", 324, 2, 7, [](MsnChar& c) { c.ST = 7; }},
        {"first mesh cell", 326, 2, 0x0102, [](MsnChar& c) { c.mesh[0][0][0] = 0x0102; }},
        {"mesh loc 1 col 2 row 3", 326 + 2 * (24 + 2 * 6 + 3), 2, 77, [](MsnChar& c) { c.mesh[1][2][3] = 77; }},
        {"last mesh cell", 708, 2, 1699, [](MsnChar& c) { c.mesh[7][3][5] = 1699; }},
        {"heldItem", 710, 2, 0x0304, [](MsnChar& c) { c.heldItem = 0x0304; }},
        {"ENC", 724, 2, 32, [](MsnChar& c) { c.ENC = 32; }},
        {"voice", 726, 1, 'v', [](MsnChar& c) { c.voice[0] = 'v'; }},
        {"facing", 796, 2, 5, [](MsnChar& c) { c.facing = 5; }},
        {"cell level", 808, 2, 6, [](MsnChar& c) { c.cell[2] = 6; }},
        {"third misconduct word", 838, 2, 0xffff, [](MsnChar& c) { c.misconductState[2] = -1; }},
        {"last award", 882, 2, 9, [](MsnChar& c) { c.awards[19] = 9; }},
        {"last reactedTo", 966, 2, 1, [](MsnChar& c) { c.reactedTo[39] = 1; }},
        {"aiEventCount", 968, 4, 20, [](MsnChar& c) { c.aiEventCount = 20; }},
        {"first event priority", 972, 4, 0xfffffff0, [](MsnChar& c) { c.aiEvents[0].priority = 0xfffffff0u; }},
        {"first event side", 980, 2, 0xffff, [](MsnChar& c) { c.aiEvents[0].side = -1; }},
        {"first event high side bits", 982, 2, 0xbeef, [](MsnChar& c) { c.aiEvents[0].sideHigh = 0xbeef; }},
        {"last event last parameter", 1688, 4, 0x11223344, [](MsnChar& c) { c.aiEvents[19].params[4] = 0x11223344; }},
        {"aiGoalState", 1692, 4, 3, [](MsnChar& c) { c.aiGoalState = 3; }},
        {"aiHome level", 1716, 4, 2, [](MsnChar& c) { c.aiHome[2] = 2; }},
        {"aiValue", 1740, 4, 0x7fffffff, [](MsnChar& c) { c.aiValue = 0x7fffffff; }},
        {"turnMoveMode", 1744, 1, 255, [](MsnChar& c) { c.turnMoveMode = 255; }},
        {"acted", 1745, 1, 1, [](MsnChar& c) { c.acted = 1; }},
        {"seenMask", 1752, 8, 0x8000000001ULL, [](MsnChar& c) { c.seenMask = 0x8000000001ULL; }},
    };
    recordtest::ExpectFieldsAtTheirOffsets(cases, kMsnCharBytes, EncodeMsnChar, DecodeMsnChar);
}

// Every byte but the six of padding travels: 89 roster records of raw
// pattern bytes come back byte for byte.
TEST_F(SoldierCodec, RosterBlockOfRawBytesRoundTrips) {
    std::vector<uint8_t> image = PatternBytes(kRosterBlockBytes, 5);
    ASSERT_EQ(image.size(), 156640u);
    // The padding lies at 1746 to 1751, ahead of the 8-byte mask at 1752. The encoder writes it as
    // zero, so pattern bytes left here would not come back.
    for (int r = 0; r < kRosterRecords; ++r) std::memset(image.data() + r * kMsnCharBytes + 1746, 0, 6);
    std::vector<MsnChar> roster(kRosterRecords);
    // Works on raw bytes because this decoder does no range checks; the block decoder would refuse
    // them.
    DecodeMsnChars(image.data(), kRosterRecords, roster.data());
    std::vector<uint8_t> again(kRosterBlockBytes, 0x55);
    EncodeMsnChars(roster.data(), kRosterRecords, again.data());
    EXPECT_EQ(again, image);
    // The double and the 64-bit mask come back bit for bit, NaN patterns too.
    std::vector<uint8_t> nanImage(kMsnCharBytes, 0);
    // A NaN with extra payload bits. The result is compared as bytes, since a NaN never equals
    // itself.
    const uint64_t nanBits = 0x7ff8000000000123ULL;
    std::memcpy(nanImage.data() + 16, LittleEndian(nanBits, 8).data(), 8);
    MsnChar c{};
    DecodeMsnChar(nanImage.data(), &c);
    EXPECT_TRUE(std::isnan(c.animDrift));
    std::vector<uint8_t> out(kMsnCharBytes);
    EncodeMsnChar(c, out.data());
    EXPECT_EQ(out, nanImage);
}

TEST_F(SoldierCodec, SavedBlockRoundTripsAndRestoresEveryField) {
    const std::vector<uint8_t> block = ValidSoldierBlock(3);
    ASSERT_EQ(block.size(), 70560u);
    ASSERT_EQ(DecodeSoldierBlock(block.data()), 1) << RecordRefusal();
    EXPECT_EQ(CurrentSoldierBlock(), block);
    const MsnChar expect = ValidSoldier(300 + 17);
    EXPECT_EQ(std::memcmp(&g_MsnChar[17], &expect, sizeof expect), 0);
    // The side tables follow the records at 40 * 1760 = 70400, 80 bytes each, so the last roster
    // flag is at 70480 + 78 = 70558.
    EXPECT_EQ(g_PresenceChance[0], recbytes::GetS16(block.data() + 70400));
    EXPECT_EQ(g_PlayerRosterFlags[39], recbytes::GetS16(block.data() + 70558));
}

struct BadField {
    const char* field;   // named in the refusal
    // Changes one field of an otherwise valid record, so the refusal can only be about that field.
    std::function<void(MsnChar&)> spoil;
};

// A bad index or an unterminated text anywhere refuses the whole block: no
// slot and no side table changes.
TEST_F(SoldierCodec, BlockWithABadRecordIsRefusedWhole) {
    // Index rows mostly use the nearest bad values, such as 1700 and -2 for a mesh cell, at both
    // ends of the mesh. The three text rows fill the whole array and leave no terminator.
    const BadField cases[] = {
        {"mesh cell", [](MsnChar& c) { c.mesh[2][1][4] = 1700; }},
        {"mesh cell", [](MsnChar& c) { c.mesh[7][3][5] = -2; }},
        {"mesh cell", [](MsnChar& c) { c.mesh[0][0][0] = -32768; }},
        {"mesh cell", [](MsnChar& c) { c.mesh[7][3][5] = 32767; }},
        {"heldItem", [](MsnChar& c) { c.heldItem = 1700; }},
        {"heldItem", [](MsnChar& c) { c.heldItem = -999; }},
        {"team", [](MsnChar& c) { c.team = 40; }},
        {"team", [](MsnChar& c) { c.team = -2; }},
        {"rosterLink", [](MsnChar& c) { c.rosterLink = 89; }},
        {"nationBit", [](MsnChar& c) { c.nationBit = -2; }},
        {"nationBit", [](MsnChar& c) { c.nationBit = 3; }},
        {"nationBit", [](MsnChar& c) { c.nationBit = 32; }},
        {"rank", [](MsnChar& c) { c.rank = 20; }},
        {"rank", [](MsnChar& c) { c.rank = -2; }},
        {"facing", [](MsnChar& c) { c.facing = 8; }},
        {"facing", [](MsnChar& c) { c.facing = -1; }},
        {"placeFacing", [](MsnChar& c) { c.placeFacing = 8; }},
        {"aiEventCount", [](MsnChar& c) { c.aiEventCount = 21; }},
        {"aiEventCount", [](MsnChar& c) { c.aiEventCount = -1; }},
        {"aiTarget", [](MsnChar& c) { c.aiTarget = 40; }},
        {"seenMask", [](MsnChar& c) { c.seenMask = uint64_t(1) << 40; }},
        {"name", [](MsnChar& c) { std::memset(c.name, 'A', sizeof c.name); }},
        {"note", [](MsnChar& c) { std::memset(c.note, 'B', sizeof c.note); }},
        {"voice", [](MsnChar& c) { std::memset(c.voice, 'C', sizeof c.voice); }},
    };
    // Stays loaded throughout. The spoiled blocks use seeds from 20 up, so applying any part of
    // one would show.
    const std::vector<uint8_t> good = ValidSoldierBlock(9);
    ASSERT_EQ(DecodeSoldierBlock(good.data()), 1) << RecordRefusal();
    int n = 0;
    for (const BadField& bad : cases) {
        std::vector<uint8_t> block = ValidSoldierBlock(20 + n);
        // Seven shares no factor with 40, so the bad record lands in a different slot for every
        // row, and good records ahead of it must not be applied either.
        const int slot = (n * 7) % kMissionSlots;
        MsnChar c{};
        DecodeMsnChar(block.data() + slot * kMsnCharBytes, &c);
        bad.spoil(c);
        EncodeMsnChar(c, block.data() + slot * kMsnCharBytes);
        // Removes the previous row's message, so the text checked below must come from this
        // decode.
        ClearRecordRefusal();
        EXPECT_EQ(DecodeSoldierBlock(block.data()), 0) << bad.field;
        EXPECT_NE(std::string(RecordRefusal()).find(bad.field), std::string::npos) << RecordRefusal();
        EXPECT_NE(std::string(RecordRefusal()).find("MsnChar " + std::to_string(slot)), std::string::npos)
            << RecordRefusal();
        EXPECT_EQ(CurrentSoldierBlock(), good) << bad.field;
        ++n;
    }
}

// The edges of each range are accepted.
TEST_F(SoldierCodec, RangeEdgesAreAccepted) {
    MsnChar c = ValidSoldier(1);
    c.mesh[0][0][0] = 1699;
    c.mesh[0][0][1] = -1;
    c.heldItem = -1;
    c.team = 39;
    c.rosterLink = 88;
    c.nationBit = 16;
    c.rank = 19;
    c.aiEventCount = 20;
    c.aiTarget = -1;
    c.turnMoveMode = 255;
    c.seenMask = uint64_t(1) << 39;
    // A terminator in the very last byte of the array is still a proper end.
    c.name[127] = 0;
    EXPECT_EQ(ValidateMsnChar(c, 0, kItemLimitSaved), 1) << RecordRefusal();
    // The same record passes or fails by the item limit alone, so callers must pass the one that
    // fits the source of the data.
    EXPECT_EQ(ValidateMsnChar(c, 0, kItemLimitMap), 0);   // 1699 is beyond a map's items
    // A record straight after the reset is valid too.
    ResetMsnChar(4);
    // Uses the stricter map limit, so an emptied slot can be written to either kind of file.
    EXPECT_EQ(ValidateMsnChar(g_MsnChar[4], 4, kItemLimitMap), 1) << RecordRefusal();
}

// The map body's subset: its order, its size, what it leaves alone.
TEST_F(SoldierCodec, MapSubsetHasItsOrderAndKeepsTheRest) {
    // Each field in the subset gets its own byte pattern, mostly out of range, which the unchecked
    // encoder accepts. A wrong order then shows directly in the bytes.
    MsnChar c{};
    c.nationBit = 0x0101;
    c.rank = 0x0202;
    c.playerControlled = 0x0303;
    c.aiType = 0x0404;
    c.medic = 0x05050505;
    c.mapWord = -1;
    c.primaryClass = 0x0606;
    c.secondaryClass = 0x0707;
    c.ENC = 0x0808;
    c.facing = 0x0909;
    c.animAction = 0x0a0a0a0a;
    c.animWeapon = 0x0b0b0b0b;
    c.animMode = 0x0c0c0c0c;
    c.spriteType = 0x0d0d0d0d;
    c.portrait = 0x0e0e;
    c.mesh[0][0][0] = 0x1111;
    c.mesh[7][3][5] = 0x2222;
    c.heldItem = 0x3333;   // not in the subset
    std::vector<uint8_t> out(kMsnCharMapBytes + 1, 0xAA);
    EncodeMsnCharMap(c, out.data());
    // The head takes 40 bytes and the mesh follows at once; the two 0x11 bytes are its first cell.
    const uint8_t expectHead[] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 5, 0xff, 0xff, 6, 6, 7, 7, 8, 8, 9, 9,
                                  10, 10, 10, 10, 11, 11, 11, 11, 12, 12, 12, 12, 13, 13, 13, 13, 14, 14, 0x11, 0x11};
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + sizeof expectHead),
              std::vector<uint8_t>(expectHead, expectHead + sizeof expectHead));
    // The mesh takes 384 bytes from 40 on, so its last cell lies at 422 and the subset ends at
    // 424.
    EXPECT_EQ(out[422], 0x22);
    EXPECT_EQ(out[423], 0x22);
    EXPECT_EQ(out[424], 0xAA);   // nothing beyond 424 bytes
    for (int i = 42; i < 422; ++i) ASSERT_EQ(out[i], 0) << i;

    // Starts from a filled record, so fields outside the subset have something to lose if the
    // decoder cleared them.
    MsnChar back = ValidSoldier(2);
    const MsnChar before = back;
    DecodeMsnCharMap(out.data(), &back);
    EXPECT_EQ(back.heldItem, before.heldItem);
    EXPECT_STREQ(back.name, before.name);
    EXPECT_EQ(back.facing, 0x0909);
    EXPECT_EQ(back.spriteType, 0x0d0d0d0d);
    EXPECT_EQ(back.mesh[7][3][5], 0x2222);
}

TEST_F(SoldierCodec, MapBlockRoundTripsAndUnlinksTheRoster) {
    for (int16_t s = 0; s < kMissionSlots; ++s) {
        g_MsnChar[s] = ValidSoldier(s);
        for (auto& loc : g_MsnChar[s].mesh)
            for (auto& col : loc)
                for (int16_t& v : col) v = v < 0 ? v : int16_t(v % 500);
        // Falls from 100 to 61 over the slots, so a shifted table would be noticed.
        g_PresenceChance[s] = int16_t(100 - s);
        g_PlayerRosterFlags[s] = s < 8;
    }
    std::vector<uint8_t> block(kSoldierMapBlockBytes);
    ASSERT_EQ(block.size(), 17120u);
    EncodeSoldierMapBlock(block.data());
    // 40 subsets of 424 bytes make 16960; each side table adds 80, which gives the 17120 in total.
    EXPECT_EQ(recbytes::GetS16(block.data() + 16960), 100);   // PresenceChance after the 40 subsets
    EXPECT_EQ(recbytes::GetS16(block.data() + 17040), 1);     // then the roster flags

    StartAgain();
    for (int16_t s = 0; s < kMissionSlots; ++s) {
        ResetMsnChar(s);
        // Both are outside the subset but are treated differently: a map load must cut the roster
        // link, because its soldiers have no roster record, and must leave baseAP alone.
        g_MsnChar[s].rosterLink = 12;
        g_MsnChar[s].baseAP = 44;
    }
    ASSERT_EQ(DecodeSoldierMapBlock(block.data()), 1) << RecordRefusal();
    std::vector<uint8_t> again(kSoldierMapBlockBytes);
    EncodeSoldierMapBlock(again.data());
    EXPECT_EQ(again, block);
    for (int16_t s = 0; s < kMissionSlots; ++s) {
        EXPECT_EQ(g_MsnChar[s].rosterLink, -1);
        EXPECT_EQ(g_MsnChar[s].baseAP, 44);   // kept
    }
    EXPECT_EQ(g_PresenceChance[39], 61);
}

// A map holds only items 0..499: a mesh cell naming item 500 refuses the
// map's soldiers; a facing beyond 7 too.
TEST_F(SoldierCodec, MapBlockWithABadSubsetIsRefusedWhole) {
    for (int16_t s = 0; s < kMissionSlots; ++s) ResetMsnChar(s);
    // The highest item a map may name, so the good block also covers the accepted edge.
    g_MsnChar[3].mesh[1][0][0] = 499;
    std::vector<uint8_t> good(kSoldierMapBlockBytes);
    EncodeSoldierMapBlock(good.data());
    ASSERT_EQ(DecodeSoldierMapBlock(good.data()), 1) << RecordRefusal();
    // Offsets are slot * 424 plus the place in the subset: 0 nationBit, 2 rank, 20 facing, 40 the
    // first mesh cell. The last row spoils the final mesh cell of slot 39, so all the slots ahead
    // of it are valid and must still not be applied.
    for (auto [offset, value, field] : {std::tuple{5 * 424 + 40, 500, "mesh cell"},
                                        std::tuple{9 * 424 + 20, 8, "facing"},
                                        std::tuple{11 * 424 + 0, 5, "nationBit"},
                                        std::tuple{12 * 424 + 2, 20, "rank"},
                                        std::tuple{39 * 424 + 422, -5, "mesh cell"}}) {
        std::vector<uint8_t> bad = good;
        recbytes::PutS16(bad.data() + offset, int16_t(value));
        // A successful load would set this link to -1, so a 7 that survives shows that not even
        // slot 0 was touched.
        g_MsnChar[0].rosterLink = 7;
        EXPECT_EQ(DecodeSoldierMapBlock(bad.data()), 0) << field;
        EXPECT_NE(std::string(RecordRefusal()).find(field), std::string::npos) << RecordRefusal();
        EXPECT_EQ(g_MsnChar[0].rosterLink, 7);   // nothing applied
    }
}

// The CHARACTER payload: slot, four bytes not set, the record. A received
// one goes over its slot only after every check.
TEST_F(SoldierCodec, CharacterPayloadIsCheckedBeforeItIsCopied) {
    g_MsnChar[7] = ValidSoldier(70);
    // The 0xEE filling shows that the encoder writes the four unused bytes as zero and does not
    // leave old memory in the packet.
    std::vector<uint8_t> payload(kCharacterPayloadBytes, 0xEE);
    ASSERT_EQ(EncodeCharacterPayload(7, payload.data()), 1);
    EXPECT_EQ(recbytes::GetS32(payload.data()), 7);
    EXPECT_EQ(recbytes::GetS32(payload.data() + 4), 0);
    // Slot 40 is one past the last; the encoder reports it with 0.
    EXPECT_EQ(EncodeCharacterPayload(40, payload.data()), 0);

    ResetMsnChar(7);
    payload[4] = 0x5a;   // not read
    ASSERT_EQ(ApplyCharacterPayload(payload.data(), kCharacterPayloadBytes), 1) << RecordRefusal();
    const MsnChar expect = ValidSoldier(70);
    EXPECT_EQ(std::memcmp(&g_MsnChar[7], &expect, sizeof expect), 0);

    // Empties the slot again. The payload holds a different record, so a copy made before the
    // checks would change the snapshot.
    ResetMsnChar(7);
    const std::vector<uint8_t> before = CurrentSoldierBlock();
    struct Case {
        const char* why;
        // Passed apart from the vector, so a wrong length can be claimed without changing the
        // bytes.
        int32_t length;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    // The length must match exactly, in both directions. The record starts 8 bytes in, so
    // heldItem, at 710 in the record, is at 718 in the payload.
    const Case cases[] = {
        {"length", kCharacterPayloadBytes - 1, [](std::vector<uint8_t>&) {}},
        {"length", kCharacterPayloadBytes + 1, [](std::vector<uint8_t>& p) { p.push_back(0); }},
        {"length", 0, [](std::vector<uint8_t>&) {}},
        {"slot", kCharacterPayloadBytes, [](std::vector<uint8_t>& p) { recbytes::PutS32(p.data(), 40); }},
        {"slot", kCharacterPayloadBytes, [](std::vector<uint8_t>& p) { recbytes::PutS32(p.data(), -1); }},
        {"heldItem", kCharacterPayloadBytes, [](std::vector<uint8_t>& p) { recbytes::PutS16(p.data() + 8 + 710, 1700); }},
    };
    for (const Case& k : cases) {
        std::vector<uint8_t> p = payload;
        k.spoil(p);
        EXPECT_EQ(ApplyCharacterPayload(p.data(), k.length), 0) << k.why;
        EXPECT_NE(std::string(RecordRefusal()).find(k.why), std::string::npos) << RecordRefusal();
        EXPECT_EQ(CurrentSoldierBlock(), before) << k.why;
    }
}

TEST_F(SoldierCodec, RosterFlagsPayloadMustBeEightyBytes) {
    // Alternating flags: slot 1 is set and lies at byte 2, and slot 39 is set at the far end.
    for (int s = 0; s < kMissionSlots; ++s) g_PlayerRosterFlags[s] = int16_t(s % 2);
    std::vector<uint8_t> payload(80);
    EncodeRosterFlagsPayload(payload.data());
    EXPECT_EQ(recbytes::GetS16(payload.data() + 2), 1);
    // Cleared so that the flags seen later must come from the payload.
    std::memset(g_PlayerRosterFlags, 0, sizeof g_PlayerRosterFlags);
    // 40 flags of two bytes make 80. One byte less is refused before any flag is written, not
    // applied up to where it ends.
    EXPECT_EQ(ApplyRosterFlagsPayload(payload.data(), 79), 0);
    EXPECT_EQ(g_PlayerRosterFlags[1], 0);
    EXPECT_EQ(ApplyRosterFlagsPayload(payload.data(), 80), 1);
    EXPECT_EQ(g_PlayerRosterFlags[39], 1);
}

}  // namespace
