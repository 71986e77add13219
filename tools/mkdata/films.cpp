// The films of the screens between missions, drawn from code in the game's
// own colours: a film's palette replaces the game's while it plays, and the
// screen around it stays drawn in the game's colours. The award films show
// the award's medal on its ribbon (the colours of its icon on the personnel
// record) with its name and what it is given for: the medal comes into view
// over a second and then holds still for five, long enough to read at the
// film's own rate, which is the pace the player shows it at. A stage's
// briefing film is its title card: the title over the stage's map as the
// map renderer draws it, with its place and date; a stage's victory film
// the map with the flag over it, to a fanfare in a key of the stage's own.
// These two last a second: the scripted runs of the front end and of the
// campaign (tests/game) pass the films on the way into a mission and after
// it in that time, and the campaign's run draws the same numbers only while
// they do. Integer arithmetic only, so the bytes are the same on every
// machine.
#include <algorithm>
#include <array>
#include <utility>

#include "mkdata/mkdata.h"
#include "smkwrite/smkwrite.h"

namespace mkdata {
namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr uint32_t kFps = 6, kRate = 11025;

const uint8_t kInk = Shade(Ramp::Yellow, 13);
const uint8_t kPaper = Shade(Ramp::Sand, 14);
const uint8_t kShadow = Shade(Ramp::Grey, 0);
const uint8_t kWhite = Shade(Ramp::Grey, 15);

struct Point {
    int x, y;
};

class Canvas {
public:
    Canvas() : px_(size_t(kWidth) * kHeight, 0) {}
    void Put(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) px_[size_t(y) * kWidth + size_t(x)] = c;
    }
    void Fill(int x0, int y0, int w, int h, uint8_t c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) Put(x, y, c);
    }
    void Disc(int cx, int cy, int r, uint8_t c) {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (x * x + y * y <= r * r) Put(cx + x, cy + y, c);
    }
    // A filled polygon, by the even-odd rule at each pixel's centre.
    void Polygon(const std::vector<Point>& pts, uint8_t c) {
        int x0 = kWidth, y0 = kHeight, x1 = 0, y1 = 0;
        for (const Point& p : pts) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // Twice the pixel centre, against twice the corners.
                const int px = 2 * x + 1, py = 2 * y + 1;
                bool inside = false;
                for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    const int ax = 2 * pts[i].x, ay = 2 * pts[i].y, bx = 2 * pts[j].x, by = 2 * pts[j].y;
                    if ((ay > py) == (by > py)) continue;
                    // x of the edge at py, compared without division.
                    const int64_t lhs = int64_t(px - ax) * (by - ay), rhs = int64_t(bx - ax) * (py - ay);
                    if (by > ay ? lhs < rhs : lhs > rhs) inside = !inside;
                }
                if (inside) Put(x, y, c);
            }
    }
    // A line of text centred across the film, a pixel of shadow below and
    // to the right; nothing when the face cannot be rendered.
    void Text(const std::string& text, int size, int y, uint8_t colour) {
        const GlyphSet* g = SheetGlyphs(size);
        if (!g) return;
        const int x = (kWidth - GlyphTextWidth(*g, text)) / 2;
        for (int pass = 0; pass < 2; ++pass)
            PlotGlyphText(*g, text, x + 1 - pass, y + 1 - pass, [&](int u, int v) { Put(u, v, pass ? colour : kShadow); });
    }
    // The map picture's rows from..to (exclusive) at (x, y).
    void Picture(const MapPicture& p, int from, int to, int x, int y) {
        for (int r = from; r < to && r < p.height; ++r)
            for (int c = 0; c < p.width; ++c) Put(x + c, y + r - from, p.pixels[size_t(r) * size_t(p.width) + size_t(c)]);
    }
    Bytes& Pixels() { return px_; }

private:
    Bytes px_;
};

// A dark backdrop, lighter toward the bottom, with a thin frame.
void Backdrop(Canvas& c, Ramp ramp) {
    for (int y = 0; y < kHeight; ++y) c.Fill(0, y, kWidth, 1, Shade(ramp, 1 + y * 3 / kHeight));
    c.Fill(0, 0, kWidth, 2, Shade(ramp, 6));
    c.Fill(0, kHeight - 2, kWidth, 2, Shade(ramp, 6));
    c.Fill(0, 0, 2, kHeight, Shade(ramp, 6));
    c.Fill(kWidth - 2, 0, 2, kHeight, Shade(ramp, 6));
}

