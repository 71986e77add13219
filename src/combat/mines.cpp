// Land mines and burning cells.
#include "combat/mines.h"

#include "combat/anim_slots.h"
#include "combat/combat.h"
#include "combat/wounds.h"
#include "core/chance.h"
#include "map/cells.h"
#include "map/mine_settings.h"
#include "records/soldier.h"
#include "rules/mesh.h"
#include "rules/rules.h"
#include "sound/voices.h"

namespace {

constexpr int16_t kEquipmentCategory = 5;
constexpr int16_t kMineDetector = 3;
constexpr int16_t kMineEffect = 53;
constexpr int16_t kMineEffectSlot = 40;
constexpr int32_t kVoiceDeath = 2;
constexpr int32_t kVoiceMineFound = 10;

void AddDamage(int16_t s, int16_t points) {
    AddCharacterDamage(s, points);
}

// He burns: his animation alone in the queue, then death.
void CatchFire(int16_t s, MsnChar& c) {
    AnimQueue[1] = -1;
    SetCellOccupied(c.cell[0], c.cell[1], c.cell[2], 0);
    AnimQueueAddSoldier(s, 0);
    RedrawCharAnimArea(s, 0);
    SetCharAnim(s, 41, 0, c.facing, GetSoldierPostureIndex(s), 1);
    c.animDrift = 0;
    RunAnimQueue(0);
    KillSoldier(s);
    PlayVoice(s, kVoiceDeath);
}

}  // namespace

int16_t CheckAndDetonateLandMines(int16_t s) {
    RandomSetTag("CheckAndDetonateLandMines");
    MsnChar* c = MsnCharAt(s);
    if (!c) return 0;
    const int16_t x = c->cell[0], y = c->cell[1], l = c->cell[2];
    // A mine already marked found ends the check here with 0, before any roll, so walking over a
    // known mine does nothing.
    if (!IsCellMine(x, y, l) || IsCellMineFound(x, y, l)) return 0;
    // The detector decides before any chance is drawn. It only marks the mine: the mine stays in
    // the cell, and later visits stop at the test above.
    if (FindCarriedItemOfCategory(s, kEquipmentCategory, kMineDetector) >= 0) {
        SetCellMineFound(x, y, l, 1);
        PlayVoice(s, kVoiceMineFound);
        return 1;
    }
    // The roll is 1..100 and the mine goes off when the chance is at least the roll: with a chance
    // of 30, rolls 1..30 detonate and 31 does not. A miss leaves the mine hidden and live for the
    // next call.
    const int32_t r = Random(100) + 1;
    if (GetMineDetonationChance() < r) return 0;
    const int16_t damage = int16_t(Random(55) + 20);
    AddDamage(s, damage);
    c->bandaged = 0;
    c->treated = 0;
    c->hitAreas = 63;
    c->treatedAreas = 0;
    // Both marks go together, so the cell counts as neither mined nor discovered afterwards.
    SetCellMine(x, y, l, 0);
    SetCellMineFound(x, y, l, 0);
    AnimQueue[0] = -1;
    AnimateFall(s);
    int16_t x1 = x, y1 = y, z1 = l, x2 = x, y2 = y, z2 = l;
    int32_t sx = 0, sy = 0;
    GetEffectCellBox(kMineEffect, x, y, l, &x1, &y1, &z1, &x2, &y2, &z2, &sx, &sy);
    AnimQueueAdd(kMineEffectSlot, 23, kMineEffect, 0, 1, 0, 1, sx, sy, x1, y1, z1, x2, y2, z2);
    PlayItemSound(3, 2, 4);
    PlayVoice(s, kVoiceDeath);
    RunAnimQueue(0);
    // Tests the damage in his record, not this roll, which at 74 at most could not reach 100
    // alone. Death waits until the fall and explosion have played.
    if (c->damage >= 100) KillSoldier(s);
    return 1;
}

// The state picks the lowest safe roll. Without a bonus, states 1 and 2 burn on 1..74, state 3 on
// 1..19 and state 4 on 1..97; any other state is safe.
int16_t IsSafeFromFire(int16_t state, int32_t r) {
    switch (state) {
        case 1: case 2: return r >= 75 ? 1 : 0;
        case 3: return r >= 20 ? 1 : 0;
        case 4: return r >= 98 ? 1 : 0;
        default: return 1;
    }
}

int16_t prim_IgniteCharacter(int16_t s) {
    RandomSetTag("prim_IgniteCharacter");
    int32_t r = Random(100) + 1;
    MsnChar* c = MsnCharAt(s);
    if (!c) return 0;
    const int16_t f = GetCellSmoke(c->cell[0], c->cell[1], c->cell[2]);
    if (f == 0) return 0;
    // The bonus may lift the roll past 100, which is harmless because it is only compared with
    // lower limits. In state 1 a roll of 66 burns in mode 2, but becomes 76 and saves him in mode
    // 0.
    if (c->moveMode == 0) r += 10;
    else if (c->moveMode == 1) r += 5;
    if (IsSafeFromFire(f, r)) return 0;
    CatchFire(s, *c);
    return 1;
}

int16_t IgniteDroppedCharacter(int16_t s) {
    MsnChar* c = MsnCharAt(s);
    if (!c || GetCellSmoke(c->cell[0], c->cell[1], c->cell[2]) == 0) return 0;
    CatchFire(s, *c);
    return 1;
}
