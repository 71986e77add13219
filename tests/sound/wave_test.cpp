// WAVE files: the writer and reader against each other, hand-made files with
// odd, missing, reordered and truncated chunks, failed writes, the chunk
// copier, and the sample data root's stream files.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixture.h"
#include "platform/files.h"
#include "sound/wave.h"
#include "sample_root.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian, as RIFF wants it: 0x01020304 is stored as 04 03 02 01. Shifting the value keeps
// this independent of the machine's own byte order.
void Put32(Bytes* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b->push_back(uint8_t(v >> (8 * i)));
}
void Put16(Bytes* b, uint16_t v) {
    b->push_back(uint8_t(v));
    b->push_back(uint8_t(v >> 8));
}
// Each char goes through uint8_t first, because a signed char of 0xFF would widen to 0xFFFFFFFF
// and spoil the upper bytes. The caller makes sure that four bytes are there.
uint32_t Get32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

// A chunk with its pad byte; `size` overrides the declared size.
Bytes Chunk(const char* id, const Bytes& body, int64_t size = -1) {
    // Exactly four characters are taken and no terminator, so short names need their trailing
    // space, as in "fmt ".
    Bytes b(id, id + 4);
    Put32(&b, size < 0 ? uint32_t(body.size()) : uint32_t(size));
    b.insert(b.end(), body.begin(), body.end());
    // The pad byte keeps the next chunk on an even offset and is not counted in the size: 31 bytes
    // of body declare 31 but take 8 + 31 + 1 = 40 in the file.
    if (body.size() & 1) b.push_back(0);
    return b;
}
// The form name counts as part of the body, so the RIFF size is 4 plus the chunks with their
// headers and pads. Passing a size changes just the declared number; the bytes written stay the
// same.
Bytes Riff(const char* form, const std::vector<Bytes>& chunks, int64_t size = -1) {
    Bytes body(form, form + 4);
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    return Chunk("RIFF", body, size);
}
// The record is 16 bytes long, without the count of extra bytes; tests that need one append it
// themselves. For 22050 Hz, 16-bit mono it holds 44100 bytes a second and a block of 2.
Bytes Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    Bytes b;
    Put16(&b, tag);
    Put16(&b, channels);
    Put32(&b, rate);
    Put32(&b, rate * channels * bits / 8);
    Put16(&b, uint16_t(channels * bits / 8));
    Put16(&b, bits);
    return b;
}
// Neighbouring bytes differ by 7 modulo 256 and the pattern repeats after 256 bytes, so data read
// from an offset a few bytes out does not compare equal. Another seed shifts the start.
Bytes Samples(size_t n, int seed = 1) {
    Bytes b;
    for (size_t i = 0; i < n; ++i) b.push_back(uint8_t(i * 7 + size_t(seed) * 31));
    return b;
}

void Write(const std::string& path, const Bytes& b) { testsupport::WriteFile(path, std::string(b.begin(), b.end())); }

class WaveTest : public testsupport::FreshTest {};

// The destructor closes the file and frees the format record even when a failed ASSERT leaves the
// test early. After a refused open it runs with both pointers still null.
struct Opened {
    uint32_t result = 0;
    WaveFile* file = nullptr;
    WaveFormat* format = nullptr;
    WaveChunk riff;
    ~Opened() { CloseWaveRead(&file, &format); }
};

