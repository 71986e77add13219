// Combat on the sample map, drawn by the map renderer as the player sees
// it: a door opened, the tank in each of its facings, a burst into the
// house wall, a grenade thrown next to the house and a soldier falling.
// Headless the 8-bit pictures are compared (what changed, and where);
// under a display server (xvfb-run, KEZ_SHOT_DIR set) each is also written
// as a PNG.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "action_fixture.h"
#include "frame_capture.h"
#include "anim/anim.h"
#include "combat/anim_slots.h"
#include "combat/blast.h"
#include "combat/firing.h"
#include "combat/grenade.h"
#include "combat/hit_areas.h"
#include "combat/hit_table.h"
#include "combat/install.h"
#include "combat/stop_bits.h"
#include "combat/traces.h"
#include "combat/movement.h"
#include "combat/vehicles.h"
#include "combat/wounds.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "display/display.h"
#include "display/ports.h"
#include "map/block_index.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/upward.h"
#include "map/object_sets.h"
#include "map/occlusion.h"
#include "map/queries.h"
#include "map/renderer.h"
#include "map/tiles.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "mkdata/sample_map.h"
#include "platform/platform.h"
#include "random_script.h"
#include "records/game_tables.h"
#include "records/items.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/mapfiles.h"
#include "rules/rules.h"
#include "rules/upward.h"
#include "rules/predicates.h"
#include "sprite/sprite.h"
#include "support/installs.h"
#include "support/png_check.h"
#include "support/test_support.h"
#include "support/sample_palette.h"
#include "rules/install.h"

using namespace combattest;

namespace {

EquipDef& SceneDef(int16_t category, int16_t index) { return *const_cast<EquipDef*>(EquipDefAt(category, index)); }

// Pixels that differ between two pictures of the view, and their box.
struct Change {
    int count = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Change Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int pitch) {
    Change c;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i]) continue;
        const int x = int(i % size_t(pitch)), y = int(i / size_t(pitch));
        ++c.count;
        c.left = std::min(c.left, x), c.right = std::max(c.right, x);
        c.top = std::min(c.top, y), c.bottom = std::max(c.bottom, y);
    }
    return c;
}

