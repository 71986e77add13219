// The influence map: how strongly each cell lies under the eyes and guns of
// the enemies the computer side sees. Static storage (364,000 bytes),
// rebuilt before every computer order.
#include <cstring>

#include "ai/ai.h"

// g_AIInfluenceMap itself lives with the path search (combat), which reads it.
int32_t g_AIInfluenceWeights[8];

void AIInitInfluenceWeights() {
    g_AIInfluenceWeights[0] = 5;
    for (int d = 1; d <= 4; ++d) g_AIInfluenceWeights[d] = 4;
}

namespace {
int32_t Magnitude(int32_t v) { return v < 0 ? -v : v; }
int32_t Larger(int32_t a, int32_t b) { return a > b ? a : b; }
// to[k] += from[k] for k < n, four lanes at a time (the compiler's default
// cost model leaves a loop of unknown length scalar).
void AddRun(int32_t* to, const int32_t* from, int32_t n) {
    typedef int32_t Lanes __attribute__((vector_size(16)));
    int32_t k = 0;
    for (; k + 4 <= n; k += 4) {
        Lanes a, b;
        std::memcpy(&a, to + k, sizeof a);
        std::memcpy(&b, from + k, sizeof b);
        a += b;
        std::memcpy(to + k, &a, sizeof a);
    }
    for (; k < n; ++k) to[k] += from[k];
}

}  // namespace

void AIBuildInfluenceMap() {
    ++g_AIStats.influenceBuilds;
    std::memset(g_AIInfluenceMap, 0, sizeof g_AIInfluenceMap);
    for (int32_t i = 0; i < g_AIVisibleEnemyCount && i < kMissionSlots; ++i) {
        const MsnChar* e = MsnCharAt(g_AIVisibleEnemies[i]);
        if (!e) continue;
        // The box: five cells below to four above the enemy in x and y, from
        // level 0 to four levels above him, clipped to the map. For one x the
        // box's cells are one run of the map (y-major within x), and that run
        // depends only on the distance in x: six runs are worked out once and
        // added where they belong.
        int32_t cx = e->cell[0], cy = e->cell[1], cl = e->cell[2];
        int32_t y0 = Larger(0, cy - 5);
        int32_t y1 = cy + 5 < kInfluenceHeight ? cy + 5 : kInfluenceHeight;
        if (y1 <= y0) continue;
        int32_t runLength = (y1 - y0) * kInfluenceLevels;
        int32_t column[6][kInfluenceLevels];   // by the distance in x and y
        for (int32_t dxy = 0; dxy < 6; ++dxy)
            for (int32_t level = 0; level < kInfluenceLevels; ++level) {
                int32_t d = Larger(dxy, Magnitude(cl - level));
                column[dxy][level] = level < cl + 5 && d < 8 ? g_AIInfluenceWeights[d] : 0;
            }
        int32_t run[6][10 * kInfluenceLevels];
        for (int32_t dx = 0; dx < 6; ++dx)
            for (int32_t y = y0; y < y1; ++y)
                std::memcpy(&run[dx][(y - y0) * kInfluenceLevels], column[Larger(dx, Magnitude(cy - y))], sizeof column[0]);
        for (int32_t x = Larger(0, cx - 5); x < cx + 5 && x < kInfluenceWidth; ++x) {
            int32_t* to = &g_AIInfluenceMap[InfluenceIndex(x, y0, 0)];
            const int32_t* from = run[Magnitude(cx - x)];
            AddRun(to, from, runLength);
        }
    }
}

int32_t AIGetInfluence(int32_t x, int32_t y, int32_t level) {
    if (uint32_t(x) >= uint32_t(kInfluenceWidth) || uint32_t(y) >= uint32_t(kInfluenceHeight) ||
        uint32_t(level) >= uint32_t(kInfluenceLevels))
        return 0;
    return g_AIInfluenceMap[InfluenceIndex(x, y, level)];
}

int16_t AIGetInfluenceCost(int32_t x, int32_t y, int32_t level) {
    return int16_t(uint16_t(uint32_t(AIGetInfluence(x, y, level)) & 0xFFFFu));
}
