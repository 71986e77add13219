// The game's hook tables as its own wiring leaves them: start-up's core
// entries (InstallCoreHooks) and RunGame's (InstallGameHooks).
#pragma once
#include <string>
#include <vector>

#include "core/hook_marks.h"

// Every entry of every table the game links, with its mark and whether it is set.
std::vector<HookEntryState> GameHookEntries();
// The entries the game must fill and has not ("Table.entry").
std::vector<std::string> MissingGameHooks();
// Ends the program at start-up when an entry is missing, naming it (in
// every build: one pass over the tables).
void CheckGameHooks();
