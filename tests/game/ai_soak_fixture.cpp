/*
 * Builds the world the computer-play tests run in and starts missions in it. SetUp runs once per
 * test and loads the text, equipment and statistics data, then the animation, sight and hit
 * tables. The two start methods rely on that and may be called repeatedly within a test, since
 * each resets the soldiers and loads its map afresh. Both seed the random generators after the map
 * is loaded and before the mission is prepared.
 */
#include "ai_soak_fixture.h"

#include "ai/ai.h"
#include "anim/anim.h"
#include "combat/anim_slots.h"
#include "combat/combat.h"
#include "combat/reactions.h"
#include "combat/sight.h"
#include "combat/sight_lines.h"
#include "combat/stop_bits.h"
#include "core/chance.h"
#include "core/core.h"
#include "core/texts.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/tactical_redraw.h"
#include "game/wiring.h"
#include "map/block_index.h"
#include "map/upward.h"
#include "map/tiles.h"
#include "platform/platform.h"
#include "records/roster.h"
#include "rules/equipment.h"
#include "rules/mesh.h"
#include "rules/mission_start.h"
#include "rules/predicates.h"
#include "rules/rules.h"
#include "rules/stats.h"
#include "rules/upward.h"
#include "sample_root.h"
#include "support/pass_clock.h"

namespace aisoak {

void AIWorld::SetUp() {
    recordPrimitives_ = false;   // the real primitives
    MissionTest::SetUp();
    const std::string root = KEZ_SAMPLE_ROOT;
    // Cuts the last seven characters off the root: "/a/b/Sample" becomes "/a/b". The sample
    // folder's name must therefore be six letters long.
    g_StartDirectory = root.substr(0, root.size() - 7);
    // A failed ASSERT leaves SetUp at once with the later steps undone, so a derived SetUp has to
    // check HasFatalFailure before going on.
    ASSERT_EQ(LoadTextList(root + "/Data/KEZ.TXT"), 1);
    ASSERT_EQ(AnimEngineCreate("KezAnim"), 1);
    ASSERT_EQ(AnimEngineOpenSprites("KezAnim"), 1);
    AnimEngineSetDrawEnabled(0);
    AnimEngineSetPause(0);
    CreateCharAnims();
    plat::UseFakeClock(true, 5000);
    testsupport::AdvanceClockEachPass(1);
    g_AnimPacing = 100;
    AnimQueue[0] = -1;
    ASSERT_EQ(ReadInEquipDefs((root + "/Data/equip.def").c_str()), 1);
    LoadMasterDefs();
    ASSERT_EQ(ReadInStats((root + "/Data/Stats.txt").c_str()), 1);
    Target_ReadInDmgAreas();
    CreateVisibility();
    StopBitsCreate();
    CreateHitTable();
    InitMeshLocationSizes();

    // The turn's rules, sight and computer wiring as the game's start-up
    // makes it (the rules' answers to the map engine among them).
    InstallTurnRules();
    g_DifficultyLevel = 1;
    g_GameMode = kModeCustom;
}

void AIWorld::TearDown() { MissionTest::TearDown(); }

bool AIWorld::StartAIMission(const std::string& map, uint32_t seed, bool keepPlayer) {
    const std::string root = KEZ_SAMPLE_ROOT;
    g_GameMode = kModeCustom;
    ResetAllMsnChars();
    if (LoadMAP((root + "/" + map).c_str()) != 1) return false;
    CrtSrand(seed);
    SeedGameRandom(int32_t(seed));
    SetupMission();
    ResetBlockIndex();
    for (int16_t side = 0; side < kSides; ++side) {
        TeamRecord& t = g_TeamTable[side];
        // With keepPlayer a human side keeps its control and gets no member list here; a side
        // already under the computer still has its list built.
        if (!t.inPlay || (keepPlayer && t.control == kControlHuman)) continue;
        t.control = kControlComputer;
        AIBuildSideMembers(side);
    }
    AIInitMission();
    return true;
}

// Gives the lowest matching slot when several soldiers share the role, and -1 when there is none.
int16_t AIWorld::GermanOfRole(int16_t role) {
    for (int16_t s = 0; s < kMissionSlots; ++s)
        if (IsPlacementSlotUsed(s) == 1 && g_MsnChar[s].nationBit == 2 && g_MsnChar[s].aiType == role) return s;
    return -1;
}

bool AIWorld::StartSquadMission(const std::string& map, int16_t mode, uint32_t seed, int16_t picks, bool rolled) {
    const std::string root = KEZ_SAMPLE_ROOT;
    g_GameMode = mode;
    ResetAllMsnChars();
    g_MissionMapLoaded = LoadMAP((root + "/" + map).c_str()) == 1 ? 1 : 0;
    if (!g_MissionMapLoaded) return false;
    PLATOON_ResetRoster();
    if (ReadPlatoonData() != 1) return false;
    CrtSrand(seed);
    SeedGameRandom(int32_t(seed));
    // Without rolled, the short circuit skips both calls. Rolling comes after seeding, so the
    // statistics follow the seed.
    if (rolled && (ReadRateStats() != 1 || PLATOON_RollAllStats() != kRosterRecords)) return false;
    for (int16_t i = 0; i < picks; ++i) g_Platoon[i].selected = 1;
    return PrepareMission() == 1;
}

}  // namespace aisoak
