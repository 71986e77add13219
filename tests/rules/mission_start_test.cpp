// Mission start: the sample campaign mission set up with a squad from the
// roster, presence by chance and difficulty, the second start cell, sides by
// nationality, the multiplayer start on simulated machines, and the
// reinforcement triggers over turns.
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/chance.h"
#include "map/queries.h"
#include "mission_fixture.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "rules/mesh.h"
#include "rules/stats.h"
#include "support/random_script.h"

namespace {

using missiontest::MissionTest;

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
    ASSERT_EQ(LoadSample("Msn_G/Cassino.MAP"), 1);
    minimap.Open();
    g_GameMode = 1;
    g_DifficultyLevel = 2;
    const int16_t squadSlots[] = {0, 1, 2, 3, 4, 5, 6, 7};
    int16_t cells[kMissionSlots][3];
    for (int16_t s = 0; s < kMissionSlots; ++s) GetRegCharCell(s, &cells[s][0], &cells[s][1], &cells[s][2]);
    for (int16_t i = 0; i < 8; ++i) ASSERT_EQ(g_PlayerRosterFlags[squadSlots[i]], 1) << i;
    for (int16_t i = 0; i < 8; ++i) ASSERT_EQ(TransferPlatoonToMsnChar(int16_t(8 + i)), 1);

    // Each of the squad sees himself, so the view shows him; the leader sees
    // the guard behind the monastery, the one German there by chance.
    for (int16_t s : squadSlots) testsupport::SetSight(s, s, 1);
    testsupport::SetSight(0, 10, 1);
    const uint32_t seed = 82;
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
        if (s > 11) continue;   // the map's soldiers: the squad's slots 0..7, the Germans' 8..11
        CrtRandNext(&state);
        const int16_t move = int16_t(CrtRandNext(&state) % 100);
        const int16_t roll = int16_t(CrtRandNext(&state) % 100);
        if (s == 10) secondCell = move < 50;
        if (s >= 8 && g_PresenceChance[s] + bonus < roll) expectedGone.insert(s);
    }
    // The seed removes some of the Germans and leaves others.
    EXPECT_FALSE(expectedGone.empty());
    EXPECT_LT(expectedGone.size(), 4u);
    for (int16_t s : {8, 9, 10, 11}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(IsSoldierPresent(s) == 0, expectedGone.count(s) == 1);
        if (!IsSoldierPresent(s)) continue;
        const MsnChar& c = g_MsnChar[s];
        EXPECT_EQ(c.team, 9);
        EXPECT_EQ(c.nationBit, 2);
        EXPECT_STREQ(c.name, StatRecordFor(1, c.rank).title);
    }
    // The guard behind the monastery, when he stays, starts on one of his two cells.
    if (IsSoldierPresent(10)) {
        EXPECT_EQ(g_MsnChar[10].cell[0], secondCell ? 77 : 76);
        EXPECT_EQ(g_MsnChar[10].cell[1], 36);
        EXPECT_EQ(IsCellOccupied(77, 36, 0), secondCell ? 1 : 0);
        EXPECT_EQ(IsCellOccupied(76, 36, 0), secondCell ? 0 : 1);
    }
    EXPECT_EQ(GetCharacterSecondCellPacked(10), -1);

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
    // A game on one machine redraws the soldiers' cells only, not the
    // whole minimap.
    EXPECT_GT(minimap.DrawnCount(), 0);
    EXPECT_LT(minimap.DrawnCount(), minimap.Area());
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
        g_DifficultyLevel = c.difficulty;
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
        g_DifficultyLevel = difficulty;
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
        StartAgain();
        ClearCharacterPlacements();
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
    g_GameMode = 7;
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
        StartAgain();
        g_MissionRecord.playerNation = 1;   // German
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
    g_GameMode = 1;
    g_CampaignStage = 14;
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
        g_GameMode = c.mode;
        g_CampaignStage = c.mission;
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
    g_GameMode = 7;
    g_NetOwnSlot = 1;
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

