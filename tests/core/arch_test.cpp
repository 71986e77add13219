// Gzip streams: exact counts, the failure reports, the file format and the
// rule that a failed write never costs the previous file.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <filesystem>

#include "core/arch.h"
#include "core/core.h"
#include "core/log.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "support/fixture.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

class Arch : public testsupport::FreshTest {};

std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const plat::BoxRecord& b : plat::MessageBoxLog()) out.push_back(b.text);
    return out;
}

bool WriteStream(const std::string& path, const std::string& bytes) {
    ArchStream* s = ArchOpen(path, "wb");
    if (!s) return false;
    int32_t w = ArchWrite(bytes.data(), int32_t(bytes.size()), s);
    return ArchClose(s) && w;
}

TEST_F(Arch, ReadsGiveBackExactlyWhatWasWritten) {
    std::string payload;
    for (int i = 0; i < 70000; ++i) payload += char(i * 7);
    ASSERT_TRUE(WriteStream("Stream.GZ", payload));

    ArchStream* s = ArchOpen("stream.gz", "rb");
    ASSERT_NE(s, nullptr);
    std::string back(payload.size(), '\0');
    EXPECT_EQ(ArchRead(back.data(), 2, s), 1);
    EXPECT_EQ(ArchRead(back.data() + 2, int32_t(payload.size() - 2), s), 1);
    EXPECT_EQ(back, payload);
    EXPECT_EQ(ArchCheckIntact(s), 1);   // ends cleanly here
    EXPECT_EQ(ArchCheckEnd(s), 1);
    char extra[8];
    EXPECT_EQ(ArchRead(extra, 8, s), 0);
    // The report names the file as it lies on disk.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"GZREAD Failure - Read 0 of 8 bytes\n" + ArchShownPath("Stream.GZ") +
                                          ": it ends before its data does."});
    EXPECT_EQ(ArchClose(s), 1);
    EXPECT_EQ(plat::MessageBoxLog().back().caption, "LogErr");
}

TEST_F(Arch, ShortStreamReportsTheCounts) {
    ASSERT_TRUE(WriteStream("short.gz", "abcde"));
    ArchStream* s = ArchOpen("short.gz", "rb");
    ASSERT_NE(s, nullptr);
    char buf[16] = {};
    EXPECT_EQ(ArchRead(buf, 8, s), 0);
    EXPECT_STREQ(buf, "abcde");   // what was read stays in the buffer
    ArchClose(s);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"GZREAD Failure - Read 5 of 8 bytes\n" + ArchShownPath("short.gz") +
                                          ": it ends before its data does."});
    // A reader that stops early: the stream goes on, so it does not end here.
    s = ArchOpen("short.gz", "rb");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ArchRead(buf, 4, s), 1);
    EXPECT_EQ(ArchCheckEnd(s), 0);
    ArchClose(s);
    EXPECT_EQ(ArchOpen("missing.gz", "rb"), nullptr);
    EXPECT_FALSE(fs::exists("missing.gz"));
    EXPECT_EQ(ArchOpen("short.gz", "ab"), nullptr);
}

TEST_F(Arch, OutputIsAStandardGzipFile) {
    ASSERT_TRUE(WriteStream("plain.gz", "Hello, gzip!\n"));
    std::string bytes = ReadFile("plain.gz");
    ASSERT_GE(bytes.size(), 18u);
    EXPECT_EQ(uint8_t(bytes[0]), 0x1F);
    EXPECT_EQ(uint8_t(bytes[1]), 0x8B);
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0'));   // no time stamp: the same bytes every run
    ASSERT_EQ(std::system("gzip -dc plain.gz > plain.out"), 0);
    EXPECT_EQ(ReadFile("plain.out"), "Hello, gzip!\n");
    // And the other way round: what gzip writes, the reader reads.
    WriteFile("other.txt", "from gzip");
    ASSERT_EQ(std::system("gzip -c other.txt > other.gz"), 0);
    ArchStream* s = ArchOpen("OTHER.GZ", "rb");
    ASSERT_NE(s, nullptr);
    char buf[9];
    EXPECT_EQ(ArchRead(buf, 9, s), 1);
    EXPECT_EQ(std::string(buf, 9), "from gzip");
    EXPECT_EQ(ArchClose(s), 1);
}

