// The builder's hook tables as its own wiring leaves them: start-up's core
// entries (InstallCoreHooks), RunGame's (InstallBuilderHooks) and the
// frame's (BuilderStartup).
#pragma once
#include <string>
#include <vector>

#include "core/hook_marks.h"

// Every entry of every table the builder links, with its mark and whether it is set.
std::vector<HookEntryState> BuilderHookEntries();
// The entries the builder must fill and has not ("Table.entry").
std::vector<std::string> MissingBuilderHooks();
// Ends the program at start-up when an entry is missing, naming it (in
// every build: one pass over the tables).
void CheckBuilderHooks();
