// Every display loader that names a data file finds it in the data root or
// not at all: a copy beside the program's current directory, or a path that
// is absolute or leaves the data root, is never opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/dataroot.h"
#include "core/files.h"
#include "display/cycle.h"
#include "display/fatal.h"
#include "display/flc.h"
#include "display/movie.h"
#include "display/pcx.h"
#include "picture_fixture.h"
#include "sample_root.h"
#include "sprite/areas.h"
#include "sprite/cursor.h"
#include "sprite/sprite.h"
#include "sprite/spritefont.h"
#include "display_screen.h"

namespace fs = std::filesystem;

namespace {

class DataNames : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        InitSpriteTables();
        // The sample files, copied beside the test under their bare names;
        // the data root the test names holds none of them. A death test run
        // anew sets up again in the same folder.
        for (const char* file : {"Anim/Flame.FLC", "Data/cycle.cyc", "Cursor/cursors.cur", "Smk/qenlogo.smk",
                                 "Data/Asc2Map.txt", "Pic/VRL.PCX"})
            fs::copy_file(Sample(file), fs::path(file).filename(), fs::copy_options::overwrite_existing);
        fs::create_directories("root/tarrow");
        g_StartDirectory = dir.path() + "/root";
    }
    void TearDown() override {
        g_StartDirectory.clear();
        PictureTest::TearDown();
    }
    static std::string Sample(const std::string& file) { return std::string(KEZ_SAMPLE_ROOT) + "/" + file; }
};

struct Loader {
    const char* what;
    std::function<int32_t(const std::string&)> load;
    const char* bare;   // the name its callers pass
    const char* file;   // the sample file below the data root
};

const Loader kLoaders[] = {
    {"FLC frame count", [](const std::string& n) { return GetFlcFrameCount(n.c_str()); }, "Flame", "Anim/Flame.FLC"},
    {"colour cycles", [](const std::string& n) { return int32_t(LoadCycleText(n.c_str())); }, "cycle.cyc",
     "Data/cycle.cyc"},
    {"cursors", [](const std::string& n) { return int32_t(PresetCursors(n.c_str())); }, "cursors.cur",
     "Cursor/cursors.cur"},
    {"character map", [](const std::string& n) { return int32_t(Load_Asc2Map(n.c_str())); }, "Asc2Map",
     "Data/Asc2Map.txt"},
    {"movie size",
     [](const std::string& n) {
         MovieParams p = GameMovieParams(g_MainWindow, nullptr);
         if (!g_MoviePlayer && !CreateMoviePlayer(&p)) return int32_t(-1);
         return MovieGetWidth(n.c_str());
     },
     "qenlogo.smk", "Smk/qenlogo.smk"},
};

TEST_F(DataNames, LoadersOpenOnlyFilesOfTheDataRoot) {
    const std::string leaf = fs::path(dir.path()).filename().string();
    for (const Loader& l : kLoaders) {
        const std::string stem = fs::path(l.file).filename().string();
        for (const std::string& name : {std::string(l.bare), Sample(l.file), "..\\" + stem,
                                        "..\\..\\" + leaf + "\\" + stem, dir.path() + "/" + stem}) {
            EXPECT_EQ(l.load(name), 0) << l.what << ": " << name;
        }
    }
    // The same names load from the sample data root.
    g_StartDirectory = fs::path(KEZ_SAMPLE_ROOT).parent_path().string();
    for (const Loader& l : kLoaders) EXPECT_GT(l.load(l.bare), 0) << l.what;
}

using DataNamesDeathTest = DataNames;

TEST_F(DataNamesDeathTest, PicturesAndRawAreasOutsideTheDataRootEndTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    InstallDisplayScreen();
    testsupport::WriteFile("hill.obj", std::string(13, 'h'));
    EXPECT_EXIT(LoadPcxToPort("VRL", &ScreenPort), ::testing::ExitedWithCode(kExitFatal),
                "Cannot find file:.*/Pic/VRL\\.PCX: No such file or directory");
    EXPECT_EXIT(LoadPcxToPort(Sample("Pic/VRL").c_str(), &ScreenPort), ::testing::ExitedWithCode(kExitFatal),
                "Cannot find file:");
    EXPECT_EXIT(LoadRawSpriteArea(1, 1), ::testing::ExitedWithCode(kExitFatal), "Error Reading File:hill\\.obj");
}

}  // namespace