// A five-pointed star about (cx, cy), points r from it: the outer and inner
// corners at every 36 degrees from straight up (sines x 1000).
std::vector<Point> Star(int cx, int cy, int r) {
    static const int kCos[10] = {0, 588, 951, 951, 588, 0, -588, -951, -951, -588};
    static const int kSin[10] = {-1000, -809, -309, 309, 809, 1000, 809, 309, -309, -809};
    std::vector<Point> out;
    for (int i = 0; i < 10; ++i) {
        const int rr = i % 2 == 0 ? r : r * 382 / 1000;
        out.push_back({cx + kCos[i] * rr / 1000, cy + kSin[i] * rr / 1000});
    }
    return out;
}

// The flag: thirteen stripes and the blue field with its stars, w x h.
void Flag(Canvas& c, int x, int y, int w, int h) {
    for (int s = 0; s < 13; ++s) {
        const int y0 = y + s * h / 13, y1 = y + (s + 1) * h / 13;
        c.Fill(x, y0, w, y1 - y0, s % 2 == 0 ? Shade(Ramp::Blood, 8) : kWhite);
    }
    const int fw = w * 2 / 5, fh = h * 7 / 13;
    c.Fill(x, y, fw, fh, Shade(Ramp::Water, 3));
    for (int sy = y + 2; sy < y + fh - 1; sy += 3)
        for (int sx = x + 2 + (sy / 3) % 2; sx < x + fw - 1; sx += 3) c.Put(sx, sy, kWhite);
}

// ---- Sound ----------------------------------------------------------------------------
// Notes one after another, each {frequency, hundredths of a second}, with
// 5 ms ramps; silence after them up to the film's length.
std::vector<uint8_t> Notes(std::initializer_list<std::pair<uint32_t, uint32_t>> notes, uint32_t samples) {
    std::vector<uint8_t> out;
    out.reserve(size_t(samples) * 2);
    auto push = [&](int32_t v) {
        out.push_back(uint8_t(uint16_t(int16_t(v)) & 0xFF));
        out.push_back(uint8_t(uint16_t(int16_t(v)) >> 8));
    };
    const uint32_t ramp = kRate / 200;
    for (const auto& [hz, hundredths] : notes) {
        const uint32_t n = kRate * hundredths / 100;
        for (uint32_t i = 0; i < n && out.size() / 2 < samples; ++i) {
            // A bugle's tone: the note and its octave (the sine is counted
            // at the themes' rate, a multiple of the films').
            const uint32_t scale = kThemeRate / kRate;
            int32_t v = ToneSample(hz * scale, i, 6000) + ToneSample(2 * hz * scale, i, 2000);
            const uint32_t edge = std::min(i, n - 1 - i);
            if (edge < ramp) v = v * int32_t(edge) / int32_t(ramp);
            push(v);
        }
    }
    while (out.size() / 2 < samples) push(0);
    return out;
}

// A side drum: a short burst of noise on every beat, two beats a second.
std::vector<uint8_t> Drum(uint32_t samples) {
    std::vector<uint8_t> out;
    out.reserve(size_t(samples) * 2);
    uint32_t state = 0x2545F491u;
    for (uint32_t i = 0; i < samples; ++i) {
        state = state * 1103515245u + 12345u;
        const uint32_t beat = i % (kRate / 2), length = kRate / 12;
        const int32_t noise = int32_t((state >> 16) & 0x7FFF) - 16384;
        const int32_t v = beat < length ? noise * int32_t(length - beat) / int32_t(length) / 3 : 0;
        out.push_back(uint8_t(uint16_t(int16_t(v)) & 0xFF));
        out.push_back(uint8_t(uint16_t(int16_t(v)) >> 8));
    }
    return out;
}

// The film from its frames' pictures and its sound (16-bit mono at kRate).
Bytes Encode(std::vector<Bytes> pictures, const std::vector<uint8_t>& pcm) {
    smkwrite::Movie m;
    m.width = kWidth;
    m.height = kHeight;
    m.rate = smkwrite::RateForFps(kFps);
    const Bytes game = GamePaletteRGB();
    for (size_t i = 0; i < pictures.size(); ++i) {
        smkwrite::Frame f;
        f.pixels = std::move(pictures[i]);
        std::copy(game.begin(), game.begin() + long(std::min(game.size(), f.palette.size())), f.palette.begin());
        f.newPalette = i == 0;
        m.frames.push_back(std::move(f));
    }
    m.tracks.push_back({kRate, 16, 1});
    const size_t perFrame = size_t(kRate / kFps) * 2;
    for (size_t i = 0; i < m.frames.size(); ++i) {
        const size_t from = std::min(pcm.size(), i * perFrame), to = std::min(pcm.size(), (i + 1) * perFrame);
        m.frames[i].audio[0].assign(pcm.begin() + long(from), pcm.begin() + long(to));
    }
    Bytes out;
    if (!smkwrite::Write(m, &out)) out.clear();
    return out;
}

