// The blitters' edge cases: the clip decisions, save and erase, the
// budget, the stipple, the outline, the image bank, the lock discipline and
// the pixel rules of the effect families on the same walker.
#include <gtest/gtest.h>

#include <vector>

#include "display/ports.h"
#include "sprite/rle_blit.h"
#include "sprite/rle_walk.h"
#include "sprite_fixture.h"
#include "support/fixture.h"

using namespace spritetest;
using Bytes = std::vector<uint8_t>;

namespace {

using RleModes = testsupport::FreshTest;
using RleWalk = testsupport::FreshTest;

}  // namespace

TEST_F(RleModes, ClipDecisionsAtTheEdges) {
    TestPort big(1024, 768);
    OwnedSprite s = MakeSprite(Solid(10, 4, 7));
    struct Case {
        Rect16 clip;
        int32_t x, y;
        int32_t visible;
    };
    const Case cases[] = {
        {{0, 0, 1344, 672}, 1014, 0, 40},      // right limit is the port's width: drawn whole
        {{0, 0, 1344, 672}, 1020, 0, 16},      // cut at 1024
        {{0, 0, 1344, 672}, 100, 672, 0},      // below the clip's bottom
        {{0, 0, 1344, 672}, 100, 670, 20},     // two rows above it
        {{0, 0, 500, 672}, 490, 0, 40},        // ends exactly on R
        {{0, 0, 500, 672}, 500, 0, 0},         // starts on R
        {{100, 0, 500, 672}, 90, 0, 0},        // ends exactly on L
        {{100, 0, 500, 672}, 91, 0, 4},
        {{1100, 0, 1344, 672}, 1050, 0, 0},    // left edge beyond the port
        {{0, 0, -3, 672}, -8, 0, 0},           // right edge below 0
        {{-20, -20, 1344, 672}, -5, -1, 15},   // negative edges count as 0
        {{100, 0, 100, 672}, 95, 0, 0},        // L = R: _ClipLR, nothing written
        {{0, 300, 1344, 300}, 0, 298, 0},      // top not above bottom
        {{0, 0, 1344, 672}, INT32_MIN, 0, 0},  // far away: no overflow
        {{0, 0, 1344, 672}, INT32_MAX - 3, 0, 0},
        {{0, 0, 1344, 672}, 0, INT32_MAX - 2, 0},
        {{0, 0, 1344, 672}, 0, INT32_MIN + 1, 0},
    };
    for (const Case& c : cases) {
        ClipRect = c.clip;
        EXPECT_EQ(RleSilhouetteCount(&big.port, &s.sprite, c.x, c.y, 3), c.visible) << c.x << "," << c.y;
    }
}

TEST_F(RleModes, ClippedRunsKeepTheirColumns) {
    // A repeat run of 5 whose first 2 columns are left of L, and a literal
    // crossing R: the next rows still start at x.
    TestPort p(20, 4);
    OwnedSprite s = MakeSprite(FromText({"AAAAAbcdefgh", "ijklmnopqrst"}));
    ClipRect = Rect16{2, 0, 9, 4};
    RleDraw(&p.port, &s.sprite, 0, 1);
    const char* expect[] = {"..AAAbcde...", "..klmnopq..."};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(p.at(c, r + 1), expect[r][c] == '.' ? 0 : expect[r][c]) << r << "," << c;
}

