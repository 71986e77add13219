// The sound engine's answers to the core's table: whether a device is ready,
// and the window messages of finished music and finished sounds. Both
// programs and the tests that run the engine through the window procedure
// install them so.
#pragma once

struct CoreHookTable;

void InstallSoundInto(CoreHookTable& core);
