// The influence map: how strongly each cell lies under the eyes and guns of
// the enemies the computer side sees. Static storage (364,000 bytes),
// rebuilt before every computer order.
#include <cstring>

#include "ai/ai.h"

int32_t AIInfluenceMap[kInfluenceCells];
int32_t AIInfluenceWeights[8];

void AIInitInfluenceWeights() {
    AIInfluenceWeights[0] = 5;
    for (int d = 1; d <= 4; ++d) AIInfluenceWeights[d] = 4;
}

namespace {
int32_t Abs(int32_t v) { return v < 0 ? -v : v; }
int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
}  // namespace

void AIBuildInfluenceMap() {
    ++g_AIStats.influenceBuilds;
    std::memset(AIInfluenceMap, 0, sizeof AIInfluenceMap);
    for (int32_t i = 0; i < AIVisibleEnemyCount && i < kMissionSlots; ++i) {
        const MsnChar* e = MsnCharAt(AIVisibleEnemies[i]);
        if (!e) continue;
        // The box: five cells below to four above the enemy in x and y, from
        // level 0 to four levels above him, clipped to the map.
        int32_t cx = e->cell[0], cy = e->cell[1], cl = e->cell[2];
        for (int32_t x = Max(0, cx - 5); x < cx + 5 && x < kInfluenceWidth; ++x) {
            for (int32_t y = Max(0, cy - 5); y < cy + 5 && y < kInfluenceHeight; ++y) {
                int32_t* column = &AIInfluenceMap[x * 700 + y * 7];
                int32_t dxy = Max(Abs(cx - x), Abs(cy - y));
                for (int32_t level = 0; level < cl + 5 && level < kInfluenceLevels; ++level) {
                    int32_t d = Max(dxy, Abs(cl - level));
                    if (d < 8) column[level] += AIInfluenceWeights[d];
                }
            }
        }
    }
}

int32_t AIGetInfluence(int32_t x, int32_t y, int32_t level) {
    if (uint32_t(x) >= uint32_t(kInfluenceWidth) || uint32_t(y) >= uint32_t(kInfluenceHeight) ||
        uint32_t(level) >= uint32_t(kInfluenceLevels))
        return 0;
    return AIInfluenceMap[x * 700 + y * 7 + level];
}

int16_t AIGetInfluenceCost(int32_t x, int32_t y, int32_t level) {
    return int16_t(uint16_t(uint32_t(AIGetInfluence(x, y, level)) & 0xFFFFu));
}