TEST_F(RleModes, SaveAndEraseRestoreThePortExactly) {
    std::mt19937 rng(5);
    TestPort p(64, 48);
    for (auto& b : p.px) b = uint8_t(rng());
    const Bytes original = p.px;
    // Three sprites over one another, cut at the left, the right and the
    // top; erased in the reverse order.
    std::vector<OwnedSprite> sprites;
    const int32_t at[3][2] = {{-7, 10}, {50, 20}, {20, -6}};
    for (int i = 0; i < 3; ++i) sprites.push_back(MakeSprite(RandomPicture(rng, 25, 20, Kind(i))));
    ClipRect = Rect16{0, 0, 64, 48};
    for (int i = 0; i < 3; ++i) {
        sprites[size_t(i)].sprite.saveUnder = sprites[size_t(i)].save.data();
        RleDrawSave(&p.port, &sprites[size_t(i)].sprite, at[i][0], at[i][1]);
    }
    EXPECT_NE(p.px, original);
    for (int i = 2; i >= 0; --i) RleErase(&p.port, &sprites[size_t(i)].sprite, at[i][0], at[i][1]);
    EXPECT_EQ(p.px, original);
}

TEST_F(RleModes, SaveWritesOneByteForEachVisibleOpaquePixel) {
    TestPort p(30, 30, 9);
    OwnedSprite s = MakeSprite(Solid(20, 20, 4));
    s.sprite.saveUnder = s.save.data();
    ClipRect = Rect16{0, 0, 2, 5};   // 2 x 5 = 10 visible pixels
    RleDrawSave(&p.port, &s.sprite, 0, 0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s.save[size_t(i)], 9);
    EXPECT_EQ(s.save[10], 0xEE);
    s.sprite.saveUnder = nullptr;   // no buffer: nothing drawn
    ClipRect = Rect16{0, 0, 30, 30};
    RleDrawSave(&p.port, &s.sprite, 5, 5);
    EXPECT_EQ(p.at(5, 5), 9);
}

TEST_F(RleModes, BudgetWritesTheFirstMatchesInVisitingOrder) {
    TestPort p(10, 4, 2);
    OwnedSprite s = MakeSprite(Solid(5, 2, 8));   // 10 matching pixels
    ClipRect = Rect16{0, 0, 10, 4};
    int32_t budget = 3;
    RleDrawOnKeyBudget(&p.port, &s.sprite, 0, 0, 2, &budget);
    EXPECT_EQ(budget, 0);
    EXPECT_EQ(p.at(0, 0), 8);
    EXPECT_EQ(p.at(2, 0), 8);
    EXPECT_EQ(p.at(3, 0), 2);
    EXPECT_EQ(p.at(0, 1), 2);
    budget = 0;
    RleDrawOnKeyBudget(&p.port, &s.sprite, 0, 2, 2, &budget);
    EXPECT_EQ(p.at(0, 2), 2);
    // A key that no pixel holds changes nothing.
    const Bytes before = p.px;
    RleDrawOnKey(&p.port, &s.sprite, 0, 0, 0x105);
    EXPECT_EQ(p.px, before);
}

TEST_F(RleModes, StippleWritesEveryPeriodthPixel) {
    TestPort p(5, 2, 0);
    OwnedSprite s = MakeSprite(Solid(5, 2, 6));
    ClipRect = Rect16{0, 0, 5, 2};
    RleStipple(&p.port, &s.sprite, 0, 0, 1, 1);
    const char* restart[] = {".6.6.", ".6.6."};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(p.at(c, r), restart[r][c] == '.' ? 0 : 6) << r << "," << c;
    TestPort q(5, 2, 0);
    RleStipple(&q.port, &s.sprite, 0, 0, 1, 0);   // the count runs on into the next row
    const char* runOn[] = {".6.6.", "6.6.6"};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(q.at(c, r), runOn[r][c] == '.' ? 0 : 6) << r << "," << c;
    TestPort d(5, 2, 0);
    RleStipple(&d.port, &s.sprite, 0, 0, -1, 0);   // step 0 or less: a plain draw
    EXPECT_EQ(d.px, Bytes(10, 6));
}

