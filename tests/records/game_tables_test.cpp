// The codecs of the game-data tables the map body and the saved game carry:
// the map subsets' sizes and field order, whole images with their padding
// cleared, and the checks of records read from a file.
#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"
#include "records/game_tables.h"
#include "records/item_codec.h"
#include "records/packed_cell.h"
#include "records/soldier_codec.h"

namespace {

// No equipment loaded.
class GameTables : public testsupport::FreshTest {};

TEST_F(GameTables, MapSubsetsHaveTheirSizesAndRoundTrip) {
    MsnChar c{};
    c.nationBit = 2;
    c.mapWord = -1;
    c.spriteType = 70000;
    c.portrait = 9;
    c.mesh[7][3][5] = 1699;
    c.heldItem = 4;   // not in a map
    MissionRecord m = g_MissionRecord;
    m.timeCode = 11;
    m.percentC = 77;
    m.minutesNow = 3.5f;   // not in a map
    ItemInstance it{};
    it.locKind = kItemOnCell;
    it.location = 1234;
    it.rounds = 8;
    it.fireMode = 2;       // not in a map
    it.reserved = -7;
    // The subsets end to end, as the map body holds them.
    std::vector<uint8_t> bytes(kMsnCharMapBytes + kMissionRecordMapBytes + kMapItemBytes);
    EncodeMsnCharMap(c, bytes.data());
    EncodeMissionRecordMap(m, bytes.data() + kMsnCharMapBytes);
    EncodeItemMapRecord(it, bytes.data() + kMsnCharMapBytes + kMissionRecordMapBytes);
    EXPECT_EQ(424, int(kMsnCharMapBytes));
    EXPECT_EQ(198, int(kMissionRecordMapBytes));
    EXPECT_EQ(18, int(kMapItemBytes));
    // Mesh cell (7, 3, 5) is the last word of the soldier's subset.
    EXPECT_EQ(1699, int16_t(bytes[422] | (bytes[423] << 8)));

    MsnChar c2{};
    MissionRecord m2{};
    ItemInstance it2{};
    DecodeMsnCharMap(bytes.data(), &c2);
    DecodeMissionRecordMap(bytes.data() + kMsnCharMapBytes, &m2);
    DecodeItemMapRecord(bytes.data() + kMsnCharMapBytes + kMissionRecordMapBytes, &it2);
    EXPECT_EQ(70000, c2.spriteType);
    EXPECT_EQ(-1, c2.mapWord);
    EXPECT_EQ(0, c2.heldItem);
    EXPECT_EQ(1699, c2.mesh[7][3][5]);
    EXPECT_EQ(77, m2.percentC);
    EXPECT_EQ(0.0f, m2.minutesNow);
    EXPECT_EQ(1234, it2.location);
    EXPECT_EQ(-7, it2.reserved);
    EXPECT_EQ(0, it2.fireMode);
}

TEST_F(GameTables, ImagesClearTheirPadding) {
    MsnChar c{};
    std::memset(c.padding, 0xAA, sizeof(c.padding));
    c.seenMask = 0x0102030405060708ull;
    ItemInstance it{};
    std::memset(it.padding1, 0xAA, sizeof(it.padding1));
    MissionRecord m{};
    std::memset(m.pad, 0xAA, sizeof(m.pad));
    std::vector<uint8_t> bytes(size_t(1760 + 28 + 208), 0x55);
    EncodeMsnChar(c, bytes.data());
    EncodeItemRecord(it, bytes.data() + 1760);
    EncodeMissionRecord(m, bytes.data() + 1760 + 28);
    for (int i = 1746; i < 1752; ++i) EXPECT_EQ(0, bytes[size_t(i)]) << i;
    EXPECT_EQ(0x08, bytes[1752]);
    for (int i = 20; i < 24; ++i) EXPECT_EQ(0, bytes[size_t(1760 + i)]) << i;
    EXPECT_EQ(0, bytes[1760 + 28 + 22]);
}

TEST_F(GameTables, ChecksNameTheFirstFault) {
    struct Case {
        int16_t locKind;
        int32_t location;
        int16_t category, def;
        bool ok;
    };
    const Case items[] = {
        {kItemFree, 99999999, 5, 5, true}, {kItemOnCell, 0, 1, 0, true},       {kItemOnCell, kMapCellCount, 1, 0, false},
        {kItemOnCell, -1, 1, 0, false},    {kItemCarried, 39, 1, 2, true},     {kItemCarried, 40, 1, 2, false},
        {3, 0, 1, 0, false},               {kItemOnCell, 5, -1, 0, false},     {kItemOnCell, 5, 0, 3, false},
        {kItemOnCell, 5, 6, 0, false},     {kItemCarried, 3, 5, 99, true},     {kItemCarried, 3, 5, 100, false},
        {kItemOnCell, 5, 2, -1, false},    {kItemFree, -1, -1, -1, true},
    };
    auto check = [](const Case& c) {
        ItemInstance it{};
        it.locKind = c.locKind;
        it.location = c.location;
        it.category = c.category;
        it.def = c.def;
        return CheckItem(it) == nullptr;
    };
    // Without equipment loaded a definition is held to its table of 100.
    for (const Case& c : items)
        EXPECT_EQ(c.ok, check(c)) << c.locKind << " " << c.location << " " << c.category << " " << c.def;
    // With equipment loaded, to the definitions its category has.
    const int16_t loaded[kItemCategories] = {7, 3, 0, 0, 2};
    std::memcpy(g_ItemDefCounts, loaded, sizeof loaded);
    const Case defined[] = {
        {kItemOnCell, 0, 0, 0, true},  {kItemOnCell, 0, 0, 1, false},
        {kItemOnCell, 5, 1, 6, true},  {kItemOnCell, 5, 1, 7, false},  {kItemCarried, 0, 2, 2, true},
        {kItemCarried, 0, 3, 0, false}, {kItemCarried, 0, 5, 1, true}, {kItemCarried, 0, 5, 2, false},
        {kItemFree, 0, 4, 50, true},
    };
    for (const Case& c : defined) EXPECT_EQ(c.ok, check(c)) << c.category << " " << c.def;
    std::memset(g_ItemDefCounts, 0, sizeof g_ItemDefCounts);

    // A map's soldier: the fields it carries, items below 500; a saved
    // game's: the whole record, items below 1700.
    MsnChar ch{};
    std::memset(ch.mesh, 0xFF, sizeof(ch.mesh));
    ch.nationBit = -1;
    ch.rank = -1;
    EXPECT_EQ(nullptr, CheckMsnChar(ch, 0, false));
    EXPECT_EQ(nullptr, CheckMsnChar(ch, 0, true));
    ch.mesh[2][1][0] = 500;
    EXPECT_NE(nullptr, CheckMsnChar(ch, 0, false));
    EXPECT_EQ(nullptr, CheckMsnChar(ch, 0, true));
    ch.mesh[2][1][0] = kItemInstances;
    EXPECT_NE(nullptr, CheckMsnChar(ch, 0, true));
    ch.mesh[2][1][0] = -1;
    ch.team = 40;   // not in a map
    EXPECT_EQ(nullptr, CheckMsnChar(ch, 0, false));
    EXPECT_NE(nullptr, CheckMsnChar(ch, 0, true));
    ch.team = 0;
    ch.nationBit = 3;
    EXPECT_NE(nullptr, CheckMsnChar(ch, 0, false));
    EXPECT_NE(std::string::npos, std::string(CheckMsnChar(ch, 0, true)).find("nationBit"));
    MissionRecord m = g_MissionRecord;
    EXPECT_EQ(nullptr, CheckMissionRecord(m));
    m.weather = 4;
    EXPECT_NE(nullptr, CheckMissionRecord(m));
    EXPECT_EQ(nullptr, CheckPoolEntry({-1, -5, -5}));
    EXPECT_NE(nullptr, CheckPoolEntry({2, -1, 1}));
}

TEST_F(GameTables, CanisterCountTakesOnlyItemsLyingOnTheCell) {
    const int32_t cell = PackCellIndex(4, 5, 1);
    SetItemOnCell(3, cell);
    SetItemOnCell(8, cell);
    SetItemOnCell(9, PackCellIndex(5, 5, 1));
    g_ItemTable[10].locKind = kItemCarried;
    g_ItemTable[10].location = cell;   // a carried item whose soldier number equals the cell
    EXPECT_EQ(2, CountCanisterItems(4, 5, 1));
    EXPECT_EQ(0, CountCanisterItems(130, 5, 1));
}

}  // namespace
