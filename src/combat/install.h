// Combat's answers to the tables through which the rules and the map engine
// reach it: the stop and visibility grids, the sight matrix, the soldiers'
// animation state and a soldier's death. Both the game and the tests that
// run combat install them this way, so they run with the program's wiring.
#pragma once

struct RulesHookTable;
struct MapHookTable;
struct OptionsHookTable;

void InstallCombatInto(RulesHookTable& rules);
void InstallCombatInto(MapHookTable& map);
// The options' animation pace goes to the animations' own copy.
void InstallCombatInto(OptionsHookTable& options);
