// One frame of the outfitting screen (the pump, MenuUpdate over the
// generated "exchange.mnu" with a soldier's kit shown) plus a redraw of the
// load gauge, against memcpy of one 640 x 480 frame. Counter "ratio": the
// subject's time over the baseline's.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/core.h"
#include "display/ports.h"
#include "game/outfit.h"
#include "game/screens.h"
#include "menu/menu.h"
#include "mkdata/mkdata.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "records/pools.h"
#include "records/roster.h"
#include "rules/equipment.h"
#include "rules/platoon.h"
#include "rules/rules.h"
#include "sprite/sprite.h"

namespace {

namespace fs = std::filesystem;

bool OpenWithKit() {
    const fs::path root = fs::temp_directory_path() / "kez-bench-outfit" / "tarrow";
    std::vector<mkdata::NamedFile> files = mkdata::SpriteFonts();
    for (mkdata::NamedFile& f : files) f.name = "Fonts/" + f.name;
    if (!mkdata::MakeMenus(&files) || !mkdata::MakeGameFlow(&files) || !mkdata::MakeEquipment(&files)) return false;
    for (const mkdata::NamedFile& f : files) bench::WriteFile(root / f.name, f.bytes);
    g_StartDirectory = root.parent_path().string();
    bench::OpenDisplay(640, 480);
    InitSpriteTables();
    MenuResetForTests();
    MenuUseProfile(MenuProfileKind::Game);
    if (!ReadInEquipDefs((root / "Data/equip.def").c_str()) || !LoadWeaponSprites((root / "Obj/Weapons.obj").c_str()) ||
        !LoadPortraitSprites((root / "Obj/Portrait.obj").c_str()))
        return false;
    ResetRosterRecordsForTests();
    PLATOON_ClearAllMeshes();
    g_Platoon[0].ENC = 24;
    PLATOON_PlaceEquipInMeshLocation(0, 0, 0, 0, 0);
    PLATOON_PlaceEquipInMeshLocation(0, 1, 0, 2, 0);
    PoolClearAll();
    for (int16_t m = 0; m < GetMasterCount(); ++m) {
        int16_t c = -1, d = -1;
        if (GetMasterListEntry(m, &c, &d) == 1) PoolAdd(1, c, d);
    }
    return OpenOutfitScreen(0) == 1;
}

// The pump waits for a message when none is queued: a pointer move over the
// stock list stands for the player's input, so the frame measures work.
void Frame() {
    plat::PostMessage(g_MainWindow, plat::WM_MOUSEMOVE, 0, intptr_t(450 | (150 << 16)));
    OutfitScreenFrame();
    DrawLoadGauge(0, 16, &ScreenPort, &DisplayPort);
}

void BM_OutfitFrameWithGauge(benchmark::State& state) {
    if (!OpenWithKit()) {
        state.SkipWithError("the outfitting screen did not open");
        return;
    }
    CoreInput = CoreInputBlock{};
    CountdownClocks[kMenuTickClock] = 1000000;
    for (int i = 0; i < 4; ++i) Frame();
    std::vector<uint8_t> a(640 * 480, 1), b(640 * 480);
    bench::RunWithBaseline(state, a.size(), Frame, [&] { std::memcpy(b.data(), a.data(), a.size()); });
    CloseOutfitScreen();
    MenuResetForTests();
}
BENCHMARK(BM_OutfitFrameWithGauge);

}  // namespace
