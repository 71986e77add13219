/*
 * Builds the world in which soldier orders are tested and reads back what they caused. SetUp makes
 * the map first, then the animation engine and its sprites, then the fake clock and the recorders,
 * and ends by putting sides 0 and 1 in play under human control. A test places people with
 * Soldier, gives orders, and then reads the recorded calls through PostedEvents and the shown
 * dialogs through Said. Both logs are shared state, and ClearActionLog empties them of events and
 * dialogs between stages.
 */
#include "action_fixture.h"

#include <algorithm>
#include <cstdio>

#include "anim/anim.h"
#include "combat/anim_slots.h"
#include "combat/install.h"
#include "combat/prim_common.h"
#include "combat/reactions.h"
#include "combat/sight.h"
#include "combat/stop_bits.h"
#include "core/core.h"
#include "core/texts.h"
#include "map/block_index.h"
#include "map/cells.h"
#include "map/characters.h"
#include "platform/platform.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/rules.h"
#include "rules/upward.h"
#include "rules/teams.h"
#include "rules/item_rules.h"
#include "rules/mesh.h"
#include "sample_root.h"
#include "support/installs.h"
#include "support/pass_clock.h"
#include "support/recorders.h"

namespace combattest {

std::vector<AIEvent> PostedEvents() {
    std::vector<AIEvent> out;
    for (const std::string& call : testsupport::HookCalls("PostCharacterEvent")) {
        AIEvent e{};
        unsigned side = 0, sideHigh = 0;
        // The recorder keeps each call as text, so the event is parsed back out of it. The two
        // side values pass through unsigned temporaries because their fields are only 16 bits
        // wide. A line that yields fewer than ten values fails the test but is still added, with
        // the unread fields at zero.
        const int n = std::sscanf(call.c_str(), "PostCharacterEvent:%u,%d,%u,%u,%d,%d,%d,%d,%d,%d", &e.priority,
                                  &e.state, &side, &sideHigh, &e.soldier, &e.params[0], &e.params[1], &e.params[2],
                                  &e.params[3], &e.params[4]);
        EXPECT_EQ(n, 10) << call;
        e.side = int16_t(side);
        e.sideHigh = uint16_t(sideHigh);
        out.push_back(e);
    }
    return out;
}

void ClearActionLog() {
    auto& calls = testsupport::Calls();
    // Only entries that start with the event's name go; calls recorded for other hooks stay in the
    // shared log.
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [](const std::string& c) { return c.rfind("PostCharacterEvent:", 0) == 0; }),
                calls.end());
    testsupport::ClearShownDialogs();
}

void ActionTest::SetUp() {
    CombatTest::SetUp();
    plat::ClearMessageBoxLog();
    ClearActionLog();
    const std::string root = KEZ_SAMPLE_ROOT;
    g_StartDirectory = root.substr(0, root.size() - 7);
    ASSERT_EQ(LoadTextList(root + "/Data/KEZ.TXT"), 1);
    BuildMap();
    // A fatal assertion inside BuildMap only leaves that function, so SetUp has to check and stop
    // here itself.
    if (HasFatalFailure()) return;
    ASSERT_EQ(AnimEngineCreate("KezAnim"), 1);
    ASSERT_EQ(AnimEngineOpenSprites("KezAnim"), 1);
    AnimEngineSetDrawEnabled(0);
    AnimEngineSetPause(0);
    CreateCharAnims();
    plat::UseFakeClock(true, 5000);
    // Fake time moves with the pump's passes, so a wait for the next frame ends after a set number
    // of passes, whatever the machine's speed.
    testsupport::AdvanceClockEachPass(1);
    g_AnimPacing = 100;
    AnimQueue[0] = -1;
    testsupport::InstallOwn<CombatForRules>(g_RulesCombatSeat);
    // What the local player is told comes through the game's message dialog.
    testsupport::RecordRulesDialogs();
    // The game's view, chat line and network answer are not linked here.
    testsupport::RecordComputerOpponentCalls({"PostCharacterEvent"});
    testsupport::RecordTacticalViewCalls({"RequestAfterActionRefresh", "ChatLine"});
    testsupport::RecordNetLinkCalls({"NetSendStepResult"});
    for (int16_t side = 0; side < 2; ++side) {
        InitTeamRecord(side);
        g_TeamTable[side].inPlay = 1;
        g_TeamTable[side].control = kControlHuman;
    }
}

void ActionTest::BuildMap() {
    Ground(kX0, kY0, kX1, kY1, 0);
    RebuildGrids();
    ResetBlockIndex();
}

void ActionTest::TearDown() {
    testsupport::StopClockEachPass();
    plat::UseFakeClock(false);
    g_AnimPacing = 0;
    g_StartDirectory.clear();
    CombatTest::TearDown();
}

void ActionTest::Soldier(int16_t n, int16_t x, int16_t y, int16_t facing, int16_t team, bool german,
                         int16_t posture) {
    // Has to come first: the assignments below overwrite fields of the record it fills.
    PlaceSoldier(n, x, y, 0, posture, facing, team);
    MsnChar* c = MsnCharAt(n);
    c->spriteType = german ? 8 : 0;
    c->nationBit = german ? 2 : 1;
    c->alliedMask = german ? 22 : 13;
    c->ap = 50;
    c->moveMode = 1;
    c->heldItem = -1;
    c->mayAct = 1;
    c->turnMoveMode = 255;
    // Nothing carried.
    for (auto& loc : c->mesh)
        for (auto& col : loc)
            for (int16_t& v : col) v = -1;
    for (int i = 0; i < 3; ++i) c->prevCell[i] = c->cell[i];
    // Eight codes per sprite type, one for each facing turned by half a circle. A German facing 6
    // gets 8 * 8 + ((6 + 4) & 7) = 66, an American facing 3 gets 7.
    SetCharacterClassCode(n, int16_t(c->spriteType * 8 + ((facing + 4) & 7)));
    ModifyCharAnim(n);
    // Set again last, so the requested facing stands whatever the two calls above made of it.
    c->facing = facing;
    SetSoldierBodyCells(n, 1);
}

std::string ActionTest::Text(int16_t n) {
    std::string t;
    GetTextString(n, &t);
    return t;
}

// Local messages go out without the text's line end.
bool ActionTest::Said(int16_t n) const {
    auto bare = [](std::string t) {
        while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
        return t;
    };
    // Both sides are stripped of trailing line ends, and then the whole text must match, not a
    // part of it.
    const std::string t = bare(Text(n));
    const std::vector<testsupport::ShownDialog>& shown = testsupport::ShownDialogs();
    return std::any_of(shown.begin(), shown.end(), [&](const testsupport::ShownDialog& m) { return bare(m.text) == t; });
}

void ActionTest::RefreshSight() {
    RefreshSightMatrix();
    UpdateTeamVisibility(0);
    UpdateLocalTeamVisibility();
}

int16_t CarryNewItem(int16_t n, int16_t category, int16_t def) {
    const int16_t item = CreateCarriedItem(n, category, def);
    for (int16_t loc = 0; loc < kMeshLocations; ++loc)
        if (PlaceItemInMesh(n, item, loc) == 1) return item;
    ADD_FAILURE() << "no room";
    return -1;
}

}  // namespace combattest
