// The start-up order, its early exits and the exit routine, run in child
// processes: every path ends the process with its own code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/filedialog.h"
#include "core/log.h"
#include "display/font.h"
#include "display/ports.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "sprite/cursor.h"
#include "startup/startup.h"
#include "support/fixture.h"
#include "support/sample_root.h"

using testsupport::Record;

namespace {

StartupSteps g_real;
int g_dataRootFoundOnSearch = 1;   // the search that finds the data root (1-based); 0 never
// Counts in the process that runs WinMain. EXPECT_EXIT forks, so a child's searches do not change
// the parent's count, and each death test starts from the 0 that SetUp left.
int g_searches = 0;
bool g_spriteTablesFail = false;

// Forwards to the real step as well as recording it. Tests later look for Log1.txt, or for its
// absence, so a mere recorder would not do here.
void RecCreateLog() { Record("CreateLog"); g_real.CreateLog(); }
void RecEnumDrives() { Record("EnumDrives"); }
// Writes path only on success and returns 1 for found, 0 for not found. With
// g_dataRootFoundOnSearch = 3, searches 1 and 2 return 0 and search 3 returns 1, as would later
// ones, because the comparison is >=.
int16_t RecFindDataRoot(std::string* path, int, const char*, const char*) {
    ++g_searches;
    Record("FindDataRoot");
    if (g_dataRootFoundOnSearch != 0 && g_searches >= g_dataRootFoundOnSearch) {
        *path = "tarrow";
        return 1;
    }
    return 0;
}
// The argument goes into the recorded name, so an expected CALLS line can check its value too, as
// in "PatchDataDriveLetter:31".
void RecPatch(uint16_t bits) { Record("PatchDataDriveLetter:" + std::to_string(bits)); }
void RecSettingsNames() { Record("InitSettingsNames"); }
void RecDisplaySettings() { Record("ReadDisplaySettings"); g_real.ReadDisplaySettings(); }
void RecPalette() { Record("CreateGamePalette"); g_real.CreateGamePalette(); }
int32_t RecBuffers() { Record("CoreAllocScreenBuffers"); return g_real.CoreAllocScreenBuffers(); }
int16_t RecFonts() { Record("LoadFonts"); return 1; }
uint16_t RecCd() { Record("CdOpen"); return 0; }
// With g_spriteTablesFail set, the 0 sends start-up down its fatal path; 1 lets it go on to the
// cursors.
int16_t RecSprites() {
    Record("InitSpriteTables");
    return g_spriteTablesFail ? 0 : 1;
}
int16_t RecCursors(const char*) { Record("PresetCursors"); return 1; }
int16_t RecAsc2Map(const char* name) { Record(std::string("Load_Asc2Map:") + name); return 1; }

class StartupTest : public testsupport::FreshTest {
protected:
    // The order matters: the base fixture first, then the copy of the real steps, then the
    // recorders. The search count and the failure switches are set anew because they are globals
    // that a test before this one may have changed.
    void SetUp() override {
        // Fork without re-running the test: the child sees this test's folder.
        GTEST_FLAG_SET(death_test_style, "fast");
        FreshTest::SetUp();
        g_real = g_StartupSteps;
        // The recorders are matched to the steps by position. A step added to or moved in
        // StartupSteps needs the same change here; two recorders with the same signature, such as
        // RecEnumDrives and RecSettingsNames, could change places without a compile error.
        g_StartupSteps = StartupSteps{RecCreateLog, RecEnumDrives, RecFindDataRoot, RecPatch,   RecSettingsNames,
                                      RecDisplaySettings, RecPalette, RecBuffers, RecFonts, RecCd,
                                      RecSprites, RecCursors, RecAsc2Map};
        g_dataRootFoundOnSearch = 1;
        g_searches = 0;
        g_spriteTablesFail = false;
        testsupport::PrintCallsAtExit();
    }
    // Call it before WinMain, in the parent: the forked child inherits the program info. Log
    // writing is switched on because the tests that use this read Log1.txt after the child has
    // ended.
    void UseBuilder() {
        ProgramInfo info;
        info.mutexName = "Morvane -- Scenario Builder -- [None]";
        info.windowTitle = info.mutexName;
        info.builder = true;
        info.iconId = 183;
        info.accelId = 151;
        SetProgramInfo(info);
        LogSetFileWriting(true);
    }
    // Default program info and no log file; NoAnswerEndsAtOnceAndTheGameWritesNoLog relies on the
    // second part.
    void UseGame() {
        SetProgramInfo(ProgramInfo{});
        LogSetFileWriting(false);
    }
};

// A file that cannot be opened gives an empty string, so callers see a child that wrote nothing as
// a failed expectation.
std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// What the main routine finds when the real steps ran on the sample data
// root, found on a drive: the window, the screen buffers, and the fonts and
// the cursors read from that root.
void SayWhatStartUpLeft() {
    // Goes to standard error because EXPECT_EXIT matches its pattern against that stream of the
    // child. The cursor count is cut down to 0 or 1, so the pattern does not depend on how many
    // there are.
    std::fprintf(stderr, "WINDOW %d SCREEN %dx%d FONTS %d CURSORS %d\n", plat::WindowExists(plat::kMainWindow) ? 1 : 0,
                 int(ScreenPort.width), int(ScreenPort.height), int(g_TextFontCount), g_CursorCount > 0 ? 1 : 0);
}

TEST_F(StartupTest, TheRealStepsLeaveTheMainRoutineWhatItNeeds) {
    UseGame();
    // Takes the recorders out again, so this run goes through the real table as a whole.
    g_StartupSteps = g_real;
    testsupport::ScopedEnv env;
    env.Set("KEZ_CDROM", testsupport::ProgramFolder().c_str());
    std::vector<std::string> fixed;
    // An empty list of fixed drives leaves the KEZ_CDROM folder as the place where the data root
    // is to be found. The address of a local is handed over, so it has to be withdrawn before the
    // test returns.
    plat::SetFixedDrivesForTests(&fixed);
    testsupport::Hooks().atRunGame = SayWhatStartUpLeft;
    EXPECT_EXIT(WinMain(nullptr, nullptr, "", 1), ::testing::ExitedWithCode(0),
                "WINDOW 1 SCREEN 640x480 FONTS [1-9][0-9]* CURSORS 1\n");
    plat::SetFixedDrivesForTests(nullptr);
}

// Start-up's own data-root search on a drive that holds the marker file; a
// later step writes down where help looks for its page.
int16_t WriteHelpPage(const char*) {
    // Stands in for PresetCursors, which runs after the data-root search. It runs in the forked
    // child, whose memory is lost to the parent, so the result travels through a file. Returning 1
    // lets start-up continue.
    std::ofstream("help.txt") << HelpPagePath();
    return 1;
}

TEST_F(StartupTest, HelpLooksBesideTheFoundMarkerFile) {
    UseGame();
    testsupport::WriteFile("cd/Tarrow/Tarrow.pal", "p");
    testsupport::WriteFile("cd/Tarrow/help/pzindex.htm", "h");
    setenv("KEZ_CDROM", (dir.path() + "/cd").c_str(), 1);
    std::vector<std::string> fixed;
    plat::SetFixedDrivesForTests(&fixed);
    // Two entries differ from the recorders: the real search, and the step that writes the page's
    // path.
    g_StartupSteps.FindDataRoot = g_real.FindDataRoot;
    g_StartupSteps.PresetCursors = WriteHelpPage;
    EXPECT_EXIT(WinMain(nullptr, nullptr, "", 1), ::testing::ExitedWithCode(0), "RunGame");
    unsetenv("KEZ_CDROM");
    plat::SetFixedDrivesForTests(nullptr);
    const std::string page = ReadFile("help.txt");
    // Stops the test here when nothing was written; equivalent() can throw on a path that names no
    // file.
    ASSERT_FALSE(page.empty());
    // Compares the files and not the spelling of their paths, so a relative and an absolute path
    // to the same page both pass.
    EXPECT_TRUE(std::filesystem::equivalent(page, "cd/Tarrow/help/pzindex.htm")) << page;
}

TEST_F(StartupTest, SecondInstanceExitsWithOneBeforeAnythingElse) {
    UseGame();
    // Another process's lock: a descriptor of its own on the lock file.
    int fd = open(plat::InstanceLockPath("Morvane!").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // An flock lock belongs to the open file description, so another open of the same file
    // conflicts with it, even in a child that inherited fd. LOCK_NB makes the test fail instead of
    // hang when the lock is already held.
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    // The line break straight after "CALLS: " shows that no step was recorded, not even CreateLog.
    EXPECT_EXIT(WinMain(nullptr, nullptr, "", 1), ::testing::ExitedWithCode(1),
                "\\[Error!\\] There is already an instance of this application running.\nCALLS: \nEXIT: 1");
    close(fd);
}

TEST_F(StartupTest, NoDataRootAsksAfterEachFailureAndGivesUpAfterFourSearches) {
    UseBuilder();
    // Yes three times: four searches, four questions, then the end.
    g_dataRootFoundOnSearch = 0;
    // Four answers, because a question follows the fourth failure too. Its yes does not lead to a
    // fifth search, as the list of calls shows.
    plat::SetMessageBoxScript({plat::IDYES, plat::IDYES, plat::IDYES, plat::IDYES});
    EXPECT_EXIT(WinMain(nullptr, nullptr, "", 1), ::testing::ExitedWithCode(0),
                "(\\[CDROM Error\\] Morvane CD not found. Try Again\\?\n){4}"
                "CALLS: CreateLog,EnumDrives,FindDataRoot,FindDataRoot,FindDataRoot,FindDataRoot\nEXIT: 0");
    std::string log = ReadFile("Log1.txt");
    EXPECT_NE(log.find("Failed To Initialize CD"), std::string::npos) << log;
}

TEST_F(StartupTest, NoAnswerEndsAtOnceAndTheGameWritesNoLog) {
    UseGame();
    g_dataRootFoundOnSearch = 0;
    plat::SetMessageBoxScript({plat::IDNO});
    // The line break right after the one FindDataRoot proves that there was no second search.
    EXPECT_EXIT(WinMain(nullptr, nullptr, "", 1), ::testing::ExitedWithCode(0),
                "Try Again\\?\nCALLS: CreateLog,EnumDrives,FindDataRoot\nEXIT: 0");
    EXPECT_FALSE(std::filesystem::exists("Log1.txt"));
}

TEST_F(StartupTest, RetryFindsTheDataRootOnTheThirdSearch) {
    UseGame();
    g_dataRootFoundOnSearch = 3;
    // One yes for each of the two failed searches; the third succeeds and asks nothing.
    plat::SetMessageBoxScript({plat::IDYES, plat::IDYES});
    EXPECT_EXIT(WinMain(nullptr, nullptr, "", 1), ::testing::ExitedWithCode(0),
                "CALLS: CreateLog,EnumDrives,FindDataRoot,FindDataRoot,FindDataRoot,PatchDataDriveLetter:31,");
}

TEST_F(StartupTest, FailingSpriteTablesReportAndEndWithTheFatalCode) {
    UseGame();
    g_spriteTablesFail = true;
    // GameShutdown directly after InitSpriteTables shows that the later steps were skipped while
    // the shutdown still ran.
    EXPECT_EXIT(WinMain(nullptr, nullptr, "", 1), ::testing::ExitedWithCode(kExitFatal),
                "\\[LogErr\\] Failed to Init Sprites\nCALLS: .*InitSpriteTables,GameShutdown\nEXIT: 3");
}

TEST_F(StartupTest, TimerThatCannotBeCreatedEndsWithOne) {
    UseGame();
    // The failure is armed inside the statement, so it is set in the child only and cannot reach a
    // later test.
    EXPECT_EXIT(
        {
            plat::FailNextSetTimer();
            WinMain(nullptr, nullptr, "", 1);
        },
        ::testing::ExitedWithCode(1), "\\[LogErr\\] Too many clocks or timers!\n");
}

TEST_F(StartupTest, ClosingTheWindowEndsWithZero) {
    UseBuilder();
    testsupport::Hooks().runGamePumpsUntilQuit = true;
    EXPECT_EXIT(
        {
            plat::InjectCloseRequest();
            WinMain(nullptr, nullptr, "", 1);
        },
        ::testing::ExitedWithCode(0), "RunGame,GameShutdown\nEXIT: 0");
    // The builder's log runs from its first line to its closing line.
    std::string log = ReadFile("Log1.txt");
    EXPECT_NE(log.find("BEGINNING OF THE LOG FILE RECORDING"), std::string::npos);
    EXPECT_NE(log.find("END OF THE LOG FILE RECORDING"), std::string::npos);
}

TEST_F(StartupTest, WmQuitWithACodeEndsWithThatCode) {
    UseGame();
    testsupport::Hooks().runGamePumpsUntilQuit = true;
    // 7 differs from the codes the other exits here give (0, 1 and 3), so it can only come from
    // the posted message.
    EXPECT_EXIT(
        {
            plat::PostQuitMessage(7);
            WinMain(nullptr, nullptr, "", 1);
        },
        ::testing::ExitedWithCode(7), "EXIT: 7");
}

// Calls the exit routine without WinMain. The exact list "first,GameShutdown" would not match if
// the shutdown were recorded twice, and the code set beforehand must survive to the end.
TEST_F(StartupTest, ExitRoutineIsNotReentered) {
    UseGame();
    // A fatal report from inside the shutdown goes straight to the process end.
    EXPECT_EXIT(
        {
            CoreSetExitCode(kExitFatal);
            Record("first");
            CoreExitGame();
        },
        ::testing::ExitedWithCode(kExitFatal), "CALLS: first,GameShutdown\nEXIT: 3");
}

using StartupPlatform = testsupport::FreshTest;

TEST_F(StartupPlatform, GameRunsOnTheNtTimerRate) {
    EXPECT_EQ(GetWindowsPlatform(), 2);
    EXPECT_EQ(IsPlatformId(2), 1);
    EXPECT_EQ(IsPlatformId(1), 0);
}

// The class and the accelerator table come from the program's own ids.
TEST_F(StartupPlatform, WindowClassAndAcceleratorsFollowTheProgramsIds) {
    // Its content does not matter here: the last case compares the table's address with the one
    // returned.
    const plat::AccelTable own{{{plat::VK_F9, 40100}}};
    // The first four members are the input for ProgramInfo, the last two are what must come out.
    struct Case {
        bool builder;
        int16_t iconId, accelId;
        const plat::AccelTable* given;
        int16_t menu;
        const plat::AccelTable* table;
    };
    const Case cases[] = {
        {false, 128, 108, nullptr, 0, &g_GameAccelerators},
        {true, 183, 151, nullptr, 101, nullptr},   // the builder's table is not built yet
        {false, 77, 99, nullptr, 0, nullptr},      // an id naming no table
        {true, 183, 151, &own, 101, &own},         // a table the program hands over wins
    };
    for (const Case& c : cases) {
        ProgramInfo info;
        info.builder = c.builder;
        info.iconId = c.iconId;
        info.accelId = c.accelId;
        info.accelerators = c.given;
        SetProgramInfo(info);
        WindowClass wc;
        EXPECT_EQ(FillWindowClass(&wc, CoreWindowProc, nullptr), 1);
        EXPECT_EQ(wc.style, 0x102Bu);
        EXPECT_STREQ(wc.className, "KEZClass");
        EXPECT_EQ(wc.icon, c.iconId);
        EXPECT_EQ(wc.accelerators, c.accelId);
        EXPECT_EQ(wc.menu, c.menu);
        EXPECT_EQ(LoadGameAccelerators(nullptr), c.table) << c.accelId;
    }
    // The last case handed over the address of the local own; the default info replaces it before
    // own goes away.
    SetProgramInfo(ProgramInfo{});
}

TEST_F(StartupPlatform, GameAcceleratorsBindF10ToF12) {
    SetProgramInfo(ProgramInfo{});
    const plat::AccelTable* t = LoadGameAccelerators(nullptr);
    // Both ASSERTs guard the lines after them: a null table or a shorter one ends the test before
    // it is read.
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->entries.size(), 3u);
    EXPECT_EQ(t->entries[0].vk, plat::VK_F10);
    EXPECT_EQ(t->entries[0].command, 40001);
    EXPECT_EQ(t->entries[2].vk, plat::VK_F12);
    EXPECT_EQ(t->entries[2].command, 40003);
}

}  // namespace
