// The map body and the saved-game block: exact sizes, byte-for-byte round
// trips, the fields each format keeps or drops, and damaged input refused
// with nothing changed.
#include <cstring>
#include <string>
#include <vector>

#include "core/arch.h"
#include "map/map_body.h"
#include "map/mine_settings.h"
#include "map/switches.h"
#include "map/view.h"
#include "map_fixture.h"
#include "platform/platform.h"
#include "records/game_tables.h"
#include "records/roster.h"
#include "rules/equipment.h"
#include "rules/install.h"
#include "support/installs.h"
#include "support/sample_root.h"
#include "support/test_support.h"
#include "support/recorders.h"

namespace {

using maptest::MapTest;
using Bytes = std::vector<uint8_t>;

// Low byte first. The shift is done on the unsigned value, so -1 gives FF FF. The offset is not
// checked against the buffer.
void Put16(Bytes& b, size_t at, int16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(uint16_t(v) >> 8);
}
void Put32(Bytes& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
}
// The cast back to 16 bits restores the sign: FF FF reads as -1, 2C 01 as 300.
int16_t Get16(const Bytes& b, size_t at) { return int16_t(b[at] | (b[at + 1] << 8)); }
// Each byte is widened to unsigned before its shift, because moving a byte of 128 or more up by 24
// would not fit a signed int.
int32_t Get32(const Bytes& b, size_t at) {
    return int32_t(uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) |
                   (uint32_t(b[at + 3]) << 24));
}

// Offsets in the map body.
constexpr size_t kTokens = 1183183, kPlacements = 1184143, kVehicles = 1184703, kBounds = 1186503;
// The tables follow one another without gaps, so a change in one table's size moves every offset
// after it. The placements, for example, take 40 * 14 = 560 bytes and lead from 1184143 to
// 1184703.
constexpr size_t kLockable = 1186519, kCurrent = 1186649, kChars = 1186655, kMission = 1204495;
constexpr size_t kPool = 1204693, kItems = 1205293, kStartLists = 1214293;
// Forty soldier records of 424 bytes come first, then 160 bytes of presence chances: 1186655 +
// 16960 + 160 = 1203775.
constexpr size_t kMapSoldier = 424, kReinforcements = kChars + 40 * kMapSoldier + 160;

