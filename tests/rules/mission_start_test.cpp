// Mission start: the sample campaign mission set up with a squad from the
// roster, presence by chance and difficulty, the second start cell, sides by
// nationality, the multiplayer start on simulated machines, and the
// reinforcement triggers over turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "display/random.h"
#include "map/queries.h"
#include "mission_fixture.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "rules/mesh.h"
#include "rules/stats.h"
#include "support/random_script.h"

namespace {

using missiontest::MissionTest;
using missiontest::MissionWorld;

int CountOrigins(const MsnChar& c) {
    int n = 0;
    for (const auto& loc : c.mesh)
        for (const auto& column : loc)
            for (int16_t v : column) n += v >= 1;
    return n;
}

size_t IndexOf(const std::vector<std::string>& calls, const std::string& prefix) {
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].rfind(prefix, 0) == 0) return i;
    return calls.size();
}

TEST_F(MissionTest, CampaignSquadStandsOnItsPlacesWithItsKitAndEnemiesByTheDraws) {
    ASSERT_EQ(LoadSample("Msn_G/Kasserin.MAP"), 1);
    MissionWorld::mode = 1;
    MissionWorld::difficulty = 2;
    const int16_t squadSlots[] = {0, 2, 3, 4, 5, 6, 7, 8};
    int16_t cells[kMissionSlots][3];
    for (int16_t s = 0; s < kMissionSlots; ++s) GetRegCharCell(s, &cells[s][0], &cells[s][1], &cells[s][2]);
    for (int16_t i = 0; i < 8; ++i) ASSERT_EQ(g_PlayerRosterFlags[squadSlots[i]], 1) << i;
    for (int16_t i = 0; i < 8; ++i) ASSERT_EQ(TransferPlatoonToMsnChar(int16_t(8 + i)), 1);

    // Each of the squad sees himself, so the view shows him.
    RulesHooks.sightMatrix = testsupport::FakeSightMatrix();
    for (int16_t s : squadSlots) testsupport::SetSight(s, s, 1);
    const uint32_t seed = 77;
    CrtSrand(seed);
    testsupport::Calls().clear();
    SetupMission();

    for (int16_t i = 0; i < 8; ++i) {
        const int16_t s = squadSlots[i];
        SCOPED_TRACE(s);
        const MsnChar& c = g_MsnChar[s];
        EXPECT_EQ(c.rosterLink, 8 + i);
        EXPECT_STREQ(c.name, g_Platoon[8 + i].name);
        EXPECT_EQ(c.team, 0);
        EXPECT_EQ(c.nationBit, 1);
        EXPECT_EQ(CountCarriedItems(s), CountOrigins(g_Platoon[8 + i]));
        EXPECT_TRUE(IsSoldierPresent(s));
        EXPECT_EQ(c.cell[0], cells[s][0]);
        EXPECT_EQ(c.cell[1], cells[s][1]);
        EXPECT_TRUE(IsCellOccupied(c.cell[0], c.cell[1], c.cell[2]));
        EXPECT_GT(c.baseAP, 0);
        EXPECT_EQ(c.ap, c.baseAP);
    }
    EXPECT_EQ(g_TeamTable[0].control, 1);
    EXPECT_EQ(PlayerNationPresent(), 1);

    // Replay the run-time draws: three for every soldier on the map, in slot
    // order; the third decides presence.
    uint32_t state = seed;
    const int16_t bonus = 10;
    std::set<int16_t> expectedGone;
    bool secondCell = false;
    for (int16_t s = 0; s < kMissionSlots; ++s) {
        if (s == 9 || s > 13) continue;   // the map's soldiers: slots 0..8 and 10..13
        CrtRandNext(&state);
        const int16_t move = int16_t(CrtRandNext(&state) % 100);
        const int16_t roll = int16_t(CrtRandNext(&state) % 100);
        if (s == 12) secondCell = move < 50;
        if (s >= 10 && g_PresenceChance[s] + bonus < roll) expectedGone.insert(s);
    }
    // The seed removes some of the Germans and leaves others.
    EXPECT_FALSE(expectedGone.empty());
    EXPECT_LT(expectedGone.size(), 4u);
    for (int16_t s : {1, 10, 11, 12, 13}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(IsSoldierPresent(s) == 0, expectedGone.count(s) == 1);
        if (!IsSoldierPresent(s)) continue;
        const MsnChar& c = g_MsnChar[s];
        EXPECT_EQ(c.team, 9);
        EXPECT_EQ(c.nationBit, 2);
        EXPECT_STREQ(c.name, StatRecordFor(1, c.rank).title);
    }
    if (IsSoldierPresent(12)) {
        EXPECT_EQ(g_MsnChar[12].cell[1], secondCell ? 50 : 48);
        EXPECT_EQ(IsCellOccupied(73, 50, 0), secondCell ? 1 : 0);
        EXPECT_EQ(IsCellOccupied(72, 48, 0), secondCell ? 0 : 1);
    }
    EXPECT_EQ(GetCharacterSecondCellPacked(12), -1);

    // The order of the set-up's calls.
    const std::vector<std::string>& calls = testsupport::Calls();
    const size_t ai = IndexOf(calls, "AIBuildSideMembers:9"), mark = IndexOf(calls, "VisMarkViewAround");
    const size_t vis = IndexOf(calls, "VisRebuildGrid"), sb = IndexOf(calls, "SB_RebuildGrid");
    const size_t sight = IndexOf(calls, "RefreshSightMatrix"), resume = IndexOf(calls, "ClearTurnLoopResume");
    const size_t guns = IndexOf(calls, "LoadVehicleGuns");
    EXPECT_LT(ai, vis);
    EXPECT_LT(mark, vis);
    EXPECT_LT(vis, sb);
    EXPECT_LT(sb, sight);
    EXPECT_LT(sight, resume);
    EXPECT_LT(resume, guns);
    EXPECT_EQ(IndexOf(calls, "DrawMinimapAll"), calls.size());
    EXPECT_EQ(MissionTurnCount, 0);
    EXPECT_EQ(CurrentSide, 0);
    EXPECT_EQ(ViewingSide, 0);
    EXPECT_EQ(g_MissionRecord.hourNow, g_MissionRecord.timeCode);
    EXPECT_EQ(CountBoxes("GetRegCharCell") + CountBoxes("Couldn't place") + CountBoxes("Houston"), 0);
}

