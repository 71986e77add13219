// The mission record's settings, the weather roll and the mission clock.
#include <array>
#include <cstring>
#include <string>

#include "rules/mission.h"
#include "rules_fixture.h"

namespace {

using testsupport::JoinedCalls;
using testsupport::ScriptRandom;

// Gives every test a freshly initialised g_MissionRecord. The record is one global shared by all
// the functions called here, so within a test each step sees what the earlier ones stored, and the
// order of the lines matters.
class MissionRules : public rulestest::MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        // Several tests check this starting state directly: a clear chance of 100, weather 0 and a
        // time of day of hour 1, first half.
        InitMissionRecord();
    }
};

// The weather for a given draw 0..99 and four chances, tried in the order
// clear, rain, snow, storm; what is left over is clear.
TEST_F(MissionRules, WeatherFollowsTheChancesInTheirOrder) {
    struct Case {
        // The index is the kind passed to SetWeatherChance, which is not the order of the trial:
        // storm is kind 1 but is tried last. With {10, 20, 30, 40} draws 0..9 give clear, 10..39
        // rain, 40..79 snow and 80..99 storm.
        std::array<int16_t, 4> chance;   // clear, storm, rain, snow
        int32_t draw;
        int16_t weather;
    };
    // The draws sit on both sides of each limit: a draw equal to the running sum already belongs
    // to the next weather. In the last row the four chances together do not fit in 16 bits, yet
    // the result must be clear, since the first chance alone covers draw 99.
    const Case cases[] = {
        {{100, 0, 0, 0}, 0, kWeatherClear},  {{100, 0, 0, 0}, 99, kWeatherClear},
        {{0, 0, 50, 50}, 0, kWeatherRain},   {{0, 0, 50, 50}, 49, kWeatherRain},
        {{0, 0, 50, 50}, 50, kWeatherSnow},  {{0, 0, 50, 50}, 99, kWeatherSnow},
        {{0, 50, 0, 0}, 0, kWeatherStorm},   {{0, 50, 0, 0}, 49, kWeatherStorm},
        {{0, 50, 0, 0}, 50, kWeatherClear},  {{0, 50, 0, 0}, 99, kWeatherClear},
        {{10, 20, 30, 40}, 9, kWeatherClear}, {{10, 20, 30, 40}, 10, kWeatherRain},
        {{10, 20, 30, 40}, 39, kWeatherRain}, {{10, 20, 30, 40}, 40, kWeatherSnow},
        {{10, 20, 30, 40}, 79, kWeatherSnow}, {{10, 20, 30, 40}, 80, kWeatherStorm},
        {{10, 20, 30, 40}, 99, kWeatherStorm}, {{0, 0, 0, 0}, 0, kWeatherClear},
        {{32767, 32767, 32767, 32767}, 99, kWeatherClear},
    };
    for (const Case& k : cases) {
        // The record is not reset between cases, so all four chances are written each time. A
        // refused write would leave the previous case's chance behind, hence the assertion.
        for (int16_t kind = 0; kind < 4; ++kind) ASSERT_EQ(SetWeatherChance(kind, k.chance[kind]), 1);
        testsupport::Calls().clear();
        testsupport::SeedRandom(1);
        ScriptRandom({k.draw});
        // A marker value, so that a roll which stores nothing cannot pass on the weather left by
        // the previous case.
        g_MissionRecord.weather = -7;
        SetWeatherByChance();
        EXPECT_EQ(GetMissionWeather(), k.weather) << k.chance[0] << "/" << k.chance[1] << "/" << k.chance[2] << "/"
                                                  << k.chance[3] << " draw " << k.draw;
        // One draw decides among all four chances; a separate draw for each would change the
        // random sequence for whatever draws next.
        EXPECT_EQ(testsupport::RandomDrawCount(), 1);
        EXPECT_EQ(JoinedCalls(), "RandomSetTag:SetWeatherByChance");
    }
}

TEST_F(MissionRules, WeatherChanceKindsOutsideTheTableAreRefused) {
    EXPECT_EQ(GetWeatherChance(0), 100);
    EXPECT_EQ(SetWeatherChance(3, 25), 1);
    EXPECT_EQ(GetWeatherChance(3), 25);
    // The nearest values on either side of the valid kinds 0..3.
    for (int16_t kind : {int16_t(-1), int16_t(4)}) {
        EXPECT_EQ(SetWeatherChance(kind, 9), -1);
        EXPECT_EQ(GetWeatherChance(kind), -1);
    }
    EXPECT_EQ(g_MissionRecord.weather, 0);   // the word after the chances is untouched
}

TEST_F(MissionRules, TimeOfDayCodes) {
    int16_t hour = 0, firstHalf = 0;
    EXPECT_EQ(GetTimeOfDay(&hour, &firstHalf), 1);
    EXPECT_EQ(hour, 1);
    EXPECT_EQ(firstHalf, 1);
    // The code is the hour in the first half of the day and the hour plus 12 in the second, so 12
    // in the second half is 24 and 1 in the second half is 13. GetTimeOfDay returns the code and
    // splits it again through its two pointers.
    EXPECT_EQ(SetTimeOfDay(12, 0), 1);
    EXPECT_EQ(g_MissionRecord.timeCode, 24);
    EXPECT_EQ(GetTimeOfDay(&hour, &firstHalf), 24);
    EXPECT_EQ(hour, 12);
    EXPECT_EQ(firstHalf, 0);
    EXPECT_EQ(SetTimeOfDay(12, 1), 1);
    EXPECT_EQ(GetTimeOfDay(&hour, &firstHalf), 12);
    EXPECT_EQ(firstHalf, 1);
    EXPECT_EQ(SetTimeOfDay(1, 0), 1);
    EXPECT_EQ(GetTimeOfDay(&hour, &firstHalf), 13);
    EXPECT_EQ(hour, 1);
    EXPECT_EQ(firstHalf, 0);
    for (int16_t bad : {int16_t(13), int16_t(0), int16_t(-1)}) EXPECT_EQ(SetTimeOfDay(bad, 1), -1) << bad;
    // Still the code of the last accepted call, 1 + 12: a refused hour changes nothing.
    EXPECT_EQ(g_MissionRecord.timeCode, 13);
}

