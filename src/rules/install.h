// The rules' answers to the tables of the layers below them. The map
// engine's: which soldiers stand in a cell, a soldier's defaults by class
// and his facing, a firearm's fire mode, and the items laid on and taken off
// a cell (both programs). The options': the day/night switch taken up. The
// message dialog's: what lies on a soldier's cell and what he carries. The
// game and the tests that need them install them so.
#pragma once

struct MapHookTable;
struct OptionsHookTable;
struct GameDialogHookTable;

void InstallRulesInto(MapHookTable& map);
void InstallRulesInto(OptionsHookTable& options);
void InstallRulesInto(GameDialogHookTable& dialog);
