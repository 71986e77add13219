// The computer's side as a player meets it. A custom map made with the
// scenario builder's own tools (its delete tools, its character tool, the
// Character Stats store and the outfitting's items): one American of the
// player's, a German patroller eight cells in front of him, facing him, and
// a German guard far off. The real program plays it from the begin menu:
// "Follow computer" switched on in the game settings, the custom mission
// chosen in its chooser, and every turn of the player's ended through the
// popup of orders with mouse clicks. The computer's side plays its real
// turns: the patroller sees the American and fires at him, and while he
// fires the view travels to him in steps the player can follow and shows
// him.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ai/ai.h"
#include "ai_soak_fixture.h"
#include "combat/ammo.h"
#include "combat/firing.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "core/shell.h"
#include "core/texts.h"
#include "display/display.h"
#include "game/flow_steps.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "rules/install.h"
#include "step_doubles.h"
#include "map/cells.h"
#include "map/characters.h"
#include "combat/prim_common.h"
#include "map/edit.h"
#include "map/upward.h"
#include "map/tiles.h"
#include "map/view.h"
#include "menu/menu.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "records/action_code.h"
#include "records/items.h"
#include "records/mission.h"
#include "records/roster.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mapfiles.h"
#include "rules/mesh.h"
#include "rules/mission_slots.h"
#include "rules/predicates.h"
#include "rules/stats.h"
#include "startup/startup.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "support/installs.h"
#include "support/menu_points.h"
#include "support/sample_root.h"
#include "support/script_driver.h"
#include "support/test_support.h"
#include "custom_map_child.h"
#include "program_child.h"
#include "view_points.h"

