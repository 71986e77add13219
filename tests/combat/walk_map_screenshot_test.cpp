// A soldier part-way through a walk on the sample map, drawn by the
// animation player over the map renderer's picture: the frame lands on his
// cells, the drawing touches nothing outside the frame's box, every frame
// comes off again (no trail) and the footsteps alternate feet at the walk's
// gait. Under a display server (xvfb-run, KEZ_SHOT_DIR set) the view is
// written as a PNG mid-walk; headless the 8-bit pictures are compared.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "combat/anim_slots.h"
#include "combat_fixture.h"
#include "frame_capture.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "display/display.h"
#include "display/ports.h"
#include "map/block_index.h"
#include "map/cells.h"
#include "map/queries.h"
#include "rules/event_sounds.h"
#include "rules/upward.h"
#include "sound_watch.h"
#include "map/map.h"
#include "map/object_sets.h"
#include "map/occlusion.h"
#include "map/renderer.h"
#include "map/tiles.h"
#include "map/view.h"
#include "mkdata/sample_map.h"
#include "platform/platform.h"
#include "records/soldier.h"
#include "records/team.h"
#include "sprite/sprite.h"
#include "support/png_check.h"
#include "support/sample_palette.h"
#include "support/pass_clock.h"

using namespace combattest;

namespace {

std::vector<int32_t> g_steps;   // the footstep sounds started
void TakeFootsteps() {
    for (const testsupport::StartedSound& s : testsupport::TakeStartedSounds())
        if (s.priority == 6) g_steps.push_back(s.id);
}

class WalkMapScreenShot : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        plat::ProcessInit(0, nullptr);
        g_StartDirectory = plat::ProgramFolder();
        const char* dir = std::getenv("KEZ_SHOT_DIR");
        shotDir_ = dir && *dir && !plat::IsHeadless() ? dir : "";
        plat::UseFakeClock(true, 5000);
        testsupport::AdvanceClockEachPass(1);
        g_AnimPacing = 100;
        g_steps.clear();
    }
    void TearDown() override {
        testsupport::StopClockEachPass();
        plat::UseFakeClock(false);
        g_AnimPacing = 0;
        CombatTest::TearDown();
    }
    std::string shotDir_;
};

