// The platform's gzip streams: what a written stream leaves on disk, what a
// reader makes of plain and damaged files, and that a stream holds no file
// open once closed.
#include <gtest/gtest.h>

#include <dirent.h>

#include <libdeflate.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/crc32.h"
#include "platform/files.h"
#include "platform/gzip_stream.h"
#include "support/fixture.h"

namespace {

using GzipStreamTest = testsupport::FreshTest;

int OpenDescriptors() {
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    if (!d) return -1;
    while (readdir(d)) ++n;
    closedir(d);
    return n;
}

std::string ReadAll(const std::string& path) {
    plat::GzipStream* s = plat::GzipOpenRead(path);
    if (!s) return "<none>";
    std::string text;
    char buffer[7];
    for (int64_t n; (n = plat::GzipRead(s, buffer, sizeof(buffer))) > 0;) text.append(buffer, size_t(n));
    EXPECT_EQ(plat::GzipClose(s), 0);
    return text;
}

TEST_F(GzipStreamTest, WrittenStreamsReadBackAndPlainFilesReadAsTheyAre) {
    plat::GzipStream* w = plat::GzipOpenWrite("Saved.gz");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(plat::GzipIsWriting(w));
    char byte;
    EXPECT_EQ(plat::GzipRead(w, &byte, 1), -1);   // a written stream is not read
    EXPECT_TRUE(plat::GzipWrite(w, "first ", 6));
    EXPECT_TRUE(plat::GzipWrite(w, "second", 6));
    EXPECT_EQ(plat::GzipClose(w), 0);
    EXPECT_EQ(ReadAll("SAVED.GZ"), "first second");

    testsupport::WriteFile("plain.txt", "not packed");
    EXPECT_EQ(ReadAll("plain.txt"), "not packed");
    EXPECT_EQ(ReadAll("missing.gz"), "<none>");
    EXPECT_EQ(plat::GzipOpenRead("missing.gz"), nullptr);
}

TEST_F(GzipStreamTest, AFailedWriteKeepsTheOldFile) {
    testsupport::WriteFile("Saved.gz", "old");
    plat::GzipStream* w = plat::GzipOpenWrite("Saved.gz");
    ASSERT_NE(w, nullptr);
    plat::FailWritesAfter(0);
    // Bytes deflate cannot shrink: a megabyte of them reaches the file, which
    // refuses it, when the stream ends.
    std::vector<char> noise(1 << 20);
    uint32_t x = 2463534242u;
    for (char& c : noise) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = char(x >> 24);
    }
    EXPECT_TRUE(plat::GzipWrite(w, noise.data(), int64_t(noise.size())));
    std::string why;
    EXPECT_NE(plat::GzipClose(w, &why), 0);
    EXPECT_EQ(why, "No space left on device");
    plat::FailWritesAfter(-1);
    EXPECT_EQ(ReadAll("Saved.gz"), "old");
}

