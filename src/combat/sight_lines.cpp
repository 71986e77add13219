// Line of sight and the view cone.
#include "combat/sight_lines.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "combat/stop_bits.h"
#include "combat/trace_line.h"
#include "map/block_index.h"
#include "map/map.h"
#include "map/cells.h"
#include "map/queries.h"
#include "map/view.h"
#include "platform/platform.h"
#include "records/team.h"
#include "rules/turns.h"

int16_t InQuadrant(int32_t ex, int32_t ey, int16_t dir, int32_t tx, int32_t ty) {
    const int32_t dx = tx - ex, dy = ty - ey;
    switch (dir) {
        case 0: return dx <= 0 && dy <= 0;
        case 1: return dy <= -std::abs(dx);
        case 2: return dx >= 0 && dy <= 0;
        case 3: return dx >= std::abs(dy);
        case 4: return dx >= 0 && dy >= 0;
        case 5: return dy >= std::abs(dx);
        case 6: return dx <= 0 && dy >= 0;
        case 7: return dx <= -std::abs(dy);
        default: return 0;
    }
}

int16_t InHalfPlane(int32_t ex, int32_t ey, int16_t dir, int32_t tx, int32_t ty) {
    const int32_t dx = tx - ex, dy = ty - ey;
    switch (dir) {
        case 0: return dx + dy <= 0;
        case 1: return dy <= 0;
        case 2: return dy <= dx;
        case 3: return dx >= 0;
        case 4: return dx + dy >= 0;
        case 5: return dy >= 0;
        case 6: return dy >= dx;
        case 7: return dx <= 0;
        default: return 0;
    }
}

int16_t OutsideRearQuadrant(int32_t ex, int32_t ey, int16_t dir, int32_t tx, int32_t ty) {
    if (dir < 0 || dir > 7) return 0;
    return InQuadrant(ex, ey, int16_t((dir + 4) & 7), tx, ty) ? 0 : 1;
}

static_assert(kSubX == 3 * kMapWidth && kSubY == 3 * kMapHeight && kSubZ == 3 * kMapLevels, "the grid covers the map");

int16_t VisObscurity(int16_t x, int16_t y, int16_t z) {
    if (!StopBits::Inside(x, y, z)) return 0;
    const SubPoint p{x, y, z};
    const uint32_t bit = SubCellBit(p);
    // Inside the grid is inside the map: the cell is there.
    const MapCell& c = g_MapCells[SubToCell(z)][SubToCell(y)][SubToCell(x)];
    int16_t v = 0;
    for (int16_t slot : {1, 2, 3, 0}) {
        const uint16_t s = c.slot[slot];
        if (!SlotPresent(s)) continue;
        const TileAttribute& a = SlotAttribute(s);
        if (!(a.stopSight & bit)) continue;
        const int16_t vis = AttributeValue(a, TA_VISIBILITY_SHIFT);
        if (vis > v) v = vis;
        if (v >= 15) return 15;
    }
    // The S corner column and the top layer come from the neighbours and the
    // floor above: a stop there that no tile of this cell explains is opaque.
    constexpr uint32_t kBorrowed = (1u << 8) | (((1u << 27) - 1) & ~((1u << 17) - 1));
    if (v == 0 && (bit & kBorrowed)) return 15;
    return v;
}

namespace {

void SightBox(const char* tail, int16_t ex, int16_t ey, int16_t ez, int16_t facing, int16_t tx, int16_t ty, int16_t tz,
              const SubPoint* at) {
    char text[256];
    if (at)
        std::snprintf(text, sizeof text, "From %d,%d,%d  Direction %d  To %d,%d,%d \n Obscured: Visibility To %d,%d,%d",
                      ex, ey, ez, facing, tx, ty, tz, at->x, at->y, at->z);
    else
        std::snprintf(text, sizeof text, "From %d,%d,%d  Direction %d  To %d,%d,%d \n %s", ex, ey, ez, facing, tx, ty,
                      tz, tail);
    plat::MessageBox(text, "Visual Stop Bits", 0);
}

}  // namespace

