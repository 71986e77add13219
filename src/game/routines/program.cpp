// The game as the shared start-up and window procedure ask for it: the window
// created, the pause filter, the display mode changed, the main routine, the
// shutdown, and the shell start-up installs.
#include <cstdio>

#include "anim/anim.h"
#include "combat/combat.h"
#include "core/chance.h"
#include "core/worker.h"
#include "display/display.h"
#include "game/gameflow.h"
#include "game/manflag.h"
#include "game/mission.h"
#include "game/wiring.h"
#include "map/map.h"
#include "menu/menu.h"
#include "net/net.h"
#include "sprite/sprite.h"

void InstallGameProgram() {
    static GameProgram program;
    g_ProgramSeat.Use(&program);
}

int32_t GameProgram::GameWindowCreated() { return 1; }
int32_t GameProgram::GamePauseFilter() { return 0; }
int32_t GameProgram::GameDisplayModeChanged(int32_t) { return 1; }

IShell& GameProgram::ProgramShell() {
    static GameShell shell;
    return shell;
}

void GameProgram::RunGame() {
    InstallGameInterfaces();
    GameStartup();
}

void GameProgram::GameShutdown() {
    // The sight worker reads the grids and tables freed below.
    WorkerKill(&g_SightWorker);
    FreeGlobalSprites();
    MenuUnload();
    if (g_NetGameOpen) {
        g_NetGameOpen = 0;
        NetClose();
    }
    ManFlag_Free(-1);
    DestroyVisibility();
    StopBitsDestroy();
    DestroyHitTable();
    AnimEngineCloseSprites();
    AnimEngineDestroy();
    FreeFilterBuffer();
    MovieClosePlayer();
    if (g_ActionLogFile) {
        std::fclose(g_ActionLogFile);
        g_ActionLogFile = nullptr;
    }
    RandomCloseTrace();
}