class CombatScenes : public ActionTest {
protected:
    // The sample map on an open display; the animation engine then opens
    // the sample sprites over it.
    void BuildMap() override {
        const char* dir = std::getenv("KEZ_SHOT_DIR");
        shotDir_ = dir && *dir && !plat::IsHeadless() ? dir : "";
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
        // The sample's two figures are only drawn markers; the scenes place
        // their own soldiers.
        ClearCharacterPlacements();
        for (int l = 0; l < kMapLevels; ++l)
            for (int y = 0; y < kMapHeight; ++y)
                for (int x = 0; x < kMapWidth; ++x) g_MapCells[l][y][x].flags &= ~uint32_t(CELL_OCCUPIED);
        RebuildGrids();
        ResetBlockIndex();
        SetLayerFilter(0);
        // The scenes give their soldiers their own kit: none of the sample's
        // items or definitions.
        ClearAllItems();
        ResetEquipDefs();
    }
    void SetUp() override {
        ActionTest::SetUp();
        if (HasFatalFailure()) return;
        testsupport::InstallOwn<RulesOnMap>(g_MapRulesSeat);
        // Figures as the map shows a placed soldier: his people sprite by
        // class code (look and facing).
        struct PeopleFigures final : HeadlessMapProgram {
            void DrawCharacterAtCell(int16_t x, int16_t y, int16_t level, int32_t sx, int32_t sy) override {
                const int16_t n = FindCharacterAtCell(x, y, level);
                if (n >= 0) DrawTileSprite(GetPeopleSetNumber(), GetCharacterClassCode(n), sx, sy);
            }
        };
        testsupport::InstallOwn<PeopleFigures>(g_MapProgramSeat);
        SetZoomScale(1);
        CentreViewOnCell(60, 46, 0);
        g_ViewState.cursor.x = -1;
        FlipView();
    }
    void TearDown() override {
        ActionTest::TearDown();
    }
    // The whole view drawn anew; its 8-bit picture, and the PNG when shooting.
    std::vector<uint8_t> Picture(const char* name) {
        // The viewing side's marks on what it sees, as its sight pass leaves
        // them after an order.
        for (int16_t n = 0; n < 40; ++n)
            if (((g_TeamTable[ViewingSide].seenMask >> n) & 1) && IsSoldierAlive(n))
                SetCellOccupied(g_MsnChar[n].cell[0], g_MsnChar[n].cell[1], g_MsnChar[n].cell[2], 1);
        SetDirtyRect(0, 0, 1024, 768);
        RedrawView();
        if (!shotDir_.empty()) {
            BlitView();
            std::vector<uint8_t> rgb;
            int w = 0, h = 0;
            plat::ReadWindowRGB(&rgb, &w, &h);
            const std::string path = shotDir_ + "/" + name;
            EXPECT_TRUE(testsupport::WriteCheckedShot(path, rgb, w, h));
            std::printf("screen shot %s: %d x %d\n", path.c_str(), w, h);
        }
        return PortPixels(MapPort());
    }
    // Where a cell's diamond lies in the view (its box's top-left corner).
    static void CellBox(int16_t x, int16_t y, int16_t level, int32_t* vx, int32_t* vy) {
        CellToView(x, y, level, vx, vy);
    }
    static int Pitch() { return MapPort()->pitch; }
    // A soldier placed and seen by the viewing side, so the map draws him.
    void Seen(int16_t n, int16_t x, int16_t y, int16_t facing, int16_t team, bool german = false) {
        Soldier(n, x, y, facing, team, german);
        SetCellOccupied(x, y, 0, 1);
        g_TeamTable[ViewingSide].seenMask |= uint64_t(1) << n;
    }
    void NoBoxes() {
        for (const auto& b : plat::MessageBoxLog()) ADD_FAILURE() << b.caption << ": " << b.text;
    }
    std::string shotDir_;
};

TEST_F(CombatScenes, ScreenShotADoorOpened) {
    // Outside the front door, facing it.
    Seen(0, 59, 47, 1, 0);
    ASSERT_TRUE(IsSlotDoor(59, 47, 0, 2));
    const std::vector<uint8_t> closed = Picture("combat_door_closed.png");
    EXPECT_EQ(prim_UseDoor(0), 1);
    NoBoxes();
    const std::vector<uint8_t> open = Picture("combat_door_open.png");
    // The door's tile changed, and the picture only around the door and him.
    EXPECT_EQ(g_MapCells[0][47][59].slot[2],
              mkdata::samplemap::Tile(mkdata::samplemap::kRightWall, mkdata::samplemap::kOpenDoor));
    const Change c = Compare(closed, open, Pitch());
    EXPECT_GT(c.count, 50);
    int32_t dx = 0, dy = 0;
    CellBox(59, 47, 0, &dx, &dy);
    EXPECT_GE(c.right, dx);
    EXPECT_LE(c.left, dx + 128);
    EXPECT_LT(c.right - c.left, 400);
}

TEST_F(CombatScenes, ScreenShotTheTankInEachFacing) {
    CentreViewOnCell(76, 44, 0);
    std::set<std::vector<uint8_t>> seen;
    for (int16_t k = 1; k <= 8; ++k) {
        const int16_t f = int16_t(k & 7);
        EXPECT_EQ(TurnVehicleForFire(0, f), 1) << f;
        EXPECT_EQ(GetVehicleFacing(0), f);
        const std::string name = "combat_tank_facing_" + std::to_string(f) + ".png";
        seen.insert(Picture(name.c_str()));
    }
    NoBoxes();
    EXPECT_EQ(seen.size(), 8u) << "each facing draws its own picture";
}

