// The colour-remap and translucency families: every full-size member
// against the reference drawer with the family's table rule, the fallback
// to the plain twins, and the documented cases of the tables, save and
// erase across families, the budget, the stipple and translucency.
#include <gtest/gtest.h>

#include <random>

#include "blit_reference.h"
#include "sprite/effect_tables.h"

using namespace spritetest;

namespace {

struct EffectTables {
    Bytes identity = Bytes(256), remap = Bytes(256), blend = Bytes(65536);
    EffectTables() {
        std::mt19937 rng(77);
        for (int i = 0; i < 256; ++i) identity[size_t(i)] = uint8_t(i), remap[size_t(i)] = uint8_t(rng());
        for (auto& b : blend) b = uint8_t(rng());
    }
};

class RleEffect : public BlitTest {
protected:
    void TearDown() override {
        BlitTest::TearDown();
        ClearSpriteRemap();
        ClearBlendTable();
    }
    EffectTables tables;
};

}  // namespace

TEST_F(RleEffect, EveryFullSizeMemberMatchesTheReferenceWithItsTable) {
    std::mt19937 rng(4321);
    int changed = 0;
    for (int iter = 0; iter < 24000; ++iter) {
        Trial t = RandomTrial(rng);
        const bool blend = rng() % 2;
        Tables rule;
        switch (rng() % 4) {
            case 0: break;   // no table: the plain twin's result
            case 1: rule.remap = blend ? nullptr : tables.identity.data(); break;
            default: (blend ? rule.blend : rule.remap) = blend ? tables.blend.data() : tables.remap.data(); break;
        }
        if (blend) {
            ClearSpriteRemap();
            SetBlendTable(rule.blend);
        } else {
            ClearBlendTable();
            SetSpriteRemap(rule.remap);
        }
        bool drew = false;
        ASSERT_TRUE(CheckTrial(t, blend ? kBlendMembers : kRemapMembers, rule, &drew))
            << "iteration " << iter << (blend ? " blend" : " remap") << (rule.remap || rule.blend ? " table" : "");
        changed += drew;
    }
    EXPECT_GT(changed, 3000);
}

TEST_F(RleEffect, WithoutATableOrWithTheIdentityEveryMemberIsItsPlainTwin) {
    // The same random call through the plain family and through an effect
    // family: port, save buffer, count and budget agree.
    std::mt19937 rng(99);
    for (int iter = 0; iter < 6000; ++iter) {
        Trial a = RandomTrial(rng);
        Trial b = a;
        b.s.sprite.rows = b.s.rows.data();
        if (b.s.sprite.saveUnder) b.s.sprite.saveUnder = b.s.save.data();
        const int which = int(rng() % 3);   // blend without a table, remap without, the identity remap
        ClearSpriteRemap();
        ClearBlendTable();
        if (which == 2) SetSpriteRemap(tables.identity.data());
        int32_t budgetA = a.c.budget, budgetB = b.c.budget;
        const int32_t colour = a.c.colour;
        const int32_t countA = Blit(kPlainMembers, a.port, &a.source, &a.s.sprite, a.c, &budgetA, a.variant, colour);
        const int32_t countB =
            Blit(which == 0 ? kBlendMembers : kRemapMembers, b.port, &b.source, &b.s.sprite, b.c, &budgetB, b.variant,
                 which == 2 ? int32_t(uint8_t(colour)) : colour);
        ASSERT_EQ(a.port.Pixels(), b.port.Pixels()) << "iteration " << iter << " mode " << a.c.mode;
        ASSERT_EQ(a.s.save, b.s.save) << "iteration " << iter;
        ASSERT_EQ(countA, countB) << "iteration " << iter;
        ASSERT_EQ(budgetA, budgetB) << "iteration " << iter;
    }
}

TEST_F(RleEffect, InstallsReplaceAndAClearLeavesNone) {
    SetSpriteRemap(tables.identity.data());
    SetSpriteRemap(tables.remap.data());
    EXPECT_EQ(ActiveSpriteRemap, tables.remap.data());
    ClearSpriteRemap();
    EXPECT_EQ(ActiveSpriteRemap, nullptr);
    SetBlendTable(tables.blend.data());
    SetBlendTable(nullptr);   // installing null clears
    EXPECT_EQ(ActiveBlendTable, nullptr);

    // The families keep one pointer each: a remap draw ignores the blend table.
    TestPort p(4, 1, 9);
    OwnedSprite s = MakeSprite(Solid(4, 1, 3));
    ClipRect = Rect16{0, 0, 4, 1};
    SetBlendTable(tables.blend.data());
    RleRemapDraw(&p.port, &s.sprite, 0, 0);
    EXPECT_EQ(p.px, Bytes(4, 3));
    SetSpriteRemap(tables.remap.data());
    RleRemapDraw(&p.port, &s.sprite, 0, 0);
    EXPECT_EQ(p.px, Bytes(4, tables.remap[3]));
}

