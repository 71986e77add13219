// The diagnostic log: line format, rotation, the game's build without a file,
// error boxes, and the tracked allocator's totals.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <fstream>
#include <string>
#include <thread>

#include "core/log.h"
#include "platform/platform.h"
#include "support/fixture.h"

namespace {

// Binary mode keeps each byte as written, so the test that looks for a carriage return can trust
// what it gets. A file that cannot be opened gives an empty string and no failure, and a later
// find in it then yields npos.
std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

using LogTest = testsupport::FreshTest;

// The name loses its folders, whether split by backslashes or slashes, and is right-aligned to 12
// columns after two blanks; the line number is right-aligned to 4. Both widths are minimums:
// log.cpp gets five blanks of padding, while the 22-letter name and 12345 run over whole and push
// the rest to the right.
TEST(LogLineFormat, StampNameAndLineArePaddedWithBlanks) {
    char out[2048];
    struct Case {
        const char* file;
        int line;
        const char* expected;
    } cases[] = {
        {"C:\\src\\Kez_Core\\Corebeg.cpp", 42, " 9: 5: 3. 42   Corebeg.cpp Line:  42 hello\n"},
        {"/work/src/core/log.cpp", 7, " 9: 5: 3. 42       log.cpp Line:   7 hello\n"},
        {"plain.c", 12345, " 9: 5: 3. 42       plain.c Line:12345 hello\n"},
        {"a_rather_long_name.cpp", 1, " 9: 5: 3. 42  a_rather_long_name.cpp Line:   1 hello\n"},
    };
    for (const Case& c : cases) {
        // The result is the length without the terminator, so building the string from n checks
        // the count along with the text.
        int n = FormatLogLine(out, sizeof(out), 9, 5, 3, 42, c.file, c.line, 0, "hello");
        EXPECT_EQ(std::string(out, size_t(n)), c.expected) << c.file;
    }
}

TEST(LogLineFormat, IndentAndOverlongTextAreCutToTheBuffer) {
    char out[2048];
    // Each indent step is four blanks, after the one blank that follows the line number: two steps
    // put nine blanks before the text.
    int n = FormatLogLine(out, sizeof(out), 12, 0, 0, 0, "x.cpp", 1, 2, "t");
    EXPECT_EQ(std::string(out, size_t(n)), "12: 0: 0.  0         x.cpp Line:   1         t\n");

    std::string huge(5000, 'z');
    char small[64];
    // When the text does not fit, it gives way to the line's end: of 64 bytes the last holds the
    // terminator and the one before it the newline, so the result is 63 and the line still ends
    // properly.
    n = FormatLogLine(small, sizeof(small), 1, 2, 3, 4, "x.cpp", 1, 0, huge.c_str());
    EXPECT_EQ(n, 63);
    EXPECT_EQ(small[62], '\n');
    EXPECT_EQ(small[63], '\0');
}

TEST(LogLineFormat, DatedStampCarriesMonthDayAndYear) {
    char out[256];
    int n = FormatLogLineDated(out, sizeof(out), 3, 7, 1998, 9, 5, 3, 42, "a.cpp", 1, 0, "x");
    EXPECT_EQ(std::string(out, size_t(n)), " 3/ 7/1998   9: 5: 3. 42         a.cpp Line:   1 x\n");
}

// A positive step counts before its own line is written, a negative one after it. So outer goes
// from 0 to 1 and is written at 1, inner is still written at 1 and then lowers to 0, back is
// written at 0 and its step stops there, and flat stays at 0.
TEST_F(LogTest, IndentStepsRaiseBeforeAndLowerAfterNeverBelowZero) {
    LogSetFileWriting(true);
    CreateLog();
    LogMsgIndent("outer", "f.cpp", 1, 1);
    LogMsgIndent("inner", "f.cpp", 2, -1);
    LogMsgIndent("back", "f.cpp", 3, -1);
    LogMsg("flat", "f.cpp", 4);
    DestroyLog();
    std::string log = ReadFile("Log1.txt");
    EXPECT_NE(log.find("Line:   1     outer\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Line:   2     inner\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Line:   3 back\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Line:   4 flat\n"), std::string::npos) << log;
}

TEST_F(LogTest, BuilderWritesLinesBetweenTheOpeningAndClosingLines) {
    LogSetFileWriting(true);
    CreateLog();
    LogMsg("a trace line", "C:\\x\\y\\Thing.cpp", 12);
    DestroyLog();
    std::string log = ReadFile("Log1.txt");
    EXPECT_NE(log.find("BEGINNING OF THE LOG FILE RECORDING\n"), std::string::npos);
    EXPECT_NE(log.find("    Thing.cpp Line:  12 a trace line\n"), std::string::npos);
    EXPECT_NE(log.find("END OF THE LOG FILE RECORDING\n"), std::string::npos);
    EXPECT_EQ(log.find('\r'), std::string::npos);
    // Nothing more after the log is gone.
    LogMsg("late", "f", 1);
    EXPECT_EQ(ReadFile("Log1.txt"), log);
}

TEST_F(LogTest, ElevenStartsKeepTheLastTenRuns) {
    LogSetFileWriting(true);
    for (int run = 1; run <= 11; ++run) {
        CreateLog();
        LogMsg(("run " + std::to_string(run)).c_str(), "f.cpp", 1);
        DestroyLog();
    }
    // After eleven runs the newest is in Log1 and each older one a number higher: Log1 holds run
    // 11, Log10 holds run 2, and run 1 has dropped off the end.
    for (int n = 1; n <= 10; ++n) {
        std::string log = ReadFile("Log" + std::to_string(n) + ".txt");
        EXPECT_NE(log.find("run " + std::to_string(12 - n) + "\n"), std::string::npos) << "Log" << n;
    }
    EXPECT_FALSE(std::filesystem::exists("Log11.txt"));
}

TEST_F(LogTest, RotationRenamesAndNeverCopies) {
    LogSetFileWriting(true);
    testsupport::WriteFile("Log1.txt", "the last run\n");
    // A second name of the same file: after a rename it is the same file,
    // after a copy it would not be.
    std::filesystem::create_hard_link("Log1.txt", "kept");
    CreateLog();
    DestroyLog();
    // Equivalence compares the identity of the files and not their bytes, which is why a copy with
    // the same text would fail here.
    EXPECT_TRUE(std::filesystem::equivalent("kept", "Log2.txt"));
    EXPECT_EQ(ReadFile("Log2.txt"), "the last run\n");
    EXPECT_NE(ReadFile("Log1.txt").find("BEGINNING"), std::string::npos);
    EXPECT_TRUE(plat::MessageBoxLog().empty());
}

TEST_F(LogTest, RotationThatCannotMoveALogLosesNothingAndSaysSoOnce) {
    LogSetFileWriting(true);
    testsupport::WriteFile("Log1.txt", "run one\n");
    testsupport::WriteFile("Log2.txt", "run two\n");
    // Log3.txt becomes a folder with something in it, which a file cannot be renamed over. Log2
    // therefore has to stay, and Log1 behind it too, since moving it would overwrite run two.
    testsupport::WriteFile("Log3.txt/inside", "a folder in the way");
    CreateLog();
    LogMsg("this run", "f.cpp", 1);
    DestroyLog();
    EXPECT_EQ(ReadFile("Log2.txt"), "run two\n");
    const std::string log = ReadFile("Log1.txt");
    // With Log1 unable to move, the new run is added after the old text: run one must still start
    // at offset 0, with this run's line further on.
    EXPECT_EQ(log.find("run one\n"), 0u) << log;
    EXPECT_NE(log.find("this run"), std::string::npos) << log;
    const auto& boxes = plat::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "LOG FILE ERROR");
    EXPECT_NE(boxes[0].text.find("Log2.txt could not be kept as Log3.txt"), std::string::npos) << boxes[0].text;
}