TEST_F(WaveTest, SavedPcmFilesLoadBackExactly) {
    struct Case {
        uint32_t rate;
        uint16_t bits, channels;
        size_t bytes;
    };
    // 1001 bytes of 8-bit mono are an odd length that needs a pad byte, and the last case has no
    // samples at all. The frame count is bytes by block size: 40000 / 4 = 10000 for 16-bit stereo.
    for (const Case& c : {Case{22050, 16, 1, 44100}, Case{11025, 8, 1, 1001}, Case{44100, 16, 2, 40000},
                          Case{22050, 8, 2, 0}}) {
        const WaveFormat f = PcmWaveFormat(c.rate, c.bits, c.channels);
        const Bytes pcm = Samples(c.bytes, int(c.rate));
        const uint32_t frames = uint32_t(c.bytes / f.blockAlign);
        ASSERT_EQ(SaveWaveFile("Tone.wav", uint32_t(pcm.size()), frames, f, pcm.data()), 0u);
        const std::string raw = testsupport::ReadFile("Tone.wav");
        EXPECT_EQ(Get32(raw, 4), raw.size() - 8) << "the RIFF size is the file's size less 8";
        EXPECT_EQ(raw.size() % 2, 0u);
        // The 12 bytes of the RIFF header, 8 of the chunk header and 16 of the PCM format put
        // "fact" at 36, and its sample count 8 bytes further on at 44.
        EXPECT_EQ(raw.substr(36, 4), "fact");
        EXPECT_EQ(Get32(raw, 44), frames);

        // Starting from 1 shows that the loader sets the count itself, since the last case must
        // come back as 0.
        uint32_t bytes = 1;
        WaveFormat* back = nullptr;
        std::unique_ptr<uint8_t[]> block;
        // The name resolves whatever its case.
        ASSERT_EQ(LoadWaveFile("TONE.WAV", &bytes, &back, &block), 0u);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->formatTag, kWaveFormatPcm);
        EXPECT_EQ(back->samplesPerSec, c.rate);
        EXPECT_EQ(back->bitsPerSample, c.bits);
        EXPECT_EQ(back->channels, c.channels);
        EXPECT_EQ(back->blockAlign, f.blockAlign);
        EXPECT_EQ(back->avgBytesPerSec, f.avgBytesPerSec);
        EXPECT_EQ(back->extraSize, 0u);
        EXPECT_EQ(Bytes(block.get(), block.get() + bytes), pcm);
        // The format record belongs to the caller and is deleted by hand, while the sample block
        // frees itself.
        delete back;
    }
}

TEST_F(WaveTest, OtherFormatsKeepTheirExtraBytesAndSampleCount) {
    WaveFormat f = PcmWaveFormat(22050, 4, 1);
    f.formatTag = 2;
    f.extraSize = 5;
    f.extra = {1, 2, 3, 4, 5};
    const Bytes coded = Samples(333);
    // The sample count of 600 cannot be worked out from 333 coded bytes, so it is handed in and
    // must arrive unchanged in the "fact" chunk.
    ASSERT_EQ(SaveWaveFile("Coded.wav", uint32_t(coded.size()), 600, f, coded.data()), 0u);
    const std::string raw = testsupport::ReadFile("Coded.wav");
    EXPECT_EQ(Get32(raw, 16), 23u);   // 18 + 5 format bytes, then a pad byte
    // The odd format chunk takes 24 bytes with its pad, so "fact" starts at 12 + 8 + 24 = 44 and
    // its count lies at 52.
    EXPECT_EQ(raw.substr(44, 4), "fact");
    EXPECT_EQ(Get32(raw, 52), 600u);
    EXPECT_EQ(Get32(raw, 4), raw.size() - 8);

    Opened o;
    ASSERT_EQ(OpenWaveForRead("Coded.wav", &o.file, &o.format, &o.riff), 0u);
    EXPECT_EQ(o.format->formatTag, 2);
    EXPECT_EQ(o.format->extraSize, 5);
    EXPECT_EQ(o.format->extra, (Bytes{1, 2, 3, 4, 5}));
    WaveChunk data;
    ASSERT_EQ(BeginWaveData(o.file, &data, o.riff), 0u);
    EXPECT_EQ(data.size, 333u);
    Bytes got(333);
    uint32_t n = 0;
    EXPECT_EQ(ReadWaveData(o.file, 333, got.data(), &data, &n), 0u);
    EXPECT_EQ(got, coded);
}

// Files the reader refuses: the result, and nothing left open.
struct BadCase {
    const char* name;
    Bytes file;
    uint32_t result;
};

class WaveBadFileTest : public WaveTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(WaveBadFileTest, IsRefusedWithItsCode) {
    const BadCase& c = GetParam();
    Write("bad.wav", c.file);
    Opened o;
    EXPECT_EQ(OpenWaveForRead("bad.wav", &o.file, &o.format, &o.riff), c.result);
    EXPECT_EQ(o.file, nullptr);
    EXPECT_EQ(o.format, nullptr);
    // The 7 must be overwritten with 0: a failed load leaves no stale size beside the null format
    // and the empty block.
    uint32_t bytes = 7;
    WaveFormat* f = nullptr;
    std::unique_ptr<uint8_t[]> block;
    EXPECT_EQ(LoadWaveFile("bad.wav", &bytes, &f, &block), c.result);
    EXPECT_EQ(bytes, 0u);
    EXPECT_EQ(f, nullptr);
    EXPECT_FALSE(block);
}

