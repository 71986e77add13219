// Stand-ins for the animation engine until it is built: no engine exists.
#include "anim/anim.h"

int32_t AnimEngineCloseSprites() { return 0; }
int32_t AnimEngineDestroy() { return 0; }
