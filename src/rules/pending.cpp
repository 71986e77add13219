// Stand-ins for the game data and rules until they are built.
#include "rules/rules.h"

void FreeGlobalSprites() {}
void PlayAmbientByTime() {}

#include "records/soldier.h"

// No class defaults yet: the slot keeps what it holds.
void InitSoldierByClass(int16_t, int16_t) {}

void SetSoldierFacing(int16_t n, int16_t facing) {
    if (MsnChar* c = MsnCharAt(n)) c->facing = facing;
}

// No soldier takes sub-cells until the soldier rules exist.
uint32_t GetCellOccupantFlags(int16_t, int16_t, int16_t, int16_t* soldier) {
    if (soldier) *soldier = -1;
    return 0;
}