TEST_F(RleModes, OutlinedDrawMarksTheGaps) {
    ClipRect = Rect16{0, 0, 40, 10};
    TestPort p(20, 3, 0);
    OwnedSprite s = MakeSprite(FromText({"abc....def", "..ab.cd..."}));
    RleDrawOutlinedLocked(&p.port, &s.sprite, 0, 0, 'X');
    const char* expect[] = {"abc..X.def", "X.abXcd.X."};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 10; ++c) EXPECT_EQ(p.at(c, r), expect[r][c] == '.' ? 0 : expect[r][c]) << r << "," << c;
    // Cut at a side: a plain draw, no outline.
    TestPort q(20, 3, 0);
    ClipRect = Rect16{1, 0, 40, 10};
    RleDrawOutlinedLocked(&q.port, &s.sprite, 0, 0, 'X');
    EXPECT_EQ(q.at(5, 0), 0);
    EXPECT_EQ(q.at(7, 0), 'd');
    EXPECT_EQ(q.at(0, 0), 0);
}

TEST_F(RleModes, CopyThroughPaintsTheShapeFromTheSource) {
    TestPort p(12, 6, 0), src(8, 6, 5);   // the source is narrower than the port
    OwnedSprite s = MakeSprite(FromText({"ab.cdefghijk", "..........zz"}));
    ClipRect = Rect16{0, 0, 12, 6};
    RleCopyThrough(&p.port, &src.port, &s.sprite, 0, 0);
    const char* expect = "55.55555....";
    for (int c = 0; c < 12; ++c) EXPECT_EQ(p.at(c, 0), expect[c] == '.' ? 0 : 5) << c;
    EXPECT_EQ(p.at(10, 1), 0);
}

TEST_F(RleModes, ImageBankCopiesThroughItsShapeAndStaysInTheBank) {
    // Table of one offset, then x 2, y 1, 4 x 2 and two spare bytes.
    Bytes bank = {4, 0, 0, 0, 2, 0, 1, 0, 4, 0, 2, 0, 0, 0,
                  0x80, 1, 0x83, 9, 9, 9,   // row 0: skip 1, three copied; the width is covered
                  0x02, 7, 0x00};           // row 1: two copied, then the row's 0
    TestPort src(10, 5, 3), dst(10, 5, 0);
    ClipRect = Rect16{0, 0, 10, 5};
    ImageBankCopyThrough(&src.port, &dst.port, bank.data(), int64_t(bank.size()), 0, -1, 0);
    EXPECT_EQ(g_ImageBankLastWidth, 4);
    EXPECT_EQ(g_ImageBankLastHeight, 2);
    const char* expect[] = {"...333....", "..33......"};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 10; ++c) EXPECT_EQ(dst.at(c, r + 1), expect[r][c] == '.' ? 0 : 3) << r << "," << c;
    // Truncated banks and numbers beyond the table read nothing outside.
    for (size_t cut = 0; cut < bank.size(); ++cut) {
        Bytes part(bank.begin(), bank.begin() + long(cut));
        ImageBankCopyThrough(&src.port, &dst.port, part.data(), int64_t(part.size()), 0, 3, 3);
    }
    ImageBankCopyThrough(&src.port, &dst.port, bank.data(), int64_t(bank.size()), 60000, 0, 0);
}

