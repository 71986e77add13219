// The animation index "Idx/KezAnim.IDX" and its frame file
// "Anim/KezAnim.ANI": soldiers of three looks posed from a small skeleton in
// 8 facings, vehicle hulls in 8 directions and the effects. The index is
// written field by field here and shares nothing with the engine's readers,
// so each checks the other. Every frame is drawn with the object's position
// at (210, 321) of its canvas: the sprite-file builder stores the cut box's
// corner, which is then the offset the game subtracts that anchor from.
#include <algorithm>
#include <array>
#include <cmath>

#include "anim/anim_keys.h"
#include "mkdata/encoders.h"
#include "mkdata/mkdata.h"
#include "rules/predicates.h"
#include "sprite/rle_encode.h"

namespace mkdata {
namespace {

using namespace animkeys;

// The canvas is square and much larger than one figure, and Set drops whatever falls outside it,
// so the drawing code needs no clipping of its own.
constexpr int kCanvas = 420;
// Doubles as the background colour: Outline treats it as "nothing here", a disc painted with it
// cuts a hole, and the sprite builder is given it as the clear value. No visible part may be
// painted in it.
constexpr uint8_t kClear = 0;
// The object's position is the cell's screen position; a figure stands on
// the cell's centre.
constexpr int kFootX = kAnchorX + 64;
// With the object's position at (210, 321), the feet stand at (274, 353).
constexpr int kFootY = kAnchorY + 32;

// ---- What each sprite shows --------------------------------------------------------------
// A blast knocks a soldier down (Knock) where he stands or a cell away: he
// ends lying prone, so the knock ends on the prone pose itself and he does
// not turn over when his idle is set again (a loaded game, a new weapon in
// hand). Only a death falls on his back (Fall).
enum class Seq : uint8_t {
    // The order is the index into kSeqFrames and the first index of soldierSet, and Pose switches
    // on it. A new sequence goes before Count and needs a frame count at the same place below.
    Stand, Kneel, Prone, Walk, Run, Crawl, AimS, AimK, AimP, FireS, FireK, FireP, Act, Fall, Knock, Count
};
constexpr int kSeqCount = int(Seq::Count);
// Moving frames per sequence, in the order of Seq. They sum to 50; with an idle frame for each of
// the 15 sequences and 8 directions, one look takes (50 + 15) * 8 = 520 sprites.
constexpr int kSeqFrames[kSeqCount] = {1, 1, 1, 8, 8, 8, 1, 1, 1, 3, 3, 3, 3, 4, 4};

enum class What : uint8_t { Soldier, Vehicle, Effect };
// The recipe for one sprite, kept instead of its pixels. Two fields change meaning with `what`:
// DrawVehicle receives `look` as the weapon key and DrawEffect receives `seq` as the effect kind.
struct SpriteShape {
    What what;
    uint8_t look;     // soldier look; vehicle weapon key
    uint8_t seq;      // soldier sequence; effect kind
    uint8_t facing;   // 0 to 7 (direction key - 1 + 4, AND 7)
    uint8_t frame;
    uint8_t frames;
};

// Turns direction keys 1 to 8 into facings 0 to 7, half a turn on: key 1 gives 4, key 5 gives 0,
// key 8 gives 3. The mask does the wrapping.
int FacingOfKey(int d) { return (d - 1 + 4) & 7; }

// ---- Drawing on one reusable canvas -------------------------------------------------------
class Canvas {
public:
    Canvas() : px_(size_t(kCanvas) * kCanvas, kClear) {}
    void Clear() { std::fill(px_.begin(), px_.end(), kClear); }
    void Set(int x, int y, uint8_t v) {
        if (x >= 0 && y >= 0 && x < kCanvas && y < kCanvas) px_[size_t(y) * kCanvas + size_t(x)] = v;
    }
    uint8_t Get(int x, int y) const {
        return (x >= 0 && y >= 0 && x < kCanvas && y < kCanvas) ? px_[size_t(y) * kCanvas + size_t(x)] : kClear;
    }
    // Tests pixel centres, hence the 0.5: a disc of radius 1 at (10, 10) sets the four pixels
    // around that point. Painting with kClear erases, which the blast's smoke ring relies on.
    void Disc(double cx, double cy, double r, uint8_t v) {
        const int x0 = int(std::floor(cx - r)), x1 = int(std::ceil(cx + r));
        const int y0 = int(std::floor(cy - r)), y1 = int(std::ceil(cy + r));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                if (dx * dx + dy * dy <= r * r) Set(x, y, v);
            }
    }
    // Stamps overlapping discs about half a pixel apart, which gives thick limbs with round ends.
    // At least one step is taken, so a line of no length draws a dot instead of dividing by zero.
    void Line(double x0, double y0, double x1, double y1, double r, uint8_t v) {
        const double len = std::hypot(x1 - x0, y1 - y0);
        const int steps = std::max(1, int(len * 2));
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            Disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r, v);
        }
    }
    // A convex polygon given in order.
    void Fill(const std::vector<std::array<double, 2>>& p, uint8_t v) {
        // The bounds start inverted, so an empty point list leaves both loops below with nothing
        // to do.
        double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
        for (const auto& q : p) {
            minX = std::min(minX, q[0]), maxX = std::max(maxX, q[0]);
            minY = std::min(minY, q[1]), maxY = std::max(maxY, q[1]);
        }
        for (int y = int(std::floor(minY)); y <= int(std::ceil(maxY)); ++y)
            for (int x = int(std::floor(minX)); x <= int(std::ceil(maxX)); ++x) {
                const double X = x + 0.5, Y = y + 0.5;
                int sign = 0;
                bool inside = true;
                for (size_t i = 0; i < p.size() && inside; ++i) {
                    const auto& a = p[i];
                    const auto& b = p[(i + 1) % p.size()];
                    // The cross product tells on which side of edge a-b the pixel centre lies. The
                    // pixel is inside when no two edges disagree, so the points may run clockwise
                    // or anticlockwise; a centre exactly on an edge gives 0 and does not count
                    // against it.
                    const double c = (b[0] - a[0]) * (Y - a[1]) - (b[1] - a[1]) * (X - a[0]);
                    const int s = c > 0 ? 1 : (c < 0 ? -1 : 0);
                    if (s != 0) {
                        if (sign == 0) sign = s;
                        else if (s != sign) inside = false;
                    }
                }
                if (inside) Set(x, y, v);
            }
    }
    // A dark outline around everything drawn, so figures read on any ground.
    void Outline(uint8_t v) {
        // Neighbours are looked up in a copy. Reading px_ itself would let pixels just outlined
        // count as drawn, and the outline would spread across the canvas instead of staying one
        // pixel wide.
        std::vector<uint8_t> copy = px_;
        // The outermost pixels are skipped so that the eight neighbours looked up below stay
        // within the buffer.
        for (int y = 1; y < kCanvas - 1; ++y)
            for (int x = 1; x < kCanvas - 1; ++x) {
                if (copy[size_t(y) * kCanvas + size_t(x)] != kClear) continue;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        near = copy[size_t(y + dy) * kCanvas + size_t(x + dx)] != kClear;
                if (near) px_[size_t(y) * kCanvas + size_t(x)] = v;
            }
    }
    // The view points into px_ and holds no copy: the next Clear or drawing call changes what it
    // shows, and it must not outlive the canvas.
    PixelView View() { return PixelView{px_.data(), kCanvas, kCanvas, kCanvas}; }

