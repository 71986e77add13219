/*
 * Searches cell by cell for the cheapest-ranked way to a target and leaves the route as forward
 * links in the caller's node pool. Find refuses bad arguments, prepares the soldiers' bodies in
 * the blocking grid, calls Search and puts the bodies back. Search appends a node for each step it
 * accepts, and Insert threads it into an open list kept in the nodes' own next fields. Visited
 * marks and the current cell are map state, so the order of preparing, searching and restoring
 * matters.
 */
#include "path_oracle.h"

#include <vector>

#include "combat/step_tests.h"
#include "combat/stop_bits.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/queries.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/rules.h"

namespace pathoracle {

namespace {

bool OnMap(int16_t x, int16_t y, int16_t l) {
    return x >= 0 && x < kMapWidth && y >= 0 && y < kMapHeight && l >= 0 && l < kMapLevels;
}

void RefreshBody(int16_t x, int16_t y, int16_t l) {
    SB_RefreshCell(x, y, l);
    if (l < 6) SB_RefreshCell(x, y, int16_t(l + 1));
}

// Links n into the list behind every node of rank less or equal.
void Insert(PathNode* p, int16_t* head, int16_t n) {
    // A tie with the head goes on to the walk: a new 5 put into 3, 5, 5, 8 lands before the 8, so
    // equal ranks leave in order of creation.
    if (*head < 0 || p[n].f < p[*head].f) {
        p[n].next = *head;
        *head = n;
        return;
    }
    int16_t at = *head;
    while (p[at].next >= 0 && p[p[at].next].f <= p[n].f) at = p[at].next;
    p[n].next = p[at].next;
    p[at].next = n;
}

int16_t Search(Form form, PathNode* p, int16_t size, int16_t sx, int16_t sy, int16_t sl, int16_t startDir, int16_t tx,
               int16_t ty, int16_t tl, int16_t moveType, int16_t soldier, int16_t* made) {
    const MsnChar* mover = MsnCharAt(soldier);
    const int16_t alternate = moveType == 4 ? 1 : 4;
    // Weights only the stored terrain byte, never the cost: MOVECOST 3 is kept as 9, 6 or 3, while
    // g grows by 3 each time.
    const int16_t weight = mover->moveMode == 0 ? 3 : mover->moveMode == 1 ? 2 : 1;
    p[0] = PathNode{};
    p[0].x = uint8_t(sx);
    p[0].y = uint8_t(sy);
    p[0].level = uint8_t(sl);
    p[0].f = PathRank(0, sx - tx, sy - ty, sl - tl);
    const int16_t startHeight = form.full ? int16_t(mover->posture & 7) : moveType;
    // Direction sits in bits 1 to 3 and height in bits 4 to 6: 3 and 4 give 6 | 64 = 70.
    p[0].flags = uint8_t(((startDir & 7) << 1) | ((startHeight & 7) << 4));
    int32_t last = 0;
    int16_t head = -1;
    SetCellBit(sx, sy, sl, CELL_PATH_VISITED, 1);

    int16_t result = -1;
    bool done = false;
    for (int16_t current = 0; current >= 0 && !done;) {
        PathNode& c = p[current];
        c.flags |= kPathClosed;
        int16_t heights[2] = {moveType, alternate};
        int16_t tries = form.full ? 2 : 1;
        // A prone node with no room to stand tries only the crawl, so the step out from under an
        // obstacle is still made prone.
        if (form.full && moveType == 4 && PathNodeHeight(c) == 1 && !SB_CheckHeight(c.x, c.y, c.level, 1, 4)) {
            heights[0] = 1;
            tries = 1;
        }
        for (int16_t d = 0; d < 8 && !done; ++d) {
            int16_t nx = 0, ny = 0, nl = 0, s = -1;
            for (int16_t t = 0; t < tries && s < 0; ++t)
                if (SB_CanStep(c.x, c.y, c.level, d, heights[t], &nx, &ny, &nl, soldier)) s = heights[t];
            if (s < 0) continue;
            // A full pool ends the search with result still -1, before anything is written past
            // the end.
            if (last + 1 >= size) {
                done = true;
                break;
            }
            // The step's cost, term by term.
            const bool straight = nl == c.level && (nx == c.x || ny == c.y);
            const int16_t turn = PathTurnCost(PathNodeDirection(c), d);
            const TileAttribute* groundTile = GetCellSlotAttribute(nx, ny, nl, 0);
            const int32_t terrain = groundTile ? AttributeValue(*groundTile, TA_MOVECOST_SHIFT) : 0;
            const int32_t stance = s == moveType ? 0 : 2;
            // The low half is read as signed, so 0x7FFFFFFF counts as -1 and a step can lower g.
            const int32_t influence =
                form.ex ? int16_t(uint16_t(g_AIInfluenceMap[InfluenceIndex(nx, ny, nl)] & 0xFFFF)) : 0;
            const int16_t state = GetCellSmoke(nx, ny, nl);
            const int32_t burning = state >= 1 && state <= 4 ? 100 : 0;
            // A straight crawled step by a walker who prefers to stand, on MOVECOST 1, costs 1 + 0
            // + 1 + 2 = 4.
            const int32_t g = c.g + (straight ? 1 : 2) + turn + terrain + stance + influence + burning;
            PathNode node{};
            node.f = PathRank(g, nx - tx, ny - ty, nl - tl);
            node.g = g;
            node.link = current;
            node.turn = uint8_t(turn);
            node.terrain = uint8_t(terrain * weight);
            node.x = uint8_t(nx);
            node.y = uint8_t(ny);
            node.level = uint8_t(nl);
            node.flags = uint8_t((d << 1) | ((s & 7) << 4));
            p[++last] = node;
            Insert(p, &head, int16_t(last));
            SetCellPathVisited(nx, ny, nl, 1);
            SetCurrentCell(nx, ny, nl);
            // The goal is tested as a node is made.
            done = nx == tx && ny == ty && nl == tl;
            if (done) result = 1;
        }
        if (done) break;
        current = head;
        if (current >= 0) {
            head = p[current].next;
            p[current].next = -1;
        }
    }
    // Runs on failure too; the pool lists each cell marked here, the start included.
    for (int32_t i = 0; i <= last; ++i) SetCellBit(p[i].x, p[i].y, p[i].level, CELL_PATH_VISITED, 0);
    while (head >= 0) {
        const int16_t n = head;
        head = p[n].next;
        p[n].next = -1;
    }
    if (result == 1) {
        // The chain from the target back to the start, then linked forward.
        std::vector<int16_t> chain{int16_t(last)};
        while (chain.back() != 0) chain.push_back(p[chain.back()].link);
        // Until now link named the parent, hence the copy first: chain 5, 2, 0 becomes 0 to 2 to
        // 5.
        for (size_t k = chain.size(); k-- > 1;) p[chain[k]].link = chain[k - 1];
        p[last].link = -1;
    }
    *made = int16_t(last + 1);
    return result;
}

}  // namespace

int16_t Find(Form form, PathNode* pool, int16_t poolSize, int16_t sx, int16_t sy, int16_t sl, int16_t startDir,
             int16_t tx, int16_t ty, int16_t tl, int16_t moveType, int16_t soldier, int16_t* made) {
    *made = 0;
    if (!pool || poolSize <= 0 || !MsnCharAt(soldier) || (moveType != 1 && moveType != 4) || !OnMap(sx, sy, sl) ||
        !OnMap(tx, ty, tl))
        return -1;
    int16_t lifted = -1;
    if (form.ex) {
        // The body on the target is lifted so that the path may end there.
        lifted = FindCharacterAtCell(tx, ty, tl);
        if (lifted >= 0) SetSoldierBodyCells(lifted, 0);
    }
    if (form.full)
        for (int16_t i = 0; i < kMissionSlots; ++i) {
            int16_t x = 0, y = 0, l = 0;
            if (!IsSoldierAlive(i) || !GetRegCharCell(i, &x, &y, &l)) continue;
            if (RedrawSoldierVisibility(CurrentSide, i, 0) == 0) RefreshBody(x, y, l);
        }
    const int16_t result = Search(form, pool, poolSize, sx, sy, sl, startDir, tx, ty, tl, moveType, soldier, made);
    if (form.full)
        for (int16_t i = 0; i < kMissionSlots; ++i) {
            int16_t x = 0, y = 0, l = 0;
            if (!IsSoldierAlive(i) || !GetRegCharCell(i, &x, &y, &l)) continue;
            // Bodies return to the grid before the viewing side's pass, which may clear the
            // occupied mark of a soldier it does not see.
            SetCellOccupied(x, y, l, 1);
            RefreshBody(x, y, l);
            RedrawSoldierVisibility(ViewingSide, i, 0);
        }
    if (lifted >= 0) SetSoldierBodyCells(lifted, 1);
    return result;
}

}  // namespace pathoracle
