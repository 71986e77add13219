// The five text fonts "icfont10.chr" to "icfont30.chr": a table of 256
// 16-bit glyph offsets, then each glyph as width, height and run-length rows.
// A row with ink up to its last column ends without a 0 byte; any other row
// ends with one. Identical glyphs share one image.
#include <cstdio>
#include <map>

#include "mkdata/mkdata.h"
#include "sprite/rle_encode.h"

namespace mkdata {
namespace {

struct FontSpec {
    const char* name;
    const char* face;
    int pixelSize;
};

// Font numbers 0 to 4; the sizes follow the names.
const FontSpec kTextFonts[] = {
    {"icfont10.chr", "DejaVuSans.ttf", 10},      {"icfont12.chr", "DejaVuSans.ttf", 12},
    {"icfont18.chr", "DejaVuSans-Bold.ttf", 18}, {"icfont24.chr", "DejaVuSans-Bold.ttf", 24},
    {"icfont30.chr", "DejaVuSans-Bold.ttf", 30},
};

constexpr uint8_t kInkByte = 255;   // read and ignored: the text colour is the caller's

void Put16(Bytes* b, int v) {
    b->push_back(uint8_t(v & 0xFF));
    b->push_back(uint8_t((v >> 8) & 0xFF));
}

void EncodeRow(const uint8_t* mask, int width, Bytes* out) {
    int pos = 0;
    while (pos < width) {
        int end = pos;
        if (!mask[pos]) {
            while (end < width && !mask[end]) ++end;
            if (end == width) break;   // the rest is transparent: the 0 byte ends the row
            for (int n = end - pos; n > 0; n -= 255) {
                out->push_back(0x80);
                out->push_back(uint8_t(std::min(n, 255)));
            }
        } else {
            while (end < width && mask[end] && end - pos < 127) ++end;
            out->push_back(uint8_t(end - pos));
            out->push_back(kInkByte);
        }
        pos = end;
    }
    if (pos < width) out->push_back(0);
}

Bytes EncodeGlyph(const Glyph& g, int cellHeight) {
    Bytes out;
    // The drawn advance is the width + 1, so the width is one column less
    // than the advance; ink in that last column moves left into the
    // glyph's left bearing where there is one.
    const int width = std::max(g.advance - 1, 1);
    int first = g.width, last = -1;
    for (int y = 0; g.present && y < cellHeight; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.mask[size_t(y) * size_t(g.width) + size_t(x)]) first = std::min(first, x), last = std::max(last, x);
    const int shift = last >= width ? std::min(last - width + 1, first) : 0;
    Put16(&out, width);
    Put16(&out, cellHeight);
    std::vector<uint8_t> row(size_t(width), 0);
    for (int y = 0; y < cellHeight; ++y) {
        for (int x = 0; x < width; ++x) {
            const int from = x + shift;
            row[size_t(x)] = g.present && from < g.width ? g.mask[size_t(y) * size_t(g.width) + size_t(from)] : 0;
        }
        EncodeRow(row.data(), width, &out);
    }
    return out;
}

}  // namespace

Bytes TextFontFile(const GlyphSet& set) {
    Bytes file(512, 0);
    std::map<Bytes, size_t> shared;
    // A code without a glyph draws nothing and advances as a narrow blank.
    Glyph blank;
    blank.advance = std::max(set.cellHeight / 4, 2);
    for (int c = 0; c < 256; ++c) {
        const Glyph& g = set.glyphs[c].present ? set.glyphs[c] : blank;
        Bytes image = EncodeGlyph(g, set.cellHeight);
        auto it = shared.find(image);
        size_t offset;
        if (it != shared.end()) {
            offset = it->second;
        } else {
            offset = file.size();
            shared.emplace(image, offset);
            file.insert(file.end(), image.begin(), image.end());
        }
        if (offset > 0xFFFF) return {};
        file[size_t(2 * c)] = uint8_t(offset & 0xFF);
        file[size_t(2 * c + 1)] = uint8_t(offset >> 8);
    }
    return file;
}

std::vector<NamedFile> TextFonts() {
    std::vector<NamedFile> out;
    for (const FontSpec& f : kTextFonts) {
        GlyphSet set;
        if (!RenderGlyphs(f.face, f.pixelSize, &set)) return {};
        Bytes bytes = TextFontFile(set);
        if (bytes.empty()) {
            std::fprintf(stderr, "mkdata: %s does not fit 16-bit glyph offsets\n", f.name);
            return {};
        }
        out.push_back(NamedFile{f.name, std::move(bytes)});
    }
    return out;
}

namespace {

// The sprite fonts of the menus and the marker flags: a glyph file of one
// sprite per character (its cell: the advance plus one column and one row
// for the shadow, the baseline in the same row everywhere) and the
// description that maps the codes to the sprites.
struct SpriteFontSpec {
    const char* name;   // base name of the ".FNT" and ".SPR" files
    const char* face;
    int pixelSize;
};
const SpriteFontSpec kSpriteFonts[] = {
    {"fn11numb", "DejaVuSans-Bold.ttf", 11},
    {"fnmenu14", "DejaVuSans.ttf", 14},
    {"fnhead20", "DejaVuSans-Bold.ttf", 20},
};

constexpr uint8_t kGlyphClear = 0;
const uint8_t kGlyphBody = Shade(Ramp::Grey, 31);   // the lightest grey
const uint8_t kGlyphShadow = Shade(Ramp::Grey, 0);  // black

// The codes with glyphs: printable ASCII, then the Latin-1 letters and signs.
constexpr int kFirstLow = 32, kLastLow = 126, kFirstHigh = 160, kLastHigh = 255;

bool AddGlyph(const GlyphSet& set, const Glyph& g, SpriteFileImage* image) {
    const int w = std::max(g.advance, 1) + 1, h = set.cellHeight + 1;
    std::vector<uint8_t> pixels(size_t(w) * size_t(h), kGlyphClear);
    for (int y = 0; y < set.cellHeight; ++y)
        for (int x = 0; x < g.width && x + 1 < w; ++x)
            if (g.mask[size_t(y) * size_t(g.width) + size_t(x)]) pixels[size_t(y + 1) * size_t(w) + size_t(x + 1)] = kGlyphShadow;
    for (int y = 0; y < set.cellHeight; ++y)
        for (int x = 0; x < g.width && x < w; ++x)
            if (g.mask[size_t(y) * size_t(g.width) + size_t(x)]) pixels[size_t(y) * size_t(w) + size_t(x)] = kGlyphBody;
    PixelView view{pixels.data(), w, w, h};
    return image->AddBox(view, Rect16{0, 0, int16_t(w), int16_t(h)}, kGlyphClear, 0, 0) != 0;
}

}  // namespace

std::vector<NamedFile> SpriteFonts() {
    std::vector<NamedFile> out;
    for (const SpriteFontSpec& f : kSpriteFonts) {
        GlyphSet set;
        if (!RenderGlyphs(f.face, f.pixelSize, &set)) return {};
        SpriteFileImage image;
        Glyph blank;
        blank.advance = std::max(set.cellHeight / 4, 2);
        blank.width = 0;
        for (int c = kFirstLow; c <= kLastHigh; ++c) {
            if (c > kLastLow && c < kFirstHigh) continue;
            const Glyph& g = set.glyphs[c].present ? set.glyphs[c] : blank;
            if (!AddGlyph(set, g, &image)) {
                std::fprintf(stderr, "mkdata: glyph %d of %s cannot be encoded\n", c, f.name);
                return {};
            }
        }
        const std::string base = f.name;
        std::string description = base + ".SPR\n";
        description += "r " + std::to_string(kFirstLow) + " " + std::to_string(kLastLow) + " 0 0\n";
        description += "r " + std::to_string(kFirstHigh) + " " + std::to_string(kLastHigh) + " " +
                       std::to_string(kLastLow - kFirstLow + 1) + " 0\n";
        description += "d\n";
        out.push_back(NamedFile{base + ".FNT", Bytes(description.begin(), description.end())});
        out.push_back(NamedFile{base + ".SPR", image.Finish()});
    }
    return out;
}

}  // namespace mkdata
