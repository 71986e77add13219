// The object sets of the sample data root: the sprite files of the sample
// tile sets ("ground", "lwall", "rwall", "objects"), the damage set
// "cgendam", the fixed sets every map has ("can", "token", "people",
// "turret"), the engine's own sprites "specials.obj", the scenario
// builder's own pictures "Builder.obj", and "Sets/Msn01.set",
// the set file of the map the scenario builder starts with.
//
// Each image is drawn around the cell's anchor, the top-left corner of the
// cell's 128 x 64 diamond box, and stored measured from the artist's frame
// point (209, 320), as the set loader expects. The art keeps to large areas
// of one colour with dark outlines, so every tile still reads when the map
// is drawn at a quarter or a sixteenth of its size; labels are for the full
// size only.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "map/object_sets.h"
#include "mkdata/mkdata.h"
#include "sprite/rle_encode.h"

namespace mkdata {
namespace {

constexpr uint8_t kClear = 0;

// Compass directions on screen: N is the diamond's top corner, E its right
// corner; the in-between ones point at the edges' middles.
struct Dir {
    int dx, dy;
};
constexpr Dir kCompass[8] = {{0, -2}, {2, -1}, {2, 0}, {2, 1}, {0, 2}, {-2, 1}, {-2, 0}, {-2, -1}};

// A drawing around the cell anchor: room above for walls and trees, and to
// both sides for things that reach over the cell's edges.
class Art {
public:
    static constexpr int kW = 320, kH = 320, kOx = 96, kOy = 200;
    Art() : px_(size_t(kW) * kH, kClear) {}

    void Set(int x, int y, uint8_t c) {
        x += kOx, y += kOy;
        if (x >= 0 && y >= 0 && x < kW && y < kH) px_[size_t(y) * kW + size_t(x)] = c;
    }
    uint8_t Get(int x, int y) const {
        x += kOx, y += kOy;
        return x >= 0 && y >= 0 && x < kW && y < kH ? px_[size_t(y) * kW + size_t(x)] : kClear;
    }
    // Every pixel of the region (x0..x1, y0..y1) for which colour gives a
    // non-clear value.
    void Paint(int x0, int y0, int x1, int y1, const std::function<uint8_t(int, int)>& colour) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (uint8_t c = colour(x, y)) Set(x, y, c);
    }
    void Rect(int x0, int y0, int x1, int y1, uint8_t c) {
        Paint(x0, y0, x1, y1, [&](int, int) { return c; });
    }
    // A filled ellipse; in kClear it cuts a hole.
    void Disc(int cx, int cy, int rx, int ry, uint8_t c) {
        for (int y = cy - ry; y <= cy + ry; ++y)
            for (int x = cx - rx; x <= cx + rx; ++x) {
                const double u = double(x - cx) / rx, v = double(y - cy) / ry;
                if (u * u + v * v <= 1.0) Set(x, y, c);
            }
    }
    void Line(int x0, int y0, int x1, int y1, uint8_t c, int thick = 1) {
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            const int x = steps ? x0 + (x1 - x0) * i / steps : x0, y = steps ? y0 + (y1 - y0) * i / steps : y0;
            for (int t = 0; t < thick; ++t)
                for (int u = 0; u < thick; ++u) Set(x + t - thick / 2, y + u - thick / 2, c);
        }
    }
    // A convex polygon (points in order), each pixel whose centre lies inside.
    void Polygon(const std::vector<std::pair<int, int>>& pts, const std::function<uint8_t(int, int)>& colour) {
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -(1 << 20), y1 = -(1 << 20);
        for (auto [x, y] : pts) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        Paint(x0, y0, x1, y1, [&](int x, int y) {
            int sign = 0;
            for (size_t i = 0; i < pts.size(); ++i) {
                const auto [ax, ay] = pts[i];
                const auto [bx, by] = pts[(i + 1) % pts.size()];
                // Doubled coordinates: the pixel centre is (2x + 1, 2y + 1).
                const long cross = long(2 * bx - 2 * ax) * long(2 * y + 1 - 2 * ay) - long(2 * by - 2 * ay) * long(2 * x + 1 - 2 * ax);
                const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
                if (s && sign && s != sign) return kClear;
                if (s) sign = s;
            }
            return colour(x, y);
        });
    }
    // The cell's diamond, raised by lift pixels.
    void Diamond(const std::function<uint8_t(int, int)>& colour, int lift = 0) {
        Paint(0, -lift, 127, 63 - lift, [&](int x, int y) {
            const int yy = y + lift;
            return std::abs(2 * x + 1 - 128) + std::abs(4 * yy + 2 - 128) <= 128 ? colour(x, yy) : kClear;
        });
    }
    void DiamondEdge(uint8_t c, int lift = 0, int thick = 1) {
        Line(64, 0 - lift, 127, 31 - lift, c, thick), Line(127, 32 - lift, 64, 63 - lift, c, thick);
        Line(63, 63 - lift, 0, 32 - lift, c, thick), Line(0, 31 - lift, 63, 0 - lift, c, thick);
    }
    // An arrow from the cell's centre towards a compass direction.
    void Arrow(int cx, int cy, int dir, int length, uint8_t c, int thick = 3) {
        const Dir d = kCompass[dir & 7];
        const double n = std::sqrt(double(d.dx * d.dx + d.dy * d.dy));
        const double ux = d.dx / n, uy = d.dy / n;
        const int tx = cx + int(std::lround(ux * length)), ty = cy + int(std::lround(uy * length));
        Line(cx, cy, tx, ty, c, thick);
        const double hx = -ux * length * 0.4, hy = -uy * length * 0.4;
        Line(tx, ty, tx + int(std::lround(hx - uy * length * 0.3)), ty + int(std::lround(hy + ux * length * 0.3)), c, thick);
        Line(tx, ty, tx + int(std::lround(hx + uy * length * 0.3)), ty + int(std::lround(hy - ux * length * 0.3)), c, thick);
    }
    // Text centred on (cx, cy) with a dark shadow.
    void Text(int cx, int cy, const std::string& s, uint8_t c);
    // A dark line around every drawn pixel that borders a clear one.
    void Outline(uint8_t c) {
        const Art copy = *this;
        for (int y = -kOy; y < kH - kOy; ++y)
            for (int x = -kOx; x < kW - kOx; ++x) {
                if (copy.Get(x, y) != kClear) continue;
                if (copy.Get(x - 1, y) || copy.Get(x + 1, y) || copy.Get(x, y - 1) || copy.Get(x, y + 1)) Set(x, y, c);
            }
    }
    PixelView View() { return PixelView{px_.data(), kW, kW, kH}; }

private:
    Bytes px_;
};

