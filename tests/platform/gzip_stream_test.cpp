// The platform's gzip streams: what a written stream leaves on disk, what the
// one reader makes of whole, plain, cut, lengthened and damaged files, and
// that a stream holds no file open once closed.
#include <gtest/gtest.h>

#include <dirent.h>

#include <libdeflate.h>

#include <algorithm>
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

TEST_F(GzipStreamTest, WrittenStreamsReadBackAndPlainFilesAreRefused) {
    plat::GzipStream* w = plat::GzipOpenWrite("Saved.gz");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(plat::GzipIsWriting(w));
    char byte;
    EXPECT_EQ(plat::GzipRead(w, &byte, 1), -1);   // a written stream is not read
    EXPECT_TRUE(plat::GzipWrite(w, "first ", 6));
    EXPECT_TRUE(plat::GzipWrite(w, "second", 6));
    EXPECT_EQ(plat::GzipClose(w), 0);
    EXPECT_EQ(ReadAll("SAVED.GZ"), "first second");

    // A file that is no gzip file gives nothing: every file read here is
    // one the programs wrote packed.
    testsupport::WriteFile("plain.txt", "not packed");
    plat::GzipStream* plain = plat::GzipOpenRead("plain.txt");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plat::GzipFaultOf(plain), plat::GzipFault::NotGzip);
    char buffer[4];
    EXPECT_EQ(plat::GzipRead(plain, buffer, 4), -1);
    std::string why;
    EXPECT_NE(plat::GzipClose(plain, &why), 0);
    EXPECT_EQ(why, "not a gzip-compressed file");
    EXPECT_EQ(ReadAll("missing.gz"), "<none>");
    EXPECT_EQ(plat::GzipOpenRead("missing.gz"), nullptr);
}

// A file written whole through a stream.
void WriteGzip(const std::string& path, const std::string& text) {
    plat::GzipStream* w = plat::GzipOpenWrite(path);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(plat::GzipWrite(w, text.data(), int64_t(text.size())));
    ASSERT_EQ(plat::GzipClose(w), 0);
}

TEST_F(GzipStreamTest, AFailedWriteKeepsTheOldFile) {
    WriteGzip("Saved.gz", "old");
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
        EXPECT_EQ(plat::GzipRead(r, buffer, 16), -1);   // the trailer is cut: not one byte is given
        EXPECT_FALSE(plat::GzipIntact(r));
        EXPECT_NE(plat::GzipClose(r), 0);
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

// A reader of an exact size asks whether the stream ends where it stopped:
// a further byte says no; the forgiving check lets it pass. A cut trailer
// gives no byte to either.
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
        {"Cut.gz", -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.read));
        char buffer[32];
        plat::GzipStream* r = plat::GzipOpenRead(c.file);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(plat::GzipRead(r, buffer, c.read < 0 ? 17 : c.read), c.read);
        EXPECT_EQ(plat::GzipEndsHere(r), c.endsHere);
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
    WriteGzip("Saved.gz", "old");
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

// One reader for every read: a file is taken only as one whole member,
// its check sum and length matched and nothing after it, whether it is read
// whole into a caller's buffer or through a stream. A file cut by 1 to 10
// bytes (its trailer, then the end of its compressed data), lengthened by a
// byte or by a second member, or damaged under its check is refused by
// both, with the same fault; a header with a name is a gzip file like any.
TEST_F(GzipStreamTest, OneReaderTakesOnlyOneWholeMember) {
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
    const std::string cutInside = member.substr(0, member.size() - 11) + member.substr(member.size() - 8);
    using F = plat::GzipFault;
    struct Case {
        std::string name;
        std::string file;
        F fault;
    };
    std::vector<Case> cases = {
        {"one member", member, F::None},
        {"a named header", named, F::None},
        {"two members", member + member, F::Trailing},
        {"a byte after the member", member + "x", F::Trailing},
        {"a damaged check", badCheck, F::BadCheck},
        {"a damaged length", badSize, F::BadCheck},
        {"its data cut inside", cutInside, F::Damaged},
        {"plain bytes", text, F::NotGzip},
        {"empty", "", F::Empty},
        {"the magic alone", member.substr(0, 2), F::Cut},
    };
    for (size_t k = 1; k <= 10; ++k)
        cases.push_back({"cut by " + std::to_string(k), member.substr(0, member.size() - k), F::Cut});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFile("Case.gz", c.file);
        std::string out(text.size(), '?');
        plat::GzipFault fault = F::NoMemory;
        uint64_t size = 0;
        ASSERT_TRUE(plat::GzipReadWhole("case.GZ", out.data(), out.size(), &fault, &size));
        if (c.fault == F::Damaged) {
            EXPECT_NE(fault, F::None);
        } else {
            EXPECT_EQ(fault, c.fault) << plat::GzipFaultText(fault);
        }
        if (c.fault == F::None) {
            EXPECT_EQ(out, text);
            EXPECT_EQ(size, text.size());
        }
        plat::GzipStream* r = plat::GzipOpenRead("Case.gz");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(plat::GzipFaultOf(r), fault) << "the stream judges as the whole read does";
        std::string streamed(text.size(), '?');
        EXPECT_EQ(plat::GzipRead(r, streamed.data(), int64_t(streamed.size())),
                  c.fault == F::None ? int64_t(text.size()) : -1);
        EXPECT_EQ(plat::GzipEndsHere(r), c.fault == F::None);
        plat::GzipClose(r);
        if (c.fault == F::None) {
            EXPECT_EQ(streamed, text);
        }
    }
    // A room of another size than the file: the bytes it holds are told,
    // as many as fit are given.
    testsupport::WriteFile("Case.gz", member);
    for (size_t room : {text.size() - 1, text.size() + 1, size_t(0)}) {
        SCOPED_TRACE(room);
        std::string out(room, '?');
        plat::GzipFault fault = F::NoMemory;
        uint64_t size = 0;
        ASSERT_TRUE(plat::GzipReadWhole("Case.gz", out.data(), room, &fault, &size));
        EXPECT_EQ(fault, F::None);
        EXPECT_EQ(size, text.size());
        EXPECT_EQ(out.substr(0, std::min(room, text.size())), text.substr(0, std::min(room, text.size())));
    }
    std::string out(text.size(), '?');
    plat::GzipFault fault = F::None;
    uint64_t size = 0;
    EXPECT_FALSE(plat::GzipReadWhole("missing.gz", out.data(), out.size(), &fault, &size));
    std::filesystem::create_directories("Folder.gz");
    EXPECT_FALSE(plat::GzipReadWhole("Folder.gz", out.data(), out.size(), &fault, &size));
}

