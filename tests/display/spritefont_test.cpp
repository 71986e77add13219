// Sprite fonts: ".FNT" descriptions, glyph loading into the caller's block,
// measuring, and the text drawer with its inline codes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/dataroot.h"
#include "core/display.h"
#include "core/files.h"
#include "core/identity.h"
#include "sprite/spritefont.h"
#include "sprite_data_fixture.h"

namespace {

// Sprite k of the glyph file: 1 + k % 4 wide, 5 or 6 high, colour 100 + k,
// its top-left pixel transparent when it is wider than one.
int GlyphWidth(int k) { return 1 + k % 4; }
int GlyphHeight(int k) { return 5 + k % 2; }

class SpriteFonts : public SpriteDataTest {
protected:
    void SetUp() override {
        SpriteDataTest::SetUp();
        SpriteFileImage image;
        for (int k = 0; k < 16; ++k)
            spritetest::AddSprite(&image, GlyphWidth(k), GlyphHeight(k), [k](int x, int y) {
                return (x == 0 && y == 0 && GlyphWidth(k) > 1) ? uint8_t(0) : uint8_t(100 + k);
            });
        spritetest::WriteBytes("tarrow/Fonts/glyphs.SPR", image.Finish());
        block.assign(size_t(FontBlockBytes(4096)) + kGuard, 0xEE);
        PortClear(&ScreenPort, 0);
        SetRect16(&ClipRect, 0, 0, 640, 480);
    }
    FontRecord* Record() { return reinterpret_cast<FontRecord*>(block.data()); }
    int32_t Load(const std::string& description, int64_t blockBytes = -1, int32_t* used = nullptr) {
        testsupport::WriteFile("font.FNT", description);
        return LoadFont("font.FNT", Record(), blockBytes < 0 ? int64_t(block.size() - kGuard) : blockBytes, used, 0,
                        nullptr, 0, 0, nullptr);
    }
    // A row of the screen port as "." for 0, "#" for colour, "x" for other.
    static std::string Row(int x, int y, int w, uint8_t colour) {
        std::string out;
        for (int i = 0; i < w; ++i) {
            uint8_t v = ScreenPort.pixels[size_t(y) * ScreenPort.pitch + x + i];
            out += v == 0 ? '.' : v == colour ? '#' : 'x';
        }
        return out;
    }
    static uint8_t At(int x, int y) { return ScreenPort.pixels[size_t(y) * ScreenPort.pitch + x]; }
    void ExpectGuardIntact() {
        for (size_t i = block.size() - kGuard; i < block.size(); ++i) ASSERT_EQ(block[i], 0xEE) << i;
    }
    static constexpr size_t kGuard = 64;
    std::vector<uint8_t> block;
};

TEST_F(SpriteFonts, DescriptionsMapCodesToGlyphsInCodeOrder) {
    int32_t used = 0;
    ASSERT_EQ(Load("glyphs.SPR\nv 65 3\nr 66 70 10 99\nd\n", -1, &used), 1);
    const FontRecord& r = *Record();
    EXPECT_EQ(r.charMap[65], 0);
    for (int c = 66; c <= 70; ++c) EXPECT_EQ(r.charMap[c], c - 65) << c;
    EXPECT_EQ(r.charMap[64], -1);
    EXPECT_EQ(r.charMap[71], -1);
    EXPECT_EQ(r.glyphs[0]->width, GlyphWidth(3));
    EXPECT_EQ(r.glyphs[1]->width, GlyphWidth(10));
    EXPECT_EQ(r.glyphs[5]->width, GlyphWidth(14));
    EXPECT_EQ(r.port, &ScreenPort);
    EXPECT_EQ(r.scale, 0);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(r.glyphs), block.data() + sizeof(FontRecord));
    int64_t sprites = 0;
    for (int k : {3, 10, 11, 12, 13, 14}) {
        int16_t slot;
        int64_t size = 0;
        SpriteFileOpen("tarrow/Fonts/glyphs.SPR", &slot, nullptr);
        SpriteFileRangeSize(slot, k, k, &size);
        SpriteFileClose(slot);
        sprites += size;
    }
    EXPECT_EQ(used, int32_t(sizeof(FontRecord) + 6 * sizeof(Sprite*) + sprites));