// The first seed whose third draw below 100 satisfies the test.
template <class F>
uint32_t SeedWhere(F ok) {
    for (uint32_t seed = 1; seed < 100000; ++seed)
        if (ok(seed)) return seed;
    return 0;
}

TEST_F(MissionTest, PresenceByChanceAndDifficulty) {
    struct Case {
        int16_t difficulty, bonus, chanceOffset;   // chance = roll - bonus + offset
        bool stays;
    } cases[] = {{1, 0, 0, true}, {1, 0, -1, false}, {2, 10, 0, true},  {2, 10, -1, false},
                 {3, 20, 0, true}, {3, 20, -1, false}, {4, 100, 0, true}, {5, 0, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        const uint32_t seed = SeedWhere([&](uint32_t s) { return NthRoll(s, 3, 100) >= c.bonus + 1; });
        const int16_t roll = NthRoll(seed, 3, 100);
        EXPECT_EQ(PresenceDifficultyBonus(c.difficulty), c.bonus);
        ClearCharacterPlacements();
        ResetAllMsnChars();
        Place(10, 20, 20, 66);
        g_PresenceChance[10] = int16_t(roll - c.bonus + c.chanceOffset);
        MissionWorld::difficulty = c.difficulty;
        CrtSrand(seed);
        PlaceSoldier(10);
        EXPECT_EQ(IsPlacementSlotUsed(10) == 1, c.stays);
        EXPECT_EQ(IsCellOccupied(20, 20, 0) == 1, c.stays);
    }
    // At difficulty 4 a chance of 0 always stays; at 1 only a roll of 0 keeps it.
    for (int16_t difficulty : {4, 1}) {
        const uint32_t seed = SeedWhere([](uint32_t s) { return NthRoll(s, 3, 100) == (s % 2 ? 0 : 99); });
        ClearCharacterPlacements();
        ResetAllMsnChars();
        Place(10, 20, 20, 66);
        g_PresenceChance[10] = 0;
        MissionWorld::difficulty = difficulty;
        CrtSrand(seed);
        PlaceSoldier(10);
        EXPECT_EQ(IsPlacementSlotUsed(10) == 1, difficulty == 4 || NthRoll(seed, 3, 100) == 0) << difficulty;
    }
}

TEST_F(MissionTest, RosterSoldiersAndObjectiveCarriersNeverStayAway) {
    const uint32_t seed = SeedWhere([](uint32_t s) { return NthRoll(s, 3, 100) > 50; });
    Place(3, 20, 20, 66);
    g_MsnChar[3].rosterLink = 12;
    g_PresenceChance[3] = -100;
    Place(4, 22, 20, 66);
    g_PresenceChance[4] = 0;
    SetInfoTokenLocation(0, kTokenModeCharacter, 4);
    Place(5, 24, 20, 66);
    g_PresenceChance[5] = 0;
    SetInfoTokenLocation(1, kTokenModeCharacter, 5);
    SetInfoTokenMet(1, 1);   // his objective is done: he may stay away
    for (int16_t s : {3, 4, 5}) {
        CrtSrand(seed);
        RemoveSoldierByChance(s);
    }
    EXPECT_EQ(IsPlacementSlotUsed(3), 1);
    EXPECT_EQ(IsPlacementSlotUsed(4), 1);
    EXPECT_EQ(IsPlacementSlotUsed(5), 0);
}

TEST_F(MissionTest, SecondStartCellTakenOnLowDraw) {
    for (bool moves : {true, false}) {
        SCOPED_TRACE(moves);
        const uint32_t seed = SeedWhere([&](uint32_t s) { return (NthRoll(s, 2, 100) < 50) == moves; });
        ClearCharacterPlacements();
        ResetAllMsnChars();
        ResetMapCellsForTests();
        Place(10, 20, 20, 66);
        SetCharacterSecondCell(10, PackCellIndex(25, 21, 0));
        SetCellOccupied(25, 21, 0, 1);
        CrtSrand(seed);
        PlaceSoldier(10);
        ASSERT_EQ(IsPlacementSlotUsed(10), 1);
        EXPECT_EQ(g_MsnChar[10].cell[0], moves ? 25 : 20);
        EXPECT_EQ(GetCharacterCell(10), moves ? PackCellIndex(25, 21, 0) : PackCellIndex(20, 20, 0));
        EXPECT_EQ(IsCellOccupied(25, 21, 0), moves ? 1 : 0);
        EXPECT_EQ(IsCellOccupied(20, 20, 0), moves ? 0 : 1);
        EXPECT_EQ(GetCharacterSecondCellPacked(10), -1);
    }
    // A network game neither moves nor removes anyone and draws nothing.
    MissionWorld::mode = 7;
    ClearCharacterPlacements();
    Place(10, 20, 20, 66);
    g_MsnChar[10].rosterLink = -1;
    g_PresenceChance[10] = 0;
    SetCharacterSecondCell(10, PackCellIndex(25, 21, 0));
    CrtSrand(5);
    PlaceSoldier(10);
    EXPECT_EQ(GetCharacterCell(10), PackCellIndex(20, 20, 0));
    EXPECT_EQ(RandomRange(32767), NthRoll(5, 1, 32767));
}

TEST_F(MissionTest, SidesByNationality) {
    g_MissionRecord.playerNation = 1;   // German
    struct Case {
        int16_t nationBit, playerControlled, rosterLink, slot;
        int16_t team, alliedMask, nationAfter, control, present;
    } cases[] = {
        {1, 0, -1, 5, 8, 13, 1, 0, 0},   {1, 1, -1, 5, 0, 13, 1, 1, 0},    {2, 0, -1, 5, 9, 22, 2, 0, 0},
        {2, 1, -1, 5, 1, 22, 2, 1, 1},   {8, 0, -1, 5, 11, 13, 8, 0, 0},   {8, 1, -1, 5, 3, 13, 8, 1, 0},
        {16, 0, -1, 5, 12, 22, 16, 0, 0}, {16, 1, -1, 5, 4, 22, 16, 1, 0}, {4, 0, -1, 5, 10, 31, 4, 0, 0},
        {32, 1, -1, 5, 2, 31, 4, 1, 0},  {-1, 0, -1, 5, 10, 31, 4, 0, 0},  {2, 1, 7, 5, 0, 13, 1, 1, 0},
        {2, 3, -1, 5, 9, 22, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.nationBit << " " << c.playerControlled << " " << c.rosterLink);
        ResetAllMsnChars();
        ResetTeamRecordsForTests();
        PlayerNationPresent() = 0;
        Place(c.slot, 20, 20, 66);
        MsnChar& m = g_MsnChar[c.slot];
        m.nationBit = c.nationBit;
        m.playerControlled = c.playerControlled;
        m.rosterLink = c.rosterLink;
        m.rank = 2;
        g_PresenceChance[c.slot] = 100;
        PlaceSoldier(c.slot);
        EXPECT_EQ(m.team, c.team);
        EXPECT_EQ(m.alliedMask, c.alliedMask);
        EXPECT_EQ(m.nationBit, c.nationAfter);
        EXPECT_EQ(g_TeamTable[c.team].control, c.control);
        EXPECT_EQ(g_TeamTable[c.team].inPlay, 1);
        EXPECT_EQ(PlayerNationPresent(), c.present);
        if (c.rosterLink < 0) {
            EXPECT_STREQ(m.name, StatRecordFor(NationNumberOfBit(c.nationAfter), 2).title);
        }
    }
    // Mission 14's slot 24 and a rank outside the table.
    MissionWorld::mode = 1;
    MissionWorld::mission = 14;
    Place(24, 30, 30, 66);
    g_MsnChar[24].nationBit = 4;
    g_MsnChar[24].rank = 1;
    PlaceSoldier(24);
    EXPECT_STREQ(g_MsnChar[24].name, StatRecordFor(1, 17).title);
    Place(25, 31, 30, 66);
    g_MsnChar[25].rank = 40;
    g_PresenceChance[25] = 100;
    PlaceSoldier(25);
    EXPECT_STREQ(g_MsnChar[25].name, "");
}

TEST_F(MissionTest, DeadRosterSoldiersStayDeadInTheSpecialMissions) {
    struct Case {
        int16_t mode, mission, rosterLink, damage;
        bool killed;
    } cases[] = {{1, 4, 3, 100, true},  {1, 10, 3, 120, true}, {1, 13, 3, 100, true}, {1, 5, 3, 100, false},
                 {3, 4, 3, 100, false}, {1, 4, -1, 100, false}, {1, 4, 3, 99, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << " " << c.mission << " " << c.rosterLink << " " << c.damage);
        ResetAllMsnChars();
        ClearCharacterPlacements();
        testsupport::Calls().clear();
        MissionWorld::mode = c.mode;
        MissionWorld::mission = c.mission;
        Place(2, 20, 20, 3);
        g_MsnChar[2].rosterLink = c.rosterLink;
        g_MsnChar[2].damage = c.damage;
        g_MsnChar[2].misconductState[1] = 7;
        SetCellCanister(20, 20, 0, 1);
        PlaceSoldier(2);
        EXPECT_EQ(g_MsnChar[2].damage, c.killed ? 100 : 0);
        EXPECT_EQ(testsupport::JoinedCalls().find("KillSoldier:2") != std::string::npos, c.killed);
        EXPECT_EQ(IsCellCanister(20, 20, 0), c.killed ? 0 : 1);
        // A roster soldier keeps his misconduct record; a map soldier starts clean.
        EXPECT_EQ(g_MsnChar[2].misconductState[1], c.rosterLink >= 0 ? 7 : -1);
    }
}

TEST_F(MissionTest, NetworkSoldiersGoByTheirSlotRange) {
    MissionWorld::mode = 7;
    MissionWorld::ownSlot = 1;
    const int16_t cases[][5] = {{3, 0, 1, 1, 2}, {9, 1, 2, 2, 1}, {20, 2, 8, 8, 2}, {31, 3, 16, 16, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        Place(c[0], int16_t(c[0] + 10), 20, 3);
        g_MsnChar[c[0]].rosterLink = 4;
        PlaceSoldier(c[0]);
        EXPECT_EQ(g_MsnChar[c[0]].team, c[1]);
        EXPECT_EQ(g_MsnChar[c[0]].nationBit, c[2]);
        EXPECT_EQ(g_MsnChar[c[0]].alliedMask, c[3]);
        EXPECT_EQ(g_TeamTable[c[1]].control, c[4]);
    }
    // From slot 32 up there is no side: the soldier is taken off the map.
    std::vector<TeamRecord> sides(g_TeamTable, g_TeamTable + kSides);
    Place(33, 40, 20, 3);
    g_MsnChar[33].rosterLink = 4;
    PlaceSoldier(33);
    EXPECT_EQ(CountBoxes("Houston! We have a Problem."), 1);
    EXPECT_EQ(IsPlacementSlotUsed(33), 0);
    EXPECT_EQ(IsCellOccupied(40, 20, 0), 0);
    EXPECT_EQ(0, std::memcmp(sides.data(), g_TeamTable, sizeof g_TeamTable));
}

TEST_F(MissionTest, SoldierWithoutACellIsTakenOff) {
    Place(6, 20, 20, 66);
    SetCharacterPlacementType(6, kPlacementCarried);
    SetCharacterCell(6, 39);   // carried by nobody on the map
    PlaceSoldier(6);
    EXPECT_EQ(CountBoxes("GetRegCharCell returned False"), 1);
    EXPECT_EQ(IsPlacementSlotUsed(6), 0);
    EXPECT_EQ(g_MsnChar[6].team, -1);
    for (const TeamRecord& t : g_TeamTable) EXPECT_EQ(t.inPlay, 0);
}

}  // namespace
