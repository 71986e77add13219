#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_fixture.h"
#include "support/ffmpeg_oracle.h"
#include "sample_root.h"

namespace {

using mkdata::Bytes;
using mkdata::FlcFrameSpec;
using Kind = FlcFrameSpec::Kind;

class FlcTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        std::memset(ScreenPort.pixels, 0xEE, size_t(ScreenPort.pitch) * ScreenPort.rows);
    }
    void TearDown() override {
        if (file >= 0) FlcClose(file);
        PictureTest::TearDown();
    }
    // Frame f of a w x h animation: a moving square on a striped, dotted
    // ground, a pixel near the end of the last row and the last pixel of the
    // first row change too.
    static Bytes Frame(int w, int h, int f) {
        Bytes px(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t v = uint8_t(y / 4 % 2 ? 20 : 21);
                if ((x + y) % 11 == 0) v = uint8_t(200 + x % 50);
                if (x >= f * 3 && x < f * 3 + 6 && y >= f && y < f + 5) v = uint8_t(100 + f);
                if (x == w - 2 && y == h - 1) v = uint8_t(150 + f);
                if (x == w - 1 && y == 0) v = uint8_t(160 + f);
                px[size_t(y) * w + x] = v;
            }
        return px;
    }
    static std::vector<FlcFrameSpec> Frames(int w, int h, const std::vector<Kind>& kinds) {
        std::vector<FlcFrameSpec> out;
        for (size_t f = 0; f < kinds.size(); ++f) {
            FlcFrameSpec s;
            s.pixels = Frame(w, h, int(f));
            s.kind = kinds[f];
            if (f == 0) s.rgb = TestRGB(1);
            if (f == 3) s.rgb = TestRGB(2);
            out.push_back(s);
        }
        return out;
    }
    bool Open(const Bytes& bytes, const char* path = "anim.flc") {
        Write(path, bytes);
        return FlcOpen(path, &file) == 1;
    }
    // A file of one frame made of the given chunks.
    static Bytes OneFrame(int w, int h, const std::vector<Bytes>& chunks) {
        Bytes frame = mkdata::FlcFrame(chunks);
        Bytes out = mkdata::FlcHeader(w, h, 1, 100, uint32_t(128 + frame.size()), uint32_t(128 + frame.size()));
        mkdata::Append(out, frame);
        return out;
    }
    static Bytes Chunk(uint16_t type, const Bytes& data) { return mkdata::FlcChunk(type, data); }

    int32_t file = -1;
};

