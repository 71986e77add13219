// The menu frame: an idle MenuUpdate on a screen of 27 menus and 390 items
// against memcpy of one 640 x 480 frame; a full redraw at 1024 x 768 (a
// full-screen background and 100 buttons with text) against memcpy of one
// 1024 x 768 frame; capturing a 320 x 200 composed sprite against memcpy of
// the same bytes. Counter "ratio": the subject's time over the baseline's.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/core.h"
#include "display/ports.h"
#include "menu/menu.h"
#include "mkdata/mkdata.h"
#include "sprite/rle_encode.h"
#include "sprite/sprite.h"

namespace {

namespace fs = std::filesystem;

// A sheet: sprite 0 a width x height background, then buttons of 60 x 16
// in three frames each, laid out in a grid.
std::vector<uint8_t> Sheet(int width, int height, int buttons) {
    SpriteFileImage image;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height));
    // A picture of bands and plates: runs of one colour, as backgrounds are.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(1 + (i / 16 + i / size_t(width) / 8) % 7);
    image.AddBox(PixelView{pixels.data(), width, width, height}, Rect16{0, 0, int16_t(width), int16_t(height)}, 0, 0,
                 0);
    for (int b = 0; b < buttons; ++b) {
        const int x = 10 + (b % 10) * 64, y = 10 + (b / 10) * 20;
        std::vector<uint8_t> canvas(size_t(x + 60) * size_t(y + 16), uint8_t(20 + b % 50));
        for (int f = 0; f < 3; ++f)
            image.AddBox(PixelView{canvas.data(), x + 60, x + 60, y + 16},
                         Rect16{int16_t(x), int16_t(y), int16_t(x + 60), int16_t(y + 16)}, 0, 0, 0);
    }
    return image.Finish();
}

// A data root with the sample fonts, the sheet and a menu file of `menus`
// menus (the first the background) of `items` buttons each.
void WriteScreen(const std::string& name, int width, int height, int menus, int items) {
    const fs::path root = fs::temp_directory_path() / "kez-bench-menu-frame";
    for (const mkdata::NamedFile& f : mkdata::SpriteFonts()) bench::WriteFile(root / "tarrow" / f.name, f.bytes);
    const int buttons = std::min(items * (menus - 1), 100);
    bench::WriteFile(root / "tarrow" / "Menu" / (name + ".OBJ"), Sheet(width, height, buttons));
    mkdata::MenuFileModel file;
    file.name = name + ".mnu";
    file.sheet = name + ".OBJ";
    file.fonts = {"fnmenu14"};
    for (int m = 1; m <= menus; ++m) {
        mkdata::MenuModel menu;
        menu.id = m;
        menu.kind = m == 1 ? 0 : 2;
        menu.sprite = m == 1 ? 0 : -1;
        menu.name = "Menu";
        for (int i = 1; m > 1 && i <= items; ++i) {
            mkdata::MenuItemModel item;
            item.id = i;
            item.type = 50;
            item.sprite = 1 + 3 * (((m - 2) * items + i - 1) % buttons);
            item.sprite2 = 0;
            item.colour = 250;
            item.text = "Item " + std::to_string(i);
            menu.items.push_back(item);
        }
        file.menus.push_back(menu);
    }
    std::ofstream(root / "tarrow" / "Menu" / file.name, std::ios::binary | std::ios::trunc)
        << mkdata::MenuFileText(file);
    g_StartDirectory = root.string();
}

void LoadScreen(const std::string& name, int width, int height, int menus, int items) {
    bench::OpenDisplay(width, height);
    InitSpriteTables();
    MenuResetForTests();
    MenuUseProfile(MenuProfileKind::Game);
    WriteScreen(name, width, height, menus, items);
    MenuLoad((name + ".mnu").c_str());
    MenuBuildDrawStack();
}