const GlyphSet* Labels() {
    static GlyphSet set;
    static const bool ok = RenderGlyphs("DejaVuSans-Bold.ttf", 11, &set);
    return ok ? &set : nullptr;
}

void Art::Text(int cx, int cy, const std::string& s, uint8_t c) {
    const GlyphSet* g = Labels();
    if (!g) return;
    const uint8_t shadow = Shade(Ramp::Grey, 0);
    for (int pass = 0; pass < 2; ++pass)
        PlotGlyphText(*g, s, cx - GlyphTextWidth(*g, s) / 2 + (pass ? 0 : 1), cy - g->cellHeight / 2 + (pass ? 0 : 1),
                      [&](int x, int y) { Set(x, y, pass ? c : shadow); });
}

// A sprite file of drawings, each cut to its content and stored measured
// from the artist's frame point.
class SetFile {
public:
    void Add(Art& art) {
        if (!Store(art)) failed_ = true;
    }
    // Empty when any drawing could not be stored.
    Bytes Finish() const { return failed_ ? Bytes() : image_.Finish(); }

private:
    bool Store(Art& art) {
        PixelView view = art.View();
        Rect16 box;
        if (!FindContentBoxView(view, &box, kClear)) return false;
        const int32_t w = box.right - box.left, h = box.bottom - box.top;
        Bytes rows(size_t(RleEncodeBound(w, h)));
        const int64_t n = RleEncodeBox(view, box, kClear, rows.data(), int64_t(rows.size()));
        if (n <= 0) return false;
        Sprite s;
        s.x = int16_t(kSpriteOriginX + box.left - Art::kOx);
        s.y = int16_t(kSpriteOriginY + box.top - Art::kOy);
        s.width = int16_t(w);
        s.height = int16_t(h);
        s.rowBytes = int32_t(n);
        s.rows = rows.data();
        return image_.AddSprite(s) == 1;
    }
    SpriteFileImage image_;
    bool failed_ = false;
};

// ---- Colours -------------------------------------------------------------------------
uint8_t Dark() { return Shade(Ramp::Grey, 2); }

// Ground with a coarse pattern: blocks of 8 x 4 pixels, so the texture stays
// calm when the map is drawn small.
uint8_t Blocky(Ramp r, int base, int x, int y, int seed) {
    const int bx = (x + 2 * y) / 8, by = (2 * y - x + 256) / 8;
    const int h = (bx * 73 + by * 151 + seed * 97) % 11;
    return Shade(r, base + (h < 3 ? -1 : h > 8 ? 1 : 0));
}

void Ground(Art& a, Ramp r, int base, int seed) {
    a.Diamond([&](int x, int y) { return Blocky(r, base, x, y, seed); });
    a.DiamondEdge(Shade(r, base - 3));
}

// ---- ground.obj ------------------------------------------------------------------------
Bytes GroundObj() {
    SetFile f;
    {   // 0: outside the map: a dark hatched stone.
        Art a;
        a.Diamond([](int x, int y) { return ((x + 2 * y) / 6) % 2 ? Shade(Ramp::Stone, 3) : Shade(Ramp::Stone, 5); });
        a.DiamondEdge(Dark());
        f.Add(a);
    }
    for (int v = 1; v <= 10; ++v) {   // 1..10: grass, the ground a new map is filled with
        Art a;
        Ground(a, Ramp::Grass, 7 + v % 3, v);
        for (int t = 0; t < 3; ++t) {   // a few tufts
            const int x = 30 + (v * 23 + t * 31) % 68, y = 22 + (v * 7 + t * 11) % 20;
            a.Line(x, y, x - 3, y - 6, Shade(Ramp::Grass, 13), 2);
            a.Line(x + 2, y, x + 4, y - 7, Shade(Ramp::Grass, 13), 2);
        }
        f.Add(a);
    }
    {   // 11: road
        Art a;
        Ground(a, Ramp::Sand, 7, 11);
        // Kerbs on both sides of a road that runs along the cell's x axis.
        a.Paint(0, 0, 127, 63, [&](int x, int y) {
            const int m = std::abs((y - 32) * 2 - (x - 64));
            return a.Get(x, y) && m > 42 && m < 50 ? Shade(Ramp::Earth, 5) : kClear;
        });
        f.Add(a);
    }
    {   // 12: water
        Art a;
        a.Diamond([](int x, int y) { return ((2 * y + x / 4) / 6) % 3 ? Shade(Ramp::Water, 8) : Shade(Ramp::Water, 12); });
        a.DiamondEdge(Shade(Ramp::Water, 3));
        f.Add(a);
    }
    for (int d = 0; d < 8; ++d) {   // 13..20: slopes rising to N, NE, E, SE, S, SW, W, NW
        Art a;
        const Dir up = kCompass[d];
        a.Diamond([&](int x, int y) {
            const int along = (x - 64) * up.dx + (y - 32) * up.dy * 2;   // grows uphill
            return Shade(Ramp::Grass, 8 + along / 40);
        });
        a.DiamondEdge(Shade(Ramp::Grass, 3));
        a.Arrow(64, 32, d, 22, Shade(Ramp::Yellow, 14));
        f.Add(a);
    }
    {   // 21: upper floor, planks
        Art a;
        a.Diamond([](int x, int y) { return ((x + 2 * y) / 10) % 2 ? Shade(Ramp::Earth, 9) : Shade(Ramp::Earth, 11); });
        a.DiamondEdge(Shade(Ramp::Earth, 3));
        f.Add(a);
    }
    return f.Finish();
}

