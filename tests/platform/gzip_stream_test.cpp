// The platform's gzip streams: what a written stream leaves on disk, what a
// reader makes of plain and damaged files, and that a stream holds no file
// open once closed.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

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
    // Bytes deflate cannot shrink, so its output reaches the file at once.
    std::vector<char> noise(1 << 20);
    uint32_t x = 2463534242u;
    for (char& c : noise) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = char(x >> 24);
    }
    EXPECT_FALSE(plat::GzipWrite(w, noise.data(), int64_t(noise.size())));
    EXPECT_FALSE(plat::GzipWrite(w, "x", 1));   // every later write fails too
    EXPECT_NE(plat::GzipClose(w), 0);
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

}  // namespace
