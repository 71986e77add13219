// The network's answer to the core's table: each pump pass hands received
// notices and chat to the main thread. The game and the tests that pump a
// network session install it so.
#pragma once

struct CoreHookTable;

void InstallNetInto(CoreHookTable& core);