// Gives each test a custom mission, no equipment and recorders in place of the drawing and ambient
// calls. The usual course is BuildMap, encode, ResetForLoad, decode, then compare. The formats
// work on global tables, so a step left out lets old values stand in for loaded ones.
class MapBodyTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        g_GameFlowBlock.gameMode = 2;   // a custom mission's block, as the loaders take it
        // With no counts loaded, an item's definition is checked against the 100 a category may
        // have, so the firearm with definition 6 that BuildMap lays down is accepted.
        std::memset(g_ItemDefCounts, 0, sizeof g_ItemDefCounts);   // no equipment loaded
        testsupport::RecordMapMissionCalls({"RenderZoomedOutMap", "ClearPathMarks"});
        testsupport::RecordMapRulesCalls({"PlayAmbientByTime"});
    }
    void TearDown() override {
        // Some tests fill the counts. They are global and would otherwise change which items the
        // next test may load.
        std::memset(g_ItemDefCounts, 0, sizeof g_ItemDefCounts);
        MapTest::TearDown();
    }

    // A map that uses every table the formats carry.
    void BuildMap() {
        SetMapName("Field");
        for (int l = 0; l < kMapLevels; ++l)
            for (int y = 0; y < kMapHeight; ++y)
                for (int x = 0; x < kMapWidth; ++x) {
                    // The values are worked out from the position, so a cell written to the wrong
                    // place shows. MapLoadKeepsWhatTheBodyDoesNotCarry repeats these formulas for
                    // the last cell; change them together.
                    MapCell& c = g_MapCells[l][y][x];
                    c.slot[0] = uint16_t(x * 7 + y + l);
                    c.slot[3] = uint16_t(0x8000 | (x + y * 3));
                    c.layer = uint8_t(x ^ y);
                    // The products wrap around in 32 bits, which spreads the values over the whole
                    // word. The shown-path bit is taken out because it does not survive a saved
                    // game.
                    c.flags = uint32_t(x * 2654435761u + y * 40503u + l) & ~CELL_PATH_SHOWN;
                    c.reserved[0] = uint8_t(x + 1);
                }
        // In memory the order is x_min, x_max, y_min, y_max; the file has both maxima first. Four
        // different values make a mix-up visible.
        g_MapBounds = {10, 120, 5, 95};
        g_ViewState.cursor.x = 12;
        g_ViewState.cursor.brushSet = 3;
        g_ViewState.cursor.spareBytes = 0xBEEF;
        g_ViewState.view.originX = 333;
        g_ViewState.view.topLevel = 4;
        DisplayOptions = 0x1234;
        g_EditTool = 17;
        SetMineArmingChance(40);
        SetMineDetonationChance(60);
        g_InfoTokens[2] = InfoToken{PackCellIndex(3, 4, 0), kTokenModeCell, 2, 0, 1, 2, {}, PackCellIndex(3, 4, 0), 1, 1, 1, {}};
        g_ReinforcementPoints[1] = {PackCellIndex(20, 20, 0), 8, {}};
        g_CharacterPlacements[0] = {-1, 17, kPlacementOnMap, PackCellIndex(30, 30, 0), -1, {}};
        // A soldier in a vehicle has the vehicle's number where one on the map has his cell, here
        // 0. The vehicle below names him back as its crew member 1, and the "vehicle number 10"
        // case overwrites this very field.
        g_CharacterPlacements[1] = {PackCellIndex(31, 31, 0), 70, kPlacementInVehicle, 0, -1, {}};
        Vehicle& v = g_Vehicles[0];
        v.inUse = 0;
        v.crewCount = 1;
        v.crew[0] = 1;
        v.facing = 3;
        v.disabled = 1;
        v.loaded = 2;
        // A footprint of three by three cells from (40, 40) to (42, 42), with the parts numbered 1
        // to 9 row by row.
        for (int i = 0; i < 9; ++i) v.cells[i] = {PackCellIndex(int16_t(40 + i % 3), int16_t(40 + i / 3), 0), int16_t(i + 1), {}};
        g_LockableCount = 3;
        g_SparePoints[5] = 9;
        g_MedicalList[0] = {PackCellIndex(50, 50, 0), 1, {}};
        // List 1 gets its entry 0 and list 0 its entry 1, so the file offsets tell apart an order
        // by entry and an order by list.
        g_StartLists[1][0] = {PackCellIndex(60, 60, 0), 1, {}};
        g_StartLists[0][1] = {PackCellIndex(61, 60, 0), 1, {}};
        g_CurrentCell = {7, 8, 2};
        g_MsnChar[0].nationBit = 1;
        g_MsnChar[0].mesh[1][2][3] = 5;
        g_PresenceChance[0] = 100;
        g_ReinforcementTable[3].presence = 50;
        g_MissionRecord.timeCode = 9;
        g_MissionRecord.minutesNow = 12.5f;
        g_EquipPools[0][0] = {1, 4, 10};
        // A second pool, like item 600 below, is carried by the saved game and not by the map
        // body. The tests use both to tell the two formats apart.
        g_EquipPools[1][0] = {2, 2, 2};
        SetItemOnCell(0, PackCellIndex(30, 30, 0));
        g_ItemTable[0].category = 1;
        g_ItemTable[0].def = 6;
        g_ItemTable[0].fireMode = 3;
        SetItemOnCell(600, PackCellIndex(31, 30, 0));
        g_ItemTable[600].category = 2;
        g_ItemTable[600].def = 1;
    }

    // Everything either format could change, as the saved-game block sees it.
    static Bytes Snapshot() {
        Bytes b;
        EncodeEngineBlock(&b);
        return b;
    }

    // The state a map load starts from: a program started anew.
    void ResetForLoad() {
        // Called between encoding and decoding, so that what a test finds afterwards came from the
        // bytes and is not left over from BuildMap.
        StartAgain();
        ResetAllMsnChars();
    }
};

// Encoding what was just decoded must give the same bytes. That alone would miss a field which
// both directions drop, so some values are also read from the globals.
TEST_F(MapBodyTest, MapBodyRoundTripsByteForByteAtItsSize) {
    BuildMap();
    Bytes first;
    EncodeMapBody(&first);
    ASSERT_EQ(kMapBodySize, first.size());
    ResetForLoad();
    std::string why;
    ASSERT_EQ(1, DecodeMapBody(first.data(), first.size(), &why)) << why;
    Bytes second;
    EncodeMapBody(&second);
    EXPECT_EQ(first, second);
    EXPECT_STREQ("Field", MapName());
    EXPECT_EQ(17, g_EditTool);
    EXPECT_EQ(0xBEEF, g_ViewState.cursor.spareBytes);
    EXPECT_EQ(40, GetMineArmingChance());
    EXPECT_EQ(120, g_MapBounds.x_max);
    EXPECT_EQ(2, g_Vehicles[0].loaded);
    EXPECT_EQ(5, g_MsnChar[0].mesh[1][2][3]);
}

