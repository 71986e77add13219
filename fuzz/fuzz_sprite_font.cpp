// The sprite-font loader on arbitrary descriptions and glyph files: the
// input is split into a ".FNT" text and the bytes of its glyph file (or a
// glyph file built from a recipe); a font that loads is measured and drawn
// with every inline code into a small port.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "display/ports.h"
#include "display/sprite_files.h"
#include "fuzz_support.h"
#include "sprite/rle_encode.h"
#include "sprite/sprite.h"
#include "sprite/spritefont.h"

namespace {

std::string g_root;
std::vector<uint8_t> g_pixels(80 * 40);

void Write(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// Glyphs 0 to n - 1 of sizes taken from the bytes.
std::vector<uint8_t> GlyphFile(const uint8_t* data, size_t size) {
    SpriteFileImage image;
    const int n = size ? data[0] % 12 + 1 : 1;
    for (int k = 0; k < n; ++k) {
        const int w = size > size_t(k) + 1 ? data[k + 1] % 9 + 1 : 3, h = w % 5 + 2;
        spritetest::AddSprite(&image, w, h, [&](int x, int y) { return uint8_t((x + y + k) % 3); });
    }
    return image.Finish();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_root = fuzzsupport::EnterWorkFolder("sprite_font").string();
    std::filesystem::create_directories(g_root + "/tarrow/Fonts");
    g_StartDirectory = g_root;
    InitSpriteTables();
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    // The description runs to the first byte 0; the glyph file follows it.
    // With bit 1 of the first byte set, the description starts with a
    // first line that names the glyph file.
    size_t split = 0;
    while (split < size && data[split] != 0) ++split;
    std::string description = size && (data[0] & 2) ? "g.spr\n" : "";
    description.append(reinterpret_cast<const char*>(data), split);
    Write(g_root + "/font.FNT", reinterpret_cast<const uint8_t*>(description.data()), description.size());
    const uint8_t* rest = data + (split < size ? split + 1 : size);
    const size_t restSize = size - size_t(rest - data);
    if (restSize > 0 && (rest[0] & 1)) {
        std::vector<uint8_t> built = GlyphFile(rest + 1, restSize - 1);
        Write(g_root + "/tarrow/Fonts/g.spr", built.data(), built.size());
    } else {
        Write(g_root + "/tarrow/Fonts/g.spr", rest, restSize);
    }
    std::vector<uint64_t> block(size_t(FontBlockBytes(4096) / 8) + 1);
    auto* record = reinterpret_cast<FontRecord*>(block.data());
    int32_t used = 0;
    const std::string path = g_root + "/font.FNT";
    if (!LoadFont(path.c_str(), record, int64_t(block.size() * 8), &used, 1, nullptr, 3, 0, nullptr)) return 0;
    if (used > int32_t(block.size() * 8)) __builtin_trap();
    Port port;
    port.pixels = g_pixels.data();
    port.width = port.pitch = 80;
    port.height = port.rows = 40;
    record->port = &port;
    ClipRect = Rect16{0, 0, 80, 40};
    char text[300];
    size_t n = 0;
    for (int c = 1; c < 256 && n < sizeof(text) - 1; ++c) text[n++] = char(c);
    text[n] = '\0';
    DrawFontText(record, text, -3, 2);
    DrawFontText(record, "^U9AB^C12CD^C^B^^E^U^C300F^", 70, 35);
    DrawFontTextN(record, "^BAB^C7CD", 5, 1, 1);
    FontStringWidth(record, text);
    FontLineHeight(record);
    return 0;
}
