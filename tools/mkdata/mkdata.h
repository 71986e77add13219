// Helpers shared by the writers of the sample data root.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

using Bytes = std::vector<uint8_t>;

// Writes a file (creating its folder); false on any failure.
bool WriteFile(const std::string& path, const Bytes& bytes);
bool WriteText(const std::string& path, const std::string& text);

// The sample game palette: 256 RGB triples.
Bytes GamePaletteRGB();
// "Tarrow.pal": 8 bytes, then the 256 triples.
Bytes PaletteFile(const Bytes& rgb);

// "kez.txt": the localisation texts, CRLF line ends.
std::string TextTableFile();
// "Asc2Map.txt": the identity character map.
std::string Asc2MapFile();
// "Help/PZINDEX.htm": the scenario builder's help page.
std::string HelpPage();
// One frame of 8-bit pixels (index 0 is clear) for the sprite-file builder.
struct Frame {
    int width = 0, height = 0;
    Bytes pixels;
};
// A sprite file with one sprite per frame, each cut to its content; empty
// when a frame has none.
Bytes SpriteFileFromFrames(const std::vector<Frame>& frames);
// "cursors.cur": 0 arrow, 1 busy, 2 aim, 3 not allowed, 4 move target.
Bytes CursorSprites();

// The start-up movies in Smk: the logo "qenlogo.smk" and the opening
// "openmov.smk" (empty when they cannot be encoded).
Bytes LogoMovie();
Bytes OpeningMovie();

// Pictures (Pic), the dark palette "DarkPal.Col", a short FLC animation
// (Anim) and the colour-cycle table "cycle.cyc" (Data).
bool WritePictures(const std::string& root);

// A glyph as a one-bit mask on the font's cell: width columns (the advance)
// by the cell's height rows, the baseline at the same row in every glyph.
struct Glyph {
    bool present = false;
    int advance = 0;
    int width = 0;
    std::vector<uint8_t> mask;   // width x cell height, 1 = ink
};
struct GlyphSet {
    int cellHeight = 0;
    int baseline = 0;
    Glyph glyphs[256];
};
// Renders the Latin-1 characters of a DejaVu face at a pixel size.
bool RenderGlyphs(const std::string& faceFile, int pixelSize, GlyphSet* out);

// The text fonts: file names and their images ("icfont10.chr" ...).
struct NamedFile {
    std::string name;
    Bytes bytes;
};
std::vector<NamedFile> TextFonts();
// One text font image from a glyph set.
Bytes TextFontFile(const GlyphSet& set);
// The sprite fonts: each a ".FNT" description and its ".SPR" glyph file.
std::vector<NamedFile> SpriteFonts();

}  // namespace mkdata
