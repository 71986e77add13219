// The network's answers to the tables through which lower layers reach it:
// each pump pass hands received notices and chat to the main thread (the
// core's table); the mission start's seed, barrier and state passing, and
// who left or which side this machine plays (the rules' table); the packets
// of a network game applied and acknowledged on each pass of a message
// dialog (the dialog's table). The game and the tests that pump a network
// session install them so.
#pragma once

struct CoreHookTable;
struct GameDialogHookTable;
struct RulesHookTable;

void InstallNetInto(CoreHookTable& core);
void InstallNetInto(RulesHookTable& rules);
void InstallNetInto(GameDialogHookTable& dialog);
