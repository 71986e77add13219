/*
 * Checks PCX pictures in both directions: packing rows, saving part of a port, decoding from
 * memory or from a file, and the game's loaders built on these. The usual pattern is to fill a
 * port with a marker value, decode into it, and compare both the picture's rectangle and
 * everything outside it. LoadPcxToPort and the screen loaders decode into PicPort and copy from
 * there to the port asked for. The decoder keeps its read position between calls, which is why one
 * test calls the row decoder after a picture is finished. Refused pictures must leave the palette
 * as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/arch.h"
#include "platform/files.h"
#include "picture_fixture.h"
#include "support/ffmpeg_oracle.h"
#include "sample_root.h"
#include "display_screen.h"

namespace {

namespace fs = std::filesystem;
using mkdata::Bytes;

class PcxTest : public PictureTest {
protected:
    // A picture with runs, single high indices and rows that differ.
    static Bytes Picture(int w, int h) {
        Bytes px(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = uint8_t(x < w / 3 ? 0xC0 + y % 64 : (x * 5 + y * 3) / 4);
        return px;
    }
    // Fills whole rows by pitch, so bytes beyond the visible width get the marker as well.
    static void FillPort(Port* p, uint8_t v) { std::memset(p->pixels, v, size_t(p->pitch) * p->rows); }
    static Bytes Encoded(int w, int h, int bytesPerLine = 0, int xMin = 0) {
        Bytes px = Picture(w, h);
        return mkdata::EncodePcx(w, h, px.data(), TestRGB(3), bytesPerLine, xMin);
    }
};

TEST_F(PcxTest, RowEncoding) {
    // A byte with its two top bits set is a run count, with the length in the low six bits. A lone
    // pixel of 0xC0 or more must therefore be written as a run of one, while a lone low pixel
    // stands for itself.
    struct Case {
        const char* name;
        std::vector<uint8_t> pixels;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"single low pixel", {7}, {7}},
        {"single pixel of 200", {200}, {0xC1, 200}},
        {"two pixels of 200", {200, 200}, {0xC2, 200}},
        {"two low pixels", {5, 5}, {0xC2, 5}},
        {"mixed", {1, 2, 2, 0xC0, 3}, {1, 0xC2, 2, 0xC1, 0xC0, 3}},
    };
    for (const Case& c : cases) {
        // Two bytes a pixel is the worst case, reached when every pixel is a lone high value.
        std::vector<uint8_t> out(c.pixels.size() * 2);
        out.resize(size_t(PcxEncodeRow(c.pixels.data(), int32_t(c.pixels.size()), out.data())));
        EXPECT_EQ(out, c.bytes) << c.name;
    }
    // 640 equal pixels: ten runs of 63, then one of 10.
    std::vector<uint8_t> row(640, 9), out(1280);
    out.resize(size_t(PcxEncodeRow(row.data(), 640, out.data())));
    std::vector<uint8_t> want;
    for (int i = 0; i < 10; ++i) want.insert(want.end(), {0xFF, 9});
    want.insert(want.end(), {0xCA, 9});
    EXPECT_EQ(out, want);
}

TEST_F(PcxTest, SaveAndLoadRoundTrip) {
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ScreenPort.pixels[size_t(y) * ScreenPort.pitch + x] = Pattern(x, y);
    SetGameRGB(TestRGB(5), 0);
    ASSERT_EQ(SavePcx("shot.pcx", &ScreenPort, 0, 0, 640, 480), 1);

    std::string file = testsupport::ReadFile("shot.pcx");
    // A 128-byte header comes before the rows, and a marker byte with 768 palette bytes after
    // them.
    ASSERT_GT(file.size(), 128u + 769u);
    const uint8_t* h = reinterpret_cast<const uint8_t*>(file.data());
    // The header stores the last column and row, not the size: 0x027F is 639 and 0x01DF is 479,
    // low byte first.
    const uint8_t header[] = {10, 5, 1, 8, 0, 0, 0, 0, 0x7F, 0x02, 0xDF, 0x01, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(h, h + 16), std::vector<uint8_t>(header, header + 16));
    // One colour plane, so the bytes per line that follow equal the width of 640.
    EXPECT_EQ(h[65], 1);
    EXPECT_EQ(h[66] | (h[67] << 8), 640);
    EXPECT_EQ(h[68], 1);
    // The marker 12 stands 769 bytes before the end, just ahead of the palette.
    EXPECT_EQ(uint8_t(file[file.size() - 769]), 12);

    // The palette and the port are changed first, so the matches below can only come from the
    // file.
    SetGameRGB(TestRGB(0), 0);
    FillPort(&PicPort, 0xEE);
    std::vector<uint8_t> buffer(kPcxWorkBufferSize);
    ASSERT_EQ(PcxDecodeToPort("shot.pcx", &PicPort, buffer.data(), kPcxWorkBufferSize), 1);
    EXPECT_EQ(Region(PicPort, 0, 0, 640, 480), Region(ScreenPort, 0, 0, 640, 480));
    EXPECT_TRUE(OutsideIs(PicPort, 0, 0, 640, 480, 0xEE));
    EXPECT_EQ(GameRGB(), TestRGB(5));
    // The palette was set with flags 0 before the save, so the 1 in each entry comes from the
    // load.
    for (const PalEntry& e : GamePalette) ASSERT_EQ(e.flags, 1);
    EXPECT_TRUE(plat::MessageBoxLog().empty());
}

TEST_F(PcxTest, SaveClampsTheRectangleToThePort) {
    FillPattern(&ScreenPort);   // the screen port is 640 x 480 here
    struct Case {
        const char* name;
        int x, y, w, h;
        int result;
        int left, top, width, height;   // what the file holds
    } cases[] = {
        {"x below 0 saves from column 0", -5, 0, 20, 10, 1, 0, 0, 20, 10},
        {"height 0 writes nothing", 0, 0, 20, 0, 0, 0, 0, 0, 0},
        {"width 0 saves one column", 3, 4, 0, 10, 1, 3, 4, 1, 10},
        {"past the bottom: the rows inside", 10, 470, 30, 50, 1, 10, 470, 30, 10},
        {"past the right edge", 630, 0, 50, 5, 1, 630, 0, 10, 5},
        {"x beyond the port: its last column", 900, 0, 5, 5, 1, 639, 0, 1, 5},
        {"huge sizes", 0, 0, 0x7FFFFFFF, 0x7FFFFFFF, 1, 0, 0, 640, 480},
    };
    for (const Case& c : cases) {
        // A file left by the previous case would hide a save that wrote nothing.
        fs::remove("clamp.pcx");
        EXPECT_EQ(SavePcx("clamp.pcx", &ScreenPort, c.x, c.y, c.w, c.h), c.result) << c.name;
        if (!c.result) {
            EXPECT_FALSE(fs::exists("clamp.pcx")) << c.name;
            continue;
        }
        std::string file = testsupport::ReadFile("clamp.pcx");
        const uint8_t* h = reinterpret_cast<const uint8_t*>(file.data());
        EXPECT_EQ(h[8] | (h[9] << 8), c.width - 1) << c.name;
        EXPECT_EQ(h[10] | (h[11] << 8), c.height - 1) << c.name;
        FillPort(&PicPort, 0);
        std::vector<uint8_t> buffer(file.begin(), file.end());
        // A null palette is accepted, and the pixels are decoded all the same.
        ASSERT_EQ(PcxDecodeImage(buffer.data(), buffer.size(), &PicPort, nullptr), PcxStatus::Ok) << c.name;
        EXPECT_EQ(Region(PicPort, 0, 0, c.width, c.height), Region(ScreenPort, c.left, c.top, c.width, c.height))
            << c.name;
    }
    EXPECT_EQ(SavePcx("d.pcx", &DisplayPort, 0, 0, 10, 10), 0);   // the window has no pixels
    EXPECT_EQ(SavePcx(nullptr, &ScreenPort, 0, 0, 10, 10), 0);
}

TEST_F(PcxTest, AFailedSaveLeavesTheOldFile) {
    FillPattern(&ScreenPort);
    testsupport::WriteFile("keep.pcx", "the old picture");
    // The budgets make the write fail at different points. The old file must survive each of them,
    // so the new picture cannot be written straight over it.
    for (int64_t budget : {int64_t(0), int64_t(100), int64_t(5000)}) {
        plat::FailWritesAfter(budget);
        EXPECT_EQ(SavePcx("keep.pcx", &ScreenPort, 0, 0, 640, 480), 0) << budget;
        plat::FailWritesAfter(-1);
        EXPECT_EQ(testsupport::ReadFile("keep.pcx"), "the old picture") << budget;
        int files = 0;
        // The test's directory should hold keep.pcx and nothing else.
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(".")) ++files;
        EXPECT_EQ(files, 1) << budget;   // no temporary file left behind
    }
}

TEST_F(PcxTest, RowsFollowBytesPerLineAndThePictureWidth) {
    // 5 pixels wide, rows padded to 6 as other tools write them, x minimum 100.
    Bytes file = Encoded(5, 4, 6, 100);
    FillPort(&PicPort, 0xEE);
    ASSERT_EQ(PcxDecodeImage(file.data(), file.size(), &PicPort, nullptr), PcxStatus::Ok);
    EXPECT_EQ(Region(PicPort, 0, 0, 5, 4), Picture(5, 4));
    // The sixth byte of each row is padding. It has to be read to reach the next row but must not
    // land in column 5.
    EXPECT_TRUE(OutsideIs(PicPort, 0, 0, 5, 4, 0xEE));

    // A run that passes the row's end stops there; the next row starts fresh.
    Bytes runs = mkdata::EncodePcx(4, 2, Bytes(8, 0).data(), TestRGB(), 4);
    Bytes rows = {0xC6, 7, 0xC4, 9};   // six 7s on a row of four, then four 9s
    // Only the row data is swapped. The header in front and the 769 palette bytes behind stay
    // valid.
    runs.erase(runs.begin() + 128, runs.end() - 769);
    runs.insert(runs.begin() + 128, rows.begin(), rows.end());
    FillPort(&PicPort, 0xEE);
    ASSERT_EQ(PcxDecodeImage(runs.data(), runs.size(), &PicPort, nullptr), PcxStatus::Ok);
    // The first row takes four of the six 7s and the other two are dropped. If they carried over,
    // the second row would begin 7, 7.
    EXPECT_EQ(Region(PicPort, 0, 0, 4, 2), (std::vector<uint8_t>{7, 7, 7, 7, 9, 9, 9, 9}));

    // Bitmaps that are bottom-up take the top row last.
    g_DibOrientation = 1;
    FillPort(&PicPort, 0xEE);
    ASSERT_EQ(PcxDecodeImage(file.data(), file.size(), &PicPort, nullptr), PcxStatus::Ok);
    Bytes px = Picture(5, 4);
    // Picture row r lands in port row rows - 1 - r, counted from the bottom of the whole port and
    // not of the picture.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(Region(PicPort, 0, PicPort.rows - 1 - r, 5, 1), Bytes(px.begin() + r * 5, px.begin() + r * 5 + 5));
    // The other tests compare rows from the top down, so the setting is put back.
    g_DibOrientation = -1;
}

TEST_F(PcxTest, HostilePicturesAreRefused) {
    // The valid picture is 7 wide and 5 high with 8 bytes a line. Each case damages one thing in a
    // copy, so the status can be traced to that one check.
    const Bytes good = Encoded(7, 5, 8);
    struct Case {
        const char* name;
        Bytes bytes;
        PcxStatus status;
    };
    auto patched = [&](size_t at, std::initializer_list<uint8_t> v) {
        Bytes b = good;
        std::copy(v.begin(), v.end(), b.begin() + at);
        return b;
    };
    // The smallest length that passes the first check is 128 + 769 = 897 bytes, and the second
    // case has 896. The width and height cases sit one past the port's 1024 x 768.
    std::vector<Case> cases = {
        {"empty", {}, PcxStatus::TooShort},
        {"header and palette less one byte", Bytes(good.begin(), good.begin() + 128 + 768), PcxStatus::TooShort},
        {"manufacturer", patched(0, {11}), PcxStatus::NotPcx},
        {"not run-length", patched(2, {0}), PcxStatus::NotPcx},
        {"four bits a pixel", patched(3, {4}), PcxStatus::NotPcx},
        {"three planes", patched(65, {3}), PcxStatus::NotPcx},
        {"bytes per line below the width", patched(66, {6, 0}), PcxStatus::NotPcx},
        {"x maximum below x minimum", patched(4, {9, 0, 8, 0}), PcxStatus::NotPcx},
        {"y maximum below y minimum", patched(6, {9, 0, 0, 0, 8, 0}), PcxStatus::NotPcx},
        {"no palette marker", patched(good.size() - 769, {13}), PcxStatus::NotPcx},
        {"wider than the port", patched(8, {0x00, 0x04}), PcxStatus::DoesNotFit},   // 1025 wide, see below
        {"taller than the port", patched(10, {0x00, 0x03}), PcxStatus::DoesNotFit},  // 769 high
        {"65536 wide", patched(4, {0, 0, 0xFF, 0xFF}), PcxStatus::NotPcx},           // bytes per line 8
    };
    // With the old 8 bytes a line the picture would be refused as NotPcx before its size was
    // compared with the port. 0x0402 is 1026, enough for 1025 pixels.
    cases[10].bytes[66] = 0x02;   // rows of 1026 bytes
    cases[10].bytes[67] = 0x04;
    Bytes cut = good;   // the rows end in the middle, right after a run code
    // Twenty bytes of row data remain, and the last becomes a run code for five pixels. The next
    // byte in the file is the palette marker, which must not be taken for the run's value.
    cut.erase(cut.begin() + 128 + 20, cut.end() - 769);
    cut[128 + 19] = 0xC5;
    cases.push_back({"rows end early", cut, PcxStatus::Truncated});
    // A last column of 0x03FF makes the picture exactly as wide as the port, so it passes the size
    // check and fails only when the rows run out.
    Bytes huge = patched(8, {0xFF, 0x03});   // 1024 wide, 5 high, too few rows
    huge[66] = 0;
    huge[67] = 4;
    cases.push_back({"rows end early, whole width", huge, PcxStatus::Truncated});

    for (const Case& c : cases) {
        // The palette gets known colours and the flag value 3, so a refusal that had already
        // touched it would show.
        SetGameRGB(TestRGB(9), 3);
        FillPort(&PicPort, 0xEE);
        // The file alone in a block of its size: any read beyond it trips ASan.
        std::vector<uint8_t> exact(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(PcxDecodeImage(exact.data(), exact.size(), &PicPort, GamePalette), c.status) << c.name;
        EXPECT_EQ(GameRGB(), TestRGB(9)) << c.name;
        EXPECT_EQ(GamePalette[0].flags, 3) << c.name;
        PcxHeader h;
        // A truncated picture may have drawn some rows before the data ended, so only the area
        // outside its rectangle must be clean. The other refusals come before any drawing, and the
        // empty rectangle makes the check cover the whole port.
        if (c.status == PcxStatus::Truncated && PcxReadHeader(exact.data(), exact.size(), &h) == PcxStatus::Ok)
            EXPECT_TRUE(OutsideIs(PicPort, 0, 0, h.width, h.height, 0xEE)) << c.name;
        else
            EXPECT_TRUE(OutsideIs(PicPort, 0, 0, 0, 0, 0xEE)) << c.name;
    }

    // Through the file reader: a file larger than the buffer, with a report.
    Write("big.pcx", good);
    // One byte less than the file needs. Further down a buffer of exactly the file's size is
    // accepted.
    std::vector<uint8_t> small(good.size() - 1);
    EXPECT_EQ(PcxDecodeToPort("big.pcx", &PicPort, small.data(), int32_t(small.size())), 0);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "LogErr: Picture refused\n" + ArchShownPath("big.pcx") +
                                 ": larger than its buffer.\nThe picture is not shown.");
    // No buffer at all also gives 0 and not a crash.
    EXPECT_EQ(PcxDecodeToPort("big.pcx", &PicPort, nullptr, 0), 0);
    std::vector<uint8_t> enough(good.size());
    EXPECT_EQ(PcxDecodeToPort("big.pcx", &PicPort, enough.data(), int32_t(enough.size())), 1);
    // A file past 2 GB (sparse: it takes no room) is too large, not short.
    std::filesystem::resize_file("big.pcx", (uintmax_t(1) << 31) + 4096);
    plat::ClearMessageBoxLog();
    EXPECT_EQ(PcxDecodeToPort("big.pcx", &PicPort, enough.data(), int32_t(enough.size())), 0);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "LogErr: Picture refused\n" + ArchShownPath("big.pcx") +
                                 ": larger than its buffer.\nThe picture is not shown.");
}

TEST_F(PcxTest, OverlayKeepsThePortUnderIndexZero) {
    Bytes px = {0, 1, 0, 2, 0xC8, 0, 0, 0, 0, 0, 0, 3};
    Bytes file = mkdata::EncodePcx(4, 3, px.data(), TestRGB());
    Write("over.pcx", file);
    // The 50 shows through wherever the picture holds index 0, and the picture's other indices
    // replace it.
    FillPort(&ScreenPort, 50);
    SetGameRGB(TestRGB(2), 0);
    std::vector<uint8_t> buffer(4096);
    LoadPcxOverlay("over.pcx", &ScreenPort, buffer.data(), int32_t(buffer.size()));
    EXPECT_EQ(Region(ScreenPort, 0, 0, 4, 3), (Bytes{50, 1, 50, 2, 0xC8, 50, 50, 50, 50, 50, 50, 3}));
    EXPECT_TRUE(OutsideIs(ScreenPort, 0, 0, 4, 3, 50));
    EXPECT_EQ(GameRGB(), TestRGB(2));   // the palette is not used
}

TEST_F(PcxTest, RowDecoderReadsNothingOnceThePictureIsDone) {
    // Bytes between the last row and the palette, as some tools leave them.
    Bytes file = mkdata::EncodePcx(2, 1, Bytes{5, 6}.data(), TestRGB());
    // If the decoder read on after the last row, these bytes would unpack to 7, 7, 7, 8, 9 and
    // show up in the row below.
    const Bytes extra = {0xC3, 7, 8, 9};
    file.insert(file.end() - 769, extra.begin(), extra.end());
    Write("tarrow/Pic/Padded.pcx", file);
    g_StartDirectory = dir.path();
    SetScreenPortSize(640, 480);
    FullScreenRect = Rect16{0, 0, 640, 480};
    // The loader takes the bare name and adds the Pic directory and the ending itself.
    ASSERT_EQ(LoadPcxToPort("Padded", &ScreenPort), 1);
    EXPECT_EQ(Region(PicPort, 0, 0, 2, 1), (Bytes{5, 6}));
    // The load's work buffer is gone: the read position must not point into it.
    Bytes row(8, 0xEE);
    // The row decoder gets no source argument. It goes on from the position the last decode left,
    // so that position must count as finished.
    PcxDecodeRow(row.data(), int32_t(row.size()));
    EXPECT_EQ(row, Bytes(8, 0xEE));
    {
        // The copy lives only in this block, so the call after it again runs with the decoder's
        // last source destroyed.
        Bytes copy = file;
        ASSERT_EQ(PcxDecodeImage(copy.data(), copy.size(), &PicPort, nullptr), PcxStatus::Ok);
    }
    PcxDecodeRow(row.data(), int32_t(row.size()));
    EXPECT_EQ(row, Bytes(8, 0xEE));
}

TEST_F(PcxTest, ScreenPicturesByMode) {
    Bytes px = Picture(640, 480);
    Write("Title.pcx", mkdata::EncodePcx(640, 480, px.data(), TestRGB(1)));
    g_PictureNames[4] = "Title";
    SetScreenPortSize(640, 480);
    FullScreenRect = Rect16{0, 0, 640, 480};
    // The mode picks where the picture goes after PIC: 0 the window, 1 the window with the
    // pristine and screen ports, 2 the screen port, 3 the pristine port, 4 the button port, 5
    // nowhere else.
    struct Case {
        int16_t mode;
        bool display, pristine, screen, button;
    } cases[] = {
        {0, true, false, false, false}, {1, true, true, true, false}, {2, false, false, true, false},
        {3, false, true, false, false}, {4, false, false, false, true}, {5, false, false, false, false},
    };
    for (const Case& c : cases) {
        // All four ports are wiped for each case. Otherwise a picture copied by an earlier mode
        // would look like a copy made by this one.
        for (Port* p : {&PicPort, &PristinePort, &ScreenPort, &ButtonPort}) FillPort(p, 0xEE);
        int presents = plat::PresentCount();
        ASSERT_EQ(LoadScreenPictureMode(4, c.mode), 1) << c.mode;
        // PIC receives the picture in every mode, even in 5, which copies it nowhere.
        EXPECT_EQ(Region(PicPort, 0, 0, 640, 480), px) << c.mode;
        EXPECT_EQ(plat::PresentCount() > presents, c.display) << c.mode;
        if (c.display) {
            EXPECT_EQ(plat::PresentedFrame(), std::vector<uint8_t>(px.begin(), px.end())) << c.mode;
        }
        EXPECT_EQ(Region(PristinePort, 0, 0, 640, 480) == px, c.pristine) << c.mode;
        EXPECT_EQ(Region(ScreenPort, 0, 0, 640, 480) == px, c.screen) << c.mode;
        EXPECT_EQ(Region(ButtonPort, 0, 0, 640, 480) == px, c.button) << c.mode;
    }
    EXPECT_EQ(g_CurrentScreenPicture, 4);
    EXPECT_EQ(g_CurrentPictureName, "Title");
    EXPECT_EQ(GameRGB(), TestRGB(1));

    // A screen composed in PIC keeps its own picture number.
    g_HotZoneScreenInPic = 1;
    g_PictureNames[5] = "Title";
    ASSERT_EQ(LoadScreenPictureMode(5, 5), 1);
    // Picture 5 was decoded into PIC, but while the flag is set the current number stays at 4.
    EXPECT_EQ(g_CurrentScreenPicture, 4);
    g_HotZoneScreenInPic = 0;

    FillPort(&ButtonPort, 0xEE);
    LoadButtonPicture(5);
    EXPECT_EQ(Region(ButtonPort, 0, 0, 640, 480), px);
    // The button picture has its own number, separate from the current screen picture.
    EXPECT_EQ(g_CurrentButtonPicture, 5);
    FillPort(&ScreenPort, 0xEE);
    ShowScreenPicture(4);
    EXPECT_EQ(Region(ScreenPort, 0, 0, 640, 480), px);
    EXPECT_EQ(g_LastShownPicture, 4);

    // Numbers outside the picture table are refused with 0.
    for (int16_t n : {int16_t(-1), int16_t(25)}) EXPECT_EQ(LoadScreenPictureMode(n, 0), 0) << n;
    // The spelling matches the picture file loaded by this name in the next test, so correcting it
    // here alone would break the lookup.
    EXPECT_EQ(g_PictureNames[0], "Pallete");
    EXPECT_EQ(g_PictureNames[1], "Pallete");
}

TEST_F(PcxTest, PicturesOfTheSampleDataRoot) {
    g_StartDirectory = SampleBin();
    SetScreenPortSize(640, 480);
    FullScreenRect = Rect16{0, 0, 640, 480};
    for (const char* name : {"VRL", "Pallete", "Backdrop"}) {
        FillPort(&ScreenPort, 0xEE);
        ASSERT_EQ(LoadPcxToPort(name, &ScreenPort), 1) << name;
        // The loader decodes into PIC and copies to the screen port, so both must agree. Backdrop
        // is 1024 x 768, and only its top left 640 x 480 can be compared.
        EXPECT_EQ(Region(ScreenPort, 0, 0, 640, 480), Region(PicPort, 0, 0, 640, 480)) << name;
    }
    EXPECT_TRUE(plat::MessageBoxLog().empty());
    // The picture's palette is the sample palette of "Tarrow.pal".
    std::string pal = testsupport::ReadFile(std::string(KEZ_SAMPLE_ROOT) + "/Tarrow.pal");
    // Eight bytes of header and 256 colours of three bytes make 776.
    ASSERT_EQ(pal.size(), 776u);
    // Each load replaces the game palette, so this compares the palette of the last picture,
    // Backdrop.
    EXPECT_EQ(GameRGB(), Bytes(pal.begin() + 8, pal.end()));
}

TEST(PcxDeathTest, AMissingPictureEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            testsupport::ResetAll();
            DisplayOpenForTests(640, 480);
            InstallDisplayScreen();
            LoadPcxToPort("nowhere", &ScreenPort);
        },
        ::testing::ExitedWithCode(kExitFatal), "\\(E0\\) - Cannot find file:.*/Pic/nowhere\\.PCX: No such file or directory");
}

