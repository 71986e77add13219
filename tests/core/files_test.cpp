// The file wrappers: positions, sizes, open modes, path helpers, the sized
// file loader and line reading.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/core.h"
#include "core/files.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "support/recorders.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

class CoreFiles : public testsupport::FreshTest {};

TEST_F(CoreFiles, PositionsAndSizes) {
    WriteFile("Data/ten.bin", "0123456789");
    int32_t h;
    ASSERT_EQ(CoreFileOpen("DATA\\TEN.BIN", &h, kFileRead), 1);
    int32_t pos = -1;
    EXPECT_EQ(CoreFileTell(h, &pos), 0);   // position 0 answers 0
    EXPECT_EQ(pos, 0);
    ASSERT_EQ(CoreFileSeek(h, 7, 1), 1);
    int32_t size = 0;
    EXPECT_EQ(CoreFileSize(h, &size), 1);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(CoreFileTell(h, &pos), 0);   // the size leaves the file at its start
    char buf[16] = {};
    int32_t n = 4;
    ASSERT_EQ(CoreFileSeek(h, -3, 2), 1);
    EXPECT_EQ(CoreFileRead(h, buf, &n), 1);
    EXPECT_EQ(n, 3);   // a short read is a success with the smaller count
    EXPECT_STREQ(buf, "789");
    ASSERT_EQ(CoreFileSeek(h, 2, 1), 1);
    ASSERT_EQ(CoreFileSeek(h, 3, 3), 1);
    EXPECT_EQ(CoreFileTell(h, &pos), 1);
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(CoreFileSeek(h, 0, 4), 0);   // no such origin
    EXPECT_EQ(CoreFileClose(h), 1);

    WriteFile("empty.bin", "");
    ASSERT_EQ(CoreFileOpen("empty.bin", &h, kFileRead), 1);
    EXPECT_EQ(CoreFileSize(h, &size), 0);
    EXPECT_EQ(size, 0);
    CoreFileClose(h);
    EXPECT_EQ(GetFileSizeByName("data/TEN.bin"), 10);
    EXPECT_EQ(GetFileSizeByName("none.bin"), 0);
}

TEST_F(CoreFiles, OpenModes) {
    testsupport::RecordWindowScreenCalls({"SetErrorFileName"});
    int32_t h = 99;
    EXPECT_EQ(CoreFileOpen("new.bin", &h, kFileRead), 0);
    EXPECT_EQ(h, kCoreFileNone);
    EXPECT_EQ(CoreFileOpen("new.bin", &h, kFileWrite), 0);
    EXPECT_EQ(CoreFileOpen("new.bin", &h, kFileExists), 0);
    EXPECT_EQ(CoreFileOpen("new.bin", &h, 0), 0);
    EXPECT_FALSE(fs::exists("new.bin"));   // no read or write-existing open creates it
    EXPECT_EQ(WinFileOpen("new.bin", 1), kInvalidHandle);
    EXPECT_FALSE(fs::exists("new.bin"));

    ASSERT_EQ(CoreFileOpen("new.bin", &h, kFileWrite | kFileCreate), 1);
    int32_t n = 5;
    EXPECT_EQ(CoreFileWrite(h, "hello", &n), 1);
    EXPECT_EQ(CoreFileClose(h), 1);
    EXPECT_EQ(ReadFile("new.bin"), "hello");
    EXPECT_EQ(CoreFileOpen("NEW.BIN", &h, kFileExists), 1);
    CoreFileClose(h);
    // Every path tried, found or not, is recorded first.
    EXPECT_EQ(testsupport::CountHookCalls("SetErrorFileName"), 7);
    EXPECT_EQ(testsupport::Calls().back(), "SetErrorFileName:NEW.BIN");

    int32_t w = WinFileOpen("created.bin", 3);   // read and write creates
    ASSERT_NE(w, kInvalidHandle);
    uint32_t count = 3;
    EXPECT_EQ(WinFileWrite(w, "abc", &count), 1);
    EXPECT_EQ(WinFileClose(w), 1);
    EXPECT_EQ(ReadFile("created.bin"), "abc");
    EXPECT_EQ(CoreFileDelete("CREATED.BIN"), 1);
    EXPECT_FALSE(fs::exists("created.bin"));
}

TEST_F(CoreFiles, DescriptorZeroIsAValidHandle) {
    WriteFile("zero.bin", "z");
    // Standard input steps aside for the test, so that the lowest free
    // descriptor is 0, and comes back after it.
    const int savedInput = dup(0);
    close(0);
    int32_t h = -5;
    EXPECT_EQ(CoreFileOpen("zero.bin", &h, kFileRead), 1);
    EXPECT_EQ(h, 0);
    char c = 0;
    int32_t n = 1;
    EXPECT_EQ(CoreFileRead(h, &c, &n), 1);
    EXPECT_EQ(c, 'z');
    EXPECT_EQ(CoreFileClose(h), 1);
    if (savedInput >= 0) {
        dup2(savedInput, 0);
        close(savedInput);
    }
}

