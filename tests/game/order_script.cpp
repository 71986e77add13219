#include "order_script.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "map/characters.h"
#include "records/action_code.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/mesh.h"

namespace orderscript {
namespace {

struct Order {
    int16_t code;
    int16_t dx = 0, dy = 0;      // a move's cells from the soldier
    bool atEnemy = false;        // the target: the nearest living enemy
    const char* kind = nullptr;  // the kind of order whose effect is looked for
};
std::deque<Order> g_orders;
int32_t g_orderedSide = -1, g_orderedTurn = -1;

// The order given last and what its soldier had then.
struct Given {
    const char* kind = nullptr;
    int16_t soldier = -1, ap = 0;
} g_given;

// The nearest soldier of another side that is on the map and alive.
int16_t NearestEnemy(const MsnChar& me) {
    int16_t best = -1;
    int32_t bestDistance = 0;
    for (int16_t s = 0; s < kMissionSlots; ++s) {
        const MsnChar& c = g_MsnChar[s];
        if (c.team < 0 || c.team == me.team || !IsPlacementSlotUsed(s) || c.damage >= 80) continue;
        const int32_t d = std::abs(c.cell[0] - me.cell[0]) + std::abs(c.cell[1] - me.cell[1]);
        if (best < 0 || d < bestDistance) best = s, bestDistance = d;
    }
    return best;
}

// The definition of the first explosive (category 2) the soldier carries; -1 none.
int16_t CarriedExplosive(int16_t soldier) {
    const MsnChar* c = MsnCharAt(soldier);
    if (!c) return -1;
    for (const auto& location : c->mesh)
        for (const auto& column : location)
            for (int16_t item : column) {
                int16_t category = 0, def = -1;
                if (item >= 0 && GetItemTypeAndDef(item, &category, &def) == 1 && category == 2) return def;
            }
    return -1;
}

void PlanTurn(int kind, int way) {
    static const int16_t kStep[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    const int16_t dx = kStep[way][0], dy = kStep[way][1];
    auto move = [&](int cells, const char* what) {
        return Order{ACTION_MOVE, int16_t(dx * cells), int16_t(dy * cells), false, what};
    };
    auto at = [](int16_t code, const char* what) { return Order{code, 0, 0, true, what}; };
    auto here = [](int16_t code, const char* what) { return Order{code, 0, 0, false, what}; };
    // Shots and throws go the other way, four cells off: they are fired,
    // drawn, traced and burst, but a game of twenty turns keeps its soldiers.
    auto away = [&](int16_t code, const char* what) {
        return Order{code, int16_t(-4 * dx), int16_t(-4 * dy), false, what};
    };
    switch (kind) {
    case 0: g_orders = {{ACTION_MT_WALK}, move(2, "walk"), {ACTION_TURN}}; break;
    case 1: g_orders = {{ACTION_MT_RUN}, move(3, "run"), {ACTION_MT_WALK}}; break;
    case 2: g_orders = {{ACTION_PRONE}, {ACTION_MT_CRAWL}, move(1, "crawl"), {ACTION_STAND}, {ACTION_MT_WALK}}; break;
    case 3: g_orders = {away(ACTION_FIRE_GUN, "fire"), {ACTION_KNEEL}, away(ACTION_FIRE_GUN, "fire"), {ACTION_STAND}}; break;
    case 4: g_orders = {{ACTION_AIMSHOT}, away(ACTION_FIRE_GUN, "fire aimed"), {ACTION_AIMSHOT}}; break;
    case 5:
        g_orders = {{ACTION_TOGGLE_TOF}, away(ACTION_FIRE_GUN, "fire other mode"), {ACTION_TOGGLE_TOF}, {ACTION_LOAD}};
        break;
    case 6: g_orders = {away(ACTION_GRENADE, "throw"), {ACTION_LOOK}}; break;
    case 7: g_orders = {here(ACTION_DOOR, "door"), move(1, nullptr), here(ACTION_DOOR, "door"), here(ACTION_CUTWIRE, "wire")}; break;
    case 8: g_orders = {away(ACTION_EXPLODE, "charge"), {ACTION_PNTSAVE}, {ACTION_PNTSAVE}}; break;
    case 9: g_orders = {move(1, nullptr), at(ACTION_HAND_TO_HAND, "hand-to-hand")}; break;
    case 10: g_orders = {here(ACTION_FIRSTAID, "first aid"), here(ACTION_UNJAM, "unjam")}; break;
    default:
        g_orders = {away(ACTION_ENTER_TNK, "enter vehicle"), away(ACTION_FIRE_TANK, "fire vehicle"),
                    away(ACTION_CALL_ARTILLERY_1, "support")};
        break;
    }
}

}  // namespace

void Reset() {
    g_orders.clear();
    g_orderedSide = g_orderedTurn = -1;
    g_given = Given{};
}

void NextOrder(int32_t side, int32_t turn, TeamRecord* t, std::string* said) {
    said->clear();
    // The order before has run on every machine by now: it was carried out
    // when it cost its soldier action points.
    if (g_given.kind) {
        const MsnChar* was = MsnCharAt(g_given.soldier);
        *said = std::string("EFFECT ") + (was && was->ap < g_given.ap ? "done " : "refused ") + g_given.kind;
    }
    g_given = Given{};
    if (t->reactionTurn) {
        t->action = ACTION_ENDTURN;
        return;
    }
    const int way = (turn + side) % 8;
    if (g_orderedSide != side || g_orderedTurn != turn) {
        g_orderedSide = side;
        g_orderedTurn = turn;
        PlanTurn((turn + side) % kOrderKinds, way);
    }
    const MsnChar* c = MsnCharAt(t->soldier);
    if (!c || g_orders.empty()) {
        g_orders.clear();
        t->action = ACTION_ENDTURN;
        return;
    }
    const Order o = g_orders.front();
    g_orders.pop_front();
    t->action = o.code;
    t->direction = int16_t(way);
    t->targetX = int16_t(c->cell[0] + o.dx);
    t->targetY = int16_t(c->cell[1] + o.dy);
    t->targetZ = c->cell[2];
    t->targetSoldier = t->soldier;   // first aid on himself unless an enemy is the target
    t->explosive = -1;
    if (o.code == ACTION_GRENADE || o.code == ACTION_EXPLODE) t->explosive = CarriedExplosive(t->soldier);
    if (o.atEnemy) {
        const int16_t enemy = NearestEnemy(*c);
        if (const MsnChar* e = MsnCharAt(enemy)) {
            t->targetX = e->cell[0];
            t->targetY = e->cell[1];
            t->targetZ = e->cell[2];
            t->targetSoldier = enemy;
        }
    }
    // A target off the map would make the others refuse the record.
    t->targetX = std::clamp<int16_t>(t->targetX, 0, kMapWidth - 1);
    t->targetY = std::clamp<int16_t>(t->targetY, 0, kMapHeight - 1);
    // An order the game cannot take as given (no explosive) is a look.
    if ((o.code == ACTION_GRENADE || o.code == ACTION_EXPLODE) && t->explosive < 0) t->action = ACTION_LOOK;
    if (t->action == o.code && o.kind) g_given = Given{o.kind, t->soldier, c->ap};
    char line[96];
    std::snprintf(line, sizeof line, "ORDER %d side %d soldier %d code %d", int(turn), int(side), int(t->soldier),
                  int(t->action));
    *said += (said->empty() ? "" : "\n") + std::string(line);
}

}  // namespace orderscript
