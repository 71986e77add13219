// The half-size and scaled blitters on hand-made rows: the sampling grid,
// the phase carried across runs, the clip cuts in sampled columns, the row
// skip, and save and erase at every size.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "display/ports.h"
#include "sprite/rle_blit.h"
#include "sprite/rle_scaled.h"
#include "sprite/rle_walk.h"
#include "sprite/sprite_reduce.h"
#include "sprite_fixture.h"
#include "support/fixture.h"

using namespace spritetest;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr int kW = 40, kH = 20;

// A sprite over rows given byte for byte; the vector holds nothing more, so
// a read past the rows is caught by the sanitizers.
struct RawSprite {
    Bytes rows;
    Sprite sprite;
    RawSprite(int w, int h, Bytes bytes) : rows(std::move(bytes)) {
        sprite.width = int16_t(w);
        sprite.height = int16_t(h);
        sprite.rowBytes = int32_t(rows.size());
        sprite.rows = rows.data();
    }
};

// A literal row of the given letters.
Bytes Literal(const std::string& letters) {
    Bytes b;
    b.reserve(letters.size() + 2);
    b.push_back(uint8_t(0x80 | letters.size()));
    for (char c : letters) b.push_back(uint8_t(c));
    b.push_back(0);
    return b;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct Pixel {
    int x, y;
    char v;
};

// Draws at scale n (1 through the half-size member itself) into a cleared
// port and lists every pixel written.
std::vector<Pixel> Drawn(const RawSprite& s, int32_t n, int32_t x, int32_t y, Rect16 clip) {
    TestPort p(kW, kH);
    ClipRect = clip;
    if (n == 1)
        RleDrawHalf(&p.port, &s.sprite, x, y);
    else
        RleDrawScaled(&p.port, &s.sprite, x, y, n);
    std::vector<Pixel> out;
    for (int r = 0; r < kH; ++r)
        for (int c = 0; c < kW; ++c)
            if (p.at(c, r)) out.push_back(Pixel{c, r, char(p.at(c, r))});
    return out;
}

std::string Text(const std::vector<Pixel>& pixels) {
    std::string s;
    for (const Pixel& p : pixels) s += std::to_string(p.x) + "," + std::to_string(p.y) + "=" + p.v + " ";
    return s;
}

class RleScaled : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        InitSpriteTables();
    }
};

const Rect16 kAll{0, 0, kW, kH};

}  // namespace

TEST_F(RleScaled, SamplingGridAndPhaseAcrossRuns) {
    const Bytes opaque5x3 = Join({Literal("abcde"), Literal("fghij"), Literal("klmno")});
    const Bytes tall7 = Join({Literal("a"), Literal("b"), Literal("c"), Literal("d"), Literal("e"), Literal("f"),
                              Literal("g")});
    Bytes skip255{0x80, 255, 0x82, 'a', 'b', 0};
    struct Case {
        const char* what;
        int32_t n;
        int w, h;
        Bytes rows;
        int32_t x, y;
        Rect16 clip;
        std::string expect;
    };
    const Case cases[] = {
        {"half 1x1", 1, 1, 1, Literal("a"), 3, 4, kAll, "3,4=a "},
        {"half 2x2 keeps its top-left", 1, 2, 2, Join({Literal("ab"), Literal("cd")}), 3, 4, kAll, "3,4=a "},
        {"half 5x3", 1, 5, 3, opaque5x3, 3, 4, kAll, "3,4=a 4,4=c 5,4=e 3,5=k 4,5=m 5,5=o "},
        {"half repeat 3 then literal", 1, 6, 1, {0x03, 'v', 0x83, 'a', 'b', 'c', 0}, 3, 4, kAll, "3,4=v 4,4=v 5,4=b "},
        {"half skip 3 then literal", 1, 6, 1, {0x80, 3, 0x83, 'a', 'b', 'c', 0}, 3, 4, kAll, "5,4=b "},
        {"half cut at the left", 1, 4, 1, Literal("abcd"), 4, 0, Rect16{5, 0, kW, kH}, "5,0=c "},
        {"half cut at the right", 1, 7, 1, Literal("abcdefg"), 3, 0, Rect16{0, 0, 5, kH}, "3,0=a 4,0=c "},
        {"half cut at the top", 1, 1, 7, tall7, 0, 4, Rect16{0, 5, kW, kH}, "0,5=c 0,6=e 0,7=g "},
        {"half ends on the left limit", 1, 4, 1, Literal("abcd"), 4, 0, Rect16{6, 0, kW, kH}, ""},
        {"half ends on the right limit", 1, 4, 1, Literal("abcd"), 4, 0, Rect16{0, 0, 6, kH}, "4,0=a 5,0=c "},
        {"third: repeat of 5 at a quarter", 3, 5, 1, {0x05, 'v', 0}, 2, 1, kAll, "2,1=v 3,1=v "},
        {"third: skip 4 then repeat 5", 2, 9, 1, {0x80, 4, 0x05, 'v', 0}, 2, 1, kAll, "4,1=v "},
        {"third: literal of 7", 2, 7, 1, Literal("abcdefg"), 2, 1, kAll, "2,1=a 3,1=d 4,1=g "},
        {"third: skip 2 then literal", 2, 7, 1, {0x80, 2, 0x85, 'a', 'b', 'c', 'd', 'e', 0}, 2, 1, kAll,
         "3,1=b 4,1=e "},
        {"third cut at the left", 2, 9, 1, Literal("abcdefghi"), 4, 0, Rect16{5, 0, kW, kH}, "5,0=d 6,0=g "},
        {"third cut at the right", 2, 7, 1, Literal("abcdefg"), 3, 0, Rect16{0, 0, 5, kH}, "3,0=a 4,0=d "},
        {"third cut at the top", 2, 1, 7, tall7, 0, 4, Rect16{0, 5, kW, kH}, "0,5=d 0,6=g "},
        {"sixteenth: skip 255 then literal", 15, 257, 1, skip255, 1, 2, kAll, "17,2=b "},
        {"sixteenth: 17 wide", 15, 17, 1, Literal("abcdefghijklmnopq"), 1, 2, kAll, "1,2=a 2,2=q "},
        {"seventeenth: 18 wide", 16, 18, 1, Literal("abcdefghijklmnopqr"), 1, 2, kAll, "1,2=a 2,2=r "},
        {"eighteenth: 19 wide", 17, 19, 1, Literal("abcdefghijklmnopqrs"), 1, 2, kAll, "1,2=a 2,2=s "},
        {"scale 18 draws nothing", 18, 5, 3, opaque5x3, 3, 4, kAll, ""},
    };
    for (const Case& c : cases) {
        RawSprite s(c.w, c.h, c.rows);
        EXPECT_EQ(Text(Drawn(s, c.n, c.x, c.y, c.clip)), c.expect) << c.what;
    }
}