namespace {

// The walk of one sight line. The shown walk marks the line's cells on the
// map and says in a box where it ends; the plain one (every sight pass) keeps
// its position, grid and running sum in registers, with no call in the loop
// but the rare obscurity look-up.
template <bool kShown>
int16_t WalkSightLine(int16_t ex, int16_t ey, int16_t ez, int16_t facing, int16_t tx, int16_t ty, int16_t tz) {
    const Vis* const grid = VisibilityGrid;
    TraceLine line(ex, ey, ez, tx, ty, tz);
    int32_t sum = 0;
    // A line stays about three steps in each cell: its smoke is looked up
    // once per cell and added at every step.
    int16_t lastX = -1, lastY = -1, lastZ = -1, smoke = 0;
    for (int32_t i = 0; i < line.n; ++i) {
        line.Step();
        const SubPoint p = line.Point();
        const int16_t cx = SubToCell(p.x), cy = SubToCell(p.y), cz = SubToCell(p.z);
        const int32_t before = sum;
        if (cx != lastX || cy != lastY || cz != lastZ) {
            // Outside the map (or above level 6) there is no smoke.
            smoke = GetCellSmokeLevel(cx, cy, cz);
            lastX = cx, lastY = cy, lastZ = cz;
        }
        sum += smoke;
        if (grid && grid->TestStopBit(p.x, p.y, p.z)) {
            sum += VisObscurity(p.x, p.y, p.z);
            if (sum >= 15) {
                if constexpr (kShown) SightBox(nullptr, ex, ey, ez, facing, tx, ty, tz, &p);
                return 0;
            }
        }
        if constexpr (kShown) {
            // Shows the line on the map: its cells as exits, where it dims unmarked.
            SetCurrentCell(cx, cy, cz);
            SetCurCellMsnExit(1);
            if (sum != before) UnmarkCellLayer(cx, cy, cz);
        }
    }
    if constexpr (kShown) SightBox("Visibile", ex, ey, ez, facing, tx, ty, tz, nullptr);
    if (sum >= 15) return 0;
    return int16_t(sum + 1);
}

}  // namespace

int16_t CheckLineOfSight(int16_t ex, int16_t ey, int16_t ez, int16_t facing, int16_t tx, int16_t ty, int16_t tz) {
    // 64 bits: points far off the map (a saved game's or a peer's) must
    // still compare as far, not overflow.
    const int64_t dx = tx - ex, dy = ty - ey, dz = tz - ez;
    if (dx * dx + dy * dy + dz * dz > 8281) return 0;
    const bool debug = VisibilityGrid && VisibilityGrid->GetDebugRequest();
    if (!InHalfPlane(ex, ey, facing, tx, ty)) {
        if (debug) SightBox("Obscured: Out of ViewCone", ex, ey, ez, facing, tx, ty, tz, nullptr);
        return 0;
    }
    return debug ? WalkSightLine<true>(ex, ey, ez, facing, tx, ty, tz) : WalkSightLine<false>(ex, ey, ez, facing, tx, ty, tz);
}

namespace {

// A sub-cell's cell as a place (see ColumnPath::kCellsPerLevel), by
// coordinate: x and y give y x width + x, z its level's part.
struct SubCellPlaces {
    uint8_t x[kSubX];
    uint16_t y[kSubY];
    int32_t z[kSubZ];
    constexpr SubCellPlaces() : x(), y(), z() {
        for (int32_t i = 0; i < kSubX; ++i) x[i] = uint8_t(i / 3);
        for (int32_t i = 0; i < kSubY; ++i) y[i] = uint16_t(i / 3 * kMapWidth);
        for (int32_t i = 0; i < kSubZ; ++i) z[i] = i / 3 * kMapWidth * kMapHeight;
    }
};
constexpr SubCellPlaces kSubCellPlaces;

// The lines from one eye to the sub-levels of one column. Where the height
// difference is no larger than the horizontal one, every such line takes
// the same number of steps, so the same horizontal positions, steps and
// grid columns: these are walked once, as far as any line needs them, and
// each line then walks only its height. Every position is the one the
// line's own walk gives (the same sums in the same order).
class ColumnPath {
public:
    // A line within reach (CheckLineOfSight's first test) has at most 91 steps.
    static constexpr int32_t kMaxSteps = 91;

