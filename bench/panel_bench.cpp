// The control panel's refresh after an order (every field rewritten and
// the panel's menus redrawn over the view) against memcpy of the panel's
// rectangle. Counter "ratio": the subject's time over the baseline's.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/core.h"
#include "display/ports.h"
#include "game/control_panel.h"
#include "game/mission.h"
#include "menu/menu.h"
#include "mkdata/mkdata.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/rules.h"
#include "sprite/sprite.h"

namespace {

namespace fs = std::filesystem;

// Writes the generated files to a folder of its own under the temporary directory, then loads them
// back by path or menu name. It returns false as soon as a file cannot be made or loaded, before
// the panel's rectangle, side and soldier are set.
bool OpenPanel() {
    const fs::path root = fs::temp_directory_path() / "kez-bench-panel" / "tarrow";
    std::vector<mkdata::NamedFile> files = mkdata::SpriteFonts();
    for (mkdata::NamedFile& f : files) f.name = "Fonts/" + f.name;
    if (!mkdata::MakeTacticalMenus(&files) || !mkdata::MakeGameFlow(&files)) return false;
    for (const mkdata::NamedFile& f : files) {
        // Names carry subfolders such as Fonts/, which an output stream does not create by itself.
        fs::create_directories((root / f.name).parent_path());
        std::ofstream(root / f.name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
    }
    g_StartDirectory = root.parent_path().string();
    bench::OpenDisplay(640, 480);
    InitSpriteTables();
    MenuResetForTests();
    MenuUseProfile(MenuProfileKind::Game);
    if (!LoadInterfaceSprites((root / "Menu/intrface.obj").c_str()) ||
        !LoadPortraitSprites((root / "Obj/Portrait.obj").c_str()) || !MenuLoad("IntrFace.mnu"))
        return false;
    MenuBuildDrawStack();
    MenuSetSpriteArea(0, InterfaceSprites());
    MenuClipToMenu(2, 0);
    // The panel is 207 x 480 pixels at the right edge of the 640 x 480 display. The benchmark
    // sizes its baseline from this rectangle.
    g_PanelClipRect = Rect16{433, 0, 640, 480};
    g_PanelState = 2;
    CurrentSide = ViewingSide = 0;
    // The benchmark changes the points of slot 3, so the current side must name that same soldier.
    g_TeamTable[0].soldier = 3;
    g_MsnChar[3].ap = 31;
    g_MsnChar[3].heldItem = -1;
    std::strcpy(g_MsnChar[3].name, "Bench");
    return true;
}

void BM_PanelRefreshAfterOrder(benchmark::State& state) {
    if (!OpenPanel()) {
        state.SkipWithError("the panel's files");
        return;
    }
    CoreInput = CoreInputBlock{};
    CountdownClocks[kMenuTickClock] = 1000000;
    RedrawInterfacePanel();
    const Rect16 r = g_PanelClipRect;
    const size_t width = size_t(r.right - r.left), height = size_t(r.bottom - r.top);
    std::vector<uint8_t> a(width * height, 1), b(width * height);
    // Counts passes, so that successive ones write different points: 0, 1, 2 and so on.
    int16_t ap = 0;
    bench::RunWithBaseline(
        state, a.size(),
        [&] {
            // An order changed the points: the fields and the panel follow.
            g_MsnChar[3].ap = int16_t(ap++ % 60);
            RefreshPanelActionPoints();
            RedrawInterfacePanel();
        },
        [&] {
            // Copies row by row, as for a rectangle within a wider screen: 480 copies of 207
            // bytes, 99360 in all.
            for (size_t y = 0; y < height; ++y) std::memcpy(b.data() + y * width, a.data() + y * width, width);
        });
    // The library may call this function several times while it settles on an iteration count, so
    // the menu, panel state and sprites are released for the next OpenPanel.
    MenuUnload();
    g_PanelState = 0;
    FreeGlobalSprites();
    MenuResetForTests();
}
BENCHMARK(BM_PanelRefreshAfterOrder)->Unit(benchmark::kMicrosecond);

}  // namespace