std::vector<BadCase> BadCases() {
    Bytes nonPcm16 = Fmt(2, 1, 22050, 4);
    Bytes extraTooLong = Fmt(2, 1, 22050, 4);
    // The record claims 40 extra bytes and only one follows, so the count goes beyond the chunk
    // itself. That is refused as not a wave file, not as a short read.
    Put16(&extraTooLong, 40);
    extraTooLong.push_back(1);
    return {
        {"Empty", {}, kWaveErrNotWave},
        {"NotRiff", Chunk("RIFX", Bytes{'W', 'A', 'V', 'E'}), kWaveErrNotWave},
        {"NotWave", Riff("AVI ", {Chunk("fmt ", Fmt(1, 1, 22050, 16))}), kWaveErrNotWave},
        {"HeaderOnly", Bytes{'R', 'I', 'F', 'F', 4, 0, 0}, kWaveErrNotWave},
        {"NoFormat", Riff("WAVE", {Chunk("data", Samples(10))}), kWaveErrChunkNotFound},
        {"ShortFormat", Riff("WAVE", {Chunk("fmt ", Bytes(14, 1))}), kWaveErrNotWave},
        {"FormatCutByTheFileEnd", [] {
             Bytes b = Riff("WAVE", {Chunk("fmt ", Fmt(1, 1, 22050, 16))});
             // The chunk still declares 16 bytes, but 10 are left in the file. Here the file ends
             // too early, hence the short read.
             b.resize(b.size() - 6);
             return b;
         }(), kWaveErrShortRead},
        {"ExtraCountCutByTheFileEnd", [&] {
             Bytes fmt = nonPcm16;
             Put16(&fmt, 0);
             Bytes b = Riff("WAVE", {Chunk("fmt ", fmt)});
             // The format chunk is 18 bytes long and loses its last two, which are just the count
             // of extra bytes; the 16 bytes before it are complete.
             b.resize(b.size() - 2);
             return b;
         }(), kWaveErrShortRead},
        {"ExtraBytesMissing", Riff("WAVE", {Chunk("fmt ", extraTooLong)}), kWaveErrNotWave},
        // The RIFF chunk ends before its format chunk.
        {"FormatOutsideRiff", [] {
             Bytes b = Riff("WAVE", {Chunk("fmt ", Fmt(1, 1, 22050, 16))});
             // The true RIFF size is 4 + 8 + 16 = 28, which fits into the lowest byte, so changing
             // b[4] alone is enough. A size of 4 covers "WAVE" and nothing after it.
             b[4] = 4;
             return b;
         }(), kWaveErrChunkNotFound},
    };
}

