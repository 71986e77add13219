// The library tests' program: it records its calls and does what the test
// asks (test_support.h: Hooks). Every reset installs it.
#include "core/core.h"
#include "core/shell.h"
#include "test_support.h"

using testsupport::Record;

namespace {
class RecordingProgram final : public IProgram {
public:
    int32_t GameWindowCreated() override {
        Record("GameWindowCreated");
        return 1;
    }

    int32_t GameMessageFilter(plat::Wnd, uint32_t msg, uintptr_t, intptr_t, int32_t* useDefault,
                              intptr_t* result) override {
        if (msg == plat::WM_KEYUP && !testsupport::Hooks().keyUpsReachTheWindow) {
            // Both programs consume key releases in their pre-filters.
            *useDefault = 0;
            *result = 0;
            return 1;
        }
        return testsupport::Hooks().messageFilterResult;
    }

    int32_t GamePauseFilter() override {
        Record("GamePauseFilter");
        return 0;
    }

    int32_t GameDisplayModeChanged(int32_t mode) override {
        Record("GameDisplayModeChanged:" + std::to_string(mode));
        return 1;
    }

    void RunGame() override {
        Record("RunGame");
        if (testsupport::Hooks().atRunGame) testsupport::Hooks().atRunGame();
        if (testsupport::Hooks().runGamePumpsUntilQuit) {
            for (;;) CorePumpMessage();
        }
        for (int i = 0; i < testsupport::Hooks().runGamePasses; ++i) CorePumpMessage();
    }

    void GameShutdown() override { Record("GameShutdown"); }

    // The library tests' program has the headless shell; a test installs its own.
    IShell& ProgramShell() override { return shell_; }

private:
    HeadlessShell shell_;
};

RecordingProgram g_recordingProgram;
}  // namespace

KEZ_REGISTER_TEST_RESET(g_recordingProgramRegistered, Game, [] { g_ProgramSeat.Use(&g_recordingProgram); });

// ---- The game's chance draws: seeded, scriptable -------------------------------
// The library tests draw from the game's own streams (core/chance.h),
// seeded alike at every reset; a test may script the next values and reads
// the bound of every draw.
#include <deque>

#include "core/chance.h"
#include "random_script.h"

namespace {
std::deque<int32_t> g_randomScript;
std::vector<int32_t> g_randomBounds;

// A scripted value replaces the draw; a draw of no count is the stream's.
bool ScriptedDraw(int32_t n, int32_t* value) {
    g_randomBounds.push_back(n);
    if (n <= 0 || g_randomScript.empty()) return false;
    const int32_t v = g_randomScript.front();
    g_randomScript.pop_front();
    *value = ((v % n) + n) % n;
    return true;
}
}  // namespace

namespace testsupport {
void SeedRandom(uint32_t seed) {
    RandomSeed(int32_t(seed));
    RandomSeedWorker(int32_t(seed));
    RandomResetDrawCounts();
    g_randomScript.clear();
    g_randomBounds.clear();
    g_TestRandomDraw = &ScriptedDraw;
    g_TestRandomTag = [](const char* text) { Record(std::string("RandomSetTag:") + (text ? text : "")); };
}
const std::vector<int32_t>& RandomBounds() { return g_randomBounds; }
void ScriptRandom(const std::vector<int32_t>& values) { g_randomScript.assign(values.begin(), values.end()); }
int32_t RandomDrawCount() { return RandomMainDrawCount() + RandomWorkerDrawCount(); }
int32_t RandomHandOverDrawCount() { return RandomWorkerDrawCount(); }
uint32_t RandomState() {
    uint32_t h = 2166136261u;
    auto mix = [&h](int32_t v) { h = (h ^ uint32_t(v)) * 16777619u; };
    for (int i = 0; i < kRandomTableSize; ++i) mix(RandomTable()[i]);
    mix(RandomIndex());
    mix(RandomWorkerIndex());
    return h;
}
}  // namespace testsupport

// Every test starts from the same seeded streams (after the core's reset).
KEZ_REGISTER_TEST_RESET(g_testRandomResetRegistered, Game, [] { testsupport::SeedRandom(1); });
