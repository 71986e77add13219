// Roster soldiers into mission slots and back: records and kit survive the
// round trip, reserved slots fill in order, the network ranges and uniforms,
// reinforcements arrive armed, and bad links are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

#include "mission_fixture.h"
#include "records/items.h"
#include "records/net_slots.h"
#include "rules/mesh.h"

namespace {

using missiontest::MissionTest;

// (location, master index, x, y) of every origin of a roster mesh.
std::vector<std::tuple<int, int, int, int>> RosterOrigins(const MsnChar& c) {
    std::vector<std::tuple<int, int, int, int>> out;
    // A roster cell holds the master index plus one, so a 3 stands for master entry 2; cells below
    // 1 start no item and are passed over.
    for (int l = 0; l < kMeshLocations; ++l)
        for (int x = 0; x < kMeshColumns; ++x)
            for (int y = 0; y < kMeshRows; ++y)
                if (c.mesh[l][x][y] >= 1) out.emplace_back(l, c.mesh[l][x][y] - 1, x, y);
    return out;
}

int CountItemsCarriedBy(int16_t slot) {
    int n = 0;
    // Searches the item table itself and not the soldier's mesh, so an item still assigned to the
    // slot is found even if no mesh cell names it.
    for (const ItemInstance& it : g_ItemTable) n += it.locKind == 5 && it.location == slot;
    return n;
}

TEST_F(MissionTest, RosterSoldiersRoundTripKeepRecordAndEveryItem) {
    const int16_t indexes[] = {0, 9, 63, 85};
    MsnChar before[4];
    for (int16_t k = 0; k < 4; ++k) {
        Place(k, int16_t(10 + k), 10, 3);
        // The two facings are made different, k + 2 on the map and k + 1 in the roster, so that
        // the check after the transfer can tell which one was taken.
        g_MsnChar[k].facing = int16_t(k + 2);
        g_Platoon[indexes[k]].placeFacing = int16_t(k + 1);
        ASSERT_FALSE(RosterOrigins(g_Platoon[indexes[k]]).empty()) << indexes[k];
        std::memcpy(&before[k], &g_Platoon[indexes[k]], sizeof(MsnChar));
    }
    // All four go in before anything is checked, so each must find the next reserved slot and none
    // may disturb the kit of those before him.
    for (int16_t k = 0; k < 4; ++k) ASSERT_EQ(TransferPlatoonToMsnChar(indexes[k]), 1);
    for (int16_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const MsnChar& c = g_MsnChar[k];
        EXPECT_STREQ(c.name, before[k].name);
        EXPECT_EQ(c.rosterLink, indexes[k]);
        EXPECT_EQ(c.facing, k + 2);   // the facing of the soldier he replaced
        // Filling the slot uses up its reservation, which sends the next soldier to another one.
        EXPECT_EQ(g_PlayerRosterFlags[k], 0);
        EXPECT_EQ(GetCharacterClassCode(k), 8 * (k + 1));
        const auto origins = RosterOrigins(before[k]);
        EXPECT_EQ(CountCarriedItems(k), int16_t(origins.size()));
        for (const auto& [l, master, x, y] : origins) {
            // The mission mesh holds item numbers where the roster mesh holds master entries. Each
            // origin must have become an item of its own at the same location, column and row.
            const int16_t item = GetCharMeshCell(k, int16_t(l), int16_t(x), int16_t(y));
            EXPECT_EQ(GetItemMasterIndex(item), master) << l << " " << x << " " << y;
        }
    }
    // The mission changes him; the roster takes him back as he left it.
    g_MsnChar[1].damage = 30;
    // Something in his hand makes the later check count: item numbers belong to the mission, so
    // the roster must get -1 back and not this one.
    g_MsnChar[1].heldItem = GetNthCarriedItem(1, 1);
    for (int16_t k = 0; k < 4; ++k) ASSERT_EQ(TransferMsnCharToPlatoon(k), 1);
    for (int16_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const MsnChar& r = g_Platoon[indexes[k]];
        // Item numbers have to be turned back into master entries in the same cells, so the mesh
        // is compared byte for byte.
        EXPECT_EQ(0, std::memcmp(r.mesh, before[k].mesh, sizeof r.mesh));
        EXPECT_EQ(r.rosterLink, indexes[k]);
        EXPECT_EQ(r.heldItem, -1);
        EXPECT_EQ(CountItemsCarriedBy(k), 0);
    }
    EXPECT_EQ(g_Platoon[9].damage, 30);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MissionTest, ChosenSoldiersFillReservedSlotsInOrderUntilNoneIsLeft) {
    for (int16_t s : {2, 5, 7}) Place(s, int16_t(10 + s), 10, 3);
    g_PlayerRosterFlags[4] = 1;   // reserved, but nobody stands there
    std::vector<int16_t> results;
    for (int16_t i = 0; i < 5; ++i) results.push_back(TransferPlatoonToMsnChar(i));
    EXPECT_EQ(results, (std::vector<int16_t>{1, 1, 1, -1, -1}));
    EXPECT_EQ(g_MsnChar[2].rosterLink, 0);
    EXPECT_EQ(g_MsnChar[5].rosterLink, 1);
    EXPECT_EQ(g_MsnChar[7].rosterLink, 2);
    // Slot 4 is met on the way from 2 to 5. It takes no soldier but loses its reservation, which
    // is why five calls give three transfers and not four.
    EXPECT_EQ(g_PlayerRosterFlags[4], 0);
    EXPECT_EQ(CountBoxes("Error-Not enough replacement chars.\nMap not good for campaign or scenario"), 2);
}

TEST_F(MissionTest, ReturningSoldierIsChosenAgainAfterTheMissionsThatSaySo) {
    // In mode 1 the missions 3, 9 and 12 choose the soldier again whatever his slot says.
    // Otherwise the slot's own mark is carried back, as mission 5 shows with 0 and 1 and mode 3
    // with mission 9.
    struct Case {
        int16_t mode, mission, slotSelected, expected;
    } cases[] = {{1, 3, 0, 1}, {1, 9, 0, 1}, {1, 12, 0, 1}, {1, 5, 0, 0}, {1, 5, 1, 1}, {3, 9, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << " " << c.mission);
        g_GameMode = c.mode;
        g_CampaignStage = c.mission;
        Place(0, 10, 10, 3);
        ASSERT_EQ(TransferPlatoonToMsnChar(4), 1);
        // Set after the transfer, since the soldier's record is copied into the slot there and
        // could bring its own mark.
        g_MsnChar[0].selected = c.slotSelected;
        ASSERT_EQ(TransferMsnCharToPlatoon(0), 1);
        EXPECT_EQ(g_Platoon[4].selected, c.expected);
        RemoveCharacterFromMap(0);
    }
}

TEST_F(MissionTest, NetworkPlayerFillsHisOwnRangeInHisUniform) {
    g_GameMode = 7;
    g_NetOwnSlot = 2;
    // This machine's player chose the uniform 2 in the lobby; another
    // player's choice is not his.
    g_NetPlayerSlot[2].side = 2;
    g_NetPlayerSlot[0].side = 3;
    // Every slot of all four players is reserved, so only the own slot number decides: player 2
    // starts at 2 * 8 = 16.
    for (int16_t s = 0; s < 32; ++s) g_PlayerRosterFlags[s] = 1;
    g_Platoon[6].spriteType = 3;
    g_Platoon[7].spriteType = 7;
    EXPECT_EQ(TransferPlatoonToMsnCharMulti(6), 1);
    EXPECT_EQ(TransferPlatoonToMsnCharMulti(7), 1);
    EXPECT_EQ(g_MsnChar[16].rosterLink, 6);
    EXPECT_EQ(g_MsnChar[16].spriteType, 11);
    EXPECT_EQ(g_MsnChar[17].spriteType, 10);
    for (int16_t s = 0; s < 16; ++s) EXPECT_EQ(g_MsnChar[s].rosterLink, -1) << s;

    // Own slot numbers outside 0 to 3 have no range of eight and are refused. Together with the
    // used-up range below that makes four refusals, but just one box.
    for (int16_t own : {-1, 4, 9}) {
        g_NetOwnSlot = own;
        EXPECT_EQ(TransferPlatoonToMsnCharMulti(8), -1) << own;
    }
    g_NetOwnSlot = 3;
    for (int16_t s = 24; s < 32; ++s) g_PlayerRosterFlags[s] = 0;
    EXPECT_EQ(TransferPlatoonToMsnCharMulti(8), -1);
    EXPECT_EQ(CountBoxes("Map not good for Multiplayer scenario"), 1);
}

TEST_F(MissionTest, UniformChoiceGivesTheSpriteType) {
    // Each row is sprite type, uniform, result. Uniforms 0, -1 and 4 leave the sprite type as it
    // is.
    const int16_t cases[][3] = {{3, 0, 3}, {3, 1, 14}, {3, 2, 11}, {7, 2, 10}, {10, 2, 8},
                                {3, 3, 13}, {3, 4, 3},  {3, -1, 3}, {-2, 2, 11}};
    for (const auto& c : cases) EXPECT_EQ(PLATOON_MapSpriteForUniform(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

TEST_F(MissionTest, ReinforcementArrivesInAFreeSlotArmed) {
    Place(0, 10, 10, 3);
    const int16_t index = 64;
    const int16_t link = g_Platoon[index].rosterLink;
    const int16_t slot = TransferPlatoonCharToFreeSlot(index);
    // No reservation is needed here: slot 0 is taken, so the first free one is 1, and the slot
    // number is the return value.
    ASSERT_EQ(slot, 1);
    EXPECT_EQ(g_MsnChar[slot].rosterLink, link);
    int ammo = 0, firearms = 0;
    // GetNthCarriedItem counts from 1, so the loop runs up to and including the count.
    for (int16_t n = 1; n <= CountCarriedItems(slot); ++n) {
        const ItemInstance& it = g_ItemTable[GetNthCarriedItem(slot, n)];
        if (it.category == kCatAmmo) {
            ++ammo;
            EXPECT_EQ(it.rounds, EquipDefAt(kCatAmmo, it.def)->CAPACITY);
        }
        if (it.category == kCatFirearms) {
            ++firearms;
            EXPECT_EQ(it.fireMode, EquipDefAt(kCatFirearms, it.def)->TOF);
            EXPECT_EQ(it.startFireMode, it.fireMode);
        }
    }
    EXPECT_GT(ammo, 0);
    EXPECT_GT(firearms, 0);

    for (int16_t s = 0; s < kMissionSlots; ++s)
        if (!IsPlacementSlotUsed(s)) Place(s, int16_t(s), 20, 3);
    EXPECT_EQ(TransferPlatoonCharToFreeSlot(index), -1);
}

TEST_F(MissionTest, LinksOutsideTheRosterAreRefused) {
    Place(0, 10, 10, 3);
    ASSERT_EQ(TransferPlatoonToMsnChar(3), 1);
    // A copy of the whole roster, compared at the end, shows that a refused transfer has not
    // written to any record before giving up.
    std::vector<MsnChar> roster(g_Platoon, g_Platoon + kRosterRecords);
    for (int16_t link : {-1, -5, 89, 1000, 32767}) {
        g_MsnChar[0].rosterLink = link;
        EXPECT_EQ(TransferMsnCharToPlatoon(0), -1) << link;
    }
    for (int16_t slot : {-1, 40, 999}) EXPECT_EQ(TransferMsnCharToPlatoon(slot), -1) << slot;
    for (int16_t index : {-1, 89, 500}) {
        EXPECT_EQ(TransferPlatoonToMsnChar(index), -1) << index;
        EXPECT_EQ(TransferPlatoonCharToFreeSlot(index), -1) << index;
    }
    EXPECT_EQ(0, std::memcmp(roster.data(), g_Platoon, sizeof g_Platoon));
}

TEST_F(MissionTest, ItemWithoutMasterEntryIsLostWithItsBoxAndNothingElse) {
    Place(0, 10, 10, 3);
    ASSERT_EQ(TransferPlatoonToMsnChar(2), 1);
    const int16_t count = CountCarriedItems(0);
    ASSERT_GT(count, 1);
    // The item keeps its place in the soldier's mesh but can no longer be matched to the master
    // list, which the way back to the roster depends on.
    g_ItemTable[GetNthCarriedItem(0, 1)].def = 99;   // no master entry
    ASSERT_EQ(TransferMsnCharToPlatoon(0), 1);
    EXPECT_EQ(CountBoxes("Couldn't place item"), 1);
    EXPECT_EQ(int(RosterOrigins(g_Platoon[2]).size()), count - 1);
    // As cells hold the master index plus one, a 0 would mean that a failed lookup of -1 had been
    // stored as if it were an item.
    for (const auto& loc : g_Platoon[2].mesh)
        for (const auto& column : loc)
            for (int16_t v : column) EXPECT_NE(v, 0);
}

}  // namespace
