// The single-instance lock: where it lies, the folder it needs, and a clear
// report when it cannot be had.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/net.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Each test takes the process-wide lock through plat's free functions and then looks at the result
// from outside: Mode reads the permission bits on disk, and Held tries the lock file through a
// descriptor of its own.
class LockTest : public testsupport::FreshTest {
protected:
    void TearDown() override {
        // The lock belongs to the process and not to the fixture, so a test that ended early would
        // otherwise hand it on to the next one.
        plat::ReleaseInstanceLock();
        FreshTest::TearDown();
    }
    std::string Uid() const { return std::to_string(getuid()); }
    static int Mode(const std::string& path) {
        struct stat st {};
        // 07777 keeps the set-id and sticky bits too, so a folder with mode 02700 does not pass
        // for 0700. A path that cannot be read gives -1, which equals no mode.
        return stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }
    // Whether another process could take the lock now.
    static bool Held(const std::string& path) {
        // flock ties a lock to the open file description, so this second open conflicts even with
        // a lock taken by the same process. O_CREAT is left out: a missing file counts as not
        // held, and the probe does not make one.
        int fd = open(path.c_str(), O_RDWR);
        if (fd < 0) return false;
        bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
        close(fd);
        return held;
    }
    testsupport::ScopedEnv env;
};

TEST_F(LockTest, MissingLockFolderIsMadeForTheUserAlone) {
    std::string folder = dir.path() + "/run/kez";
    env.Set("KEZ_LOCK_DIR", folder.c_str());
    ASSERT_TRUE(plat::AcquireInstanceLock("Morvane!"));
    EXPECT_EQ("", plat::InstanceLockProblem());
    // The exclamation mark becomes an underscore in the file name: for user 1000, Morvane! gives
    // Morvane_-1000.lock.
    EXPECT_EQ(folder + "/Morvane_-" + Uid() + ".lock", plat::InstanceLockPath("Morvane!"));
    EXPECT_EQ(0700, Mode(dir.path() + "/run"));
    EXPECT_EQ(0700, Mode(folder));
    EXPECT_EQ(0600, Mode(plat::InstanceLockPath("Morvane!")));
    EXPECT_TRUE(Held(plat::InstanceLockPath("Morvane!")));
}

TEST_F(LockTest, DefaultFolderIsTheUsersOwnBelowTheTemporaryFolder) {
    env.Set("KEZ_LOCK_DIR", nullptr);
    env.Set("XDG_RUNTIME_DIR", nullptr);
    env.Set("TMPDIR", dir.path().c_str());
    std::string own = dir.path() + "/kez-" + Uid();
    EXPECT_EQ(own, plat::InstanceLockFolder());
    ASSERT_TRUE(plat::AcquireInstanceLock("KEZRel"));
    EXPECT_EQ("", plat::InstanceLockProblem());
    EXPECT_EQ(0700, Mode(own));
    EXPECT_TRUE(Held(own + "/KEZRel-" + Uid() + ".lock"));
    plat::ReleaseInstanceLock();

    // A folder of ours left open to others is closed again before use.
    chmod(own.c_str(), 0777);
    ASSERT_TRUE(plat::AcquireInstanceLock("KEZRel"));
    EXPECT_EQ("", plat::InstanceLockProblem());
    EXPECT_EQ(0700, Mode(own));
}

