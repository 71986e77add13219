// The two start-up movies, drawn and scored from code: the company logo
// ("qenlogo.smk": the name fades in, a light sweeps over it, it fades out, to
// a chime) and the opening ("openmov.smk": a tank crosses a dusk landscape
// under searchlights while the title rises, to an engine rumble and drums).
// Integer arithmetic only, so the bytes are the same on every machine.
#include <algorithm>
#include <array>
#include <cstring>

#include "mkdata/mkdata.h"
#include "smkwrite/smkwrite.h"

namespace mkdata {
namespace {

using Palette = std::array<uint8_t, 768>;

// ---- Lettering -------------------------------------------------------------------
struct Glyph {
    char c;
    uint8_t rows[7];   // 5 bits a row, bit 4 leftmost
};

const Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}}, {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}}, {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
};

const Glyph* FindGlyph(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

struct Canvas {
    uint32_t width, height;
    std::vector<uint8_t> px;
    Canvas(uint32_t w, uint32_t h, uint8_t fill) : width(w), height(h), px(size_t(w) * h, fill) {}
    void Put(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < int(width) && y < int(height)) px[size_t(y) * width + size_t(x)] = c;
    }
    void Fill(int x0, int y0, int x1, int y1, uint8_t c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Put(x, y, c);
    }
};

int TextWidth(const char* text, int scale) { return int(std::strlen(text)) * 6 * scale - scale; }

// Draws text with its top-left corner at x, y; colour(cx, cy) picks each
// pixel's colour from its position inside the whole text.
template <class Colour>
void DrawText(Canvas* c, const char* text, int x, int y, int scale, Colour colour) {
    for (int i = 0; text[i]; ++i) {
        const Glyph* g = FindGlyph(text[i]);
        if (!g) continue;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) {
                if (!(g->rows[row] & (0x10 >> col))) continue;
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx) {
                        int px = x + (i * 6 + col) * scale + sx, py = y + row * scale + sy;
                        c->Put(px, py, colour(px - x, py - y));
                    }
            }
    }
}

void SetColour(Palette* p, int index, int r, int g, int b) {
    (*p)[size_t(index) * 3] = uint8_t(std::clamp(r, 0, 255));
    (*p)[size_t(index) * 3 + 1] = uint8_t(std::clamp(g, 0, 255));
    (*p)[size_t(index) * 3 + 2] = uint8_t(std::clamp(b, 0, 255));
}

// ---- Sound ----------------------------------------------------------------------------
// sin(deg) x 1024 by Bhaskara's approximation, in integers.
int Sine1024(int degrees) {
    degrees %= 360;
    if (degrees < 0) degrees += 360;
    int sign = 1;
    if (degrees >= 180) {
        degrees -= 180;
        sign = -1;
    }
    int p = degrees * (180 - degrees);
    return sign * (4096 * p / (40500 - p));
}

// A noise generator of its own for each sound, so that a movie's bytes do
// not depend on what was made before it.
struct Noise {
    uint32_t state = 0x2545F491u;
    int operator()() {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) & 0x7FFF) - 16384;
    }
};

// Splits a run of 8-bit samples over the frames at the movie's rate.
void SpreadSound(smkwrite::Movie* m, const std::vector<uint8_t>& pcm, uint32_t rate, uint32_t fps) {
    m->tracks.push_back({rate, 8, 1});
    size_t at = 0;
    for (size_t i = 0; i < m->frames.size(); ++i) {
        size_t end = std::min(pcm.size(), size_t(uint64_t(i + 1) * rate / fps));
        if (end > at) m->frames[i].audio[0].assign(pcm.begin() + long(at), pcm.begin() + long(end));
        at = end;
    }
}

uint8_t ToU8(int v) { return uint8_t(std::clamp(v, -128, 127) + 128); }

// ---- The logo -----------------------------------------------------------------------
// Colours: 0 black, 1..32 the lettering from dim to bright, 33..40 the light.
constexpr uint32_t kLogoWidth = 320, kLogoHeight = 160, kLogoFps = 15, kLogoFrames = 45;

Palette LogoPalette(int level /* 0..16 */) {
    Palette p{};
    for (int i = 0; i < 32; ++i) SetColour(&p, 1 + i, (60 + i * 6) * level / 16, (50 + i * 5) * level / 16, (20 + i * 2) * level / 16);
    for (int i = 0; i < 8; ++i) SetColour(&p, 33 + i, (255 - i * 8) * level / 16, (250 - i * 6) * level / 16, (200 - i * 10) * level / 16);
    SetColour(&p, 41, 120 * level / 16, 24 * level / 16, 16 * level / 16);   // the rule under the name
    return p;
}

