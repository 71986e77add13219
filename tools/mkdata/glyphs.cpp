// Glyphs rendered from a DejaVu face of the Debian font package through
// FreeType, as one-bit coverage masks on a fixed cell. The programs never
// see FreeType: they read only the files made from these masks.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <map>
#include <memory>

#include "mkdata/mkdata.h"

namespace mkdata {
namespace {

// Turns a font face into one-byte-per-pixel masks for the 256 Latin-1 codes, then measures and
// draws text from those masks alone. Opened faces are kept by file name for the whole run, so
// rendering several sizes reuses one face and just resets its pixel size. RenderGlyphs has to fill
// a GlyphSet before GlyphTextWidth or PlotGlyphText can use it.
const char* const kFontFolders[] = {"/usr/share/fonts/truetype/dejavu/"};

struct Library {
    FT_Library lib = nullptr;
    Library() {
        if (FT_Init_FreeType(&lib)) lib = nullptr;
    }
    ~Library() {
        if (lib) FT_Done_FreeType(lib);
    }
};

Library& Lib() {
    static Library l;
    return l;
}

struct Face {
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

// A failed open is cached as a null face too, so the message appears once per file name and later
// calls return null at once.
FT_Face OpenFace(const std::string& file) {
    // The library is made first so that it outlives the faces.
    Library& lib = Lib();
    static std::map<std::string, std::unique_ptr<Face>> faces;
    auto it = faces.find(file);
    if (it != faces.end()) return it->second->face;
    auto f = std::make_unique<Face>();
    if (lib.lib) {
        for (const char* folder : kFontFolders) {
            std::string path = std::string(folder) + file;
            if (FT_New_Face(lib.lib, path.c_str(), 0, &f->face) == 0) break;
            f->face = nullptr;
        }
    }
    if (!f->face) std::fprintf(stderr, "mkdata: cannot open the font %s (package fonts-dejavu-core)\n", file.c_str());
    FT_Face face = f->face;
    faces[file] = std::move(f);
    return face;
}

}  // namespace

bool RenderGlyphs(const std::string& faceFile, int pixelSize, GlyphSet* out) {
    FT_Face face = OpenFace(faceFile);
    if (!face || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize))) return false;
    // FreeType metrics are in 1/64 pixel and the descender is negative: 960 and -256 give 15 and
    // 4, a cell 19 high with its baseline at 15.
    const int ascender = int(face->size->metrics.ascender >> 6);
    const int descender = int(-(face->size->metrics.descender >> 6));
    out->baseline = ascender;
    out->cellHeight = ascender + descender;
    for (int c = 0; c < 256; ++c) {
        Glyph& g = out->glyphs[c];
        // Resetting first leaves skipped or failed codes absent even when the caller reuses a
        // filled set.
        g = Glyph{};
        // Control codes have no glyph; every other code is its Latin-1 character.
        if (c < 32 || (c >= 127 && c < 160)) continue;
        if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) continue;
        FT_GlyphSlot slot = face->glyph;
        g.present = true;
        g.advance = int(slot->advance.x >> 6);
        g.width = std::max(g.advance, 1);
        g.mask.assign(size_t(g.width) * size_t(out->cellHeight), 0);
        const FT_Bitmap& bm = slot->bitmap;
        for (unsigned by = 0; by < bm.rows; ++by) {
            // bitmap_top counts up from the baseline: with ascender 15 and top 11, the first
            // bitmap row lands in cell row 4. Pixels outside the cell are dropped.
            int y = ascender - slot->bitmap_top + int(by);
            if (y < 0 || y >= out->cellHeight) continue;
            const unsigned char* row = bm.buffer + int(by) * bm.pitch;
            for (unsigned bx = 0; bx < bm.width; ++bx) {
                // Bits are packed with the leftmost pixel highest: bx 10 tests 0x20 in byte 1.
                if (!(row[bx >> 3] & (0x80 >> (bx & 7)))) continue;
                int x = slot->bitmap_left + int(bx);
                if (x < 0 || x >= g.width) continue;
                g.mask[size_t(y) * size_t(g.width) + size_t(x)] = 1;
            }
        }
    }
    return true;
}

int GlyphTextWidth(const GlyphSet& set, const std::string& text) {
    int width = 0;
    // The unsigned type keeps bytes from 128 up as valid indexes.
    for (unsigned char ch : text) width += set.glyphs[ch].present ? set.glyphs[ch].advance : 0;
    return width;
}

void PlotGlyphText(const GlyphSet& set, const std::string& text, int x, int y, const std::function<void(int, int)>& plot) {
    for (unsigned char ch : text) {
        const Glyph& g = set.glyphs[ch];
        if (!g.present) continue;
        for (int yy = 0; yy < set.cellHeight; ++yy)
            for (int xx = 0; xx < g.width; ++xx)
                if (g.mask[size_t(yy) * size_t(g.width) + size_t(xx)]) plot(x + xx, y + yy);
        x += g.advance;
    }
}

}  // namespace mkdata