// With file writing off, a trace line leaves nothing behind, but the two error calls still show a
// box each, in call order. LogWinMsg shows the path as it was passed, folders included, unlike the
// names in log lines.
TEST_F(LogTest, GameBuildWritesNoFileButShowsErrors) {
    LogSetFileWriting(false);
    CreateLog();
    LogMsg("trace", "f.cpp", 1);
    LogErr("Something failed", "f.cpp", 2);
    LogWinMsg("C:\\game\\Source.cpp", 3);
    DestroyLog();
    EXPECT_FALSE(std::filesystem::exists("Log1.txt"));
    const auto& boxes = plat::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "LogErr");
    EXPECT_EQ(boxes[0].text, "Something failed");
    EXPECT_EQ(boxes[1].caption, "LogWinMsg");
    EXPECT_EQ(boxes[1].text, "C:\\game\\Source.cpp");
}

TEST_F(LogTest, SecondCreateKeepsTheFirstLogAndSaysSo) {
    LogSetFileWriting(true);
    CreateLog();
    CreateLog();
    DestroyLog();
    std::string log = ReadFile("Log1.txt");
    EXPECT_NE(log.find("ATTEMPTED MULTIPLE CREATES"), std::string::npos);
    // The first and the last match being the same place means a single opening line, so the second
    // create did not start the log over. That Log2 is absent shows it did not rotate either.
    EXPECT_EQ(log.find("BEGINNING"), log.rfind("BEGINNING"));
    EXPECT_FALSE(std::filesystem::exists("Log2.txt"));
}