// ---- Walls -------------------------------------------------------------------------------
// A wall stands on one edge of the cell and rises 48 pixels: the left wall
// on the x-min edge (from the top corner to the left corner), the right wall
// on the y-min edge (from the top corner to the right corner). u runs 0..1
// along the edge from the top corner, h 0..48 upwards.
struct WallSide {
    bool left;
    int X(double u) const { return left ? int(std::lround(64 - 64 * u)) : int(std::lround(64 + 64 * u)); }
    int Y(double u, int h) const { return int(std::lround(32 * u)) - h; }
    std::vector<std::pair<int, int>> Quad(double u0, double u1, int h0, int h1) const {
        return {{X(u0), Y(u0, h0)}, {X(u1), Y(u1, h0)}, {X(u1), Y(u1, h1)}, {X(u0), Y(u0, h1)}};
    }
};

enum class WallKind { Wall, ClosedDoor, OpenDoor, Window, Broken, BrokenWindow };

void DrawWall(Art& a, const WallSide& s, WallKind k) {
    const int light = s.left ? 9 : 12;
    const uint8_t brick = Shade(Ramp::Stone, light), mortar = Shade(Ramp::Stone, light - 4);
    // Bricks: rows of 8 pixels, joints every 16 along the edge.
    auto bricks = [&](int x, int y) {
        const int along = s.left ? 64 - x : x - 64;
        const int h = int(std::lround(along / 2.0)) - y;   // height above the foot
        const int row = h / 8;
        return (h % 8 == 0 || (along + row * 8) % 16 == 0) ? mortar : brick;
    };
    const int top = k == WallKind::Broken ? 18 : 48;
    if (k == WallKind::Broken) {
        // A broken stump with a jagged top.
        for (int i = 0; i < 8; ++i) {
            const double u0 = i / 8.0, u1 = (i + 1) / 8.0;
            a.Polygon(s.Quad(u0, u1, 0, 10 + (i * 37) % 14), bricks);
        }
    } else {
        a.Polygon(s.Quad(0, 1, 0, top), bricks);
        // The wall's top, 4 pixels thick.
        a.Polygon({{s.X(0), s.Y(0, top)}, {s.X(1), s.Y(1, top)}, {s.X(1) + (s.left ? 4 : -4), s.Y(1, top) + 2},
                   {s.X(0) + (s.left ? 4 : -4), s.Y(0, top) + 2}},
                  [](int, int) { return Shade(Ramp::Stone, 14); });
    }
    switch (k) {
        case WallKind::ClosedDoor:
            a.Polygon(s.Quad(0.3, 0.7, 0, 38), [](int, int) { return Shade(Ramp::Earth, 7); });
            a.Polygon(s.Quad(0.6, 0.65, 16, 22), [](int, int) { return Shade(Ramp::Yellow, 12); });
            break;
        case WallKind::OpenDoor:
            a.Polygon(s.Quad(0.3, 0.7, 0, 38), [](int, int) { return Shade(Ramp::Grey, 3); });
            // The leaf, swung into the room.
            a.Polygon({{s.X(0.3), s.Y(0.3, 0)}, {s.X(0.3) + (s.left ? 18 : -18), s.Y(0.3, 0) + 14},
                       {s.X(0.3) + (s.left ? 18 : -18), s.Y(0.3, 38) + 14}, {s.X(0.3), s.Y(0.3, 38)}},
                      [](int, int) { return Shade(Ramp::Earth, 9); });
            break;
        case WallKind::Window:
            a.Polygon(s.Quad(0.25, 0.75, 16, 38), [](int, int) { return Shade(Ramp::Sky, 11); });
            a.Polygon(s.Quad(0.48, 0.52, 16, 38), [](int, int) { return Shade(Ramp::Earth, 5); });
            a.Polygon(s.Quad(0.25, 0.75, 26, 28), [](int, int) { return Shade(Ramp::Earth, 5); });
            break;
        case WallKind::BrokenWindow:
            a.Polygon(s.Quad(0.25, 0.75, 16, 38), [](int, int) { return Shade(Ramp::Grey, 3); });
            a.Polygon(s.Quad(0.25, 0.4, 16, 24), [](int, int) { return Shade(Ramp::Sky, 11); });
            break;
        default: break;
    }
    a.Outline(Dark());
}

