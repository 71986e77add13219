// The searches the role machines name in their tables: the
// cover, pursuit and enemy-choice searches behind states 19, 20 and 22.
// Each takes the handled entry and runs the search of the role.
#pragma once
#include <cstdint>

#include "records/soldier.h"

// The cover, pursuit and enemy-choice searches by role (cover_pursuit.cpp).
void AISearch_CoverAdvance(AIEvent event);     // 20 of roles 0, 5, 7
void AISearch_CoverMedic(AIEvent event);       // 20 of role 4
void AISearch_CoverHide(AIEvent event);        // 20 of role 2
void AISearch_PostureInPlace(AIEvent event);   // 20 of role 6
void AISearch_NearestEnemy(AIEvent event);     // 22 of roles 3, 5
void AISearch_FarthestEnemy(AIEvent event);    // 22 of role 7
// 19 of roles 3, 5 (role 3 or 5) and 7 (role 7).
void AISearch_FiringPosition(AIEvent event, int32_t role);
void AISearch_WoundedComrade(AIEvent event);   // 19 of role 4
