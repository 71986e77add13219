// The platform's resolver, replace-on-close writes, folder listings, drive
// table and profile files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/files.h"
#include "platform/platform.h"
#include "support/fixture.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

using PlatformFiles = testsupport::FreshTest;

TEST_F(PlatformFiles, ResolverMatchesEveryComponentInAnyCase) {
    testsupport::WriteFile("Data/Sub Folder/KEZ.TXT", "x");
    struct Case {
        const char* asked;
        plat::Resolve how;
        bool ok;
        const char* native;
    } cases[] = {
        {"Data/Sub Folder/KEZ.TXT", plat::Resolve::Existing, true, "Data/Sub Folder/KEZ.TXT"},
        {"data\\SUB FOLDER\\kez.txt", plat::Resolve::Existing, true, "Data/Sub Folder/KEZ.TXT"},
        {"DATA\\\\sub folder\\Kez.Txt", plat::Resolve::Existing, true, "Data/Sub Folder/KEZ.TXT"},
        {"data/missing.txt", plat::Resolve::Existing, false, ""},
        {"nofolder/kez.txt", plat::Resolve::Create, false, ""},
        {"data/New.Opt", plat::Resolve::Create, true, "Data/New.Opt"},
        {"data/sub folder/kez.TXT", plat::Resolve::Create, true, "Data/Sub Folder/KEZ.TXT"},
    };
    for (const Case& c : cases) {
        std::string native;
        EXPECT_EQ(plat::ResolvePath(c.asked, c.how, &native), c.ok) << c.asked;
        if (c.ok) {
            EXPECT_EQ(native, c.native) << c.asked;
        }
    }
    std::string native;
    ASSERT_TRUE(plat::ResolvePath(dir.path() + "\\DATA\\Sub Folder", plat::Resolve::Existing, &native));
    EXPECT_EQ(native, dir.path() + "/Data/Sub Folder");
}

TEST_F(PlatformFiles, DrivePrefixNamesAFolderOfTheDriveTable) {
    testsupport::WriteFile("cd/Tarrow/Tarrow.pal", "p");
    setenv("KEZ_CDROM", (dir.path() + "/cd").c_str(), 1);
    std::vector<std::string> fixed = {dir.path()};
    plat::SetFixedDrivesForTests(&fixed);
    const auto& drives = plat::EnumerateDrives();
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[0].letter, 'C');
    EXPECT_EQ(drives[0].type, plat::DRIVE_FIXED);
    EXPECT_EQ(drives[1].letter, 'D');
    EXPECT_EQ(drives[1].type, plat::DRIVE_CDROM);

    std::string native;
    ASSERT_TRUE(plat::ResolvePath("d:\\TARROW\\tarrow.PAL", plat::Resolve::Existing, &native));
    EXPECT_EQ(native, fs::canonical(dir.path()).string() + "/cd/Tarrow/Tarrow.pal");
    EXPECT_FALSE(plat::ResolvePath("E:\\Tarrow\\Tarrow.pal", plat::Resolve::Existing, &native));
    unsetenv("KEZ_CDROM");
}

TEST_F(PlatformFiles, CdromListSetButEmptyMeansNoCdromDrive) {
    setenv("KEZ_CDROM", "", 1);
    std::vector<std::string> fixed = {dir.path(), dir.path() + "/.", "/no/such/folder"};
    plat::SetFixedDrivesForTests(&fixed);
    const auto& drives = plat::EnumerateDrives();
    ASSERT_EQ(drives.size(), 1u);   // the same folder twice and a missing one give one drive
    EXPECT_EQ(drives[0].type, plat::DRIVE_FIXED);
    unsetenv("KEZ_CDROM");
}

TEST_F(PlatformFiles, NamesFromDataAreRefusedWhenTheyLeaveTheirFolder) {
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"map01.MAP", true}, {"Sets\\forest.set", true}, {"a/b/c", true},  {"..\\x", false},
        {"a\\..\\..\\x", false}, {"/etc/passwd", false}, {"\\x", false},    {"C:x.map", false},
        {"c:\\x.map", false},  {"", false},             {"..a", true},     {"a/..", false},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::IsSafeRelativeName(c.name), c.safe) << c.name;
}