TEST_F(WalkMapScreenShot, ASoldierMidWalkOnHisCells) {
    ASSERT_EQ(DisplayOpenForTests(1024, 768), 1);
    if (!shotDir_.empty()) plat::ShowWindow(g_MainWindow, true);
    testsupport::LoadSamplePalette();
    SetViewRect(0, 0, 1024, 768);
    InitSpriteTables();
    LoadMasterDefs();
    plat::ClearMessageBoxLog();
    ReadInMissionFlcs("Msn01");
    ASSERT_TRUE(plat::MessageBoxLog().empty());
    ASSERT_EQ(LoadOcclusionList(), 1);
    mkdata::BuildSampleMap();
    RebuildGrids();
    ResetBlockIndex();
    SetLayerFilter(0);

    ASSERT_EQ(AnimEngineCreate("KezAnim"), 1);
    ASSERT_EQ(AnimEngineOpenSprites("KezAnim"), 1);
    AnimEngineSetDrawEnabled(0);
    AnimEngineSetPause(0);
    CreateCharAnims();

    // He walks east from (52, 43) to (53, 43), seen by his own side.
    PlaceSoldier(0, 53, 43, 0, 4, 3);
    MsnChar* c = MsnCharAt(0);
    c->prevCell[0] = 52, c->prevCell[1] = 43, c->prevCell[2] = 0;
    c->spriteType = 0;
    g_TeamTable[ViewingSide].seenMask = 1u;

    SetZoomScale(1);
    CentreViewOnCell(55, 44, 0);
    g_ViewState.cursor.x = -1;
    FlipView();
    SetDirtyRect(0, 0, 1024, 768);
    RedrawView();
    const std::vector<uint8_t> before = PortPixels(MapPort());

    // The fourth frame, drawn and not yet erased.
    CaptureFrame(4, !shotDir_.empty());
    // Footsteps are the sounds started at their priority (6), taken from
    // the engine at every frame so that its channels never run out.
    ASSERT_TRUE(testsupport::StartWatchedSoundEngine());
    testsupport::AdvanceClockEachPass(1, TakeFootsteps);

    int32_t sx = 0, sy = 0;
    CellToScreenUnzoomed(52, 43, 0, &sx, &sy);
    const AnimTriple start{sx, sy, 0};
    AnimEngineAnimObjSetPos(0, 1, &start);
    SetCharAnim(0, 1, 0, 3, 0, 1);
    AnimEngineSetIdleState(0, 0, 0);
    EXPECT_EQ(AnimateCharacter(0, 0), 0);
    TakeFootsteps();
    for (const auto& b : plat::MessageBoxLog()) ADD_FAILURE() << b.caption << ": " << b.text;

    const FrameCapture& shot = g_frameCapture;
    ASSERT_GE(shot.frames, 4);
    ASSERT_FALSE(shot.pixels.empty());
    // The frame stands between his two cells' screen points.
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    CellToView(52, 43, 0, &ax, &ay);
    CellToView(53, 43, 0, &bx, &by);
    // The cell point is the tile box's corner; its centre is (+64, +32). His
    // feet (the frame's bottom middle) lie on the way between the centres.
    const int32_t feetX = shot.x + shot.w / 2, feetY = shot.y + shot.h;
    EXPECT_GE(feetX, ax + 64);
    EXPECT_LE(feetX, bx + 64);
    EXPECT_GE(feetY, ay + 32 - 8);
    EXPECT_LE(feetY, by + 32 + 8);
    // Part-way: he has left the first centre and not reached the second.
    EXPECT_GT(feetX, ax + 64 + 4);
    EXPECT_LT(feetX, bx + 64 - 4);
    // Mid-walk the picture differs from the map only inside the frame's
    // box (its clip is one pixel wider), and does differ there.
    const Port* port = MapPort();
    int inside = 0, outside = 0;
    for (int y = 0; y < port->rows; ++y)
        for (int x = 0; x < port->pitch; ++x) {
            const size_t i = size_t(y) * size_t(port->pitch) + size_t(x);
            if (shot.pixels[i] == before[i]) continue;
            const bool in = x >= shot.x - 8 && x < shot.x + shot.w + 8 && y >= shot.y - 8 &&
                            y < shot.y + shot.h + 8;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    // No trail: every frame came off the drawing surface again.
    EXPECT_TRUE(PortPixels(MapPort()) == before);
    // Footsteps every 4th frame, the feet alternating, at the walk's gait.
    const int16_t ground = GetCellSlotSound(53, 43, 0, 0);
    const int32_t feet[2] = {FootstepSoundNumber(ground, 1, 2), FootstepSoundNumber(ground, 2, 2)};
    ASSERT_NE(feet[0], feet[1]);
    ASSERT_GE(g_steps.size(), 2u);
    for (size_t i = 0; i < g_steps.size(); ++i) {
        EXPECT_TRUE(g_steps[i] == feet[0] || g_steps[i] == feet[1]) << i << ": " << g_steps[i];
        if (i > 0) {
            EXPECT_NE(g_steps[i], g_steps[i - 1]) << i;
        }
    }

    if (shotDir_.empty()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the picture";
    ASSERT_FALSE(shot.rgb.empty());
    const std::string path = shotDir_ + "/combat_walk_mid_step.png";
    ASSERT_TRUE(testsupport::WriteCheckedShot(path, shot.rgb, shot.rgbW, shot.rgbH));
    std::printf("screen shot %s: %d x %d\n", path.c_str(), shot.rgbW, shot.rgbH);
}

}  // namespace
