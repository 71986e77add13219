// The map engine's table of routines of the layers above it.
#include "map/map_hooks.h"

MapHookTable MapHooks;