// Brick stands a rifle's bullets; the window in the wall breaks.
TEST_F(CombatScenes, ScreenShotABurstIntoTheHouseWall) {
    EquipDef& gun = SceneDef(kCatFirearms, 0);
    gun.W = gun.H = 1;
    gun.AT = 1;
    gun.PENT = 60;
    gun.DR = 4;
    gun.ACC = 200;
    gun.ROFLow = gun.ROFHigh = 5;
    gun.TOF = kTofA;
    // East of the house, firing at the window of its east wall.
    CentreViewOnCell(64, 44, 0);
    Seen(0, 68, 43, 7, 0);
    ASSERT_EQ(GiveItemToChar(0, kCatFirearms, 0, 3), 1);
    for (int16_t i = 0; i < kItemInstances; ++i)
        if (g_ItemTable[i].locKind == kItemCarried) {
            g_ItemTable[i].fireMode = kTofA;
            g_ItemTable[i].rounds = 20;
            g_MsnChar[0].heldItem = i;
        }
    const uint16_t window = g_MapCells[0][43][63].slot[1];
    const uint16_t wall = g_MapCells[0][44][63].slot[1];
    const std::vector<uint8_t> before = Picture("combat_burst_before.png");
    EXPECT_EQ(Target_ShootWeapon(0, 62, 43, 0), 1);
    NoBoxes();
    const std::vector<uint8_t> after = Picture("combat_burst_after.png");
    EXPECT_NE(g_MapCells[0][43][63].slot[1], window) << "the window is broken";
    EXPECT_EQ(g_MapCells[0][44][63].slot[1], wall);
    const Change c = Compare(before, after, Pitch());
    EXPECT_GT(c.count, 50);
}

TEST_F(CombatScenes, ScreenShotAGrenadeNextToTheHouse) {
    for (int16_t d : {5}) {
        EquipDef& e = SceneDef(kCatExplosives, d);
        e.W = e.H = 1;
        e.DR = 6;
        e.TYPE = 1;
        e.radiusInner = 80;
        e.radiusOuter = 40;
    }
    Seen(0, 60, 53, 1, 0);
    Seen(1, 61, 48, 5, 1, true);   // by the front wall, where it lands
    ASSERT_EQ(GiveItemToChar(0, kCatExplosives, 5, 0), 1);
    int16_t item = -1;
    for (int16_t i = 0; i < kItemInstances; ++i)
        if (g_ItemTable[i].locKind == kItemCarried) item = i;
    ASSERT_GE(item, 0);
    const std::vector<uint8_t> before = Picture("combat_grenade_before.png");
    testsupport::SeedRandom(7);
    EXPECT_EQ(Target_ThrowGrenade(0, item, 61, 48, 0), 1);
    NoBoxes();
    const std::vector<uint8_t> after = Picture("combat_grenade_after.png");
    EXPECT_GT(g_MsnChar[1].damage, 0) << "the soldier by the wall is hit";
    const Change c = Compare(before, after, Pitch());
    EXPECT_GT(c.count, 100);
    int32_t gx = 0, gy = 0;
    CellBox(61, 48, 0, &gx, &gy);
    EXPECT_LE(c.left, gx + 128);
    EXPECT_GE(c.right, gx);
}

// A soldier part-way through his fall: the frame is drawn over the map on
// his cell and nowhere else, and comes off again.
TEST_F(CombatScenes, ScreenShotASoldierFalling) {
    const bool display = !shotDir_.empty();
    Seen(1, 60, 49, 3, 1, true);
    const std::vector<uint8_t> before = Picture("combat_fall_before.png");
    g_MsnChar[1].damage = 100;
    CaptureFrame(1, display);
    AnimateFall(1);
    NoBoxes();
    const FrameCapture& mid = g_frameCapture;
    ASSERT_GE(mid.frames, 1);
    ASSERT_FALSE(mid.pixels.empty());
    if (display) {
        const std::string path = shotDir_ + "/combat_fall_mid.png";
        EXPECT_TRUE(testsupport::WriteCheckedShot(path, mid.rgb, mid.rgbW, mid.rgbH));
        std::printf("screen shot %s: %d x %d\n", path.c_str(), mid.rgbW, mid.rgbH);
    }
    const Change c = Compare(before, mid.pixels, Pitch());
    EXPECT_GT(c.count, 20);
    int32_t fx = 0, fy = 0;
    CellBox(60, 49, 0, &fx, &fy);
    // The frame lies over his cell.
    EXPECT_LE(c.left, fx + 128);
    EXPECT_GE(c.right, fx);
    EXPECT_LT(c.right - c.left, 300);
    EXPECT_LT(c.bottom - c.top, 300);
}