// A barbed-wire fence along the edge: three posts and three strands with
// barbs; the cut form has its strands parted in the middle.
void DrawEdgeWire(Art& a, const WallSide& s, bool cut) {
    const uint8_t post = Shade(Ramp::Earth, 6), strand = Shade(Ramp::Grey, 22);
    for (double u : {0.1, 0.5, 0.9}) a.Line(s.X(u), s.Y(u, 0), s.X(u), s.Y(u, 28), post, 3);
    for (int h : {8, 16, 24}) {
        const double gap0 = cut ? 0.42 : 1.0, gap1 = cut ? 0.58 : 1.0;
        a.Line(s.X(0.1), s.Y(0.1, h), s.X(std::min(gap0, 0.9)), s.Y(std::min(gap0, 0.9), h), strand, 2);
        if (cut) a.Line(s.X(gap1), s.Y(gap1, h - 4), s.X(0.9), s.Y(0.9, h), strand, 2);
        for (int i = 0; i < 8; ++i) {
            const double u = 0.15 + 0.1 * i;
            if (cut && u > gap0 && u < gap1) continue;
            a.Line(s.X(u) - 2, s.Y(u, h) - 2, s.X(u) + 2, s.Y(u, h) + 2, strand);
        }
    }
    if (cut) a.Line(s.X(0.46), s.Y(0.46, 4), s.X(0.54), s.Y(0.54, 4), Shade(Ramp::Blood, 12), 2);
    a.Outline(Dark());
}

// Images 0..5 the walls, 6 barbed wire and 7 cut wire.
Bytes WallObj(bool left) {
    SetFile f;
    for (WallKind k : {WallKind::Wall, WallKind::ClosedDoor, WallKind::OpenDoor, WallKind::Window, WallKind::Broken,
                       WallKind::BrokenWindow}) {
        Art a;
        DrawWall(a, WallSide{left}, k);
        f.Add(a);
    }
    for (bool cut : {false, true}) {
        Art a;
        DrawEdgeWire(a, WallSide{left}, cut);
        f.Add(a);
    }
    return f.Finish();
}

// ---- objects.obj -----------------------------------------------------------------------------
// An upright box standing on the cell's centre: w wide, h high.
void Box(Art& a, int cx, int cy, int w, int h, Ramp r) {
    const int hw = w / 2, hh = w / 4;
    a.Polygon({{cx - hw, cy}, {cx, cy + hh}, {cx, cy + hh - h}, {cx - hw, cy - h}}, [&](int, int) { return Shade(r, 8); });
    a.Polygon({{cx, cy + hh}, {cx + hw, cy}, {cx + hw, cy - h}, {cx, cy + hh - h}}, [&](int, int) { return Shade(r, 11); });
    a.Polygon({{cx - hw, cy - h}, {cx, cy + hh - h}, {cx + hw, cy - h}, {cx, cy - hh - h}},
              [&](int, int) { return Shade(r, 14); });
}

void Bush(Art& a, int cx, int cy) {
    a.Disc(cx, cy - 14, 30, 18, Shade(Ramp::Grass, 5));
    a.Disc(cx - 10, cy - 22, 16, 12, Shade(Ramp::Grass, 8));
    a.Disc(cx + 12, cy - 18, 14, 10, Shade(Ramp::Grass, 10));
}

// A steel tank trap: three girders crossed in the middle, each with one end
// on the ground; toppled, the girders lie in a heap. Nothing like the wire
// of the wall sets, which alone can be cut.
void TankTrap(Art& a, bool toppled) {
    static const int kStanding[3][4] = {{44, 38, 80, -2}, {84, 38, 48, -2}, {64, 48, 64, -12}};
    static const int kToppled[3][4] = {{38, 38, 88, 26}, {44, 26, 86, 42}, {56, 46, 72, 20}};
    const uint8_t steel = Shade(Ramp::Grey, 9), edge = Shade(Ramp::Grey, 17);
    for (const auto& g : toppled ? kToppled : kStanding) {
        a.Line(g[0], g[1], g[2], g[3], steel, 5);
        a.Line(g[0] + 1, g[1] - 2, g[2] + 1, g[3] - 2, edge, 1);
    }
    a.Outline(Dark());
}

Bytes ObjectsObj() {
    SetFile f;
    {   // 0 crate
        Art a;
        Box(a, 64, 40, 44, 26, Ramp::Earth);
        a.Line(44, 30, 62, 20, Shade(Ramp::Earth, 4), 2);
        a.Outline(Dark());
        f.Add(a);
    }
    {   // 1 tree
        Art a;
        a.Rect(60, -10, 68, 36, Shade(Ramp::Earth, 5));
        a.Disc(64, -30, 34, 34, Shade(Ramp::Grass, 4));
        a.Disc(54, -42, 20, 18, Shade(Ramp::Grass, 7));
        a.Disc(74, -28, 16, 14, Shade(Ramp::Grass, 9));
        a.Outline(Dark());
        f.Add(a);
    }
    {   // 2 a tank trap, 3 the trap toppled
        Art a;
        TankTrap(a, false);
        f.Add(a);
        Art b;
        TankTrap(b, true);
        f.Add(b);
    }
    {   // 4 the palette's picture of the hedge that follows
        Art a;
        a.Rect(40, 8, 88, 56, Shade(Ramp::Grey, 26));
        a.Rect(42, 10, 86, 54, Shade(Ramp::Sky, 6));
        for (int i = 0; i < 3; ++i) a.Disc(52 + i * 12, 36, 7, 9, Shade(Ramp::Grass, 8 + i));
        a.Text(64, 18, "HEDGE", Shade(Ramp::Yellow, 15));
        a.Outline(Dark());
        f.Add(a);
    }
    for (int i = 0; i < 3; ++i) {   // 5, 6, 7 the hedge's three cells
        Art a;
        Bush(a, 64, 40);
        a.Text(64, 22, std::to_string(i + 1) + "/3", Shade(Ramp::Yellow, 15));
        a.Outline(Dark());
        f.Add(a);
    }
    {   // 8 a vehicle part: a burnt-out hull plate
        Art a;
        Box(a, 64, 40, 70, 14, Ramp::Olive);
        a.Outline(Dark());
        f.Add(a);
    }
    return f.Finish();
}

