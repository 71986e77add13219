// The one walk every trace and sight line takes: n = the largest coordinate
// difference steps from A + (0.5, 0.5, 0.5) by (B - A) / n in 32-bit floats,
// each position truncated toward zero. Every machine must walk the same
// sub-cells, so the expressions live here and nowhere else (the build keeps
// them uncontracted): the step is computed once per line and added, and a
// step back returns to the previous position kept, never subtracts.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "combat/stop_bits.h"

struct TraceLine {
    float px, py, pz;
    float sx = 0.0f, sy = 0.0f, sz = 0.0f;
    int32_t n;

    TraceLine(int32_t ax, int32_t ay, int32_t az, int32_t bx, int32_t by, int32_t bz) {
        const int32_t dx = bx - ax, dy = by - ay, dz = bz - az;
        int32_t m = std::abs(dx);
        if (std::abs(dy) > m) m = std::abs(dy);
        if (std::abs(dz) > m) m = std::abs(dz);
        n = m;
        px = float(ax) + 0.5f;
        py = float(ay) + 0.5f;
        pz = float(az) + 0.5f;
        // A line of length 0 does not move (and never divides by 0).
        if (n > 0) {
            sx = float(dx) / float(n);
            sy = float(dy) / float(n);
            sz = float(dz) / float(n);
        }
    }
    void Step() {
        px += sx;
        py += sy;
        pz += sz;
    }
    SubPoint Point() const { return SubPoint{int16_t(int32_t(px)), int16_t(int32_t(py)), int16_t(int32_t(pz))}; }
};

// The cell of a sub-cell point (integer division, as the map stores cells).
inline int16_t SubToCell(int16_t v) { return int16_t(v / 3); }
// The sub-cell's bit in its cell's 27-bit block.
inline uint32_t SubCellBit(const SubPoint& p) {
    return 1u << ((p.x % 3) + 3 * (p.y % 3) + 9 * (p.z % 3));
}
// Inside the traced map: the trace bounds and sub-levels 0..20.
inline bool InsideTraceBounds(const SubPoint& p) {
    return p.x >= TraceBounds.xMin && p.x < TraceBounds.xLimit && p.y >= TraceBounds.yMin &&
           p.y < TraceBounds.yLimit && p.z >= 0 && p.z < kSubZ;
}