TEST_F(GzipStreamTest, ADamagedStreamIsReportedAndClosedStreamsHoldNoFile) {
    plat::GzipStream* w = plat::GzipOpenWrite("Saved.gz");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(plat::GzipWrite(w, "0123456789abcdef", 16));
    ASSERT_EQ(plat::GzipClose(w), 0);
    std::string bytes = testsupport::ReadFile("Saved.gz");
    testsupport::WriteFile("Cut.gz", bytes.substr(0, bytes.size() - 6));

    const int before = OpenDescriptors();
    for (int round = 0; round < 50; ++round) {
        plat::GzipStream* r = plat::GzipOpenRead("Cut.gz");
        ASSERT_NE(r, nullptr);
        char buffer[32];
        EXPECT_EQ(plat::GzipRead(r, buffer, 16), 16);
        EXPECT_FALSE(plat::GzipIntact(r));   // the trailer is cut
        EXPECT_NE(plat::GzipClose(r), 0);
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

// A reader of an exact size asks whether the stream ends where it stopped:
// a further byte or a cut trailer says no; the forgiving check lets a
// further byte pass.
TEST_F(GzipStreamTest, EndsHereOnlyWhenNothingFollowsAndTheEndIsWhole) {
    plat::GzipStream* w = plat::GzipOpenWrite("Whole.gz");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(plat::GzipWrite(w, "0123456789abcdefX", 17));
    ASSERT_EQ(plat::GzipClose(w), 0);
    testsupport::WriteFile("Cut.gz", testsupport::ReadFile("Whole.gz").substr(0, testsupport::ReadFile("Whole.gz").size() - 6));
    struct Case {
        const char* file;
        int64_t read;
        bool endsHere, intact;
    };
    const Case cases[] = {
        {"Whole.gz", 17, true, true},
        {"Whole.gz", 16, false, true},   // one byte follows
        {"Cut.gz", 17, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.read));
        char buffer[32];
        plat::GzipStream* r = plat::GzipOpenRead(c.file);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(plat::GzipRead(r, buffer, c.read), c.read);
        EXPECT_EQ(plat::GzipEndsHere(r), c.endsHere);
        plat::GzipClose(r);
        r = plat::GzipOpenRead(c.file);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(plat::GzipRead(r, buffer, c.read), c.read);
        EXPECT_EQ(plat::GzipIntact(r), c.intact);
        plat::GzipClose(r);
    }
    plat::GzipStream* out = plat::GzipOpenWrite("Other.gz");
    EXPECT_FALSE(plat::GzipEndsHere(out));   // a writing stream has no end to read
    plat::GzipClose(out);
    EXPECT_FALSE(plat::GzipEndsHere(nullptr));
}

// A finished stream is on the disk and whole: its close only moves it into
// place, and nothing more can be written to it. A stream whose write failed
// does not finish, and its close keeps the old file.
TEST_F(GzipStreamTest, AFinishedStreamTakesNoMoreAndItsCloseKeepsWhatWasWritten) {
    testsupport::WriteFile("Saved.gz", "old");
    plat::GzipStream* w = plat::GzipOpenWrite("Saved.gz");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(plat::GzipWrite(w, "the whole game", 14));
    EXPECT_TRUE(plat::GzipFinish(w));
    EXPECT_TRUE(plat::GzipFinish(w));   // once is enough; again changes nothing
    EXPECT_EQ(ReadAll("Saved.gz"), "old");   // not in place before the close
    EXPECT_FALSE(plat::GzipWrite(w, "more", 4));
    EXPECT_EQ(plat::GzipClose(w), 0);
    EXPECT_EQ(ReadAll("Saved.gz"), "the whole game");

    w = plat::GzipOpenWrite("Saved.gz");
    ASSERT_NE(w, nullptr);
    plat::FailWritesAfter(0);
    EXPECT_TRUE(plat::GzipWrite(w, "short", 5));   // held until the stream ends
    EXPECT_FALSE(plat::GzipFinish(w));             // which reaches the full disk
    EXPECT_FALSE(plat::GzipWrite(w, "x", 1));      // and takes nothing more
    plat::FailWritesAfter(-1);
    std::string why;
    EXPECT_NE(plat::GzipClose(w, &why), 0);
    EXPECT_EQ(why, "No space left on device");
    EXPECT_EQ(ReadAll("Saved.gz"), "the whole game");
    EXPECT_FALSE(plat::GzipFinish(nullptr));
}

// A whole read takes only a file that is one gzip member with a plain
// header holding exactly the size asked; every other file is left to the
// stream, which reads it as zlib does.
TEST_F(GzipStreamTest, AWholeReadTakesOnlyOnePlainMemberOfTheSizeAsked) {
    const std::string text = "0123456789abcdefghijklmnopqrstuvwxyz";
    plat::GzipStream* w = plat::GzipOpenWrite("One.gz");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(plat::GzipWrite(w, text.data(), int64_t(text.size())));
    ASSERT_EQ(plat::GzipClose(w), 0);
    const std::string member = testsupport::ReadFile("One.gz");
    std::string named = member;
    named[3] = 0x08;   // a file name follows the header
    named.insert(10, std::string("one.txt") + '\0');
    std::string badCheck = member;
    badCheck[badCheck.size() - 8] ^= 1;   // the trailer's CRC
    std::string badSize = member;
    badSize[badSize.size() - 4] ^= 1;     // the trailer's length
    // The deflate data loses its last bytes; the trailer stays.
    const std::string cut = member.substr(0, member.size() - 11) + member.substr(member.size() - 8);
    struct Case {
        const char* name;
        std::string file;
        size_t size;
        bool whole;
        std::string streamed;   // what the stream reads of it
    };
    const Case cases[] = {
        {"one member", member, text.size(), true, text},
        {"asked one byte less", member, text.size() - 1, false, text},
        {"asked one byte more", member, text.size() + 1, false, text},
        {"two members", member + member, 2 * text.size(), false, text + text},
        {"bytes after the member", member + "xyz", text.size(), false, text},
        {"a named header", named, text.size(), false, text},
        {"a damaged check", badCheck, text.size(), false, "<damaged>"},
        {"a damaged length", badSize, text.size(), false, "<damaged>"},
        {"its data cut short", cut, text.size(), false, "<damaged>"},
        {"plain bytes", text, text.size(), false, text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFile("Case.gz", c.file);
        std::string out(c.size, '?');
        EXPECT_EQ(plat::GzipReadWhole("case.GZ", out.data(), out.size()), c.whole);
        if (c.whole) {
            EXPECT_EQ(out, text);
        }
        plat::GzipStream* r = plat::GzipOpenRead("Case.gz");
        ASSERT_NE(r, nullptr);
        std::string streamed(c.streamed.size(), '?');
        const bool read = plat::GzipRead(r, streamed.data(), int64_t(streamed.size())) == int64_t(streamed.size());
        const bool ends = plat::GzipEndsHere(r);
        plat::GzipClose(r);
        EXPECT_EQ(read && ends ? streamed : "<damaged>", c.streamed);
    }
    std::string out(text.size(), '?');
    EXPECT_FALSE(plat::GzipReadWhole("missing.gz", out.data(), out.size()));
    std::filesystem::create_directories("Folder.gz");
    EXPECT_FALSE(plat::GzipReadWhole("Folder.gz", out.data(), out.size()));
}

// The check sum folds long runs 128 bytes at a time and leaves the rest to
// libdeflate: every length round the places where one hands over to the
// other, from every alignment, and a running sum carried in, answers as
// libdeflate does.
TEST_F(GzipStreamTest, TheCheckSumIsLibdeflatesForAnyLengthAlignmentAndStart) {
    std::mt19937 random(99);
    std::vector<uint8_t> bytes(300000);
    for (uint8_t& b : bytes) b = uint8_t(random());
    std::vector<size_t> lengths = {0, 1, 127, 128, 4095, 4096, 4097, 4223, 4224, 4225, 65536, 299990};
    for (size_t n = 8190; n < 8200 + 130; ++n) lengths.push_back(n);
    for (size_t n : lengths)
        for (size_t at = 0; at < 8; ++at)
            for (uint32_t start : {0u, 0xFFFFFFFFu, 0x1234ABCDu}) {
                SCOPED_TRACE(testing::Message() << n << " bytes at " << at << " from " << start);
                EXPECT_EQ(plat::Crc32(start, bytes.data() + at, n),
                          uint32_t(libdeflate_crc32(start, bytes.data() + at, n)));
            }
    // Runs of one byte, as a map's cells give, and all zeros.
    std::vector<uint8_t> zeros(20000, 0), ones(20000, 0xFF);
    EXPECT_EQ(plat::Crc32(0, zeros.data(), zeros.size()), uint32_t(libdeflate_crc32(0, zeros.data(), zeros.size())));
    EXPECT_EQ(plat::Crc32(0, ones.data(), ones.size()), uint32_t(libdeflate_crc32(0, ones.data(), ones.size())));
}

// A member the size of a map is read whole with the check on the long path:
// any byte of it changed after the sum was written refuses the file.
TEST_F(GzipStreamTest, AWholeReadOfALongMemberChecksEveryByte) {
    std::mt19937 random(7);
    std::string text(200000, ' ');
    for (char& c : text) c = char('a' + random() % 4);
    plat::GzipStream* w = plat::GzipOpenWrite("Long.gz");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(plat::GzipWrite(w, text.data(), int64_t(text.size())));
    ASSERT_EQ(plat::GzipClose(w), 0);
    const std::string member = testsupport::ReadFile("Long.gz");
    std::string out(text.size(), '?');
    ASSERT_TRUE(plat::GzipReadWhole("Long.gz", out.data(), out.size()));
    EXPECT_EQ(out, text);
    // The trailer's sum changed in its first, a middle and its last bit.
    for (int bit : {0, 13, 31}) {
        SCOPED_TRACE(bit);
        std::string bad = member;
        bad[bad.size() - 8 + bit / 8] ^= char(1 << (bit % 8));
        testsupport::WriteFile("Bad.gz", bad);
        EXPECT_FALSE(plat::GzipReadWhole("Bad.gz", out.data(), out.size()));
    }
}

}  // namespace