TEST_F(PlatformFiles, ReadOpensNeverCreate) {
    for (plat::FileAccess a : {plat::FileAccess::Read, plat::FileAccess::Write, plat::FileAccess::ReadWrite,
                               plat::FileAccess::Query}) {
        EXPECT_LT(plat::FileOpen("absent.bin", a), 0);
    }
    EXPECT_TRUE(Listing(dir.path()).empty());
    fs::create_directory("Folder");
    EXPECT_LT(plat::FileOpen("folder", plat::FileAccess::Read), 0);   // a folder is no file to read
    EXPECT_TRUE(plat::FileExists("FOLDER"));
}

TEST_F(PlatformFiles, OnlyRegularFilesOpen) {
    // A FIFO (held open by the test at both ends, so that a blocking open
    // would still return), a link to an endless device, a folder: none of
    // them is a data file, and the reason is told.
    ASSERT_EQ(mkfifo("cursors.cur", 0600), 0);
    const int keep = open("cursors.cur", O_RDWR | O_NONBLOCK);
    ASSERT_GE(keep, 0);
    fs::create_symlink("/dev/zero", "Asc2Map.txt");
    fs::create_directory("icfont10.chr");
    testsupport::WriteFile("real.txt", "x");
    fs::create_symlink("real.txt", "link.txt");
    struct Case {
        const char* name;
        const char* why;
    } cases[] = {
        {"CURSORS.CUR", "not a regular file"},
        {"asc2map.txt", "not a regular file"},
        {"icfont10.chr", "Is a directory"},
    };
    for (const Case& c : cases) {
        for (plat::FileAccess a : {plat::FileAccess::Read, plat::FileAccess::ReadWrite, plat::FileAccess::Write}) {
            EXPECT_LT(plat::FileOpen(c.name, a), 0) << c.name;
            EXPECT_EQ(plat::FileErrorText(), c.why) << c.name;
        }
        EXPECT_EQ(plat::FileOpenStream(c.name), nullptr) << c.name;
        EXPECT_TRUE(plat::FileExists(c.name)) << c.name;
    }
    close(keep);
    // A link to a regular file is one.
    const int fd = plat::FileOpen("LINK.TXT", plat::FileAccess::Read);
    EXPECT_GE(fd, 0);
    plat::FileClose(fd);
    std::FILE* f = plat::FileOpenStream("link.txt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'x');
    std::fclose(f);
    EXPECT_EQ(plat::FileOpenStream("absent.txt"), nullptr);
    EXPECT_EQ(plat::FileErrorText(), "No such file or directory");
}

TEST_F(PlatformFiles, ReplaceTakesTheOldFilesPlaceOnlyAfterASuccessfulClose) {
    testsupport::WriteFile("Data/kez.OPT", "old content");
    int fd = plat::FileOpen("DATA\\KEZ.OPT", plat::FileAccess::Replace);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(plat::FileWrite(fd, "new", 3), 3);
    EXPECT_EQ(testsupport::ReadFile("Data/kez.OPT"), "old content");   // not yet
    ASSERT_TRUE(plat::FileClose(fd));
    EXPECT_EQ(testsupport::ReadFile("Data/kez.OPT"), "new");
    EXPECT_EQ(Listing("Data"), std::vector<std::string>{"kez.OPT"});   // one file, no temporary left

    // A write that fails part-way: the old file stays, the close says so.
    fd = plat::FileOpen("data/kez.opt", plat::FileAccess::Replace);
    ASSERT_GE(fd, 0);
    plat::FailWritesAfter(4);
    EXPECT_EQ(plat::FileWrite(fd, "abcd", 4), 4);
    EXPECT_EQ(plat::FileWrite(fd, "efgh", 4), -1);
    EXPECT_FALSE(plat::FileClose(fd));
    EXPECT_EQ(plat::FileErrorText(), "No space left on device");
    plat::FailWritesAfter(-1);
    EXPECT_EQ(testsupport::ReadFile("Data/kez.OPT"), "new");
    EXPECT_EQ(Listing("Data"), std::vector<std::string>{"kez.OPT"});

    // Abandoned: nothing changes.
    fd = plat::FileOpen("Data/kez.OPT", plat::FileAccess::Replace);
    plat::FileWrite(fd, "zzz", 3);
    plat::FileAbandon(fd);
    EXPECT_EQ(testsupport::ReadFile("Data/kez.OPT"), "new");
    EXPECT_EQ(Listing("Data"), std::vector<std::string>{"kez.OPT"});
}

// A rename finds its source in any case, replaces the target in one step
// and fails for a missing source or a missing folder, changing nothing.
TEST_F(PlatformFiles, RenameReplacesTheTargetAndRefusesWhatIsNotThere) {
    testsupport::WriteFile("Save/new-a.SAV", "new game");
    testsupport::WriteFile("Save/a.SAV", "old game");
    ASSERT_TRUE(plat::FileRename("SAVE/NEW-A.sav", "save/a.SAV"));
    EXPECT_EQ(testsupport::ReadFile("Save/a.SAV"), "new game");
    EXPECT_EQ(Listing("Save"), std::vector<std::string>{"a.SAV"});
    EXPECT_FALSE(plat::FileRename("Save/missing.SAV", "Save/a.SAV"));
    EXPECT_FALSE(plat::FileRename("Save/a.SAV", "Nowhere/a.SAV"));
    EXPECT_EQ(testsupport::ReadFile("Save/a.SAV"), "new game");
    EXPECT_EQ(Listing("Save"), std::vector<std::string>{"a.SAV"});
}

int OpenDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// A file a rename or a replacing close takes the place of is let go after
// the call returns: once the files are reset, none of them holds a
// descriptor, whether the rename went through or failed.
TEST_F(PlatformFiles, ReplacedFilesAreLetGoWhetherTheRenameWorkedOrNot) {
    testsupport::WriteFile("Save/a.SAV", std::string(1 << 20, 'x'));
    fs::create_directories("Save/folder");
    const int before = OpenDescriptors();
    for (int round = 0; round < 20; ++round) {
        const std::string text = "game " + std::to_string(round);
        testsupport::WriteFile("Save/new.SAV", text);
        ASSERT_TRUE(plat::FileRename("Save/new.SAV", "Save/a.SAV"));
        EXPECT_FALSE(plat::FileRename("Save/folder", "Save/a.SAV"));   // a folder cannot replace a file
        const int fd = plat::FileOpen("Save/a.SAV", plat::FileAccess::Replace);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(plat::FileWrite(fd, text.data(), int64_t(text.size())), int64_t(text.size()));
        ASSERT_TRUE(plat::FileClose(fd));
        EXPECT_EQ(testsupport::ReadFile("Save/a.SAV"), text);
    }
    StartAgain();
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(Listing("Save"), (std::vector<std::string>{"a.SAV", "folder"}));
}

// What a write cut short at its rename leaves beside the file is its
// temporary; only those of the file named go, whatever the case of the name.
TEST_F(PlatformFiles, LeftoverTemporariesOfAFileAreRemovedAndNothingElse) {
    struct Case {
        const char* entry;
        bool temporary;
    } cases[] = {
        {".kez.OPT.AbC123", true},  {".KEZ.opt.a1b2c3", true},   {".kez.OPT.new", false},
        {".kez.OPT.ab.c12", false}, {"kez.OPT.abcdef", false},    {".kez.OPT.abcdefg", false},
        {".kez.OPTX.abcde", false}, {".other.OPT.abcdef", false}, {"..kez.OPT.abcdef", false},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::IsReplaceTemporaryOf(c.entry, "kez.OPT"), c.temporary) << c.entry;

    // A real one: the write stopped where a kill at its rename stops it.
    testsupport::WriteFile("DATA/kez.OPT", "old");
    const int fd = plat::FileOpen("DATA/kez.OPT", plat::FileAccess::Replace);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(plat::FileWrite(fd, "new", 3), 3);
    plat::StopFileChangesAfterRenames(0);
    EXPECT_FALSE(plat::FileClose(fd));
    plat::StopFileChangesAfterRenames(-1);
    ASSERT_EQ(Listing("DATA").size(), 2u);
    testsupport::WriteFile("DATA/.other.OPT.abcdef", "x");
    fs::create_directory("DATA/.kez.OPT.folder");
    EXPECT_EQ(plat::RemoveLeftoverTemporaries("data\\KEZ.opt"), 1);
    EXPECT_EQ(Listing("DATA"), (std::vector<std::string>{".kez.OPT.folder", ".other.OPT.abcdef", "kez.OPT"}));
    EXPECT_EQ(testsupport::ReadFile("DATA/kez.OPT"), "old");
    EXPECT_EQ(plat::RemoveLeftoverTemporaries("missing/kez.OPT"), 0);
}

TEST_F(PlatformFiles, ListingIsSortedAndNeverFollowsLinks) {
    testsupport::WriteFile("b.txt", "");
    testsupport::WriteFile("A/x", "");
    fs::create_directory_symlink(".", "loop");
    std::vector<plat::DirEntry> entries;
    ASSERT_TRUE(plat::ListDirectory(".", &entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "A");
    EXPECT_TRUE(entries[0].directory);
    EXPECT_EQ(entries[1].name, "b.txt");
    EXPECT_FALSE(entries[1].directory);
    EXPECT_EQ(entries[2].name, "loop");
    EXPECT_TRUE(entries[2].link);
    EXPECT_FALSE(entries[2].directory);
    EXPECT_FALSE(plat::ListDirectory("missing", &entries));
}

class PlatformProfile : public PlatformFiles {
protected:
    void SetUp() override {
        PlatformFiles::SetUp();
        setenv("XDG_CONFIG_HOME", (dir.path() + "/config").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        PlatformFiles::TearDown();
    }
};

TEST_F(PlatformProfile, ReadingAMissingFileCreatesNothing) {
    std::string v;
    EXPECT_FALSE(plat::ReadProfileString("KEZRel.INI", "Initialize", "UseDirDraw", &v));
    EXPECT_FALSE(plat::ProfileSectionExists("KEZRel.INI", "Initialize"));
    EXPECT_FALSE(fs::exists("config"));
}

TEST_F(PlatformProfile, SectionsKeysAndFileNameMatchInAnyCase) {
    testsupport::WriteFile("config/kezrel.ini",
                "; a comment\r\n[Other]\r\nUseDirDraw=FALSE\r\n[INITIALIZE]\r\n  usedirdraw = \"TRUE\" \r\n"
                "Display Resolution=800 x 600\r\n");
    std::string v;
    ASSERT_TRUE(plat::ReadProfileString("KEZRel.INI", "Initialize", "UseDirDraw", &v));
    EXPECT_EQ(v, "TRUE");
    ASSERT_TRUE(plat::ReadProfileString("KEZRel.INI", "initialize", "display resolution", &v));
    EXPECT_EQ(v, "800 x 600");
    EXPECT_FALSE(plat::ReadProfileString("KEZRel.INI", "Initialize", "DirDrawBitDepth", &v));
}

TEST_F(PlatformProfile, WritingKeepsTheRestOfTheFile) {
    ASSERT_TRUE(plat::WriteProfileString("KEZRel.INI", "Initialize", "UseDirDraw", "TRUE"));
    ASSERT_TRUE(plat::WriteProfileString("KEZRel.INI", "Other", "A", "1"));
    ASSERT_TRUE(plat::WriteProfileString("KEZRel.INI", "initialize", "DirDrawBitDepth", "8"));
    ASSERT_TRUE(plat::WriteProfileString("KEZRel.INI", "Initialize", "usedirdraw", "FALSE"));
    EXPECT_EQ(testsupport::ReadFile("config/KEZRel.INI"),
              "[Initialize]\nUseDirDraw=FALSE\nDirDrawBitDepth=8\n\n[Other]\nA=1\n");
    EXPECT_FALSE(plat::WriteProfileString("KEZRel.INI", "Initialize", "Bad", "two\nlines"));
    EXPECT_FALSE(plat::WriteProfileString("KEZRel.INI", "Initialize", "a=b", "x"));
    // A ^Z ends what the readers take of a file: a value holding one would
    // hide the keys after it.
    EXPECT_FALSE(plat::WriteProfileString("KEZRel.INI", "Initialize", "UseDirDraw", "T\x1aRUE"));
    EXPECT_FALSE(plat::WriteProfileString("KEZRel.INI", "\x1a", "A", "1"));
    // Bytes that are no UTF-8 text would leave a file no reader takes, and
    // every setting in it with it; a whole UTF-8 letter is taken.
    EXPECT_FALSE(plat::WriteProfileString("KEZRel.INI", "Initialize", "UseDirDraw", "T\xffRUE"));
    EXPECT_FALSE(plat::WriteProfileString("KEZRel.INI", "Initialize", "UseDirDraw", "T\x01RUE"));
    EXPECT_FALSE(plat::WriteProfileString("KEZRel.INI", "Other", "\xc3", "1"));
    std::string v;
    EXPECT_TRUE(plat::ReadProfileString("KEZRel.INI", "Other", "A", &v));
    EXPECT_EQ(v, "1");
    EXPECT_EQ(testsupport::ReadFile("config/KEZRel.INI"),
              "[Initialize]\nUseDirDraw=FALSE\nDirDrawBitDepth=8\n\n[Other]\nA=1\n");
}

// Stray carriage returns round names and values, as editors leave them,
// are no part of a setting: every key reads the same before and after a
// write of another, which ends each line with a line feed alone.
TEST_F(PlatformProfile, CarriageReturnsRoundAValueAreNoPartOfIt) {
    testsupport::WriteFile("config/KEZRel.INI",
                           "[Initialize]\r\r\nDirDrawBitDepth=\r\r\nUseDirDraw=TRUE\r\r\r\n"
                           "Display Resolution= \r800 x 600\r \r\r\nDirDrawFullScreen=\"1\"\r\r");
    const char* const keys[] = {"DirDrawBitDepth", "UseDirDraw", "Display Resolution", "DirDrawFullScreen"};
    const char* const values[] = {"", "TRUE", "800 x 600", "1"};
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 4; ++k) {
            std::string v;
            ASSERT_TRUE(plat::ReadProfileString("KEZRel.INI", "Initialize", keys[k], &v)) << round << " " << keys[k];
            EXPECT_EQ(v, values[k]) << round << " " << keys[k];
        }
        ASSERT_TRUE(plat::WriteProfileString("KEZRel.INI", "Other", "Pass", std::to_string(round)));
    }
}

TEST_F(PlatformProfile, WritingAFileThatCannotBeReadWholeLosesNothing) {
    // Large files and bytes after a ^Z are kept whole.
    std::string big = "[Initialize]\nUseDirDraw=TRUE\n";
    for (int i = 0; big.size() < 1500000; ++i) big += "; padding line " + std::to_string(i) + "\n";
    big += "[Last]\nKept=1\n";
    const std::string withEof = std::string("[Initialize]\nA=1\n\x1A[After]\nB=2\r\nlast line");
    struct Case {
        std::string before, after;
    } cases[] = {
        {big, big.substr(0, big.find("[Last]")) + "New=v\n[Last]\nKept=1\n"},
        {withEof, "[Initialize]\nA=1\nNew=v\n\x1A[After]\nB=2\r\nlast line"},
    };
    for (const Case& c : cases) {
        testsupport::WriteFile("config/KEZRel.INI", c.before);
        ASSERT_TRUE(plat::WriteProfileString("KEZRel.INI", "Initialize", "New", "v"));
        EXPECT_TRUE(testsupport::ReadFile("config/KEZRel.INI") == c.after) << c.before.size();
        std::string v;
        EXPECT_TRUE(plat::ReadProfileString("KEZRel.INI", "initialize", "new", &v));
        if (c.before == big) {
            EXPECT_TRUE(plat::ReadProfileString("KEZRel.INI", "Last", "Kept", &v));
        }
    }
    // A file that is no regular file cannot be read whole: it stays as it
    // is and the write fails.
    fs::remove("config/KEZRel.INI");
    fs::create_symlink("/dev/zero", "config/KEZRel.INI");
    EXPECT_FALSE(plat::WriteProfileString("KEZRel.INI", "Initialize", "New", "v"));
    EXPECT_TRUE(fs::is_symlink("config/KEZRel.INI"));
    EXPECT_EQ(Listing("config"), std::vector<std::string>{"KEZRel.INI"});
    std::string v;
    EXPECT_FALSE(plat::ReadProfileString("KEZRel.INI", "Initialize", "New", &v));
}

}  // namespace