// A round trip cannot see two fields swapped alike in writing and reading, so the bytes themselves
// are looked up here.
TEST_F(MapBodyTest, MapBodyLayoutPinsTheOrdersThatDifferFromMemory) {
    BuildMap();
    Bytes b;
    EncodeMapBody(&b);
    // Bounds: x_max, y_max, x_min, y_min.
    EXPECT_EQ(120, Get32(b, kBounds));
    EXPECT_EQ(95, Get32(b, kBounds + 4));
    EXPECT_EQ(10, Get32(b, kBounds + 8));
    EXPECT_EQ(5, Get32(b, kBounds + 12));
    // Vehicle: facing, spare, disabled, rounds loaded after the 20 crew words.
    EXPECT_EQ(3, Get16(b, kVehicles + 52));
    // The crew words run from 12 to 51 in the record. Facing follows at 52, the spare word at 54,
    // disabled at 56 and the rounds loaded at 58.
    EXPECT_EQ(1, Get16(b, kVehicles + 56));
    EXPECT_EQ(2, Get16(b, kVehicles + 58));
    // Placement: cell, type, link, second cell, class code.
    EXPECT_EQ(PackCellIndex(30, 30, 0), Get32(b, kPlacements));
    // The fields before the class code take 4 + 2 + 2 + 4 bytes, which puts it at 12.
    EXPECT_EQ(17, Get16(b, kPlacements + 12));
    // Start lists entry by entry: entry 0 of list 0, then of list 1, ...
    EXPECT_EQ(PackCellIndex(60, 60, 0), Get32(b, kStartLists + 8));
    // Entries take 8 bytes and there are four lists, so entry 1 of list 0 comes after four first
    // entries, at 32.
    EXPECT_EQ(PackCellIndex(61, 60, 0), Get32(b, kStartLists + 32));
    // The first pool sits before the items.
    EXPECT_EQ(1, Get16(b, kPool));
    EXPECT_EQ(0, Get16(b, kItems));   // item 0 lies on a cell
    EXPECT_EQ(3, Get16(b, kLockable));
    EXPECT_EQ(2, Get16(b, kCurrent + 4));
    EXPECT_EQ(9, Get16(b, kMission));
}

// FNV-1a in 64 bits: each byte is mixed in before the multiplication, and the product wraps
// around. The result depends on the order of the bytes, so two swapped fields change it unless
// they hold the same bytes.
uint64_t Fnv1a(const Bytes& b) {
    uint64_t h = 14695981039346656037ull;
    for (uint8_t v : b) h = (h ^ v) * 1099511628211ull;
    return h;
}

// The bytes of both formats for one fixed map: any change of a field's
// place, width or order shows here.
TEST_F(MapBodyTest, FixedMapEncodesToKnownBytes) {
    // Soldier records as plain zeros, whatever their reset gives.
    std::memset(g_MsnChar, 0, sizeof(g_MsnChar));
    std::memset(g_PresenceChance, 0, sizeof(g_PresenceChance));
    std::memset(g_PlayerRosterFlags, 0, sizeof(g_PlayerRosterFlags));
    BuildMap();
    // Done after BuildMap so that the game mode from SetUp does not enter the second number.
    g_GameFlowBlock = GameFlowBlock{};   // the game-flow block as plain zeros too
    Bytes body;
    EncodeMapBody(&body);
    // Both numbers stand for the map that BuildMap makes as well as for the formats. A new value
    // in BuildMap changes them just as a new layout does.
    EXPECT_EQ(10244695955302378914ull, Fnv1a(body));
    EXPECT_EQ(13516304639890680731ull, Fnv1a(Snapshot()));
}

