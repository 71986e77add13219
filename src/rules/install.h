// The rules' answers to the map engine's table: which soldiers stand in a
// cell, a soldier's defaults by class and his facing, a firearm's fire mode,
// and the items laid on and taken off a cell. Both programs and the tests
// that need them install them so.
#pragma once

struct MapHookTable;

void InstallRulesInto(MapHookTable& map);