    struct Case {
        std::string description;
        int32_t result;
        int mapped;   // codes with a glyph
    };
    const Case cases[] = {
        {"glyphs.SPR\r\nv 65 3\r\nr 66 70 10 0\r\nd\r\n", 1, 6},   // CRLF
        {"glyphs.SPR\nv 65 3\nr 66 70 10 0", 1, 6},                 // no "d": the end of the text ends the list
        {"glyphs.SPR\nv 65 3\nq\nv 66 4\n", 1, 1},                  // any other kind ends the list
        {"glyphs.SPR\nv 300 1\nv -5 1\nr 250 260 0 0\nd\n", 1, 6},  // codes outside 0 to 255 are ignored
        {"glyphs.SPR\nv 65 3\nv 65 4\nd\n", 1, 1},                  // set twice: the last sprite, one glyph
        {"glyphs.SPR\nd\n", 0, 0},                                  // nothing mapped
        {"missing.SPR\nv 65 3\nd\n", 0, 0},
        {"glyphs.SPR\nv 65 16\nd\n", 0, 0},                         // beyond the glyph file
        // Numbers beyond 32 bits name no sprite; nothing overflows on the way.
        {"glyphs.SPR\nr -5 10 9223372036854775807 0\nd\n", 0, 0},
        {"glyphs.SPR\nr -99999999999999999999 10 -99999999999999999999 0\nd\n", 1, 11},
        {"glyphs.SPR\nv 65 99999999999999999999\nd\n", 0, 0},
        {"glyphs.SPR\nv 4294967361 3\nd\n", 0, 0},                 // not code 65
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.description), c.result) << c.description;
        int mapped = 0;
        for (int16_t g : Record()->charMap) mapped += g >= 0;
        EXPECT_EQ(mapped, c.mapped) << c.description;
        ExpectGuardIntact();
    }
    EXPECT_EQ(Record()->charMap[65], -1);
    EXPECT_EQ(Load("glyphs.SPR\nv 65 3\nv 65 4\nd\n"), 1);
    EXPECT_EQ(Record()->glyphs[0]->width, GlyphWidth(4));
}

TEST_F(SpriteFonts, GlyphFileComesOnlyFromTheFontsFolder) {
    // Copies of the glyph file outside the data root: beside the test, in a
    // folder above it, and by its absolute path.
    testsupport::WriteFile("here.SPR", testsupport::ReadFile("tarrow/Fonts/glyphs.SPR"));
    const std::string leaf = std::filesystem::path(dir.path()).filename().string();
    for (const std::string& name : {std::string("here.SPR"), "../" + leaf + "/here.SPR", dir.path() + "/here.SPR",
                                    dir.path() + "/tarrow/Fonts/glyphs.SPR", std::string("..\\Fonts\\glyphs.SPR")}) {
        EXPECT_EQ(Load(name + "\nv 65 3\nd\n"), 0) << name;
        EXPECT_EQ(Record()->charMap[65], -1) << name;
    }
    EXPECT_EQ(Load("GLYPHS.spr\nv 65 3\nd\n"), 1);
}

TEST_F(SpriteFonts, SizeLimitsOfDescriptionAndBlock) {
    std::string body = "glyphs.SPR\nv 65 3\nd\n";
    std::string exact = body + std::string(4096 - body.size(), 'x');
    EXPECT_EQ(Load(exact), 1);
    EXPECT_EQ(Load(exact + "x"), 0);

    // A block too small for the record, the table or a glyph fails without
    // a byte written past it.
    const std::string twoGlyphs = "glyphs.SPR\nr 65 66 5 0\nd\n";
    int32_t needed = 0;
    ASSERT_EQ(Load(twoGlyphs, -1, &needed), 1);
    for (int64_t size : {int64_t(sizeof(FontRecord)) - 1, int64_t(sizeof(FontRecord)) + 8, int64_t(needed) - 1}) {
        std::vector<uint8_t> small(size_t(std::max<int64_t>(size, 0)) + 16, 0xEE);
        testsupport::WriteFile("font.FNT", twoGlyphs);
        EXPECT_EQ(LoadFont("font.FNT", reinterpret_cast<FontRecord*>(small.data()), size, nullptr, 0, nullptr, 0, 0,
                           nullptr),
                  0)
            << size;
        for (size_t i = size_t(std::max<int64_t>(size, 0)); i < small.size(); ++i) ASSERT_EQ(small[i], 0xEE) << size;
    }
    // A caller's glyph table holds the pointers; the sprites still follow the record.
    Sprite* table[kFontGlyphMax] = {};
    testsupport::WriteFile("font.FNT", twoGlyphs);
    ASSERT_EQ(LoadFont("font.FNT", Record(), int64_t(block.size() - kGuard), nullptr, 3, table, 9, 1, &PicPort), 1);
    EXPECT_EQ(Record()->glyphs, table);
    EXPECT_EQ(table[1]->width, GlyphWidth(6));
    EXPECT_EQ(Record()->spacing, 3);
    EXPECT_EQ(Record()->colour, 9);
    EXPECT_EQ(Record()->colourMode, 1);
    EXPECT_EQ(Record()->port, &PicPort);
}