// ---- cgendam.obj ---------------------------------------------------------------------------
void Rubble(Art& a) {
    static const int kStones[][3] = {{40, 34, 9}, {58, 28, 11}, {80, 36, 8}, {66, 44, 10}, {50, 42, 7}, {88, 28, 6}};
    int i = 0;
    for (const auto& s : kStones) a.Disc(s[0], s[1], s[2], s[2] * 2 / 3, Shade(Ramp::Stone, 7 + (i++ % 3) * 3));
    a.Outline(Dark());
}

Bytes CgendamObj() {
    SetFile f;
    Art none;   // 0: not used; a small mark that says so
    none.Text(64, 32, "0", Shade(Ramp::Grey, 20));
    f.Add(none);
    Art rubble;
    Rubble(rubble);
    f.Add(rubble);
    return f.Finish();
}

// ---- can.obj -------------------------------------------------------------------------------
// code = group x 16 + variant: groups American, German, generic body, item
// heap; variants 0..7 flat in eight directions, 8..15 on slopes 1..8 (drawn
// raised, as the ground there is).
Bytes CanObj() {
    static const Ramp kGroup[3] = {Ramp::Olive, Ramp::FieldGrey, Ramp::Stone};
    SetFile f;
    for (int g = 0; g < 4; ++g)
        for (int v = 0; v < 16; ++v) {
            Art a;
            const int lift = v >= 8 ? 12 : 0;
            const int cy = 36 - lift;
            if (g < 3) {
                const Dir d = kCompass[v % 8];
                const int ex = d.dx * 7, ey = d.dy * 4;
                for (int t = -3; t <= 3; ++t) a.Disc(64 + ex * t / 3, cy + ey * t / 3, 8, 6, Shade(kGroup[g], 7));
                a.Disc(64 + ex * 3 / 2, cy + ey * 3 / 2, 6, 5, Shade(Ramp::Skin, 9));
            } else {
                Box(a, 56, cy + 4, 26, 10, Ramp::Earth);
                Box(a, 74, cy + 6, 20, 8, Ramp::Olive);
                Box(a, 64, cy - 6, 16, 8, Ramp::Sand);
            }
            a.Outline(Dark());
            f.Add(a);
        }
    return f.Finish();
}

// ---- token.obj ---------------------------------------------------------------------------
void Badge(Art& a, Ramp r, const std::string& text) {
    a.Disc(64, 22, 32, 20, Shade(r, 10));
    a.Disc(64, 22, 28, 17, Shade(r, 6));
    a.Text(64, 22, text, Shade(Ramp::Grey, 31));
    a.Outline(Dark());
}

void FlameOrSmoke(Art& a, int state) {
    if (state <= 4) {
        const int h = 10 + state * 8;
        for (int i = 0; i < state + 1; ++i) {
            const int x = 48 + i * 32 / (state + 1);
            a.Polygon({{x - 7, 40}, {x + 7, 40}, {x + 1, 40 - h}}, [&](int, int) { return Shade(Ramp::Fire, 9); });
            a.Polygon({{x - 3, 40}, {x + 3, 40}, {x + 1, 40 - h / 2}}, [&](int, int) { return Shade(Ramp::Fire, 15); });
        }
    } else {
        const int puffs = state - 2;
        for (int i = 0; i < puffs; ++i) a.Disc(54 + i * 8, 30 - i * 12, 12 + i * 2, 9 + i, Shade(Ramp::Grey, 14 + 3 * i));
    }
    a.Outline(Dark());
}

// Standing, kneeling and prone facing markers: an arrow in the facing's
// direction, long, middling or short, with the stance's letter.
void FacingMarker(Art& a, int stance, int facing) {
    static const char* const kStance[3] = {"S", "K", "P"};
    a.Disc(64, 32, 14, 9, Shade(Ramp::Violet, 6));
    a.Arrow(64, 32, facing, 34 - stance * 7, Shade(Ramp::Violet, 14), 3);
    a.Text(64, 32, kStance[stance], Shade(Ramp::Grey, 31));
    a.Outline(Dark());
}