// Our pictures decode the same in our reader and in ffmpeg's.
TEST_F(PcxTest, DecodesAsFfmpegDoes) {
    // Without ffmpeg there is nothing to compare with, so the test is skipped and does not fail.
    if (!testsupport::FfmpegAvailable()) GTEST_SKIP() << "ffmpeg is not installed";
    FillPattern(&ScreenPort);
    SetGameRGB(TestRGB(4), 0);
    ASSERT_EQ(SavePcx("shot.pcx", &ScreenPort, 0, 0, 640, 480), 1);
    // An odd width, one padding byte a row and a first column of 3: a reader that took the last
    // column plus one as the width would get 40 and not 37.
    Write("odd.pcx", Encoded(37, 23, 38, 3));
    struct Case {
        std::string path;
        int width, height;
    } cases[] = {
        {"shot.pcx", 640, 480},
        {"odd.pcx", 37, 23},
        {std::string(KEZ_SAMPLE_ROOT) + "/Pic/VRL.PCX", 640, 480},
        {std::string(KEZ_SAMPLE_ROOT) + "/Pic/Backdrop.PCX", 1024, 768},
    };
    std::vector<uint8_t> buffer(kPcxWorkBufferSize);
    for (const Case& c : cases) {
        ASSERT_EQ(PcxDecodeToPort(c.path.c_str(), &PicPort, buffer.data(), kPcxWorkBufferSize), 1) << c.path;
        std::vector<uint8_t> theirs;
        std::string error;
        ASSERT_TRUE(testsupport::FfmpegDecodeRgb(c.path, &theirs, &error)) << c.path << ": " << error;
        // The comparison is made in colours, not indices, so a wrong palette entry fails it as
        // surely as a wrong pixel.
        EXPECT_EQ(theirs, RegionRGB(PicPort, 0, 0, c.width, c.height)) << c.path;
    }
}

}  // namespace
