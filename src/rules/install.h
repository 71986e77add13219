// The rules' answers to the map engine's table: which soldiers stand in a
// cell. Both programs and the tests that need the occupants install it so.
#pragma once

struct MapHookTable;

void InstallRulesInto(MapHookTable& map);