TEST_F(FlcTest, FramesDecodeAsTheyWereMade) {
    struct Case {
        int w, h;
        std::vector<Kind> kinds;
    } cases[] = {
        {40, 30, {Kind::ByteRun, Kind::Delta, Kind::Literal, Kind::Delta, Kind::Delta, Kind::Delta}},
        {33, 17, {Kind::Literal, Kind::Delta, Kind::Delta, Kind::ByteRun, Kind::Delta}},   // odd: last pixels
        {1, 9, {Kind::ByteRun, Kind::Delta, Kind::Delta, Kind::Delta}},
        {600, 3, {Kind::ByteRun, Kind::Delta, Kind::Delta, Kind::Delta}},                  // skips above 255
        // The older format's byte deltas, as an FLC encoder writes its later
        // frames; odd, gaps above 255 too.
        {201, 121, {Kind::ByteRun, Kind::DeltaFli, Kind::DeltaFli, Kind::Delta, Kind::DeltaFli}},
        {600, 4, {Kind::ByteRun, Kind::DeltaFli, Kind::DeltaFli}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        std::memset(ScreenPort.pixels, 0xEE, size_t(ScreenPort.pitch) * ScreenPort.rows);
        PaletteShown = 0;
        ASSERT_TRUE(Open(mkdata::EncodeFlc(c.w, c.h, 600, Frames(c.w, c.h, c.kinds))));
        EXPECT_EQ(g_Flc.frameCount, c.kinds.size());
        EXPECT_EQ(g_Flc.centreX, (1024 - c.w) / 2);
        EXPECT_EQ(g_Flc.centreY, (768 - c.h) / 2);
        for (size_t f = 0; f < c.kinds.size(); ++f) {
            ASSERT_EQ(FlcPlayFrames(file, int32_t(f + 1)), 1) << f;
            EXPECT_EQ(Region(ScreenPort, 0, 0, c.w, c.h), Frame(c.w, c.h, int(f))) << f;
            EXPECT_EQ(GameRGB(), TestRGB(f < 3 ? 1 : 2)) << f;
        }
        EXPECT_TRUE(OutsideIs(ScreenPort, 0, 0, c.w, c.h, 0xEE));
        EXPECT_EQ(PaletteShown, 1);
        EXPECT_EQ(CountdownClocks[0], 10);   // the header's 600 ms / 60
        EXPECT_EQ(FlcPlayFrames(file, 100), 1);   // clamped to the frame count: nothing left
        EXPECT_EQ(g_Flc.nextFrame, int32_t(c.kinds.size()));
        FlcClose(file);
        file = -1;
    }
}

TEST_F(FlcTest, PlayingToAFrameNotAheadDecodesNothing) {
    ASSERT_TRUE(Open(mkdata::EncodeFlc(20, 10, 100, Frames(20, 10, {Kind::ByteRun, Kind::Delta, Kind::Delta}))));
    ASSERT_EQ(FlcPlayFrames(file, 2), 1);
    EXPECT_EQ(FlcPlayFrames(file + 1, 3), 0);   // not the open animation
    EXPECT_EQ(FlcPlayFrames(file, 1), 1);
    EXPECT_EQ(g_Flc.nextFrame, 1);   // set back, though the file has moved on
    EXPECT_EQ(Region(ScreenPort, 0, 0, 20, 10), Frame(20, 10, 1));
    // There is no rewind: the next frame read is the file's third.
    EXPECT_EQ(FlcPlayFrames(file, 2), 1);
    EXPECT_EQ(Region(ScreenPort, 0, 0, 20, 10), Frame(20, 10, 2));
    EXPECT_EQ(FlcPlayFrames(file, 3), 0);   // and the file has no more
    EXPECT_EQ(g_Flc.nextFrame, 2);
}

TEST_F(FlcTest, ColourChunks) {
    // COLOR_64 reaches the palette unscaled; a count of 0 sets all 256; skips
    // move through the staging palette, which keeps what no packet sets.
    Bytes dark(768);
    for (size_t i = 0; i < dark.size(); ++i) dark[i] = uint8_t(i % 64);
    Bytes packets;
    mkdata::AppendLE16(packets, 2);
    packets.insert(packets.end(), {2, 1, 1, 2, 3});          // skip 2: entry 2
    packets.insert(packets.end(), {250, 2, 4, 5, 6, 7, 8, 9}); // skip 250: entries 253, 254
    ASSERT_TRUE(Open(OneFrame(8, 8, {Chunk(kFlcColor64, mkdata::FlcColorData(dark)), Chunk(kFlcColor256, packets)})));
    PaletteShown = 0;
    ASSERT_EQ(FlcPlayFrames(file, 1), 1);
    Bytes want = dark;
    std::copy_n(Bytes{1, 2, 3}.begin(), 3, want.begin() + 6);
    std::copy_n(Bytes{4, 5, 6, 7, 8, 9}.begin(), 6, want.begin() + 253 * 3);
    EXPECT_EQ(GameRGB(), want);
    EXPECT_EQ(PaletteShown, 1);

    // A packet that would pass entry 255 is refused and changes nothing.
    Bytes over;
    mkdata::AppendLE16(over, 1);
    over.insert(over.end(), {255, 2, 1, 1, 1, 2, 2, 2});
    FlcClose(file);
    ASSERT_TRUE(Open(OneFrame(8, 8, {Chunk(kFlcColor256, over)})));
    EXPECT_EQ(FlcPlayFrames(file, 1), 0);
    EXPECT_EQ(GameRGB(), want);
    EXPECT_EQ(g_Flc.nextFrame, 0);
}

TEST_F(FlcTest, DeltaLinesAndTheBlackChunk) {
    // A line with no skip and no packets leaves the offset at its start, so
    // the next line writes the same row.
    Bytes delta;
    mkdata::AppendLE16(delta, 2);
    mkdata::AppendLE16(delta, 0);                            // line 1: no packets
    mkdata::AppendLE16(delta, 1);                            // line 2: one packet
    delta.insert(delta.end(), {1, 1, 7, 8});                 // skip 1, two literal bytes
    mkdata::AppendLE16(delta, 0xFFFE);                       // skip two lines
    ASSERT_TRUE(Open(OneFrame(8, 8, {Chunk(kFlcDeltaFlc, delta)})));
    // (the trailing skip word belongs to no line: the chunk ends after two)
    ASSERT_EQ(FlcPlayFrames(file, 1), 1);
    EXPECT_EQ(Region(ScreenPort, 0, 0, 4, 2), (Bytes{0xEE, 7, 8, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(g_Flc.boxMinX, 1);
    EXPECT_EQ(g_Flc.boxMaxX, 2);
    EXPECT_EQ(g_Flc.boxMinY, 0);
    EXPECT_EQ(g_Flc.boxMaxY, 0);
    FlcClose(file);

    // A repeat packet, a skip of lines and the last pixel of an odd line.
    Bytes d2;
    mkdata::AppendLE16(d2, 1);
    mkdata::AppendLE16(d2, 0xFFFD);       // skip three lines
    mkdata::AppendLE16(d2, 0x8000 | 99);  // last pixel 99
    mkdata::AppendLE16(d2, 1);
    d2.insert(d2.end(), {0, uint8_t(-2), 5, 6});   // two copies of the word 5, 6
    ASSERT_TRUE(Open(OneFrame(5, 8, {Chunk(kFlcDeltaFlc, d2)})));
    ASSERT_EQ(FlcPlayFrames(file, 1), 1);
    EXPECT_EQ(Region(ScreenPort, 0, 3, 5, 1), (Bytes{5, 6, 5, 6, 99}));
    FlcClose(file);

    // BLACK fills the whole screen port with index 1 and shows it at once.
    int presents = plat::PresentCount();
    ASSERT_TRUE(Open(OneFrame(8, 8, {Chunk(kFlcBlack, {}), Chunk(kFlcPostageStamp, Bytes(40, 9))})));
    ASSERT_EQ(FlcPlayFrames(file, 1), 1);
    EXPECT_EQ(Region(ScreenPort, 0, 0, 640, 480), Bytes(640 * 480, 1));
    EXPECT_GT(plat::PresentCount(), presents);
    EXPECT_EQ(plat::PresentedFrame(), std::vector<uint8_t>(640 * 480, 1));
}

// A line's last-pixel word puts its value at the line's last pixel, wherever
// the line's packets stopped (here there are none): a 5 x 3 animation whose
// second frame changes only that pixel of the first line, then a DELTA_FLI
// frame of byte packets on the second line.
TEST_F(FlcTest, TheLastPixelWordAndByteDeltas) {
    Bytes lastPixel;
    for (uint16_t w : {1, 0x8000 | 51, 0}) mkdata::AppendLE16(lastPixel, w);
    Bytes fli;
    for (uint16_t w : {1, 2}) mkdata::AppendLE16(fli, w);   // from line 1, two lines
    fli.insert(fli.end(), {2, 1, 2, 7, 8, 0, uint8_t(-2), 9});    // skip 1, copy 7 8; repeat 9 twice
    fli.insert(fli.end(), {0});                                   // line 2: nothing
    const Bytes zero(15, 0);
    std::vector<Bytes> frames = {mkdata::FlcFrame({Chunk(kFlcByteRun, mkdata::FlcByteRunData(zero.data(), 5, 3))}),
                                 mkdata::FlcFrame({Chunk(kFlcDeltaFlc, lastPixel)}),
                                 mkdata::FlcFrame({Chunk(kFlcDeltaFli, fli)})};
    Bytes bytes = mkdata::FlcHeader(5, 3, 3, 100, 0, 0);
    for (const Bytes& f : frames) mkdata::Append(bytes, f);
    ASSERT_TRUE(Open(bytes));
    ASSERT_EQ(FlcPlayFrames(file, 2), 1);
    EXPECT_EQ(Region(ScreenPort, 0, 0, 5, 3), (Bytes{0, 0, 0, 0, 51, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(g_Flc.boxMinX, 4);
    EXPECT_EQ(g_Flc.boxMaxX, 4);
    EXPECT_EQ(g_Flc.boxMaxY, 0);
    ASSERT_EQ(FlcPlayFrames(file, 3), 1);
    EXPECT_EQ(Region(ScreenPort, 0, 0, 5, 3), (Bytes{0, 0, 0, 0, 51, 0, 7, 8, 9, 9, 0, 0, 0, 0, 0}));
    EXPECT_EQ(g_Flc.boxMinX, 1);
    EXPECT_EQ(g_Flc.boxMaxX, 4);
    EXPECT_EQ(g_Flc.boxMinY, 1);
    EXPECT_EQ(g_Flc.boxMaxY, 1);
}

// A cel as the paint program writes it: 14 x 14 (file magic 0xAF12), its
// colours and a LITERAL chunk whose size field, 200, is 2 short of the 196
// pixels and the 6-byte header it holds. Whether the frame's size counts
// those 2 bytes or not, the pixels show and a chunk after the LITERAL one is
// read from where it starts.
TEST_F(FlcTest, ALiteralChunkHoldsTwoBytesMoreThanItsSizeField) {
    const Bytes px = Frame(14, 14, 1);
    const Bytes literal = Chunk(kFlcLiteral, px);
    ASSERT_EQ(literal.size(), 202u);
    ASSERT_EQ(literal[0] | literal[1] << 8, 200);
    const Bytes colours = Chunk(kFlcColor256, mkdata::FlcColorData(TestRGB(7)));
    struct Case {
        const char* name;
        std::vector<Bytes> chunks;
        int frameSizeCut;   // the frame's size field less this
    } cases[] = {
        {"colours first", {colours, literal}, 0},
        {"colours after", {literal, colours}, 0},
        {"colours first, frame size of the size fields", {colours, literal}, 2},
        {"colours after, frame size of the size fields", {literal, colours}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(ScreenPort.pixels, 0xEE, size_t(ScreenPort.pitch) * ScreenPort.rows);
        SetGameRGB(TestRGB(3), 0);
        Bytes bytes = OneFrame(14, 14, c.chunks);
        bytes[128] = uint8_t(bytes[128] - c.frameSizeCut);
        ASSERT_EQ(bytes[4] | bytes[5] << 8, 0xAF12);
        ASSERT_TRUE(Open(bytes, "bullet.cel"));
        ASSERT_EQ(FlcPlayFrames(file, 1), 1);
        EXPECT_EQ(Region(ScreenPort, 0, 0, 14, 14), px);
        EXPECT_EQ(GameRGB(), TestRGB(7));
        EXPECT_TRUE(OutsideIs(ScreenPort, 0, 0, 14, 14, 0xEE));
        FlcClose(file);
        file = -1;
    }
    // A size field that counts the whole chunk takes 2 bytes of the next
    // chunk's header as pixels: the frame is refused.
    Bytes whole = literal;
    whole[0] = 202;
    ASSERT_TRUE(Open(OneFrame(14, 14, {whole, colours})));
    EXPECT_EQ(FlcPlayFrames(file, 1), 0);
}

TEST_F(FlcTest, HostileAnimationsAreRefused) {
    std::vector<FlcFrameSpec> frames = Frames(16, 8, {Kind::ByteRun, Kind::Delta});
    frames[0].rgb.clear();
    const Bytes good = mkdata::EncodeFlc(16, 8, 100, frames);
    auto patched = [&](size_t at, std::initializer_list<uint8_t> v) {
        Bytes b = good;
        std::copy(v.begin(), v.end(), b.begin() + at);
        return b;
    };
    // Files that do not open.
    struct OpenCase {
        const char* name;
        Bytes bytes;
    } opens[] = {
        {"empty", {}},
        {"short header", Bytes(good.begin(), good.begin() + 100)},
        {"FLI magic", patched(4, {0x11, 0xAF})},
        {"no magic", patched(4, {0, 0})},
        {"wider than the target", patched(8, {0x01, 0x04})},
        {"taller than the target", patched(10, {0x01, 0x03})},
        {"zero width", patched(8, {0, 0})},
        {"zero height", patched(10, {0, 0})},
        {"first frame inside the header", patched(80, {127, 0, 0, 0})},
        {"first frame beyond the file", patched(80, {0xFF, 0xFF, 0, 0})},
    };
    for (const OpenCase& c : opens) {
        Write("bad.flc", c.bytes);
        int32_t h = 5;
        EXPECT_EQ(FlcOpen("bad.flc", &h), 0) << c.name;
        EXPECT_EQ(h, -1) << c.name;
    }
    EXPECT_EQ(FlcOpen("missing.flc", &file), 0);

    // Frames that are refused: the palette and everything outside the
    // animation stay, the next frame stays where it was.
    auto frame = [](const std::vector<Bytes>& chunks) { return OneFrame(16, 8, chunks); };
    auto byteRun = [](std::initializer_list<uint8_t> rows) { return Chunk(kFlcByteRun, Bytes(rows)); };
    auto delta = [](std::initializer_list<uint16_t> words, std::initializer_list<uint8_t> tail = {}) {
        Bytes d;
        for (uint16_t w : words) mkdata::AppendLE16(d, w);
        d.insert(d.end(), tail.begin(), tail.end());
        return OneFrame(16, 8, {Chunk(kFlcDeltaFlc, d)});
    };
    Bytes bigChunk = Chunk(kFlcLiteral, {});
    bigChunk[0] = 0x10;   // 0x00100010: more than the chunk buffer holds
    bigChunk[2] = 0x10;
    Bytes bigFrame = frame({bigChunk});
    bigFrame[128] = 0xFF;   // the frame claims all of it
    bigFrame[129] = 0xFF;
    bigFrame[130] = 0xFF;
    Bytes far;   // 60,000 packets, each skipping 255 bytes
    mkdata::AppendLE16(far, 1);
    mkdata::AppendLE16(far, 60000);
    for (int i = 0; i < 60000; ++i) far.insert(far.end(), {255, 0});
    struct PlayCase {
        const char* name;
        Bytes bytes;
    } plays[] = {
        {"frame magic", patched(128 + 4, {0xFB, 0xF1})},
        {"frame size below its header", patched(128, {15, 0, 0, 0})},
        {"frame cut short", Bytes(good.begin(), good.end() - 30)},
        {"chunk size below its header", frame({Bytes{5, 0, 0, 0, 15, 0}})},
        {"chunk larger than its frame", patched(128 + 16, {0xFF, 0x7F, 0, 0})},
        {"chunk larger than the chunk buffer", bigFrame},
        {"unnamed chunk type 5", frame({Chunk(5, {})})},
        {"chunk type 30 beyond the table", frame({Chunk(30, {1, 2})})},
        {"byte run past the row", frame({byteRun({0, 17, 3})})},
        {"byte run copy past the row", frame({byteRun({0, uint8_t(-17)})})},
        {"byte run ends early", frame({byteRun({0, 8, 3})})},
        {"literal too short", frame({Chunk(kFlcLiteral, Bytes(127, 1))})},
        {"delta packet past the row", delta({1, 1}, {15, 1, 1, 1})},
        {"delta repeat past the row", delta({1, 1}, {10, uint8_t(-4), 1, 1})},
        {"delta skips below the animation", delta({1, 0xFFF8, 1}, {0, 1, 1, 1})},
        {"delta skips far below", delta({1, 0xC000, 0xC000, 0xC000, 0xC000, 1}, {0, 1, 1, 1})},
        {"delta offset grows past the end", frame({Chunk(kFlcDeltaFlc, far)})},
        {"delta more lines than data", delta({5, 1}, {0, 1, 1, 1})},
        {"delta last pixel below the animation", delta({1, 0xFFF8, 0x8000 | 7, 0})},
        {"delta packet data missing", delta({1, 1}, {0, 4, 1, 2})},
        {"colour packets missing", frame({Chunk(kFlcColor256, {2, 0, 0, 1})})},
        {"byte delta lines below the animation", frame({Chunk(kFlcDeltaFli, {7, 0, 2, 0, 0, 0})})},
        {"byte delta packet past the row", frame({Chunk(kFlcDeltaFli, {0, 0, 1, 0, 1, 11, 6, 1, 1, 1, 1, 1, 1})})},
        {"byte delta repeat past the row", frame({Chunk(kFlcDeltaFli, {0, 0, 1, 0, 2, 255, 0, 1, uint8_t(-5), 3})})},
        {"byte delta more lines than data", frame({Chunk(kFlcDeltaFli, {0, 0, 3, 0, 1, 0, 1, 4})})},
        {"byte delta packet data missing", frame({Chunk(kFlcDeltaFli, {0, 0, 1, 0, 1, 0, 4, 1, 2})})},
    };
    for (const PlayCase& c : plays) {
        std::memset(ScreenPort.pixels, 0xEE, size_t(ScreenPort.pitch) * ScreenPort.rows);
        SetGameRGB(TestRGB(6), 0);
        ASSERT_TRUE(Open(c.bytes)) << c.name;
        int32_t before = g_Flc.nextFrame;
        EXPECT_EQ(FlcPlayFrames(file, 2), 0) << c.name;
        EXPECT_EQ(g_Flc.nextFrame, before) << c.name;
        EXPECT_EQ(GameRGB(), TestRGB(6)) << c.name;
        EXPECT_TRUE(OutsideIs(ScreenPort, 0, 0, 16, 8, 0xEE)) << c.name;
        FlcClose(file);
        file = -1;
    }

    // A chunk decoded on its own with no animation open does nothing.
    StartAgain();
    const uint8_t rows[] = {0, 8, 1, 8, 2};
    EXPECT_EQ(FlcDecodeChunk(kFlcByteRun, rows, sizeof(rows)), 0);
    EXPECT_EQ(FlcDecodeChunk(kFlcLiteral, nullptr, 4), 0);
    EXPECT_EQ(FlcDecodeChunk(99, rows, sizeof(rows)), 0);
}

TEST_F(FlcTest, PlayedToTheDisplayCentredAndStoppedByAClick) {
    SetScreenPortSize(640, 480);
    ASSERT_TRUE(Open(mkdata::EncodeFlc(600, 400, 100, Frames(600, 400, {Kind::ByteRun, Kind::Delta}))));
    FlcClose(file);
    file = -1;
    ASSERT_EQ(PlayFlcToDisplay("anim.flc"), 1);
    // Centred on the target of 1024 x 768: (212, 184) is the display's origin
    // of the animation, so its top-left part fills what the display shows
    // from there.
    const std::vector<uint8_t>& shown = plat::PresentedFrame();
    Bytes last = Frame(600, 400, 1);
    for (int y = 184; y < 480; y += 37)
        for (int x = 212; x < 640; x += 23)
            ASSERT_EQ(shown[size_t(y) * 640 + x], last[size_t(y - 184) * 600 + (x - 212)]) << x << "," << y;
    EXPECT_EQ(g_Flc.file, -1);   // closed

    // A click during the first frame ends the play there.
    plat::PostMessage(g_MainWindow, plat::WM_LBUTTONDOWN, 0, plat::MakeLParam(10, 10));
    ASSERT_EQ(PlayFlcToDisplay("anim.flc"), 1);
    Bytes first = Frame(600, 400, 0);
    EXPECT_EQ(Region(ScreenPort, 0, 0, 600, 400), first);
    EXPECT_EQ(g_Flc.file, -1);
    EXPECT_EQ(PlayFlcToDisplay("missing.flc"), 0);
}

TEST_F(FlcTest, TheSampleAnimationAndPreview) {
    g_StartDirectory = SampleBin();
    EXPECT_EQ(GetFlcFrameCount("Flame"), 8);
    EXPECT_EQ(GetFlcFrameCount("Nothing"), 0);
    EXPECT_EQ(g_Flc.file, -1);

    std::string path = std::string(KEZ_SAMPLE_ROOT) + "/Anim/Flame.FLC";
    std::memset(ScreenPort.pixels, 0, size_t(ScreenPort.pitch) * ScreenPort.rows);
    int16_t shown = 0, count = 0, colour = 0;
    ASSERT_EQ(FlcPreview(path.c_str(), &shown, &count, &colour), 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(PaletteShown, 1);
    // Two frames of fire on black: the ground under the fire (40 x 6 pixels
    // of one earth colour) outnumbers any one shade of the flames.
    EXPECT_EQ(colour, 67);
    EXPECT_EQ(g_Flc.nextFrame, 2);
    EXPECT_EQ(g_Flc.file, -1);
    int16_t unused = 0;
    EXPECT_EQ(FlcPreview("missing.flc", &unused, &unused, &unused), 0);
}

TEST_F(FlcTest, MostCommonColour) {
    std::memset(ScreenPort.pixels, 0, size_t(ScreenPort.pitch) * ScreenPort.rows);
    EXPECT_EQ(PortMostCommonColour(&ScreenPort), 1);
    ScreenPort.pixels[0] = 254;
    ScreenPort.pixels[1] = 255;
    EXPECT_EQ(PortMostCommonColour(&ScreenPort), 1);
    ScreenPort.pixels[2] = 9;
    ScreenPort.pixels[3] = 7;
    EXPECT_EQ(PortMostCommonColour(&ScreenPort), 7);   // a tie: the lower
    ScreenPort.pixels[4] = 9;
    EXPECT_EQ(PortMostCommonColour(&ScreenPort), 9);
    // Every byte of the port's rows counts, to the pitch; rows below its
    // height do not.
    const size_t end = size_t(ScreenPort.pitch) * ScreenPort.height;
    for (size_t i = end - 3; i < end; ++i) ScreenPort.pixels[i] = 253;
    for (size_t i = end; i < end + 5; ++i) ScreenPort.pixels[i] = 50;
    EXPECT_EQ(PortMostCommonColour(&ScreenPort), 253);
    EXPECT_EQ(PortMostCommonColour(&DisplayPort), 1);
}

TEST_F(FlcTest, PaletteFiles) {
    SetGameRGB(TestRGB(3), 5);
    std::string dark = std::string(KEZ_SAMPLE_ROOT) + "/Pic/DarkPal.Col";
    ASSERT_EQ(LoadPaletteFile(dark.c_str(), GamePalette), 1);
    std::string bytes = testsupport::ReadFile(dark);
    EXPECT_EQ(GameRGB(), Bytes(bytes.begin() + 8, bytes.end()));
    EXPECT_EQ(GamePalette[17].flags, 5);   // the fourth byte stays

    Bytes full(776, 3);
    full[8] = 42;
    Write("p.col", Bytes(full.begin(), full.end() - 1));
    SetGameRGB(TestRGB(3), 5);
    EXPECT_EQ(LoadPaletteFile("p.col", GamePalette), 0);   // 775 bytes
    EXPECT_EQ(GameRGB(), TestRGB(3));
    full.push_back(99);   // anything after is ignored
    Write("p.col", full);
    EXPECT_EQ(LoadPaletteFile("p.col", GamePalette), 1);
    EXPECT_EQ(GamePalette[0].red, 42);
    EXPECT_EQ(GamePalette[255].blue, 3);

    EXPECT_EQ(LoadPaletteFile("missing.col", GamePalette), 0);
    ASSERT_EQ(plat::MessageBoxLog().size(), 2u);
    EXPECT_EQ(plat::MessageBoxLog()[0].text, "Palette file too short!");
    EXPECT_EQ(plat::MessageBoxLog()[1].text, "Cannot open palette file!");
    EXPECT_EQ(plat::MessageBoxLog()[1].caption, "Error");
    EXPECT_EQ(plat::MessageBoxLog()[1].flags, plat::MB_OK | plat::MB_ICONERROR);
}

// Our animations decode the same, frame by frame, in our player and in
// ffmpeg's. ffmpeg takes a LITERAL chunk's size field for the whole chunk,
// which the cels of the paint program do not, so no frame here is LITERAL.
TEST_F(FlcTest, DecodesAsFfmpegDoes) {
    if (!testsupport::FfmpegAvailable()) GTEST_SKIP() << "ffmpeg is not installed";
    Write("ours.flc", mkdata::EncodeFlc(40, 30, 100,
                                        Frames(40, 30, {Kind::ByteRun, Kind::Delta, Kind::ByteRun, Kind::Delta,
                                                        Kind::Delta, Kind::Delta})));
    // Later frames in the older format's byte deltas, as an encoder of
    // FLC files writes them, at an odd size.
    Write("bytes.flc", mkdata::EncodeFlc(201, 121, 100,
                                         Frames(201, 121, {Kind::ByteRun, Kind::DeltaFli, Kind::DeltaFli, Kind::DeltaFli,
                                                           Kind::DeltaFli})));
    struct Case {
        std::string path;
        int width, height, frames;
    } cases[] = {
        {"ours.flc", 40, 30, 6},
        {"bytes.flc", 201, 121, 5},
        {std::string(KEZ_SAMPLE_ROOT) + "/Anim/Flame.FLC", 64, 96, 8},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> theirs;
        std::string error;
        ASSERT_TRUE(testsupport::FfmpegDecodeRgb(c.path, &theirs, &error)) << c.path << ": " << error;
        const size_t frameBytes = size_t(c.width) * c.height * 3;
        ASSERT_EQ(theirs.size(), frameBytes * size_t(c.frames)) << c.path;
        ASSERT_EQ(FlcOpen(c.path.c_str(), &file), 1) << c.path;
        for (int f = 0; f < c.frames; ++f) {
            ASSERT_EQ(FlcPlayFrames(file, f + 1), 1) << c.path << " frame " << f;
            EXPECT_TRUE(std::equal(theirs.begin() + frameBytes * size_t(f), theirs.begin() + frameBytes * size_t(f + 1),
                                   RegionRGB(ScreenPort, 0, 0, c.width, c.height).begin()))
                << c.path << " frame " << f;
        }
        FlcClose(file);
        file = -1;
    }
}

}  // namespace
