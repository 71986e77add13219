// A menu test: a 640 x 480 display, a private data root below the test's
// folder (the start directory), the menu state reset before and after, and
// helpers that write menu files, sprite sheets and fonts into that root.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/display.h"
#include "display/display.h"
#include "display/ports.h"
#include "menu/menu.h"
#include "mkdata/mkdata.h"
#include "platform/platform.h"
#include "sprite/rle_encode.h"
#include "sprite/sprite.h"
#include "sprite/sprite_sets.h"
#include "core/log.h"
#include "support/test_support.h"

namespace menutest {

using Bytes = std::vector<uint8_t>;

struct SheetBox {
    int x, y, w, h;
    uint8_t colour;
};

// A sprite file of solid boxes, each stored at its place.
inline Bytes SheetOf(const std::vector<SheetBox>& boxes) {
    SpriteFileImage image;
    for (const SheetBox& b : boxes) {
        const int w = b.x + b.w, h = b.y + b.h;
        std::vector<uint8_t> pixels(size_t(w) * size_t(h), 0);
        for (int y = b.y; y < h; ++y)
            for (int x = b.x; x < w; ++x) pixels[size_t(y) * size_t(w) + size_t(x)] = b.colour;
        PixelView view{pixels.data(), w, w, h};
        image.AddBox(view, Rect16{int16_t(b.x), int16_t(b.y), int16_t(w), int16_t(h)}, 0, 0, 0);
    }
    return image.Finish();
}

// n boxes of 10 x 10 at (10 i, 20), colour 10 + i.
inline Bytes SheetOfCount(int n) {
    std::vector<SheetBox> boxes;
    for (int i = 0; i < n; ++i) boxes.push_back({10 * (i % 60), 20, 10, 10, uint8_t(10 + i % 200)});
    return SheetOf(boxes);
}

// A font whose glyphs for first..last are glyphWidth x height boxes (ink
// in colour 200 but a clear border column), spaces clear.
inline Bytes FixedFontSprites(int first, int last, int glyphWidth, int height) {
    SpriteFileImage image;
    for (int c = first; c <= last; ++c) {
        std::vector<uint8_t> pixels(size_t(glyphWidth) * size_t(height), 0);
        if (c != ' ')
            for (int y = 1; y < height - 1; ++y)
                for (int x = 0; x < glyphWidth - 1; ++x) pixels[size_t(y) * size_t(glyphWidth) + size_t(x)] = 200;
        PixelView view{pixels.data(), glyphWidth, glyphWidth, height};
        image.AddBox(view, Rect16{0, 0, int16_t(glyphWidth), int16_t(height)}, 0, 0, 0);
    }
    return image.Finish();
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetAll();
        ASSERT_EQ(DisplayOpenForTests(displayWidth_, displayHeight_), 1);
        InitSpriteTables();
        g_StartDirectory = dir.path();
        MenuUseProfile(MenuProfileKind::Game);
        plat::ClearMessageBoxLog();
    }
    void TearDown() override { testsupport::ResetAll(); }
    // The fixture's own start again, inside one test: each case of a table
    // (or a program started anew) begins from the state a test begins from.
    void StartAgain() { SetUp(); }
    // The display mode SetUp opens.
    int displayWidth_ = 640, displayHeight_ = 480;

    std::string Root() const { return dir.path() + "/tarrow/"; }
    void Write(const std::string& relative, const std::string& bytes) {
        testsupport::WriteFile(Root() + relative, bytes);
    }
    void Write(const std::string& relative, const Bytes& bytes) {
        Write(relative, std::string(bytes.begin(), bytes.end()));
    }
    void WriteMenu(const std::string& name, const std::string& text) { Write("Menu/" + name, text); }
    void WriteSheet(const std::string& name, const Bytes& sheet) { Write("Menu/" + name, sheet); }
    // "fixed10": codes 32..126 as 10 x 10 glyphs (width 10 each).
    void WriteFixedFont(const std::string& name = "fixed10", int width = 10, int height = 10, int first = 32,
                        int last = 126) {
        Write("Fonts/" + name + ".SPR", FixedFontSprites(first, last, width, height));
        Write("Fonts/" + name + ".FNT",
              name + ".SPR\nr " + std::to_string(first) + " " + std::to_string(last) + " 0 0\nd\n");
    }

    // The LogErr boxes shown so far, in order.
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const plat::BoxRecord& b : plat::MessageBoxLog()) texts.push_back(b.text);
        return texts;
    }
    static int BoxCount(const std::string& text) {
        int n = 0;
        for (const std::string& t : Boxes()) n += t == text;
        return n;
    }

    testsupport::TempDir dir;
};

// A menu header and item groups written the way the format says, for the
// loader's cases.
inline std::string HeaderLines(const std::string& fonts = "NULL\nNULL\nNULL\nNULL\n") {
    return "NULL\nTip:-1\nColour:253\nFont:12\n" + fonts;
}
inline std::string MenuLines(int id, int kind = 2, int sprite = -1, int shown = 1) {
    return "*\nMenu id:" + std::to_string(id) + "\nKind:" + std::to_string(kind) + "\nMovable:0\nShown:" +
           std::to_string(shown) + "\nSprite:" + std::to_string(sprite) +
           "\nV6:0\nV7:0\nAttached:0\nX:-1\nY:-1\nName:Menu " + std::to_string(id) + "\n";
}
inline std::string ItemLines(int id, int type = 61, int font = 1, int sprite2 = 0, const std::string& text = "Item") {
    return "Id:" + std::to_string(id) + ",-999,-999,1\nType:" + std::to_string(type) + "\nFont:" +
           std::to_string(font) + ",-1,0,0,-1\nEnabled:1,1\nSprites:-1,-1,-1,-1,-1,-1\nKey:0\nState:0,253,-1,1,1\n"
           "Second:" + std::to_string(sprite2) + "\nSound:0\nText:" + text + "\n";
}

}  // namespace menutest
