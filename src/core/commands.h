// The routine that took the last WM_COMMAND the main window received: a
// dialog's button its dialog's procedure, a menu entry or accelerator the
// program's command routine, an id nobody knows the program's step for
// unknown commands. Each program's message filter notes it, so that a
// command swallowed by the wrong routine shows.
#pragma once
#include <cstdint>

struct CommandTaken {
    uint32_t serial = 0;       // one more for every command noted
    uint16_t id = 0;
    const char* routine = "";  // the routine's name
};
void NoteCommandTaken(uint16_t id, const char* routine);
CommandTaken LastCommandTaken();
