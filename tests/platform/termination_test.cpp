// Termination signals: noted by the handler, the main thread woken wherever
// it waits and ended from its next look at the queue; a main thread that
// never looks is ended from the watching thread without the temporary files
// of its unfinished writes; a signal the program was started to ignore stays
// ignored. Each case runs in a process of its own, which the signal ends.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/fork_guard.h"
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

// A program forked with its standard output and error into a pipe, which its
// caller reads until they close.
struct PipedRun {
    pid_t pid = -1;
    int fd = -1;
};

PipedRun StartPiped(const std::function<void()>& run) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[1]);
        run();
        std::_Exit(3);
    }
    close(out[1]);
    return PipedRun{pid, out[0]};
}

// Reads what is there within ms; false once nothing holds the pipe (or it
// fails).
bool ReadSome(int fd, int ms, std::string* said) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return true;
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) said->append(buffer, size_t(n));
    return n > 0 || (n < 0 && errno == EINTR);
}

// Reads until nothing holds the pipe: true, or false when the bound came
// first, which only a box left behind reaches. Then the program's status.
bool ReadUntilClosed(PipedRun* run, std::string* said, int* status) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool closed = false;
    while (!closed && std::chrono::steady_clock::now() < deadline) closed = !ReadSome(run->fd, 100, said);
    close(run->fd);
    waitpid(run->pid, status, 0);
    return closed;
}

// The window system's own box runs in a process of its own, which SDL forks
// (on X11) and waits for until it is answered; here a forked process that
// waits for ever stands for it. The signal comes while it is up.
[[noreturn]] void SignalUnderTheBox(int sig) {
    signal(sig, SIG_DFL);
    plat::InstallTerminationSignals(SayAndEnd);
    plat::forkguard::BoxChild box;
    const pid_t shown = fork();
    if (shown == 0)
        for (;;) pause();   // the box, waiting for a click
    std::printf("BOX %d\n", int(shown));
    std::fflush(stdout);
    kill(getpid(), sig);
    int status = 0;
    while (waitpid(shown, &status, 0) < 0 && errno == EINTR) {
    }
    // The box gave its answer back: the program's next look at its queue.
    plat::Msg m;
    plat::PeekMessage(&m, 0, 0, 0, false);
    std::_Exit(3);
}

// The box ends with the program: at the signal its process is ended, the
// program goes on to its own ending from the main thread, and nothing is
// left holding the standard output and error that the program's caller
// reads until they close (a box left behind would hold them for ever).
TEST_F(TerminationSignals, TheWindowSystemsBoxEndsWithTheProgram) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(plat::SignalName(sig));
        PipedRun run = StartPiped([sig] { SignalUnderTheBox(sig); });
        ASSERT_GT(run.pid, 0);
        std::string said;
        int status = 0;
        const bool closed = ReadUntilClosed(&run, &said, &status);
        const size_t at = said.find("BOX ");
        const pid_t box = at == std::string::npos ? 0 : pid_t(std::atoi(said.c_str() + at + 4));
        if (!closed && box > 0) kill(box, SIGKILL);   // not to outlive the test
        EXPECT_TRUE(closed) << "the box's process still holds the program's output:\n" << said;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
        EXPECT_NE(said.find("ended on " + plat::SignalName(sig) + " from the main thread 1\n"), std::string::npos)
            << said;
    }
}

// A process of program's that holds a socket: SDL's box, connected to the
// display; 0 while there is none.
pid_t BoxOnTheDisplay(pid_t program) {
    const std::string children =
        testsupport::ReadFile("/proc/" + std::to_string(program) + "/task/" + std::to_string(program) + "/children");
    std::istringstream in(children);
    for (pid_t child = 0; in >> child;) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(child) + "/fd", ec)) {
            std::error_code ec2;
            if (std::filesystem::read_symlink(e.path(), ec2).string().rfind("socket:", 0) == 0) return child;
        }
    }
    return 0;
}

// The same with SDL's own box on a display, as a program shows one before
// its window exists. Only under a display that can draw it:
// KEZ_SHOT_DIR=<folder> xvfb-run -a test_platform (SDL draws its box with
// the X server's core fonts; without them it shows none, and the test is
// skipped).
TEST_F(TerminationSignals, SdlsBoxOnTheDisplayEndsWithTheProgram) {
    if (!testsupport::ShotRun() || !plat::DisplayThere()) GTEST_SKIP() << "no display (KEZ_SHOT_DIR under one)";
    PipedRun run = StartPiped([] {
        plat::InstallTerminationSignals(SayAndEnd);
        plat::MessageBox("A box the program's end takes away.", "Termination", plat::MB_OK);
        if (plat::TerminationSignal() == 0) std::_Exit(4);   // no box could be drawn
        plat::Msg m;
        plat::PeekMessage(&m, 0, 0, 0, false);
    });
    ASSERT_GT(run.pid, 0);
    std::string said;
    pid_t box = 0;
    bool open = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (open && !box && std::chrono::steady_clock::now() < deadline) {
        open = ReadSome(run.fd, 10, &said);
        box = BoxOnTheDisplay(run.pid);
    }
    if (!box) {
        kill(run.pid, SIGKILL);
        int status = 0;
        ReadUntilClosed(&run, &said, &status);
        GTEST_SKIP() << "SDL showed no box on this display:\n" << said;
    }
    kill(run.pid, SIGTERM);
    int status = 0;
    const bool closed = ReadUntilClosed(&run, &said, &status);
    if (!closed) kill(box, SIGKILL);
    EXPECT_TRUE(closed) << "the box's process still holds the program's output:\n" << said;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    EXPECT_NE(said.find("ended on SIGTERM from the main thread 1\n"), std::string::npos) << said;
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
