// A soldier in the tank of the first campaign mission, played the way a
// player plays it: the real program on the sample data root, headless, from
// the begin menu into the mission; the soldier steps onto the tank's edge,
// boards it from the popup of orders and orders an attack. The sample tank
// has no shell in its gun, and what the player is told must say so.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "combat/prim_common.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "game/wiring.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "menu/menu.h"
#include "program_child.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/predicates.h"
#include "rules/upward.h"
#include "startup/startup.h"
#include "support/child_process.h"
#include "support/installs.h"
#include "support/sample_root.h"
#include "support/script_clicks.h"
#include "support/script_driver.h"
#include "support/test_support.h"

namespace {

using testsupport::AddClick;
using testsupport::PressLeftAt;
using testsupport::ReleaseLeft;
using testsupport::ScriptMark;
using testsupport::ScriptStep;
using testsupport::ViewCellPoint;

// The first mission's tank's centre and the edge cell west of it.
constexpr int16_t kTankX = 63, kTankY = 45, kEdgeX = 62, kEdgeY = 45;

FlowDoubles g_realFlow;
int16_t g_rider = -1;

int g_rx = 1, g_ry = 1;
void RightClickOnCell(int16_t x, int16_t y) {
    g_rx = g_ry = 1;
    ViewCellPoint(x, y, &g_rx, &g_ry);
    plat::InjectMouseMove(g_rx, g_ry);
    plat::InjectMouseButton(3, true, g_rx, g_ry, 1);
}
void RightRelease() { plat::InjectMouseButton(3, false, g_rx, g_ry, 1); }

// A soldier's order that is refused tells the player why in the message
// box; the run notes each such text as the program shows it.
class MessageNotingFlow final : public TacticalGameFlow {
public:
    int16_t ShowGameDialog(const char* text, int16_t type, int16_t flag) override {
        ScriptMark(std::string("message ") + (text ? text : ""));
        return TacticalGameFlow::ShowGameDialog(text, type, flag);
    }
};
void RecordMessages() { testsupport::InstallOwn<MessageNotingFlow>(g_GameFlowSeat); }

// The selected soldier is set on the tank's west edge cell (the walk there
// is not what this run is about), the view centred on the tank.
void StandOnTheTanksEdge() {
    const TeamRecord* t = TeamAt(CurrentSide);
    g_rider = t ? t->soldier : int16_t(-1);
    MsnChar* c = MsnCharAt(g_rider);
    if (!c || FindVehicleAtCell(kTankX, kTankY, 0) < 0) {
        ScriptMark("no soldier or no tank");
        return;
    }
    SetSoldierBodyCells(g_rider, 0);
    SetCellOccupied(c->cell[0], c->cell[1], c->cell[2], 0);
    PlaceCharacterAtCell(g_rider, kEdgeX, kEdgeY, 0);
    c->cell[0] = c->prevCell[0] = kEdgeX;
    c->cell[1] = c->prevCell[1] = kEdgeY;
    c->cell[2] = c->prevCell[2] = 0;
    SetCellOccupied(kEdgeX, kEdgeY, 0, 1);
    SetSoldierBodyCells(g_rider, 1);
    c->ap = 60;
    CentreViewOnCell(kTankX, kTankY, 0);
    RecordMessages();
    ScriptMark("on the edge");
}

void RightClickOnRider() { RightClickOnCell(kEdgeX, kEdgeY); }
void RightClickOnTank() { RightClickOnCell(kTankX, kTankY); }

void MarkBoarded() {
    ScriptMark(GetCharacterPlacementType(g_rider) == kPlacementInVehicle ? "inside" : "still outside");
}

// The attack's target: a cell south of the tank, in view.
void ClickTarget() {
    int x = 1, y = 1;
    ViewCellPoint(int16_t(kTankX - 1), int16_t(kTankY + 3), &x, &y);
    PressLeftAt(x, y);
}

class VehicleScript : public testsupport::SampleRootChild {};

TEST_F(VehicleScript, ChildOrdersAnAttackFromTheUnloadedTank) {
    if (!std::getenv("KEZ_E2E_CHILD")) GTEST_SKIP() << "started by TheEmptyGunIsNamedWhenATankAttackIsOrdered";
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] {}});
    testsupport::AddNewCampaignClicks(&steps);
    steps.push_back({nullptr, 1500, StandOnTheTanksEdge});
    // Board: the popup's vehicle entry, then its enter entry.
    steps.push_back({nullptr, 100, RightClickOnRider});
    steps.push_back({nullptr, 4, RightRelease});
    AddClick<2, 12>(&steps, nullptr, 100);
    AddClick<6, 2>(&steps, nullptr, 100);
    steps.push_back({nullptr, 300, MarkBoarded});
    // Attack from inside: the popup's attack entry, then the target.
    steps.push_back({nullptr, 5, RightClickOnTank});
    steps.push_back({nullptr, 4, RightRelease});
    AddClick<2, 13>(&steps, nullptr, 100);
    steps.push_back({nullptr, 100, ClickTarget});
    steps.push_back({nullptr, 4, ReleaseLeft});
    // The message's OK, then quit from the game menu.
    AddClick<2, 13>(&steps, nullptr, 300);
    AddClick<2, 5>(&steps, nullptr, 200);
    AddClick<3, 5>(&steps, nullptr, 400);
    AddClick<2, 2>(&steps, nullptr, 5);
    AddClick<2, 13>(&steps, nullptr, 200);
    testsupport::MarkFrontEndEntry(&g_realFlow);
    testsupport::PrintCallsAtExit();
    testsupport::StartScript(std::move(steps), 10, 90000);
    WinMain(nullptr, nullptr, "", 1);
}

TEST_F(VehicleScript, TheEmptyGunIsNamedWhenATankAttackIsOrdered) {
    if (testsupport::kSanitizedBuild) GTEST_SKIP() << "timed in pump passes: runs in the default build";
    if (std::getenv("KEZ_E2E_CHILD")) GTEST_SKIP() << "the child runs ChildOrdersAnAttackFromTheUnloadedTank";
    const ChildResult run = RunChild("VehicleScript.ChildOrdersAnAttackFromTheUnloadedTank", 240);
    const std::string& text = run.text;
    EXPECT_EQ(run.status, 0) << text;
    // Boarded, then told, once, that the gun holds no shell.
    EXPECT_TRUE(std::regex_search(
        text, std::regex("on the edge:[0-9a-f]+/[0-9]+,inside:[0-9a-f]+/[0-9]+,message The gun is not loaded\\.:[0-9a-f]+/[0-9]+\nEXIT: 0")))
        << text;
}

}  // namespace