TEST_F(SpriteFonts, MeasuringThroughTheCharacterMap) {
    ASSERT_EQ(Load("glyphs.SPR\nv 33 1\nv 65 3\nr 66 70 10 0\nd\n"), 1);
    EXPECT_EQ(FontLineHeight(Record()), GlyphHeight(1));   // "!" is the lowest code with a glyph
    EXPECT_EQ(FontStringWidth(Record(), "AB"), GlyphWidth(3) + GlyphWidth(10));
    EXPECT_EQ(FontStringWidth(Record(), "AzB^C12"), GlyphWidth(3) + GlyphWidth(10) + GlyphWidth(11));   // "C" has a glyph
    EXPECT_EQ(FontTextWidth(Record(), "ABC", 2), GlyphWidth(3) + GlyphWidth(10));
    FontSetSpacing(Record(), 2);
    EXPECT_EQ(FontStringWidth(Record(), "AB"), GlyphWidth(3) + GlyphWidth(10) + 4);
    FontClearSpacing(Record());
    Record()->scale = 1;   // half size, rounded up
    EXPECT_EQ(FontStringWidth(Record(), "A"), (GlyphWidth(3) + 1) / 2);
    EXPECT_EQ(FontLineHeight(Record()), (GlyphHeight(1) + 1) / 2);
    Record()->scale = 0;
    // Every character passes through the map first.
    Asc2Map[uint8_t('a')] = 'A';
    EXPECT_EQ(FontStringWidth(Record(), "a"), GlyphWidth(3));
    Asc2Map[uint8_t('!')] = 'z';   // "!" now has no glyph: "A" is the lowest
    EXPECT_EQ(FontLineHeight(Record()), GlyphHeight(3));
    FontSetColor(Record(), 44, 1);
    EXPECT_EQ(Record()->colour, 44);
    FontClearSilhouette(Record());
    EXPECT_EQ(Record()->colourMode, 0);
    FontSetSilhouette(Record());
    EXPECT_EQ(Record()->colourMode, 1);
}

TEST_F(SpriteFonts, InlineCodes) {
    // "0" sprite 1 (2 wide), "1" sprite 5 (2 wide), "A" sprite 3 (4 wide), "B" sprite 10 (3 wide).
    ASSERT_EQ(Load("glyphs.SPR\nv 48 1\nv 49 5\nv 65 3\nv 66 10\nd\n"), 1);
    FontRecord& r = *Record();
    struct Case {
        const char* text;
        std::string row1;   // row y + 1 from x: glyph pixels in their colours ("#" = the case's colour)
        uint8_t colour;
    };
    const Case cases[] = {
        {"AB", "####xxx.", 103},
        {"^C12AB", "#######.", 12},        // silhouettes in 12, both digits passed over
        {"^C12A^CB", "####xxx.", 12},      // the second code puts the own colours back
        {"^C300A", "xxxxxxxx", 12},        // out of range: "00" drawn as text, then "A"
        {"AzB", "####xxx.", 103},          // no glyph: nothing drawn, x stays
        {"A^XB", "####xxx.", 103},         // unknown letters do nothing
        {"^^C12A", "####....", 12},        // two carets: the second starts the code
        {"A^", "####....", 103},           // a caret at the end stops there
        {"A^^", "####....", 103},
    };
    for (const Case& c : cases) {
        PortClear(&ScreenPort, 0);
        r.colour = 0;
        r.colourMode = 0;
        DrawFontText(&r, c.text, 10, 20);
        EXPECT_EQ(Row(10, 21, 8, c.colour), c.row1) << c.text;
    }
    // A "^C" left open keeps its colour in the record.
    DrawFontText(&r, "^C77A", 10, 20);
    EXPECT_EQ(r.colour, 77);
    EXPECT_EQ(r.colourMode, 1);

    // Underline: row y + line height - 1, from x to x + the glyph's width.
    PortClear(&ScreenPort, 0);
    r.colour = 0;
    r.colourMode = 0;
    DrawFontText(&r, "^U7A", 10, 20);
    const int lineHeight = FontLineHeight(&r);   // of "0": sprite 1
    EXPECT_EQ(lineHeight, GlyphHeight(1));
    EXPECT_EQ(At(14, 20 + lineHeight - 1), 7);
    EXPECT_EQ(At(15, 20 + lineHeight - 1), 0);
    // Next to the port's edge the underline stops at its last column ("B"
    // is one row shorter than the line).
    DrawFontText(&r, "^U7B", 637, 20);
    EXPECT_EQ(At(639, 20 + lineHeight - 1), 7);
    EXPECT_EQ(At(640, 20 + lineHeight - 1), 0);
}

