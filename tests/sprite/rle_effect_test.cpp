// The colour-remap and translucency families: every member against the
// reference drawer with the family's table rule (and, with no table or the
// identity remap, the plain twin's result), and the chosen cases of the
// tables, save and erase across families, the budget, the stipple,
// translucency and the whole-sprite draws.
#include <gtest/gtest.h>

#include <random>

#include "blit_reference.h"
#include "sprite/effect_tables.h"
#include "sprite/sprite.h"
#include "support/fixture.h"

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

class RleEffect : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        InitSpriteTables();
    }
    EffectTables tables;

    // Per call: no table (the plain twin's result), or the family's table;
    // for colour-remap now and then the identity (the plain result again).
    TableChoice Remap() {
        return [this](std::mt19937& rng) {
            Tables rule;
            const uint32_t pick = rng() % 4;
            rule.remap = pick == 0 ? nullptr : pick == 1 ? tables.identity.data() : tables.remap.data();
            SetSpriteRemap(rule.remap);
            SetBlendTable(tables.blend.data());   // the other family's table plays no part
            if (rule.remap == tables.identity.data()) rule.remap = nullptr;
            return rule;
        };
    }
    TableChoice Blend() {
        return [this](std::mt19937& rng) {
            Tables rule;
            rule.blend = rng() % 4 == 0 ? nullptr : tables.blend.data();
            SetBlendTable(rule.blend);
            SetSpriteRemap(tables.remap.data());
            return rule;
        };
    }
};

}  // namespace

// Every member of both families, at every size and scale argument, with and
// without its table, against the reference with the table's rule.
TEST_F(RleEffect, EveryRemapMemberMatchesTheReferenceWithItsTable) {
    EXPECT_GT(RunAgainstReference(kRemapMembers, Remap(), kFullSize, 11, 12000), 1500);
    EXPECT_GT(RunAgainstReference(kRemapMembers, Remap(), kHalfSize, 12, 12000), 600);
    EXPECT_GT(RunAgainstReference(kRemapMembers, Remap(), kScaledSize, 13, 20000), 1200);
}

TEST_F(RleEffect, EveryTranslucencyMemberMatchesTheReferenceWithItsTable) {
    EXPECT_GT(RunAgainstReference(kBlendMembers, Blend(), kFullSize, 21, 12000), 1500);
    EXPECT_GT(RunAgainstReference(kBlendMembers, Blend(), kHalfSize, 22, 12000), 600);
    EXPECT_GT(RunAgainstReference(kBlendMembers, Blend(), kScaledSize, 23, 20000), 1200);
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

TEST_F(RleEffect, SaveAndEraseOfAnyFamiliesRestoreThePortAtEverySize) {
    // Three sprites drawn with save by the three families under changing
    // tables, over one another and cut at the edges, then erased in the
    // reverse order by other families under other tables: at full size, at
    // half size and at reduced scales, through the named members of each.
    using Member = void (*)(Port*, const Sprite*, int32_t, int32_t);
    using Scaled = void (*)(Port*, const Sprite*, int32_t, int32_t, int32_t);
    struct Size {
        Member saves[3], erases[3];
        Scaled savesScaled[3], erasesScaled[3];
        int32_t n;
    };
    const Size sizes[] = {
        {{RleRemapDrawSave, RleBlendDrawSave, RleDrawSave}, {RleBlendErase, RleErase, RleRemapErase}, {}, {}, 0},
        {{RleRemapDrawSaveHalf, RleBlendDrawSaveHalf, RleDrawSaveHalf},
         {RleBlendEraseHalf, RleEraseHalf, RleRemapEraseHalf}, {}, {}, 1},
        {{}, {}, {RleRemapDrawSaveScaled, RleBlendDrawSaveScaled, RleDrawSaveScaled},
         {RleBlendEraseScaled, RleEraseScaled, RleRemapEraseScaled}, 2},
        {{}, {}, {RleRemapDrawSaveScaled, RleBlendDrawSaveScaled, RleDrawSaveScaled},
         {RleRemapEraseScaled, RleEraseScaled, RleBlendEraseScaled}, 15},
    };
    for (const Size& size : sizes) {
        std::mt19937 rng(5);
        TestPort p(64, 48);
        p.Noise(9);
        const Bytes original = p.px;
        std::vector<OwnedSprite> sprites;
        const int32_t at[3][2] = {{-3, 10}, {50, 20}, {20, -2}};
        for (int i = 0; i < 3; ++i) sprites.push_back(MakeSprite(RandomPicture(rng, 45, 40, Kind(i))));
        ClipRect = Rect16{0, 0, 64, 40};
        for (int i = 0; i < 3; ++i) {
            SetSpriteRemap(i == 0 ? tables.remap.data() : nullptr);
            SetBlendTable(tables.blend.data());
            Sprite* s = &sprites[size_t(i)].sprite;
            s->saveUnder = sprites[size_t(i)].save.data();
            if (size.saves[i]) size.saves[i](&p.port, s, at[i][0], at[i][1]);
            else size.savesScaled[i](&p.port, s, at[i][0], at[i][1], size.n);
        }
        EXPECT_NE(p.px, original) << "n " << size.n;
        SetSpriteRemap(tables.identity.data());
        ClearBlendTable();
        for (int i = 2; i >= 0; --i) {
            Sprite* s = &sprites[size_t(i)].sprite;
            if (size.erases[i]) size.erases[i](&p.port, s, at[i][0], at[i][1]);
            else size.erasesScaled[i](&p.port, s, at[i][0], at[i][1], size.n);
        }
        EXPECT_EQ(p.px, original) << "n " << size.n;
    }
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