TEST_F(Arch, FailedWriteLeavesThePreviousFile) {
    ASSERT_TRUE(WriteStream("Save.gz", std::string(1000, 'o')));
    const std::string before = ReadFile("Save.gz");

    // The disk fills while the stream is written: the close fails, the old
    // file stays and no temporary file is left behind.
    std::string big;
    for (int i = 0; i < 200000; ++i) big += char((i * 2654435761u) >> 24);
    ArchStream* s = ArchOpen("save.GZ", "wb");
    ASSERT_NE(s, nullptr);
    plat::FailWritesAfter(100);
    ArchWrite(big.data(), int32_t(big.size()), s);
    EXPECT_EQ(ArchClose(s), 0);
    plat::FailWritesAfter(-1);
    EXPECT_EQ(ReadFile("Save.gz"), before);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Save.gz"});
    EXPECT_EQ(plat::MessageBoxLog().back().text, "Could not save " + fs::absolute("Save.gz").string() +
                                                      ": No space left on device. The previous file is kept.");

    // A failure that shows only when the stream is finished is caught too.
    s = ArchOpen("Save.gz", "wb");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ArchWrite("tiny", 4, s), 1);
    plat::FailWritesAfter(0);
    EXPECT_EQ(ArchClose(s), 0);
    plat::FailWritesAfter(-1);
    EXPECT_EQ(ReadFile("Save.gz"), before);

    // A stream dropped after its writes (a save whose other file failed)
    // leaves the old file and nothing beside it, and says nothing.
    const size_t boxes = plat::MessageBoxLog().size();
    s = ArchOpen("Save.gz", "wb");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ArchWrite(big.data(), int32_t(big.size()), s), 1);
    ArchAbandon(s);
    EXPECT_EQ(ReadFile("Save.gz"), before);
    names.clear();
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Save.gz"});
    EXPECT_EQ(plat::MessageBoxLog().size(), boxes);
    ArchAbandon(nullptr);
}

// What goes wrong is told once, of the file the user knows: a stream
// written under a staged name is named by the real one, and a read's close
// error code is said with its file and what it means.
TEST_F(Arch, ReportsNameTheFileAndWhatFailed) {
    ASSERT_TRUE(WriteStream("Slot.gz", "old"));
    ArchStream* s = ArchOpen(".Slot.gz.new", "wb");
    ASSERT_NE(s, nullptr);
    ArchSetShownName(s, "Slot.gz");
    EXPECT_EQ(ArchWrite("new bytes", 9, s), 1);
    plat::FailWritesAfter(0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ArchClose(s), 0);
    std::string said = testing::internal::GetCapturedStderr();
    plat::FailWritesAfter(-1);
    const std::string shown = fs::absolute("Slot.gz").string();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Could not save " + shown +
                                                   ": No space left on device. The previous file is kept."});
    // Said once: the box, not a second line of the close's code.
    EXPECT_EQ(said.find("Close File error"), std::string::npos) << said;
    // A new file that could not be written: nothing was there, nothing is.
    s = ArchOpen("New.gz", "wb");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ArchWrite("new bytes", 9, s), 1);
    plat::FailWritesAfter(0);
    plat::ClearMessageBoxLog();
    EXPECT_EQ(ArchClose(s), 0);
    plat::FailWritesAfter(-1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Could not save " + fs::absolute("New.gz").string() +
                                                   ": No space left on device. Nothing was written."});
    EXPECT_FALSE(fs::exists("New.gz"));

    // A read stream cut short: the read and the close say which file and
    // what is wrong with it; not a byte of it is given.
    const std::string whole = ReadFile("Slot.gz");
    WriteFile("cut.gz", whole.substr(0, whole.size() - 4));
    s = ArchOpen("cut.gz", "rb");
    ASSERT_NE(s, nullptr);
    char buf[8];
    plat::ClearMessageBoxLog();
    EXPECT_EQ(ArchRead(buf, 8, s), 0);
    const std::string cut = fs::absolute("cut.gz").string();
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "GZREAD Failure - Read 0 of 8 bytes\n" + cut + ": it is cut short: its end is missing.");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ArchClose(s), 0);
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Close File error: -3 (" + cut + ": it is cut short: its end is missing)"), std::string::npos)
        << said;
    EXPECT_EQ(BoxTexts().size(), 1u);   // a read's close adds no box
}

