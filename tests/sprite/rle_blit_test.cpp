// The plain run-length blitters against the naive reference drawer: random
// calls of every mode, dispatcher and clip variant at every size.
#include <gtest/gtest.h>

#include "blit_reference.h"
#include "support/fixture.h"

using namespace spritetest;

using RleBlit = testsupport::FreshTest;

// The cases reach the port, not only the edges.
TEST_F(RleBlit, EveryFullSizeModeMatchesTheReference) {
    EXPECT_GT(RunAgainstReference(kPlainMembers, NoTables, kFullSize, 1234, 20000), 3000);
}

TEST_F(RleBlit, EveryHalfSizeModeMatchesTheReference) {
    InitSpriteTables();
    EXPECT_GT(RunAgainstReference(kPlainMembers, NoTables, kHalfSize, 4321, 20000), 1000);
}

// Scale arguments -3 to 18: full size, half size, every reduced divisor and
// the scales that draw nothing.
TEST_F(RleBlit, EveryScaledModeMatchesTheReferenceAtEveryScale) {
    InitSpriteTables();
    EXPECT_GT(RunAgainstReference(kPlainMembers, NoTables, kScaledSize, 777, 30000), 2000);
}

// Every length a run can have (1 to 127), as a repeat and as a literal,
// alone in its row, after a gap, before a gap and between gaps: each size
// of copy and fill writes exactly the run's bytes, in every mode that moves
// whole runs, drawn whole and cut at either side, with and without row
// starts.
TEST_F(RleBlit, EveryRunLengthMatchesTheReference) {
    std::mt19937 rng(4242);
    const Mode modes[] = {kDraw, kSave, kErase, kSilhouette, kCopy};
    for (int n = 1; n <= 127; ++n) {
        for (const bool literal : {false, true}) {
            // Rows: the run at the start, after 3 clear, at the end, after 1 clear.
            const int leads[] = {0, 3, 5, 1};
            Picture pic;
            pic.w = n + 5;
            pic.h = 4;
            pic.px.assign(size_t(pic.w) * size_t(pic.h), kClear);
            for (int r = 0; r < pic.h; ++r)
                for (int i = 0; i < n; ++i) pic.at(leads[r] + i, r) = literal ? 1 + (i * 7 + r) % 250 : 200 + r;
            for (const bool starts : {false, true}) {
                OwnedSprite s = MakeSprite(pic);
                if (starts) GiveRowStarts(s);
                s.sprite.saveUnder = s.save.data();
                ASSERT_EQ(s.sprite.rowStarts != nullptr, starts);
                const int W = pic.w + 8, H = pic.h + 2;
                // Whole, cut 2 pixels into the run at the left, at the right, at both.
                const rle::Clip clips[] = {{0, 0, W, H}, {6, 0, W, H}, {0, 0, W - 6, H}, {6, 0, W - 6, H}};
                for (const Mode mode : modes) {
                    for (const rle::Clip& clip : clips) {
                        Canvas port(W, H, W + 5), source(W, H, W);
                        port.Fill(rng);
                        source.Fill(rng);
                        for (auto& b : s.save) b = uint8_t(rng());
                        Call c;
                        c.mode = mode;
                        c.x = 4;
                        c.y = 1;
                        c.clip = clip;
                        c.colour = 77;
                        Canvas expect = port;
                        Bytes expectSave = s.save;
                        int32_t budget = 0;
                        Reference(expect, &source, pic, 0, 0, c, Tables{}, expectSave.data(), &budget);
                        Blit(kPlainMembers, port, &source, &s.sprite, c, &budget, 0, c.colour);
                        const auto where = [&] {
                            return ::testing::Message() << "run " << n << (literal ? " literal" : " repeat") << " mode "
                                                        << mode << " clip " << clip.left << ".." << clip.right
                                                        << (starts ? " with row starts" : "");
                        };
                        ASSERT_TRUE(port.GuardsIntact()) << where();
                        ASSERT_EQ(port.Pixels(), expect.Pixels()) << where();
                        ASSERT_EQ(s.save, expectSave) << where();
                    }
                }
            }
        }
    }
}