// The case names become part of the test names, where GoogleTest takes only letters, digits and
// underscores, so they are written without spaces.
INSTANTIATE_TEST_SUITE_P(Files, WaveBadFileTest, ::testing::ValuesIn(BadCases()),
                         [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

// Files as the tools write them open for what they hold, and the format
// record says whether the back ends can play it: ffmpeg's extensible record
// of PCM samples (a format chunk of 40 bytes, then a LIST chunk), and IEEE
// float samples whose format chunk has no extra count (16 bytes) or is
// extensible too. None of them is a damaged file.
TEST_F(WaveTest, FilesOfTheToolsOpenAndSayWhatTheyHold) {
    // Two bytes of valid bits, four of channel mask and sixteen of GUID make the 22 extra bytes;
    // with the 16 of the basic record and the 2 of the count the chunk is 40 bytes long.
    auto extensible = [](uint16_t channels, uint32_t rate, uint16_t bits, uint16_t validBits, uint8_t subFormat) {
        Bytes b = Fmt(0xFFFE, channels, rate, bits);
        Put16(&b, 22);
        Put16(&b, validBits);
        Put32(&b, channels == 1 ? 4 : 3);
        // The GUID differs between the cases in its first byte alone, which carries the real
        // format tag: 1 for PCM, 3 for float.
        const Bytes guid = {subFormat, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        b.insert(b.end(), guid.begin(), guid.end());
        return b;
    };
    const Bytes info = {'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 4, 0, 0, 0, 'L', 'a', 'v', 'f'};
    struct Case {
        const char* name;
        Bytes fmt;
        uint16_t tag, extraSize;
        bool pcm;
        const char* why;   // "" when the mixer takes it
        plat::AudioFormat format;
    } cases[] = {
        {"extensible PCM", extensible(1, 96000, 16, 16, 1), 0xFFFE, 22, true, "", {96000, 16, 1}},
        {"extensible PCM of 12 valid bits", extensible(2, 48000, 16, 12, 1), 0xFFFE, 22, true, "", {48000, 16, 2}},
        {"extensible float", extensible(1, 44100, 32, 32, 3), 0xFFFE, 22, false, "not PCM samples (format 65534)", {}},
        {"extensible, more valid bits than the container", extensible(1, 44100, 16, 24, 1), 0xFFFE, 22, false,
         "not PCM samples (format 65534)", {}},
        {"float without an extra count", Fmt(3, 1, 44100, 32), 3, 0, false, "not PCM samples (format 3)", {}},
        {"24-bit PCM", Fmt(1, 1, 44100, 24), 1, 0, true, "24-bit samples", {}},
        {"PCM of 6 channels", Fmt(1, 6, 44100, 16), 1, 0, true, "6 channels", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes data = Samples(48);
        Write("tool.wav", Riff("WAVE", {Chunk("fmt ", c.fmt), Chunk("LIST", info), Chunk("data", data)}));
        Opened o;
        ASSERT_EQ(OpenWaveForRead("tool.wav", &o.file, &o.format, &o.riff), 0u);
        EXPECT_EQ(o.format->formatTag, c.tag);
        EXPECT_EQ(o.format->extraSize, c.extraSize);
        // The two questions are separate. 24-bit and six-channel files are PCM and still cannot be
        // played, so WaveSampleFormat must refuse them with its own reason. For 12 valid bits in a
        // 16-bit container it reports the container's 16.
        EXPECT_EQ(WaveFormatIsPcm(*o.format), c.pcm);
        plat::AudioFormat f;
        std::string why;
        EXPECT_EQ(WaveSampleFormat(*o.format, &f, &why), *c.why == 0);
        EXPECT_EQ(why, c.why);
        if (*c.why == 0) {
            EXPECT_EQ(f.rate, c.format.rate);
            EXPECT_EQ(f.bits, c.format.bits);
            EXPECT_EQ(f.channels, c.format.channels);
        }
        WaveChunk chunk;
        // The samples are read in the unplayable cases too: opening and reading a file do not
        // depend on whether its format can be played.
        ASSERT_EQ(BeginWaveData(o.file, &chunk, o.riff), 0u);
        Bytes got(48);
        uint32_t n = 0;
        EXPECT_EQ(ReadWaveData(o.file, 48, got.data(), &chunk, &n), 0u);
        EXPECT_EQ(got, data);
    }
}

TEST_F(WaveTest, MissingFilesAndFoldersCannotBeOpened) {
    Opened o;
    EXPECT_EQ(OpenWaveForRead("none.wav", &o.file, &o.format, &o.riff), kWaveErrCannotOpen);
    // On Linux a directory can be opened for reading with fopen, so finding something under the
    // name does not yet mean that it is a file.
    std::filesystem::create_directory("folder.wav");
    EXPECT_EQ(OpenWaveForRead("folder.wav", &o.file, &o.format, &o.riff), kWaveErrCannotOpen);
    EXPECT_EQ(o.file, nullptr);
}

TEST_F(WaveTest, ReadsStopAtTheDataChunkAndRewindToTheFirstSample) {
    const Bytes pcm = Samples(100);
    // The chunk behind the data gives a read that runs too far something to pick up. Its first
    // byte is 31, which differs from the 0xAA the buffer is filled with.
    Write("s.wav", Riff("WAVE", {Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("data", pcm), Chunk("junk", Samples(9))}));
    Opened o;
    ASSERT_EQ(OpenWaveForRead("s.wav", &o.file, &o.format, &o.riff), 0u);
    EXPECT_EQ(o.format->extraSize, 0u);
    WaveChunk data;
    ASSERT_EQ(BeginWaveData(o.file, &data, o.riff), 0u);
    Bytes buf(200, 0xAA);
    uint32_t got = 0;
    EXPECT_EQ(ReadWaveData(o.file, 60, buf.data(), &data, &got), 0u);
    EXPECT_EQ(got, 60u);
    // The size in the chunk record counts down with each read and holds what is left: 100 - 60 =
    // 40.
    EXPECT_EQ(data.size, 40u);
    // 200 bytes are asked for with 40 left. The read is cut to 40 and still returns 0, and the one
    // after it gives 0 bytes, so callers notice the end by the count and not by an error.
    EXPECT_EQ(ReadWaveData(o.file, 200, buf.data() + 60, &data, &got), 0u);
    EXPECT_EQ(got, 40u);
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 100), pcm);
    EXPECT_EQ(buf[100], 0xAA) << "nothing of the next chunk was read";
    EXPECT_EQ(ReadWaveData(o.file, 10, buf.data(), &data, &got), 0u);
    EXPECT_EQ(got, 0u);

    // Beginning the data again goes back to the first sample and restores the full size, which is
    // how a sound can be played from the start without opening the file anew.
    ASSERT_EQ(BeginWaveData(o.file, &data, o.riff), 0u);
    EXPECT_EQ(data.size, 100u);
    EXPECT_EQ(ReadWaveData(o.file, 100, buf.data(), &data, &got), 0u);
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 100), pcm);
}

TEST_F(WaveTest, ChunksInAnyOrderWithPadBytesAreFound) {
    const Bytes pcm = Samples(31, 5);   // odd: followed by a pad byte
    // The format comes after the data, so the search for one chunk cannot rely on where the other
    // was found. LIST, data and cue all have odd lengths; without stepping over their pad bytes
    // the next chunk name would be read one byte early.
    Write("o.wav", Riff("WAVE", {Chunk("LIST", Samples(7)), Chunk("data", pcm), Chunk("cue ", Samples(3)),
                                 Chunk("fmt ", Fmt(1, 1, 11025, 8)), Chunk("fact", Bytes(4, 0))}));
    uint32_t bytes = 0;
    WaveFormat* f = nullptr;
    std::unique_ptr<uint8_t[]> block;
    ASSERT_EQ(LoadWaveFile("o.wav", &bytes, &f, &block), 0u);
    EXPECT_EQ(f->samplesPerSec, 11025u);
    EXPECT_EQ(f->bitsPerSample, 8);
    EXPECT_EQ(Bytes(block.get(), block.get() + bytes), pcm);
    delete f;
}

TEST_F(WaveTest, SizesBeyondTheFileAreCutToWhatItHolds) {
    struct Case {
        const char* name;
        int64_t riffSize, dataSize;
        size_t cut;   // bytes removed from the end of the file
        uint32_t expect;
    };
    // The data starts at 12 + 24 + 8 = 44. A RIFF size of 60 ends at offset 68, which leaves 68 -
    // 44 = 24 bytes. With 0xFFFFFFF0 the sum of start and size would wrap around to 28 in 32 bits,
    // so the limit has to be worked out without that overflow.
    for (const Case& c : {Case{"DataClaimsMore", -1, 10000, 0, 100}, Case{"DataClaimsAll", -1, 0xFFFFFFF0ll, 0, 100},
                          Case{"RiffClaimsAll", 0xFFFFFFF0ll, -1, 0, 100}, Case{"Truncated", -1, -1, 30, 70},
                          Case{"RiffShorterThanData", 60, -1, 0, 24}}) {
        Bytes file = Riff("WAVE", {Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("data", Samples(100), c.dataSize)},
                          c.riffSize);
        file.resize(file.size() - c.cut);
        Write("t.wav", file);
        uint32_t bytes = 0;
        WaveFormat* f = nullptr;
        std::unique_ptr<uint8_t[]> block;
        ASSERT_EQ(LoadWaveFile("t.wav", &bytes, &f, &block), 0u) << c.name;
        EXPECT_EQ(bytes, c.expect) << c.name;
        const Bytes all = Samples(100);
        EXPECT_EQ(Bytes(block.get(), block.get() + bytes), Bytes(all.begin(), all.begin() + c.expect)) << c.name;
        delete f;
        Opened o;
        ASSERT_EQ(OpenWaveForRead("t.wav", &o.file, &o.format, &o.riff), 0u);
        // The RIFF size handed to the caller is cut as well, to at most 144 - 8 = 136 for the
        // uncut file, so later chunk searches stay within the file.
        EXPECT_LE(o.riff.size, file.size() - 8) << c.name;
    }
}

TEST_F(WaveTest, FileEndingInsideTheDataReportsWhatWasCopied) {
    const Bytes pcm = Samples(100000);
    Write("long.wav", Riff("WAVE", {Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("data", pcm)}));
    Opened o;
    ASSERT_EQ(OpenWaveForRead("long.wav", &o.file, &o.format, &o.riff), 0u);
    WaveChunk data;
    ASSERT_EQ(BeginWaveData(o.file, &data, o.riff), 0u);
    // The file shrinks while it is open.
    std::filesystem::resize_file("long.wav", 50044);
    Bytes buf(100000);
    uint32_t got = 0;
    EXPECT_EQ(ReadWaveData(o.file, 100000, buf.data(), &data, &got), kWaveErrDataEnded);
    // Even with the error the count is exact, so the part that was copied can be used.
    EXPECT_EQ(got, 50000u);
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + got), Bytes(pcm.begin(), pcm.begin() + got));
}