// A frame the animation draws over the map has the size the map draws its
// soldiers at: the whole sprite at full zoom, half of it at zoom 2.
TEST_F(CombatScenes, AnimationFramesAreDrawnAtTheMapsZoom) {
    for (int16_t zoom : {1, 2}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        SetZoomScale(zoom);
        CentreViewOnCell(60, 46, 0);
        FlipView();
        Seen(1, 60, 49, 3, 1, true);
        g_MsnChar[1].damage = 0;
        const std::vector<uint8_t> before = Picture("combat_zoom_before.png");
        CaptureFrame(1, false);
        g_MsnChar[1].damage = 100;
        AnimateFall(1);
        const FrameCapture& first = g_frameCapture;
        ASSERT_FALSE(first.pixels.empty());
        // The frame's size at this zoom, and what its drawing changed.
        const Change c = Compare(before, first.pixels, Pitch());
        const int width = c.right - c.left + 1, height = c.bottom - c.top + 1;
        EXPECT_GE(width, first.w * 3 / 4);
        EXPECT_LE(width, first.w + 2);
        EXPECT_GE(height, first.h * 3 / 4);
        EXPECT_LE(height, first.h + 2);
    }
}

// A walk in front of the house stops where the enemy behind its corner
// comes into view: the walker stands short of his goal, the enemy in sight
// and taking his reaction turn.
TEST_F(CombatScenes, ScreenShotAWalkStoppedWhereAnEnemyCameIntoView) {
    Seen(0, 52, 48, 3, 0);
    Soldier(1, 66, 43, 7, 1, true);
    CurrentSide = 0;
    TeamRecord& side = g_TeamTable[0];
    side.soldier = 0;
    side.targetX = 68, side.targetY = 48, side.targetZ = 0;
    RefreshSight();
    ASSERT_EQ(side.seenMask & (1ULL << 1), 0u) << "the house hides him at the start";
    side.noticedMask = side.seenMask;
    testsupport::ScriptRandom(std::vector<int32_t>(400, 0));
    EXPECT_EQ(prim_MoveCharacter(), 1);
    NoBoxes();
    const MsnChar* c = MsnCharAt(0);
    EXPECT_EQ(c->cell[1], 48);
    EXPECT_GT(c->cell[0], 58) << "he walked past the house's front";
    EXPECT_LT(c->cell[0], 68) << "and stopped short of his goal";
    EXPECT_NE(side.seenMask & (1ULL << 1), 0u) << "the enemy is in sight";
    EXPECT_EQ(g_TeamTable[1].reactionTurn, 1) << "and he takes his reaction turn";
    // Seen from the walker's side, both in the view.
    ViewingSide = 0;
    CentreViewOnCell(63, 46, 0);
    Picture("combat_walk_stopped.png");
}

// The frame the map draws for a soldier: his animation object's current
// sprite, by its size, offsets and rows.
struct Drawn {
    int16_t x = 0, y = 0, width = 0, height = 0;
    std::vector<uint8_t> rows;
    bool operator==(const Drawn&) const = default;
};
Drawn DrawnFrame(int16_t n) {
    int32_t count = 4;
    Sprite* sprites[4] = {};
    AnimTriple positions[4] = {};
    Drawn d;
    if (!AnimEngineGetAnim(n, &count, sprites, nullptr, positions) || !sprites[0]) return d;
    const Sprite& s = *sprites[0];
    d.x = s.x, d.y = s.y, d.width = s.width, d.height = s.height;
    d.rows.assign(s.rows, s.rows + s.rowBytes);
    return d;
}