namespace {

using testsupport::ScriptMark;
using testsupport::ScriptStep;

// ---- The map, made with the builder's tools ---------------------------------------------

constexpr const char* kMapName = "Aim";
using custommap::FreeGround;
using custommap::GermanFacing;
using custommap::Outfit;
using custommap::PlaceWithTool;
constexpr int16_t kAmericanRifleman = custommap::kAmericanRifleman;
constexpr int16_t kRange = 8;             // cells between the American and the patroller

struct RangeCells {
    int16_t american[2], patroller[2], guard[2];
};

// An American on free ground with a clear row of ground kRange cells
// towards -y, where the patroller stands; a guard at least 18 cells from
// both.
bool FindCells(RangeCells* r) {
    return custommap::FindClearStrip(kRange, 0, [r](int16_t x, int16_t y) {
        for (int16_t gy = int16_t(g_MapBounds.y_min + 1); gy < g_MapBounds.y_max - 1; ++gy)
            for (int16_t gx = int16_t(g_MapBounds.x_min + 1); gx < g_MapBounds.x_max - 1; ++gx) {
                const int far = std::min(std::max(std::abs(gx - x), std::abs(gy - y)),
                                         std::max(std::abs(gx - x), std::abs(gy - (y - kRange))));
                if (far < 18 || !FreeGround(gx, gy)) continue;
                *r = RangeCells{{x, y}, {x, int16_t(y - kRange)}, {gx, gy}};
                return true;
            }
        return false;
    });
}

// The custom map of the copied data root below `root`: the first sample
// custom map that loads, emptied of soldiers, objects and reinforcement
// points with the builder's delete tools, and peopled anew.
std::string MakeRangeMap(const std::string& root, RangeCells* cells) {
    const std::string emptied = custommap::LoadEmptiedCustomMap(root);
    if (!emptied.empty()) return emptied;
    if (!FindCells(cells)) return "no open ground";
    const int16_t american = PlaceWithTool(kAmericanRifleman, cells->american[0], cells->american[1]);
    const int16_t guard = PlaceWithTool(GermanFacing(7), cells->guard[0], cells->guard[1]);
    const int16_t patroller = PlaceWithTool(GermanFacing(5), cells->patroller[0], cells->patroller[1]);
    if (american < 0 || guard < 0 || patroller <= guard) return "a soldier was not placed";
    // Character Stats: the guard holds his post, the patroller paces.
    SetCharAIType(guard, 6);
    SetCharAIType(patroller, 1);
    if (!Outfit(american, {{1, 20}, {4, 15}}) || !Outfit(guard, {{1, 16}, {4, 12}}) ||
        !Outfit(patroller, {{1, 16}, {4, 12}, {4, 12}}))
        return "no room for the kit";
    return custommap::SaveCustomMap(root, kMapName, "A German patrol in the open.");
}

// ---- The child: the program played ------------------------------------------------------

StepDoubles g_realSteps;
FlowDoubles g_realFlow;
void (*g_driverPass)() = nullptr;

struct Player {
    bool waiting = false;     // the mission waits for the player's order
    int idle = 0;             // passes since the last input
    int step = 0;             // of the end-turn clicks
};
Player g_player;

struct Fire {
    bool active = false;
    int16_t shooter = -1, turn = -1, roundsBefore = -1;
    std::set<std::pair<int32_t, int32_t>> originsBefore;   // view places before he was in view
    int shownPasses = 0;
    std::pair<int32_t, int32_t> last{-1, -1};
};
Fire g_fire;

std::pair<int32_t, int32_t> ViewOrigin() { return {g_ViewState.view.originX, g_ViewState.view.originY}; }

void Report(const std::string& what) {
    ScriptMark(what);
    CoreExitWithCode(0);
}

// The computer's fire order is over once anything else asks for an order.
void FinishFire() {
    if (!g_fire.active) return;
    g_fire.active = false;
    Report("fired by " + std::to_string(g_fire.shooter) + " in turn " + std::to_string(g_fire.turn) + " rounds " +
           std::to_string(g_fire.roundsBefore) + ">" + std::to_string(GetWeaponAmmo(g_fire.shooter)) + " shown " +
           std::to_string(g_fire.shownPasses) + " view steps " + std::to_string(g_fire.originsBefore.size()));
}

void WatchFire() {
    if (!g_fire.active) return;
    const MsnChar* c = MsnCharAt(g_fire.shooter);
    if (!c) return;
    if (viewpoints::CellShownBesidePanel(c->cell[0], c->cell[1], c->cell[2]) && IsSeenByViewingSide(g_fire.shooter)) {
        ++g_fire.shownPasses;
    } else if (g_fire.shownPasses == 0) {
        g_fire.originsBefore.insert(ViewOrigin());
    }
}

using custommap::Press;

// The player's turn: a right click on his soldier opens the popup of
// orders, a left click on its "End turn" ends the turn. A message over the
// map (a reaction's announcement) is answered with its button.
void PlayPass() {
    ++g_player.idle;
    if (std::string(g_MenuTable[1].name) == "Message" && g_player.idle > 40) {
        int x = 1, y = 1;
        testsupport::MenuItemCentre(2, 13, &x, &y);
        Press(1, x, y);
        plat::InjectMouseButton(1, false, x, y, 1);
        g_player.idle = 0;
        return;
    }
    if (!g_player.waiting || g_player.idle < 40) return;
    g_player.idle = 0;
    const TeamRecord* t = TeamAt(CurrentSide);
    const MsnChar* c = t ? MsnCharAt(t->soldier) : nullptr;
    switch (g_player.step++ % 4) {
        case 0: {
            int x = 200, y = 200;
            if (c) viewpoints::CellPoint(c->cell[0], c->cell[1], &x, &y);
            Press(3, x, y);
            break;
        }
        case 1: plat::InjectMouseButton(3, false, custommap::g_handX, custommap::g_handY, 1); break;
        case 2: {
            int x = 1, y = 1;
            testsupport::MenuItemCentre(2, 11, &x, &y);
            Press(1, x, y);
            break;
        }
        default: plat::InjectMouseButton(1, false, custommap::g_handX, custommap::g_handY, 1); break;
    }
}

void ChildPass() {
    g_driverPass();
    WatchFire();
    PlayPass();
}

void InstallWatchers() {
    g_realSteps = g_StepDoubles;
    g_StepDoubles.TacticalInputLoop = []() -> int16_t {
        FinishFire();
        ScriptMark("order wait side " + std::to_string(CurrentSide) + " turn " + std::to_string(g_GameTurnCounter));
        g_player.waiting = true;
        g_player.step = 0;
        const int16_t r = g_realSteps.TacticalInputLoop();
        g_player.waiting = false;
        return r;
    };
    g_StepDoubles.RunAITurn = [](int32_t side) {
        FinishFire();
        g_realSteps.RunAITurn(side);
        const TeamRecord* t = TeamAt(int16_t(side));
        if (!t || t->action != ACTION_FIRE_GUN) return;
        g_fire = Fire{};
        g_fire.active = true;
        g_fire.shooter = t->soldier;
        g_fire.turn = g_GameTurnCounter;
        g_fire.roundsBefore = GetWeaponAmmo(t->soldier);
    };
    g_StepDoubles.CheckMissionEnd = []() -> int16_t {
        FinishFire();
        if (g_GameTurnCounter >= 5) Report("no shot by turn " + std::to_string(g_GameTurnCounter));
        return g_realSteps.CheckMissionEnd();
    };
}

using custommap::AddClick;
using custommap::Release;

class ComputerSideScript : public custommap::CustomMapChild {};

TEST_F(ComputerSideScript, APatrollerFiresAtTheSquadAndTheViewFollowsHim) {
    const std::string cd = RootForTheBuilder("cd");
    ASSERT_NE(cd, "");
    RangeCells cells{};
    ASSERT_EQ(MakeRangeMap(cd + "/tarrow", &cells), "");
    RootForTheProgram(cd);

    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] { ScriptMark("begin"); }});
    // Options, Game Settings: "Follow computer" on, accepted, back.
    AddClick<3, 4>(&steps, 5);
    AddClick<2, 2>(&steps, 5);
    AddClick<2, 6>(&steps, 300);
    AddClick<2, 2>(&steps, 5);
    AddClick<2, 7>(&steps, 300);
    AddClick<3, 2>(&steps, 5);
    AddClick<2, 3>(&steps, 300);
    // New game, custom mission; the chooser lists the folder's maps sorted
    // by name, ten rows at a time: scrolled on to the map, its row, accepted.
    const int entry = custommap::ChooserEntry(cd + "/tarrow/Custom_G", kMapName);
    ASSERT_GT(entry, 0);
    custommap::AddCustomMissionClicks(&steps, entry);
    EXPECT_EXIT(
        {
            InstallWatchers();
            g_realFlow = g_FlowDoubles;
            g_FlowDoubles.RunFrontEnd = [] {
                ScriptMark("frontend");
                g_realFlow.RunFrontEnd();
            };
            g_FlowDoubles.StartMission = [](const char* map) -> int16_t {
                const std::string path = map ? map : "";
                ScriptMark("follow " + std::to_string(WatchComputerOn()) + " map " +
                           path.substr(path.find_last_of("\\/") + 1));
                return g_realFlow.StartMission(map);
            };
            testsupport::PrintCallsAtExit();
            testsupport::StartScript(std::move(steps), 10, 60000);
            g_driverPass = g_TestPumpPass;
            g_TestPumpPass = ChildPass;
            WinMain(nullptr, nullptr, "", 1);
        },
        ::testing::ExitedWithCode(0),
        "follow 1 map Aim.MAP:[0-9a-f]+/[0-9]+,.*fired by [0-9]+ in turn [0-4] rounds ([1-9][0-9]*)>[0-9]+ shown "
        "[1-9][0-9]* view steps ([3-9]|[1-9][0-9]+):");
}

}  // namespace