    ColumnPath(int32_t ex, int32_t ey, int32_t tx, int32_t ty) : grid_(VisibilityGrid) {
        // Every step's position lies between the two ends (a step moves at
        // most 1 in x and y, and the float error over 91 steps stays far
        // below half a sub-cell): where both ends are in the grid, so is
        // every step, and its column and cell are read without bounds tests.
        auto inGrid = [](int32_t x, int32_t y) { return uint32_t(x) < uint32_t(kSubX) && uint32_t(y) < uint32_t(kSubY); };
        if (grid_ && inGrid(ex, ey) && inGrid(tx, ty)) columns_ = grid_->ColumnData(0, 0);
        const int32_t dx = tx - ex, dy = ty - ey;
        n_ = std::abs(dx) > std::abs(dy) ? std::abs(dx) : std::abs(dy);
        px_ = float(ex) + 0.5f;
        py_ = float(ey) + 0.5f;
        if (n_ > 0) {
            sx_ = float(dx) / float(n_);
            sy_ = float(dy) / float(n_);
        }
    }
    int32_t Steps() const { return n_; }

    // A line from height ez to tz, |tz - ez| <= Steps() <= kMaxSteps: as
    // the plain walk of CheckLineOfSight.
    int16_t Walk(int32_t ez, int32_t tz) {
        float pz = float(ez) + 0.5f;
        const float sz = HeightStep(ez, tz);
        // The steps where this line is at the sub-level the last line from
        // the same eye was at are the same sub-cells, so the same smoke and
        // stops: its sum there is the one kept. A sum from 15 on stays so.
        int32_t k = 0, sum = 0;
        if (ez == keptEye_) {
            for (float next = pz + sz; k < kept_ && int16_t(int32_t(next)) == keptZ_[k]; next += sz) {
                pz = next;
                ++k;
            }
            if (k > 0) sum = keptSum_[k - 1];
            if (sum >= 15) return 0;
        }
        keptEye_ = ez;
        // The smoke is a cell's: looked up where the line enters a cell.
        const auto smoke = [this](bool inGrid, int32_t at, int32_t k, int16_t cz) {
            // No smoke off the map or off its levels.
            return inGrid || (cell_[k] != kOffMap && uint32_t(cz) < uint32_t(kMapLevels))
                       ? int32_t(SmokeLevelOfFlags((&g_MapCells[0][0][0])[at].flags))
                       : 0;
        };
        sum = InGrid(ez, tz) ? WalkHeight<true, true>(k, pz, sz, sum, smoke) : WalkHeight<true, false>(k, pz, sz, sum, smoke);
        return sum >= 15 ? 0 : int16_t(sum + 1);
    }

    // A cone's line from height ez to tz, |tz - ez| <= Steps() <= kMaxSteps:
    // as VisMarkSightLine's walk, the same marks in the same order.
    void Mark(int32_t ez, int32_t tz, uint8_t bit) {
        const auto mark = [this, bit](bool inGrid, int32_t at, int32_t k, int16_t cz) {
            int16_t cx, cy;
            CellOf(k, &cx, &cy);
            const MapCell* c = inGrid ? &g_MapCells[0][0][0] + at : CellAt(cx, cy, cz);
            if (c && !(c->layer & bit) && MarkCellLayer(cx, cy, cz) == 1) DrawMinimapCell(cx, cy);
            return int32_t(0);
        };
        const float pz = float(ez) + 0.5f, sz = HeightStep(ez, tz);
        if (InGrid(ez, tz))
            WalkHeight<false, true>(0, pz, sz, 0, mark);
        else
            WalkHeight<false, false>(0, pz, sz, 0, mark);
    }

private:
    // A step's cell is y x width + x plus its level x kCellsPerLevel: one
    // number per cell, so one comparison tells where a line enters a cell.
    // Off the map the x and y part is kOffMap, far from every cell's
    // whatever the level (|cz| < 11,000 for a 16-bit height); kNoPlace is
    // no step's.
    static constexpr int32_t kCellsPerLevel = kMapWidth * kMapHeight;
    static constexpr int32_t kOffMap = 1 << 29;
    static constexpr int32_t kNoPlace = INT32_MIN;