TEST_F(CoreFiles, WinFileKeepsHighPartsOfPositions) {
    WriteFile("win.bin", std::string(100, 'a'));
    int32_t h = WinFileOpen("WIN.BIN", 1);
    ASSERT_NE(h, kInvalidHandle);
    int32_t high = 0;
    EXPECT_EQ(WinFileSeek(h, 40, &high, 1), 1);
    EXPECT_EQ(high, 0);
    uint32_t pos = 0;
    int32_t posHigh = -1;
    EXPECT_EQ(WinFileTell(h, &pos, &posHigh), 1);
    EXPECT_EQ(pos, 40u);
    EXPECT_EQ(posHigh, 0);
    uint32_t size = 0, sizeHigh = 9;
    EXPECT_EQ(WinFileSize(h, &size, &sizeHigh), 1);
    EXPECT_EQ(size, 100u);
    EXPECT_EQ(sizeHigh, 0u);
    EXPECT_EQ(WinFileTell(h, &pos, nullptr), 1);
    EXPECT_EQ(pos, 40u);   // the size leaves the position alone
    high = 1;              // 4 GB + 0: far beyond the end, still a valid position
    EXPECT_EQ(WinFileSeek(h, 0, &high, 1), 1);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(WinFileTell(h, &pos, nullptr), 0);   // does not fit 32 bits
    uint32_t count = 10;
    char buf[10];
    EXPECT_EQ(WinFileRead(h, buf, &count), 1);   // at the end: success, 0 bytes
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(WinFileClose(h), 1);
}

TEST_F(CoreFiles, PathHelpers) {
    struct Split {
        const char* path;
        const char* drive;
        const char* folder;
        const char* name;
        const char* ext;
    } splits[] = {
        {"E:\\tarrow\\Tarrow.pal", "E:", "\\tarrow\\", "Tarrow", ".pal"},
        {"E:\\Tarrow.pal", "E:", "\\", "Tarrow", ".pal"},
        {"/home/a.b/file", "", "/home/a.b/", "file", ""},
        {"menu/x.tar.gz", "", "menu/", "x.tar", ".gz"},
        {"dir\\sub/name.ext", "", "dir\\sub/", "name", ".ext"},
        {"plain", "", "", "plain", ""},
        {"C:name.txt", "C:", "", "name", ".txt"},
    };
    for (const Split& s : splits) {
        std::string d, f, n, e;
        EXPECT_EQ(SplitFilePath(s.path, &d, &f, &n, &e), 1);
        EXPECT_EQ(d, s.drive) << s.path;
        EXPECT_EQ(f, s.folder) << s.path;
        EXPECT_EQ(n, s.name) << s.path;
        EXPECT_EQ(e, s.ext) << s.path;
    }

    struct Force {
        const char* path;
        const char* ext;
        int16_t result;
        const char* after;
    } forces[] = {
        {"font.fnt", ".FNT", 1, "font.FNT"},         {"font.FNT", ".FNT", 1, "font.FNT"},
        {"#font.fnt", ".FNT", 0, "#font.fnt"},       {"Maps\\m01", ".MAP", 1, "Maps\\m01.MAP"},
        {"a.b\\c", ".txt", 1, "a.b\\c.txt"},         {"E:\\x\\save.SAV", ".SAV", 1, "E:\\x\\save.SAV"},
        {"cycle.pcx", ".CYC", 1, "cycle.CYC"},
    };
    for (const Force& f : forces) {
        std::string p = f.path;
        EXPECT_EQ(ForceExtension(&p, f.ext), f.result) << f.path;
        EXPECT_EQ(p, f.after) << f.path;
    }
}

TEST_F(CoreFiles, DataFilesThatAreNotRegularFilesAreRefused) {
    // A text file that is a link to an endless device would be read for ever.
    fs::create_directories("tarrow/Data");
    fs::create_symlink("/dev/zero", "tarrow/Data/Asc2Map.txt");
    fs::create_symlink("/dev/zero", "endless.bin");
    EXPECT_EQ(CoreOpenTextFile("tarrow\\DATA\\asc2map.txt"), nullptr);
    int32_t h = kCoreFileNone;
    EXPECT_EQ(CoreFileOpen("endless.bin", &h, kFileRead), 0);
    EXPECT_EQ(WinFileOpen("endless.bin", 1), kInvalidHandle);
    EXPECT_EQ(GetFileSizeByName("endless.bin"), 0);
    // A regular one still opens.
    WriteFile("tarrow/Data/kez.txt", "text");
    std::FILE* f = CoreOpenTextFile("tarrow/data/KEZ.TXT");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

// A text data file of real text followed by gigabytes of zeros is refused
// at once, saying its size, rather than read as blank lines; one of text at
// the limit still opens.
TEST_F(CoreFiles, TextDataFileLargerThanAnyRealOneIsRefused) {
    WriteFile("Platoon.dat", "SQUAD Rifle1\nEND\n");
    fs::resize_file("Platoon.dat", uintmax_t(2) << 30);   // sparse: no disk used
    EXPECT_EQ(CoreOpenTextFile("Platoon.dat"), nullptr);
    EXPECT_EQ(CoreOpenFailure(), "it holds 2147483648 bytes, more than the 16777216 a text data file may hold");
    std::string text = "SQUAD Rifle1\nEND\n";
    const std::string comment = "# padding to the limit, a line of text like any other\n";
    while (text.size() + comment.size() <= size_t(kMaxTextFileBytes)) text += comment;
    text += std::string(size_t(kMaxTextFileBytes) - text.size() - 1, ' ') + "\n";
    WriteFile("Platoon.dat", text);
    std::FILE* f = CoreOpenTextFile("Platoon.dat");
    ASSERT_NE(f, nullptr) << CoreOpenFailure();
    char line[32] = {};
    EXPECT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "SQUAD Rifle1\n");
    std::fclose(f);
}

