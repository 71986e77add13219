// The game's tests run the game's own program, as its main installs it,
// installed again at every reset.
#include "game/wiring.h"
#include "platform/platform.h"

KEZ_REGISTER_TEST_RESET(g_gameProgramRegistered, Game, &InstallGameProgram);
