#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "picture_fixture.h"

namespace {

class RemapTest : public PictureTest {
protected:
    // A small palette: black, a dark grey, red, green, blue, a mid grey, two
    // colours repeated at 9 and 12; every other entry white; 255 near white.
    void SetUp() override {
        PictureTest::SetUp();
        for (PalEntry& e : GamePalette) e = PalEntry{255, 255, 255, 0};
        GamePalette[0] = PalEntry{0, 0, 0, 0};
        GamePalette[1] = PalEntry{10, 10, 10, 0};
        GamePalette[2] = PalEntry{200, 0, 0, 0};
        GamePalette[3] = PalEntry{0, 200, 0, 0};
        GamePalette[4] = PalEntry{0, 0, 200, 0};
        GamePalette[5] = PalEntry{100, 100, 100, 0};
        GamePalette[6] = PalEntry{60, 40, 20, 0};
        GamePalette[9] = PalEntry{60, 40, 20, 0};   // the same colour as 6
        GamePalette[12] = PalEntry{0, 0, 120, 0};
        GamePalette[255] = PalEntry{250, 250, 250, 0};
    }
    static void Constant(double* r, double* g, double* b, const void* params) {
        const double* v = static_cast<const double*>(params);
        *r = v[0];
        *g = v[1];
        *b = v[2];
    }
};

TEST_F(RemapTest, IdentityMapsEachEntryToTheFirstOfItsColour) {
    for (RemapTransform t : {RemapShiftRed, RemapShiftGreen, RemapShiftBlue}) {
        const double f = 0;
        RemapTable table;
        BuildRemapTable(table, t, &f);
        EXPECT_EQ(table[0], 1);    // black: the dark grey, entries 0 and 255 never chosen
        for (int i = 1; i <= 6; ++i) EXPECT_EQ(table[i], i) << i;
        EXPECT_EQ(table[9], 6);    // a repeated colour goes to its first entry
        EXPECT_EQ(table[12], 12);
        EXPECT_EQ(table[7], 7);    // the first white
        EXPECT_EQ(table[200], 7);
        EXPECT_EQ(table[255], 7);  // near white: the first white
    }
}

TEST_F(RemapTest, ShiftsWorkedByHand) {
    struct Case {
        const char* name;
        RemapTransform transform;
        double f;
        int entry, expected;
    } cases[] = {
        // (100,100,100) -> (200, 50, 50): red 2 at 5,000, grey 5 at 15,000
        {"mid grey shifted to red", RemapShiftRed, 0.5, 5, 2},
        // (0,200,0) -> (100, 100, 0): brown 6 at 5,600, grey 5 at 10,000
        {"green shifted to red", RemapShiftRed, 0.5, 3, 6},
        // (200,0,0) -> (100, 100, 0)
        {"red shifted to green", RemapShiftGreen, 0.5, 2, 6},
        // (100,100,100) -> (60, 60, 180): blue 4 at 7,600, grey 5 at 9,600
        {"mid grey shifted to blue", RemapShiftBlue, 0.4, 5, 4},
        // (60,40,20) -> (36, 24, 60): still brown 6 at 2,432, dark grey 1 at 3,372
        {"brown shifted to blue", RemapShiftBlue, 0.4, 6, 6},
        // (0,0,200) -> (0, 0, 200): nothing to shift from
        {"blue stays blue", RemapShiftBlue, 0.4, 4, 4},
        // (255,255,255) -> (255, 0, 0) after clipping 765: red 2
        {"white shifted all the way to red", RemapShiftRed, 1.0, 7, 2},
    };
    for (const Case& c : cases) {
        RemapTable table;
        BuildRemapTable(table, c.transform, &c.f);
        EXPECT_EQ(table[c.entry], c.expected) << c.name;
    }
}

TEST_F(RemapTest, TransformsComputeFromTheValuesOnEntry) {
    const double f = 0.25;
    double r = 40, g = 80, b = 120;
    RemapShiftRed(&r, &g, &b, &f);
    EXPECT_DOUBLE_EQ(r, 40 + 20 + 30);
    EXPECT_DOUBLE_EQ(g, 60);
    EXPECT_DOUBLE_EQ(b, 90);
    r = 40, g = 80, b = 120;
    RemapShiftGreen(&r, &g, &b, &f);
    EXPECT_DOUBLE_EQ(r, 30);
    EXPECT_DOUBLE_EQ(g, 80 + 10 + 30);
    EXPECT_DOUBLE_EQ(b, 90);
    r = 40, g = 80, b = 120;
    RemapShiftBlue(&r, &g, &b, &f);
    EXPECT_DOUBLE_EQ(r, 30);
    EXPECT_DOUBLE_EQ(g, 60);
    EXPECT_DOUBLE_EQ(b, 120 + 10 + 20);

    // Each row: offset, own channel, then the other two in red, green, blue order.
    const double m[12] = {1, 2, 3, 4, 10, 20, 30, 40, 100, 200, 300, 400};
    r = 1, g = 10, b = 100;
    RemapColorMatrix(&r, &g, &b, m);
    EXPECT_DOUBLE_EQ(r, 1 + 2 * 1 + 3 * 10 + 4 * 100);
    EXPECT_DOUBLE_EQ(g, 10 + 20 * 10 + 30 * 1 + 40 * 100);
    EXPECT_DOUBLE_EQ(b, 100 + 200 * 100 + 300 * 1 + 400 * 10);
}

TEST_F(RemapTest, ChannelsRoundClampAndCountNaNAsZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int expected;
    } cases[] = {
        {-0.7, 0}, {254.6, 255}, {254.4, 254}, {0.49, 0}, {0.5, 1}, {300, 255},
        {-1e300, 0}, {1e300, 255}, {inf, 255}, {-inf, 0}, {nan, 0}, {-nan, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RemapChannel(c.value), c.expected) << c.value;

    // A transform that yields NaN maps like black.
    const double values[3] = {nan, nan, nan};
    RemapTable table;
    BuildRemapTable(table, Constant, values);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], 1) << i;
}

