// Turn bookkeeping: damage levels and wound penalties, action points per
// turn and after a wound, the running limit of a heavy load, the first
// soldier of a side still able to act, the next soldier to select, and the
// support-request queue.
#pragma once
#include <cstdint>

int16_t GetNationOfTeam(int16_t side);
// The side's first present, uncaptured soldier; -1 when none is left, and
// then the side leaves play.
int16_t FindActiveTeamMember(int16_t side);
// The same soldier, the side left as it is.
int16_t FirstActiveTeamMember(int16_t side);
// Whether the soldier is one of the side's present, uncaptured soldiers.
bool IsActiveTeamMember(int16_t slot, int16_t side);
int16_t GetDamageLevel(int16_t slot);
void AddWoundPenalty(int16_t slot, int16_t level);
void StartTurnActionPoints(int16_t slot);
void RecomputeActionPoints(int16_t slot);
void LimitMoveModeByLoad(int16_t slot);
// Selects the current side's next (direction 1) or previous (any other
// value) selectable soldier, wrapping past 39 and 0 and trying every slot
// once, the selected soldier last; nothing changes when none is selectable.
void SelectNextSoldier(int16_t direction);

// One support request as the saved game holds it.
struct SupportRequest {
    int16_t active, code, x, y, level, turnsLeft, side;
};
SupportRequest GetSupportRequest(int16_t index);   // a cleared entry outside 0..39
void SetSupportRequest(int16_t index, const SupportRequest& r);
void ClearSupportQueue();
int16_t SupportTickTurn();
int16_t FindDueSupport(int16_t side);