TEST_F(WaveTest, FailedWriteKeepsTheOldFile) {
    const WaveFormat f = PcmWaveFormat(22050, 16, 1);
    const Bytes old = Samples(64);
    ASSERT_EQ(SaveWaveFile("keep.wav", 64, 32, f, old.data()), 0u);
    const std::string before = testsupport::ReadFile("keep.wav");
    // The budgets let the write fail at different stages, from the very start to the middle of the
    // samples, which begin at offset 56. In each case the old file must stay byte for byte the
    // same.
    for (int64_t budget : {0, 20, 60, 30000}) {
        plat::FailWritesAfter(budget);
        const Bytes big = Samples(100000, 3);
        EXPECT_EQ(SaveWaveFile("keep.wav", uint32_t(big.size()), 50000, f, big.data()), kWaveErrCannotWrite)
            << budget;
        // The limit is lifted again in each round, so that it does not reach into whatever is
        // written next.
        plat::FailWritesAfter(-1);
        EXPECT_EQ(testsupport::ReadFile("keep.wav"), before);
    }
    std::vector<plat::DirEntry> entries;
    ASSERT_TRUE(plat::ListDirectory(".", &entries));
    // The single entry is keep.wav itself.
    ASSERT_EQ(entries.size(), 1u) << "no temporary file is left behind";
}