// At every scale: a lock only when a row is left to draw, one release for
// each lock that gave pixels, also when the budget stops the draw early.
template <class Scale>
void CheckLockDiscipline(Scale scale) {
    Bytes px(100, 0);
    int locks = 0, unlocks = 0;
    struct Ctx {
        uint8_t* px;
        int* locks;
        int* unlocks;
        bool fail;
    } ctx{px.data(), &locks, &unlocks, false};
    rle::Target t;
    t.width = t.height = t.pitch = 10;
    t.context = &ctx;
    t.lock = [](void* c) -> uint8_t* {
        auto* x = static_cast<Ctx*>(c);
        ++*x->locks;
        return x->fail ? nullptr : x->px;
    };
    t.unlock = [](void* c) { ++*static_cast<Ctx*>(c)->unlocks; };
    OwnedSprite s = MakeSprite(Solid(40, 40, 1));
    rle::DrawOp<rle::PlainRule> draw;
    rle::Draw(t, rle::Clip{0, 0, 10, 10}, &s.sprite, 0, 20, draw, scale);   // below: nothing
    rle::Draw(t, rle::Clip{0, 5, 10, 5}, &s.sprite, 0, 3, draw, scale);     // empty clip
    EXPECT_EQ(locks, 0);
    rle::Draw(t, rle::Clip{0, 0, 10, 10}, &s.sprite, 8, 8, draw, scale);
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(unlocks, 1);
    int32_t budget = 2;
    rle::BudgetOp<rle::PlainRule> early(0, &budget);
    rle::Draw(t, rle::Clip{0, 0, 10, 10}, &s.sprite, 0, 0, early, scale);   // stops after two writes
    EXPECT_EQ(budget, 0);
    EXPECT_EQ(unlocks, 2);
    ctx.fail = true;   // no pixels: nothing drawn, nothing released
    rle::Draw(t, rle::Clip{0, 0, 10, 10}, &s.sprite, 0, 0, draw, scale);
    EXPECT_EQ(locks, 3);
    EXPECT_EQ(unlocks, 2);
}

TEST_F(RleWalk, LocksOnlyWhenARowIsLeftAndUnlocksOnce) {
    InitSpriteTables();
    CheckLockDiscipline(rle::FullScale{});
    CheckLockDiscipline(rle::HalfScale{});
    for (int32_t d : {3, 5, 18}) CheckLockDiscipline(rle::ReducedScale(d));
}

// The effect families' rules go through every scale's walk unchanged: the
// same pixels as the plain rule, each written through the table.
template <class Scale>
void CheckRulesAtScale(Scale scale) {
    std::mt19937 rng(9);
    OwnedSprite s = MakeSprite(RandomPicture(rng, 90, 36, Kind::Noisy));
    Bytes identity(256), shift(256), blend(65536);
    for (int i = 0; i < 256; ++i) identity[size_t(i)] = uint8_t(i), shift[size_t(i)] = uint8_t(i + 1);
    for (int i = 0; i < 65536; ++i) blend[size_t(i)] = uint8_t((i >> 8) ^ (i & 0xFF));
    auto draw = [&](auto op, Bytes& px) {
        rle::Target t;
        t.width = t.height = t.pitch = 40;
        t.context = px.data();
        t.lock = [](void* c) { return static_cast<uint8_t*>(c); };
        rle::Draw(t, rle::Clip{3, 0, 33, 40}, &s.sprite, 1, 1, op, scale);
    };
    Bytes base(1600);
    for (auto& b : base) b = uint8_t(rng());
    Bytes plain = base, same = base, shifted = base, blended = base;
    draw(rle::DrawOp<rle::PlainRule>{}, plain);
    draw(rle::DrawOp<rle::RemapRule>{rle::RemapRule{identity.data()}}, same);
    draw(rle::DrawOp<rle::RemapRule>{rle::RemapRule{shift.data()}}, shifted);
    draw(rle::DrawOp<rle::BlendRule>{rle::BlendRule{blend.data()}}, blended);
    EXPECT_EQ(same, plain);
    EXPECT_NE(plain, base);
    for (size_t i = 0; i < base.size(); ++i) {
        if (plain[i] == base[i] && shifted[i] == base[i]) continue;   // not drawn (or drawn with its own value)
        EXPECT_EQ(shifted[i], uint8_t(plain[i] + 1)) << i;
        EXPECT_EQ(blended[i], uint8_t(plain[i] ^ base[i])) << i;
    }
}

TEST_F(RleWalk, EffectRulesRideOnTheSameWalk) {
    InitSpriteTables();
    CheckRulesAtScale(rle::FullScale{});
    CheckRulesAtScale(rle::HalfScale{});
    for (int32_t d : {3, 7, 18}) CheckRulesAtScale(rle::ReducedScale(d));
}