TEST_F(RemapTest, NearestColourExclusionAndMasks) {
    EXPECT_EQ(FindNearestColor(60, 40, 20, -1), 6);
    EXPECT_EQ(FindNearestColor(60, 40, 20, 6), 9);    // the same colour further up
    EXPECT_EQ(FindNearestColor(100, 100, 100, 5), 6); // brown at 11,600, blue 12 at 20,400
    for (int i = 1; i < 255; ++i) ASSERT_NE(FindNearestColor(GamePalette[i].red, GamePalette[i].green,
                                                             GamePalette[i].blue, 7), 7);
    EXPECT_EQ(FindNearestColor(0, 0, 0, 300), 1);     // an index above 255 excludes nothing

    uint8_t mask[256] = {};
    EXPECT_EQ(FindNearestColorMasked(200, 0, 0, mask), 1);   // nothing eligible
    EXPECT_EQ(FindNearestColorMasked(200, 0, 0, nullptr), 1);
    mask[3] = mask[4] = mask[255] = 1;
    EXPECT_EQ(FindNearestColorMasked(200, 0, 0, mask), 3);   // a tie: the lower entry
    EXPECT_EQ(FindNearestColorMasked(250, 250, 250, mask), 3);

    const double f = 0;
    RemapTable table;
    uint8_t none[256] = {};
    BuildRemapTableMasked(table, RemapShiftRed, &f, none);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], 1) << i;

    // The light cycle's use: a matrix through a mask of the fading entries.
    uint8_t fading[256] = {};
    fading[5] = fading[12] = fading[2] = 1;
    const double darken[12] = {0, 0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5, 0, 0};
    BuildRemapTableMasked(table, RemapColorMatrix, darken, fading);
    EXPECT_EQ(table[5], 5);    // (50,50,50): itself at 7,500, blue 12 at 9,900
    EXPECT_EQ(table[2], 2);    // (100,0,0): itself at 10,000, grey 5 at 20,000
    EXPECT_EQ(table[0], 12);   // black: blue 12 at 14,400 beats grey 5 at 30,000
    EXPECT_EQ(table[3], 5);    // (0,100,0): grey 5 at 20,000, blue 12 at 24,400
}

}  // namespace
