// What a player hears through a first turn: the real program on the sample
// data root, headless, its mixer rendered a pass's worth of samples on
// every pump pass (the sample bank's sounds are tones, each id a pitch of
// its own). Into the first campaign mission, the view scrolled at the
// screen's edge until the ground's ambient loop plays, the turn ended from
// the popup of orders, the computer side's own turn under the
// hidden-movement screen, and back on the player's turn the in-game menu:
// there the screen's music plays and the mission's loop is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <regex>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/shell.h"
#include "game/flow_steps.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "step_doubles.h"
#include "map/view.h"
#include "menu/menu.h"
#include "mkdata/mkdata.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "program_child.h"
#include "records/soldier.h"
#include "records/team.h"
#include "sound/ambient.h"
#include "sound/sound.h"
#include "startup/startup.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "support/sample_root.h"
#include "support/script_clicks.h"
#include "support/script_driver.h"
#include "support/test_support.h"
#include "support/tone_level.h"

namespace {

using testsupport::AddClick;
using testsupport::ScriptMark;
using testsupport::ScriptStep;

// The script's fake clock moves 10 ms a pass: the mixer renders as much.
constexpr uint32_t kMsPerPass = 10;
constexpr int kFramesPerPass = int(plat::kAudioOutputRate * kMsPerPass / 1000);
// The last second rendered is what a check listens to.
constexpr size_t kListenFrames = plat::kAudioOutputRate;

StepDoubles g_realSteps;
FlowDoubles g_realFlow;
void (*g_scriptPass)() = nullptr;
std::deque<int16_t> g_heard;
int16_t g_humanSide = -1;
int32_t g_turnAtEnd = -1;
int32_t g_loopSound = 0;   // the ambient loop heard on the map
int g_rightX = 0, g_rightY = 0;

void RenderPass() {
    if (plat::AudioMixer* m = CS_GetMixer()) {
        int16_t out[kFramesPerPass];
        m->Render(out, kFramesPerPass);
        g_heard.insert(g_heard.end(), out, out + kFramesPerPass);
        while (g_heard.size() > kListenFrames) g_heard.pop_front();
    }
    g_scriptPass();
}

// The amplitude of one pitch in the last second rendered.
double Level(uint32_t hz) {
    return g_heard.size() < kListenFrames ? 0 : testsupport::ToneLevel(g_heard.begin(), g_heard.end(), hz);
}

// A tone at the quietest volume a player sets still reads some hundreds;
// a tone that does not play reads next to nothing.
std::string Heard(uint32_t hz) {
    const double level = Level(hz);
    return level > 200 ? "heard" : level < 20 ? "silent" : "faint";
}

// The view loop that plays now (channels 1 to 4 follow what the view shows).
int32_t PlayingViewLoop() {
    for (int32_t c = 1; c <= 4; ++c) {
        const AmbientChannel* ch = GetAmbientChannel(c);
        if (ch && ch->handle > 0 && !CS_IsSoundDone(ch->handle)) return ch->soundId;
    }
    return 0;
}

// The pointer held at the left edge scrolls the view.
void StartEdgeScroll() { plat::InjectMouseMove(0, 200); }
void EndEdgeScroll() { plat::InjectMouseMove(320, 240); }

void MarkMapSound() {
    g_loopSound = PlayingViewLoop();
    ScriptMark(g_loopSound > 0 ? "map loop " + Heard(mkdata::BankToneFrequency(g_loopSound)) : "map no loop");
}

// The popup of orders opened on the selected soldier's cell.
void RightClickOnSelected() {
    const TeamRecord* t = TeamAt(CurrentSide);
    const MsnChar* c = t ? MsnCharAt(t->soldier) : nullptr;
    g_rightX = 200;
    g_rightY = 200;
    if (c) testsupport::ViewCellPoint(c->cell[0], c->cell[1], &g_rightX, &g_rightY);
    g_humanSide = CurrentSide;
    g_turnAtEnd = g_GameTurnCounter;
    plat::InjectMouseMove(g_rightX, g_rightY);
    plat::InjectMouseButton(3, true, g_rightX, g_rightY, 1);
}
void RightRelease() { plat::InjectMouseButton(3, false, g_rightX, g_rightY, 1); }

void MarkMenuSound() {
    const std::string loop = g_loopSound > 0 ? Heard(mkdata::BankToneFrequency(g_loopSound)) : "unknown";
    ScriptMark(std::string("game menu ") + g_MenuTable[1].name + " loop " + loop + " music " +
               Heard(mkdata::BankToneFrequency(624)));
}

void InstallMarkers() {
    g_realSteps = g_StepDoubles;
    // The player's turn again once the computer's sides have played theirs.
    g_StepDoubles.TacticalInputLoop = []() -> int16_t {
        if (g_turnAtEnd >= 0 && g_GameTurnCounter != g_turnAtEnd && CurrentSide == g_humanSide) {
            g_turnAtEnd = -1;
            ScriptMark("player again");
        }
        return g_realSteps.TacticalInputLoop();
    };
    ScriptMark("begin");
}

class MissionSound : public testsupport::SampleRootChild {};

TEST_F(MissionSound, ChildListensThroughTheFirstTurn) {
    if (!std::getenv("KEZ_E2E_CHILD")) GTEST_SKIP() << "started by AmbientLoopStopsWhenTheComputerPlays";
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, InstallMarkers});
    // New campaign with three soldiers, outfitting done.
    testsupport::AddNewCampaignClicks(&steps);
    // The map: scrolled, then listened to for a second and more.
    steps.push_back({nullptr, 1500, StartEdgeScroll});
    steps.push_back({nullptr, 60, EndEdgeScroll});
    // The loop's first buffers are filled by the sound engine's own thread,
    // which a busy machine may run late: listen once a second of it is heard.
    steps.push_back({nullptr, 200, MarkMapSound, [] {
                         const int32_t loop = PlayingViewLoop();
                         return loop > 0 && Level(mkdata::BankToneFrequency(loop)) > 200;
                     }});
    // End the turn from the popup; the computer side plays its own.
    steps.push_back({nullptr, 5, RightClickOnSelected});
    steps.push_back({nullptr, 4, RightRelease});
    AddClick<2, 11>(&steps, nullptr, 100);
    // Back to the player: the panel's game-menu button, listened to, then
    // quit, yes.
    AddClick<2, 5>(&steps, "player again", 300);
    steps.push_back({nullptr, 400, MarkMenuSound});
    AddClick<3, 5>(&steps, nullptr, 5);
    AddClick<2, 2>(&steps, nullptr, 5);
    AddClick<2, 13>(&steps, nullptr, 200);

    // The mixer has no device: this test renders it.
    plat::SetAudioManualForTests(true);
    testsupport::MarkFrontEndEntry(&g_realFlow);
    testsupport::PrintCallsAtExit();
    testsupport::StartScript(std::move(steps), kMsPerPass, 150000);
    g_scriptPass = g_TestPumpPass;
    g_TestPumpPass = RenderPass;
    WinMain(nullptr, nullptr, "", 1);
}

TEST_F(MissionSound, AmbientLoopStopsWhenTheComputerPlays) {
    if (std::getenv("KEZ_E2E_CHILD")) GTEST_SKIP() << "the child runs ChildListensThroughTheFirstTurn";
    const ChildResult run = RunChild("MissionSound.ChildListensThroughTheFirstTurn", 280);
    const std::string& text = run.text;
    EXPECT_EQ(run.status, 0) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("CALLS: frontend:[0-9a-f]+/[0-9]+,begin:[0-9a-f]+/[0-9]+,"
                                                   "map loop heard:[0-9a-f]+/[0-9]+,player again:[0-9a-f]+/[0-9]+,"
                                                   "game menu [A-Za-z]+ loop silent music heard:")))
        << text;
}

}  // namespace
