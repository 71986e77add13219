// The side record's start image, byte for byte, in both game kinds.
#include <vector>

#include "records/game_state.h"
#include "records/team.h"
#include "rules/teams.h"
#include "rules_fixture.h"

namespace {

using rulestest::MissionRulesTest;


// The start image written out field by field from the record's layout.
std::vector<uint8_t> Golden(bool network) {
    std::vector<uint8_t> b(kTeamRecordBytes, 0);
    auto put16 = [&](size_t at, int16_t v) {
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(uint16_t(v) >> 8);
    };
    auto put32 = [&](size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
    };
    put16(22, -1);
    for (int m = 0; m < 40; ++m) {
        put32(36 + 12 * m, -1);
        put32(40 + 12 * m, -1);
    }
    for (int d = 0; d < 64; ++d) put32(516 + 4 * d, -1);
    for (int i = 0; i < 40; ++i) put16(772 + 2 * i, network ? 1 : 0);
    put16(852, 1);
    for (int i = 0; i < 40; ++i) put16(854 + 2 * i, -1);
    return b;
}

TEST_F(MissionRulesTest, InitTeamRecordGivesTheGoldenImage) {
    for (bool network : {false, true}) {
        SCOPED_TRACE(network);
        g_GameMode = network ? kModeNetwork : kModeNone;
        TeamRecord& t = g_TeamTable[39];
        t.soldier = 12;
        t.memberCount = 7;
        t.seenMask = ~0ull;
        t.lockedDoors[5] = 1234;
        InitTeamRecord(39);
        std::vector<uint8_t> image(kTeamRecordBytes);
        EncodeTeamRecord(t, image.data());
        EXPECT_EQ(Golden(network), image);
        EXPECT_EQ(1, ValidateTeamRecord(t, 39));
    }
    // Sides outside the table are left alone.
    InitTeamRecord(-1);
    InitTeamRecord(40);
}

}  // namespace
