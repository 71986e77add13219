// The fuzz targets' program: the headless one (core/shell.h), installed
// before any target starts. The targets drive loaders and decoders, never a
// program; whatever of the program a loader reaches (a fatal report's
// shutdown, a message filter) answers neutrally.
#include "core/shell.h"

namespace {
HeadlessProgram g_program;
const bool g_installed = (g_ProgramSeat.Use(&g_program), true);
}  // namespace
