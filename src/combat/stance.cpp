#include "combat/stance.h"

#include "records/soldier.h"
#include "rules/rules.h"

void prim_DropProne(int16_t s) {
    MsnChar* c = MsnCharAt(s);
    if (!c) return;
    SetSoldierBodyCells(s, 0);
    c->restorePosture = c->posture;
    c->posture = 1;
    if (c->damage < 100) SetSoldierBodyCells(s, 1);
}
