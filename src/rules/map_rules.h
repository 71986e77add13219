// The small rules that run between actions and between turns: daylight by
// the mission clock, captives released when nobody guards them, computer
// objective soldiers alerting their neighbours, friendly objective soldiers
// joining the player, and the per-soldier byte flags.
#pragma once
#include <cstdint>

// The dark palette last installed: 0 full daylight to 11.
extern int16_t DarknessLevel;

// The darkness of the mission hour (0 with the day/night switch off),
// stored in DarknessLevel and installed once a map has been set up.
void SetDaylightByTime();
// The day/night switch of the options applied: while a mission is shown,
// its hour's darkness and ambient sound as PlayAmbientByTime sets them;
// in the front end nothing.
void ApplyDaylightOption();
// The front end takes over from the mission: until the next mission is set
// up or loaded, applying the options leaves the colours alone.
void LeaveMissionColours();
// The level an hour gives: 12 - h for hours 1..11, 0 at 12 and 13, h - 13
// for hours 14..24, 0 for any other value.
int16_t DarknessForHour(int16_t hour);

// Releases every present captive whom no fit enemy guards (in a network
// game the guard must also see him); 1.
int16_t ReleaseUnguardedCaptives();
// Computer soldiers that are objectives (kind 1, not done) tell every
// computer soldier within the objective's range who takes them for an
// enemy: event {priority 300, state 17}.
void CheckAIWatchZones();
// After a move of a human side outside network games: friendly objective
// soldiers join the player when a player soldier near them sees them.
void CheckObjectTriggersOnMove();
// Soldier slot joins the side of the first human soldier of nationMask on
// the map, on his level, within range in x, y and level, who sees him: 1,
// else 0 and nothing changes.
int16_t JoinPlayerSide(int16_t slot, int16_t nationMask, int16_t range);
// 1 while a soldier of the player nation in a used slot, of a human side,
// not captured, has left the map or has damage below 80.
int16_t PlayerHasActiveSoldier();

// Moves (x, y) one cell in direction 0..7; other directions leave them.
void StepInDirection(int16_t direction, int16_t* x, int16_t* y);
// The nations the player nation's bit fights (0 for Neutral or another).
int16_t HostileNationsOf(int16_t nationBit);

// Both byte arrays zero; the copy restored into the current array and
// zeroed (the end of every full turn).
void ClearSoldierByteFlags();
void RestoreSoldierByteFlags();

// Program-start state.
void ResetMapRulesForTests();
