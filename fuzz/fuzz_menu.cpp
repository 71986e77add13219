// The menu loader on arbitrary menu files and sheets: the input is split
// into the ".mnu" text and the bytes of its sheet (or a sheet built from a
// recipe). A file that loads has its draw stack built, every item's sprites
// resolved and drawn, its texts drawn and wrapped into its menu's list.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "display/ports.h"
#include "fuzz_support.h"
#include "menu/menu.h"
#include "sprite/rle_encode.h"
#include "sprite/sprite.h"

namespace {

std::string g_root;
std::vector<uint8_t> g_pixels(160 * 120);

void Write(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}
void Write(const std::string& path, const std::vector<uint8_t>& bytes) { Write(path, bytes.data(), bytes.size()); }

// Boxes of sizes and places taken from the bytes.
std::vector<uint8_t> Sheet(const uint8_t* data, size_t size, int count) {
    SpriteFileImage image;
    for (int k = 0; k < count; ++k) {
        const int w = size > size_t(k) ? data[k] % 30 + 1 : 4, h = w % 7 + 1, x = (k * 13) % 100, y = (k * 7) % 90;
        std::vector<uint8_t> px(size_t(x + w) * size_t(y + h), uint8_t(k + 1));
        PixelView view{px.data(), x + w, x + w, y + h};
        image.AddBox(view, Rect16{int16_t(x), int16_t(y), int16_t(x + w), int16_t(y + h)}, 0, 0, 0);
    }
    return image.Finish();
}

// A font of 6 x 8 glyphs for the printable codes.
void WriteFont() {
    SpriteFileImage image;
    for (int c = 32; c <= 126; ++c) {
        std::vector<uint8_t> px(6 * 8, c == ' ' ? 0 : 9);
        PixelView view{px.data(), 6, 6, 8};
        image.AddBox(view, Rect16{0, 0, 6, 8}, 0, 0, 0);
    }
    Write(g_root + "/tarrow/Fonts/fa.SPR", image.Finish());
    const std::string fnt = "fa.SPR\nr 32 126 0 0\nd\n";
    Write(g_root + "/tarrow/Fonts/fa.FNT", reinterpret_cast<const uint8_t*>(fnt.data()), fnt.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_root = fuzzsupport::EnterWorkFolder("menu").string();
    std::filesystem::create_directories(g_root + "/tarrow/Menu");
    std::filesystem::create_directories(g_root + "/tarrow/Fonts");
    g_StartDirectory = g_root;
    InitSpriteTables();
    WriteFont();
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    // The menu text runs to the first byte 0; the sheet follows. With bit 0
    // of the first byte set, the text starts with the sheet's name and the
    // font, and with bit 1 of the sheet's first byte the sheet is built.
    size_t split = 0;
    while (split < size && data[split] != 0) ++split;
    std::string text = size && (data[0] & 1) ? "F.OBJ\n1:-1\n2:253\n3:1\nfa\nNULL\nNULL\nNULL\n" : "";
    text.append(reinterpret_cast<const char*>(data), split);
    Write(g_root + "/tarrow/Menu/f.mnu", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    const uint8_t* rest = data + (split < size ? split + 1 : size);
    const size_t restSize = size - size_t(rest - data);
    if (restSize > 0 && (rest[0] & 2)) Write(g_root + "/tarrow/Menu/F.OBJ", Sheet(rest + 1, restSize - 1, rest[0] % 40 + 1));
    else Write(g_root + "/tarrow/Menu/F.OBJ", rest, restSize);

    MenuListResetAll();
    if (!MenuLoad("f.mnu")) return 0;
    if (MenuLastIndex() >= kMenuMaxMenus) __builtin_trap();
    MenuBuildDrawStack();
    Port port;
    port.pixels = g_pixels.data();
    port.width = port.pitch = 160;
    port.height = port.rows = 120;
    for (int16_t e = 0; e <= g_MenuDrawStackTop; ++e) {
        const MenuDrawStackEntry& entry = MenuDrawStack[e];
        if (entry.slot < 0 || entry.slot > MenuLastIndex()) __builtin_trap();
        const MainMenu& menu = g_MenuTable[entry.slot];
        if (menu.itemCount < 0 || menu.itemCount > kMenuMaxItems) __builtin_trap();
        MenuDrawSprite(&port, nullptr, entry.sprite, entry.x, entry.y, 0, -1);
        for (int16_t i = 0; i < menu.itemCount; ++i) {
            const SubMenu& item = menu.items[i];
            MenuDrawSprite(&port, nullptr, item.sprite, -1, -1, item.spriteArea, item.spriteComposed);
            MenuDrawSprite(&port, nullptr, item.sprite2, 3, 4, item.sprite2Area, item.sprite2Composed);
            Rect16 r{0, 0, int16_t(MenuSpriteWidth(item.sprite2, 0, -1)), 30};
            MenuDrawTextInRect(&port, item.font, &r, item.text, 1, item.textAlign);
            MenuListAddWrapped(menu.id, item.id, 4, item.colour, 0, item.text, 1);
        }
    }
    MenuUnload();
    return 0;
}