    float HeightStep(int32_t ez, int32_t tz) const { return n_ > 0 ? float(tz - ez) / float(n_) : 0.0f; }
    // The cell of step k.
    void CellOf(int32_t k, int16_t* cx, int16_t* cy) const {
        if (columns_) {
            *cx = int16_t(cell_[k] % kMapWidth);
            *cy = int16_t(cell_[k] / kMapWidth);
        } else {
            *cx = cx_[k];
            *cy = cy_[k];
        }
    }
    // Whether a line from height ez to tz stays in the grid: the path does,
    // and so does every height, which lies between the two (as x and y do).
    bool InGrid(int32_t ez, int32_t tz) const {
        return columns_ && uint32_t(ez) < uint32_t(kSubZ) && uint32_t(tz) < uint32_t(kSubZ);
    }

    // The walk of a line's height along the path from step `from`, at
    // height pz with the sum so far: enter(kInGrid, at, k, cz) is told of
    // each cell the line enters (and of the first step's), at its place,
    // and answers what each of its steps there adds; the stops met add
    // their obscurity. The sum, from 15 on where a stop ends the walk. kKeep
    // keeps the line's sub-levels and sums for the next line from the eye;
    // kInGrid: the line is in the grid (InGrid), no step is tested for it.
    template <bool kKeep, bool kInGrid, class Enter>
    int32_t WalkHeight(int32_t from, float pz, float sz, int32_t sum, Enter enter) {
        int32_t place = kNoPlace, each = 0;
        for (int32_t k = from; k < n_; ++k) {
            if (k == have_) Extend();
            pz += sz;
            const int16_t z = int16_t(int32_t(pz));
            const int32_t at = cell_[k] + (kInGrid ? kSubCellPlaces.z[z] : SubToCell(z) * kCellsPerLevel);
            if (at != place) {
                place = at;
                each = enter(kInGrid, at, k, SubToCell(z));
            }
            sum += each;
            const bool stop = (kInGrid || uint32_t(z) < uint32_t(kSubZ)) && ((column_[k] >> z) & 1u);
            if (stop) sum += VisObscurity(x_[k], y_[k], z);
            if constexpr (kKeep) {
                keptZ_[k] = z;
                keptSum_[k] = sum;
                kept_ = k + 1;
            }
            if (stop && sum >= 15) return sum;
        }
        return sum;
    }

    void Extend() {
        const int32_t k = have_++;
        px_ += sx_;
        py_ += sy_;
        if (columns_) {
            // In the grid: the cell's x and y are kept only in its place
            // (CellOf).
            const int32_t x = int32_t(px_), y = int32_t(py_);
            x_[k] = int16_t(x);
            y_[k] = int16_t(y);
            cell_[k] = kSubCellPlaces.y[y] + kSubCellPlaces.x[x];
            column_[k] = columns_[x * kSubY + y];
            return;
        }
        const int16_t x = int16_t(int32_t(px_)), y = int16_t(int32_t(py_));
        x_[k] = x;
        y_[k] = y;
        cx_[k] = SubToCell(x);
        cy_[k] = SubToCell(y);
        const bool onMap = uint32_t(cx_[k]) < uint32_t(kMapWidth) && uint32_t(cy_[k]) < uint32_t(kMapHeight);
        cell_[k] = onMap ? cy_[k] * kMapWidth + cx_[k] : kOffMap;
        // Outside the grid's columns nothing stops (Column answers 0).
        column_[k] = grid_ ? grid_->Column(x, y) : 0;
    }

