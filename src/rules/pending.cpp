// Stand-ins for the game data and rules until they are built.
#include "rules/rules.h"

void FreeGlobalSprites() {}
void PlayAmbientByTime() {}
