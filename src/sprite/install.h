// The cursor's answers to the core's table: the window procedure shows the
// current cursor and forces it to be drawn again. Both programs install them
// so.
#pragma once

struct CoreHookTable;

void InstallSpriteInto(CoreHookTable& core);