// What one simulated machine of a network game computed.
struct Machine {
    std::vector<int32_t> ownCells;   // the packed cells of the own range's soldiers
    std::vector<int16_t> links;
    int32_t draws = 0;
    std::string calls;
    int32_t minimapDrawn = 0, minimapArea = 0;   // pixels of the minimap drawn, of all
    int32_t minimapFramed = 0;                    // of them, in the view frame's colour
};

// The colour the minimap's view frame is drawn in; no ground, fire or
// soldier square is drawn in it.
constexpr uint8_t kViewFrameColour = 255;

class NetworkStartTest : public MissionTest {
protected:
    // One machine from a fresh start: the sample network map, four chosen
    // soldiers and the host's seed.
    Machine Run(int16_t own) {
        StartAgain();
        ClearCharacterPlacements();
        EXPECT_EQ(LoadSample("Custom_G/Sample.MAP"), 1);
        minimap.Open();
        for (MsnChar& c : g_Platoon) c.selected = 0;
        for (int16_t i = 0; i < 4; ++i) g_Platoon[20 + i].selected = 1;
        g_GameMode = 7;
        g_NetOwnSlot = own;
        testsupport::SeedRandom(4242);
        // Draws made before the start are not the mission's: its start
        // counts afresh (scripted, they leave the streams as seeded).
        testsupport::ScriptRandom({0, 0});
        Random(2);
        Random(2);
        testsupport::Calls().clear();
        EXPECT_EQ(StartMultiplayerMission(), 1);
        Machine m;
        for (int16_t s = int16_t(8 * own); s < 8 * own + 8; ++s)
            if (IsPlacementSlotUsed(s)) {
                m.ownCells.push_back(GetCharacterCell(s));
                m.links.push_back(g_MsnChar[s].rosterLink);
            }
        m.draws = testsupport::RandomDrawCount();
        m.calls = testsupport::JoinedCalls();
        m.minimapDrawn = minimap.DrawnCount();
        m.minimapArea = minimap.Area();
        m.minimapFramed = minimap.CountColour(kViewFrameColour);
        return m;
    }
    static std::set<int32_t> ListCells(int16_t list) {
        std::set<int32_t> out;
        for (const MapPoint& p : g_StartLists[list])
            if (p.used) out.insert(p.cell);
        return out;
    }
};

TEST_F(NetworkStartTest, MachinesAgreeOnTheShuffledGroupsAndTheDraws) {
    const Machine host = Run(0);
    const Machine client = Run(1);
    ASSERT_EQ(host.ownCells.size(), 4u);
    ASSERT_EQ(client.ownCells.size(), 4u);
    EXPECT_EQ(host.links, (std::vector<int16_t>{20, 21, 22, 23}));
    EXPECT_EQ(client.links, host.links);
    // Each player stands in one whole start list, and not in the other's.
    const std::set<int32_t> a = ListCells(0), b = ListCells(1);
    const std::set<int32_t> hostCells(host.ownCells.begin(), host.ownCells.end());
    const std::set<int32_t> clientCells(client.ownCells.begin(), client.ownCells.end());
    EXPECT_TRUE((hostCells == a && clientCells == b) || (hostCells == b && clientCells == a));
    // The shuffle's one draw, two per free slot's ratings (36 slots), the weather.
    EXPECT_EQ(host.draws, 1 + 36 * 2 + 1);
    EXPECT_EQ(client.draws, host.draws);
    EXPECT_NE(host.calls.find("NetBroadcastSeed,NetBarrier"), std::string::npos);
    EXPECT_EQ(host.calls.find("NetWaitStatePassed"), std::string::npos);
    EXPECT_NE(client.calls.find("NetWaitStatePassed:0"), std::string::npos);
    EXPECT_NE(client.calls.find("NetPassMissionState,NetBarrier"), std::string::npos);
    // A network start redraws the whole minimap on every machine, the one
    // watching while the host's side has its turn too. The picture holds the
    // map alone: the view frame is the control panel's to draw over it, and
    // one left in the picture would stay there as the view moves on.
    EXPECT_EQ(host.minimapDrawn, host.minimapArea);
    EXPECT_EQ(client.minimapDrawn, client.minimapArea);
    EXPECT_EQ(host.minimapFramed, 0);
    EXPECT_EQ(client.minimapFramed, 0);
    EXPECT_EQ(ViewingSide, 1);
    EXPECT_EQ(g_TeamTable[1].control, 1);
    // The order of the draws: shuffle, ratings, weather, mines.
    const size_t shuffle = client.calls.find("RandomSetTag:StartMultiplayerMission");
    const size_t ratings = client.calls.find("RandomSetTag:InitSoldierRatings");
    const size_t weather = client.calls.find("RandomSetTag:SetWeatherByChance");
    const size_t mines = client.calls.find("RandomSetTag:SetActiveMinesByChance");
    EXPECT_LT(client.calls.find("NetBarrier"), shuffle);
    EXPECT_LT(shuffle, ratings);
    EXPECT_LT(ratings, weather);
    EXPECT_LT(weather, mines);
    EXPECT_NE(mines, std::string::npos);
}

