/*
 * Gives computer-opponent tests a fresh state with a fixed random seed, and writes soldiers and
 * sides straight into the global records.
 */
#include "ai_fixture.h"

#include "combat/sight.h"
#include "map/cells.h"
#include "map/characters.h"
#include "random_script.h"
#include "records/items.h"
#include "records/team.h"

namespace aitest {

void AITest::SetUp() {
    testsupport::FreshTest::SetUp();
    testsupport::SeedRandom(1);
}

void PlaceSoldier(int16_t n, int16_t side, int16_t role, int16_t x, int16_t y, int16_t level) {
    ResetMsnChar(n);
    PlaceCharacterAtCell(n, x, y, level);
    MsnChar* c = MsnCharAt(n);
    c->team = side;
    // Odd sides American, even sides German, each in its own uniform, so
    // the sides take each other for enemies.
    const bool american = side % 2 == 1;
    c->nationBit = american ? 1 : 2;
    // 13 contains bit 1 but not 2, and 22 contains 2 but not 1, so each mask leaves out the other
    // side's nation bit.
    c->alliedMask = american ? 13 : 22;
    c->spriteType = american ? 0 : 8;
    c->aiType = role;
    c->ap = 20;
    // Placing a soldier again heals him, so a test sets wounds after this call.
    c->damage = 0;
    c->removed = 0;
    c->posture = kPostureStanding;
    c->facing = 2;
    c->cell[0] = x;
    c->cell[1] = y;
    c->cell[2] = level;
}

void ComputerSide(int16_t side) {
    TeamRecord* t = TeamAt(side);
    t->inPlay = 1;
    t->control = kControlComputer;
    t->soldier = -1;
    t->memberCount = 0;
}

AIEvent Event(uint32_t priority, int32_t state, int32_t side, int32_t soldier) {
    return MakeAIEvent(priority, state, side, soldier);
}

}  // namespace aitest