TEST_F(RleScaled, CountsAreTheVisibleSamples) {
    TestPort p(kW, kH);
    std::mt19937 rng(1);
    OwnedSprite s5 = MakeSprite(RandomPicture(rng, 5, 5, Kind::Opaque));
    OwnedSprite s10 = MakeSprite(RandomPicture(rng, 10, 7, Kind::Opaque));
    ClipRect = kAll;
    EXPECT_EQ(RleSilhouetteCountHalf(&p.port, &s5.sprite, 0, 0, 3), 9);
    EXPECT_EQ(RleSilhouetteCountScaled(&p.port, &s10.sprite, 0, 0, 3, 2), 12);
    EXPECT_EQ(RleSilhouetteCountScaled(&p.port, &s10.sprite, 0, 0, 3, 1), 20);
    EXPECT_EQ(RleSilhouetteCountScaled(&p.port, &s10.sprite, 0, 0, 3, 0), 70);
    EXPECT_EQ(RleSilhouetteCountScaled(&p.port, &s10.sprite, 0, 0, 3, 18), 0);
    EXPECT_EQ(RleSilhouetteCountHalf(&p.port, &s5.sprite, kW, 0, 3), 0);
    EXPECT_EQ(RleSilhouetteCountScaled(&p.port, &s10.sprite, 0, kH, 3, 2), 0);
    // A clip variant given a divisor the tables do not hold draws nothing.
    for (int32_t d : {0, -4, 19, 1000}) EXPECT_EQ(RleSilhouetteCountScaled_ClipL(&p.port, &s10.sprite, -1, 0, 0, 4, 3, d), 0);
    EXPECT_EQ(RleSilhouetteCountScaled_ClipL(&p.port, &s10.sprite, -1, 0, 0, 4, 3, 3), 9);
}

// Save and erase put back exactly what was there, for sprites cut at the
// left, the right and the top, overlapping and erased newest first; each
// saves one byte for each visible sample.
TEST_F(RleScaled, SaveAndEraseRestoreThePortAtEverySize) {
    std::mt19937 rng(11);
    for (int32_t n : {-2, 0, 1, 2, 5, 15, 17}) {
        TestPort p(kW, kH);
        for (auto& b : p.px) b = uint8_t(rng());
        const Bytes original = p.px;
        std::vector<OwnedSprite> sprites;
        const int32_t at[3][2] = {{-3, 5}, {kW - 4, 8}, {10, -2}};
        for (int i = 0; i < 3; ++i) sprites.push_back(MakeSprite(RandomPicture(rng, 60, 40, Kind(i))));
        ClipRect = kAll;
        for (int i = 0; i < 3; ++i) {
            OwnedSprite& s = sprites[size_t(i)];
            TestPort probe(kW, kH);
            const int32_t visible = RleSilhouetteCountScaled(&probe.port, &s.sprite, at[i][0], at[i][1], 1, n);
            std::fill(s.save.begin(), s.save.end(), 0xEE);
            s.sprite.saveUnder = s.save.data();
            RleDrawSaveScaled(&p.port, &s.sprite, at[i][0], at[i][1], n);
            EXPECT_EQ(s.save[size_t(visible)], 0xEE) << n;
            if (visible > 0) {
                EXPECT_NE(p.px, original) << n;
            }
        }
        for (int i = 2; i >= 0; --i) RleEraseScaled(&p.port, &sprites[size_t(i)].sprite, at[i][0], at[i][1], n);
        EXPECT_EQ(p.px, original) << n;
    }
}

