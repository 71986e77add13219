// Termination signals: noted by the handler, the main thread woken wherever
// it waits and ended from its next look at the queue; a main thread that
// never looks is ended from the watching thread without the temporary files
// of its unfinished writes; a signal the program was started to ignore stays
// ignored. Each case runs in a process of its own, which the signal ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "support/test_support.h"

namespace {

class TerminationSignals : public testsupport::FreshTest {
protected:
    // The file names in the test's folder.
    static std::vector<std::string> Listing() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator("."))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

int g_sig = 0;

void SayAndEnd(int sig) {
    std::fprintf(stderr, "ended on %s from the main thread %d\n", plat::SignalName(sig).c_str(),
                 plat::IsMainThread() ? 1 : 0);
    plat::ExitProcess(0);
}

// Waits for messages as every loop of the programs does, a minute at a time,
// while another process (here a thread of this one) sends the signal.
// The signal's own action is put back first: a run started in the
// background or under nohup ignores SIGINT or SIGHUP from the start, which
// the program rightly keeps, and the wait would never end.
[[noreturn]] void WaitInTheQueue() {
    signal(g_sig, SIG_DFL);
    plat::InstallTerminationSignals(SayAndEnd);
    std::thread([] { kill(getpid(), g_sig); }).detach();
    for (;;) {
        plat::WaitMessage(60000);
        plat::Msg m;
        while (plat::PeekMessage(&m, 0, 0, 0, true)) {
        }
    }
}

TEST_F(TerminationSignals, EachEndsTheProgramFromTheMainThreadAtOnce) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(plat::SignalName(sig));
        g_sig = sig;
        // A wait the signal did not cut short would leave the ending to the
        // watching thread, which says so instead.
        EXPECT_EXIT(WaitInTheQueue(), ::testing::ExitedWithCode(0),
                    "ended on " + plat::SignalName(sig) + " from the main thread 1\n");
    }
}

// The main thread is in a step that never looks at the queue, with a file
// half written: the watching thread ends the process, the old file stays
// and no temporary file is left.
[[noreturn]] void StuckWhileWriting() {
    plat::InstallTerminationSignals(SayAndEnd);
    const int fd = plat::FileOpen("kept.txt", plat::FileAccess::Replace);
    if (fd < 0 || plat::FileWrite(fd, "half", 4) != 4) std::_Exit(5);
    kill(getpid(), SIGTERM);
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

TEST_F(TerminationSignals, AProgramThatDoesNotAnswerIsEndedWithoutItsUnfinishedWrites) {
    testsupport::WriteFile("kept.txt", "old");
    EXPECT_EXIT(StuckWhileWriting(), ::testing::ExitedWithCode(0),
                ": ended on SIGTERM without its own shut-down: it did not answer within 1000 ms\\.");
    EXPECT_EQ(testsupport::ReadFile("kept.txt"), "old");
    EXPECT_EQ(Listing(), std::vector<std::string>{"kept.txt"});
}

// The same for a process that ends in its own way in the middle of a write.
TEST_F(TerminationSignals, AnEndInTheMiddleOfAWriteLeavesNoTemporaryFile) {
    testsupport::WriteFile("kept.txt", "old");
    EXPECT_EXIT(
        {
            const int fd = plat::FileOpen("kept.txt", plat::FileAccess::Replace);
            plat::FileWrite(fd, "half", 4);
            plat::ExitProcess(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(testsupport::ReadFile("kept.txt"), "old");
    EXPECT_EQ(Listing(), std::vector<std::string>{"kept.txt"});
}

// Started under nohup (SIGHUP ignored), the program outlives the hangup;
// the other signals still end it.
[[noreturn]] void IgnoredAtStart() {
    signal(SIGHUP, SIG_IGN);
    plat::InstallTerminationSignals(SayAndEnd);
    raise(SIGHUP);
    if (plat::TerminationSignal() != 0) std::_Exit(4);
    raise(SIGTERM);
    plat::Msg m;
    plat::PeekMessage(&m, 0, 0, 0, false);
    std::_Exit(3);
}

TEST_F(TerminationSignals, ASignalTheProgramWasStartedToIgnoreStaysIgnored) {
    EXPECT_EXIT(IgnoredAtStart(), ::testing::ExitedWithCode(0), "ended on SIGTERM from the main thread 1\n");
}

}  // namespace