uint32_t SamplesFor(size_t frames) { return uint32_t(frames) * kRate / kFps; }

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

// ---- The award films ------------------------------------------------------------------
constexpr int kAwardFrames = 36;   // six seconds: one to come into view, five still

const char* const kCitations[7] = {
    "For heroic service in ground combat",     "For gallantry in action against the enemy",
    "For extraordinary heroism in combat",     "For valour above and beyond the call of duty",
    "For wounds received in action",           "For service in the war to its end",
    "For service in the European campaign",
};

// The medal of award code c hanging from its ribbon, the ribbon's top at y:
// the ribbon's edges and middle stripe and the metal in the shades of the
// record's icon, the pendant's shape the award's own.
void Medal(Canvas& c, int code, int y) {
    const Ribbon& rb = AwardRibbon(code);
    const int cx = kWidth / 2, rw = 60, rh = 60;
    c.Fill(cx - rw / 2, y, rw, rh, Shade(rb.edge, 6));
    c.Fill(cx - rw / 6, y, rw / 3, rh, Shade(rb.stripe, 8));
    c.Fill(cx - rw / 6 - 2, y, 2, rh, kWhite);
    c.Fill(cx + rw / 6, y, 2, rh, kWhite);
    // The ribbon's fold and the ring the pendant hangs from.
    c.Fill(cx - rw / 2, y + rh - 3, rw, 3, Shade(rb.edge, 3));
    c.Disc(cx, y + rh + 3, 4, Shade(rb.disc, 5));
    c.Disc(cx, y + rh + 3, 2, Shade(Ramp::Grey, 1));
    const uint8_t rim = Shade(rb.disc, 5), face = Shade(rb.disc, 9), shine = Shade(rb.disc, 12);
    const int py = y + rh + 8 + 34, r = 34;
    switch (code) {
    case 0:   // a star
    case 1:
    case 3:
        if (code == 3) {   // a wreath behind the star
            c.Disc(cx, py, r + 2, Shade(Ramp::Grass, 5));
            c.Disc(cx, py, r - 6, Shade(rb.edge, 2));
        }
        c.Polygon(Star(cx, py + 2, r + 2), rim);
        c.Polygon(Star(cx, py + 2, r - 3), face);
        if (code == 1) c.Polygon(Star(cx, py + 2, r / 3), Shade(Ramp::Yellow, 12));   // the small gold star
        else c.Polygon(Star(cx - 2, py, r / 3), shine);
        break;
    case 2:   // a cross with flared arms and an eagle's disc
        for (const auto& [dx, dy] : std::array<std::pair<int, int>, 4>{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}}) {
            std::vector<Point> arm;
            if (dx != 0)
                arm = {{cx, py - 7}, {cx + dx * r, py - 14}, {cx + dx * r, py + 14}, {cx, py + 7}};
            else
                arm = {{cx - 7, py}, {cx - 14, py + dy * r}, {cx + 14, py + dy * r}, {cx + 7, py}};
            c.Polygon(arm, rim);
        }
        c.Disc(cx, py, 14, face);
        c.Disc(cx, py, 9, Shade(rb.edge, 7));
        c.Polygon(Star(cx, py, 7), shine);
        break;
    case 4: {   // a heart in a gold rim
        auto heart = [&](int grow, uint8_t colour) {
            c.Disc(cx - 14, py - 10, 16 + grow, colour);
            c.Disc(cx + 14, py - 10, 16 + grow, colour);
            c.Polygon({{cx - 30 - grow, py - 6}, {cx + 30 + grow, py - 6}, {cx, py + 32 + grow}}, colour);
        };
        heart(3, Shade(Ramp::Yellow, 10));
        heart(0, face);
        c.Disc(cx - 18, py - 14, 5, shine);
        break;
    }
    default:   // a round medal with a raised ring and a star
        c.Disc(cx, py, r, rim);
        c.Disc(cx, py, r - 3, face);
        c.Disc(cx, py, r - 9, rim);
        c.Disc(cx, py, r - 11, face);
        c.Polygon(Star(cx, py, r / 2), shine);
        break;
    }
}