TEST_F(LogTest, UnwritableLogFileIsReportedOnce) {
    LogSetFileWriting(true);
    std::filesystem::create_directory("Log1.txt");   // a folder where the file should go
    CreateLog();
    for (int i = 0; i < 5; ++i) LogMsg("line", "f.cpp", i);
    LogErr("an error", "f.cpp", 9);
    DestroyLog();
    // Five lines and an error follow the failed open, yet the file trouble is told just once. The
    // error's own box does not depend on the file and comes last.
    int fileErrors = 0;
    for (const auto& b : plat::MessageBoxLog())
        if (b.caption == "LOG FILE ERROR") ++fileErrors;
    EXPECT_EQ(fileErrors, 1);
    ASSERT_FALSE(plat::MessageBoxLog().empty());
    EXPECT_EQ(plat::MessageBoxLog().back().caption, "LogErr");
}

// A link named Log1.txt is not followed (its target keeps every byte) and a
// FIFO is not waited on: each is refused with a box naming the file.
TEST_F(LogTest, LogThatIsALinkOrAFifoIsRefusedUntouched) {
    LogSetFileWriting(true);
    std::filesystem::create_directory("run");
    testsupport::WriteFile("victim.txt", "precious\n");
    // A relative target is resolved from the link's own folder, hence the step up out of run.
    std::filesystem::create_symlink("../victim.txt", "run/Log1.txt");
    {
        // The log goes to the current folder, so the test steps into run to meet the link and
        // steps back before the checks, whose paths are relative to the test's folder.
        const std::filesystem::path old = std::filesystem::current_path();
        std::filesystem::current_path("run");
        CreateLog();
        LogMsg("line", "f.cpp", 1);
        DestroyLog();
        std::filesystem::current_path(old);
    }
    EXPECT_EQ(ReadFile("victim.txt"), "precious\n");
    ASSERT_FALSE(plat::MessageBoxLog().empty());
    EXPECT_NE(plat::MessageBoxLog()[0].text.find("Log1.txt: not a regular file"), std::string::npos)
        << plat::MessageBoxLog()[0].text;

    // Emptied so that box 0 below is the FIFO's and not the one left by the link.
    plat::ClearMessageBoxLog();
    std::filesystem::remove("run/Log1.txt");
    ASSERT_EQ(mkfifo("Log1.txt", 0600), 0);
    // A watchdog frees an open that waits (only a hang reaches it).
    std::promise<void> done;
    bool waited = false;
    // The future is taken while the lambda is being built, on this thread, so it exists before
    // set_value is called. In the normal case the watchdog wakes at that call and returns without
    // touching the FIFO.
    std::thread watchdog([&, finished = done.get_future()] {
        if (finished.wait_for(std::chrono::seconds(60)) == std::future_status::ready) return;
        waited = true;
        // Opening a FIFO to write blocks until a reader appears. The non-blocking read end returns
        // at once, and holding it for a second lets the stuck open finish, so the test fails
        // instead of hanging.
        const int fd = open("Log1.txt", O_RDONLY | O_NONBLOCK);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (fd >= 0) close(fd);
    });
    CreateLog();
    DestroyLog();
    done.set_value();
    // The join comes before waited is read, as it is a plain bool written by the other thread.
    watchdog.join();
    EXPECT_FALSE(waited) << "the log waited on a FIFO";
    ASSERT_FALSE(plat::MessageBoxLog().empty());
    EXPECT_NE(plat::MessageBoxLog()[0].text.find("Log1.txt: not a regular file"), std::string::npos)
        << plat::MessageBoxLog()[0].text;
}

