// The map engine's table of routines of the layers above it.
#include "map/map_hooks.h"

#include "platform/platform.h"

MapHookTable MapHooks;

KEZ_REGISTER_TEST_RESET(g_mapHooksResetRegistered, Map, [] { MapHooks = MapHookTable{}; });