    const Vis* grid_;
    // The grid's columns where the whole path is in the grid, else null.
    const uint32_t* columns_ = nullptr;
    float px_, py_, sx_ = 0.0f, sy_ = 0.0f;
    int32_t n_ = 0, have_ = 0;
    // Positions; cells where the path leaves the grid.
    int16_t x_[kMaxSteps], y_[kMaxSteps], cx_[kMaxSteps], cy_[kMaxSteps];
    int32_t cell_[kMaxSteps];
    uint32_t column_[kMaxSteps];
    // The last kept line: its eye height, steps walked, sub-levels and sums.
    int32_t keptEye_ = -1, kept_ = 0;
    int16_t keptZ_[kMaxSteps];
    int32_t keptSum_[kMaxSteps];
};

}  // namespace

int16_t CheckColumnOfSight(int16_t ex, int16_t ey, int16_t ez, int16_t facing, int16_t tx, int16_t ty, int16_t base,
                           int16_t count) {
    // A debug request shows each line's walk and its end in a box.
    if ((VisibilityGrid && VisibilityGrid->GetDebugRequest()) || count <= 0) {
        for (int16_t i = 0; i < count; ++i)
            if (const int16_t r = CheckLineOfSight(ex, ey, ez, facing, tx, ty, int16_t(base + i))) return r;
        return 0;
    }
    // CheckLineOfSight's two tests before the walk, per line: within reach,
    // and (the same for every line of a column) on the facing's side.
    if (!InHalfPlane(ex, ey, facing, tx, ty)) return 0;
    const int64_t dx = tx - ex, dy = ty - ey;
    if (dx * dx + dy * dy > 8281) return 0;
    ColumnPath path(ex, ey, tx, ty);
    for (int16_t i = 0; i < count; ++i) {
        const int16_t tz = int16_t(base + i);
        const int64_t dz = tz - ez;
        if (dx * dx + dy * dy + dz * dz > 8281) continue;
        const int16_t r = std::abs(dz) <= path.Steps() ? path.Walk(ez, tz) : WalkSightLine<false>(ex, ey, ez, facing, tx, ty, tz);
        if (r) return r;
    }
    return 0;
}

void VisMarkSightLine(int16_t ex, int16_t ey, int16_t ez, int16_t facing, int16_t tx, int16_t ty, int16_t tz) {
    if (!InQuadrant(ex, ey, facing, tx, ty)) return;
    TraceLine line(ex, ey, ez, tx, ty, tz);
    int32_t sum = 0;
    // A line stays about three steps in each cell and never comes back to
    // one: the cell is marked (and drawn) when the line enters it; marking
    // it again at its other steps would change and draw nothing more. Nor
    // does marking a cell that already carries the filter's layer mark (the
    // cells near the eye, which every line of a cone crosses).
    const int16_t filter = GetLayerFilter();
    const uint8_t bit = filter >= 0 && filter <= 7 ? uint8_t(1u << filter) : 0;
    // Marking and drawing a cell never makes or destroys the grid.
    const Vis* const grid = VisibilityGrid;
    int16_t lastX = -1, lastY = -1, lastZ = -1;
    for (int32_t i = 0; i < line.n; ++i) {
        line.Step();
        const SubPoint p = line.Point();
        const int16_t cx = SubToCell(p.x), cy = SubToCell(p.y), cz = SubToCell(p.z);
        if (cx != lastX || cy != lastY || cz != lastZ) {
            lastX = cx, lastY = cy, lastZ = cz;
            const MapCell* c = CellAt(cx, cy, cz);
            if (c && !(c->layer & bit) && MarkCellLayer(cx, cy, cz) == 1) DrawMinimapCell(cx, cy);
        }
        if (grid && grid->TestStopBit(p.x, p.y, p.z)) {
            sum += VisObscurity(p.x, p.y, p.z);
            if (sum >= 15) return;
        }
    }
}