void BM_MenuIdleFrame(benchmark::State& state) {
    LoadScreen("idle", 640, 480, 27, 15);
    int16_t pm = 0, pi = 0;
    CoreInput = CoreInputBlock{};
    CoreInput.mouseX = 5;
    CoreInput.mouseY = 5;
    CountdownClocks[kMenuTickClock] = 1000000;
    for (int i = 0; i < 4; ++i) MenuUpdate(&ScreenPort, &GeneralPort, &PristinePort, &PicPort, &pm, &pi);
    std::vector<uint8_t> a(640 * 480, 1), b(640 * 480);
    bench::RunWithBaseline(
        state, a.size(), [&] { MenuUpdate(&ScreenPort, &GeneralPort, &PristinePort, &PicPort, &pm, &pi); },
        [&] { std::memcpy(b.data(), a.data(), a.size()); });
    MenuResetForTests();
}
BENCHMARK(BM_MenuIdleFrame);

void BM_MenuFullRedraw1024(benchmark::State& state) {
    LoadScreen("full", 1024, 768, 11, 10);
    int16_t pm = 0, pi = 0;
    CoreInput = CoreInputBlock{};
    CountdownClocks[kMenuTickClock] = 1000000;
    std::vector<uint8_t> a(1024 * 768, 1), b(1024 * 768);
    bench::RunWithBaseline(
        state, a.size(),
        [&] {
            MenuInvalidate(-99, -99);
            MenuUpdate(&ScreenPort, &GeneralPort, nullptr, &PicPort, &pm, &pi);
        },
        [&] { std::memcpy(b.data(), a.data(), a.size()); });
    MenuResetForTests();
}
BENCHMARK(BM_MenuFullRedraw1024)->Unit(benchmark::kMicrosecond);

void BM_MenuCapture320x200(benchmark::State& state) {
    LoadScreen("capture", 640, 480, 2, 1);
    // An item whose second sprite is the 640 x 480 background, placed so
    // that a 320 x 200 part of it is captured at the port's corner.
    SubMenu* item = MenuFindItem(2, 1);
    item->sprite2 = 0;
    item->type = 30;
    item->placeX = 320;
    item->placeY = 280;
    // Under the item: a picture of runs of one colour, as a screen holds.
    for (int i = 0; i < 640 * 480; ++i)
        ScreenPort.pixels[size_t(i % 640 + (i / 640) * ScreenPort.pitch)] = uint8_t(1 + (i / 16 + i / 640 / 8) % 7);
    std::vector<uint8_t> a(320 * 200, 1), b(320 * 200);
    bench::RunWithBaseline(
        state, a.size(), [&] { MenuComposeItemSprite(&ScreenPort, 2, 1, 0); },
        [&] {
            for (int y = 0; y < 200; ++y) std::memcpy(b.data() + y * 320, a.data() + y * 320, 320);
        });
    MenuResetForTests();
}
BENCHMARK(BM_MenuCapture320x200);

// Ten animated items stepping: every frame the tick runs, each item moves to
// its next frame and is drawn again (its base and its face).
void BM_MenuTenAnimatedItems(benchmark::State& state) {
    LoadScreen("animated", 640, 480, 2, 10);
    for (int16_t i = 1; i <= 10; ++i) {
        SubMenu* item = MenuFindItem(2, i);
        item->type = 220;
        item->sprite2 = item->sprite;
        item->state = 3;   // three frames
        item->frameDelay = 1;
    }
    MenuEnableItemAnimation(1);
    int16_t pm = 0, pi = 0;
    CoreInput = CoreInputBlock{};
    for (int i = 0; i < 4; ++i) MenuUpdate(&ScreenPort, &GeneralPort, &PristinePort, &PicPort, &pm, &pi);
    std::vector<uint8_t> a(640 * 480, 1), b(640 * 480);
    bench::RunWithBaseline(
        state, a.size(),
        [&] {
            CountdownClocks[kMenuTickClock] = 0;
            MenuUpdate(&ScreenPort, &GeneralPort, &PristinePort, &PicPort, &pm, &pi);
        },
        [&] { std::memcpy(b.data(), a.data(), a.size()); });
    MenuResetForTests();
}
BENCHMARK(BM_MenuTenAnimatedItems);

}  // namespace