TEST_F(NetworkStartTest, EmptyListBetweenFilledOnesGetsNoPlayer) {
    g_GameMode = 7;
    g_NetOwnSlot = 1;
    g_MissionText.startCounts[0] = 2;
    g_MissionText.startCounts[2] = 2;
    for (int16_t i = 0; i < 2; ++i) {
        g_StartLists[0][i] = {PackCellIndex(int16_t(10 + i), 10, 0), 1, {}};
        g_StartLists[2][i] = {PackCellIndex(int16_t(30 + i), 10, 0), 1, {}};
    }
    for (MsnChar& c : g_Platoon) c.selected = 0;
    g_Platoon[5].selected = 1;
    ASSERT_EQ(StartMultiplayerMission(), 1);
    EXPECT_EQ(CountBoxes("Not enough replacement chars"), 0);
    EXPECT_EQ(g_MsnChar[8].rosterLink, 5);
    const int32_t cell = GetCharacterCell(8);
    EXPECT_TRUE(ListCells(0).count(cell) || ListCells(2).count(cell));
}

// The four-group sample map: the fourth player stands in one whole list.
TEST_F(NetworkStartTest, FourGroupMapSeatsTheFourthPlayer) {
    ASSERT_EQ(LoadSample("Custom_G/Corners.MAP"), 1);
    EXPECT_EQ(CountMapStartGroups(), 4);
    for (MsnChar& c : g_Platoon) c.selected = 0;
    for (int16_t i = 0; i < 4; ++i) g_Platoon[30 + i].selected = 1;
    g_GameMode = 7;
    g_NetOwnSlot = 3;
    testsupport::SeedRandom(77);
    ASSERT_EQ(StartMultiplayerMission(), 1);
    std::set<int32_t> mine;
    for (int16_t s = 24; s < 32; ++s)
        if (IsPlacementSlotUsed(s)) mine.insert(GetCharacterCell(s));
    ASSERT_EQ(mine.size(), 4u);
    bool oneList = false;
    for (int16_t list = 0; list < 4; ++list) oneList = oneList || mine == ListCells(list);
    EXPECT_TRUE(oneList);
}

// A joiner whose seed never came leaves before drawing anything, so it
// cannot play on out of step with the others.
TEST_F(NetworkStartTest, AJoinerWithoutTheSeedStartsNothing) {
    g_GameMode = 7;
    g_NetOwnSlot = 1;
    g_MissionText.startCounts[0] = 2;
    g_MissionText.startCounts[1] = 2;
    for (int16_t i = 0; i < 2; ++i) {
        g_StartLists[0][i] = {PackCellIndex(int16_t(10 + i), 10, 0), 1, {}};
        g_StartLists[1][i] = {PackCellIndex(int16_t(30 + i), 10, 0), 1, {}};
    }
    testsupport::RecordNetLinkCalls({"NetSeedArrived"});
    testsupport::SetHookAnswer("NetSeedArrived", 0);
    testsupport::SeedRandom(1);
    EXPECT_EQ(StartMultiplayerMission(), -1);
    EXPECT_EQ(testsupport::RandomDrawCount(), 0);
    for (int16_t s = 0; s < kMissionSlots; ++s) EXPECT_FALSE(IsPlacementSlotUsed(s)) << s;
}