namespace {

// Bytes this process has read through read() so far.
long long BytesRead() {
    std::ifstream in("/proc/self/io");
    std::string key;
    long long value = -1;
    while (in >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

void MakeOld(const std::string& path) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// An oversized settings file is not read at all, whichever keys start-up
// asks for, and the person is told once.
TEST_F(PlatformProfile, AFileOver64MbIsRefusedUnread) {
    testsupport::WriteFile("config/KEZRel.INI", "[Initialize]\nUseDirDraw=TRUE\n");
    ASSERT_EQ(truncate("config/KEZRel.INI", (off_t(64) << 20) + 1), 0);
    if (BytesRead() < 0) GTEST_SKIP() << "no count of bytes read here";
    const long long before = BytesRead();
    std::string v;
    for (const char* key : {"UseDirDraw", "DirDrawFullScreen", "Display Resolution", "DirDrawBitDepth"})
        EXPECT_FALSE(plat::ReadProfileString("KEZRel.INI", "Initialize", key, &v)) << key;
    std::string path, why;
    ASSERT_TRUE(plat::ProfileFileUnreadable("KEZRel.INI", &path, &why));
    EXPECT_EQ(why, "larger than 64 MB");
    EXPECT_EQ(path.substr(path.size() - 17), "config/KEZRel.INI");
    EXPECT_LT(BytesRead() - before, 1 << 20);
}

// A settings file that is there but is no file to read, or no UTF-8 text,
// is refused with why; none of its settings is read and no write replaces
// it. One that is missing is no refusal.
TEST_F(PlatformProfile, FilesThatAreNoTextAreRefusedWithWhy) {
    const std::string file = "config/KEZRel.INI";
    const struct {
        const char* name;
        std::function<void()> make;
        const char* why;
    } cases[] = {
        {"folder", [&] { std::filesystem::create_directories(file); }, "Is a directory"},
        {"FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
        {"link loop", [&] { ASSERT_EQ(symlink("KEZRel.INI", file.c_str()), 0); }, "Too many levels of symbolic links"},
        {"binary", [&] { testsupport::WriteFile(file, std::string("[Initialize]\nUseDirDraw=\0TRUE\n", 30)); },
         "not a text file (byte 0 at 24)"},
        {"Latin-1", [&] { testsupport::WriteFile(file, "[Initialize]\nPlayer=Andr\xE9\n"); },
         "not UTF-8 text (byte 233 at 24)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all("config");
        std::filesystem::create_directories("config");
        c.make();
        std::string path, why, v;
        ASSERT_TRUE(plat::ProfileFileUnreadable("KEZRel.INI", &path, &why));
        EXPECT_EQ(why, c.why);
        EXPECT_FALSE(plat::ReadProfileString("KEZRel.INI", "Initialize", "UseDirDraw", &v));
        EXPECT_FALSE(plat::WriteProfileString("KEZRel.INI", "Initialize", "UseDirDraw", "FALSE"));
    }
    std::filesystem::remove_all("config");
    testsupport::WriteFile(file, "[Initialize]\nPlayer=Andr\xC3\xA9\n");
    std::string path, why, v;
    EXPECT_FALSE(plat::ProfileFileUnreadable("KEZRel.INI", &path, &why)) << why;
    EXPECT_TRUE(plat::ReadProfileString("KEZRel.INI", "Initialize", "Player", &v));
    std::filesystem::remove_all("config");
    EXPECT_FALSE(plat::ProfileFileUnreadable("KEZRel.INI", &path, &why));
}

// A settings file that stands as it was is read once for all its keys; a
// write, or a change, is read again.
TEST_F(PlatformProfile, AFileIsReadOnceForAllItsKeys) {
    std::string text = "[Initialize]\nUseDirDraw=TRUE\nDisplay Resolution=800 x 600\n";
    while (text.size() < (size_t(2) << 20)) text += "; padding of a large file\n";
    testsupport::WriteFile("config/KEZRel.INI", text);
    MakeOld("config/KEZRel.INI");
    if (BytesRead() < 0) GTEST_SKIP() << "no count of bytes read here";
    const long long before = BytesRead();
    std::string v;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(plat::ReadProfileString("KEZRel.INI", "Initialize", "UseDirDraw", &v));
        EXPECT_EQ(v, "TRUE");
        ASSERT_TRUE(plat::ReadProfileString("KEZRel.INI", "Initialize", "Display Resolution", &v));
        EXPECT_EQ(v, "800 x 600");
    }
    EXPECT_LT(BytesRead() - before, 2 * (2LL << 20)) << "read more than once";
    ASSERT_TRUE(plat::WriteProfileString("KEZRel.INI", "Initialize", "UseDirDraw", "FALSE"));
    MakeOld("config/KEZRel.INI");
    ASSERT_TRUE(plat::ReadProfileString("KEZRel.INI", "Initialize", "UseDirDraw", &v));
    EXPECT_EQ(v, "FALSE");
    // Changed by someone else (a new file in its place): read again.
    testsupport::WriteFile("config/KEZRel.INI", "[Initialize]\nUseDirDraw=MAYBE\n");
    MakeOld("config/KEZRel.INI");
    ASSERT_TRUE(plat::ReadProfileString("KEZRel.INI", "Initialize", "UseDirDraw", &v));
    EXPECT_EQ(v, "MAYBE");
}

}  // namespace
