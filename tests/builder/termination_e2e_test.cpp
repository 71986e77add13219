// A termination signal (SIGTERM, SIGINT, SIGHUP) ends the builder wherever
// it stands, without the Exit question: the real program in a child process,
// driven with the mouse and keys through its menus and dialogs, then sent the
// signal. It ends within two seconds with code 0 through its exit routine,
// its log closed with a line saying the map was not saved, its instance
// lock free for the next copy, and the designer's files as they were.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "builder/commands.h"
#include "builder/program_info.h"
#include "core/log.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/view.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/platform.h"
#include <SDL.h>
#include "startup/startup.h"
#include "support/dialog_user.h"
#include "support/fixture.h"
#include "support/sample_root.h"
#include "support/signal_run.h"
#include "support/test_support.h"

namespace {

using testsupport::ChildSteps;
using testsupport::Visible;

// A control the frame shows, clicked once it is there.
void ClickWhenShown(ChildSteps* s, const std::string& name) {
    s->Then([name] { return Visible(name); }, [name] { testsupport::Click(name); });
}

void Started(ChildSteps* s) {
    s->Then([] { return IsEngineReady() == 1; }, [] {});
    s->After(50, [] {});
}

// The cell where UnsavedChanges lays its soldier.
int16_t g_cellX = -1, g_cellY = -1;

// Where the builder stands, said before it is met there: the Exit question,
// an OK box, the Map Size dialog, the soldier laid; and whether SDL
// started on the way (only a window starts it).
void SayWhere() {
    const bool soldier = g_cellX >= 0 && FindCharacterAtCell(g_cellX, g_cellY, 0) >= 0;
    std::printf("WHERE question %d ok %d dialog %d soldier %d sdl %d\n", Visible("box:Yes") ? 1 : 0,
                Visible("box:OK") ? 1 : 0, Visible("1261") ? 1 : 0, soldier ? 1 : 0,
                testsupport::SdlStarted() ? 1 : 0);
    std::fflush(stdout);
    testsupport::SignalReady();
}

void Ready(ChildSteps* s) { s->After(20, SayWhere); }

// File > Open with the name typed into the dialog.
void OpenByName(ChildSteps* s, const std::string& name) {
    ClickWhenShown(s, "menu:File");
    ClickWhenShown(s, "cmd:40142");
    ClickWhenShown(s, "Name");
    s->After(5, [name] { plat::InjectText((std::filesystem::current_path() / name).string()); });
    s->After(5, [] { testsupport::Click("OK"); });
}

void Unchanged(ChildSteps* s) {
    Started(s);
    Ready(s);
}

// The sample map opened from the designer's folder, and a soldier laid on it
// with the mouse: the map in the editor is not what its file holds.
void UnsavedChanges(ChildSteps* s) {
    namespace fs = std::filesystem;
    fs::copy_file(testsupport::SampleRoot() + "/Custom_G/Sample.MAP", "Designed.MAP");
    fs::copy_file(testsupport::SampleRoot() + "/Custom_G/Sample.txt", "Designed.txt");
    Started(s);
    OpenByName(s, "Designed.MAP");
    s->Then([] { return GetBuilderDocument().named; }, [] {});
    ClickWhenShown(s, "menu:Utilities");
    ClickWhenShown(s, "menu:Utilities/Character");
    ClickWhenShown(s, "cmd:40067");
    s->After(10, [] { plat::InjectMouseMove(560, 330); });
    s->After(10, [] {
        g_cellX = g_ViewState.cursor.x;
        g_cellY = g_ViewState.cursor.y;
        plat::InjectMouseButton(1, true, 560, 330, 1);
    });
    s->After(5, [] { plat::InjectMouseButton(1, false, 560, 330, 1); });
    Ready(s);
}

// The window's close button: the Exit question waits for the designer.
void ExitQuestion(ChildSteps* s) {
    Started(s);
    s->After(5, [] {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&e);
    });
    s->Then([] { return Visible("box:Yes"); }, SayWhere);
}

// A file that is no map, opened: the box saying so waits for its OK.
void OkBox(ChildSteps* s) {
    testsupport::WriteFile("Broken.MAP", "this is no map");
    Started(s);
    OpenByName(s, "Broken.MAP");
    s->Then([] { return Visible("box:OK"); }, SayWhere);
}

// File > New: the Map Size dialog waits.
void ModalDialog(ChildSteps* s) {
    Started(s);
    ClickWhenShown(s, "menu:File");
    ClickWhenShown(s, "cmd:40141");
    s->Then([] { return Visible("1261"); }, SayWhere);
}