// ---- The hit chance of the sample's soldiers ------------------------------------------------

namespace aisoak {
namespace {

// A rifleman of the sample squad, his statistics rolled as a new platoon's
// are, standing in the open on the first campaign map with his own rifle
// and not moved: his chance to hit falls with the range, and at 20 cells
// one shot in four or more misses. (On the sample data before, every
// soldier hit whatever he aimed at within 50 cells.)
TEST_F(AIWorld, ASampleRiflemanMissesMoreTheFartherHeAims) {
    ASSERT_TRUE(StartSquadMission("Msn_G/Kasserin.MAP", kModeCampaign, 7, 1, true));
    int16_t s = -1;
    for (int16_t n = 0; n < kMissionSlots && s < 0; ++n)
        if (g_MsnChar[n].rosterLink >= 0 && IsPlacementSlotUsed(n)) s = n;
    ASSERT_GE(s, 0);
    MsnChar& c = g_MsnChar[s];
    ASSERT_EQ(GetItemCategory(c.heldItem), kCatFirearms);
    c.turnMoveMode = 255;
    c.posture = kPostureStanding;
    int16_t last = 101;
    for (int16_t range : {2, 10, 20, 30}) {
        SCOPED_TRACE(range);
        const int16_t chance = Target_GetHitChance(s, CellAimPoint(c.cell[0], int16_t(c.cell[1] - range), 0));
        EXPECT_LT(chance, last);
        last = chance;
        if (range == 20) {
            EXPECT_LE(chance, 75);
            EXPECT_GE(chance, 30);
        }
    }
}

}  // namespace
}  // namespace aisoak
