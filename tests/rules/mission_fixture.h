// The mission tests: the sample data root's statistics, equipment and
// roster read with the real loaders, every mission table at its start
// state, and recorders for the rules' calls into combat, the computer
// opponent, game flow and the network.
#pragma once
#include <cstring>
#include <string>

#include "core/chance.h"
#include "core/texts.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/upward.h"
#include "map/tiles.h"
#include "map/tokens.h"
#include "records/game_state.h"
#include "records/game_tables.h"
#include "records/mission.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mapfiles.h"
#include "rules/mission_start.h"
#include "rules/platoon.h"
#include "rules/transfers.h"
#include "rules/victory.h"
#include "minimap_port.h"
#include "rules_fixture.h"
#include "support/recorders.h"
#include "soldier_data_fixture.h"
#include "sample_root.h"
#include "support/installs.h"

namespace missiontest {

inline std::string SampleRoot() { return KEZ_SAMPLE_ROOT; }

class MissionTest : public soldierdata::SoldierDataTest {
protected:
    void SetUp() override {
        SoldierDataTest::SetUp();
        g_GameFlowBlock.gameMode = 2;   // a custom mission's block, as the loaders take it
        plat::ProcessInit(0, nullptr);
        g_StartDirectory = plat::ProgramFolder();
        ClearReinforcementPoints();
        ClearMapPointLists();
        ResetAllMsnChars();
        g_PlayOnAfterVictory = 0;
        VictoryReport = 0;
        g_GameMode = 0;
        ASSERT_EQ(ReadInStats((SampleRoot() + "/Data/Stats.txt").c_str()), 1);
        ReadInEquipDefs((SampleRoot() + "/Data/equip.def").c_str());
        PLATOON_ResetRoster();
        ASSERT_EQ(ReadPlatoonData(), 1);
        InstallRecorders();
        testsupport::Calls().clear();
        plat::ClearMessageBoxLog();
    }
    void TearDown() override {
        SoldierDataTest::TearDown();
    }
    // Combat's killing takes the soldier out, as the rules then find him.
    class KillingCombat final : public HeadlessRulesCombat {
    public:
        void KillSoldier(int16_t n) override {
            testsupport::Record("KillSoldier:" + std::to_string(n));
            g_MsnChar[n].damage = 100;
        }
    };
    static void InstallRecorders() {
        testsupport::InstallOwn<KillingCombat>(g_RulesCombatSeat);
        testsupport::RecordRulesCombatCalls(
            {"ModifyCharAnim", "VisMarkViewAround", "RefreshSightMatrix", "VisRebuildGrid", "SB_RebuildGrid"});
        testsupport::RecordGameFlowCalls({"LoadVehicleGuns", "ClearTurnLoopResume"});
        testsupport::RecordComputerOpponentCalls({"AIBuildSideMembers", "AIAddSideMember"});
        testsupport::RecordNetLinkCalls({"NetBroadcastSeed", "NetBarrier", "NetWaitStatePassed", "NetPassMissionState"});
    }

    // A soldier of a class code standing on (x, y, 0) of the map.
    static void Place(int16_t slot, int16_t x, int16_t y, int16_t classCode) {
        InitSoldierByClass(slot, classCode);
        PlaceCharacterAtCell(slot, x, y, 0);
        SetCharacterClassCode(slot, classCode);
        SetCellOccupied(x, y, 0, 1);
        g_MsnChar[slot].cell[0] = x;
        g_MsnChar[slot].cell[1] = y;
        g_MsnChar[slot].cell[2] = 0;
    }
    // A sample map with the tile attributes start-up reads, so walls and
    // ground block and carry as they do in the game.
    static int16_t LoadSample(const char* name) {
        LoadMasterDefs();
        return LoadMAP((SampleRoot() + "/" + name).c_str());
    }
    // Boxes whose text holds the words.
    static int CountBoxes(const std::string& words) {
        int n = 0;
        for (const std::string& b : Boxes()) n += b.find(words) != std::string::npos;
        return n;
    }
    // The n-th number of the run-time generator from a seed (n from 1).
    static int16_t NthRoll(uint32_t seed, int n, int16_t bound) {
        uint32_t state = seed;
        int32_t v = 0;
        for (int i = 0; i < n; ++i) v = CrtRandNext(&state);
        return int16_t(v % bound);
    }
    // The minimap a network start redraws whole.
    soldierdata::MinimapPort minimap;
};

}  // namespace missiontest
