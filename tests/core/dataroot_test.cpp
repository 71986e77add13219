// The data-root search, the data folders, MakeDataPath's search order and the
// file search that fills the game's lists.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/core.h"
#include "core/dataroot.h"
#include "core/log.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "support/fixture.h"

namespace fs = std::filesystem;

namespace {

void Touch(const std::string& p, const std::string& text = "x") { testsupport::WriteFile(p, text); }

class DataRoot : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        root = fs::canonical(dir.path()).string();
        setenv("KEZ_CDROM", "", 1);
        SetFixed({});
    }
    void TearDown() override {
        unsetenv("KEZ_CDROM");
        FreshTest::TearDown();
    }
    void SetFixed(const std::vector<std::string>& folders) {
        fixed = folders;
        plat::SetFixedDrivesForTests(&fixed);
    }
    std::string root;
    std::vector<std::string> fixed;
};

TEST_F(DataRoot, EveryDataFolderCode) {
    const char* expected[30] = {nullptr,    "Obj",  nullptr,  "Data",    "Spr",  "Buttons", "Anim",     "Pic",
                                "Maps",     "Wav",  "Menu",   "Cursor",  "Assign", "Sets",  "Misc",     "Msn_G",
                                "Custom_G", "Save_G", "Fonts", "Sounds", "Flic", "Idx",     "Midi",     "Flic",
                                "Vals",     "Filters", "Smk",  nullptr,   "Single_G", "Network_G"};
    for (int code = 0; code < 30; ++code) {
        const char* got = DataFolderName(int16_t(code));
        if (expected[code]) {
            ASSERT_NE(got, nullptr) << code;
            EXPECT_STREQ(got, expected[code]) << code;
        } else {
            EXPECT_EQ(got, nullptr) << code;
        }
    }
    for (int code : {-1, -32768, 30, 31, 1000}) EXPECT_EQ(DataFolderName(int16_t(code)), nullptr) << code;

    // MakeDataPath appends the folder; codes 2, 27 and the unknown ones name
    // the data directory itself.
    g_StartDirectory = root;
    for (int code = 1; code <= 29; ++code) {
        const char* folder = DataFolderName(int16_t(code));
        Touch((fs::path(root) / "tarrow" / (folder ? folder : "") / "file.dat").string());
    }
    for (int code : {-5, 0, 1, 2, 3, 20, 23, 27, 29, 30, 99}) {
        std::string name = "FILE.DAT";
        ASSERT_EQ(MakeDataPath(&name, int16_t(code)), 1) << code;
        const char* folder = DataFolderName(int16_t(code));
        // One separator before the name whatever the code: the path shows in
        // error reports as it is.
        std::string want = root + "\\tarrow\\" + (folder ? std::string(folder) + "\\" : std::string()) + "FILE.DAT";
        EXPECT_EQ(name, want) << code;
        EXPECT_EQ(name.find("\\\\"), std::string::npos) << name;
    }
}

TEST_F(DataRoot, MakeDataPathSearchOrderAndMissTrace) {
    // The start directory wins over the data drive, which wins over the
    // current directory.
    std::string start = root + "/start", cd = root + "/cd", current = root + "/current";
    Touch(start + "/tarrow/Menu/both.mnu");
    Touch(cd + "/Tarrow/MENU/BOTH.MNU");
    Touch(cd + "/Tarrow/MENU/cdonly.mnu");
    Touch(cd + "/Tarrow/Tarrow.pal");
    Touch(current + "/tarrow/menu/here.mnu");
    setenv("KEZ_CDROM", cd.c_str(), 1);
    fs::current_path(current);
    g_StartDirectory = start;
    std::string found;
    ASSERT_EQ(FindDataRoot(&found, 0, ".pal", "Tarrow"), 1);
    PatchDataDriveLetter(0x1F);
    EXPECT_EQ(found, "C:\\Tarrow\\Tarrow.pal");
    EXPECT_EQ(g_DataDriveLetter, 'C');
    EXPECT_EQ(g_DataDirectory, "\\Tarrow\\");
    for (const std::string& p : g_DataDrivePrefix) EXPECT_EQ(p, "C:");

    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"both.mnu", start + "\\Tarrow\\Menu\\both.mnu"},
        {"cdonly.mnu", "C:\\Tarrow\\Menu\\cdonly.mnu"},
        {"here.mnu", current + "\\Tarrow\\Menu\\here.mnu"},
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        EXPECT_EQ(MakeDataPath(&name, 10), 1) << c.name;
        EXPECT_EQ(name, c.path);
        std::string native;
        EXPECT_TRUE(plat::ResolvePath(name, plat::Resolve::Existing, &native)) << name;
    }

    // A miss leaves the name and says so in the builder's log.
    fs::current_path(root);
    LogSetFileWriting(true);
    CreateLog();
    std::string name = "missing.mnu";
    EXPECT_EQ(MakeDataPath(&name, 10), 0);
    EXPECT_EQ(name, "missing.mnu");
    DestroyLog();
    LogSetFileWriting(false);
    std::ifstream log(root + "/Log1.txt");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("* Not Found: missing.mnu"), std::string::npos) << text.str();
}