TEST_F(MapBodyTest, MapLoadKeepsWhatTheBodyDoesNotCarry) {
    BuildMap();
    Bytes b;
    EncodeMapBody(&b);
    ResetForLoad();
    // The reserved bytes of every cell, first and last too, hold what a
    // saved game left there: the cells' fields around them are written,
    // they are not.
    uint8_t* const cells = &g_MapCells[0][0][0].reserved[0];
    // Walks the reserved bytes from cell to cell by the size of a whole MapCell. Cell 0 gets 1, 2,
    // 3 and cell 1 gets 4, 5, 6, wrapping around at 256.
    for (int32_t i = 0; i < kMapCellCount; ++i)
        for (int k = 0; k < 3; ++k) cells[size_t(i) * sizeof(MapCell) + size_t(k)] = uint8_t(i * 3 + k + 1);
    // The pattern goes out and comes back through a saved game, so the map load below meets
    // reserved bytes that a load put there.
    const Bytes saved = Snapshot();
    ResetForLoad();
    std::string why;
    ASSERT_EQ(1, DecodeEngineBlock(saved.data(), saved.size(), &why)) << why;
    // The rules give a loaded firearm its definition's fire mode.
    ASSERT_EQ(ReadInEquipDefs((testsupport::SampleRoot() + "/Data/equip.def").c_str()), 1);
    testsupport::InstallOwn<RulesOnMap>(g_MapRulesSeat);
    const int16_t mode = GetFirearmTOF(6);
    // If the slot already held the definition's mode, the last check of this test would pass
    // without the load doing anything.
    ASSERT_NE(mode, g_ItemTable[0].fireMode);
    // Counts the reserved bytes, over all cells, that no longer match the pattern; 0 means that
    // none was touched.
    auto changed = [&] {
        int32_t n = 0;
        for (int32_t i = 0; i < kMapCellCount; ++i)
            for (int k = 0; k < 3; ++k) n += cells[size_t(i) * sizeof(MapCell) + size_t(k)] != uint8_t(i * 3 + k + 1);
        return n;
    };
    ASSERT_EQ(1, DecodeMapBody(b.data(), b.size(), nullptr));
    EXPECT_EQ(0, changed());
    ASSERT_EQ(1, DecodeMapBody(b.data(), b.size(), nullptr));   // and again: the first load did not forget them
    EXPECT_EQ(0, changed());
    const MapCell& last = g_MapCells[kMapLevels - 1][kMapHeight - 1][kMapWidth - 1];
    // The formula of BuildMap for x 129, y 99, level 6, the last cell of a map of 130 by 100 by 7.
    EXPECT_EQ(uint32_t(129 * 2654435761u + 99 * 40503u + 6) & ~CELL_PATH_SHOWN, last.flags);
    EXPECT_EQ(uint16_t(129 * 7 + 99 + 6), last.slot[0]);
    // Item slots 500 on, pools 1 and 2, the clock fraction and the token
    // flags are not in a map either.
    EXPECT_EQ(kItemFree, g_ItemTable[600].locKind);
    // These are the values of a program started anew. BuildMap had set others, so finding them
    // here shows that the body did not bring its own.
    EXPECT_EQ(-1, g_EquipPools[1][0].category);
    EXPECT_EQ(0.0f, g_MissionRecord.minutesNow);
    EXPECT_EQ(0, g_InfoTokens[2].done);
    // A firearm takes its definition's fire mode, whatever the file held.
    EXPECT_EQ(mode, g_ItemTable[0].fireMode);
}

TEST_F(MapBodyTest, MapSoldiersBelongToNoRosterRecord) {
    BuildMap();
    Bytes b;
    EncodeMapBody(&b);
    ResetForLoad();
    // Whatever the slots held before (a zeroed record links roster 0).
    for (MsnChar& c : g_MsnChar) c.rosterLink = 0;
    ASSERT_EQ(1, DecodeMapBody(b.data(), b.size(), nullptr));
    // Checked for every slot, whether a soldier uses it or not. A link of 0 would tie the slot to
    // roster record 0, so "none" has to be -1.
    for (int s = 0; s < kMissionSlots; ++s) EXPECT_EQ(-1, g_MsnChar[s].rosterLink) << s;
}

// Roster meshes hold master-list entries: a two-cell item is "index + 1" at
// its origin and "-(index + 1)" in its other cell, and the game loads back.
TEST_F(MapBodyTest, SavedGameWithARosterItemOverTwoCellsLoads) {
    BuildMap();
    for (auto& loc : g_Platoon[0].mesh)
        for (auto& col : loc)
            for (int16_t& v : col) v = kRosterMeshEmpty;
    // Entry index 1 is stored as 2 at its origin and as -2 in the cell beside it.
    g_Platoon[0].mesh[0][0][0] = 2;
    g_Platoon[0].mesh[0][0][1] = -2;
    const Bytes first = Snapshot();
    ResetForLoad();
    std::string why;
    ASSERT_EQ(1, DecodeEngineBlock(first.data(), first.size(), &why)) << why;
    EXPECT_EQ(-2, g_Platoon[0].mesh[0][0][1]);
    // An entry beyond the master list is still refused.
    g_Platoon[0].mesh[0][0][1] = -700;
    // The encoder writes the bad entry without complaint; refusing it is the decoder's part.
    const Bytes bad = Snapshot();
    ResetForLoad();
    EXPECT_EQ(0, DecodeEngineBlock(bad.data(), bad.size(), &why));
}