smkwrite::Movie MakeLogo() {
    smkwrite::Movie m;
    m.width = kLogoWidth;
    m.height = kLogoHeight;
    m.rate = smkwrite::RateForFps(kLogoFps);
    const char* name = "QUENNEL";
    const int scale = 6, nameW = TextWidth(name, scale), nameX = (int(kLogoWidth) - nameW) / 2, nameY = 40;
    const char* sub = "SOFTWARE";
    const int subScale = 2, subX = (int(kLogoWidth) - TextWidth(sub, subScale)) / 2, subY = 104;
    for (uint32_t i = 0; i < kLogoFrames; ++i) {
        Canvas c(kLogoWidth, kLogoHeight, 0);
        // The light: a slanted band crossing the name between frames 12 and 32.
        const int sweep = (int(i) - 12) * (nameW + 60) / 20 - 30;
        DrawText(&c, name, nameX, nameY, scale, [&](int x, int y) {
            int d = x + y / 2 - sweep;
            if (i >= 12 && i < 32 && d >= 0 && d < 24) return uint8_t(33 + d / 3);
            return uint8_t(1 + 31 * y / (7 * scale));
        });
        c.Fill(nameX, 96, nameX + nameW, 98, 41);
        DrawText(&c, sub, subX, subY, subScale, [](int, int) { return uint8_t(24); });
        smkwrite::Frame f;
        f.pixels = std::move(c.px);
        int level = i < 12 ? int(i) * 16 / 12 : i >= kLogoFrames - 10 ? int(kLogoFrames - 1 - i) * 16 / 9 : 16;
        f.palette = LogoPalette(level);
        f.newPalette = i < 13 || i >= kLogoFrames - 10;
        m.frames.push_back(std::move(f));
    }
    // A chime: three bell partials that die away, struck as the light passes.
    const uint32_t rate = 11025;
    std::vector<uint8_t> pcm(size_t(rate) * kLogoFrames / kLogoFps, 128);
    const size_t strike = size_t(rate) * 12 / kLogoFps;
    for (size_t s = strike; s < pcm.size(); ++s) {
        int t = int(s - strike);
        int env = std::max(0, 1024 - t / 24);
        int v = Sine1024(int(int64_t(t) * 660 * 360 / rate)) + Sine1024(int(int64_t(t) * 990 * 360 / rate)) / 2 +
                Sine1024(int(int64_t(t) * 1320 * 360 / rate)) / 4;
        pcm[s] = ToU8(v * env / 1024 * 90 / 1792);
    }
    SpreadSound(&m, pcm, rate, kLogoFps);
    return m;
}

// ---- The opening --------------------------------------------------------------------
// Colours: 0 black; 1..30 the sky from night to dusk; 31..34 far hills; 35..38
// near ground; 40 the tank; 41 its track wheels; 48..63 the title; 64..71
// searchlight beams.
constexpr uint32_t kOpenWidth = 640, kOpenHeight = 480, kOpenFps = 12, kOpenFrames = 60;

Palette OpeningPalette(uint32_t frame) {
    Palette p{};
    const int dusk = int(frame);   // the sky warms a little as the film runs
    for (int i = 0; i < 30; ++i) SetColour(&p, 1 + i, 10 + i * 3 + dusk / 2, 14 + i * 2, 40 + i * 2 - dusk / 3);
    for (int i = 0; i < 4; ++i) SetColour(&p, 31 + i, 30 + i * 6, 36 + i * 6, 40 + i * 4);
    for (int i = 0; i < 4; ++i) SetColour(&p, 35 + i, 28 + i * 8, 34 + i * 10, 12 + i * 4);
    SetColour(&p, 40, 20, 24, 16);
    SetColour(&p, 41, 8, 8, 8);
    const int title = frame < 30 ? 0 : std::min(16, int(frame - 30));
    for (int i = 0; i < 16; ++i) SetColour(&p, 48 + i, (140 + i * 7) * title / 16, (100 + i * 6) * title / 16, (40 + i * 3) * title / 16);
    for (int i = 0; i < 8; ++i) SetColour(&p, 64 + i, 70 + i * 10 + dusk / 2, 76 + i * 10 + dusk / 2, 60 + i * 8);
    return p;
}