// What is not text is refused as the file opens, and said where: control
// bytes (a file of zeros, random bytes) and long runs of bytes above 127 (a
// text whose first bytes were inverted). Tabs, both line ends, the old
// end-of-file mark and letters with accents are text.
TEST_F(CoreFiles, TextFilesThatHoldNoTextAreRefused) {
    std::string flipped = "* Localisation texts\nPrivate\n";
    for (size_t i = 0; i < 20; ++i) flipped[i] = char(~flipped[i]);
    const struct {
        std::string bytes, why;
    } cases[] = {
        {"Caf\xE9 cr\xE8me\tbr\xFBl\xE9" "e\r\nna\xEFve\n\x1A", ""},
        {std::string("line one\nline two") + std::string(3, '\0') + "\n", "not text (byte 0 in line 2)"},
        {"ok\n\x05\x80junk", "not text (byte 5 in line 2)"},
        {flipped, "not text (line 1)"},
        {"\xC4\xD6\xDC \xE4\xF6\xFC \xC4\xD6\xDC \xE4\xF6\xFC \xC4\xD6\xDC\n", ""},
    };
    for (const auto& c : cases) {
        WriteFile("some.txt", c.bytes);
        std::FILE* f = CoreOpenTextFile("some.txt");
        EXPECT_EQ(f != nullptr, c.why.empty()) << c.why;
        if (f) {
            EXPECT_EQ(std::fgetc(f), uint8_t(c.bytes[0])) << "the file is read from its start";
            std::fclose(f);
        } else {
            EXPECT_EQ(CoreOpenFailure(), c.why);
        }
    }
}

TEST_F(CoreFiles, ReadLineEndsAtEveryLineEnd) {
    WriteFile("lines.txt", std::string("one\r\ntwo\rthree\nfour\x1A" "after\r\n") + "0123456789");
    int32_t h = WinFileOpen("lines.txt", 1);
    ASSERT_NE(h, kInvalidHandle);
    std::vector<std::string> got;
    char buf[8];
    for (;;) {
        int32_t len = 7;
        if (!WinFileReadLine(h, buf, &len)) break;
        EXPECT_EQ(int32_t(std::strlen(buf)), len);
        got.push_back(buf);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "three", "four", "after", "0123456", "789"}));
    WinFileClose(h);
}

TEST_F(CoreFiles, SizedFileLengthIsCheckedBeforeUse) {
    auto sized = [](uint32_t length, const std::string& data) {
        std::string bytes = "WORD";
        for (int i = 0; i < 4; ++i) bytes += char((length >> (8 * i)) & 0xFF);
        return bytes + data;
    };
    WriteFile("good.vla", sized(3, "abc"));
    ASSERT_EQ(LoadSizedFile("good.vla"), 1);
    EXPECT_EQ(LoadedFileData(), (std::vector<uint8_t>{'a', 'b', 'c'}));

    testing::FLAGS_gtest_death_test_style = "threadsafe";
    WriteFile("long.vla", sized(0x7FFFFFF0u, "abc"));
    EXPECT_EXIT(LoadSizedFile("long.vla"), testing::ExitedWithCode(kExitFatal), "Could not Read File /.*/long.vla");
    WriteFile("short.vla", sized(10, "abc"));
    EXPECT_EXIT(LoadSizedFile("short.vla"), testing::ExitedWithCode(kExitFatal), "Could not Read File /.*/short.vla");
    EXPECT_EXIT(LoadSizedFile("none.vla"), testing::ExitedWithCode(kExitFatal), "Could Not Load File /.*/none.vla");
}

TEST_F(CoreFiles, ReadBytesAtDetectsShortFiles) {
    WriteFile("bytes.bin", "0123456789");
    char buf[4] = {};
    EXPECT_EQ(ReadFileBytesAt("bytes.bin", buf, 6, 4), 1);
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_EQ(ReadFileBytesAt("bytes.bin", buf, 8, 4), 0);
    EXPECT_EQ(ReadFileBytesAt("bytes.bin", buf, 11, 1), 0);
    EXPECT_EQ(WriteBufferToFile("out.bin", "xyz", 3), 1);
    EXPECT_EQ(ReadFile("out.bin"), "xyz");
}

}  // namespace