TEST_F(WaveTest, DisplayAndPlaylistChunksAreCopied) {
    const Bytes disp = Samples(13, 2), plst = Samples(8, 4);
    Write("in.wav", Riff("WAVE", {Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("DISP", disp), Chunk("LIST", Samples(6)),
                                  Chunk("plst", plst), Chunk("data", Samples(10))}));
    Opened in;
    ASSERT_EQ(OpenWaveForRead("in.wav", &in.file, &in.format, &in.riff), 0u);
    WaveFile* out = nullptr;
    WaveChunk fmt, riff, data;
    ASSERT_EQ(CreateWaveFile("out.wav", &out, *in.format, &fmt, &riff), 0u);
    // The copy has to come after the file is created, which writes the format and "fact" chunks,
    // and before the data chunk is begun, as chunks are written one after another. LIST is in the
    // input but is not carried over.
    EXPECT_EQ(CopyWaveChunks(in.file, in.riff, out), 0u);
    ASSERT_EQ(BeginWaveWrite(out, &data), 0u);
    uint32_t written = 0;
    ASSERT_EQ(WriteWaveData(out, 4, Samples(4).data(), &written), 0u);
    // Four bytes of 16-bit mono are 2 samples, the count given here. Closing also sets the pointer
    // to null.
    ASSERT_EQ(CloseWaveWrite(&out, &data, &riff, 2), 0u);
    EXPECT_EQ(out, nullptr);

    // The copy: RIFF, fmt, fact, DISP (padded), plst, data.
    const std::string raw = testsupport::ReadFile("out.wav");
    std::vector<std::string> ids;
    size_t at = 12;
    // The first chunk follows the 12 bytes of "RIFF", size and "WAVE". The condition makes sure
    // that a whole chunk header is there before its name and size are read.
    while (at + 8 <= raw.size()) {
        ids.push_back(raw.substr(at, 4));
        uint32_t size = Get32(raw, at + 4);
        if (ids.back() == "DISP") {
            EXPECT_EQ(raw.substr(at + 8, size), std::string(disp.begin(), disp.end()));
        }
        if (ids.back() == "plst") {
            EXPECT_EQ(raw.substr(at + 8, size), std::string(plst.begin(), plst.end()));
        }
        // An odd chunk is followed by a pad byte that its size leaves out: the 13 bytes of DISP
        // move the position by 8 + 13 + 1 = 22.
        at += 8 + size + (size & 1);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"fmt ", "fact", "DISP", "plst", "data"}));
    // The input is positioned at its first chunk again.
    WaveChunk inData;
    EXPECT_EQ(BeginWaveData(in.file, &inData, in.riff), 0u);
    EXPECT_EQ(inData.size, 10u);
}