TEST_F(SpriteFonts, CountedDrawingAndTheOffset) {
    ASSERT_EQ(Load("glyphs.SPR\nv 65 3\nv 66 10\nv 200 1\nd\n"), 1);
    FontRecord& r = *Record();
    // "^B" takes 2 of the count, "A" the third: "B" is not drawn; with the
    // offset on "A" lands one pixel right and down.
    DrawFontTextN(&r, "^BAB", 3, 10, 20);
    EXPECT_EQ(Row(10, 21, 8, 0), "..xxx...");   // row 0 of "A" from x 11: its first pixel is clear
    EXPECT_EQ(Row(11, 22, 8, 0), "xxxx....");
    // The offset has no effect in DrawFontText.
    PortClear(&ScreenPort, 0);
    DrawFontText(&r, "^BA", 10, 20);
    EXPECT_EQ(Row(10, 21, 4, 0), "xxxx");
    // Characters without a glyph do not count.
    PortClear(&ScreenPort, 0);
    DrawFontTextN(&r, "zzAB", 2, 10, 20);
    EXPECT_EQ(Row(10, 21, 8, 0), "xxxxxxx.");
    // The builder skips codes 128 to 255 in counted text.
    PortClear(&ScreenPort, 0);
    CoreSetBuilder(true);
    DrawFontTextN(&r, "\xC8" "A", 5, 10, 20);
    CoreSetBuilder(false);
    EXPECT_EQ(Row(10, 21, 6, 0), "xxxx..");
    PortClear(&ScreenPort, 0);
    DrawFontTextN(&r, "\xC8" "A", 5, 10, 20);
    EXPECT_EQ(Row(10, 21, 6, 0), "xxxxxx");
}

TEST_F(SpriteFonts, SampleFontsLoadFromTheFontsFolder) {
    plat::ProcessInit(0, nullptr);
    g_StartDirectory = plat::ProgramFolder();
    for (const char* name : {"fn11numb.FNT", "fnmenu14.FNT", "fnhead20.FNT"}) {
        std::string path = name;
        ASSERT_EQ(MakeDataPath(&path, 18), 1) << name;
        std::string spr = std::string(name).substr(0, 8) + ".SPR";
        ASSERT_EQ(MakeDataPath(&spr, 18), 1) << name;
        std::vector<uint8_t> fontBlock(size_t(FontBlockBytes(GetFileSizeByName(spr))));
        auto* record = reinterpret_cast<FontRecord*>(fontBlock.data());
        int32_t used = 0;
        ASSERT_EQ(LoadFont(path.c_str(), record, int64_t(fontBlock.size()), &used, 1, nullptr, 0, 0, nullptr), 1) << name;
        EXPECT_LE(used, int32_t(fontBlock.size()));
        EXPECT_GT(FontLineHeight(record), 10) << name;
        EXPECT_GT(FontStringWidth(record, "Turn 12"), 30) << name;
        PortClear(&ScreenPort, 0);
        DrawFontText(record, "Turn ^C238 12", 10, 10);
        int ink = 0;
        for (int i = 0; i < ScreenPort.pitch * ScreenPort.rows; ++i) ink += ScreenPort.pixels[i] == 238;
        EXPECT_GT(ink, 10) << name;
    }
}

}  // namespace