int HillHeight(int x, int phase, int amplitude, int base) {
    return base - amplitude * Sine1024(x * 360 / 280 + phase) / 1024 - amplitude / 3 * Sine1024(x * 360 / 97 + phase * 3) / 1024;
}

void DrawTank(Canvas* c, int x, int ground) {
    c->Fill(x, ground - 28, x + 96, ground - 8, 40);        // hull
    c->Fill(x + 28, ground - 44, x + 68, ground - 28, 40);  // turret
    c->Fill(x + 68, ground - 40, x + 120, ground - 35, 40); // gun
    for (int w = 0; w < 6; ++w) c->Fill(x + 6 + w * 15, ground - 10, x + 18 + w * 15, ground, 41);
}

smkwrite::Movie MakeOpening() {
    smkwrite::Movie m;
    m.width = kOpenWidth;
    m.height = kOpenHeight;
    m.rate = smkwrite::RateForFps(kOpenFps);
    const int horizon = 300;
    for (uint32_t i = 0; i < kOpenFrames; ++i) {
        Canvas c(kOpenWidth, kOpenHeight, 0);
        for (int y = 0; y < horizon + 60; ++y) c.Fill(0, y, int(kOpenWidth), y + 1, uint8_t(1 + std::min(y, horizon - 1) * 30 / horizon));
        // Two searchlight beams sweeping from the left and right corners.
        for (int b = 0; b < 2; ++b) {
            int angle = (b ? 120 : 60) + (b ? -1 : 1) * Sine1024(int(i) * 9 + b * 90) * 20 / 1024;
            int ox = b ? int(kOpenWidth) - 80 : 80, oy = horizon;
            for (int r = 0; r < 280; ++r) {
                int cx = ox + r * Sine1024(90 - angle) / 1024, cy = oy - r * Sine1024(angle) / 1024;
                int half = 2 + r / 20;
                for (int d = -half; d <= half; ++d) c.Put(cx + d, cy, uint8_t(71 - std::abs(d) * 7 / (half + 1)));
            }
        }
        for (int x = 0; x < int(kOpenWidth); ++x) {
            int far = HillHeight(x, 0, 30, horizon - 10);
            int near = HillHeight(x, 200, 12, horizon + 40);
            c.Fill(x, far, x + 1, near, uint8_t(31 + (x / 64) % 4));
            for (int y = near; y < int(kOpenHeight); ++y) c.Put(x, y, uint8_t(35 + std::min(3, (y - near) / 40)));
        }
        DrawTank(&c, -130 + int(i) * 14, horizon + 70);
        const char* title = "MORVANE";
        const int scale = 8, tw = TextWidth(title, scale);
        const int ty = 60 + std::max(0, 40 - std::max(0, int(i) - 30) * 3);
        if (i >= 30)
            DrawText(&c, title, (int(kOpenWidth) - tw) / 2, ty, scale, [&](int, int y) { return uint8_t(48 + y * 16 / (7 * scale)); });
        smkwrite::Frame f;
        f.pixels = std::move(c.px);
        f.palette = OpeningPalette(i);
        f.newPalette = true;
        m.frames.push_back(std::move(f));
    }
    // An engine rumble under a slow drum beat.
    const uint32_t rate = 11025;
    std::vector<uint8_t> pcm(size_t(rate) * kOpenFrames / kOpenFps);
    int low = 0;
    Noise noise;
    for (size_t s = 0; s < pcm.size(); ++s) {
        low += (noise() - low) / 24;   // a low-passed noise: the engine
        int engine = low / 80 + Sine1024(int(s * 55 * 360 / rate)) / 48;
        size_t beat = s % (rate * 2 / 3);
        int drum = beat < 2000 ? Sine1024(int(beat * 70 * 360 / rate)) * int(2000 - beat) / 2000 / 14 : 0;
        pcm[s] = ToU8(engine + drum);
    }
    SpreadSound(&m, pcm, rate, kOpenFps);
    return m;
}

Bytes Encode(const smkwrite::Movie& m) {
    Bytes out;
    if (!smkwrite::Write(m, &out)) out.clear();
    return out;
}

}  // namespace

Bytes LogoMovie() { return Encode(MakeLogo()); }
Bytes OpeningMovie() { return Encode(MakeOpening()); }

}  // namespace mkdata
