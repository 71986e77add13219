// KEZ_Plazen: the scenario builder.
#include "builder/frame.h"
#include "core/log.h"
#include "platform/platform.h"
#include "startup/startup.h"

int main(int argc, char** argv) {
    plat::ProcessInit(argc, argv);
    LogSetFileWriting(true);   // the builder writes rotated log files
    ProgramInfo info;
    info.mutexName = "Morvane -- Scenario Builder -- [None]";
    info.windowTitle = "Morvane -- Scenario Builder -- [None]";
    info.builder = true;
    info.iconId = 183;
    info.accelId = 151;
    info.accelerators = &BuilderAccelerators();
    SetProgramInfo(info);
    return WinMain(nullptr, nullptr, "", 1);
}