TEST_F(RleEffect, SaveAndEraseOfAnyFamiliesRestoreThePort) {
    // Three sprites drawn with save by the three families under changing
    // tables, over one another and cut at the edges, then erased in the
    // reverse order by other families under other tables.
    using Save = void (*)(Port*, const Sprite*, int32_t, int32_t);
    const Save saves[3] = {RleRemapDrawSave, RleBlendDrawSave, RleDrawSave};
    const Save erases[3] = {RleBlendErase, RleErase, RleRemapErase};
    std::mt19937 rng(5);
    TestPort p(64, 48);
    for (auto& b : p.px) b = uint8_t(rng());
    const Bytes original = p.px;
    std::vector<OwnedSprite> sprites;
    const int32_t at[3][2] = {{-7, 10}, {50, 20}, {20, -6}};
    for (int i = 0; i < 3; ++i) sprites.push_back(MakeSprite(RandomPicture(rng, 25, 20, Kind(i))));
    ClipRect = Rect16{0, 0, 64, 40};
    for (int i = 0; i < 3; ++i) {
        SetSpriteRemap(i == 0 ? tables.remap.data() : nullptr);
        SetBlendTable(tables.blend.data());
        sprites[size_t(i)].sprite.saveUnder = sprites[size_t(i)].save.data();
        saves[i](&p.port, &sprites[size_t(i)].sprite, at[i][0], at[i][1]);
    }
    EXPECT_NE(p.px, original);
    SetSpriteRemap(tables.identity.data());
    ClearBlendTable();
    for (int i = 2; i >= 0; --i) erases[i](&p.port, &sprites[size_t(i)].sprite, at[i][0], at[i][1]);
    EXPECT_EQ(p.px, original);
}

TEST_F(RleEffect, TheSaveBufferHoldsThePortNotTheTablesValue) {
    Bytes oneColour(256, 200);
    SetSpriteRemap(oneColour.data());
    TestPort p(6, 2);
    for (size_t i = 0; i < p.px.size(); ++i) p.px[i] = uint8_t(i);
    OwnedSprite s = MakeSprite(FromText({"ab.cd", "....e"}));
    s.sprite.saveUnder = s.save.data();
    ClipRect = Rect16{0, 0, 6, 2};
    RleRemapDrawSave(&p.port, &s.sprite, 1, 0);
    EXPECT_EQ(Bytes(s.save.begin(), s.save.begin() + 6), (Bytes{1, 2, 4, 5, 11, 0xEE}));
    EXPECT_EQ(p.at(1, 0), 200);
    EXPECT_EQ(p.at(3, 0), 3);   // under the clear pixel
    // No save buffer: nothing at all, table or not.
    s.sprite.saveUnder = nullptr;
    const Bytes before = p.px;
    RleRemapDrawSave(&p.port, &s.sprite, 0, 0);
    ClearSpriteRemap();
    RleRemapDrawSave(&p.port, &s.sprite, 0, 0);
    EXPECT_EQ(p.px, before);
}

TEST_F(RleEffect, BudgetStopsAtTheCountAndHandsBackTheRest) {
    // A repeat run of 10 over key-coloured pixels, budget 3: the first 3 are
    // written through the table and the count ends at 0.
    SetSpriteRemap(tables.remap.data());
    TestPort p(10, 3, 2);
    OwnedSprite s = MakeSprite(Solid(10, 3, 8));
    ClipRect = Rect16{0, 0, 10, 3};
    int32_t budget = 3;
    RleRemapDrawOnKeyBudget(&p.port, &s.sprite, 0, 0, 2, &budget);
    EXPECT_EQ(budget, 0);
    for (int c = 0; c < 10; ++c) EXPECT_EQ(p.at(c, 0), c < 3 ? tables.remap[8] : 2) << c;
    EXPECT_EQ(p.at(0, 1), 2);
    // One count over two draws: the second goes on from what the first left.
    TestPort q(10, 3, 2);
    q.px[1] = 0;   // not the key: no cost
    budget = 12;
    RleRemapDrawOnKeyBudget(&q.port, &s.sprite, 0, 0, 0x102, &budget);   // only the low byte counts
    EXPECT_EQ(budget, 0);
    EXPECT_EQ(q.at(1, 0), 0);
    EXPECT_EQ(q.at(2, 1), tables.remap[8]);
    EXPECT_EQ(q.at(3, 1), 2);
    budget = -1;   // nothing left: nothing drawn, count unchanged, also without a table
    ClearSpriteRemap();
    const Bytes before = q.px;
    RleRemapDrawOnKeyBudget(&q.port, &s.sprite, 0, 0, 2, &budget);
    EXPECT_EQ(budget, -1);
    EXPECT_EQ(q.px, before);
}

