// The victory check after every full turn: the last player standing in a
// network game; otherwise the mission record's turn limit, exit and
// destroy-the-enemy conditions and the map's objects, which also raise the
// reinforcement events and mark objects done.
#pragma once
#include <cstdint>

// 1 won, -1 lost, 0 the mission goes on.
int16_t CheckMissionEnd();
// While set, the check shows its report boxes (a console keyword sets it).
extern int32_t VictoryReport;

// Built by the per-turn map rules: soldier `slot` joins a player side
// within range that sees him; 1 when he joined, else 0.
int16_t JoinPlayerSide(int16_t slot, int16_t nationMask, int16_t range);
