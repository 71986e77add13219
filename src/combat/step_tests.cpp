// The step and height tests.
#include "combat/step_tests.h"

#include "combat/stop_bits.h"
#include "map/cells.h"
#include "map/queries.h"
#include "rules/mesh.h"
#include "rules/rules.h"

// Answers whether a body can step to a neighbouring cell or rise in place, reading the table by
// ground class and direction. A 2 leads one level up: class 1 toward direction 4, for instance. A
// 1 also needs the entered cell to show 1 on the edge facing back.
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

}  // namespace

// The key search comes last, so it runs only for a locked door in the team's area.
bool SB_LockedAgainst(int16_t x, int16_t y, int16_t l, int16_t soldier) {
    return IsCellLockedDoor(x, y, l) && IsCellInTeamArea(x, y, l, soldier) &&
           FindCarriedItemOfCategory(soldier, kKeyCategory, kKeyDefinition) < 0;
}

int16_t SB_CanStep(int16_t x, int16_t y, int16_t level, int16_t dir, int16_t height, int16_t* outX, int16_t* outY,
                   int16_t* outL, int16_t soldier) {
    return SB_CanStepFrom(GetCellBaseClass(x, y, level), x, y, level, dir, height, outX, outY, outL, soldier);
}

int16_t SB_CheckHeight(int16_t x, int16_t y, int16_t level, uint8_t from, uint8_t to) {
    // Staying level or lowering passes without reading the grid, even above 8.
    if (from >= to) return 1;
    if (to > 8) return 0;
    const int32_t b = 3 * level + 1 + (GetCellBaseClass(x, y, level) > 0 ? 1 : 0);
    // Only the newly filled sub-levels are tested: growing 2 to 4 on level 1, class 0, gives mask
    // 3 shifted by 6, bits 6 and 7.
    const uint32_t grow = SB_Shifted((1u << (to - from)) - 1, b + from);
    return (grow & SB_Column(3 * x + 1, 3 * y + 1)) ? 0 : 1;
}
