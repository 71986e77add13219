// The step and height tests.
#include "combat/step_tests.h"

#include "combat/stop_bits.h"
#include "map/cells.h"
#include "map/queries.h"
#include "rules/mesh.h"
#include "rules/rules.h"

const int8_t kDirDX[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
const int8_t kDirDY[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

const int8_t kStepProfile[13][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},     {0, 0, -1, 1, 2, 1, -1, 0},  {-1, 0, -1, 1, -1, 2, -1, 1},
    {-1, 0, 0, 0, -1, 1, 2, 1},   {-1, 1, -1, 0, -1, 1, -1, 2}, {2, 1, -1, 0, 0, 0, -1, 1},
    {-1, 2, -1, 1, -1, 0, -1, 1}, {-1, 1, 2, 1, -1, 0, 0, 0},  {-1, 1, -1, 2, -1, 1, -1, 0},
    {0, 1, -1, 2, 2, 2, -1, 1},   {-1, 1, 0, 1, -1, 2, 2, 2},  {2, 2, -1, 1, 0, 1, -1, 2},
    {-1, 2, 2, 2, -1, 1, 0, 1},
};
namespace {
constexpr int16_t kKeyCategory = 5;   // EQUIPMENT
constexpr int16_t kKeyDefinition = 10;

uint32_t Column(int32_t sx, int32_t sy) { return BlockingGrid ? BlockingGrid->Column(sx, sy) : 0; }

// A shift that stays inside the 32-bit column (the mask is at most 4 bits
// wide and the base at most 3 x 6 + 4).
uint32_t Shifted(uint32_t mask, int32_t by) { return by >= 0 && by < 32 ? mask << by : 0; }

bool SearchMarkOrBlocked(int16_t x, int16_t y, int16_t l) {
    return (CellFlagsAt(x, y, l) & CELL_PATH_VISITED) || CellHasNotEnterableTile(x, y, l);
}

// A locked door the soldier's side has met stops him unless he has the key.
bool LockedAgainst(int16_t x, int16_t y, int16_t l, int16_t soldier) {
    return IsCellLockedDoor(x, y, l) && IsCellInTeamArea(x, y, l, soldier) &&
           FindCarriedItemOfCategory(soldier, kKeyCategory, kKeyDefinition) < 0;
}
}  // namespace

int16_t SB_CanStep(int16_t x, int16_t y, int16_t level, int16_t dir, int16_t height, int16_t* outX, int16_t* outY,
                   int16_t* outL, int16_t soldier) {
    return SB_CanStepFrom(GetCellBaseClass(x, y, level), x, y, level, dir, height, outX, outY, outL, soldier);
}

int16_t SB_CanStepFrom(int16_t c, int16_t x, int16_t y, int16_t level, int16_t dir, int16_t height, int16_t* outX,
                       int16_t* outY, int16_t* outL, int16_t soldier) {
    if (dir < 0 || dir > 7 || height < 0 || height > 4 || level < 0 || level >= kMapLevels) return 0;
    const int16_t dx = kDirDX[dir], dy = kDirDY[dir];
    const uint32_t m = (1u << height) - 1;
    int16_t nx = int16_t(x + dx), ny = int16_t(y + dy), nl = level;
    bool doorway = false;

    if (!SB_StepNotMarked(c, x, y, level, dir)) return 0;
    const int16_t p = StepProfile(c, dir);
    if (CellHasNotEnterableTile(nx, ny, p == 2 ? int16_t(level + 1) : level)) return 0;

    if (dir == 1 || dir == 7) {
        int16_t r = -1;
        if (c == 0 && IsCellSideWall(x, y, level))
            r = level;
        else if (c > 0 && level < 6 && IsCellSideWall(x, y, int16_t(level + 1)))
            r = int16_t(level + 1);
        if (r >= 0 && GetCellSlotClass(x, y, r, dir == 1 ? 2 : 1) == kClassDoor) {
            doorway = true;
            if (LockedAgainst(x, y, r, soldier)) return 0;
        }
    }
    // The body's mask on the edge is needed below even past a doorway.
    uint32_t w = Shifted(m, p + 3 * level + 1);
    if (!doorway && (w & Column(3 * x + 1 + dx, 3 * y + 1 + dy))) return 0;
    doorway = false;

    if (p == 2) {
        nl = int16_t(level + 1);
        w = Shifted(w, 1);
    }
    if (!InPlayableArea(nx, ny) || nl < 0 || nl >= 6) return 0;

    const int16_t c2 = GetCellBaseClass(nx, ny, nl);
    const int16_t back = int16_t((dir + 4) & 7);
    if (p == 1 && StepProfile(c2, back) != 1) return 0;

    if ((dir == 3 || dir == 5) && IsCellSideWall(nx, ny, nl) &&
        GetCellSlotClass(nx, ny, nl, dir == 3 ? 1 : 2) == kClassDoor) {
        doorway = true;
        if (LockedAgainst(nx, ny, nl, soldier)) return 0;
    }
    if (!doorway && (w & Column(3 * nx + 1 - dx, 3 * ny + 1 - dy))) return 0;

    if (c2 == -1) {
        // Off a ledge: only onto a slope one level down that meets the step.
        nl = int16_t(nl - 1);
        if (nl < 0 || SearchMarkOrBlocked(nx, ny, nl)) return 0;
        const int16_t lower = GetCellBaseClass(nx, ny, nl);
        if (lower <= 0 || StepProfile(lower, back) < 0) return 0;
    }
    const int32_t b = 3 * nl + 1 + (c2 > 0 ? 1 : 0);
    if (Shifted(m, b) & Column(3 * nx + 1, 3 * ny + 1)) return 0;
    if (outX) *outX = nx;
    if (outY) *outY = ny;
    if (outL) *outL = nl;
    return 1;
}

int16_t SB_CheckHeight(int16_t x, int16_t y, int16_t level, uint8_t from, uint8_t to) {
    if (from >= to) return 1;
    if (to > 8) return 0;
    const int32_t b = 3 * level + 1 + (GetCellBaseClass(x, y, level) > 0 ? 1 : 0);
    const uint32_t grow = Shifted((1u << (to - from)) - 1, b + from);
    return (grow & Column(3 * x + 1, 3 * y + 1)) ? 0 : 1;
}