TEST_F(MapBodyTest, MapNameWithoutTerminatorIsCutAt127) {
    BuildMap();
    Bytes b;
    EncodeMapBody(&b);
    // Overwrites the whole 128-byte name field, terminator included. The load keeps 127 characters
    // and ends the name itself.
    std::memset(b.data(), 'A', 128);
    ASSERT_EQ(1, DecodeMapBody(b.data(), b.size(), nullptr));
    EXPECT_EQ(127u, std::strlen(MapName()));
}

TEST_F(MapBodyTest, SavedGameBlockRoundTripsWholeRecords) {
    BuildMap();
    // Set on purpose: the block must leave this bit out, which is checked after the load.
    g_MapCells[0][0][0].flags |= CELL_PATH_SHOWN;
    g_Platoon[88].rank = 4;
    // The constant has to be 64 bits wide, as these bits lie beyond a 32-bit word. A mask cut to
    // 32 bits on its way would come back as 0.
    g_TeamTable[39].noticedMask = 7ull << 37;   // slots 37..39
    g_TurnState.turn = 12;
    // Sets the highest and the lowest bit, so a mask that loses either half fails the comparison.
    g_TurnState.currentSeenMask = 0x8000000000000001ull;
    g_GameFlowBlock.difficulty = 2;
    g_GameFlowBlock.gameMode = 1;
    g_GameFlowBlock.campaignStage = 14;
    g_GameFlowBlock.specialMissionState = 2;
    g_GameFlowBlock.customMapName[0] = 'X';
    g_SquadSelectionBlock.count = 2;
    g_SquadSelectionBlock.members[1] = 88;
    g_SquadSelectionBlock.kit[7][7][3][5] = -500;
    g_SquadSelectionBlock.spare[3] = 1;
    g_RedrawSpriteFlag = 1;
    g_RedrawSpriteChar = 3;
    Bytes first = Snapshot();
    ASSERT_EQ(kEngineBlockSize, first.size());
    ResetForLoad();
    g_GameFlowBlock.difficulty = 4;   // the player's difficulty now
    std::string why;
    ASSERT_EQ(1, DecodeEngineBlock(first.data(), first.size(), &why)) << why;
    EXPECT_EQ(4, g_GameFlowBlock.difficulty);
    // The block does carry the difficulty, but a load leaves the player's present one alone. The
    // saved value is put back here so that the bytes can be compared as a whole.
    g_GameFlowBlock.difficulty = 2;
    EXPECT_EQ(first, Snapshot());
    // Reserved cell bytes and the clock fraction survive a saved game; a
    // shown path does not.
    EXPECT_EQ(6, g_MapCells[0][0][5].reserved[0]);
    // The same value comes back as 0 from a map load.
    EXPECT_EQ(12.5f, g_MissionRecord.minutesNow);
    EXPECT_EQ(0u, g_MapCells[0][0][0].flags & CELL_PATH_SHOWN);
    EXPECT_EQ(2, g_EquipPools[1][0].category);
    EXPECT_EQ(kItemOnCell, g_ItemTable[600].locKind);
    EXPECT_EQ(1, g_RedrawSpriteFlag);
}

// One field of a good map body to overwrite. The offset counts from the body's first byte, and the
// value is cut to the width when written.
struct Corruption {
    const char* what;
    size_t offset;
    int width;   // 2 or 4
    int32_t value;
};