Bytes TokenObj() {
    SetFile f;
    static const Ramp kPlayers[4] = {Ramp::Blood, Ramp::Water, Ramp::Yellow, Ramp::Violet};
    for (int p = 0; p < 4; ++p) {   // 0..3 start cells of players 1..4
        Art a;
        a.Diamond([&](int x, int y) { return std::abs(2 * x + 1 - 128) + std::abs(4 * y + 2 - 128) >= 108 ? Shade(kPlayers[p], 11) : kClear; });
        Badge(a, kPlayers[p], "P" + std::to_string(p + 1));
        f.Add(a);
    }
    {   // 4 mine
        Art a;
        a.Disc(64, 34, 16, 9, Shade(Ramp::Grey, 6));
        a.Disc(64, 30, 8, 5, Shade(Ramp::Blood, 12));
        a.Text(64, 14, "MINE", Shade(Ramp::Blood, 15));
        a.Outline(Dark());
        f.Add(a);
    }
    const struct {
        Ramp r;
        const char* text;
    } kBadges[] = {{Ramp::Yellow, "i"}, {Ramp::Grass, "EXIT"}, {Ramp::Olive, "R US"}, {Ramp::FieldGrey, "R GE"},
                   {Ramp::Grey, "R N"}};
    for (const auto& b : kBadges) {   // 5 information, 6 exit, 7..9 reinforcements
        Art a;
        Badge(a, b.r, b.text);
        f.Add(a);
    }
    {   // 10 medical entry: a red cross on white
        Art a;
        a.Rect(48, 8, 80, 36, Shade(Ramp::Grey, 30));
        a.Rect(60, 11, 68, 33, Shade(Ramp::Blood, 12));
        a.Rect(51, 18, 77, 26, Shade(Ramp::Blood, 12));
        a.Outline(Dark());
        f.Add(a);
    }
    {   // 11 a cell marked as occupied without a character
        Art a;
        a.Disc(64, 0, 8, 8, Shade(Ramp::Grey, 16));
        a.Rect(56, 8, 72, 36, Shade(Ramp::Grey, 16));
        a.Text(64, 22, "?", Shade(Ramp::Yellow, 15));
        a.Outline(Dark());
        f.Add(a);
    }
    {   // 12 locked door: a padlock
        Art a;
        a.Disc(64, 10, 9, 10, Shade(Ramp::Yellow, 10));
        a.Disc(64, 10, 5, 6, kClear);
        a.Rect(52, 12, 76, 32, Shade(Ramp::Yellow, 12));
        a.Rect(62, 18, 66, 26, Dark());
        a.Outline(Dark());
        f.Add(a);
    }
    for (int s = 1; s <= 7; ++s) {   // 13..19 fire 1..4, smoke 5..7
        Art a;
        FlameOrSmoke(a, s);
        f.Add(a);
    }
    for (int stance = 0; stance < 3; ++stance)   // 20..43 facing markers
        for (int facing = 0; facing < 8; ++facing) {
            Art a;
            FacingMarker(a, stance, facing);
            f.Add(a);
        }
    return f.Finish();
}

// ---- people.obj -----------------------------------------------------------------------------
// Class code = sprite type x 8 + facing; each figure wears its sprite
// type's uniform, as the game's animation of him does. The figure looks and points its
// rifle in the facing's direction; the chest carries the sprite type.
Bytes PeopleObj() {
    SetFile f;
    for (int type = 0; type < 21; ++type)
        for (int facing = 0; facing < 8; ++facing) {
            Art a;
            const Ramp r = UniformRamp(type);
            const int cx = 64, foot = 36;
            a.Rect(cx - 8, foot - 16, cx - 3, foot, Shade(r, 4));        // legs
            a.Rect(cx + 3, foot - 16, cx + 8, foot, Shade(r, 4));
            a.Rect(cx - 10, foot - 40, cx + 10, foot - 15, Shade(r, 9));  // body
            a.Disc(cx, foot - 47, 6, 6, Shade(Ramp::Skin, 10));          // head
            a.Disc(cx, foot - 51, 8, 4, Shade(r, 6));                    // helmet
            a.Arrow(cx, foot - 30, facing, 24, Shade(Ramp::Grey, 8), 2);  // rifle
            a.Text(cx, foot - 27, std::to_string(type), Shade(Ramp::Grey, 31));
            a.Outline(Dark());
            f.Add(a);
        }
    return f.Finish();
}

// ---- turret.obj -----------------------------------------------------------------------------
// Vehicle kind k with facing f takes images 80k + ((f + 4) mod 8) x 10 + 1
// onwards, one per footprint cell in row order (column along x, row along
// y), 4 the centre. Each cell's image is its part of the raised hull, with
// the track faces on the front edges, and the turret and gun as far as they
// lie in the cell's column: the cells are drawn back to front, so a cell
// drawn later still shows the gun that crosses it. Images 80k + 10j are not
// used: a small mark.
void TankCell(Art& a, int kind, int facing, int col, int row, bool turret = true) {
    static const Ramp kKinds[4] = {Ramp::Olive, Ramp::FieldGrey, Ramp::Earth, Ramp::Stone};
    const Ramp r = kKinds[kind];
    constexpr int kLift = 12;
    a.Diamond([&](int x, int y) { return Shade(r, ((x / 12 + y / 6) % 2) ? 8 : 9); }, kLift);
    const uint8_t track = Shade(Ramp::Grey, 5);
    if (row == 2) a.Polygon({{0, 32 - kLift}, {64, 64 - kLift}, {64, 64}, {0, 32}}, [&](int, int) { return track; });
    if (col == 2) a.Polygon({{64, 64 - kLift}, {128, 32 - kLift}, {128, 32}, {64, 64}}, [&](int, int) { return track; });
    if (row == 2)
        for (int w = 0; w < 3; ++w) a.Disc(12 + w * 20, 38 + w * 10, 5, 4, Shade(Ramp::Grey, 10));
    if (col == 2)
        for (int w = 0; w < 3; ++w) a.Disc(76 + w * 20, 52 - w * 10, 5, 4, Shade(Ramp::Grey, 10));
    // The turret over the footprint's centre, in this cell's frame.
    const int cx = 64 - (col - row) * 64, cy = 96 - (col + row) * 32 - kLift - 14;
    if (turret) {
        a.Arrow(cx, cy, facing, 100, Shade(r, 3), 7);
        a.Disc(cx, cy, 40, 24, Shade(r, 5));
        a.Disc(cx, cy - 3, 36, 20, Shade(r, 12));
        a.Text(cx, cy - 3, "K" + std::to_string(kind), Shade(Ramp::Grey, 31));
    } else {
        // The hull's hatch ring where the turret will sit.
        a.Disc(cx, cy + 14, 30, 17, Shade(r, 4));
        a.Disc(cx, cy + 14, 24, 13, Shade(r, 7));
    }
    a.Outline(Dark());
    // Each cell keeps to its own 128-pixel column and to 16 pixels below its
    // diamond: the neighbours' images hold the rest, and a repaint of part
    // of the view then redraws every pixel of the tank it covers.
    for (int y = -Art::kOy; y < Art::kH - Art::kOy; ++y)
        for (int x = -Art::kOx; x < Art::kW - Art::kOx; ++x)
            if (x < 0 || x > 127 || y > 79) a.Set(x, y, kClear);
}

