// KEZ_Plazen: the scenario builder.
#include "builder/program_info.h"
#include "builder/wiring.h"
#include "core/log.h"
#include "platform/platform.h"
#include "startup/startup.h"

int main(int argc, char** argv) {
    plat::ProcessInit(argc, argv);
    InstallBuilderProgram();
    LogSetFileWriting(true);   // the builder writes rotated log files
    SetProgramInfo(BuilderProgramInfo());
    return WinMain(nullptr, nullptr, "", 1);
}
