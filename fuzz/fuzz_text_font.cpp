// The text-font loader on arbitrary bytes: the checker decides, and
// whatever it accepts is loaded as font 0 and drawn in every way the text
// routines draw, into a small port, clipped and not.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "core/core.h"
#include "core/display.h"
#include "display/font.h"
#include "display/ports.h"

namespace {

std::string g_root;
std::vector<uint8_t> g_fontMemory(kTextFontMemory);
std::vector<uint8_t> g_pixels(64 * 48 + 64);

void Put16(std::vector<uint8_t>* b, size_t at, int v) {
    (*b)[at] = uint8_t(v & 0xFF);
    (*b)[at + 1] = uint8_t((v >> 8) & 0xFF);
}

// A font from a recipe: up to 8 glyphs whose sizes and ink come from the
// bytes, every code sharing one of them, rows ending both ways; then a few
// bytes damaged at the places the tail names. That reaches the drawing at
// once, and the checker's refusals near the valid form.
std::vector<uint8_t> Recipe(const uint8_t* data, size_t size) {
    size_t at = 0;
    auto next = [&]() { return at < size ? data[at++] : uint8_t(0); };
    const int glyphs = next() % 8 + 1;
    std::vector<uint8_t> file(512, 0);
    std::vector<size_t> offsets;
    for (int g = 0; g < glyphs; ++g) {
        offsets.push_back(file.size());
        const int w = next() % 24 + 1, h = next() % 12 + 1;
        file.resize(file.size() + 4);
        Put16(&file, offsets.back(), w);
        Put16(&file, offsets.back() + 2, h);
        for (int row = 0; row < h; ++row) {
            int x = 0;
            uint8_t bits = next();
            while (x < w) {
                const int n = std::min(w - x, (bits & 7) + 1);
                if (bits & 8) file.insert(file.end(), {uint8_t(0x80), uint8_t(n)});
                else if (bits & 16) file.insert(file.end(), {uint8_t(n), 1});
                else {
                    file.push_back(uint8_t(0x80 | n));
                    file.insert(file.end(), size_t(n), 2);
                }
                x += n;
                bits = uint8_t((bits >> 1) | (bits << 7));
                if (bits & 64) break;
            }
            if (x < w) file.push_back(0);
        }
    }
    for (int c = 0; c < 256; ++c) Put16(&file, size_t(2 * c), int(offsets[size_t(c) % offsets.size()]));
    for (int i = 0; i < 4 && at + 2 < size; ++i) {
        const size_t pos = (size_t(next()) | size_t(next()) << 8) % file.size();
        file[pos] = next();
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_root = fuzzsupport::EnterWorkFolder("text_font").string();
    std::filesystem::create_directories(g_root + "/tarrow");
    g_StartDirectory = g_root;
    g_WorkBuffers[kWorkFonts] = g_fontMemory.data();
    g_DisplayWidth = 640;
    g_DisplayHeight = 480;
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize) {
    fuzzsupport::InputScope endInput;
    std::vector<uint8_t> recipe;
    const uint8_t* data = input;
    size_t size = inputSize;
    if (inputSize > 0 && (input[0] & 1)) {
        recipe = Recipe(input + 1, inputSize - 1);
        data = recipe.data();
        size = recipe.size();
    }
    if (TextFontProblem(data, size) || size > size_t(kTextFontMemory)) return 0;
    {
        std::ofstream f(g_root + "/tarrow/icfont10.chr", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    if (LoadFonts() != 1) __builtin_trap();
    Port port;
    port.pixels = g_pixels.data();
    port.width = port.pitch = 64;
    port.height = port.rows = 48;
    char text[257];
    for (int c = 1; c < 256; ++c) text[c - 1] = char(c);
    text[255] = '\0';
    TextClipRect = Rect16{0, 0, 64, 48};
    for (int c = 0; c < 256; ++c) {
        DrawGlyph(&port, TextFontData(0), uint8_t(c), int16_t(c % 70 - 10), int16_t(c % 50 - 20), 7);
        TextClipRect = Rect16{int16_t(c % 9), int16_t(c % 7), int16_t(30 + c % 40), int16_t(20 + c % 30)};
    }
    DrawTextEscaped(&port, text, -5, 3, 9, 0);
    DrawTextEscapedCentred(&port, "~0A~1B~CC", 30, 10, 9, 0);
    Rect16 r{2, 2, 60, 46};
    WrapTextLines(text, &r, 0);
    for (int16_t align = 0; align < 3; ++align) DrawTextLines(&port, &r, 5, align);
    TextWidth(text, 0);
    for (size_t i = 64 * 48; i < g_pixels.size(); ++i)
        if (g_pixels[i] != 0) __builtin_trap();
    return 0;
}