TEST_F(MissionRules, MonthAndThePlainSettings) {
    EXPECT_EQ(SetMissionMonth(12), 1);
    EXPECT_EQ(GetMissionMonth(), 12);
    EXPECT_EQ(SetMissionMonth(13), -1);
    EXPECT_EQ(SetMissionMonth(0), -1);
    EXPECT_EQ(GetMissionMonth(), 12);
    SetMissionYear(1944);
    EXPECT_EQ(GetMissionYear(), 1944);
    EXPECT_EQ(SetPlayerNation(3), 1);
    EXPECT_EQ(GetPlayerNation(), 3);
    EXPECT_EQ(SetTurnLimit(40), 1);
    EXPECT_EQ(GetTurnLimit(), 40);
    SetExitCondition(1);
    // A negative value must read back as it was given, not reduced to 0 or 1.
    SetKillAllCondition(-1);
    EXPECT_EQ(GetExitCondition(), 1);
    EXPECT_EQ(GetKillAllCondition(), -1);
    SetMissionPercentA(10);
    SetMissionPercentB(20);
    SetMissionPercentC(30);
    EXPECT_EQ(GetMissionPercentA(), 10);
    EXPECT_EQ(GetMissionPercentB(), 20);
    EXPECT_EQ(GetMissionPercentC(), 30);
}

// Side code 1 (Allied) is entry 0, 2 (Axis) entry 1, others their own entry;
// kind k is word k and its attacks word k + 3. Codes and kinds outside the
// table are refused.
TEST_F(MissionRules, SideSupportEntriesAndWords) {
    EXPECT_EQ(SetSideSupport(1, 0, 70, 3), 1);
    EXPECT_EQ(SetSideSupport(2, 2, 40, 1), 1);
    // Code 7 is the highest one accepted; it uses entry 7 itself, with the percentage in word 1
    // and the attacks in word 1 + 3 = 4.
    EXPECT_EQ(SetSideSupport(7, 1, 25, 2), 1);
    EXPECT_EQ(g_MissionRecord.sideSupport[0][0], 70);
    EXPECT_EQ(g_MissionRecord.sideSupport[0][3], 3);
    EXPECT_EQ(g_MissionRecord.sideSupport[1][2], 40);
    EXPECT_EQ(g_MissionRecord.sideSupport[1][5], 1);
    EXPECT_EQ(g_MissionRecord.sideSupport[7][1], 25);
    EXPECT_EQ(g_MissionRecord.sideSupport[7][4], 2);
    int16_t percent = -9, attacks = -9;
    EXPECT_EQ(GetSideSupport(0, 0, &percent, &attacks), 1);   // code 0 reads entry 0 as well
    EXPECT_EQ(percent, 70);
    EXPECT_EQ(attacks, 3);
    EXPECT_EQ(GetSideSupport(2, 2, &percent, &attacks), 1);
    EXPECT_EQ(percent, 40);
    // A copy of the whole record lets the comparison at the end catch a stray write anywhere in
    // it, not just in the support table.
    const MissionRecord before = g_MissionRecord;
    for (auto [side, kind] : {std::pair{8, 0}, std::pair{-1, 0}, std::pair{1, 3}, std::pair{1, -1}, std::pair{40, 1}}) {
        percent = attacks = -9;
        EXPECT_EQ(SetSideSupport(int16_t(side), int16_t(kind), 5, 5), -1) << side << " " << kind;
        EXPECT_EQ(GetSideSupport(int16_t(side), int16_t(kind), &percent, &attacks), -1) << side << " " << kind;
        EXPECT_EQ(percent, -9);
    }
    EXPECT_EQ(std::memcmp(&before, &g_MissionRecord, sizeof before), 0);
}

// Half a minute a full turn: an hour of mission time is 121 full turns, and
// the hour after 24 is 1.
TEST_F(MissionRules, ClockAdvancesAnHourEvery121Turns) {
    g_MissionRecord.hourNow = 24;
    g_MissionRecord.minutesNow = 0;
    int changes = 0;
    // 120 turns of half a minute make exactly 60.0, which does not yet change the hour. The 121st
    // turn goes past 60 and sets the minutes to 0, not to the 0.5 left over. Halves are exact in a
    // float, so comparing for equality is sound.
    for (int turn = 1; turn <= 120; ++turn) changes += AdvanceMissionClock();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(g_MissionRecord.minutesNow, 60.0f);
    EXPECT_EQ(g_MissionRecord.hourNow, 24);
    EXPECT_EQ(AdvanceMissionClock(), 1);
    EXPECT_EQ(g_MissionRecord.hourNow, 1);
    EXPECT_EQ(g_MissionRecord.minutesNow, 0.0f);
    for (int turn = 0; turn < 121 * 5; ++turn) changes += AdvanceMissionClock();
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(g_MissionRecord.hourNow, 6);
    g_MissionRecord.hourNow = 12;
    // 59.5 + 0.5 is 60, which is still the old hour; the turn after it moves 12 on to 13, as hours
    // run to 24 here.
    g_MissionRecord.minutesNow = 59.5f;
    EXPECT_EQ(AdvanceMissionClock(), 0);
    EXPECT_EQ(AdvanceMissionClock(), 1);
    EXPECT_EQ(g_MissionRecord.hourNow, 13);
}

}  // namespace