// ---- The stages' films ----------------------------------------------------------------
// The map picture's rows the films show: the map itself, without the
// picture's empty band above and below it.
constexpr int kMapTop = 15, kMapRows = 150, kMapLeft = 20, kMapAt = 34;
constexpr int kCardFrames = 6;   // one second

std::string PlaceAndDate(const StageFacts& f) {
    return f.place + ", " + kMonths[std::clamp(f.month, 1, 12) - 1] + " " + std::to_string(f.year);
}

}  // namespace

Bytes AwardFilm(int code) {
    if (code < 0 || code > 6) return {};
    std::vector<Bytes> frames;
    for (int i = 0; i < kAwardFrames; ++i) {
        Canvas c;
        Backdrop(c, Ramp::Olive);
        // The medal comes down into its place over the first second.
        const int drop = std::max(0, 5 - i) * 24;
        Medal(c, code, 40 - drop);
        // Then a glint runs across it once.
        if (i >= 8 && i < 14) {
            const int gx = kWidth / 2 - 24 + (i - 8) * 10, gy = 130 + (i - 8) * 4;
            c.Fill(gx - 4, gy, 9, 1, kWhite);
            c.Fill(gx, gy - 4, 1, 9, kWhite);
        }
        c.Fill(0, 0, kWidth, 34, Shade(Ramp::Olive, 1));
        c.Text(SampleText(65 + code), 11, 10, kInk);
        c.Text(kCitations[code], 8, 206, kPaper);
        frames.push_back(std::move(c.Pixels()));
    }
    // A bugle call as it comes into view.
    return Encode(std::move(frames), Notes({{392, 30}, {523, 30}, {659, 30}, {784, 90}}, SamplesFor(kAwardFrames)));
}

Bytes StageFilm(int stage) {
    const std::vector<MapPicture>& maps = CampaignMapPictures();
    if (stage < 1 || stage > 15 || maps.size() != 15) return {};
    const MapPicture& map = maps[size_t(stage - 1)];
    const StageFacts facts = CampaignStageFacts(stage - 1);
    std::vector<Bytes> frames;
    for (int i = 0; i < kCardFrames; ++i) {
        Canvas c;
        Backdrop(c, Ramp::FieldGrey);
        c.Text(facts.title, 11, 10, kInk);
        c.Picture(map, kMapTop, kMapTop + kMapRows, kMapLeft, kMapAt);
        c.Text(PlaceAndDate(facts), 11, 196, kPaper);
        frames.push_back(std::move(c.Pixels()));
    }
    return Encode(std::move(frames), Drum(SamplesFor(kCardFrames)));
}

Bytes VictoryFilm(int stage) {
    const std::vector<MapPicture>& maps = CampaignMapPictures();
    if (stage < 1 || stage > 16 || maps.size() != 15) return {};
    const bool end = stage == 16;
    const StageFacts facts = end ? StageFacts{"Victory in Europe", "", 5, 1945} : CampaignStageFacts(stage - 1);
    std::vector<Bytes> frames;
    for (int i = 0; i < kCardFrames; ++i) {
        Canvas c;
        Backdrop(c, Ramp::Olive);
        c.Text(facts.title, 11, 10, kInk);
        // The flag goes up over the first half second.
        const int rise = std::max(0, 2 - i);
        if (end) {
            Flag(c, 88, 50 + rise * 30, 144, 96);
            c.Text("The platoon's war is over", 11, 170, kPaper);
        } else {
            c.Picture(maps[size_t(stage - 1)], kMapTop, kMapTop + kMapRows, kMapLeft, kMapAt);
            const int pole = kMapAt + kMapRows / 2, top = pole - 70;
            c.Fill(kWidth / 2, top, 2, 70, Shade(Ramp::Grey, 12));
            Flag(c, kWidth / 2 + 2, top + rise * 20, 30, 20);
            c.Text(facts.place, 8, 188, kPaper);
        }
        c.Text("Mission accomplished", 11, 206, kInk);
        frames.push_back(std::move(c.Pixels()));
    }
    // A fanfare on the stage's own key note, 300 + 25 x stage Hz: the
    // theater screen's film is told from another stage's by ear.
    const uint32_t root = uint32_t(300 + 25 * stage);
    return Encode(std::move(frames),
                  Notes({{root, 15}, {root * 5 / 4, 15}, {root * 3 / 2, 15}, {root * 2, 50}}, SamplesFor(kCardFrames)));
}

}  // namespace mkdata
