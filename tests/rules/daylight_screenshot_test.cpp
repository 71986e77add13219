// The sample campaign map loaded from its file and drawn at noon and at one
// in the morning: daylight is a palette, so the 8-bit frames are the same
// and only the installed palette darkens. Under a display server (xvfb-run,
// KEZ_SHOT_DIR set) both views are written as PNGs; headless the frames and
// palettes are still compared by hash.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "display/display.h"
#include "display/palette.h"
#include "display/ports.h"
#include "map/engine_reset.h"
#include "map/map.h"
#include "map/map_body.h"
#include "map/object_sets.h"
#include "map/renderer.h"
#include "map/view.h"
#include "platform/platform.h"
#include "records/mission.h"
#include "records/game_tables.h"
#include "rules/equipment.h"
#include "rules/map_rules.h"
#include "rules/mapfiles.h"
#include "rules/rules.h"
#include "rules_fixture.h"
#include "sample_root.h"
#include "sprite/sprite.h"
#include "startup/options.h"
#include "support/png_check.h"
#include "support/sample_palette.h"

namespace {

uint64_t Fnv(const uint8_t* p, size_t n, uint64_t h = 1469598103934665603ull) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

class DaylightScreenShot : public rulestest::MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        g_GameFlowBlock.gameMode = 2;   // a custom mission's block, as the loaders take it
        plat::ProcessInit(0, nullptr);
        g_StartDirectory = plat::ProgramFolder();
        const char* dir = std::getenv("KEZ_SHOT_DIR");
        shotDir_ = dir && *dir && !plat::IsHeadless() ? dir : "";
    }
    // Draws the view at the hour; the hashes of the 8-bit frame and of the
    // installed palette.
    void DrawAt(int16_t hour, uint64_t* frame, uint64_t* palette, int32_t* brightness) {
        g_MissionRecord.hourNow = hour;
        PlayAmbientByTime();
        FlipView();
        SetDirtyRect(0, 0, 1024, 768);
        RedrawView();
        ASSERT_NE(nullptr, ScreenPort.pixels);
        *frame = 1469598103934665603ull;
        for (int y = 0; y < 768; ++y) *frame = Fnv(ScreenPort.pixels + size_t(y) * ScreenPort.pitch, 1024, *frame);
        *palette = 1469598103934665603ull;
        *brightness = 0;
        for (const PalEntry& e : GamePalette) {
            const uint8_t rgb[3] = {e.red, e.green, e.blue};
            *palette = Fnv(rgb, 3, *palette);
            *brightness += e.red + e.green + e.blue;
        }
        PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
        if (shotDir_.empty()) return;
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        ASSERT_TRUE(plat::ReadWindowRGB(&rgb, &w, &h));
        const std::string path = shotDir_ + "/rules_daylight_hour_" + std::to_string(hour) + ".png";
        ASSERT_TRUE(testsupport::WriteCheckedShot(path, rgb, w, h));
        std::printf("screen shot %s: %d x %d\n", path.c_str(), w, h);
    }
    std::string shotDir_;
};

TEST_F(DaylightScreenShot, TheSampleMapAtNoonAndAtOneInTheMorning) {
    ASSERT_EQ(DisplayOpenForTests(1024, 768), 1);
    if (!shotDir_.empty()) plat::ShowWindow(g_MainWindow, true);
    testsupport::LoadSamplePalette();
    SetViewRect(0, 0, 1024, 768);
    InitSpriteTables();
    ASSERT_EQ(LoadOcclusionList(), 1);
    BuildDarkPalettes();
    plat::ClearMessageBoxLog();
    // The map's soldiers carry items, which name the sample definitions.
    ASSERT_EQ(1, ReadInEquipDefs((testsupport::SampleRoot() + "/Data/equip.def").c_str()));
    ASSERT_EQ(1, LoadMAP((testsupport::SampleRoot() + "/Msn_G/Cassino.MAP").c_str()));
    ASSERT_TRUE(plat::MessageBoxLog().empty()) << plat::MessageBoxLog()[0].text;
    ASSERT_EQ(1, IsEngineReady());
    SetZoomScale(1);
    CentreViewOnCell(60, 47, 0);
    g_ViewState.cursor.x = -1;
    GameOptions.toggle1 = 1;

    uint64_t noonFrame, noonPalette, nightFrame, nightPalette;
    int32_t noonLight, nightLight;
    DrawAt(12, &noonFrame, &noonPalette, &noonLight);
    EXPECT_EQ(0, DarknessLevel);
    DrawAt(1, &nightFrame, &nightPalette, &nightLight);
    EXPECT_EQ(11, DarknessLevel);
    // The same pixels under a darker palette: the night's is the eleventh
    // dark palette, noon's the game palette itself.
    EXPECT_EQ(noonFrame, nightFrame);
    EXPECT_NE(noonPalette, nightPalette);
    EXPECT_LT(nightLight, noonLight * 3 / 4);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(DarkPalette[11][i].red, GamePalette[i].red) << i;
        EXPECT_EQ(DarkPalette[11][i].blue, GamePalette[i].blue) << i;
    }
    // Back at noon the palette is the daylight one again.
    uint64_t againFrame, againPalette;
    int32_t againLight;
    DrawAt(12, &againFrame, &againPalette, &againLight);
    EXPECT_EQ(noonPalette, againPalette);
    if (shotDir_.empty()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the pictures";
}

}  // namespace
