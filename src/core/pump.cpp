// The message pump, timer 1 and the eight countdown clocks.
#include <algorithm>
#include <climits>

#include "core/core.h"
#include "core/display.h"
#include "core/shell.h"
#include "platform/platform.h"

int32_t CountdownClocks[kCountdownClocks] = {};
uint32_t g_CoreCurrentTime = 0;
uint32_t g_CoreLastTickTime = 0;
int16_t g_CorePauseFlag = 0;
plat::Msg g_CorePumpMsg;

namespace {
constexpr uint32_t kTickMs = 100;
// How late a tick or a timer message may come to share a wake-up.
constexpr uint32_t kJoinMs = 20;

// The moment the innermost paced loop wants its next pass (CorePumpPacing),
// and how many passes were under way when it said so: a loop that a message
// of one of its passes opens (a dialog, a box) pumps one level deeper and
// waits as any idle loop does.
bool g_dueSet = false;
uint32_t g_dueAt = 0;
int g_dueDepth = 0;
int g_passDepth = 0;   // passes under way

void DecrementClocks() {
    for (int32_t& c : CountdownClocks)
        if (c != 0) --c;
}

// A taken message: accelerators first, WM_QUIT ends the program, the
// rest is translated and dispatched.
void HandleMessage(const plat::Msg& m) {
    if (plat::TranslateAccelerator(g_MainWindow, g_AccelTable, m)) return;
    if (m.message == plat::WM_QUIT) {
        ProgramExit().ExitGame();
        plat::ExitProcess(CoreExitCode());
    }
    plat::TranslateMessage(m);
    plat::DispatchMessage(m);
}

// Nothing queued: sleep until the next timer or software tick is due, a
// playing movie wants its next frame, or a message arrives, instead of
// spinning a core. The wait opens the pass, so the pass that follows a
// wake-up already takes what woke it: one pass a wake-up.
void IdleWait() {
    if (g_CorePauseFlag) return;
    uint32_t now = CoreGetTime();
    uint32_t sinceTick = now - g_CoreLastTickTime;
    uint32_t untilTick = sinceTick >= kTickMs ? 0 : kTickMs - sinceTick;
    if (untilTick == 0) return;
    uint32_t untilTimer = plat::NextTimerDue();
    // The tick and the clock timer drift apart and would each wake the
    // program on its own; when one comes due shortly before the other, the
    // earlier waits for the later, so both are served by one wake-up and stay
    // in step afterwards (the timer's period divides the tick's).
    if (untilTimer < untilTick && untilTick - untilTimer <= kJoinMs) untilTimer = untilTick;
    else if (untilTick < untilTimer && untilTimer - untilTick <= kJoinMs) untilTick = untilTimer;
    uint32_t movieMs = Shell().MovieIdleMs();
    uint32_t wait = std::min({untilTick, untilTimer, movieMs});
    if (wait == 0) return;
    // A paced loop's next step is not kept waiting for a tick; once it is
    // due the pass only shows what was drawn (a wait of 0) and goes on.
    if (g_dueSet && g_dueDepth == g_passDepth) {
        const int32_t untilDue = int32_t(g_dueAt - now);
        wait = untilDue <= 0 ? 0 : std::min(wait, uint32_t(untilDue));
    }
    plat::WaitMessage(wait);
}
}  // namespace

namespace {
int g_exitCode = kExitNormal;
}

void CoreSetExitCode(int code) { g_exitCode = code; }

int CoreExitCode() {
    if (g_CorePumpMsg.message == plat::WM_QUIT) return int(intptr_t(g_CorePumpMsg.wparam));
    return g_exitCode;
}

void CoreExitWithCode(int code) {
    CoreSetExitCode(code);
    ProgramExit().ExitGame();
    plat::ExitProcess(code);
}

uint32_t CoreGetTime() { return plat::GetTime(); }
void CoreEmptyStep() {}

void CoreResetClocks() {
    g_CoreCurrentTime = CoreGetTime();
    g_CoreLastTickTime = 0;
}

void CoreTickClocks() {
    g_CoreCurrentTime = CoreGetTime();
    if (int32_t(g_CoreLastTickTime) > int32_t(g_CoreCurrentTime)) g_CoreLastTickTime = g_CoreCurrentTime;
    if (g_CoreCurrentTime - g_CoreLastTickTime >= kTickMs) {
        DecrementClocks();
        g_CoreLastTickTime = g_CoreCurrentTime;
    }
}

void CoreTimerProc(plat::Wnd, uint32_t, uintptr_t, uint32_t) { DecrementClocks(); }

void CorePumpMessage() {
    IdleWait();
    ++g_passDepth;
    Shell().StormEffectsTick();
    Shell().NetPumpTick();
    if (g_DisplayDepth == 8) WindowScreen().CyclePaletteTick();
    CoreTickClocks();
    // Before the message is taken: a sound that ended is reported in the
    // same pass.
    SoundDevice().SoundPumpTick();
    plat::Msg m;
    if (plat::PeekMessage(&m, 0, 0, 0, true)) {
        g_CorePumpMsg = m;
        HandleMessage(m);
    } else {
        Shell().MovieTick();
    }
    if (g_CorePauseFlag) CorePauseLoop();
    // Whatever the pass drew is shown once, at its end.
    plat::FlushPresent();
    if (g_TestPumpPass) g_TestPumpPass();
    --g_passDepth;
}

CorePumpPacing::CorePumpPacing() : savedSet_(g_dueSet), savedAt_(g_dueAt), savedDepth_(g_dueDepth) {}

CorePumpPacing::~CorePumpPacing() {
    g_dueSet = savedSet_;
    g_dueAt = savedAt_;
    g_dueDepth = savedDepth_;
}

void CorePumpPacing::DueAt(uint32_t ms) {
    g_dueSet = true;
    g_dueAt = ms;
    g_dueDepth = g_passDepth;
}

void CorePumpPacing::DueNow() { DueAt(CoreGetTime()); }

void CorePumpPass() {
    CorePumpPacing now;
    now.DueNow();
    CorePumpMessage();
}

void CorePauseLoop() {
    while (g_CorePauseFlag) {
        plat::Msg m;
        if (plat::PeekMessage(&m, 0, 0, 0, true)) {
            g_CorePumpMsg = m;
            // WM_QUIT is never dropped: closing the program works while paused.
            if (m.message == plat::WM_QUIT || Program().GamePauseFilter() != 0) HandleMessage(m);
        } else {
            plat::WaitMessage(10);
        }
    }
}

void CoreWaitForMessage(uint32_t messageId) {
    plat::Msg m;
    if (!plat::PeekMessage(&m, g_MainWindow, messageId, messageId, false)) return;
    plat::PeekMessage(&m, g_MainWindow, messageId, messageId, true);
}

void PumpResetForTests() {
    for (int32_t& c : CountdownClocks) c = 0;
    g_CoreCurrentTime = 0;
    g_CoreLastTickTime = 0;
    g_CorePauseFlag = 0;
    g_CorePumpMsg = plat::Msg{};
    g_exitCode = kExitNormal;
    g_dueSet = false;
    g_dueAt = 0;
    g_dueDepth = 0;
    g_passDepth = 0;
}
KEZ_REGISTER_TEST_RESET(g_pumpResetRegistered, Core, &PumpResetForTests);