// A gzip member of n zeros, deflated at the fastest level.
std::string Zeros(size_t n) {
    const std::vector<unsigned char> zeros(n, 0);
    libdeflate_compressor* c = libdeflate_alloc_compressor(1);
    std::string packed(libdeflate_gzip_compress_bound(c, n), '\0');
    packed.resize(libdeflate_gzip_compress(c, zeros.data(), n, packed.data(), packed.size()));
    libdeflate_free_compressor(c);
    return packed;
}

// What the reader holds is bounded: a file that inflates past the limit is
// refused as too large, read whole or streamed, one just inside it is read
// whole, and a file longer than any member is refused without being read.
TEST_F(GzipStreamTest, AFileThatHoldsMoreThanTheLimitIsRefused) {
    const size_t limit = size_t(plat::kGzipMaxPlain);
    using F = plat::GzipFault;
    for (size_t n : {limit + 1, limit}) {
        SCOPED_TRACE(n);
        testsupport::WriteFile("Zeros.gz", Zeros(n));
        const F expected = n > limit ? F::TooLarge : F::None;
        std::string out(16, '?');
        F fault = F::NoMemory;
        uint64_t size = 0;
        ASSERT_TRUE(plat::GzipReadWhole("Zeros.gz", out.data(), out.size(), &fault, &size));
        EXPECT_EQ(fault, expected);
        plat::GzipStream* r = plat::GzipOpenRead("Zeros.gz");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(plat::GzipFaultOf(r), expected);
        if (expected == F::None) {
            std::vector<unsigned char> back(n, 1);
            EXPECT_EQ(plat::GzipRead(r, back.data(), int64_t(n)), int64_t(n));
            EXPECT_TRUE(plat::GzipEndsHere(r));
            EXPECT_EQ(std::count(back.begin(), back.end(), 0), std::ptrdiff_t(n));
        }
        plat::GzipClose(r);
    }
    // A sparse file of 2 GB that starts as a member is never read.
    testsupport::WriteFile("Sparse.gz", Zeros(100));
    std::filesystem::resize_file("Sparse.gz", uint64_t(2) << 30);
    std::string out(16, '?');
    F fault = F::None;
    uint64_t size = 0;
    ASSERT_TRUE(plat::GzipReadWhole("Sparse.gz", out.data(), out.size(), &fault, &size));
    EXPECT_EQ(fault, F::TooLarge);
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
    plat::GzipFault fault = plat::GzipFault::NoMemory;
    uint64_t size = 0;
    ASSERT_TRUE(plat::GzipReadWhole("Long.gz", out.data(), out.size(), &fault, &size));
    EXPECT_EQ(fault, plat::GzipFault::None);
    EXPECT_EQ(out, text);
    // The trailer's sum changed in its first, a middle and its last bit.
    for (int bit : {0, 13, 31}) {
        SCOPED_TRACE(bit);
        std::string bad = member;
        bad[bad.size() - 8 + bit / 8] ^= char(1 << (bit % 8));
        testsupport::WriteFile("Bad.gz", bad);
        ASSERT_TRUE(plat::GzipReadWhole("Bad.gz", out.data(), out.size(), &fault, &size));
        EXPECT_EQ(fault, plat::GzipFault::BadCheck);
    }
}

}  // namespace
