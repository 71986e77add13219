// Between campaign missions every roster soldier's wound state is cleared,
// and nothing else of his record.
#include <gtest/gtest.h>

#include <cstring>

#include "fixture.h"
#include "game/screens.h"
#include "records/roster.h"

namespace {

// The roster is global, so it is reset before and after the test, and the filled records can't
// reach the next one.
class RosterWounds : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        ResetRosterRecordsForTests();
    }
    void TearDown() override {
        ResetRosterRecordsForTests();
        FreshTest::TearDown();
    }
};

TEST_F(RosterWounds, AllEightyNineHealedAndNothingElseTouched) {
    for (MsnChar& c : g_Platoon) {
        // With a nonzero fill, a byte cleared by mistake reads 0 instead of 0x5A and shows up.
        std::memset(&c, 0x5A, sizeof c);
        c.bandaged = 1, c.treated = 1, c.hitAreas = 0x3F, c.treatedAreas = 0x21;
    }
    MsnChar expected;
    // The same fill also sets any padding bytes alike, so memcmp can compare whole records.
    std::memset(&expected, 0x5A, sizeof expected);
    expected.bandaged = expected.treated = expected.hitAreas = expected.treatedAreas = 0;
    ClearRosterWounds();
    for (int i = 0; i < kRosterRecords; ++i) EXPECT_EQ(0, std::memcmp(&g_Platoon[i], &expected, sizeof expected)) << i;
}

}  // namespace
