// The pump pass, timer 1 and the countdown clocks, on a fake clock; the
// waits of an idle pass and of a paced loop's passes, on the real one.
#include <gtest/gtest.h>

#include <vector>

#include "core/core.h"
#include "core/display.h"
#include "core/shell.h"
#include "platform/platform.h"
#include "platform/wait_source.h"
#include "support/fixture.h"
#include "support/recorders.h"

namespace {

using testsupport::Record;

class PumpTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        plat::UseFakeClock(true, 10000);
        plat::WindowDesc d;
        d.proc = CoreWindowProc;
        g_MainWindow = plat::CreateMainWindow(d);
        plat::FlushMessages();
        CoreResetClocks();
    }
    void Drain() {
        // Passes until the queue is empty, without moving the clock.
        for (int i = 0; i < 20; ++i) CorePumpMessage();
    }
};

TEST_F(PumpTest, FirstPassTicksAtOnceThenEveryHundredMilliseconds) {
    CountdownClocks[0] = 5;
    CountdownClocks[3] = 1;
    CorePumpMessage();
    EXPECT_EQ(CountdownClocks[0], 4);
    EXPECT_EQ(CountdownClocks[3], 0);
    plat::AdvanceFakeTime(99);
    CorePumpMessage();
    EXPECT_EQ(CountdownClocks[0], 4);
    plat::AdvanceFakeTime(1);
    CorePumpMessage();
    EXPECT_EQ(CountdownClocks[0], 3);
    EXPECT_EQ(CountdownClocks[3], 0);   // a clock at 0 stays there
    // A late pass drops the surplus: 350 ms late still ticks once.
    plat::AdvanceFakeTime(350);
    CorePumpMessage();
    EXPECT_EQ(CountdownClocks[0], 2);
    plat::AdvanceFakeTime(60);
    CorePumpMessage();
    EXPECT_EQ(CountdownClocks[0], 2);
}

TEST_F(PumpTest, ClockThatJumpsBackwardsRestartsTheTick) {
    plat::SetFakeTime(0x7FFFFFF0u);
    CoreTickClocks();   // ticks (long since the last tick) and records the time
    CountdownClocks[1] = 10;
    plat::SetFakeTime(0x80000010u);   // the signed clock wrapped
    CoreTickClocks();
    EXPECT_EQ(CountdownClocks[1], 10);
    EXPECT_EQ(g_CoreLastTickTime, 0x80000010u);
    plat::SetFakeTime(0x80000010u + 100);
    CoreTickClocks();
    EXPECT_EQ(CountdownClocks[1], 9);
}

TEST_F(PumpTest, TimerOneDecrementsOncePerIntervalAndMergesMissedOnes) {
    ASSERT_TRUE(plat::SetTimer(g_MainWindow, 1, 50, CoreTimerProc));
    CorePumpMessage();   // the software tick fires at once
    CountdownClocks[2] = 100;
    plat::AdvanceFakeTime(50);
    Drain();
    EXPECT_EQ(CountdownClocks[2], 99);   // one timer message, no software tick yet
    plat::AdvanceFakeTime(50);           // 100 ms since the first pass: both sources
    Drain();
    EXPECT_EQ(CountdownClocks[2], 97);
    plat::AdvanceFakeTime(1000);         // twenty missed intervals, ten missed ticks
    Drain();
    EXPECT_EQ(CountdownClocks[2], 95);
}

TEST_F(PumpTest, ClocksReachZeroAfterExactlyNSteps) {
    for (int n : {1, 3, 8}) {
        CountdownClocks[7] = n;
        for (int i = 0; i < n - 1; ++i) CoreTimerProc(g_MainWindow, plat::WM_TIMER, 1, 0);
        EXPECT_EQ(CountdownClocks[7], 1);
        CoreTimerProc(g_MainWindow, plat::WM_TIMER, 1, 0);
        EXPECT_EQ(CountdownClocks[7], 0);
        CoreTimerProc(g_MainWindow, plat::WM_TIMER, 1, 0);
        EXPECT_EQ(CountdownClocks[7], 0);
    }
}

TEST_F(PumpTest, PassRunsItsStepsInOrderAndTheIdleStepOnlyOnAnEmptyQueue) {
    testsupport::RecordShellCalls({"StormEffectsTick", "MovieTick"});
    testsupport::RecordWindowScreenCalls({"CyclePaletteTick"});
    plat::PostMessage(g_MainWindow, plat::WM_USER, 0, 0);
    CorePumpMessage();
    CorePumpMessage();
    EXPECT_EQ(testsupport::JoinedCalls(),
              "StormEffectsTick,CyclePaletteTick,StormEffectsTick,CyclePaletteTick,MovieTick");
    EXPECT_EQ(g_CorePumpMsg.message, uint32_t(plat::WM_USER));
}