// Soldiers a grenade's pressure wave throws a cell, one with the blast
// beside him and one facing it, lie prone as the blast leaves them; a saved
// game loaded again sets each one's idle anew from his record, and shows
// him as he was: the same frame, stance, facing and cell.
TEST_F(CombatScenes, KnockedDownSoldiersLookTheSameAfterALoad) {
    // The game's wiring: the load's refresh of each soldier's sprite sets
    // his idle animation from his record.
    testsupport::InstallOwn<CombatForRules>(g_RulesCombatSeat);
    EquipDef& e = SceneDef(kCatExplosives, 5);
    e.W = e.H = 1;
    e.DR = 6;
    e.TYPE = 3;
    e.radiusInner = 0;   // no wounds to kill: the pressure wave alone
    e.radiusOuter = 30;
    Seen(0, 60, 53, 1, 0);
    Seen(1, 60, 49, 5, 1, true);   // the blast beside him
    Seen(2, 62, 49, 7, 1, true);   // facing the blast
    ASSERT_EQ(GiveItemToChar(0, kCatExplosives, 5, 0), 1);
    int16_t item = -1;
    for (int16_t i = 0; i < kItemInstances; ++i)
        if (g_ItemTable[i].locKind == kItemCarried) item = i;
    ASSERT_GE(item, 0);
    testsupport::SeedRandom(7);
    ASSERT_EQ(Target_ThrowGrenade(0, item, 61, 49, 0), 1);
    NoBoxes();
    struct Knocked {
        int16_t n, posture, facing, cell[3];
        Drawn frame;
    };
    std::vector<Knocked> knocked;
    for (int16_t n : {1, 2}) {
        if (!HitReactionDone[n] || BlastOutcome[n].kind != 2) continue;
        const MsnChar& c = g_MsnChar[n];
        knocked.push_back({n, c.posture, c.facing, {c.cell[0], c.cell[1], c.cell[2]}, DrawnFrame(n)});
        EXPECT_EQ(c.posture, kPostureProne) << "soldier " << n;
        EXPECT_FALSE(knocked.back().frame.rows.empty()) << "soldier " << n;
    }
    ASSERT_EQ(knocked.size(), 2u) << "both soldiers knocked down";
    EXPECT_NE(knocked[0].cell[0] * 100 + knocked[0].cell[1], 60 * 100 + 49) << "the first is thrown a cell";
    EXPECT_NE(knocked[1].cell[0] * 100 + knocked[1].cell[1], 62 * 100 + 49) << "the second is thrown a cell";

    // A custom mission's game on the sample map, the map cursor on a cell,
    // as the game saves it.
    g_GameFlowBlock.gameMode = 2;
    SetMapName("Msn01");
    g_ViewState.cursor.x = 60, g_ViewState.cursor.y = 46;
    ASSERT_EQ(SaveGAME("knocked.SAV"), 1);
    ASSERT_EQ(LoadGAME("knocked.SAV"), 1);
    RefreshMissionView();
    NoBoxes();
    for (const Knocked& k : knocked) {
        SCOPED_TRACE("soldier " + std::to_string(k.n));
        const MsnChar& c = g_MsnChar[k.n];
        EXPECT_EQ(c.posture, k.posture);
        EXPECT_EQ(c.facing, k.facing);
        EXPECT_EQ(std::vector<int16_t>(c.cell, c.cell + 3), std::vector<int16_t>(k.cell, k.cell + 3));
        EXPECT_TRUE(DrawnFrame(k.n) == k.frame) << "the same picture of him";
    }
}


