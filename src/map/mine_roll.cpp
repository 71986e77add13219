// The mine roll at mission start and the parametric tween.
#include "map/mine_roll.h"

#include <cmath>
#include <limits>

#include "core/chance.h"
#include "core/texts.h"
#include "map/cells.h"
#include "map/upward.h"
#include "map/mine_settings.h"
#include "records/game_state.h"

int16_t MineDifficultyBonus(int16_t difficulty) {
    switch (difficulty) {
    case 2: return 15;
    case 3: return 20;
    case 4: return 75;
    default: return 0;
    }
}

void SetActiveMinesByChance() {
    RandomSetTag("SetActiveMinesByChance");
    const int16_t difficulty = g_DifficultyLevel;
    // The sum is not capped: a chance of 30 at difficulty 3 makes 50, so a draw of up to 50 keeps
    // the mine, while 100 at difficulty 4 makes 175.
    const int32_t chance = int32_t(GetMineArmingChance()) + MineDifficultyBonus(difficulty);
    for (int16_t level = 0; level < kMapLevels; ++level)
        for (int32_t y = g_MapBounds.y_min; y < g_MapBounds.y_max; ++y)
            for (int32_t x = g_MapBounds.x_min; x < g_MapBounds.x_max; ++x) {
                MapCell* c = CellAt(x, y, level);
                // Cells without a mine leave before the draw, so the number of draws follows the
                // number of mines.
                if (!c || !(c->flags & CELL_MINE)) continue;
                if (chance >= Random(100)) continue;
                c->flags &= ~(CELL_MINE | CELL_MINE_FOUND);
            }
}

namespace {
int32_t ToInt(float v) {
    // Beyond the int range the conversion is undefined: the nearest end.
    if (v >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}
}  // namespace

// The differences are taken in 64 bits because two far ends can lie further apart than 32 bits
// hold. From x1 = 10 to x2 = 20 at t = 0.25 the sum is 10 - 0.25 * -10 = 12.5, stored as 12.
int16_t GetParametricTween(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float t, int32_t* x, int32_t* y) {
    const bool nan = std::isnan(t);
    // Both comparisons are false for a t that is not a number, hence its own test.
    if (nan || t < 0.0f || t > 1.0f) ShowErrorBox("t no in range", "Error in GetParametricTween");
    if (nan) {
        *x = x1;
        *y = y1;
        return 1;
    }
    *x = ToInt(float(x1) - t * float(int64_t(x1) - x2));
    *y = ToInt(float(y1) - t * float(int64_t(y1) - y2));
    return 1;
}