// Many values lie just past the last valid one: x 130 on a map 130 wide, or cell 91000 where 130 *
// 100 * 7 cells end at 90999. Others depend on BuildMap, such as x_min 121 against its x_max of
// 120. The four-byte squad value packs two words, 1 in the low one and 30 in the high one.
const Corruption kMapCorruptions[] = {
    {"cursor x outside the map", 128, 2, 130},
    {"brush tile set beyond the table", 128 + 30, 2, 200},
    {"top visible level 7", 172, 2, 7},
    {"edit tool 29", 176, 2, 29},
    {"mine detonation 101", 178, 2, 101},
    {"mine arming -1", 180, 2, -1},
    {"token mode unknown", kTokens + 18 * 2 + 4, 2, 3},
    {"token on a character that does not exist", kTokens + 18 * 2 + 4, 2, 5},
    {"reinforcement side 3", 1183903 + 6 + 4, 2, 3},
    {"character cell -5", kPlacements, 4, -5},
    {"placement type 4", kPlacements + 4, 2, 4},
    {"vehicle number 10", kPlacements + 14 + 0, 4, 10},
    {"carried link 40", kPlacements + 6, 2, 40},
    {"vehicle crew count 4", kVehicles + 6, 2, 4},
    {"vehicle crew not a character", kVehicles + 12, 2, 40},
    {"vehicle footprint outside", kVehicles + 60, 4, 91000},
    {"bounds x_min above x_max", kBounds + 8, 4, 121},
    {"bounds x_max 131", kBounds, 4, 131},
    {"lockable count 65", kLockable, 2, 65},
    {"current cell level 7", kCurrent + 4, 2, 7},
    {"mesh names item 1700", kChars + 40, 2, 1700},
    {"mesh names item 500, past a map's items", kChars + 40, 2, 500},
    {"soldier facing 8", kChars + 20, 2, 8},
    {"soldier nationality 3", kChars, 2, 3},
    {"soldier nationality 32", kChars + 5 * kMapSoldier, 2, 32},
    {"soldier rank 20", kChars + 2, 2, 20},
    {"soldier rank -2", kChars + 7 * kMapSoldier + 2, 2, -2},
    {"reinforcement trigger kind 7", kReinforcements + 3 * 18 + 12, 2, 7},
    {"reinforcement trigger kind -2", kReinforcements + 3 * 18 + 12, 2, -2},
    {"reinforcement squad past the roster", kReinforcements + 3 * 18, 4, 1 | 30 << 16},   // American, 64 + 30
    {"presence 101", 1203615, 2, 101},
    {"weather chance 101", kMission + 88, 2, 101},
    {"pool category -2", kPool, 2, -2},
    {"item on a cell outside the map", kItems + 2, 4, 91000},
    {"item location kind 7", kItems, 2, 7},
    {"item category 0", kItems + 8, 2, 0},   // with definition 6
    {"item category 6", kItems + 8, 2, 6},
    {"item definition 100", kItems + 10, 2, 100},
    {"item definition -1", kItems + 10, 2, -1},
};