private:
    std::vector<uint8_t> px_;
};

// Picks a ramp step by fraction, 0 for the first and 1 for the last, so shades carry over between
// ramps of different length. In a ramp of 16 steps, 0.35 gives 5.25, rounded to step 5.
uint8_t Tone(Ramp r, double frac) { return Shade(r, int(std::lround(frac * (RampSize(r) - 1)))); }

// ---- Projection: body space (right, forward, up) to the canvas ------------------------------
struct P3 {
    double r, f, u;
};
// Turns body coordinates by the facing and then views them from above at a slant. Facing 0 points
// up the screen, away from the viewer, and the numbers go clockwise: 2 is right, 4 towards the
// viewer, 6 left.
struct Projector {
    double ux, uy, rx, ry;
    double ox, oy, scale;
    explicit Projector(int facing, double originX = kFootX, double originY = kFootY, double s = 1.15) {
        static const int kDir[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
        const double dx = kDir[facing][0], dy = kDir[facing][1];
        const double len = std::hypot(dx, dy);
        ux = dx / len, uy = dy / len;
        // The right-hand axis is the forward axis turned a quarter. For facing 0, seen from
        // behind, the body's right comes out on the right of the screen.
        rx = -uy, ry = ux;
        ox = originX, oy = originY, scale = s;
    }
    void Map(const P3& p, double* mx, double* my) const {
        *mx = p.r * rx + p.f * ux;
        *my = p.r * ry + p.f * uy;
    }
    std::array<double, 2> At(const P3& p) const {
        double mx, my;
        Map(p, &mx, &my);
        // A ground unit across the screen stays 1 wide, one along the line of sight shrinks to
        // 0.5, and height counts in full. Height is subtracted because canvas rows grow downwards.
        return {ox + (mx - my) * 0.7071 * scale, oy + ((mx + my) * 0.3536 - p.u) * scale};
    }
    // Larger means nearer the viewer. Height and origin play no part, so it also works on a bare
    // direction, as Box uses it for face normals.
    double Depth(const P3& p) const {
        double mx, my;
        Map(p, &mx, &my);
        return mx + my;
    }
};

// ---- Soldiers ------------------------------------------------------------------------------
struct Skeleton {
    // Joints in body units, with the ground at u = 0. gunA is the rear end of the weapon and gunB
    // the muzzle, where the flash is placed.
    P3 footL, footR, kneeL, kneeR, hipL, hipR, chest, head, shL, shR, handL, handR, gunA, gunB;
    bool flash = false;
};

P3 Mix(const P3& a, const P3& b, double t) { return {a.r + (b.r - a.r) * t, a.f + (b.f - a.f) * t, a.u + (b.u - a.u) * t}; }

// The base pose from which the kneeling, walking, aiming, acting and falling ones are built, so a
// change here moves them too. The head at 53 units ends up about 61 pixels above the feet at scale
// 1.15.
Skeleton Standing() {
    Skeleton s;
    s.footL = {-5, 0, 0}, s.footR = {5, 0, 0};
    s.kneeL = {-5, 1, 15}, s.kneeR = {5, 1, 15};
    s.hipL = {-5, 0, 28}, s.hipR = {5, 0, 28};
    s.chest = {0, 0, 44}, s.head = {0, 0, 53};
    s.shL = {-8, 0, 43}, s.shR = {8, 0, 43};
    s.handL = {-3, 9, 34}, s.handR = {4, 5, 31};
    s.gunA = {2, 1, 28}, s.gunB = {-2, 16, 42};
    return s;
}

// Replaces hands and weapon, leaving the body as posed. shoulderU has to match the pose's own
// shoulder height, 43 standing and 32 kneeling, and recoil draws hands and weapon straight back.
void Aiming(Skeleton* s, double shoulderU, double recoil) {
    s->handL = {-2, 14 - recoil, shoulderU - 2};
    s->handR = {3, 5 - recoil, shoulderU - 3};
    s->gunA = {1, 1 - recoil, shoulderU - 1};
    s->gunB = {1, 26 - recoil, shoulderU};
}

Skeleton Kneeling() {
    Skeleton s = Standing();
    s.footL = {-5, 8, 0}, s.kneeL = {-5, 10, 13}, s.hipL = {-5, 0, 17};
    s.footR = {5, -14, 1}, s.kneeR = {5, 0, 1}, s.hipR = {5, 0, 17};
    s.chest = {0, 1, 33}, s.head = {0, 2, 42};
    s.shL = {-8, 1, 32}, s.shR = {8, 1, 32};
    s.handL = {-3, 10, 24}, s.handR = {4, 6, 21};
    s.gunA = {2, 2, 18}, s.gunB = {-2, 17, 32};
    return s;
}

// Stretched along the forward axis, feet at -30 and muzzle at 34, with small heights. Crawling and
// prone fire start from it and Knock ends on it.
Skeleton Lying() {
    Skeleton s;
    s.footL = {-6, -30, 2}, s.footR = {6, -30, 2};
    s.kneeL = {-6, -18, 2}, s.kneeR = {6, -18, 2};
    s.hipL = {-5, -6, 4}, s.hipR = {5, -6, 4};
    s.chest = {0, 8, 5}, s.head = {0, 17, 7};
    s.shL = {-7, 8, 5}, s.shR = {7, 8, 5};
    s.handL = {-4, 22, 4}, s.handR = {4, 14, 4};
    s.gunA = {2, 10, 5}, s.gunB = {1, 34, 6};
    return s;
}

Skeleton Walking(int frame, int frames, double swing, double lean, double lift) {
    Skeleton s = Standing();
    // One full turn over the sequence: a ninth frame of 8 would equal frame 0, so the cycle
    // repeats without a jump. At frame 2 of 8 the sine is 1 and the feet are furthest apart.
    const double t = 6.283185307179586 * frame / frames;
    const double a = std::sin(t);
    s.footL.f = swing * a, s.footR.f = -swing * a;
    s.footL.u = lift * std::max(0.0, -std::cos(t)), s.footR.u = lift * std::max(0.0, std::cos(t));
    // Knees are set after the feet have moved, halfway between hip and foot and then 3 forward, so
    // the legs stay joined and slightly bent.
    s.kneeL = Mix(s.hipL, s.footL, 0.5), s.kneeR = Mix(s.hipR, s.footR, 0.5);
    s.kneeL.f += 3, s.kneeR.f += 3;
    // The lean grows with height: at a lean of 10 the head, 53 up, moves 10.6 forward, while the
    // hips stay over the feet.
    for (P3* p : {&s.chest, &s.head, &s.shL, &s.shR, &s.handL, &s.handR, &s.gunA, &s.gunB}) p->f += lean * (p->u / 50);
    s.handL.f += -swing * a * 0.3;
    return s;
}

Skeleton Crawling(int frame, int frames) {
    Skeleton s = Lying();
    const double a = std::sin(6.283185307179586 * frame / frames);
    s.handL.f += 5 * a, s.handR.f -= 5 * a;
    s.kneeL.r -= 3 * a, s.kneeR.r -= 3 * a;
    s.footL.f -= 3 * a, s.footR.f += 3 * a;
    return s;
}

// Depends on its arguments alone, so the idle frame, which repeats the last moving frame's number,
// gets the identical pose.
Skeleton Pose(Seq seq, int frame, int frames) {
    switch (seq) {
        case Seq::Stand: return Standing();
        case Seq::Kneel: return Kneeling();
        case Seq::Prone: return Lying();
        case Seq::Walk: return Walking(frame, frames, 8, 3, 3);
        case Seq::Run: return Walking(frame, frames, 13, 10, 6);
        case Seq::Crawl: return Crawling(frame, frames);
        case Seq::AimS: case Seq::FireS: {
            Skeleton s = Standing();
            const bool fire = seq == Seq::FireS;
            // Of the three firing frames, the first shows the flash, the second the weapon 3 units
            // back, and the third is the plain aiming pose again. Kneeling and prone fire keep the
            // same rhythm.
            Aiming(&s, 43, fire && frame == 1 ? 3 : 0);
            s.flash = fire && frame == 0;
            return s;
        }
        case Seq::AimK: case Seq::FireK: {
            Skeleton s = Kneeling();
            const bool fire = seq == Seq::FireK;
            Aiming(&s, 32, fire && frame == 1 ? 3 : 0);
            s.flash = fire && frame == 0;
            return s;
        }
        case Seq::AimP: case Seq::FireP: {
            Skeleton s = Lying();
            const bool fire = seq == Seq::FireP;
            // Aiming is not used here, since the lying pose already holds the weapon forward; just
            // the gun slides back and the hands stay.
            const double back = fire && frame == 1 ? 3 : 0;
            s.gunA.f -= back, s.gunB.f -= back;
            s.flash = fire && frame == 0;
            return s;
        }
        case Seq::Act: {
            // One arm reaches forward and up, as for a throw, a door or a hand.
            Skeleton s = Standing();
            // Counting from frame + 1 lets the last frame reach the full movement: with 3 frames t
            // is 1/3, 2/3 and 1. Fall and Knock count the same way.
            const double t = double(frame + 1) / frames;
            s.handR = Mix(s.handR, P3{6, 14, 58}, t);
            s.chest.f += 2 * t, s.head.f += 3 * t;
            return s;
        }
        case Seq::Fall: {
            // Falls backwards about the feet.
            const Skeleton up = Standing();
            // Four frames turn him by 22.5, 45, 67.5 and 90 degrees.
            const double a = 1.5707963 * double(frame + 1) / frames;
            Skeleton s = up;
            for (P3* p : {&s.footL, &s.footR, &s.kneeL, &s.kneeR, &s.hipL, &s.hipR, &s.chest, &s.head, &s.shL,
                          &s.shR, &s.handL, &s.handR, &s.gunA, &s.gunB}) {
                // Both old values are saved first because each new coordinate needs the two of
                // them.
                const double u = p->u, f = p->f;
                p->f = f * std::cos(a) - u * std::sin(a);
                // The floor of 1 keeps him from sinking into the ground: at 90 degrees the head
                // goes from 53 up to 53 behind the feet, and its height of about 0 is raised to 1.
                p->u = std::max(1.0, u * std::cos(a) + f * std::sin(a));
            }
            return s;
        }
        case Seq::Knock: {
            // Tips over onto his front, the last frame lying as a prone soldier.
            const Skeleton up = Standing(), down = Lying();
            const double t = double(frame + 1) / frames;
            Skeleton s = up;
            P3* const body[] = {&s.footL, &s.footR, &s.kneeL, &s.kneeR, &s.hipL, &s.hipR, &s.chest,
                                &s.head,  &s.shL,   &s.shR,   &s.handL, &s.handR, &s.gunA, &s.gunB};
            const P3* const flat[] = {&down.footL, &down.footR, &down.kneeL, &down.kneeR, &down.hipL,
                                      &down.hipR,  &down.chest, &down.head,  &down.shL,   &down.shR,
                                      &down.handL, &down.handR, &down.gunA,  &down.gunB};
            // Pairs the joints by position, so both lists must name them in the same order. In the
            // last frame t is 1 and the result is the prone pose itself.
            for (size_t i = 0; i < std::size(body); ++i) *body[i] = Mix(*body[i], *flat[i], t);
            return s;
        }
        case Seq::Count: break;
    }
    // Reached for Count or for a number outside the enumeration.
    return Standing();
}

void DrawSoldier(Canvas& c, int look, Seq seq, int facing, int frame, int frames) {
    const Skeleton s = Pose(seq, frame, frames);
    const Projector pj(facing);
    const Ramp cloth = SideUniform(look);
    struct Part {
        P3 a, b;
        double r;
        uint8_t v;
    };
    // Left limbs are darker than right ones, which keeps them apart where they cross.
    const uint8_t dark = Tone(cloth, 0.35), mid = Tone(cloth, 0.6), light = Tone(cloth, 0.8);
    const uint8_t gun = Shade(Ramp::Grey, 6);
    std::vector<Part> parts = {
        {s.hipL, s.kneeL, 2.6, dark},   {s.kneeL, s.footL, 2.3, dark},  {s.hipR, s.kneeR, 2.6, mid},
        {s.kneeR, s.footR, 2.3, mid},   {Mix(s.hipL, s.hipR, 0.5), s.chest, 5.0, light},
        {s.shL, s.handL, 2.0, dark},    {s.shR, s.handR, 2.0, mid},     {s.gunA, s.gunB, 1.4, gun},
    };
    // Painter's order: parts further from the viewer are drawn first and nearer ones cover them,
    // judged by each part's midpoint. The sort is stable, so parts of equal depth keep the list's
    // order, with arms and weapon over legs and body.
    std::stable_sort(parts.begin(), parts.end(), [&](const Part& x, const Part& y) {
        return pj.Depth(Mix(x.a, x.b, 0.5)) < pj.Depth(Mix(y.a, y.b, 0.5));
    });
    const double k = pj.scale;
    for (const Part& p : parts) {
        const auto a = pj.At(p.a), b = pj.At(p.b);
        c.Line(a[0], a[1], b[0], b[1], p.r * k, p.v);
    }
    // Boots, head with the look's helmet, and a flash at the muzzle.
    for (const P3& f : {s.footL, s.footR}) {
        const auto q = pj.At(f);
        c.Disc(q[0], q[1], 2.4 * k, Shade(Ramp::Earth, 2));
    }
    const auto h = pj.At(s.head);
    c.Disc(h[0], h[1], 4.6 * k, Shade(Ramp::Skin, 9));
    // The helmet is a second disc set a little higher, leaving the lower edge of the skin disc
    // visible as the face.
    c.Disc(h[0], h[1] - 1.8 * k, 4.4 * k, Tone(cloth, 0.25));
    // The face shows which way he looks.
    P3 nose = s.head;
    nose.f += 4;
    const auto n = pj.At(nose);
    // The face is left out when he looks away. The nose lies 4 units ahead, so its depth differs
    // by about -5.7 for facing 0 and 0 for the side views 2 and 6; the margin of 1 keeps those
    // side views from being lost to rounding.
    if (pj.Depth(nose) > pj.Depth(s.head) - 1) c.Disc(n[0], n[1] + 0.8 * k, 1.6 * k, Shade(Ramp::Skin, 12));
    if (s.flash) {
        P3 tip = s.gunB;
        tip.f += 5;
        const auto t = pj.At(tip);
        c.Disc(t[0], t[1], 4.5, Shade(Ramp::Fire, 10));
        c.Disc(t[0], t[1], 2.5, Shade(Ramp::Yellow, 15));
    }
    // Comes last, so that it runs around the finished figure, flash included.
    c.Outline(Shade(Ramp::Grey, 1));
}

// ---- Vehicles ------------------------------------------------------------------------------
void Box(Canvas& c, const Projector& pj, double r0, double r1, double f0, double f1, double u0, double u1, Ramp ramp) {
    // Corners 0 to 3 go round the bottom and 4 to 7 lie above them in the same order. Callers pass
    // the smaller bound first, or the normals below would point inwards.
    const P3 corner[8] = {{r0, f0, u0}, {r1, f0, u0}, {r1, f1, u0}, {r0, f1, u0},
                          {r0, f0, u1}, {r1, f0, u1}, {r1, f1, u1}, {r0, f1, u1}};
    // The side faces that look towards the viewer (their outward normal
    // points to larger depth), then the top.
    struct Face {
        int i[4];
        P3 normal;
        double shade;
    };
    const Face faces[4] = {{{0, 1, 5, 4}, {0, -1, 0}, 0.35},
                           {{1, 2, 6, 5}, {1, 0, 0}, 0.45},
                           {{2, 3, 7, 6}, {0, 1, 0}, 0.55},
                           {{3, 0, 4, 7}, {-1, 0, 0}, 0.3}};
    for (const Face& f : faces) {
        // Faces turned away or seen edge-on are skipped, which leaves one side face in the
        // diagonal directions of kDir and two in the others. They need no sorting, as the visible
        // sides of a box do not overlap.
        if (pj.Depth(f.normal) <= 0) continue;
        std::vector<std::array<double, 2>> q;
        for (int k : f.i) q.push_back(pj.At(corner[k]));
        c.Fill(q, Tone(ramp, f.shade));
    }
    c.Fill({pj.At(corner[4]), pj.At(corner[5]), pj.At(corner[6]), pj.At(corner[7])}, Tone(ramp, 0.75));
}

void DrawVehicle(Canvas& c, int weaponKey, int facing) {
    static const Ramp kRamp[4] = {Ramp::FieldGrey, Ramp::Earth, Ramp::Olive, Ramp::Stone};   // keys 6, 7, 8, 9
    // Weapon keys outside 6 to 9 take the nearest ramp instead of reading past the table.
    const Ramp ramp = kRamp[std::clamp(weaponKey - 6, 0, 3)];
    const Projector pj(facing, kFootX, kFootY, 1.4);
    Box(c, pj, -22, 22, -38, 38, 0, 16, ramp);
    // Hull first, then the turret standing on it at height 16, then the barrel at half the
    // turret's height, as later drawing covers earlier.
    Box(c, pj, -12, 12, -14, 10, 16, 26, ramp);
    const auto a = pj.At({0, 10, 21}), b = pj.At({0, 58, 21});
    c.Line(a[0], a[1], b[0], b[1], 2.0, Shade(Ramp::Grey, 5));
    c.Outline(Shade(Ramp::Grey, 1));
}

// ---- Effects -------------------------------------------------------------------------------
enum class EffectLook { Blast, Smoke, Flame, Flash };
// Kinds not named here fall through to Blast, so a new effect is drawn as an explosion until it
// gets a case.
EffectLook LookOfEffect(int kind) {
    if (kind == 58 || kind == 62 || kind == 64 || kind == 65) return EffectLook::Smoke;
    if (kind == 60 || kind == 61 || kind == 63) return EffectLook::Flame;
    if (kind >= kTurretFirst && kind <= kTurretLast) return EffectLook::Flash;
    return EffectLook::Blast;
}
// Gives both the number of sprites added and the length of the set in the index; the frame numbers
// in DrawEffect run up to it.
int EffectFrames(int kind) {
    switch (LookOfEffect(kind)) {
        case EffectLook::Blast: return 6;
        case EffectLook::Smoke: return 5;
        case EffectLook::Flame: return 4;
        case EffectLook::Flash: return 3;
    }
    return 3;
}

void DrawEffect(Canvas& c, int kind, int facing, int frame, int frames) {
    const double cx = kFootX, cy = kFootY - 12;
    const double t = double(frame + 1) / frames;
    switch (LookOfEffect(kind)) {
        case EffectLook::Blast: {
            // The kind varies the size between 22 and 46 pixels: kind 57 gives 22 + 2 * 6 = 34.
            // The radius starts at about 14 for that kind and reaches 34 in the sixth frame.
            const double R = 22 + (kind % 5) * 6;
            const double r = R * (0.3 + 0.7 * t);
            // False for the last frame alone, where t is 1: the fireball gives way to a grey ring,
            // its middle erased with kClear so the ground shows through.
            if (t < 0.99) {
                c.Disc(cx, cy, r, Tone(Ramp::Fire, 0.9 - 0.5 * t));
                c.Disc(cx, cy, r * 0.55, Tone(Ramp::Yellow, 1.0 - 0.4 * t));
            } else {
                c.Disc(cx, cy, r, Shade(Ramp::Grey, 12));
                c.Disc(cx, cy, r * 0.7, kClear);
            }
            for (int k = 0; k < 8; ++k) {   // debris flying out
                const double a = 0.785398 * k + 0.3;
                // Vertical distances are shortened to 0.6, so the debris spreads as a circle seen
                // at a slant.
                c.Disc(cx + std::cos(a) * r * 1.1, cy + std::sin(a) * r * 0.6, 2, Shade(Ramp::Earth, 4));
            }
            break;
        }
        case EffectLook::Smoke:
            for (int k = 0; k < 4; ++k) {
                const double a = 1.5707963 * k + t;
                // Four puffs rise by 24 pixels and grow from a radius of about 10 to 18 over the
                // five frames, turning slightly as t advances.
                c.Disc(cx + std::cos(a) * 10 * t, cy - 8 - 24 * t + std::sin(a) * 5, 8 + 10 * t,
                       Tone(Ramp::Grey, 0.45 + 0.1 * k));
            }
            break;
        case EffectLook::Flame: {
            // Adding 12 undoes the lift in cy, so the flame starts from the ground point like the
            // other projected figures.
            const Projector pj(facing, cx, cy + 12, 1.0);
            const double len = kind == kFlameStream ? 60 : 14;
            for (int k = 0; k < 5; ++k) {
                const double f = len * k / 4;
                // Sideways shift and height come from remainders of frame + k, which makes the
                // tongues flicker in a fixed pattern; the output is the same on each run.
                const auto q = pj.At({((frame + k) % 3 - 1) * 2.0, f, 6 + 4.0 * ((k + frame) % 2)});
                c.Disc(q[0], q[1], 7 - k * 0.8, Tone(Ramp::Fire, 0.9 - 0.1 * k));
                c.Disc(q[0], q[1] - 2, 3, Shade(Ramp::Yellow, 14));
            }
            break;
        }
        case EffectLook::Flash: {
            const Projector pj(facing, kFootX, kFootY, 1.4);
            // Six units beyond the barrel's end at 58, at the same height and with the same scale
            // as DrawVehicle. The flash is a sprite of its own, so moving the barrel means
            // changing these numbers too.
            const auto q = pj.At({0, 64, 21});
            // Shrinks from 10 to 7 to 4 over the three frames; a fourth frame would leave a radius
            // of 1.
            const double r = 10 - 3 * frame;
            for (int k = 0; k < 8; ++k) {
                const double a = 0.785398 * k;
                c.Line(q[0], q[1], q[0] + std::cos(a) * r * 1.6, q[1] + std::sin(a) * r, 1.2, Shade(Ramp::Yellow, 14));
            }
            c.Disc(q[0], q[1], r * 0.6, Shade(Ramp::Fire, 13));
            break;
        }
    }
    c.Outline(Shade(Ramp::Grey, 2));
}

// Renders each sprite only when the builder asks for it, on one canvas.
class Renderer : public SpriteFrameSource {
public:
    // Keeps a reference, so the list must outlive the renderer and be complete before the first
    // frame is asked for.
    explicit Renderer(const std::vector<SpriteShape>& shapes) : shapes_(shapes) {}
    // The view shows the shared canvas, so the caller has to finish with one frame before asking
    // for the next. A number outside the list returns false and leaves the view alone.
    bool Frame(int32_t frame, PixelView* view) override {
        if (frame < 0 || size_t(frame) >= shapes_.size()) return false;
        const SpriteShape& s = shapes_[size_t(frame)];
        canvas_.Clear();
        switch (s.what) {
            case What::Soldier: DrawSoldier(canvas_, s.look, Seq(s.seq), s.facing, s.frame, s.frames); break;
            case What::Vehicle: DrawVehicle(canvas_, s.look, s.facing); break;
            case What::Effect: DrawEffect(canvas_, s.seq, s.facing, s.frame, s.frames); break;
        }
        *view = canvas_.View();
        return true;
    }

private:
    const std::vector<SpriteShape>& shapes_;
    Canvas canvas_;
};

// ---- The index -------------------------------------------------------------------------------
struct SetSpec {
    // first and idle count from the group's first sprite, not from the start of the frame file,
    // which is how one set can serve three looks.
    int16_t first, idle, loopFactor;
    std::vector<std::array<int16_t, 3>> deltas;   // moving frames + 1 (the idle frame's, 0)
};
// The four key bytes and the set they lead to. The set's number becomes a byte offset when the
// index is written.
struct EntrySpec {
    uint8_t a, w, d, m;
    int set;   // index into the set entries
};

// Adds a sequence of `moving` frames and its idle frame (the last moving
// frame again) to the sprites; returns its first frame relative to `base`.
int16_t AddSequence(std::vector<SpriteShape>* sprites, size_t base, SpriteShape shape, int moving) {
    const auto first = int16_t(sprites->size() - base);
    for (int i = 0; i <= moving; ++i) {
        // Three moving frames give the pictures 0, 1, 2, 2: the extra one is the idle frame, which
        // MakeSet expects directly after the moving ones.
        shape.frame = uint8_t(std::min(i, moving - 1));
        shape.frames = uint8_t(moving);
        sprites->push_back(shape);
    }
    return first;
}

SetSpec MakeSet(int16_t first, int moving, int16_t loopFactor, int d, int framesPerCell) {
    SetSpec s{first, int16_t(first + moving), loopFactor, {}};
    const ScreenStep step = kCellStep[d];
    for (int i = 0; i < moving; ++i) {
        // Spreads one cell's step over the frames that cross it: a step of 64 over 16 frames would
        // be 4 a frame. The division drops a remainder, so the frame count should divide the step
        // evenly.
        if (framesPerCell) s.deltas.push_back({int16_t(step.x / framesPerCell), int16_t(step.y / framesPerCell), 0});
        else s.deltas.push_back({0, 0, 0});
    }
    s.deltas.push_back({0, 0, 0});
    return s;
}

Seq PostureSeq(int m, Seq stand, Seq kneel, Seq prone) { return m == 2 ? kneel : (m == 3 ? prone : stand); }

// Posture matters just for aiming and firing. Several keys share pictures, as captives and
// carriers walk, and a key not listed shows the arm movement of Act.
Seq SoldierSeq(int a, int m) {
    switch (a) {
        case kStand: case kCreate: case kFidget: case kFidget1: case kFidget2: case kFidget3: return Seq::Stand;
        case kKneel: case kRise: return Seq::Kneel;
        case kProne: return Seq::Prone;
        case kWalk: case kCaptive: case kCarry: return Seq::Walk;
        case kRun: return Seq::Run;
        case kCrawl: return Seq::Crawl;
        case kUnholster: case kAim: case kUnholsterAlt: case kAimAlt: return PostureSeq(m, Seq::AimS, Seq::AimK, Seq::AimP);
        case kFire: case kFireAlt: return PostureSeq(m, Seq::FireS, Seq::FireK, Seq::FireP);
        case kFall: case kHitBehind: case kHitFront: case kBurning: case kCollapse: case kHit: return Seq::Fall;
        default: break;
    }
    if (a >= kBlastFirst && a <= kBlastLast) return Seq::Knock;
    return Seq::Act;
}

// The mask keeps the low 16 bits, so negative deltas are stored in two's complement: -4 becomes FC
// FF.
void Put16(Bytes& b, int32_t v) { AppendLE16(b, uint32_t(v) & 0xFFFF); }
void Put32(Bytes& b, int32_t v) {
    AppendLE16(b, uint32_t(v) & 0xFFFF);
    AppendLE16(b, uint32_t(v) >> 16);
}

struct Block {
    std::vector<EntrySpec> entries;
    int32_t entriesOffset = 0;
};

}  // namespace

