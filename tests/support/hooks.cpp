// Test versions of the hook routines: they record their calls.
#include "core/core.h"
#include "core/hooks.h"
#include "core/shell.h"
#include "test_support.h"

using testsupport::Record;

int32_t GameWindowCreated() {
    Record("GameWindowCreated");
    return 1;
}

int32_t GameMessageFilter(plat::Wnd, uint32_t msg, uintptr_t, intptr_t, int32_t* useDefault, intptr_t* result) {
    // The two out parameters are written only on this path. In the other case they keep the values
    // the caller gave them.
    if (msg == plat::WM_KEYUP && !testsupport::Hooks().keyUpsReachTheWindow) {
        // Both programs consume key releases in their pre-filters.
        *useDefault = 0;
        *result = 0;
        return 1;
    }
    return testsupport::Hooks().messageFilterResult;
}

int32_t GamePauseFilter() {
    Record("GamePauseFilter");
    return 0;
}

int32_t GameDisplayModeChanged(int32_t mode) {
    Record("GameDisplayModeChanged:" + std::to_string(mode));
    return 1;
}

void RunGame() {
    Record("RunGame");
    // The callback runs before the pumping settings below are looked at, so what it sets there
    // still counts for this run.
    if (testsupport::Hooks().atRunGame) testsupport::Hooks().atRunGame();
    if (testsupport::Hooks().runGamePumpsUntilQuit) {
        // The loop has no exit of its own: it ends only when CorePumpMessage leaves by other means
        // than returning.
        for (;;) CorePumpMessage();
    }
    // The count is read again before each pass. Zero or less pumps nothing.
    for (int i = 0; i < testsupport::Hooks().runGamePasses; ++i) CorePumpMessage();
}

void GameShutdown() { Record("GameShutdown"); }

// The library tests' program has the headless shell; a test installs its own.
IShell& ProgramShell() {
    static HeadlessShell shell;
    return shell;
}

// ---- The game's chance draw: seedable, scriptable ----------------------------
#include <deque>

#include "random_script.h"

namespace {
uint32_t g_randomState = 1;
std::deque<int32_t> g_randomScript;
int32_t g_randomDraws = 0;
int32_t g_randomWorkerDraws = 0;
int32_t g_randomHandOver = 0;
std::vector<int32_t> g_randomBounds;
}  // namespace

namespace testsupport {
void SeedRandom(uint32_t seed) {
    g_randomState = seed;
    g_randomScript.clear();
    g_randomDraws = 0;
    g_randomWorkerDraws = 0;
    g_randomHandOver = 0;
    g_randomBounds.clear();
}
const std::vector<int32_t>& RandomBounds() { return g_randomBounds; }
// Replaces what is left of an earlier script; it does not append to it.
void ScriptRandom(const std::vector<int32_t>& values) { g_randomScript.assign(values.begin(), values.end()); }
int32_t RandomDrawCount() { return g_randomDraws; }
int32_t RandomHandOverDrawCount() { return g_randomWorkerDraws; }
uint32_t RandomState() { return g_randomState; }
}  // namespace testsupport

// The sight hand-off's draws are counted apart, as the game counts them.
void RandomSetHandOver(int32_t state) { g_randomHandOver = state; }

// The count and the bound are recorded before n is checked, so a draw with n <= 0 still shows in
// both, yet it uses up neither a scripted value nor a step of the seeded state.
int32_t Random(int32_t n) {
    ++g_randomDraws;
    g_randomBounds.push_back(n);
    if (g_randomHandOver != 0) ++g_randomWorkerDraws;
    if (n <= 0) return 0;
    if (!g_randomScript.empty()) {
        const int32_t v = g_randomScript.front();
        g_randomScript.pop_front();
        // The remainder keeps the sign of v, so n is added to bring it into 0 to n - 1: v = -1
        // with n = 6 gives -1, then 5.
        return ((v % n) + n) % n;
    }
    // Unsigned arithmetic wraps at 32 bits. From state 1 the next is 1103527590, whose upper half
    // is 16838, so n = 10 draws 8.
    g_randomState = g_randomState * 1103515245u + 12345u;
    return int32_t((g_randomState >> 16) % uint32_t(n));
}

void RandomSetTag(const char* text) { Record(std::string("RandomSetTag:") + (text ? text : "")); }

// ---- The map's per-cell routines: whatever the test installed ------------------
void DrawCharacterAtCell(int16_t x, int16_t y, int16_t level, int32_t sx, int32_t sy) {
    // With nothing installed the call draws nothing.
    if (auto f = testsupport::Hooks().drawCharacterAtCell) f(x, y, level, sx, sy);
}
void DrawNetPlayerMarker(int32_t sx, int32_t sy, int16_t set, int16_t index, int16_t x, int16_t y, int16_t level) {
    if (auto f = testsupport::Hooks().drawNetPlayerMarker) f(sx, sy, set, index, x, y, level);
}
void DrawCursorShape() {
    if (auto f = testsupport::Hooks().drawCursorShape) f();
}
