// SmackReadInfo on hand-made headers and on files from our writer.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "display/movie.h"
#include "movies.h"
#include "test_support.h"

namespace {

// A header as the file holds it: the fields SmackReadInfo reads, then one
// size word per stored frame.
struct Header {
    // HeaderBytes copies exactly four characters from here, so a replacement must have at least
    // four.
    const char* signature = "SMK2";
    uint32_t width = 320, height = 200, frames = 3;
    // Positive values are milliseconds a frame, negative ones units of 10 microseconds, and 0
    // stands for 10 frames a second.
    int32_t rate = 100;
    uint32_t flags = 0;
    uint32_t largestSound[7] = {};
    // The top bits are flags and the low bits the sample rate. A word counts only if the same
    // track's largestSound is not 0.
    uint32_t soundWords[7] = {};
    std::vector<uint32_t> sizes = {101, 200, 302};   // the low two bits are flags
};

// The fixed part is 104 bytes, and each entry of sizes adds 4, so the default header has 116
// bytes. The size table is written from sizes alone and not checked against frames, which lets
// tests make the two disagree.
std::vector<uint8_t> HeaderBytes(const Header& h) {
    std::vector<uint8_t> b(h.signature, h.signature + 4);
    auto u32 = [&](uint32_t v) {
        // Low byte first, whatever the byte order of the host.
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    u32(h.width);
    u32(h.height);
    u32(h.frames);
    u32(uint32_t(h.rate));
    u32(h.flags);
    for (uint32_t v : h.largestSound) u32(v);
    // These five words are filled with a nonzero value, so a reader that is off by some words
    // picks up 0x1111 instead of a harmless zero.
    for (int i = 0; i < 5; ++i) u32(0x1111);
    for (uint32_t v : h.soundWords) u32(v);
    u32(0);
    for (uint32_t v : h.sizes) u32(v);
    return b;
}

SmackInfo Read(const std::vector<uint8_t>& bytes, int* result = nullptr) {
    SmackInfo info;
    // The fill makes a field that the reader leaves unwritten show up as 0x5A bytes. Without it
    // the checks for 0 in the tests could pass by luck.
    std::memset(&info, 0x5A, sizeof(info));
    int r = SmackReadInfoFromMemory(bytes.data(), bytes.size(), &info);
    if (result) *result = r;
    return info;
}

TEST(SmackReadInfo, SizesFramesAndFrameTable) {
    Header h;
    int r = 0;
    SmackInfo info = Read(HeaderBytes(h), &r);
    ASSERT_EQ(r, 1);
    EXPECT_EQ(std::string(info.signature, 4), "SMK2");
    EXPECT_EQ(info.width, 320u);
    EXPECT_EQ(info.height, 200u);
    EXPECT_EQ(info.frames, 3u);
    // The low two bits of each table entry are masked off: 302 counts as 300 and 101 as 100.
    EXPECT_EQ(info.largestFrameSize, 300u);
    EXPECT_EQ(info.averageFrameSize, 200u);   // 100 + 200 + 300 without the flag bits
    EXPECT_EQ(info.dataRate, 2000u);          // 200 bytes a frame, 10 frames a second
    // No frame data follows the table here, so the file size is just the 116 bytes of header and
    // table.
    EXPECT_EQ(info.fileSize, uint32_t(HeaderBytes(h).size()));
    EXPECT_EQ(info.ringFrame, 0u);
    EXPECT_EQ(info.interlaced, 0u);
    EXPECT_EQ(info.lineDoubled, 0u);
    for (int t = 0; t < 7; ++t) EXPECT_EQ(info.audioRate[t], 0);
}

TEST(SmackReadInfo, FrameRates) {
    struct Case {
        int32_t rate;
        uint32_t fps, fpsTenths, ms, msTenths;
    };
    // Rates are worked out in hundredths, with 5 added before the last digit is dropped. For -6667
    // that is 10,000,000 / 6,667 + 5 = 1,504, so 15.0 frames a second, and 6,667 + 5 = 6,672, so
    // 66.7 ms. INT32_MIN has no positive counterpart in 32 bits, yet its full size of
    // 2,147,483,648 units must come out as 21,474,836.5 ms.
    const Case cases[] = {
        {100, 10, 0, 100, 0},     // milliseconds a frame
        {66, 15, 2, 66, 0},       // 10,000,000 / 6,600 + 5 = 1,520
        {-6667, 15, 0, 66, 7},    // 10 us units a frame
        {-100000, 1, 0, 1000, 0},
        {-1, 100000, 0, 0, 0},    // the shortest period: 1 / 100,000 s
        {0, 10, 0, 100, 0},       // no rate: 10 frames a second, no division by zero
        {INT32_MIN, 0, 0, 21474836, 5},
    };
    for (const Case& c : cases) {
        Header h;
        h.rate = c.rate;
        int r = 0;
        SmackInfo info = Read(HeaderBytes(h), &r);
        ASSERT_EQ(r, 1) << c.rate;
        EXPECT_EQ(info.fpsWhole, c.fps) << c.rate;
        EXPECT_EQ(info.fpsTenths, c.fpsTenths) << c.rate;
        EXPECT_EQ(info.msWhole, c.ms) << c.rate;
        EXPECT_EQ(info.msTenths, c.msTenths) << c.rate;
    }
}

TEST(SmackReadInfo, RingFrameIsCountedInTheTable) {
    Header h;
    h.flags = 1;
    // The header still says 3 frames, but flag 1 adds a fourth table entry. It counts for the
    // largest size and the average, (100 + 200 + 300 + 1000) / 4 = 400, while frames stays 3.
    h.sizes = {100, 200, 300, 1000};
    SmackInfo info = Read(HeaderBytes(h));
    EXPECT_EQ(info.ringFrame, 1u);
    EXPECT_EQ(info.frames, 3u);
    EXPECT_EQ(info.largestFrameSize, 1000u);
    EXPECT_EQ(info.averageFrameSize, 400u);
    EXPECT_EQ(info.dataRate, 4000u);
}

TEST(SmackReadInfo, InterlacedAndLineDoubledDoubleTheHeight) {
    // With both flags set the height is still 400, not 800: the doubling happens once.
    for (uint32_t flags : {2u, 4u, 6u}) {
        Header h;
        h.flags = flags;
        SmackInfo info = Read(HeaderBytes(h));
        EXPECT_EQ(info.height, 400u) << flags;
        EXPECT_EQ(info.interlaced, (flags >> 1) & 1) << flags;
        EXPECT_EQ(info.lineDoubled, (flags >> 2) & 1) << flags;
    }
}

TEST(SmackReadInfo, ZeroFramesGiveZeroAverages) {
    Header h;
    // An empty movie is a valid header, so the call succeeds and the averages must avoid dividing
    // by the frame count.
    h.frames = 0;
    h.sizes.clear();
    int r = 0;
    SmackInfo info = Read(HeaderBytes(h), &r);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(info.averageFrameSize, 0u);
    EXPECT_EQ(info.largestFrameSize, 0u);
    EXPECT_EQ(info.dataRate, 0u);
}

TEST(SmackReadInfo, SoundTracks) {
    Header h;
    h.largestSound[0] = 4000;
    h.soundWords[0] = 0x40000000u | 0x20000000u | 0x10000000u | 44100;   // data, 16-bit, stereo
    h.largestSound[1] = 700;
    h.soundWords[1] = 0xC0000000u | 11025;                                // packed, 8-bit mono
    h.largestSound[2] = 700;
    h.soundWords[2] = 22050;                                              // no data bit
    h.largestSound[3] = 0;
    h.soundWords[3] = 0x40000000u | 22050;                                // size 0: no track
    // The size is looked at before the data bit: track 2 has a size but no data bit and reads -1,
    // track 3 has the data bit but no size and reads 0, like a track that was never set.
    SmackInfo info = Read(HeaderBytes(h));
    EXPECT_EQ(info.audioRate[0], 44100);
    EXPECT_EQ(info.audioBits[0], 16u);
    EXPECT_EQ(info.audioStereo[0], 1u);
    EXPECT_EQ(info.audioRate[1], 11025);
    EXPECT_EQ(info.audioBits[1], 8u);
    EXPECT_EQ(info.audioStereo[1], 0u);
    EXPECT_EQ(info.audioRate[2], -1);
    EXPECT_EQ(info.audioRate[3], 0);
    EXPECT_EQ(info.audioRate[4], 0);
}

TEST(SmackReadInfo, OldFilesReadAsEmptyVersionOne) {
    for (const char* sig : {"SMKa", "SMKb"}) {
        Header h;
        h.signature = sig;
        int r = 0;
        SmackInfo info = Read(HeaderBytes(h), &r);
        EXPECT_EQ(r, 1) << sig;
        EXPECT_EQ(std::string(info.signature, 4), "SMK1");
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&info);
        // The header does hold a width, a height and frame sizes, but none may come through. The
        // loop starts behind the four signature bytes and checks every other byte against the 0x5A
        // fill.
        for (size_t i = 4; i < sizeof(info); ++i) ASSERT_EQ(raw[i], 0) << sig << " byte " << i;
    }
}

TEST(SmackReadInfo, RefusesWhatIsNoMovieHeader) {
    Header other;
    other.signature = "SMK4";
    const std::vector<uint8_t> whole = HeaderBytes(Header{});
    Header huge;
    huge.frames = 0xFFFFFFFFu;
    // In 32 bits 0xFFFFFFFF + 1 wraps to 0, and a table of no entries would fit any file.
    huge.flags = 1;   // with the ring frame the count no longer fits 32 bits
    // The cuts fall inside the signature, inside the fixed part and, at 115 of 116 bytes, inside
    // the size table.
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        HeaderBytes(other),
        std::vector<uint8_t>(whole.begin(), whole.begin() + 3),
        std::vector<uint8_t>(whole.begin(), whole.begin() + 60),
        std::vector<uint8_t>(whole.begin(), whole.end() - 1),   // the last frame size cut
        HeaderBytes(huge),
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        int r = 1;
        Read(cases[i], &r);
        EXPECT_EQ(r, 0) << "case " << i;
    }
    SmackInfo info;
    EXPECT_EQ(SmackReadInfo("/nonexistent/none.smk", &info), 0);
}

TEST(SmackReadInfo, AgreesWithOurWriter) {
    testsupport::TempDir dir;
    smkwrite::Movie movie = testsupport::PatternMovie(64, 48, 5, smkwrite::RateForFps(12));
    movie.tracks.push_back({22050, 16, 2});
    // Sound in a single frame is enough: it gives the track a largest size above 0, without which
    // the reader would report no track.
    movie.frames[1].audio[0].assign(400, 3);
    const std::string path = testsupport::WriteMovieFile(dir.path() + "/m.smk", movie);
    SmackInfo info;
    ASSERT_EQ(SmackReadInfo(path.c_str(), &info), 1);
    EXPECT_EQ(info.width, 64u);
    EXPECT_EQ(info.height, 48u);
    EXPECT_EQ(info.frames, 5u);
    EXPECT_EQ(info.fpsWhole, 12u);
    EXPECT_EQ(info.fpsTenths, 0u);
    EXPECT_EQ(info.audioRate[0], 22050);
    EXPECT_EQ(info.audioBits[0], 16u);
    EXPECT_EQ(info.audioStereo[0], 1u);
    EXPECT_EQ(info.fileSize, uint32_t(testsupport::EncodeMovie(movie).size()));
}

}  // namespace