TEST_F(LockTest, LockThatCannotBeHadIsReportedAndTheProgramRuns) {
    // The plain file serves two cases: as the parent of the lock folder it makes creation fail,
    // and as the lock folder itself it is found not to be one. The folder named like the lock file
    // makes opening that file fail.
    testsupport::WriteFile(dir.path() + "/plain", "x");
    fs::create_directories(dir.path() + "/elsewhere");
    fs::create_directories(dir.path() + "/withfolder/Morvane_-" + Uid() + ".lock");
    struct Case {
        std::string lockDir;   // "" for the default folder below TMPDIR
        std::string setUp;     // "link": the default folder is a link made by someone
        std::string problem;
    } cases[] = {
        {dir.path() + "/plain/kez", "",
         "cannot make the lock folder " + dir.path() + "/plain/kez (Not a directory)"},
        {dir.path() + "/plain", "", "the lock folder " + dir.path() + "/plain is not a folder"},
        {"", "link", "the lock folder " + dir.path() + "/kez-" + Uid() + " is not a folder of this user"},
        {dir.path() + "/withfolder", "",
         "cannot open the lock file " + dir.path() + "/withfolder/Morvane_-" + Uid() + ".lock (Is a directory)"},
    };
    for (const Case& c : cases) {
        env.Set("KEZ_LOCK_DIR", c.lockDir.empty() ? nullptr : c.lockDir.c_str());
        env.Set("XDG_RUNTIME_DIR", nullptr);
        env.Set("TMPDIR", dir.path().c_str());
        std::string own = dir.path() + "/kez-" + Uid();
        // remove_all takes away a link itself and not what it points to, so elsewhere stays; the
        // path must be free or making the link would throw.
        fs::remove_all(own);
        if (c.setUp == "link") fs::create_directory_symlink(dir.path() + "/elsewhere", own);
        testing::internal::CaptureStderr();
        // The answer is true although no lock was taken, for false is the answer when someone else
        // holds it, as SecondHolderIsRefusedWithoutAProblem checks.
        EXPECT_TRUE(plat::AcquireInstanceLock("Morvane!")) << c.problem;
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.problem, plat::InstanceLockProblem());
        EXPECT_NE(std::string::npos, said.find(c.problem)) << said;
        EXPECT_NE(std::string::npos, said.find("will not be stopped")) << said;
        plat::ReleaseInstanceLock();
    }
    EXPECT_TRUE(fs::is_empty(dir.path() + "/elsewhere")) << "nothing is made through another's link";
}

TEST_F(LockTest, SecondHolderIsRefusedWithoutAProblem) {
    std::string path = plat::InstanceLockPath("Morvane!");
    int other = open(path.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(0, flock(other, LOCK_EX | LOCK_NB));
    EXPECT_FALSE(plat::AcquireInstanceLock("Morvane!"));
    EXPECT_EQ("", plat::InstanceLockProblem());
    // This is the only descriptor of that open, so closing it drops the lock and the same call
    // then succeeds.
    close(other);
    EXPECT_TRUE(plat::AcquireInstanceLock("Morvane!"));
}

// A message box's child: a fork that runs on without a new program, as
// SDL's box does on X11. The program dies (kill -9) while the child lives;
// the lock is free at once and the session's listener refuses, for the
// child kept neither.
TEST_F(LockTest, AForkedChildKeepsNeitherTheLockNorTheSockets) {
    env.Set("KEZ_LOCK_DIR", (dir.path() + "/locks").c_str());
    const std::string path = plat::InstanceLockPath("ForkGuard");
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    // The child leaves through _exit on each path, so the test runner's exit handlers and buffered
    // output are not run a second time.
    if (program == 0) {
        close(report[0]);
        plat::NetSetLoopbackOnly(true);
        plat::NetSession session{plat::NetOptions{}};
        int32_t out[2] = {0, 0};
        if (plat::AcquireInstanceLock("ForkGuard") && session.Host("G", "P", false, 0) == 0) {
            // The box's child reports once fork has returned in it (its
            // fork handlers have run), so the program dies after that.
            int started[2];
            if (pipe(started) != 0) _exit(1);
            const pid_t box = fork();
            if (box == 0) {
                (void)!write(started[1], "x", 1);
                pause();
                _exit(0);
            }
            char c = 0;
            if (box < 0 || read(started[0], &c, 1) != 1) _exit(1);
            out[0] = session.ListenPort();
            out[1] = int32_t(box);
        }
        (void)!write(report[1], out, sizeof out);
        pause();
        _exit(0);
    }
    // Were this write end left open, the read below would wait for ever if the program exited
    // before it reported.
    close(report[1]);
    int32_t got[2] = {0, 0};
    ASSERT_EQ(read(report[0], got, sizeof got), ssize_t(sizeof got));
    close(report[0]);
    ASSERT_GT(got[0], 0);
    ASSERT_GT(got[1], 0);
    // Shows that the lock was really held, without which finding it free after the kill would
    // prove nothing.
    EXPECT_TRUE(Held(path));
    kill(program, SIGKILL);
    // Once the program is reaped its own descriptors are closed, so a lock or listener still there
    // must come from the box.
    waitpid(program, nullptr, 0);
    // Both probes run while the box still lives; after its death they would pass even if it had
    // inherited the descriptors.
    const bool lockHeld = Held(path);
    const int listening = plat::NetRawConnect(uint16_t(got[0]));
    kill(pid_t(got[1]), SIGKILL);
    waitpid(pid_t(got[1]), nullptr, 0);
    EXPECT_FALSE(lockHeld) << "the child kept the lock";
    EXPECT_LT(listening, 0) << "the child kept the listening socket";
    if (listening >= 0) plat::NetRawClose(listening);
}

}  // namespace
