// The path search in the form a soldier's move takes it.
#include "combat/path_display.h"

#include "map/characters.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/predicates.h"

namespace {
PathNode g_pool[kPathPoolNodes];
}

PathNode* PathDisplayPool() { return g_pool; }

int16_t FindPathForCharacter(int16_t soldier, int16_t x, int16_t y, int16_t level) {
    const MsnChar* c = MsnCharAt(soldier);
    if (!c) return -1;
    const TeamRecord* side = TeamAt(c->team);
    const bool computer = side && side->control == kControlComputer;
    const int16_t weaponClass = GetSoldierWeaponClass(soldier);
    // The move refuses the full search to a soldier who cannot run about
    // freely; the plan must not count on a path the move then refuses.
    const bool simple = c->captured != 0 || GetCharacterLink(soldier) >= 0 || weaponClass == 4 || weaponClass == 5;
    const int16_t moveType = c->moveMode == 0 ? 1 : 4;
    auto search = simple ? (computer ? FindPathSimpleEx : FindPathSimple) : (computer ? FindPathEx : FindPath);
    const int16_t r = search(g_pool, kPathPoolNodes, c->cell[0], c->cell[1], c->cell[2], c->facing, x, y, level,
                             moveType, soldier);
    if (r <= 0) return -1;
    int16_t length = 0;
    for (int16_t n = 0; n >= 0 && n < kPathPoolNodes && length < kPathPoolNodes; n = g_pool[n].link) ++length;
    return length;
}