// The Turrets window's picture of vehicle kind k facing f: a small whole
// tank with its gun pointing that way, within a 128 x 112 row.
void TurretPicture(Art& a, int kind, int facing) {
    static const Ramp kKinds[4] = {Ramp::Olive, Ramp::FieldGrey, Ramp::Earth, Ramp::Stone};
    static const char* const kNames[4] = {"SHERMAN", "HELLCAT", "MK IV", "TIGER"};
    const Ramp r = kKinds[kind];
    a.Polygon({{64, 6}, {116, 32}, {64, 58}, {12, 32}}, [&](int x, int y) { return Shade(r, ((x / 10 + y / 5) % 2) ? 8 : 9); });
    a.Arrow(64, 26, facing, 44, Shade(r, 3), 5);
    a.Disc(64, 26, 22, 13, Shade(r, 5));
    a.Disc(64, 24, 18, 10, Shade(r, 12));
    a.Outline(Dark());
    a.Text(64, -30, kNames[kind], Shade(Ramp::Yellow, 15));
}

Bytes TurretObj() {
    SetFile f;
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 8; ++j) {
            Art none;
            TurretPicture(none, k, (j + 4) % 8);
            f.Add(none);
            for (int i = 0; i < 9; ++i) {
                Art a;
                TankCell(a, k, (j + 4) % 8, i % 3, i / 3);
                f.Add(a);
            }
        }
    return f.Finish();
}

