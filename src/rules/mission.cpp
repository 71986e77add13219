// The mission record's settings, the weather roll and the mission clock.
#include "rules/mission.h"

#include <initializer_list>

#include "core/chance.h"

namespace {

// Reads and writes the settings held in one global mission record, rolls the weather from its
// chances and moves its clock on. The accessors keep no state of their own, so what a setter
// stores is what the next getter or roll sees. Setters with a limited range check it first and
// leave the record alone when they answer -1; the others store what they are given. Nation support
// is turned into side support, so nations of one side draw on the same numbers.
MissionRecord& M() { return g_MissionRecord; }

// The entry of a side code, or null.
int16_t* SupportEntry(int16_t side) {
    if (side < 0 || side >= kSupportEntries) return nullptr;
    // Codes 0 and 1 share entry 0 and code 2 lands on entry 1; from 3 on the code is the entry.
    const int16_t entry = side == 1 ? 0 : side == 2 ? 1 : side;
    return M().sideSupport[entry];
}

// The side code of a nation's support: 1 Allied, 2 Axis, -1 none.
int16_t SupportSideOfNation(int16_t nation) {
    switch (nation) {
        case 0:
        case 3: return 1;
        case 1:
        case 4: return 2;
        default: return -1;
    }
}

}  // namespace

int16_t GetPlayerNation() { return M().playerNation; }
int16_t SetPlayerNation(int16_t nation) {
    M().playerNation = nation;
    return 1;
}
int16_t GetTurnLimit() { return M().turnLimit; }
int16_t SetTurnLimit(int16_t turns) {
    M().turnLimit = turns;
    return 1;
}
int32_t GetKillAllCondition() { return M().killAllCondition; }
void SetKillAllCondition(int32_t v) { M().killAllCondition = v; }
int32_t GetExitCondition() { return M().exitCondition; }
void SetExitCondition(int32_t v) { M().exitCondition = v; }

int16_t GetWeatherChance(int16_t kind) {
    return kind >= 0 && kind < kWeatherKinds ? M().weatherChance[kind] : int16_t(-1);
}

int16_t SetWeatherChance(int16_t kind, int16_t chance) {
    if (kind < 0 || kind >= kWeatherKinds) return -1;
    M().weatherChance[kind] = chance;
    return 1;
}

int16_t GetMissionYear() { return M().year; }
void SetMissionYear(int16_t year) { M().year = year; }
int16_t GetMissionMonth() { return M().month; }

int16_t SetMissionMonth(int16_t month) {
    if (month < 1 || month > 12) return -1;
    M().month = month;
    return 1;
}

int16_t GetTimeOfDay(int16_t* hour, int16_t* firstHalf) {
    const int16_t code = M().timeCode;
    *hour = ClockHourOf(code);
    *firstHalf = code <= 12 ? 1 : 0;
    return code;
}

int16_t SetTimeOfDay(int16_t hour, int16_t firstHalf) {
    if (hour < 1 || hour > 12) return -1;
    // Only 1 means the first half; any other value adds 12. Hour 3 gives 3 or 15 and hour 12 gives
    // 12 or 24, so stored codes run from 1 to 24.
    M().timeCode = firstHalf == 1 ? hour : int16_t(hour + 12);
    return 1;
}

int16_t GetMissionPercentA() { return M().percentA; }
int16_t GetMissionPercentB() { return M().percentB; }
int16_t GetMissionPercentC() { return M().percentC; }
void SetMissionPercentA(int16_t v) { M().percentA = v; }
void SetMissionPercentB(int16_t v) { M().percentB = v; }
void SetMissionPercentC(int16_t v) { M().percentC = v; }

int16_t GetSideSupport(int16_t side, int16_t kind, int16_t* percent, int16_t* attacks) {
    const int16_t* entry = SupportEntry(side);
    if (!entry || kind < 0 || kind > 2) return -1;
    *percent = entry[kind];
    *attacks = entry[kind + 3];
    return 1;
}

int16_t SetSideSupport(int16_t side, int16_t kind, int16_t percent, int16_t attacks) {
    int16_t* entry = SupportEntry(side);
    if (!entry || kind < 0 || kind > 2) return -1;
    // A row holds the percentages first and the attacks three places on: kind 2 uses places 2 and
    // 5.
    entry[kind] = percent;
    entry[kind + 3] = attacks;
    return 1;
}

int16_t GetNationSupport(int16_t nation, int16_t kind, int16_t* percent, int16_t* attacks) {
    // A nation without support passes on -1, which the side check turns down before the outputs
    // are written.
    return GetSideSupport(SupportSideOfNation(nation), kind, percent, attacks);
}

int16_t SetNationSupport(int16_t nation, int16_t kind, int16_t percent, int16_t attacks) {
    return SetSideSupport(SupportSideOfNation(nation), kind, percent, attacks);
}

void SetWeatherByChance() {
    RandomSetTag("SetWeatherByChance");
    const int32_t r = Random(100);
    const int16_t* c = M().weatherChance;
    // Summed in 32 bits: four 16-bit chances cannot overflow it.
    int32_t limit = c[kWeatherClear];
    int16_t weather = kWeatherClear;
    if (r >= limit) {
        weather = kWeatherClear;
        // The limit is a running total. With clear 50, rain 20 and snow 10, a draw of 75 passes 50
        // and 70 and stops below 80 with snow.
        for (int16_t kind : {kWeatherRain, kWeatherSnow, kWeatherStorm}) {
            limit += c[kind];
            if (r < limit) {
                weather = kind;
                break;
            }
        }
    }
    M().weather = weather;
}

int16_t GetMissionWeather() { return M().weather; }

int16_t AdvanceMissionClock() {
    MissionRecord& m = M();
    m.minutesNow += 0.5f;
    // The hour turns on passing 60, not on reaching it: from 0, call 120 gives 60.0 and answers 0,
    // call 121 gives 60.5 and starts again.
    if (!(m.minutesNow > 60.0f)) return 0;
    m.minutesNow = 0;
    m.hourNow = m.hourNow >= 24 ? int16_t(1) : int16_t(m.hourNow + 1);
    return 1;
}