// What a pass draws: rectangles from its ticks and its idle step, a palette
// step, while a message is handled or not.
struct Drawing {
    int stormRects = 0, movieRects = 0;
    bool paletteStep = false;
};
Drawing g_drawing;

struct LastRect {
    int x = 0, y = 0;
    uint8_t value = 0;
};
LastRect g_last;
int g_rectsDrawn = 0;

void DrawRects(int count) {
    static uint8_t pixels[16 * 16];
    for (int i = 0; i < count; ++i, ++g_rectsDrawn) {
        g_last = LastRect{(g_rectsDrawn * 37) % 600, (g_rectsDrawn * 23) % 440, uint8_t(g_rectsDrawn % 250 + 1)};
        std::fill(std::begin(pixels), std::end(pixels), g_last.value);
        plat::PresentRect(plat::IndexedImage{pixels, 16, 16, 16}, 0, 0, g_last.x, g_last.y, 16, 16);
    }
}

// However much a pass draws, the window is presented once, at its end; a
// pass that draws nothing presents nothing. The kept frame is always whole.
TEST_F(PumpTest, APassPresentsOnceWhateverItDrewAndNothingWhenNothingChanged) {
    // The palette step changes entry 5, which the fifth rectangle drawn
    // puts on the picture.
    g_rectsDrawn = 0;
    g_DisplayDepth = 8;
    struct DrawingShell : HeadlessShell {
        void StormEffectsTick() override { DrawRects(g_drawing.stormRects); }
        void MovieTick() override { DrawRects(g_drawing.movieRects); }
    } shell;
    struct PaletteStepScreen : HeadlessWindowScreen {
        void CyclePaletteTick() override {
            if (!g_drawing.paletteStep) return;
            plat::RGB c{uint8_t(plat::GetTime()), 0, 0};
            plat::SetPalette(5, 1, &c);
        }
    } screen;
    ScopedUse useShell(g_ShellSeat, shell);
    ScopedUse useScreen(g_WindowScreenSeat, screen);
    struct Case {
        const char* what;
        bool message;
        Drawing drawing;
        int presents;
    } cases[] = {
        {"nothing drawn", false, {}, 0},
        {"a message handled, nothing drawn", true, {}, 0},
        {"forty rectangles from a tick and the idle step", false, {10, 30, false}, 1},
        {"rectangles while a message is handled", true, {25, 0, false}, 1},
        {"a palette step alone", false, {0, 0, true}, 1},
        {"a palette step and rectangles", false, {12, 12, true}, 1},
        {"nothing drawn again", true, {}, 0},
    };
    CorePumpMessage();   // the window's first picture
    for (const Case& c : cases) {
        g_drawing = c.drawing;
        if (c.message) plat::PostMessage(g_MainWindow, plat::WM_USER, 0, 0);
        int rects = plat::PresentCount(), before = plat::ScreenPresentCount();
        CorePumpMessage();
        EXPECT_EQ(c.presents, plat::ScreenPresentCount() - before) << c.what;
        int drawn = c.drawing.stormRects + (c.message ? 0 : c.drawing.movieRects);
        EXPECT_EQ(drawn, plat::PresentCount() - rects) << c.what;
        if (drawn > 0) {
            EXPECT_EQ(g_last.value, plat::PresentedFrame()[size_t(g_last.y) * 640 + size_t(g_last.x)])
                << c.what << ": the kept frame holds the last rectangle";
        }
        plat::AdvanceFakeTime(1);
    }
}

TEST_F(PumpTest, WaitForMessageTakesOnlyAQueuedMessageOfThatKind) {
    plat::PostMessage(g_MainWindow, plat::WM_MOUSEMOVE, 0, 0);
    CoreWaitForMessage(plat::WM_LBUTTONUP);
    plat::Msg m;
    ASSERT_TRUE(plat::PeekMessage(&m, 0, 0, 0, false));
    EXPECT_EQ(m.message, plat::WM_MOUSEMOVE);

    plat::PostMessage(g_MainWindow, plat::WM_LBUTTONUP, 0, plat::MakeLParam(3, 4));
    CoreWaitForMessage(plat::WM_LBUTTONUP);
    EXPECT_EQ(CoreInput.leftReleased, 0);   // taken, not dispatched
    ASSERT_TRUE(plat::PeekMessage(&m, 0, 0, 0, true));
    EXPECT_EQ(m.message, plat::WM_MOUSEMOVE);
    EXPECT_FALSE(plat::PeekMessage(&m, 0, 0, 0, true));
}

TEST_F(PumpTest, PauseDropsMessagesButLetsQuitThrough) {
    GTEST_FLAG_SET(death_test_style, "fast");
    testsupport::PrintCallsAtExit();
    EXPECT_EXIT(
        {
            // The exit routine notes the last character the window procedure took.
            struct LastCharExit : HeadlessProgramExit {
                void ExitGame() override { Record(std::string("last char ") + char(CoreInput.lastChar)); }
            } exit;
            ScopedUse use(g_ProgramExitSeat, exit);
            g_CorePauseFlag = 1;
            plat::PostMessage(g_MainWindow, plat::WM_CHAR, 'a', 0);   // this pass's message
            plat::PostMessage(g_MainWindow, plat::WM_CHAR, 'b', 0);   // dropped while paused
            plat::PostQuitMessage(0);
            CorePumpMessage();
        },
        ::testing::ExitedWithCode(0), "CALLS: GamePauseFilter,last char a\nEXIT: 0");
}

