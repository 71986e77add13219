// What the personnel record and the administration table show of a record:
// the soldier guard, nations, insignia, award counts, portraits and the
// wound figure.
#include "game/personnel.h"

#include <gtest/gtest.h>

#include "records/soldier.h"
#include "support/fixture.h"

namespace {

// Passes plain numbers to the functions that work out what the personnel screens show, without
// opening a screen or filling in a soldier record. Each test pairs ordinary inputs with values at
// and beyond the limits, and compares the numbers that come back.
class PersonnelValues : public testsupport::FreshTest {};

TEST_F(PersonnelValues, GuardNationsAndInsignia) {
    // The upper limit depends on the mode: soldier 40 passes in mode 0, while modes 1 and 2 stop
    // at 39.
    const struct {
        int16_t soldier, mode;
        bool accepted;
    } guard[] = {{-1, 0, false}, {0, 0, true}, {40, 0, true}, {41, 0, false},
                 {39, 1, true},  {40, 1, false}, {-1, 1, false}, {39, 2, true}, {40, 2, false}};
    for (const auto& g : guard) EXPECT_EQ(PersonnelSoldierAccepted(g.soldier, g.mode), g.accepted) << g.soldier << "/" << g.mode;

    // The result is the position of a single set bit, so 4 gives 2; no bit, two bits (3) or a bit
    // past the fifth (32) gives -1.
    const int16_t nations[][2] = {{1, 0}, {2, 1}, {4, 2}, {8, 3}, {16, 4}, {0, -1}, {3, -1}, {32, -1}};
    for (const auto& n : nations) EXPECT_EQ(NationNumberOfBit(n[0]), n[1]) << n[0];

    // Image and text each grow by one per rank from a base per nation: nation 0 starts at 32 and
    // 19, so rank 4 gives 36 and 23.
    const struct {
        int16_t nation, rank;
        bool shown;
        int16_t image, text;
    } insignia[] = {{1, 0, true, 41, 0}, {1, 5, true, 46, 5}, {0, 0, true, 32, 19}, {0, 4, true, 36, 23},
                    {2, 3, false, 0, 0}, {3, 1, false, 0, 0}, {4, 1, false, 0, 0}};
    for (const auto& i : insignia) {
        int16_t image = 0, text = 0;
        EXPECT_EQ(RankInsignia(i.nation, i.rank, &image, &text), i.shown) << i.nation;
        if (!i.shown) continue;
        EXPECT_EQ(image, i.image) << i.nation << "/" << i.rank;
        EXPECT_EQ(text, i.text) << i.nation << "/" << i.rank;
    }
}

TEST_F(PersonnelValues, AwardsCountPerCodeAndSkipCodesOutsideTheTable) {
    int16_t awards[kAwardSlots];
    for (int16_t& a : awards) a = -1;
    awards[0] = 2, awards[3] = 2, awards[5] = 6, awards[6] = 7, awards[7] = -3, awards[19] = 0, awards[8] = 32000;
    int16_t counts[kAwardCodes];
    // The return value counts different codes, not awards: four entries are valid (2, 2, 6, 0) but
    // they make three codes.
    EXPECT_EQ(CountAwards(awards, counts), 3);
    const int16_t expected[kAwardCodes] = {1, 0, 2, 0, 0, 0, 1};
    for (int c = 0; c < kAwardCodes; ++c) EXPECT_EQ(counts[c], expected[c]) << c;
}

TEST_F(PersonnelValues, PortraitsAndWoundFigure) {
    // Three pictures per portrait: 5 * 3 = 15, plus 2 from damage 100 on. Portrait -1 falls back
    // to the second argument, 2 * 3 = 6.
    EXPECT_EQ(AdminPortraitImage(5, 2, 0), 15);
    EXPECT_EQ(AdminPortraitImage(-1, 2, 99), 6);
    EXPECT_EQ(AdminPortraitImage(5, 2, 100), 17) << "the dead picture";
    EXPECT_EQ(AdminPortraitImage(-1, 2, 150), 8);

    WoundFigure none = WoundFigureOf(2, 0, 0);
    EXPECT_EQ(none.figure, 144);
    for (bool s : none.shown) EXPECT_FALSE(s);
    // Head (1) hit and untreated marks the figure itself; 8 hit only (item
    // 7, hit look); 2 treated (item 11, treated look).
    WoundFigure w = WoundFigureOf(2, 1 | 8 | 2, 2);
    EXPECT_EQ(w.figure, 145);
    EXPECT_TRUE(w.shown[0]);
    EXPECT_FALSE(w.treated[0]);
    EXPECT_TRUE(w.shown[4]);
    EXPECT_TRUE(w.treated[4]);
    EXPECT_FALSE(w.shown[1]);
    EXPECT_FALSE(w.shown[2]);
    // Treated head: the plain figure.
    EXPECT_EQ(WoundFigureOf(2, 1, 1).figure, 144);
}

}  // namespace
