// The eight role machines' own states: the plan of the turn, re-plan,
// the answers to fire, reaction turns, sightings and blocked paths, the
// move to the goal and the end of a soldier's turn; and the two states that
// move a soldier relative to someone else (patrol step, follow).
#pragma once
#include <cstdint>

#include "records/soldier.h"

// The role names of the builder's list and the priorities of the member
// lists, by role 0..7.
extern const char* const kAIRoleNames[8];

// Move to goal of the machine gunner (state 11 of role 3).
void AIState_MoveToGoal(AIEvent event);
// State 13 of role 1: the next point of the patrol across the home cell.
void AIState_PatrolStep(AIEvent event);
// State 29 of role 0: find a leader of role 5 or 7 and go after him.
void AIState_Follow(AIEvent event);