void VisMarkViewCone(int16_t x, int16_t y, int16_t level, int16_t facing, int16_t range) {
    if (facing < 0 || facing > 7) return;
    const int32_t ex = 3 * x + 1, ey = 3 * y + 1, ez = 3 * level + 1;
    const int16_t savedFilter = GetLayerFilter();
    // The marks are those of the nation whose side is on turn; a side with
    // nobody on the map leaves the filter as it is.
    const int16_t nation = GetNationOfTeam(CurrentSide);
    if (nation >= 0) SetLayerFilter(nation);
    if (range <= 16 && !IsBlockPatternSet(x, y, facing)) {
        SetLayerFilter(savedFilter);
        return;
    }
    const int32_t r = 3 * range;
    const int32_t firstX = 3 * g_MapBounds.x_min, firstY = 3 * g_MapBounds.y_min;
    int32_t xHi = ex + r < 3 * g_MapBounds.x_max - 1 ? ex + r : 3 * g_MapBounds.x_max - 1;
    int32_t yHi = ey + r < 3 * g_MapBounds.y_max - 1 ? ey + r : 3 * g_MapBounds.y_max - 1;
    int32_t xLo = r < ex ? ex - r : firstX;
    int32_t yLo = (facing == 1 ? r <= ey : r < ey) ? ey - r : firstY;
    if (facing == 5 || facing == 7) {
        xLo = ex - r > firstX ? ex - r : firstX;
        yLo = ey - r > firstY ? ey - r : firstY;
    }
    // Targets are cell centres: coordinates that differ from the eye's by
    // multiples of 3. The border is the outermost such line on each side.
    auto alignUp = [](int32_t v, int32_t e) { return e + ((v - e) >= 0 ? (v - e + 2) / 3 : -((e - v) / 3)) * 3; };
    auto alignDown = [](int32_t v, int32_t e) { return e + ((v - e) >= 0 ? (v - e) / 3 : -((e - v + 2) / 3)) * 3; };
    const int32_t axLo = alignUp(xLo, ex), axHi = alignDown(xHi, ex);
    const int32_t ayLo = alignUp(yLo, ey), ayHi = alignDown(yHi, ey);
    // The lines to one target share their horizontal walk where none is
    // steeper than it is long (see ColumnPath); the others walk alone.
    const int16_t eyeX = int16_t(ex), eyeY = int16_t(ey), eyeZ = int16_t(ez);
    const int16_t filter = GetLayerFilter();
    const uint8_t bit = filter >= 0 && filter <= 7 ? uint8_t(1u << filter) : 0;
    auto markTo = [&](int16_t tx, int16_t ty, std::initializer_list<int16_t> heights) {
        if (!InQuadrant(eyeX, eyeY, facing, tx, ty)) return;
        const int32_t across = std::max(std::abs(tx - eyeX), std::abs(ty - eyeY));
        if (across > ColumnPath::kMaxSteps) {
            for (const int16_t z : heights) VisMarkSightLine(eyeX, eyeY, eyeZ, facing, tx, ty, z);
            return;
        }
        ColumnPath path(eyeX, eyeY, tx, ty);
        for (const int16_t z : heights) {
            if (std::abs(z - eyeZ) <= across)
                path.Mark(eyeZ, z, bit);
            else
                VisMarkSightLine(eyeX, eyeY, eyeZ, facing, tx, ty, z);
        }
    };
    for (int32_t ty = ayLo; ty <= ayHi; ty += 3) {
        for (int32_t tx = axLo; tx <= axHi; tx += 3) {
            if (!InQuadrant(ex, ey, facing, tx, ty)) continue;
            const bool border = tx == axLo || tx == axHi || ty == ayLo || ty == ayHi;
            if (border)
                markTo(int16_t(tx), int16_t(ty), {1, 4, 7, 10, 13, 16, 19});
            else
                markTo(int16_t(tx), int16_t(ty), {1, 20});
        }
    }
    SetLayerFilter(savedFilter);
}

void VisMarkViewAround(int16_t x, int16_t y, int16_t level, int16_t facing, int16_t range) {
    if (facing < 0 || facing > 7) return;
    VisMarkViewCone(x, y, level, facing, range);
    VisMarkViewCone(x, y, level, int16_t((facing + 2) & 7), range);
    VisMarkViewCone(x, y, level, int16_t((facing + 6) & 7), range);
}
