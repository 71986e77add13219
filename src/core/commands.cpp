/*
 * Keeps one record, overwritten by each note; only the routine's pointer is kept, so its text must
 * outlive the record.
 */
#include "core/commands.h"

#include "platform/platform.h"

namespace {
CommandTaken g_last;
}  // namespace

void NoteCommandTaken(uint16_t id, const char* routine) {
    g_last.serial += 1;
    g_last.id = id;
    g_last.routine = routine;
}

CommandTaken LastCommandTaken() { return g_last; }

KEZ_REGISTER_TEST_RESET(g_commandsTakenResetRegistered, Core, [] { g_last = CommandTaken{}; });