// A grenade's pressure wave throws two soldiers a cell each. The cells they
// leave show the map again once they land: the view as the blast leaves it
// is the view drawn anew, with no piece of the frames they stood in.
TEST_F(CombatScenes, ThrownSoldiersLeaveNothingOfThemselvesBehind) {
    // The game's wiring: the map draws each soldier in his animation's
    // current frame, and a refresh draws the view again within the clip.
    struct AnimationFrames final : HeadlessMapProgram {
        void DrawCharacterAtCell(int16_t x, int16_t y, int16_t level, int32_t sx, int32_t sy) override {
            const int16_t n = PlacedCharacterAtCell(x, y, level);
            const Sprite* frame = n >= 0 ? GetSoldierSlotFrame(n) : nullptr;
            if (frame) DrawCharacterFrame(frame, sx, sy + CharacterLift(x, y, level), g_MsnChar[n].damage > 79);
        }
    };
    testsupport::InstallOwn<AnimationFrames>(g_MapProgramSeat);
    struct RedrawingView final : HeadlessTacticalView {
        void RefreshView(int16_t) override { RedrawView(); }
    };
    testsupport::InstallOwn<RedrawingView>(g_TacticalViewSeat);
    EquipDef& e = SceneDef(kCatExplosives, 5);
    e.W = e.H = 1;
    e.DR = 6;
    e.TYPE = 3;
    e.radiusInner = 0;   // the pressure wave alone: nobody killed
    e.radiusOuter = 30;
    Seen(0, 60, 53, 1, 0);
    Seen(1, 60, 49, 5, 1, true);
    Seen(2, 62, 49, 7, 1, true);
    for (int16_t n : {1, 2}) AnimateIdle(n);
    ASSERT_EQ(GiveItemToChar(0, kCatExplosives, 5, 0), 1);
    int16_t item = -1;
    for (int16_t i = 0; i < kItemInstances; ++i)
        if (g_ItemTable[i].locKind == kItemCarried) item = i;
    ASSERT_GE(item, 0);
    Picture("combat_thrown_before.png");
    testsupport::SeedRandom(7);
    ASSERT_EQ(Target_ThrowGrenade(0, item, 61, 49, 0), 1);
    NoBoxes();
    for (int16_t n : {1, 2}) ASSERT_EQ(BlastOutcome[n].kind, 2) << "soldier " << n << " knocked down";
    ASSERT_NE(g_MsnChar[1].cell[0] * 100 + g_MsnChar[1].cell[1], 60 * 100 + 49) << "thrown a cell";
    ASSERT_NE(g_MsnChar[2].cell[0] * 100 + g_MsnChar[2].cell[1], 62 * 100 + 49) << "thrown a cell";
    const std::vector<uint8_t> shown = PortPixels(MapPort());
    if (!shotDir_.empty()) {
        BlitView();
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        plat::ReadWindowRGB(&rgb, &w, &h);
        EXPECT_TRUE(testsupport::WriteCheckedShot(shotDir_ + "/combat_thrown_landed.png", rgb, w, h));
    }
    // Drawn anew as the viewing side last saw them.
    for (int16_t n : {1, 2}) g_TeamTable[ViewingSide].seenMask |= uint64_t(1) << n;
    const std::vector<uint8_t> fresh = Picture("combat_thrown_after.png");
    // Over the cells they left, from the top of a standing man to the
    // diamond's foot.
    for (int16_t x : {60, 62}) {
        SCOPED_TRACE("cell " + std::to_string(x) + ",49");
        int32_t cx = 0, cy = 0;
        CellBox(x, 49, 0, &cx, &cy);
        int differ = 0;
        for (int y = std::max(0, int(cy) - 160); y < std::min(int(MapPort()->rows), int(cy) + 64); ++y)
            for (int px = std::max(0, int(cx)); px < std::min(1024, int(cx) + 128); ++px)
                differ += shown[size_t(y) * size_t(Pitch()) + size_t(px)] != fresh[size_t(y) * size_t(Pitch()) + size_t(px)];
        EXPECT_EQ(differ, 0) << "pixels left over from his earlier frames";
    }
}

}  // namespace