TEST_F(Arch, DamagedStreamIsNoticed) {
    ASSERT_TRUE(WriteStream("crc.gz", "sixty-six bytes are not needed here"));
    std::string bytes = ReadFile("crc.gz");
    bytes[bytes.size() - 6] ^= 0x55;   // the CRC of the trailer
    WriteFile("crc.gz", bytes);
    ArchStream* s = ArchOpen("crc.gz", "rb");
    ASSERT_NE(s, nullptr);
    // The trailer is checked as the stream opens: no read gives a byte.
    char buf[35];
    EXPECT_EQ(ArchRead(buf, 1, s), 0);
    EXPECT_EQ(ArchCheckIntact(s), 0);
    ArchClose(s);
}

TEST_F(Arch, BlocksCarryTheirLength) {
    std::string data = "block data";
    ASSERT_EQ(ArchSaveFile("block.gz", data.data(), int32_t(data.size())), 1);
    // Inside the stream a block is 4 bytes longer than its data.
    gzFile g = gzopen("block.gz", "rb");
    ASSERT_NE(g, nullptr);
    unsigned char raw[64];
    int n = gzread(g, raw, sizeof(raw));
    gzclose(g);
    ASSERT_EQ(n, int(data.size()) + 4);
    EXPECT_EQ(raw[0], data.size());

    void* buffer = CORE_ALLOC_PTR(GMEM_FIXED, 2);
    int32_t size = 2;
    ASSERT_EQ(ArchLoadFile("block.gz", &buffer, &size), 1);
    EXPECT_EQ(size, int32_t(data.size()));
    EXPECT_EQ(std::string(static_cast<char*>(buffer), size_t(size)), data);
    CORE_FREE_PTR(buffer);

    // A length that is absurd is refused before anything is allocated.
    unsigned char hostile[4] = {0xFF, 0xFF, 0xFF, 0x7F};
    ArchStream* s = ArchOpen("hostile.gz", "wb");
    ArchWrite(hostile, 4, s);
    ArchClose(s);
    buffer = nullptr;
    size = 0;
    EXPECT_EQ(ArchLoadFile("hostile.gz", &buffer, &size), 0);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(plat::MessageBoxLog().back().text, "Allocation error - size 2147483647");
}

TEST_F(Arch, TestToolsRoundTrip) {
    EXPECT_EQ(ArchTestCompress(), 0);
    EXPECT_EQ(plat::MessageBoxLog().back().text, "No imput file selected!");
    WriteFile("input.txt", "round trip through the test tools");
    ArchSetTestInput("input.txt");
    ASSERT_EQ(ArchTestCompress(), 1);
    ArchSetTestInput("input.GZ");
    ASSERT_EQ(ArchTestDecompress(), 1);
    EXPECT_EQ(ReadFile("input.GZX"), "round trip through the test tools");
    ArchSetTestInput("input.txt");
    ASSERT_EQ(ArchTestBlockSave(), 1);
    ArchSetTestInput("input.GZ");
    ASSERT_EQ(ArchTestBlockLoad(), 1);
    EXPECT_EQ(ReadFile("input.GZX"), "round trip through the test tools");
}

}  // namespace