TEST_F(LogTest, ErrorFromAnotherThreadShowsNoBox) {
    LogSetFileWriting(true);
    CreateLog();
    std::thread t([] { LogErr("from the worker", "w.cpp", 5); });
    // The worker must be done before the log is destroyed, or its line could come too late for the
    // file.
    t.join();
    DestroyLog();
    EXPECT_TRUE(plat::MessageBoxLog().empty());
    EXPECT_NE(ReadFile("Log1.txt").find("from the worker"), std::string::npos);
}

// The box draws in its own colours over the picture, which stays in view
// behind it: the palette of the log's creation (black, before anything was
// shown) is not put back, or the whole picture would go dark while the box is up.
TEST_F(LogTest, ErrorBoxLeavesThePictureInItsOwnColours) {
    plat::RGB black[256] = {};
    plat::SetPalette(0, 256, black);
    CreateLog();
    plat::RGB game[256];
    // Red equals the index, so entry 200 reads 200 in the game's palette and 0 in the black one;
    // that one entry tells them apart.
    for (int i = 0; i < 256; ++i) game[i] = plat::RGB{uint8_t(i), 1, 2};
    plat::SetPalette(0, 256, game);
    // Recording starts after the game's palette is set, so just the palettes set during the error
    // are kept.
    plat::RecordPalettes(true);
    LogErr("box", "f.cpp", 1);
    const std::vector<std::vector<plat::RGB>> sets = plat::RecordedPalettes();
    plat::RecordPalettes(false);
    for (const auto& set : sets) EXPECT_EQ(set[200].r, 200) << "a palette other than the picture's was set";
    plat::RGB after[256];
    plat::GetPalette(after);
    EXPECT_EQ(after[200].r, 200);
    // Without a box the palette checks above would pass for nothing.
    ASSERT_FALSE(plat::MessageBoxLog().empty());
    EXPECT_EQ(plat::MessageBoxLog().back().caption, "LogErr");
}

TEST_F(LogTest, AllocationTotalsFollowWhatIsHeld) {
    LogSetFileWriting(true);
    CreateLog();
    EXPECT_EQ(CoreAllocRunningTotal(), 0);
    void* a = CORE_ALLOC_PTR(GMEM_FIXED, 1000);
    void* b = CORE_ALLOC_PTR(GMEM_MOVEABLE | GMEM_ZEROINIT, 24);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(static_cast<char*>(b)[i], 0);
    EXPECT_EQ(CoreAllocRunningTotal(), 1024);
    // The last argument is the growth, 100 - 24 = 76, and the total rises by it from 1024 to 1100.
    // The added bytes are zeroed as well, which byte 99 shows.
    b = CORE_REALLOC_PTR(b, 100, GMEM_ZEROINIT, 76);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(static_cast<char*>(b)[99], 0);
    EXPECT_EQ(CoreAllocRunningTotal(), 1100);
    EXPECT_EQ(CORE_FREE_PTR(a), nullptr);
    EXPECT_EQ(CoreAllocRunningTotal(), 100);
    CORE_FREE_PTR(b);
    EXPECT_EQ(CoreAllocRunningTotal(), 0);

    // A failed allocation leaves the total and says what it stood at.
    void* keep = CORE_ALLOC_PTR(0, 64);
    // The block of 64 is taken before failures are switched on, so the total has something to
    // keep: the failed request and the negative size must both leave it at 64.
    CoreAllocFailAfter(0);
    EXPECT_EQ(CORE_ALLOC_PTR(0, 10), nullptr);
    EXPECT_EQ(CORE_ALLOC_PTR(0, -5), nullptr);
    EXPECT_EQ(CoreAllocRunningTotal(), 64);
    CORE_FREE_PTR(keep);
    DestroyLog();
    EXPECT_NE(ReadFile("Log1.txt").find("CORE_ALLOC_PTR: ** ERROR ** 0 Bytes Allocated - 64 Bytes Running Total"),
              std::string::npos);
}

// The total is a running counter and not a sum over live blocks. Creating the log sets it to 0
// while the 50 bytes are still held, so freeing them afterwards takes it to -50; the total has to
// be signed.
TEST_F(LogTest, CreatingTheLogResetsTheTotal) {
    void* a = CORE_ALLOC_PTR(0, 50);
    CreateLog();
    EXPECT_EQ(CoreAllocRunningTotal(), 0);
    CORE_FREE_PTR(a);
    EXPECT_EQ(CoreAllocRunningTotal(), -50);
}

}  // namespace
