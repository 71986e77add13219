// Pictures, an animation, the dark palette and the colour-cycle table of the
// sample data root. Everything is drawn from integer rules over the sample
// palette's ramps, so the bytes are the same on every run.
#include <algorithm>
#include <cstdlib>

#include "mkdata/encoders.h"
#include "mkdata/mkdata.h"

namespace mkdata {
namespace {

// First entries of the sample palette's ramps (dark to light).
const int kGrey = RampFirst(Ramp::Grey);
const int kOlive = RampFirst(Ramp::Olive);
const int kEarth = RampFirst(Ramp::Earth);
const int kSand = RampFirst(Ramp::Sand);
const int kWater = RampFirst(Ramp::Water);
const int kSky = RampFirst(Ramp::Sky);
const int kFire = RampFirst(Ramp::Fire);
const int kGrass = RampFirst(Ramp::Grass);
const int kStone = RampFirst(Ramp::Stone);
const int kViolet = RampFirst(Ramp::Violet);
const int kYellow = RampFirst(Ramp::Yellow);

// The ranges that cycle: part of the water, the fire and the lights.
const std::vector<CycleRange> kCycleRanges = {
    {kWater + 7, kWater + 14, 1, 3, 100},    // water: every third step
    {kFire + 7, kFire + 14, 1, 1, 60},       // fire: flickers by chance
    {kYellow + 11, kYellow + 14, 1, 6, 100}, // lights: slow
    {kViolet + 7, kViolet + 10, 0, 4, 100},  // marker violet: switched off
};

struct Canvas {
    int width, height;
    Bytes px;
    Canvas(int w, int h, uint8_t fill) : width(w), height(h), px(size_t(w) * h, fill) {}
    void Put(int x, int y, int v) {
        if (x >= 0 && y >= 0 && x < width && y < height) px[size_t(y) * width + x] = uint8_t(v);
    }
    void Fill(int x0, int y0, int x1, int y1, int v) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Put(x, y, v);
    }
    void Disc(int cx, int cy, int r, int v) {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (x * x + y * y <= r * r) Put(cx + x, cy + y, v);
    }
};

// Every palette entry as a 40 x 30 swatch, with a grey frame between them.
Canvas PaletteSwatches() {
    Canvas c(640, 480, kGrey + 8);
    for (int i = 0; i < 256; ++i) {
        int x = (i % 16) * 40, y = (i / 16) * 30;
        c.Fill(x + 2, y + 2, x + 38, y + 28, i);
    }
    return c;
}

// Sky, a sun, hills, a lake whose colours cycle and a camp fire.
Canvas Splash() {
    Canvas c(640, 480, 0);
    for (int y = 0; y < 240; ++y) c.Fill(0, y, 640, y + 1, kSky + 15 - y * 16 / 240);
    c.Disc(500, 90, 40, kYellow + 15);
    c.Disc(500, 90, 30, kYellow + 13);
    for (int x = 0; x < 640; ++x) {
        int hill = 230 - (x % 160 < 80 ? x % 80 : 80 - x % 80) / 2;
        c.Fill(x, hill, x + 1, 480, kGrass + 4 + (x / 40) % 4);
    }
    for (int y = 300; y < 380; ++y)
        for (int x = 80 + (y - 300) / 2; x < 560 - (y - 300) / 2; ++x) c.Put(x, y, kWater + 7 + (x + y * 3) % 8);
    for (int y = 400; y < 460; ++y)
        for (int x = 280; x < 360; ++x) {
            int flame = 30 - std::abs(x - 320) / 2 - (460 - y) / 3;
            if (flame > 0) c.Put(x, y, kFire + 7 + (x * 5 + y) % 8);
        }
    c.Fill(270, 460, 370, 468, kEarth + 3);
    return c;
}

// A map-like backdrop for the largest display mode: fields, roads, a river.
Canvas Backdrop() {
    Canvas c(1024, 768, 0);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            int field = ((x / 128) + (y / 96)) % 3;
            int shade = (x * 3 + y * 5) % 4;
            c.Put(x, y, field == 0 ? kGrass + 6 + shade : field == 1 ? kOlive + 6 + shade : kSand + 4 + shade);
        }
    for (int y = 0; y < 768; ++y) {
        int x = 300 + (y % 200 < 100 ? y % 100 : 100 - y % 100);
        c.Fill(x, y, x + 24, y + 1, kWater + 7 + (y / 4) % 8);
    }
    c.Fill(0, 380, 1024, 392, kStone + 8);
    c.Fill(700, 0, 712, 768, kStone + 8);
    return c;
}

// A camp fire: eight frames that flicker.
std::vector<FlcFrameSpec> FlameFrames(const Bytes& rgb) {
    constexpr int kW = 64, kH = 96;
    std::vector<FlcFrameSpec> frames;
    for (int f = 0; f < 8; ++f) {
        Canvas c(kW, kH, 0);
        for (int y = 0; y < kH; ++y) {
            int wobble = (y * 7 + f * 13) % 9 - 4;
            int half = y / 4 + ((y + f * 5) % 6) - 4;
            for (int x = 0; x < kW; ++x) {
                int d = std::abs(x - 32 - wobble);
                if (half < 0 || d > half) continue;
                int heat = 15 - d * 10 / std::max(half, 1) - (kH - y) / 24;
                c.Put(x, y, kFire + std::clamp(heat, 0, 15));
            }
        }
        c.Fill(12, kH - 6, 52, kH, kEarth + 2);
        FlcFrameSpec frameDesc;
        frameDesc.pixels = c.px;
        if (f == 0) frameDesc.rgb = rgb;
        frames.push_back(frameDesc);
    }
    return frames;
}

// The darkness the map fades toward: dim, with blue kept a little more.
Bytes DarkTarget(const Bytes& rgb) {
    Bytes out(rgb.size());
    for (size_t i = 0; i < rgb.size(); i += 3) {
        out[i] = uint8_t(rgb[i] / 5);
        out[i + 1] = uint8_t(rgb[i + 1] / 5);
        out[i + 2] = uint8_t(std::min(255, rgb[i + 2] / 3 + 12));
    }
    return out;
}

NamedFile Pcx(const char* name, const Canvas& c, const Bytes& rgb) {
    return {name, EncodePcx(c.width, c.height, c.px.data(), rgb)};
}

}  // namespace

bool MakePictures(std::vector<NamedFile>* out) {
    const Bytes rgb = GamePaletteRGB();
    out->push_back(Pcx("Pic/Pallete.PCX", PaletteSwatches(), rgb));
    out->push_back(Pcx("Pic/VRL.PCX", Splash(), rgb));
    out->push_back(Pcx("Pic/Backdrop.PCX", Backdrop(), rgb));
    out->push_back({"Pic/DarkPal.Col", PaletteFile(DarkTarget(rgb))});
    out->push_back({"Anim/Flame.FLC", EncodeFlc(64, 96, 70, FlameFrames(rgb))});
    const std::string cycle = CycleTableText(kCycleRanges, "Colour cycling: water, fire, lights");
    out->push_back({"Data/cycle.cyc", Bytes(cycle.begin(), cycle.end())});
    return true;
}

}  // namespace mkdata
