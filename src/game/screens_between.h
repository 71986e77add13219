// The screens between missions: theater, graveyard, death, discipline and
// the credits, and the pieces they are made of.
#pragma once
#include <cstdint>
#include <string>

#include "records/roster.h"
#include "records/soldier.h"

int16_t RunDisciplineScreen(int16_t misconduct);
int16_t RunCredits();
// The losses the graveyard counts over the mission slots of team 0 (a dead
// soldier that was not evacuated counts twice), and the death screen over
// the roster records 0 to 39.
int16_t CountGraveyardLosses();
int16_t CountRosterLosses();
// A graveyard row's two texts from a name.
void SplitGraveName(const char* name, std::string* first, std::string* surname);
// The bank sound of a misconduct value.
int16_t DisciplineSound(int16_t misconduct);
// What the last outcome screen showed (tests): the menus switched on and
// the rows filled.
int16_t LastGraveyardRows();