struct Row {
    const char* name;
    bool window;   // in a window (SDL's dummy driver), else headless
    void (*drive)(ChildSteps*);
    const char* where;   // what the child says of where it stands
    const char* map;     // what the log says of the map not saved
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }
const Row kRows[] = {
    {"Unchanged", false, Unchanged, "WHERE question 0 ok 0 dialog 0 soldier 0 sdl 0", "it had no file"},
    {"UnchangedInAWindow", true, Unchanged, "WHERE question 0 ok 0 dialog 0 soldier 0 sdl 1", "it had no file"},
    {"UnsavedChanges", true, UnsavedChanges, "WHERE question 0 ok 0 dialog 0 soldier 1 sdl 1",
     "Designed.MAP is as it was last saved"},
    {"ExitQuestion", true, ExitQuestion, "WHERE question 1 ok 0 dialog 0 soldier 0 sdl 1", "it had no file"},
    {"OkBox", true, OkBox, "WHERE question 0 ok 1 dialog 0 soldier 0 sdl 1", "it had no file"},
    {"ModalDialog", true, ModalDialog, "WHERE question 0 ok 0 dialog 1 soldier 0 sdl 1", "it had no file"},
};

class TerminationChild : public testsupport::FreshTest {};

TEST_F(TerminationChild, RunsTheBuilder) {
    const char* name = std::getenv("KEZ_SIGNAL_ROW");
    if (!name) GTEST_SKIP() << "started by BuilderSignals";
    const Row* row = testsupport::SignalRow(kRows, name);
    ASSERT_NE(row, nullptr) << name;
    testsupport::StartLikeOnADesktop(row->window);
    std::vector<std::string> noFixedDrives;
    plat::SetFixedDrivesForTests(&noFixedDrives);
    LogSetFileWriting(true);
    SetProgramInfo(BuilderProgramInfo());
    static ChildSteps steps;
    row->drive(&steps);
    steps.Install(20);
    WinMain(nullptr, nullptr, "", 1);
}

class BuilderSignals : public testsupport::FreshTest,
                       public ::testing::WithParamInterface<std::tuple<Row, testsupport::TerminationSignalCase>> {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        env.Set("KEZ_CDROM", testsupport::ProgramFolder().c_str());
        env.Set("XDG_CONFIG_HOME", (dir.path() + "/cfg").c_str());
    }
    testsupport::ScopedEnv env;
};

TEST_P(BuilderSignals, EndTheBuilderAtOnceKeepingTheDesignersFiles) {
    if (std::getenv("KEZ_SIGNAL_ROW")) GTEST_SKIP() << "the child runs TerminationChild";
    const Row& row = std::get<0>(GetParam());
    const testsupport::TerminationSignalCase& sig = std::get<1>(GetParam());
    const testsupport::SignalRun run = testsupport::RunAndSignal(
        "TerminationChild.RunsTheBuilder", {std::string("KEZ_SIGNAL_ROW=") + row.name}, sig.sig, 240);
    ASSERT_TRUE(run.ready) << "the builder never got there:\n" << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_LT(run.seconds, 2.0) << run.output;
    EXPECT_NE(run.output.find("EXIT: 0"), std::string::npos) << "not through the exit routine:\n" << run.output;
    EXPECT_EQ(run.output.find("without its own shut-down"), std::string::npos) << run.output;
    EXPECT_TRUE(testsupport::InstanceLockFree(run.folder, BuilderProgramInfo().mutexName))
        << "a second copy would not start";
    EXPECT_EQ(run.after, run.before) << "a file was written at the end";
    EXPECT_NE(run.output.find(row.where), std::string::npos) << run.output;
    // The designer's files are byte for byte those copied in before the run.
    for (const char* ext : {".MAP", ".txt"}) {
        const std::string kept = run.folder + "/Designed" + ext;
        if (!std::filesystem::exists(kept)) continue;
        EXPECT_EQ(testsupport::ReadFile(kept), testsupport::ReadFile(testsupport::SampleRoot() + "/Custom_G/Sample" + ext))
            << kept;
    }
    // The log says why the builder ended, and ends as a closed log does.
    const std::string log = testsupport::ReadFile(run.folder + "/Log1.txt");
    EXPECT_NE(log.find(std::string("Ended on SIG") + sig.name + " without saving the map: "), std::string::npos) << log;
    EXPECT_NE(log.find(row.map), std::string::npos) << log;
    EXPECT_NE(log.rfind("END OF THE LOG FILE RECORDING\n"), std::string::npos) << log;
    EXPECT_EQ(log.size() - log.rfind("END OF THE LOG FILE RECORDING\n"), std::string("END OF THE LOG FILE RECORDING\n").size())
        << "the log's last line:\n" << log;
}

INSTANTIATE_TEST_SUITE_P(Screens, BuilderSignals,
                         ::testing::Combine(::testing::ValuesIn(kRows),
                                            ::testing::ValuesIn(testsupport::kTerminationSignals)),
                         testsupport::RowAndSignalName<BuilderSignals::ParamType>);

}  // namespace
