// The computer opponent's answers to the rules' table: the soldiers' events
// it takes and the member lists it keeps. The game and the tests that run
// the opponent install them this way.
#pragma once

struct RulesHookTable;

void InstallAiInto(RulesHookTable& rules);
