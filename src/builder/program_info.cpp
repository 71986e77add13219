/*
 * Returns by value the start-up record that marks the program as the builder and points to its
 * accelerators.
 */
#include "builder/program_info.h"

#include "builder/frame.h"

ProgramInfo BuilderProgramInfo() {
    ProgramInfo info;
    info.mutexName = "Morvane -- Scenario Builder -- [None]";
    info.windowTitle = "Morvane -- Scenario Builder -- [None]";
    info.builder = true;
    info.iconId = 183;
    info.accelId = 151;
    info.accelerators = &BuilderAccelerators();
    return info;
}
