// The pump pass, timer 1 and the countdown clocks, on a fake clock.
#include <gtest/gtest.h>

#include "core/core.h"
#include "core/hooks.h"
#include "platform/platform.h"
#include "support/fixture.h"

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
    CoreHooks.StormEffectsTick = [] { Record("storm"); };
    CoreHooks.CyclePaletteTick = [] { Record("cycle"); };
    CoreHooks.MovieTick = [] { Record("movie"); };
    plat::PostMessage(g_MainWindow, plat::WM_USER, 0, 0);
    CorePumpMessage();
    CorePumpMessage();
    EXPECT_EQ(testsupport::JoinedCalls(), "storm,cycle,storm,cycle,movie");
    EXPECT_EQ(g_CorePumpMsg.message, uint32_t(plat::WM_USER));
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
            CoreHooks.ExitGame = [] { Record(std::string("last char ") + char(CoreInput.lastChar)); };
            g_CorePauseFlag = 1;
            plat::PostMessage(g_MainWindow, plat::WM_CHAR, 'a', 0);   // this pass's message
            plat::PostMessage(g_MainWindow, plat::WM_CHAR, 'b', 0);   // dropped while paused
            plat::PostQuitMessage(0);
            CorePumpMessage();
        },
        ::testing::ExitedWithCode(0), "CALLS: GamePauseFilter,last char a\nEXIT: 0");
}

TEST_F(PumpTest, QuitEndsThroughTheExitRoutineWithItsParameter) {
    GTEST_FLAG_SET(death_test_style, "fast");
    testsupport::PrintCallsAtExit();
    EXPECT_EXIT(
        {
            CoreHooks.ExitGame = [] {
                Record("exit");
                plat::ExitProcess(CoreExitCode());
            };
            plat::PostQuitMessage(0);
            CoreSetExitCode(kExitFatal);   // WM_QUIT's own parameter wins
            CorePumpMessage();
        },
        ::testing::ExitedWithCode(0), "CALLS: exit\nEXIT: 0");
}

}  // namespace