// A process that installed no program ends at the first message the pump
// hands the window, naming what it asked for, instead of running on answers
// nobody chose; the headless program (the tools') lets the window procedure
// take every message.
TEST_F(PumpTest, WithoutAProgramTheFirstMessageEndsTheProcessSayingSo) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_DEATH(
        {
            g_ProgramSeat.Reset();
            plat::PostMessage(g_MainWindow, plat::WM_CHAR, 'a', 0);
            CorePumpMessage();
        },
        "GameMessageFilter: no program is installed");
    HeadlessProgram program;
    ScopedUse use(g_ProgramSeat, program);
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, 'b', 0);
    CorePumpMessage();
    EXPECT_EQ(CoreInput.lastChar, 'b');
}

TEST_F(PumpTest, QuitEndsThroughTheExitRoutineWithItsParameter) {
    GTEST_FLAG_SET(death_test_style, "fast");
    testsupport::PrintCallsAtExit();
    EXPECT_EXIT(
        {
            struct RecordedExit : HeadlessProgramExit {
                void ExitGame() override {
                    Record("exit");
                    plat::ExitProcess(CoreExitCode());
                }
            } exit;
            ScopedUse use(g_ProgramExitSeat, exit);
            plat::PostQuitMessage(0);
            CoreSetExitCode(kExitFatal);   // WM_QUIT's own parameter wins
            CorePumpMessage();
        },
        ::testing::ExitedWithCode(0), "CALLS: exit\nEXIT: 0");
}

// The waits the passes ask for, on the real clock: the platform's wait
// source hears of each before the usual wait follows.
std::vector<uint32_t> g_waits;
bool NoteWait(uint32_t maxMs, int) {
    g_waits.push_back(maxMs);
    return false;
}

int g_nestedPasses = 0;

class PumpPacingTest : public PumpTest {
protected:
    void SetUp() override {
        PumpTest::SetUp();
        plat::UseFakeClock(false);
        g_waits.clear();
        plat::SetWaitSource(NoteWait);
    }
};

// A loop paced by the millisecond clock is not held to the tick: its passes
// wait for its next step at most, and not at all once the step is due or
// for a pass made on the way; outside it an idle pass sleeps to the tick.
TEST_F(PumpPacingTest, PassesWaitNoLongerThanThePacedLoopsNextStep) {
    {
        CorePumpPacing pacing;
        pacing.DueNow();
        for (int i = 0; i < 20; ++i) CorePumpMessage();
        EXPECT_EQ(g_waits.size(), 0u) << "a step that is due waited for the tick";

        const uint32_t due = CoreGetTime() + 5;
        pacing.DueAt(due);
        while (int32_t(CoreGetTime() - due) < 0) CorePumpMessage();
        for (uint32_t w : g_waits) EXPECT_LE(w, 5u) << "a wait past the next step";

        // An inner loop's pacing ends with it; the outer one's holds again.
        g_waits.clear();
        pacing.DueNow();
        {
            CorePumpPacing inner;
            inner.DueAt(CoreGetTime() + 60000);
        }
        for (int i = 0; i < 20; ++i) CorePumpMessage();
        EXPECT_EQ(g_waits.size(), 0u) << "the inner loop's pacing outlived it";

        // A loop that one of its passes opens (a dialog over the walk)
        // waits as an idle loop does.
        g_nestedPasses = 0;
        g_TestPumpPass = [] {
            if (g_nestedPasses > 0) return;
            while (g_waits.empty() && ++g_nestedPasses < 10) CorePumpMessage();
        };
        CorePumpMessage();
        g_TestPumpPass = nullptr;
        EXPECT_FALSE(g_waits.empty()) << "a loop opened inside a paced pass did not sleep";
        g_waits.clear();
    }
    // A pass on the way waits for nothing, and still takes what is queued.
    plat::PostMessage(g_MainWindow, plat::WM_USER, 0, 0);
    for (int i = 0; i < 5; ++i) CorePumpPass();
    EXPECT_EQ(g_CorePumpMsg.message, uint32_t(plat::WM_USER));
    EXPECT_EQ(g_waits.size(), 0u) << "a pass on the way waited";
    // Outside every paced loop an idle pass sleeps again (a pass that
    // finds the tick due does not, the next one does).
    for (int i = 0; i < 10 && g_waits.empty(); ++i) CorePumpMessage();
    EXPECT_FALSE(g_waits.empty()) << "the idle passes no longer sleep";
}

}  // namespace