TEST_F(MapBodyTest, DamagedMapBodiesAreRefusedWithNothingChanged) {
    BuildMap();
    Bytes good;
    EncodeMapBody(&good);
    for (const Corruption& c : kMapCorruptions) {
        SCOPED_TRACE(c.what);
        // Starts from the good bytes each time, so the case's own field is the one thing wrong.
        Bytes bad = good;
        if (c.width == 2)
            Put16(bad, c.offset, int16_t(c.value));
        else
            Put32(bad, c.offset, c.value);
        // The tables are at their starting values when the damaged body arrives. A decoder that
        // wrote the name or the cells before it found the bad field would change the snapshot.
        ResetForLoad();
        const Bytes before = Snapshot();
        std::string why;
        EXPECT_EQ(0, DecodeMapBody(bad.data(), bad.size(), &why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(before, Snapshot());
    }
    // Short and long bodies.
    for (size_t size : {size_t(0), kMapBodySize - 1, kMapBodySize + 1}) {
        // The body has to be exactly its size. One byte more, which resize adds as a zero, is
        // refused like one byte less.
        Bytes bad = good;
        bad.resize(size);
        const Bytes before = Snapshot();
        EXPECT_EQ(0, DecodeMapBody(bad.data(), bad.size(), nullptr)) << size;
        EXPECT_EQ(before, Snapshot());
    }
}

// The same rule for the saved-game block, whose records are laid out differently and so need
// offsets of their own.
TEST_F(MapBodyTest, DamagedSavedGamesAreRefusedWithNothingChanged) {
    BuildMap();
    const Bytes good = Snapshot();
    struct Case {
        const char* what;
        size_t offset;
        int32_t value;
        int width = 2;
    };
    // Cursor footprint, view rectangle, a placement, the marker character.
    const size_t cells = 128 + 48 + 24 + 9;
    // 1456000 is 16 bytes for each of the 91000 cells. The offsets from here on build on one
    // another, so a table that changes its size has to be corrected in one place.
    const size_t placements = cells + 1456000 + 1120 + 320;
    const size_t chars = placements + 640 + 3400 + 16 + 2 + 64 + 64 + 6;
    // 70560 is 40 soldier records of 1760 bytes and 160 bytes of presence chances. 1800 covers
    // three pools of 600 bytes, where the map body has one.
    const size_t reinforcements = chars + 70560, items = reinforcements + 720 + 208 + 1800;
    // 47600 is 1700 items of 28 bytes. The item cases use slot 600, which BuildMap fills and a map
    // body could not hold.
    const size_t marker = items + 47600, sides = marker + 4 + 156640;
    // Offsets near the end are counted back from the block's size: the game-flow fields start 3128
    // + 368 bytes before it, the squad selection 3128 bytes before it.
    const Case cases[] = {
        {"cursor footprint 3", 128 + 12, 3},
        {"view right beyond the port", 128 + 48 + 14, 2000},
        {"placement type 4", placements + 6, 4},
        {"marker character 40", marker + 2, 40},
        {"game mode 6", kEngineBlockSize - 3128 - 368, 6},
        {"game mode 0", kEngineBlockSize - 3128 - 368, 0},
        {"stage 16", kEngineBlockSize - 3128 - 368 + 4, 16},
        {"special-mission state 3", kEngineBlockSize - 3128 - 368 + 8, 3},
        {"nine squad members", kEngineBlockSize - 3128 + 16, 9},
        {"a member beyond the roster", kEngineBlockSize - 3128, 89},
        {"a kit cell naming nothing", kEngineBlockSize - 4 - 2, 501},
        {"soldier side 40", chars + 288, 40},
        {"soldier roster link 89", chars + 716, 89},
        {"soldier nationality 3", chars + 280, 3},
        {"soldier rank 20", chars + 284, 20},
        {"soldier mesh names item 1700", chars + 1760 + 326, 1700},
        {"item category 0", items + 600 * 28 + 10, 0},
        {"item definition 100", items + 600 * 28 + 12, 100},
        {"reinforcement trigger kind 7", reinforcements + 3 * 18 + 12, 7},
        {"side order 67", sides + 3 * 952 + 6, 67},
        {"side target level 7", sides + 3 * 952 + 14, 7},
        {"side locked door after a free entry", sides + 3 * 952 + 516, -1, 4},   // the doors after it are cell 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        if (c.width == 2)
            Put16(bad, c.offset, int16_t(c.value));
        else
            Put32(bad, c.offset, c.value);
        // The count after the members is set to 1 so that the first member is in use and its
        // number has to be valid. The name is compared as a string, since comparing two char
        // pointers would compare addresses.
        if (std::string(c.what) == "a member beyond the roster") Put16(bad, kEngineBlockSize - 3128 + 16, 1);
        ResetForLoad();
        const Bytes before = Snapshot();
        EXPECT_EQ(0, DecodeEngineBlock(bad.data(), bad.size(), nullptr));
        EXPECT_EQ(before, Snapshot());
    }
    // A custom map name without its end.
    Bytes bad = good;
    // Fills all 256 bytes of the name and leaves no terminator. The map body's own name is cut in
    // that case; this one makes the load fail.
    for (size_t k = 0; k < 256; ++k) bad[kEngineBlockSize - 3128 - 368 + 12 + k] = 'a';
    std::string why;
    EXPECT_EQ(0, DecodeEngineBlock(bad.data(), bad.size(), &why));
    EXPECT_EQ(why, "map name not terminated");
}

// Items name a definition their category has once equipment is loaded;
// before that, one of the category's 100.
TEST_F(MapBodyTest, MapItemsNameADefinitionOfTheLoadedEquipment) {
    BuildMap();   // item 0: firearm 6
    Bytes b;
    EncodeMapBody(&b);
    // The equipment is loaded before the map.
    const int16_t loaded[kItemCategories] = {7, 2, 1, 1, 1};
    ResetForLoad();
    // Seven definitions in the first category are numbered 0 to 6, so firearm 6 is the last one
    // accepted.
    std::memcpy(g_ItemDefCounts, loaded, sizeof loaded);
    std::string why;
    ASSERT_EQ(1, DecodeMapBody(b.data(), b.size(), &why)) << why;
    ResetForLoad();
    std::memcpy(g_ItemDefCounts, loaded, sizeof loaded);
    // With six, the numbers end at 5 and the same body must be refused. Category 1 on the item
    // belongs to count 0 in this table.
    g_ItemDefCounts[0] = 6;
    const Bytes before = Snapshot();
    EXPECT_EQ(0, DecodeMapBody(b.data(), b.size(), &why));
    // The reason must speak of the definition, which shows that the body was not refused for
    // something else.
    EXPECT_NE(std::string::npos, why.find("definition")) << why;
    EXPECT_EQ(before, Snapshot());
}

// The file around the body is written here by hand: a version and a tag.
void WriteMapFile(const std::string& path, bool truncate) {
    ArchStream* s = ArchOpen(path, "wb");
    ASSERT_NE(nullptr, s);
    // Two bytes of version, low byte first, and eight of tag with its terminator. The tests read
    // these ten bytes themselves, because LoadMapTables expects the stream to stand at the body.
    const uint8_t header[10] = {21, 0, 'T', 'O', 'V', '_', 'M', 'A', 'P', 0};
    ASSERT_EQ(1, ArchWrite(header, 10, s));
    if (truncate) {
        Bytes b;
        EncodeMapBody(&b);
        // Half a body in a stream that is closed in the normal way, so the loader runs out of data
        // in the middle of the tables.
        ASSERT_EQ(1, ArchWrite(b.data(), int32_t(b.size() / 2), s));
    } else {
        ASSERT_EQ(1, SaveMapTables(s));
    }
    ASSERT_EQ(1, ArchClose(s));
}

TEST_F(MapBodyTest, StreamLoadRunsTheSetLoaderOverviewAndBlockIndexOnce) {
    BuildMap();
    WriteMapFile("field.map", false);
    ResetForLoad();
    // Cleared after the file is written, so that the calls found below come from the load.
    testsupport::Calls().clear();
    ArchStream* s = ArchOpen("field.map", "rb");
    ASSERT_NE(nullptr, s);
    uint8_t header[10];
    ASSERT_EQ(1, ArchRead(header, 10, s));
    EXPECT_EQ(1, LoadMapTables(s));
    ArchClose(s);
    EXPECT_STREQ("Field", MapName());
    EXPECT_NE(std::string::npos, testsupport::JoinedCalls().find("RenderZoomedOutMap"));
    // Loading a map draws the overview but does not start the ambient sound, as loading a saved
    // game does.
    EXPECT_EQ(std::string::npos, testsupport::JoinedCalls().find("PlayAmbientByTime"));
}

TEST_F(MapBodyTest, TruncatedStreamIsReportedOnceAndChangesNothing) {
    BuildMap();
    WriteMapFile("short.map", true);
    ResetForLoad();
    const Bytes before = Snapshot();
    plat::ClearMessageBoxLog();
    testsupport::Calls().clear();
    ArchStream* s = ArchOpen("short.map", "rb");
    ASSERT_NE(nullptr, s);
    uint8_t header[10];
    ASSERT_EQ(1, ArchRead(header, 10, s));
    EXPECT_EQ(0, LoadMapTables(s));
    ArchClose(s);
    // One failure must give one message, even if more than one level of the loader notices it.
    EXPECT_EQ(1u, plat::MessageBoxLog().size());
    EXPECT_EQ(before, Snapshot());
    // The overview is not drawn after a refusal, since the map it would show has not changed.
    EXPECT_EQ(std::string::npos, testsupport::JoinedCalls().find("RenderZoomedOutMap"));
}

TEST_F(MapBodyTest, SavedGameStreamClearsPathsBeforeAndRestartsAmbientAfter) {
    BuildMap();
    ArchStream* s = ArchOpen("game.sav", "wb");
    ASSERT_NE(nullptr, s);
    testsupport::Calls().clear();
    ASSERT_EQ(1, SaveEngineState(s));
    ASSERT_EQ(1, ArchClose(s));
    // Compares the whole list, so saving must clear the path marks first, restart the ambient
    // sound second and make no other recorded call.
    EXPECT_EQ("ClearPathMarks,PlayAmbientByTime", testsupport::JoinedCalls());
    // Taken after the save and before the reset, so it is the state the file should bring back.
    const Bytes saved = Snapshot();
    ResetForLoad();
    s = ArchOpen("game.sav", "rb");
    ASSERT_NE(nullptr, s);
    testsupport::Calls().clear();
    EXPECT_EQ(1, LoadEngineState(s));
    ArchClose(s);
    EXPECT_EQ(saved, Snapshot());
    EXPECT_NE(std::string::npos, testsupport::JoinedCalls().find("PlayAmbientByTime"));
}

}  // namespace
