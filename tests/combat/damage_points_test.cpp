// A soldier's damage points, and what they do to a character linked to him.
#include <gtest/gtest.h>

#include "combat/wounds.h"
#include "map/characters.h"
#include "records/soldier.h"
#include "support/fixture.h"

namespace {

class DamagePointsTest : public testsupport::FreshTest {};

TEST_F(DamagePointsTest, SaturateAndKillALinkedCharacter) {
    struct Case {
        int16_t before, points, after;
    } const cases[] = {{0, 30, 30}, {90, 20, 110}, {32000, 1000, 32767}, {-32000, -1000, -32768}, {50, -20, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        g_MsnChar[3] = MsnChar{};
        g_MsnChar[3].damage = c.before;
        AddCharacterDamage(3, c.points);
        EXPECT_EQ(g_MsnChar[3].damage, c.after);
    }
    // A linked character (a crew member, a carried soldier) is moved to the
    // soldier's cell and killed, whatever the points.
    g_MsnChar[3] = MsnChar{};
    g_MsnChar[7] = MsnChar{};
    g_MsnChar[3].cell[0] = 5;
    g_MsnChar[3].cell[1] = 6;
    g_MsnChar[3].cell[2] = 1;
    ASSERT_NE(SetCharacterLink(3, 7), 0);
    AddCharacterDamage(3, 0);
    EXPECT_EQ(g_MsnChar[7].cell[0], 5);
    EXPECT_EQ(g_MsnChar[7].cell[1], 6);
    EXPECT_EQ(g_MsnChar[7].cell[2], 1);
    EXPECT_GE(g_MsnChar[7].damage, 100);
    SetCharacterLink(3, -1);
    AddCharacterDamage(-1, 10);   // no soldier: nothing
    AddCharacterDamage(40, 10);
}

}  // namespace
