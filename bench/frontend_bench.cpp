// One pass of the begin menu's loop (the pump and MenuUpdate over the
// generated "BeginMenu.mnu") with nothing changed, and one after a
// highlight change, against memcpy of one 640 x 480 frame. Counter
// "ratio": the subject's time over the baseline's.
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
#include "platform/messages.h"
#include "platform/platform.h"
#include "mkdata/mkdata.h"
#include "sprite/sprite.h"

namespace {

namespace fs = std::filesystem;

bool LoadBeginMenu() {
    const fs::path root = fs::temp_directory_path() / "kez-bench-frontend";
    for (const mkdata::NamedFile& f : mkdata::SpriteFonts()) bench::WriteFile(root / "tarrow" / f.name, f.bytes);
    std::vector<mkdata::NamedFile> menus;
    mkdata::MakeMenus(&menus);
    for (const mkdata::NamedFile& f : menus) bench::WriteFile(root / "tarrow" / f.name, f.bytes);
    g_StartDirectory = root.string();
    bench::OpenDisplay(640, 480);
    InitSpriteTables();
    MenuResetForTests();
    MenuUseProfile(MenuProfileKind::Game);
    if (!MenuLoad("BeginMenu.mnu")) return false;
    MenuBuildDrawStack();
    MenuCenterAll();
    return true;
}

// The pump waits for a message when none is queued: a pointer move at the
// same place stands for the player's input, so the pass measures work.
void Pass(int16_t* pm, int16_t* pi) {
    plat::PostMessage(g_MainWindow, plat::WM_MOUSEMOVE, 0, intptr_t(5 | (5 << 16)));
    CorePumpMessage();
    MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, pm, pi);
}

void BM_BeginMenuIdlePass(benchmark::State& state) {
    if (!LoadBeginMenu()) {
        state.SkipWithError("the begin menu did not load");
        return;
    }
    int16_t pm = 0, pi = 0;
    CoreInput = CoreInputBlock{};
    CountdownClocks[kMenuTickClock] = 1000000;
    for (int i = 0; i < 4; ++i) Pass(&pm, &pi);
    std::vector<uint8_t> a(640 * 480, 1), b(640 * 480);
    bench::RunWithBaseline(
        state, a.size(), [&] { Pass(&pm, &pi); }, [&] { std::memcpy(b.data(), a.data(), a.size()); });
    MenuResetForTests();
}
BENCHMARK(BM_BeginMenuIdlePass);

void BM_BeginMenuHighlightPass(benchmark::State& state) {
    if (!LoadBeginMenu()) {
        state.SkipWithError("the begin menu did not load");
        return;
    }
    int16_t pm = 0, pi = 0, base = 0;
    CoreInput = CoreInputBlock{};
    CountdownClocks[kMenuTickClock] = 1000000;
    MenuGetAttr(3, 1, 7, &base);
    for (int i = 0; i < 4; ++i) Pass(&pm, &pi);
    bool on = false;
    std::vector<uint8_t> a(640 * 480, 1), b(640 * 480);
    bench::RunWithBaseline(
        state, a.size(),
        [&] {
            on = !on;
            MenuSetAttr(3, 1, 1, on ? int16_t(base + 1) : int16_t(-1));
            Pass(&pm, &pi);
        },
        [&] { std::memcpy(b.data(), a.data(), a.size()); });
    MenuResetForTests();
}
BENCHMARK(BM_BeginMenuHighlightPass);

}  // namespace
