// The run-length picture decoder and its loader.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "display_fixture.h"

namespace {

using RlePictureTest = DisplayTest;

// A picture of 6 x 3 with every code: runs, skips, literals, an empty run
// and a run that passes the row's end.
std::vector<uint8_t> SamplePicture() {
    return {2,    0,    1,    2,    3,    4,    5,    6,            // two colour entries
            6,    0,    3,    0,                                    // 6 x 3
            0x03, 0x11, 0x80, 0x01, 0x82, 0x21, 0x22,               // row 0
            0x00, 0x55, 0x08, 0x33,                                 // row 1
            0x84, 0x41, 0x42, 0x43, 0x44, 0x02, 0x66};              // row 2
}

const uint8_t kExpected[3][8] = {{0x11, 0x11, 0x11, 0xEE, 0x21, 0x22, 0xEE, 0xEE},
                                 {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0xEE, 0xEE},
                                 {0x41, 0x42, 0x43, 0x44, 0x66, 0x66, 0xEE, 0xEE}};

void ExpectPicture(const Port& p, int width, int height) {
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t want = (y < 3 && x < width && y < height) ? kExpected[y][x] : 0xEE;
            EXPECT_EQ(p.pixels[size_t(y) * p.pitch + x], want) << x << "," << y;
        }
}

TEST_F(RlePictureTest, RunLengthPictureDecodes) {
    std::memset(PicPort.pixels, 0xEE, size_t(1024) * 768);
    std::vector<uint8_t> data = SamplePicture();
    EXPECT_EQ(DecodeRlePicture(data.data(), data.size(), &PicPort), 3);
    ExpectPicture(PicPort, 8, 3);
}

TEST_F(RlePictureTest, RunLengthPictureStaysInsideItsDataAndThePort) {
    std::vector<uint8_t> full = SamplePicture();
    for (size_t n = 0; n < full.size(); ++n) {
        std::memset(PicPort.pixels, 0xEE, size_t(1024) * 768);
        std::vector<uint8_t> cut(full.begin(), full.begin() + n);   // the exact size, so a read past it shows
        int32_t rows = DecodeRlePicture(cut.data(), cut.size(), &PicPort);
        EXPECT_LT(rows, 3) << n;
        for (int x = 6; x < 1024; ++x) ASSERT_EQ(PicPort.pixels[x], 0xEE) << n;
    }
    // A port smaller than the picture takes what fits.
    std::memset(PicPort.pixels, 0xEE, size_t(1024) * 768);
    PicPort.width = 4;
    PicPort.height = 2;
    EXPECT_EQ(DecodeRlePicture(full.data(), full.size(), &PicPort), 3);
    ExpectPicture(PicPort, 4, 2);
    // A header announcing more colours than the file holds.
    std::vector<uint8_t> bad = {0xFF, 0xFF, 1, 2, 3};
    EXPECT_EQ(DecodeRlePicture(bad.data(), bad.size(), &PicPort), 0);
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

TEST_F(RlePictureTest, RunLengthPictureLoadsFromAFile) {
    testsupport::TempDir dir;
    WriteFile("pic.rle", SamplePicture());
    std::memset(PicPort.pixels, 0xEE, size_t(1024) * 768);
    EXPECT_EQ(LoadRlePicture("pic.rle", &PicPort), 0);
    ExpectPicture(PicPort, 8, 3);
    EXPECT_EQ(std::string(g_ErrorFileName), "pic.rle");
    // The file was read into the work port.
    EXPECT_EQ(GeneralPort.pixels[8], 6);

    // Into the work port itself, which holds the file's bytes where the
    // picture skips.
    LoadRlePicture("pic.rle", &GeneralPort);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            if (!(x == 3 && y == 0)) {
                EXPECT_EQ(GeneralPort.pixels[size_t(y) * 1024 + x], kExpected[y][x]) << x << "," << y;
            }

    // A file larger than the work port is read only as far as it holds.
    std::vector<uint8_t> big = SamplePicture();
    big.resize(size_t(1024) * 768 + 5000, 0x01);
    WriteFile("big.rle", big);
    std::memset(PicPort.pixels, 0xEE, size_t(1024) * 768);
    LoadRlePicture("big.rle", &PicPort);
    ExpectPicture(PicPort, 8, 3);
}

TEST(RlePictureDeathTest, AMissingPictureEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            testsupport::ResetAll();
            LoadRlePicture("missing.rle", &PicPort);
        },
        ::testing::ExitedWithCode(kExitFatal), "Cannot find file:.*/missing\\.rle: No such file or directory");
}

}  // namespace
