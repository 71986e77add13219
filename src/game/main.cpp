// KEZRel: the game.
#include "core/log.h"
#include "game/wiring.h"
#include "platform/platform.h"
#include "startup/startup.h"

int main(int argc, char** argv) {
    plat::ProcessInit(argc, argv);
    InstallGameProgram();
    LogSetFileWriting(false);   // the game's build writes no log file
    ProgramInfo info;
    info.mutexName = "Morvane!";
    info.windowTitle = "Morvane!";
    info.builder = false;
    info.iconId = 128;
    info.accelId = 108;
    SetProgramInfo(info);
    return WinMain(nullptr, nullptr, "", 1);
}
