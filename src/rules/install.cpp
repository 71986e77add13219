#include "rules/install.h"

#include "map/map_hooks.h"
#include "rules/rules.h"

void InstallRulesInto(MapHookTable& map) { map.GetCellOccupantFlags = GetCellOccupantFlags; }