// The walk ends right after the last drawn row: the rows after it are never
// read, and the rows between samples only up to their ends.
TEST_F(RleScaled, NoRowAfterTheLastDrawnOneIsRead) {
    TestPort p(kW, kH);
    ClipRect = kAll;
    // Height 4 at half size draws rows 0 and 2; row 3 is not there at all.
    RawSprite half(2, 4, Join({Literal("ab"), Literal("cd"), Literal("ef")}));
    RleDrawHalf(&p.port, &half.sprite, 0, 0);
    EXPECT_EQ(p.at(0, 1), 'e');
    // Height 7 at a third draws rows 0, 3 and 6; cut at the bottom after
    // row 3, rows 4 to 6 are never read.
    RawSprite third(1, 7, Join({Literal("a"), Literal("b"), Literal("c"), Literal("d")}));
    ClipRect = Rect16{0, 0, kW, 2};
    RleDrawScaled(&p.port, &third.sprite, 5, 0, 2);
    EXPECT_EQ(p.at(5, 1), 'd');
}

// A reduced image drawn at full size writes what the reduced draw writes:
// every kind of picture, every divisor, the sprite whole and cut at each
// edge of the clip rectangle, over a port of noise.
TEST_F(RleScaled, AReducedImageDrawsWhatTheReducedWalkDraws) {
    struct Shape {
        Kind kind;
        int w, h;
        bool starts;
    } shapes[] = {
        {Kind::Noisy, 1, 1, true},    {Kind::Noisy, 37, 23, true},  {Kind::Bands, 130, 40, true},
        {Kind::Opaque, 64, 31, false}, {Kind::Bands, 300, 5, true}, {Kind::Noisy, 19, 50, false},
    };
    constexpr int kPortW = 200, kPortH = 90;
    const Rect16 clips[] = {{0, 0, kPortW, kPortH}, {30, 10, 60, 40}, {0, 0, 12, 7}, {45, 20, kPortW, kPortH}};
    const int positions[][2] = {{20, 15}, {-7, -3}, {40, 35}, {150, 80}};
    std::mt19937 rng(7);
    for (const Shape& shape : shapes) {
        const Picture pic = RandomPicture(rng, shape.w, shape.h, shape.kind);
        OwnedSprite s = MakeSprite(pic);
        if (shape.starts) GiveRowStarts(s);
        for (int32_t d = 2; d <= rle::kScaleDivisors; ++d) {
            std::vector<uint64_t> block;
            const Sprite* reduced = ReduceSprite(s.sprite, d, &block);
            ASSERT_NE(reduced, nullptr) << shape.w << "x" << shape.h << " /" << d;
            EXPECT_TRUE(SpriteRowsValid(reduced->rows, reduced->rowBytes, reduced->width, reduced->height));
            for (const Rect16& clip : clips)
                for (const auto& at : positions) {
                    TestPort walked(kPortW, kPortH), drawn(kPortW, kPortH);
                    walked.Noise(uint32_t(d));
                    drawn.Noise(uint32_t(d));
                    ClipRect = clip;
                    RleDrawScaled(&walked.port, &s.sprite, at[0], at[1], d - 1);
                    RleDraw(&drawn.port, reduced, at[0], at[1]);
                    ASSERT_EQ(walked.px, drawn.px) << shape.w << "x" << shape.h << " /" << d << " at " << at[0] << ","
                                                   << at[1] << " clip " << clip.left << "," << clip.top;
                }
        }
    }
    // Nothing to reduce, or no such divisor: no image.
    std::vector<uint64_t> block;
    EXPECT_EQ(ReduceSprite(Sprite{}, 4, &block), nullptr);
    OwnedSprite one = MakeSprite(Solid(3, 3, 9));
    EXPECT_EQ(ReduceSprite(one.sprite, 0, &block), nullptr);
    EXPECT_EQ(ReduceSprite(one.sprite, rle::kScaleDivisors + 1, &block), nullptr);
}