// ---- Tank sets -------------------------------------------------------------------------------
// Each of the four tank sets: image 0 the palette's picture of the tank
// (an icon definition), then the nine cells of its body without a turret,
// the centre first, then the footprint in row order (Assign/<name>.asn links
// them into one ring).
Bytes TankSetObj(int kind) {
    SetFile f;
    {
        Art a;
        static const Ramp kKinds[4] = {Ramp::Olive, Ramp::FieldGrey, Ramp::Earth, Ramp::Stone};
        static const char* const kNames[4] = {"SHERMAN", "HELLCAT", "MK IV G", "TIGER"};
        a.Polygon({{64, 0}, {124, 30}, {64, 60}, {4, 30}}, [&](int, int) { return Shade(kKinds[kind], 8); });
        a.Polygon({{64, 14}, {96, 30}, {64, 46}, {32, 30}}, [&](int, int) { return Shade(kKinds[kind], 4); });
        a.Outline(Dark());
        a.Text(64, -20, kNames[kind], Shade(Ramp::Yellow, 15));
        a.Text(64, -6, "BODY", Shade(Ramp::Grey, 30));
        f.Add(a);
    }
    static const int kCells[9][2] = {{1, 1}, {0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    for (const auto& c : kCells) {
        Art a;
        TankCell(a, kind, 0, c[0], c[1], false);
        f.Add(a);
    }
    return f.Finish();
}

// ---- specials.obj -----------------------------------------------------------------------------
// 0..2 cursor floor pieces, 3..9 cursor frame pieces, 10..19 the same for
// the levels below, 20..28 slope markers (GRADIENT 0..8), 29..32 inverted
// slope markers, 33..36 hidden-cell covers (none, right wall, left wall,
// both), 37..44 cursor shapes. Plain colours: the misc areas are small.
// Cursor pieces keep just inside their own cell's diamond, so the
// neighbours redrawn over a piece leave it whole. Floor piece 0 marks the
// rear x edge (upper left on screen), 1 the rear y edge (upper right), 2
// both.
void FloorPiece(Art& a, int piece, uint8_t c) {
    if (piece == 0 || piece == 2) a.Line(3, 32, 63, 3, c, 2);
    if (piece == 1 || piece == 2) a.Line(64, 3, 124, 32, c, 2);
}

// Frame piece of kind 3 + p: v = p + 1 has bit 1 for the front x edge
// (lower right), bit 0 for the front y edge (lower left) and bit 2 for the
// footprint's top level, where the frame closes 48 pixels up.
void FramePiece(Art& a, int p, uint8_t c) {
    const int v = p + 1;
    const bool frontX = v & 2, frontY = v & 1, top = v & 4;
    if (frontX) a.Line(64, 60, 124, 32, c, 2), a.Line(124, 32, 124, -16, c, 2);
    if (frontY) a.Line(3, 32, 63, 60, c, 2), a.Line(3, 32, 3, -16, c, 2);
    if (frontX || frontY) a.Line(64, 60, 64, 12, c, 2);
    if (top) {
        a.Line(3, -16, 63, -45, c, 2), a.Line(64, -45, 124, -16, c, 2);
        if (frontX) a.Line(64, 12, 124, -16, c, 2);
        if (frontY) a.Line(3, -16, 63, 12, c, 2);
    }
}

void SlopeMarker(Art& a, int gradient, bool inverted, uint8_t c) {
    if (gradient == 0) {
        a.Disc(64, 32, 8, 5, c);
    } else {
        a.Arrow(64, 32, gradient - 1, 20, c, 3);
    }
    if (inverted) a.Disc(64, 32, 3, 3, Shade(Ramp::Blood, 12));
}

void Cover(Art& a, bool right, bool left) {
    const uint8_t c = Shade(Ramp::Grey, 1);
    a.Diamond([&](int, int) { return c; });
    if (left) a.Polygon(WallSide{true}.Quad(0, 1, 0, 48), [&](int, int) { return c; });
    if (right) a.Polygon(WallSide{false}.Quad(0, 1, 0, 48), [&](int, int) { return c; });
}

void CursorShape(Art& a, int shape, uint8_t c) {
    switch (shape) {
        case 0: FloorPiece(a, 0, c), a.Disc(64, 32, 4, 3, c); break;
        case 1: a.Line(32, 16, 96, 48, c, 3), a.Line(96, 16, 32, 48, c, 3); break;
        case 2: a.Disc(64, 32, 30, 16, c), a.Disc(64, 32, 26, 13, kClear); break;
        case 3: a.Line(32, 16, 96, 16, c, 3), a.Line(96, 16, 96, 48, c, 3), a.Line(96, 48, 32, 48, c, 3),
                a.Line(32, 48, 32, 16, c, 3);
                break;
        default: a.Arrow(64, 32, (shape - 4) * 2, 26, c, 3); break;
    }
}

Bytes SpecialsObj() {
    SetFile f;
    const uint8_t cursor = Shade(Ramp::Yellow, 14), below = Shade(Ramp::Violet, 12), marker = Shade(Ramp::Grey, 30);
    auto add = [&](const std::function<void(Art&)>& draw) {
        Art a;
        draw(a);
        f.Add(a);
    };
    for (int p = 0; p < 3; ++p) add([&](Art& a) { FloorPiece(a, p, cursor); });
    for (int p = 0; p < 7; ++p) add([&](Art& a) { FramePiece(a, p, cursor); });
    for (int p = 0; p < 3; ++p) add([&](Art& a) { FloorPiece(a, p, below); });
    for (int p = 0; p < 7; ++p) add([&](Art& a) { FramePiece(a, p, below); });
    for (int g = 0; g <= 8; ++g) add([&](Art& a) { SlopeMarker(a, g, false, marker); });
    for (int g = 0; g < 4; ++g) add([&](Art& a) { SlopeMarker(a, g * 2, true, marker); });
    add([&](Art& a) { Cover(a, false, false); });
    add([&](Art& a) { Cover(a, true, false); });
    add([&](Art& a) { Cover(a, false, true); });
    add([&](Art& a) { Cover(a, true, true); });
    for (int s = 0; s < 8; ++s) add([&](Art& a) { CursorShape(a, s, cursor); });
    return f.Finish();
}

// ---- Builder.obj -----------------------------------------------------------------------------
// The scenario builder's own pictures, loaded after "specials.obj" as the
// second misc area. Image 20 is the ground the Objects window shows behind
// each plain object: a dark panel over the window's 128 x 112 row (the row
// starts 48 pixels above the cell anchor) with the cell's floor on it.
// Images 0 to 19 are small plain marks that keep the numbering.
constexpr int kBuilderBackdrop = 20;
Bytes BuilderObj() {
    SetFile f;
    for (int i = 0; i < kBuilderBackdrop; ++i) {
        Art a;
        a.Rect(60, 28, 67, 35, Shade(Ramp::Grey, 4 + i % 4));
        f.Add(a);
    }
    Art a;
    a.Rect(0, -48, 127, 63, Shade(Ramp::Grey, 3));
    a.Diamond([](int x, int y) { return Shade(Ramp::Grey, (x / 16 + y / 8) % 2 ? 6 : 7); });
    a.DiamondEdge(Shade(Ramp::Grey, 10));
    f.Add(a);
    return f.Finish();
}

bool Add(std::vector<NamedFile>* out, const std::string& name, Bytes bytes) {
    if (bytes.empty()) return false;
    out->push_back({name, std::move(bytes)});
    return true;
}

}  // namespace

bool MakeObjectSets(std::vector<NamedFile>* out) {
    if (!Labels()) return false;
    // The start-up set carries the four tank sets last, as every sample set
    // does, so the builder's Objects and Tanks windows both have sets.
    const std::string set = SampleSetFile("Msn01.set", "Sample terrain and buildings");
    return Add(out, "Obj/ground.obj", GroundObj()) && Add(out, "Obj/lwall.obj", WallObj(true)) &&
           Add(out, "Obj/rwall.obj", WallObj(false)) && Add(out, "Obj/objects.obj", ObjectsObj()) &&
           Add(out, "Obj/cgendam.obj", CgendamObj()) && Add(out, "Obj/can.obj", CanObj()) &&
           Add(out, "Obj/token.obj", TokenObj()) && Add(out, "Obj/people.obj", PeopleObj()) &&
           Add(out, "Obj/turret.obj", TurretObj()) && Add(out, "Obj/specials.obj", SpecialsObj()) &&
           Add(out, "Obj/Builder.obj", BuilderObj()) &&
           Add(out, "Sets/Msn01.set", Bytes(set.begin(), set.end())) && Add(out, "Obj/sherman.obj", TankSetObj(0)) &&
           Add(out, "Obj/hellcat.obj", TankSetObj(1)) && Add(out, "Obj/mk4.obj", TankSetObj(2)) &&
           Add(out, "Obj/tiger.obj", TankSetObj(3));
}

}  // namespace mkdata