// A file that cannot be used is said with the reason of the place where it
// really stands (the data root on its drive), never the miss of the start
// folder searched first, and named as that place lies on disk; a file that
// is nowhere is missing, and named where the data root keeps it.
TEST_F(DataRoot, AMissKeepsTheReasonOfThePlaceWhereSomethingStands) {
    const std::string cd = root + "/cd", start = root + "/start";
    Touch(cd + "/tarrow/Tarrow.pal");
    fs::create_directories(cd + "/tarrow/Data");
    fs::create_directories(start);
    setenv("KEZ_CDROM", cd.c_str(), 1);
    g_StartDirectory = start;
    std::string found;
    ASSERT_EQ(FindDataRoot(&found, 0, ".pal", "Tarrow"), 1);
    PatchDataDriveLetter(0x1F);
    const std::string data = cd + "/tarrow/Data/";
    ASSERT_EQ(mkfifo((data + "pipe.dat").c_str(), 0600), 0);
    ASSERT_EQ(symlink("loop.dat", (data + "loop.dat").c_str()), 0);
    fs::create_directories(data + "folder.dat");
    const struct {
        const char* name;
        const char* why;
        bool missing;
    } cases[] = {
        {"folder.dat", "Is a directory", false},
        {"pipe.dat", "not a regular file", false},
        {"loop.dat", "Too many levels of symbolic links", false},
        {"gone.dat", "No such file or directory", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DataFile file(c.name, 3);
        EXPECT_FALSE(file.found());
        EXPECT_EQ(file.why(), c.why);
        EXPECT_EQ(file.missing(), c.missing);
        EXPECT_EQ(file.Refusal(), data + c.name + ": " + c.why);
        EXPECT_EQ(file.shown().find('\\'), std::string::npos) << file.shown();
    }
    // Something standing in the start folder's place is the one said.
    fs::create_directories(start + "/tarrow/Data/gone.dat");
    EXPECT_EQ(DataFile("gone.dat", 3).Refusal(), start + "/tarrow/Data/gone.dat: Is a directory");
}

TEST_F(DataRoot, NamesThatLeaveTheDataRootAreRefused) {
    g_StartDirectory = root;
    Touch(root + "/tarrow/Data/kez.txt");
    Touch(root + "/secret.txt");
    for (const char* bad : {"..\\secret.txt", "..\\..\\tarrow\\Data\\kez.txt", "/etc/passwd", "C:\\x", ""}) {
        std::string name = bad;
        EXPECT_EQ(MakeDataPath(&name, 3), 0) << bad;
        EXPECT_EQ(name, bad);
    }
}

TEST_F(DataRoot, SearchPrefersCdromAndLowerLettersAndSkipsLinkLoops) {
    std::string cd1 = root + "/cd1", cd2 = root + "/cd2", disk = root + "/disk";
    Touch(cd1 + "/deep/a/b/TARROW/TARROW.PAL");
    fs::create_directory_symlink("..", cd1 + "/deep/a/loop");   // a link back up: never followed
    Touch(cd2 + "/tarrow/tarrow.pal");
    Touch(disk + "/tarrow/Tarrow.pal");
    SetFixed({disk});
    setenv("KEZ_CDROM", (cd1 + ":" + cd2).c_str(), 1);
    std::string found;
    ASSERT_EQ(FindDataRoot(&found, 0, ".pal", "Tarrow"), 1);
    EXPECT_EQ(found, "D:\\deep\\a\\b\\TARROW\\TARROW.PAL");
    EXPECT_EQ(g_DataDirectory, "\\deep\\a\\b\\TARROW\\");
    EXPECT_EQ(FoundFileCount(), 2);   // every CD-ROM is walked before the first hit is taken

    // Without a CD-ROM the fixed drive's copy; the marker at a drive's root
    // gives the data directory "\".
    setenv("KEZ_CDROM", "", 1);
    ASSERT_EQ(FindDataRoot(&found, 0, ".pal", "Tarrow"), 1);
    EXPECT_EQ(found, "C:\\tarrow\\Tarrow.pal");
    SetFixed({disk + "/tarrow"});
    ASSERT_EQ(FindDataRoot(&found, 0, ".pal", "Tarrow"), 1);
    EXPECT_EQ(g_DataDirectory, "\\");

    // Nothing anywhere: 0, and the data root stays as it was.
    SetFixed({root + "/cd2/..", cd1 + "/deep/a"});
    fs::remove_all(cd2);
    fs::remove_all(disk);
    fs::remove_all(cd1 + "/deep/a/b");
    std::string before = g_DataDirectory;
    EXPECT_EQ(FindDataRoot(&found, 0, ".pal", "Tarrow"), 0);
    EXPECT_EQ(g_DataDirectory, before);
}

TEST_F(DataRoot, SampleDataRootIsFoundNextToTheProgram) {
    plat::ProcessInit(0, nullptr);
    plat::SetFixedDrivesForTests(nullptr);   // the program's folder and the current directory
    std::string found;
    ASSERT_EQ(FindDataRoot(&found, 0, ".pal", "Tarrow"), 1);
    EXPECT_EQ(found, "C:\\tarrow\\Tarrow.pal");
    std::string native;
    ASSERT_TRUE(plat::ResolvePath(found, plat::Resolve::Existing, &native));
    EXPECT_EQ(native, fs::canonical(plat::ProgramFolder()).string() + "/tarrow/Tarrow.pal");
}

TEST_F(DataRoot, FolderSearchListsSortsAndKeepsSpelling) {
    Touch(root + "/save_g/b0000002.SAV");
    Touch(root + "/save_g/A0000001.sav");
    Touch(root + "/save_g/a0000003.Sav");
    Touch(root + "/save_g/notes.txt");
    SetFixed({root});
    SearchDrives(nullptr, ".SAV", "\\SAVE_G\\", 3, 0);
    ASSERT_EQ(FoundFileCount(), 3);
    SortSearchResults();
    std::string p;
    std::vector<std::string> got;
    for (int n = 1; GetFoundFile(&p, n); ++n) got.push_back(p);
    EXPECT_EQ(got, (std::vector<std::string>{"C:\\SAVE_G\\A0000001.sav", "C:\\SAVE_G\\a0000003.Sav",
                                             "C:\\SAVE_G\\b0000002.SAV"}));
    EXPECT_EQ(GetFoundFile(&p, 4), 0);
    EXPECT_EQ(p, "C:\\SAVE_G\\b0000002.SAV");   // untouched by the miss
    // The drive table is not changed by the search.
    EXPECT_EQ(DriveTable()[0].root, "C:\\");
}

TEST_F(DataRoot, ResultTableStopsAtItsLimit) {
    for (int i = 0; i < kMaxFoundFiles + 5; ++i) Touch(root + "/many/f" + std::to_string(i) + ".dat", "");
    SetFixed({root});
    SearchDrives(nullptr, ".DAT", "\\many\\", 3, 0);
    EXPECT_EQ(FoundFileCount(), kMaxFoundFiles);
}

TEST_F(DataRoot, MakeFolderPathAndPatchedPrefixes) {
    g_StartDirectory = "/games/kez";
    std::string out;
    EXPECT_EQ(MakeFolderPath(&out, 17, 0), 1);
    EXPECT_EQ(out, "/games/kez\\Save_G");
    EXPECT_EQ(MakeFolderPath(&out, 2, 0), 0);
    EXPECT_EQ(out, "/games/kez\\");
    PatchDataDriveLetter(0x1F);   // no data drive yet: nothing changes
    EXPECT_EQ(g_DataDrivePrefix[0], "");
    g_DataDriveLetter = 'E';
    PatchDataDriveLetter(0x02);
    EXPECT_EQ(g_DataDrivePrefix[0], "");
    EXPECT_EQ(g_DataDrivePrefix[1], "E:");
    EXPECT_EQ(MakeFolderPath(&out, 27, 1), 1);
    EXPECT_EQ(out, "E:\\tarrow");
}

}  // namespace
