// The game's shell around the core: the storm and the network's notices on
// every pump pass, and the movie player as the pump's idle step.
#include "display/movie.h"
#include "game/gameflow.h"
#include "game/wiring.h"
#include "net/net.h"

void GameShell::StormEffectsTick() { ::StormEffectsTick(); }
// Received network notices and chat reach the main thread once per pass, and
// the machine's sign of life goes out.
void GameShell::NetPumpTick() { ::NetPumpTick(); }
void GameShell::MovieTick() { ::MovieTick(); }
uint32_t GameShell::MovieIdleMs() { return ::MovieIdleMs(); }
int32_t GameShell::MovieRealizePalette() { return ::MovieRealizePalette(); }
// A signal ends the game with nothing to say.
void GameShell::TerminationSignalled(int) {}