// Plans the sprites and sets first, then resolves the keys to sets, lays out and writes the index,
// and finally renders the frames. Nothing is added to `out` until both files are ready, so a
// failure leaves it as it was.
bool MakeAnimations(std::vector<NamedFile>* out) {
    std::vector<SpriteShape> sprites;
    std::vector<SetSpec> sets;

    // Soldiers: one look per side group (the uniform of the side the game
    // counts a sprite type to) and one layout of sequences per look, so the
    // three looks share one entry array and one set of set entries; each
    // group's header names its side's first sprite.
    size_t lookBase[3] = {};
    // Directions run from 1 to 8 and index the table directly, so column 0 stays unfilled; the
    // vehicle and effect tables do the same.
    int soldierSet[kSeqCount][9] = {};
    for (int look = 0; look < 3; ++look) {
        lookBase[look] = sprites.size();
        for (int q = 0; q < kSeqCount; ++q)
            for (int d = 1; d <= 8; ++d) {
                const int moving = kSeqFrames[q];
                const int16_t first = AddSequence(&sprites, lookBase[look],
                                                  {What::Soldier, uint8_t(look), uint8_t(q), uint8_t(FacingOfKey(d)), 0, 0},
                                                  moving);
                // The other looks add the same sequences in the same order, so their relative
                // numbers equal those of look 0 and its sets serve them too. The looks start at
                // sprites 0, 520 and 1040.
                if (look != 0) continue;
                const Seq seq = Seq(q);
                const int perCell = seq == Seq::Walk ? kWalkFramesPerCell
                                    : seq == Seq::Run ? kRunFramesPerCell
                                    : seq == Seq::Crawl ? kCrawlFramesPerCell
                                                        : 0;
                // How many times the sequence repeats while crossing one cell: 16 frames a cell
                // with 8 pictures would give 2. Whole division, so the count per cell should be a
                // multiple of the pictures.
                const int16_t factor = perCell ? int16_t(perCell / moving) : 1;
                soldierSet[q][d] = int(sets.size());
                sets.push_back(MakeSet(first, moving, factor, d, perCell));
            }
    }
    // Vehicles: a hull per weapon key and direction.
    const size_t vehicleBase = sprites.size();
    // Indexed by the weapon key itself, so the vehicle rows of the key table must stay within 6 to
    // 9, the keys filled below.
    int vehicleSet[10][9] = {};
    for (int w = 6; w <= 9; ++w)
        for (int d = 1; d <= 8; ++d) {
            const int16_t first =
                AddSequence(&sprites, vehicleBase, {What::Vehicle, uint8_t(w), 0, uint8_t(FacingOfKey(d)), 0, 0}, 1);
            vehicleSet[w][d] = int(sets.size());
            sets.push_back(MakeSet(first, 1, 1, d, 0));
        }
    // Effects: every kind, in each direction it is asked in.
    const size_t effectBase = sprites.size();
    int effectSet[kEffectLast + 1][9] = {};
    for (int kind = kEffectFirst; kind <= kEffectLast; ++kind) {
        // The same test picks the set when the entries are made further down, and the two must
        // agree: an undirected kind has a set for direction 1 alone, drawn with facing 4.
        const bool directed = kind == kFlameStream || (kind >= kTurretFirst && kind <= kTurretLast);
        for (int d = 1; d <= (directed ? 8 : 1); ++d) {
            const int moving = EffectFrames(kind);
            const int16_t first = AddSequence(
                &sprites, effectBase, {What::Effect, 0, uint8_t(kind), uint8_t(directed ? FacingOfKey(d) : 4), 0, 0},
                moving);
            effectSet[kind][d] = int(sets.size());
            sets.push_back(MakeSet(first, moving, 1, d, 0));
        }
    }

    // Entries in the order of the key table: the frequent keys first.
    Block soldier, vehicle, effect;
    for (const KeyRange& k : kKeys)
        for (int w = k.wFirst; w <= k.wLast; ++w)
            for (int m = k.mFirst; m <= k.mLast; ++m)
                for (int d = k.dFirst; d <= k.dLast; ++d) {
                    // The set number 0 is a placeholder that each case below replaces in its copy.
                    const EntrySpec e{k.a, uint8_t(w), uint8_t(d), uint8_t(m), 0};
                    switch (k.kind) {
                        case GroupKind::Soldier: {
                            EntrySpec s = e;
                            s.set = soldierSet[int(SoldierSeq(k.a, m))][d];
                            soldier.entries.push_back(s);
                            break;
                        }
                        case GroupKind::Vehicle: {
                            EntrySpec s = e;
                            s.set = vehicleSet[w][d];
                            vehicle.entries.push_back(s);
                            break;
                        }
                        case GroupKind::Effect: {
                            EntrySpec s = e;
                            const bool directed = k.a == kFlameStream || (k.a >= kTurretFirst && k.a <= kTurretLast);
                            // Undirected kinds send all their directions to the one set they have.
                            s.set = effectSet[k.a][directed ? d : 1];
                            effect.entries.push_back(s);
                            break;
                        }
                    }
                }

    // Layout: the headers, the three entry arrays, then the set entries each
    // with its deltas.
    int32_t at = kIndexGroups * 12;
    for (Block* b : {&soldier, &vehicle, &effect}) {
        // An entry takes 12 bytes: four key bytes, the set's offset and its delta count.
        b->entriesOffset = at;
        at += int32_t(b->entries.size()) * 12;
    }
    std::vector<int32_t> setOffset(sets.size());
    for (size_t i = 0; i < sets.size(); ++i) {
        setOffset[i] = at;
        // A set takes 20 bytes, four 16-bit and three 32-bit fields, plus 6 for each delta: the
        // walk, with 8 moving frames and the idle one, takes 20 + 9 * 6 = 74.
        at += 20 + int32_t(sets[i].deltas.size()) * 6;
    }
    const int32_t emptyOffset = kIndexGroups * 12;   // an empty group reads nothing

    Bytes idx;
    for (int g = 0; g < kIndexGroups; ++g) {
        if (g >= kFirstSoldierGroup && g <= kLastSoldierGroup) {
            Put32(idx, soldier.entriesOffset);
            Put32(idx, int32_t(soldier.entries.size()));
            // Soldier groups differ in this field alone: offset and count are shared, and the base
            // sprite selects the uniform. The side group must be 0 to 2 to stay within lookBase.
            Put32(idx, int32_t(lookBase[GetSpriteSideGroup(int16_t(g - kFirstSoldierGroup))]));
        } else if (g == kVehicleGroup || g == kEffectGroup) {
            const Block& b = g == kVehicleGroup ? vehicle : effect;
            Put32(idx, b.entriesOffset);
            Put32(idx, int32_t(b.entries.size()));
            Put32(idx, int32_t(g == kVehicleGroup ? vehicleBase : effectBase));
        } else {
            Put32(idx, emptyOffset);
            Put32(idx, 0);
            Put32(idx, 0);
        }
    }
    for (const Block* b : {&soldier, &vehicle, &effect})
        for (const EntrySpec& e : b->entries) {
            idx.push_back(e.a);
            idx.push_back(e.w);
            idx.push_back(e.d);
            idx.push_back(e.m);
            Put32(idx, setOffset[size_t(e.set)]);
            // The count includes the idle frame's delta, so it is one more than the moving frames.
            Put32(idx, int32_t(sets[size_t(e.set)].deltas.size()));
        }
    for (const SetSpec& s : sets) {
        Put16(idx, s.first);
        Put16(idx, s.idle);
        Put16(idx, 0);
        Put16(idx, s.loopFactor);
        for (int k = 0; k < 3; ++k) Put32(idx, 0);
        for (const auto& d : s.deltas)
            for (int16_t v : d) Put16(idx, v);
    }
    // The offsets were worked out before anything was written. If a field is added in one place
    // and not the other, the sizes differ and no file is produced.
    if (int32_t(idx.size()) != at) return false;

    Renderer renderer(sprites);
    Bytes ani;
    // The last frame number is inclusive. Sprites go in list order, which the base numbers in the
    // index headers depend on.
    if (!SpriteBuildFromFrames(renderer, 0, int32_t(sprites.size()) - 1, kClear, false, nullptr, nullptr, &ani))
        return false;
    out->push_back({"Idx/KezAnim.IDX", std::move(idx)});
    out->push_back({"Anim/KezAnim.ANI", std::move(ani)});
    return true;
}

}  // namespace mkdata
