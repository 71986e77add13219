// Stand-ins for soldier actions and combat until they are built.
#include "combat/combat.h"

int32_t g_AnimPacing = 0;

void DestroyVisibility() {}
void StopBitsDestroy() {}
void DestroyHitTable() {}