TEST_F(NetworkStartTest, OneStartGroupIsNotEnough) {
    g_GameMode = 7;
    g_MissionText.startCounts[1] = 3;
    testsupport::SeedRandom(1);
    EXPECT_EQ(StartMultiplayerMission(), -1);
    EXPECT_EQ(CountBoxes("Not Enough Network Players"), 1);
    EXPECT_EQ(testsupport::RandomDrawCount(), 0);
    EXPECT_EQ(testsupport::JoinedCalls(), "");
}

class ReinforcementTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        ASSERT_EQ(LoadSample("Msn_G/Cassino.MAP"), 1);
        ClearAllReinforcements();
        g_GameMode = 1;
    }
    static int CountUsed() {
        int n = 0;
        for (int16_t s = 0; s < kMissionSlots; ++s) n += IsPlacementSlotUsed(s) == 1;
        return n;
    }
};

TEST_F(ReinforcementTest, TriggersByKind) {
    struct Case {
        const char* name;
        int16_t kind, value;
        int16_t event;       // raised before the run, -1 none
        int32_t turn;
        int16_t tokenState;  // state word of token 1
        int16_t doneToken0;
        bool arrives;
    } cases[] = {
        {"destroyed", 0, 0, 0, 0, 0, 0, true},       {"other event", 0, 0, 1, 0, 0, 0, false},
        {"captured", 1, 0, 1, 0, 0, 0, true},        {"held", 2, 0, 2, 0, 0, 0, true},
        {"reached", 4, 0, 4, 0, 0, 0, true},         {"kind 3 by another event", 3, 0, 0, 0, 0, 0, false},
        {"turn not yet", 5, 3, -1, 2, 0, 0, false},  {"turn reached", 5, 3, -1, 3, 0, 0, true},
        {"token fulfilled", 6, 1, -1, 0, 1, 0, true}, {"token open", 6, 1, -1, 0, 0, 0, false},
        {"token out of range", 6, 45, -1, 0, 1, 0, false}, {"token negative", 6, -3, -1, 0, 1, 0, false},
        {"kind beyond 6", 9, 0, 0, 0, 0, 0, false},   {"own token done", 5, 99, -1, 0, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(LoadSample("Msn_G/Cassino.MAP"), 1);
        ClearAllReinforcements();
        SetReinforcement(0, 2, 0, 100, 0, 0, c.kind, c.value, 1);
        ClearReinforcementEvents();
        if (c.event >= 0) g_ReinforcementEvents[c.event] = 1;
        MissionTurnCount = c.turn;
        SetInfoTokenDone(1, c.tokenState);
        SetInfoTokenMet(0, c.doneToken0);
        const int before = CountUsed();
        testsupport::Calls().clear();
        RunReinforcements();
        EXPECT_EQ(CountUsed() - before, c.arrives ? 1 : 0);
        EXPECT_EQ(g_ReinforcementTable[0].remaining, c.arrives ? 0 : 1);
        EXPECT_EQ(g_ReinforcementTable[0].triggered, c.arrives ? 1 : 0);
        for (int16_t e : g_ReinforcementEvents) EXPECT_EQ(e, 0);
        for (int16_t t = 0; t < kInfoTokens; ++t) EXPECT_EQ(IsInfoTokenDone(t), 0);
    }
}

TEST_F(ReinforcementTest, ArrivalJoinsHisSideOnThePoint) {
    SetReinforcement(0, 2, 1, 100, 0, 0, 5, 0, 2);
    RunReinforcements();
    const int16_t slot = FindCharacterAtCell(65, 36, 0);
    ASSERT_GE(slot, 0);
    const MsnChar& c = g_MsnChar[slot];
    EXPECT_EQ(c.rosterLink, -1);
    EXPECT_EQ(c.aiType, 5);
    EXPECT_EQ(c.team, 9);
    EXPECT_STREQ(c.name, StatRecordFor(1, c.rank).title);
    EXPECT_EQ(g_PresenceChance[slot], 100);
    EXPECT_EQ(c.cell[0], 65);
    EXPECT_EQ(c.cell[1], 36);
    const std::string calls = testsupport::JoinedCalls();
    EXPECT_NE(calls.find("AIAddSideMember:9," + std::to_string(slot)), std::string::npos);
    EXPECT_NE(calls.find("ModifyCharAnim:" + std::to_string(slot)), std::string::npos);
    // The point is taken now: the second of the entry's count waits, and is
    // spent, without anybody coming.
    const int before = CountUsed();
    RunReinforcements();
    EXPECT_EQ(CountUsed(), before);
    EXPECT_EQ(g_ReinforcementTable[0].remaining, 0);
}

TEST_F(ReinforcementTest, EntriesWithoutASoldierOrAPointOnlyCountDown) {
    const int16_t entries[][3] = {{0, 8, 0},     // a nation code with no roster block
                                  {1, 1, 30},    // past the roster's end
                                  {2, -1, 0},    // free entry: untouched
                                  {5, 4, 0}};    // no point 5 on the map
    for (const auto& e : entries) SetReinforcement(e[0], e[1], e[2], 100, 0, 0, 5, 0, 3);
    const int before = CountUsed();
    RunReinforcements();
    EXPECT_EQ(CountUsed(), before);
    EXPECT_EQ(g_ReinforcementTable[0].remaining, 2);
    EXPECT_EQ(g_ReinforcementTable[1].remaining, 2);
    EXPECT_EQ(g_ReinforcementTable[2].remaining, 3);
    EXPECT_EQ(g_ReinforcementTable[5].remaining, 2);
    EXPECT_EQ(ReinforcementRosterIndex(4, 3), 80);
    EXPECT_EQ(ReinforcementRosterIndex(1, -1), -1);

    // A network game brings nobody and counts nothing.
    g_GameMode = 7;
    SetReinforcement(3, 2, 0, 100, 0, 0, 5, 0, 3);
    RunReinforcements();
    EXPECT_EQ(g_ReinforcementTable[3].remaining, 3);
}

TEST_F(ReinforcementTest, BlockedCellsTakeNobody) {
    // (65, 36) is the German point; occupied by someone, or a vehicle, or a
    // cell nobody can stand in.
    SetReinforcement(0, 2, 0, 100, 0, 0, 5, 0, 1);
    SetCellOccupied(65, 36, 0, 1);
    BringInReinforcement(72, 0, 65, 36, 0, 0);
    SetCellOccupied(65, 36, 0, 0);
    SetCellVehicle(65, 36, 0, 1);
    BringInReinforcement(72, 0, 65, 36, 0, 0);
    SetCellVehicle(65, 36, 0, 0);
    BringInReinforcement(72, 0, 65, 36, 6, 0);
    BringInReinforcement(72, 0, -4, 900, 0, 0);
    EXPECT_EQ(FindCharacterAtCell(65, 36, 0), -1);
    const int before = CountUsed();
    BringInReinforcement(72, 0, 65, 36, 0, 0);
    EXPECT_EQ(CountUsed(), before + 1);
}

TEST_F(MissionTest, CampaignMissionIsWonAndLostByItsObjectives) {
    struct Case {
        const char* name;
        bool officerDown, cloisterReached, leaderDown;
        int16_t result;
    } cases[] = {{"nothing done yet", false, false, false, 0},
                 {"officer down only", true, false, false, 0},
                 {"both objectives", true, true, false, 1},
                 {"the leader falls", true, true, true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAgain();
        ASSERT_EQ(LoadSample("Msn_G/Cassino.MAP"), 1);
        g_GameMode = 1;
        g_DifficultyLevel = 4;   // every German stays
        for (int16_t i = 0; i < 8; ++i) ASSERT_EQ(TransferPlatoonToMsnChar(i), 1);
        SetupMission();
        ASSERT_EQ(PlayerNationPresent(), 1);
        if (c.officerDown) g_MsnChar[11].damage = 100;   // token 0: the officer in the monastery
        if (c.cloisterReached) SetInfoTokenReached(1, 1);   // token 1: the cloister
        if (c.leaderDown) g_MsnChar[0].damage = 90;
        testsupport::AnswerDialogs(1);   // the play-on question: go home
        EXPECT_EQ(CheckMissionEnd(), c.result);
    }
}

TEST_F(MissionTest, CustomMissionStartsFromItsFolderOrNotAtAll) {
    g_GameMode = 2;
    LoadMasterDefs();
    EXPECT_EQ(StartMission("Nowhere.MAP"), -1);
    EXPECT_EQ(testsupport::JoinedCalls().find("LoadVehicleGuns"), std::string::npos);
    EXPECT_EQ(StartMission("Sample.MAP"), 1);
    EXPECT_NE(testsupport::JoinedCalls().find("LoadVehicleGuns"), std::string::npos);
    EXPECT_EQ(IsPlacementSlotUsed(0), 1);
}

// The map the custom-mission chooser found on another drive plays from
// there under its name; the name alone still means the data root's folder,
// and a path given as the name is still never opened.
TEST_F(MissionTest, ChosenCustomMapPlaysFromWhereTheChooserFoundIt) {
    g_GameMode = 2;
    LoadMasterDefs();
    const std::string sample = missiontest::SampleRoot() + "/Custom_G/Sample.";
    for (const char* ext : {"MAP", "txt"})
        testsupport::WriteFile("drive/Custom_G/Away." + std::string(ext), testsupport::ReadFile(sample + ext));
    const std::string found = std::filesystem::absolute("drive/Custom_G/Away.MAP").string();
    EXPECT_EQ(StartMission("Away.MAP"), -1);
    EXPECT_EQ(IsPlacementSlotUsed(0), 0);
    SetChosenCustomMap(found);
    EXPECT_EQ(StartMission("Away.MAP"), 1);
    EXPECT_EQ(IsPlacementSlotUsed(0), 1);
    EXPECT_EQ(StartMission(found.c_str()), -1);
    EXPECT_EQ(StartMission("Sample.MAP"), 1);
}

// A name that is absolute, climbs out of the folder, or is found only in
// the current folder is never opened, though each names a good map.
TEST_F(MissionTest, CustomMissionNameOutsideItsFolderIsNeverOpened) {
    g_GameMode = 2;
    LoadMasterDefs();
    ASSERT_EQ(LoadTextList(missiontest::SampleRoot() + "/Data/KEZ.TXT"), 1);
    const std::string sample = testsupport::ReadFile(missiontest::SampleRoot() + "/Custom_G/Sample.MAP");
    ASSERT_FALSE(sample.empty());
    testsupport::WriteFile("Planted.MAP", sample);
    testsupport::WriteFile("Custom_G/Planted.MAP", sample);
    const std::string names[] = {missiontest::SampleRoot() + "/Custom_G/Sample.MAP", "../Custom_G/Sample.MAP",
                                 "..\\Custom_G\\Sample.MAP", "Planted.MAP", "C:\\tarrow\\Custom_G\\Sample.MAP"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        testsupport::Calls().clear();
        plat::ClearMessageBoxLog();
        EXPECT_EQ(StartMission(name.c_str()), -1);
        EXPECT_EQ(testsupport::JoinedCalls().find("LoadVehicleGuns"), std::string::npos);
        EXPECT_EQ(IsPlacementSlotUsed(0), 0);
        // The player is told which map was not there.
        ASSERT_FALSE(plat::MessageBoxLog().empty());
        EXPECT_NE(plat::MessageBoxLog().back().text.find(name), std::string::npos);
    }
}

}  // namespace