TEST_F(RleEffect, StipplePatternsRunOnOrRestartEveryRow) {
    SetBlendTable(tables.blend.data());
    struct Case {
        int w, h, step, restart, clipLeft;
        std::vector<const char*> expect;   // 'x' written
    };
    const Case cases[] = {
        {3, 4, 1, 0, 0, {".x.", "x.x", ".x.", "x.x"}},
        {3, 4, 1, 1, 0, {".x.", ".x.", ".x.", ".x."}},
        {6, 1, 2, 1, 0, {"..x..x"}},
        {4, 2, 1, 0, 0, {".x.x", ".x.x"}},
        {4, 2, 1, 0, 1, {"..x.", ".x.x"}},   // the count starts at the first visible pixel
        {4, 2, 8, 1, 0, {"....", "...."}},   // a step beyond every row's pixels
    };
    for (const Case& c : cases) {
        TestPort p(c.w, c.h, 4);
        OwnedSprite s = MakeSprite(Solid(c.w, c.h, 6));
        ClipRect = Rect16{int16_t(c.clipLeft), 0, int16_t(c.w), int16_t(c.h)};
        RleBlendStipple(&p.port, &s.sprite, 0, 0, c.step, c.restart);
        for (int r = 0; r < c.h; ++r)
            for (int col = 0; col < c.w; ++col)
                EXPECT_EQ(p.at(col, r), c.expect[size_t(r)][col] == 'x' ? tables.blend[6 * 256 + 4] : 4)
                    << c.w << "x" << c.h << " step " << c.step << " at " << col << "," << r;
    }
    // A transparent pixel is not counted; a step of 0 is the family's draw.
    TestPort p(4, 1, 4);
    OwnedSprite s = MakeSprite(FromText({"a.bc"}));
    ClipRect = Rect16{0, 0, 4, 1};
    RleBlendStipple(&p.port, &s.sprite, 0, 0, 1, 0);
    EXPECT_EQ(p.px, (Bytes{4, 4, tables.blend['b' * 256 + 4], 4}));
    RleBlendStipple(&p.port, &s.sprite, 0, 0, 0, 1);
    EXPECT_EQ(p.at(0, 0), tables.blend['a' * 256 + 4]);
}

TEST_F(RleEffect, TranslucencyReadsThePortUnderEveryPixel) {
    SetBlendTable(tables.blend.data());
    // A repeat run of 4 over 4 different port pixels, drawn twice.
    TestPort p(4, 1);
    p.px = {10, 11, 12, 13};
    p.port.pixels = p.px.data();
    OwnedSprite s = MakeSprite(Solid(4, 1, 5));
    ClipRect = Rect16{0, 0, 4, 1};
    RleBlendDraw(&p.port, &s.sprite, 0, 0);
    RleBlendDraw(&p.port, &s.sprite, 0, 0);
    for (int i = 0; i < 4; ++i) {
        const uint8_t once = tables.blend[5 * 256 + 10 + i];
        EXPECT_EQ(p.at(i, 0), tables.blend[5 * 256 + once]) << i;
    }
    // The copy-through with one port as target and source: v becomes B[v, v];
    // the remap family's: R[v].
    TestPort q(3, 1);
    q.px = {1, 2, 3};
    q.port.pixels = q.px.data();
    OwnedSprite shape = MakeSprite(FromText({"x.x"}));
    RleBlendCopyThrough(&q.port, &q.port, &shape.sprite, 0, 0);
    EXPECT_EQ(q.px, (Bytes{tables.blend[1 * 257], 2, tables.blend[3 * 257]}));
    SetSpriteRemap(tables.remap.data());
    RleRemapCopyThrough(&q.port, &q.port, &shape.sprite, 0, 0);
    EXPECT_EQ(q.at(1, 0), 2);
    EXPECT_EQ(q.at(2, 0), tables.remap[tables.blend[3 * 257]]);
    // The silhouette draws its colour over each pixel; counting tells how many.
    TestPort r(4, 1);
    r.px = {7, 8, 9, 10};
    r.port.pixels = r.px.data();
    OwnedSprite part = MakeSprite(FromText({".ab."}));
    EXPECT_EQ(RleBlendSilhouetteCount(&r.port, &part.sprite, 0, 0, 0x1234), 2);
    EXPECT_EQ(r.px, (Bytes{7, tables.blend[0x34 * 256 + 8], tables.blend[0x34 * 256 + 9], 10}));
    EXPECT_EQ(RleRemapSilhouetteCount(&r.port, &part.sprite, 1, 0, 0x34), 2);
    EXPECT_EQ(r.at(3, 0), tables.remap[0x34]);
}

TEST_F(RleEffect, WholeSpriteDrawsIgnoreClipRectButStayInThePort) {
    SetSpriteRemap(tables.remap.data());
    TestPort p(6, 4, 0);
    OwnedSprite s = MakeSprite(Solid(3, 2, 1));
    s.sprite.x = 4;   // reaches past the port's right edge
    s.sprite.y = 1;
    ClipRect = Rect16{0, 0, 1, 1};
    RleRemapDrawWhole(&p.port, &s.sprite);
    EXPECT_EQ(p.at(4, 1), tables.remap[1]);
    EXPECT_EQ(p.at(5, 2), tables.remap[1]);
    EXPECT_EQ(p.at(3, 1), 0);
    RleRemapDrawAtNoClip(&p.port, &s.sprite, 0, 0);
    EXPECT_EQ(p.at(2, 1), tables.remap[1]);
    EXPECT_EQ(p.at(3, 0), 0);
}
