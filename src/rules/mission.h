// The mission record's settings as the builder's dialogs and the mission
// rules use them, the weather roll and the mission clock. The record itself,
// its byte images and the reinforcement table are the records' own
// (records/mission.h).
#pragma once
#include <cstdint>

#include "records/mission.h"

int16_t GetPlayerNation();
int16_t SetPlayerNation(int16_t nation);                   // 1
int16_t GetTurnLimit();
int16_t SetTurnLimit(int16_t turns);                       // 1
int32_t GetKillAllCondition();
void SetKillAllCondition(int32_t v);
int32_t GetExitCondition();
void SetExitCondition(int32_t v);
// Kinds 0..3 (clear, storm, rain, snow); -1 for any other kind.
int16_t GetWeatherChance(int16_t kind);
int16_t SetWeatherChance(int16_t kind, int16_t chance);    // 1
int16_t GetMissionYear();
void SetMissionYear(int16_t year);
int16_t GetMissionMonth();
// 1, or -1 for a month outside 1..12.
int16_t SetMissionMonth(int16_t month);
// The start time as hour 1..12 and half of the day (1 the first): the code
// is the hour in the first half, hour + 12 in the second. The getter answers
// the code. The setter: 1, or -1 for an hour outside 1..12.
int16_t GetTimeOfDay(int16_t* hour, int16_t* firstHalf);
int16_t SetTimeOfDay(int16_t hour, int16_t firstHalf);
int16_t GetMissionPercentA();
int16_t GetMissionPercentB();
int16_t GetMissionPercentC();
void SetMissionPercentA(int16_t v);
void SetMissionPercentB(int16_t v);
void SetMissionPercentC(int16_t v);
// Radio support of a side code (1 the Allied entry 0, 2 the Axis entry 1,
// any other code 0..7 its own entry) for kind 0..2 (artillery, mortar, air):
// the percentage and the attacks left. 1, or -1 for a side code outside
// 0..7 or a kind outside 0..2 (outputs untouched).
int16_t GetSideSupport(int16_t side, int16_t kind, int16_t* percent, int16_t* attacks);
int16_t SetSideSupport(int16_t side, int16_t kind, int16_t percent, int16_t attacks);
// The support a soldier's nation (0 American, 1 German, 2 Neutral, 3 French,
// 4 Italian) may call is that of the side the map maker gave it for: the
// Allied column for American and French soldiers, the Axis column for German
// and Italian ones. Neutrals have none (-1, outputs untouched).
int16_t GetNationSupport(int16_t nation, int16_t kind, int16_t* percent, int16_t* attacks);
int16_t SetNationSupport(int16_t nation, int16_t kind, int16_t percent, int16_t attacks);

// Rolls the mission's weather from the four chances: one draw of
// Random(100), kinds tried in the order clear, rain, snow, storm; what the
// chances leave over is clear.
void SetWeatherByChance();
// The weather rolled for this mission.
int16_t GetMissionWeather();
// One full turn of the mission clock: half a minute; past 60 the minutes
// start again from 0 and the hour moves on (24 wraps to 1). 1 when the
// hour changed, else 0.
int16_t AdvanceMissionClock();
