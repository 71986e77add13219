// Stand-ins for soldier actions and combat until they are built.
#include "combat/combat.h"
#include "records/soldier.h"

int32_t g_AnimPacing = 0;

void DestroyVisibility() {}
void StopBitsDestroy() {}
void DestroyHitTable() {}
int16_t Target_ReadInDmgAreas() { return 1; }
int16_t CreateVisibility() { return 1; }
int16_t StopBitsCreate() { return 1; }
int16_t CreateHitTable() { return 1; }
void CreateCharAnims() {}
void SightWorker(WorkerThread*) {}
// Until the soldier rules exist a killed soldier only has death's damage.
void KillSoldier(int16_t soldier) {
    if (MsnChar* c = MsnCharAt(soldier)) c->damage = 100;
}
void ClearSoldierByteFlags() {}