TEST_F(WaveTest, UncreatableFileIsRefused) {
    WaveFile* out = nullptr;
    WaveChunk fmt, riff;
    EXPECT_EQ(CreateWaveFile("no/such/folder/x.wav", &out, PcmWaveFormat(22050, 16, 1), &fmt, &riff),
              kWaveErrCannotWrite);
    EXPECT_EQ(out, nullptr);
}

// The sample data root's mission themes: stream files in the channel format,
// each a tone of its own pitch.
TEST_F(WaveTest, SampleThemesAreStreamFilesOfDistinctTones) {
    const uint32_t expectHz[] = {260, 320, 380, 440, 500, 560};
    for (int n = 1; n <= 6; ++n) {
        const std::string path = std::string(KEZ_SAMPLE_ROOT) + "/Wav/Tarrow" + std::to_string(n) + "st.wav";
        Opened o;
        ASSERT_EQ(OpenWaveForRead(path, &o.file, &o.format, &o.riff), 0u) << path;
        EXPECT_EQ(o.format->formatTag, kWaveFormatPcm);
        EXPECT_EQ(o.format->samplesPerSec, 22050u);
        EXPECT_EQ(o.format->bitsPerSample, 16);
        EXPECT_EQ(o.format->channels, 1);
        EXPECT_EQ(o.riff.size, std::filesystem::file_size(path) - 8);
        WaveChunk data;
        ASSERT_EQ(BeginWaveData(o.file, &data, o.riff), 0u);
        // Three seconds at 22050 samples a second and 2 bytes a sample make 132300 bytes.
        ASSERT_EQ(data.size, 3u * 44100);
        Bytes pcm(data.size);
        uint32_t got = 0;
        ASSERT_EQ(ReadWaveData(o.file, data.size, pcm.data(), &data, &got), 0u);
        // Rising zero crossings over three seconds: three times the pitch.
        int crossings = 0, peak = 0;
        int16_t prev = 0;
        for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
            // The two bytes are joined low byte first and then taken as signed, so that the lower
            // half of the wave becomes negative and crossings can be seen.
            int16_t v = int16_t(uint16_t(pcm[i] | pcm[i + 1] << 8));
            // Only the step from below zero to zero or above counts, which happens once in each
            // period. As prev starts at 0, the beginning of the tone is not counted.
            if (prev < 0 && v >= 0) ++crossings;
            peak = std::max(peak, int(v));
            prev = v;
        }
        // The first theme at 260 Hz should give 780 crossings; the margin of 2 allows for periods
        // cut off at either end.
        EXPECT_NEAR(crossings, int(expectHz[n - 1] * 3), 2) << n;
        EXPECT_NEAR(peak, 8000, 40) << n;
    }
}

}  // namespace
