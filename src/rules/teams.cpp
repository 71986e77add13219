// The side records' start state.
#include "rules/teams.h"

#include "records/game_state.h"
#include "records/team.h"
#include "rules/upward.h"

namespace {
}

// Puts one side's record into its start state: computer-controlled, out of play, with no members,
// sightings or locked doors. g_GameMode must be set before the call, since the identified list is
// filled from it. A side without a record is skipped.
void InitTeamRecord(int16_t side) {
    TeamRecord* t = TeamAt(side);
    if (!t) return;
    const bool network = g_GameMode == kModeNetwork;
    t->inPlay = 0;
    t->control = kControlComputer;
    t->soldier = 0;
    t->action = 0;
    t->direction = 0;
    t->targetX = t->targetY = t->targetZ = 0;
    t->targetSoldier = 0;
    t->reserved18 = 0;
    t->reactionTurn = 0;
    t->reserved22 = -1;
    t->explosive = 0;
    t->fuse = 0;
    t->number = 0;
    t->memberCount = 0;
    for (SideMember& m : t->members) m = {-1, -1, 0};
    for (int32_t& d : t->lockedDoors) d = -1;
    // In a network game every side knows every soldier's true allegiance.
    for (int16_t& i : t->identified) i = network ? 1 : 0;
    t->nextSighting = 1;
    for (int16_t& s : t->sightingOrder) s = -1;
    t->seenMask = 0;
    t->noticedMask = 0;
}
