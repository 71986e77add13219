// The palette windows and the mini map: their pictures in the GENERAL port,
// what a click makes of the brush and the tool, the Ctrl variant lists and
// the random painting they lead to, the limit of three palettes, and the
// mini map's click and view frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "builder/menu_model.h"
#include "builder/minimap.h"
#include "builder/palettes.h"
#include "builder/wiring.h"
#include "builder/program_info.h"
#include "builder_fixture.h"
#include "core/chance.h"
#include "display/ports.h"
#include "map/map.h"
#include "map/minimap.h"
#include "map/object_sets.h"
#include "map/switches.h"
#include "map/tiles.h"
#include "map/undo.h"
#include "sprite/areas.h"
#include "support/installs.h"
#include "support/test_support.h"

namespace {

using buildertest::BuilderTest;

uint64_t RectHash(const Rect16& r) {
    uint64_t h = 1469598103934665603ull;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            h = (h ^ GeneralPort.pixels[size_t(y) * size_t(GeneralPort.pitch) + size_t(x)]) * 1099511628211ull;
    return h;
}

int CountColour(const Rect16& r, uint8_t c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += GeneralPort.pixels[size_t(y) * size_t(GeneralPort.pitch) + size_t(x)] == c;
    return n;
}

intptr_t Point(int x, int y) { return intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x)); }

void ClickAt(int16_t w, int x, int y, bool ctrl = false) {
    SendPaletteMessage(w, plat::WM_LBUTTONDOWN, ctrl ? plat::MK_CONTROL : 0, Point(x, y));
}
void ScrollTo(int16_t w, bool horizontal, int16_t pos) {
    SendPaletteMessage(w, horizontal ? plat::WM_HSCROLL : plat::WM_VSCROLL,
                       uintptr_t(kScrollThumbTrack) | (uintptr_t(uint16_t(pos)) << 16), 0);
}

struct Brush {
    int16_t tool, set, index;
    bool operator==(const Brush&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Brush& b) { return o << "tool " << b.tool << " " << b.set << ":" << b.index; }
Brush CurrentBrush() {
    Brush b{};
    GetBrushState(nullptr, &b.tool, &b.set, &b.index);
    return b;
}

class Palettes : public BuilderTest {
protected:
    // The sample sets with four tanks: ground; left, right walls; objects and
    // the four tank sets.
    void StartWithTanks() {
        Start();
        SetMapName("Msn02");
        ReadInMissionFlcs("Msn02");
        ASSERT_EQ(GetCenterSetCount(), 5);
    }
    void Open(int16_t w) { ASSERT_TRUE(CreatePaletteWindow(w)) << w; }
};

// ---- Pictures --------------------------------------------------------------------------
// Regenerate on purpose only: print the hashes with KEZ_PRINT_HASHES=1.
TEST_F(Palettes, WindowPicturesAsEightBitHashes) {
    StartWithTanks();
    struct Case {
        int16_t window, h, v;
        uint64_t hash;
    } cases[] = {
#include "palettes_golden.inc"
    };
    const bool print = std::getenv("KEZ_PRINT_HASHES") != nullptr;
    for (int16_t w = 0; w < kMiniMapWindow; ++w) Open(w);
    std::set<uint64_t> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << PaletteCaption(c.window) << " " << c.h << "," << c.v);
        ScrollTo(c.window, true, c.h);
        ScrollTo(c.window, false, c.v);
        ASSERT_EQ(PaletteWindow(c.window).h, c.h);
        ASSERT_EQ(PaletteWindow(c.window).v, c.v);
        const Rect16 r = PaletteGeneralRect(c.window);
        // Something is drawn, and no two pictures agree.
        EXPECT_LT(CountColour(r, 0), (r.right - r.left) * (r.bottom - r.top));
        const uint64_t h = RectHash(r);
        EXPECT_TRUE(seen.insert(h).second);
        if (print) std::printf("    {%d, %d, %d, 0x%016llxull},\n", c.window, c.h, c.v, (unsigned long long)h);
        EXPECT_EQ(h, c.hash);
    }
}

// The selection marks: token image 6 over the brush tile and the tiles of
// list 0; the two-pixel frame in colour 32 round the chosen row elsewhere.
TEST_F(Palettes, SelectionMarksFollowTheClicks) {
    StartWithTanks();
    for (int16_t w : {kTilesWindow, kObjectsWindow, kTurretsWindow}) Open(w);
    const Rect16 tiles = PaletteGeneralRect(kTilesWindow);
    const Rect16 row2{tiles.left, 128, tiles.right, 192}, row4{tiles.left, 256, tiles.right, 320};
    const uint64_t before2 = RectHash(row2), before4 = RectHash(row4);
    ClickAt(kTilesWindow, 40, 150);
    EXPECT_NE(RectHash(row2), before2) << "the chosen tile is marked";
    EXPECT_EQ(RectHash(row4), before4);
    ClickAt(kTilesWindow, 40, 280, true);
    EXPECT_NE(RectHash(row4), before4) << "a Ctrl variant is marked too";

    // The Turrets window frames the selected row only: 2 x (128 + 112) x 2
    // pixels less the four doubled corners... at least the frame's length.
    ClickAt(kTurretsWindow, 60, 112 + 50);
    const Rect16 t = PaletteGeneralRect(kTurretsWindow);
    const Rect16 framed{t.left, 112, int16_t(t.left + 128), 224}, plain{t.left, 0, int16_t(t.left + 128), 112};
    EXPECT_GE(CountColour(framed, 32), 2 * (128 + 112) * 2 - 16);
    EXPECT_LT(CountColour(plain, 32), 2 * (128 + 112) * 2 - 16);
}

// ---- Clicks --------------------------------------------------------------------------------
TEST_F(Palettes, ClicksChooseBrushAndTool) {
    StartWithTanks();
    for (int16_t w : {kTilesWindow, kObjectsWindow, kTanksWindow}) Open(w);
    const int16_t S = GetSurfaceSetCount(), L = GetLeftSetCount(), R = GetRightSetCount(), C = GetCenterSetCount();
    const int16_t tankSet0 = int16_t(S + L + R + C - 4);

    // Tiles: row i is 64 i < y < 64 (i + 1); a border selects nothing.
    ScrollTo(kTilesWindow, false, 3);
    ClickAt(kTilesWindow, 10, 64 * 2 + 5);
    EXPECT_EQ(CurrentBrush(), (Brush{0, 0, 5}));
    SetEditMode(5);
    ClickAt(kTilesWindow, 10, 64 * 3);
    EXPECT_EQ(CurrentBrush(), (Brush{0, 0, 5})) << "the tool still changes, the brush does not";

    // Objects: the set group decides the slot tool; an icon stands for the
    // definition after it (objects 4 is the hedge's icon, 5 its first cell).
    struct ObjectCase {
        int16_t h, v;
        int y;
        Brush brush;
    } objects[] = {
        {0, 0, 112 + 40, {1, 1, 1}},         // left walls, second entry
        {1, 0, 40, {2, 2, 0}},               // right walls, first entry
        {2, 2, 2 * 112 + 40, {3, 3, 5}},     // objects: entries 0 1 2 3 4(icon) 8 9
        {2, 3, 2 * 112 + 40, {3, 3, 8}},
    };
    for (const ObjectCase& c : objects) {
        SCOPED_TRACE(::testing::Message() << "objects " << c.h << "," << c.v << " y " << c.y);
        ScrollTo(kObjectsWindow, true, c.h);
        ScrollTo(kObjectsWindow, false, c.v);
        ClickAt(kObjectsWindow, 50, c.y);
        EXPECT_EQ(CurrentBrush(), c.brush);
        EXPECT_EQ(g_BrushVariantLists[1].count, 1);
    }
    EXPECT_EQ(PaletteWindow(kObjectsWindow).hMax, L + R + C - 5);

    // Tanks: the icon's following definition, the tank body, with tool 3.
    for (int16_t h = 0; h < 4; ++h) {
        ScrollTo(kTanksWindow, true, h);
        ClickAt(kTanksWindow, 50, 30);
        EXPECT_EQ(CurrentBrush(), (Brush{3, int16_t(tankSet0 + h), 1})) << h;
        EXPECT_EQ(g_BrushVariantLists[2].count, 1);
    }
    const Brush before = CurrentBrush();
    ClickAt(kTanksWindow, 50, 112 + 30);
    EXPECT_EQ(CurrentBrush(), before) << "a row beyond the set's one tank";
}

TEST_F(Palettes, TurretAndCharacterSelections) {
    Start();
    Open(kTurretsWindow);
    Open(kCharactersWindow);
    ScrollTo(kTurretsWindow, true, 1);
    ScrollTo(kTurretsWindow, false, 2);
    ClickAt(kTurretsWindow, 20, 112 + 20);
    EXPECT_EQ(g_TurretSelection, 11);
    EXPECT_EQ(CurrentBrush().tool, 22);
    EXPECT_EQ(CurrentBrush().index, 111);
    // The client's last pixel row is a fourth row: 5 + 3 is past the page,
    // the selection stays and the tool is chosen again.
    ScrollTo(kTurretsWindow, false, 5);
    SetEditMode(0);
    ClickAt(kTurretsWindow, 20, 3 * 112 + 1);
    EXPECT_EQ(g_TurretSelection, 11);
    EXPECT_EQ(CurrentBrush().tool, 22);

    EXPECT_EQ(PaletteWindow(kCharactersWindow).hMax, 168 / 8 - 1);
    ScrollTo(kCharactersWindow, true, 3);
    ScrollTo(kCharactersWindow, false, 1);
    ClickAt(kCharactersWindow, 20, 2 * 112 + 20);
    EXPECT_EQ(g_CharacterSelection, 27);
    EXPECT_EQ(CurrentBrush(), (Brush{5, GetPeopleSetNumber(), 27}));
    // Scroll positions never leave their ranges.
    ScrollTo(kCharactersWindow, true, 400);
    EXPECT_EQ(PaletteWindow(kCharactersWindow).h, 20);
    SendPaletteMessage(kCharactersWindow, plat::WM_HSCROLL, plat::SB_LINEDOWN, 0);
    EXPECT_EQ(PaletteWindow(kCharactersWindow).h, 20);
    SetPaletteScrollPos(kCharactersWindow, 21, 0);
    EXPECT_EQ(PaletteWindow(kCharactersWindow).h, 20) << "a menu's position past the last page is clamped";
}

// A character command turns the Characters window to the page of the kind
// it chose (8 images a kind), with the rows from the top: the chosen image
// is on the page shown, and the picture is that page's.
TEST_F(Palettes, ACharacterCommandShowsThePageOfItsKind) {
    StartWithTanks();
    Open(kCharactersWindow);
    const Rect16 r = PaletteGeneralRect(kCharactersWindow);
    const struct {
        uint16_t id;
        int16_t page;
    } cases[] = {{40059, 0}, {40066, 7}, {40067, 8}, {40076, 17}, {40078, 19}, {40397, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ScrollTo(kCharactersWindow, true, 3);
        ScrollTo(kCharactersWindow, false, 2);
        BuilderMenuCommand(c.id);
        EXPECT_EQ(PaletteWindow(kCharactersWindow).h, c.page);
        EXPECT_EQ(PaletteWindow(kCharactersWindow).v, 0);
        EXPECT_EQ(g_ViewState.cursor.brushIndex / 8, c.page) << "the brush's image is on the page shown";
        const uint64_t shown = RectHash(r);
        ScrollTo(kCharactersWindow, true, c.page == 0 ? 1 : 0);
        ScrollTo(kCharactersWindow, true, c.page);
        EXPECT_EQ(RectHash(r), shown);
    }
}

// ---- The Objects window's background ---------------------------------------------------------
// The builder's pictures load after the engine's sprites as misc area 1;
// the Objects window puts its plain objects on image 20 of them (a panel
// that fills the row), the Tanks window draws on black, and without the
// pictures the Objects window does too.
TEST_F(Palettes, PlainObjectsStandOnTheBuildersBackground) {
    StartWithTanks();
    ASSERT_EQ(g_MiscAreaCount, 2);
    ASSERT_GT(MiscAreaSet(1).count, 20);
    Open(kObjectsWindow);
    Open(kTanksWindow);
    const Rect16 o = PaletteGeneralRect(kObjectsWindow), t = PaletteGeneralRect(kTanksWindow);
    auto corner = [](const Rect16& r, int row) {
        return GeneralPort.pixels[size_t(row * 112 + 4) * size_t(GeneralPort.pitch) + size_t(r.left + 4)];
    };
    for (int row = 0; row < 3; ++row) {
        EXPECT_NE(corner(o, row), 0) << "Objects row " << row;
        EXPECT_EQ(corner(t, row), 0) << "Tanks row " << row;
    }
    // The sets loaded again without the builder's pictures.
    struct WithoutPictures final : BuilderMapEditor {
        void LoadMiscSprites() override {}
    };
    testsupport::InstallOwn<WithoutPictures>(g_MapEditorSeat);
    ReadInMissionFlcs("Msn02");
    EXPECT_EQ(g_MiscAreaCount, 1);
    RedrawPaletteWindow(kObjectsWindow);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(corner(o, row), 0) << "Objects row " << row;
}

// ---- Variants -------------------------------------------------------------------------------
TEST_F(Palettes, CtrlClicksBuildTheVariantLists) {
    StartWithTanks();
    Open(kTilesWindow);
    Open(kObjectsWindow);
    ClickAt(kTilesWindow, 10, 64 + 10, true);
    EXPECT_EQ(g_BrushVariantLists[0].count, 1);
    EXPECT_EQ(CurrentBrush(), (Brush{0, 0, 1}));
    ClickAt(kTilesWindow, 10, 64 + 10, true);
    EXPECT_EQ(g_BrushVariantLists[0].count, 0) << "the second Ctrl+click takes it out";
    EXPECT_EQ(CurrentBrush(), (Brush{0, 0, 1})) << "and leaves it the brush";
    // A full list takes no more.
    for (int16_t t = 0; t < 20; ++t) {
        ScrollTo(kTilesWindow, false, t > 16 ? 16 : t);
        ClickAt(kTilesWindow, 10, 64 * (t > 16 ? t - 16 : 0) + 10, true);
    }
    EXPECT_EQ(g_BrushVariantLists[0].count, kMaxBrushVariants);
    EXPECT_EQ(GetBrushVariantCount(), kMaxBrushVariants - 1);
    ClickAt(kTilesWindow, 10, 10);
    EXPECT_EQ(g_BrushVariantLists[0].count, 1) << "a plain click starts the list again";

    ScrollTo(kObjectsWindow, true, 2);
    ClickAt(kObjectsWindow, 50, 40);   // crate: brush and list
    const Brush crate = CurrentBrush();
    ClickAt(kObjectsWindow, 50, 112 + 40, true);   // tree, Ctrl
    EXPECT_EQ(CurrentBrush(), crate) << "Ctrl+click in Objects leaves the brush";
    EXPECT_EQ(g_BrushVariantLists[1].count, 2);
    int16_t set = -1, index = -1, tool = -1;
    EXPECT_EQ(GetBrushVariant(1, &set, &index, &tool), 1);
    EXPECT_EQ((Brush{tool, set, index}), (Brush{3, 3, 1}));
    EXPECT_EQ(GetBrushVariant(2, &set, &index, &tool), 0);
    EXPECT_EQ((Brush{tool, set, index}), (Brush{3, 3, 1})) << "untouched past the count";
    ClickAt(kObjectsWindow, 50, 2 * 112 + 40);
    EXPECT_EQ(g_BrushVariantLists[1].count, 1);
}

// Painting a 4 x 3 rectangle with two tiles in list 0: every cell gets one
// of them, drawn from the run-time library's generator (seeded here).
TEST_F(Palettes, RandomPaintingWithAFixedSeed) {
    Start();
    Open(kTilesWindow);
    ClickAt(kTilesWindow, 10, 2 * 64 + 10, true);   // tile 2
    ClickAt(kTilesWindow, 10, 4 * 64 + 10, true);   // tile 4, the brush
    ASSERT_EQ(GetBrushVariantCount(), 1);
    auto paint = [](uint32_t seed) {
        CrtSrand(seed);
        CursorBlock& c = g_ViewState.cursor;
        c.anchorX = 60, c.anchorY = 48, c.anchorSet = 1;
        c.x = 63, c.y = 50, c.level = 0;
        ApplyToolToSelection();
        std::vector<int16_t> tiles;
        for (int y = 48; y <= 50; ++y)
            for (int x = 60; x <= 63; ++x) tiles.push_back(int16_t((g_MapCells[0][y][x].slot[0] >> 7) & 0xFF));
        return tiles;
    };
    // The same draws the engine makes: rand() % 2 per cell, row by row.
    uint32_t state = 1234;
    std::vector<int16_t> expected;
    for (int i = 0; i < 12; ++i) expected.push_back(CrtRandNext(&state) % 2 == 0 ? 2 : 4);
    EXPECT_EQ(paint(1234), expected);
    EXPECT_EQ(std::set<int16_t>(expected.begin(), expected.end()).size(), 2u) << "the seed mixes both";
    EXPECT_EQ(CurrentBrush(), (Brush{0, 0, 4})) << "the brush comes back after each cell";

    // One entry: the brush itself everywhere, and no draws.
    ClickAt(kTilesWindow, 10, 3 * 64 + 10);
    CrtSrand(99);
    const std::vector<int16_t> plain = paint(99);
    EXPECT_EQ(plain, std::vector<int16_t>(12, 3));
}

// The builder's chances (a smoke token, a canister's picture) come from the
// run-time library's generator, bounds above 32767 cut to it.
TEST_F(Palettes, TheBuildersChancesAreTheRunTimeGenerator) {
    SetProgramInfo(BuilderProgramInfo());
    CrtSrand(77);
    uint32_t state = 77;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random(37), CrtRandNext(&state) % 37);
    EXPECT_EQ(Random(100000), CrtRandNext(&state) % 32767);
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-5), 0);
    RandomSetTag("anything");
    EXPECT_EQ(RandomMainDrawCount(), 0);
}

// ---- Opening and closing -----------------------------------------------------------------
TEST_F(Palettes, AFourthPaletteSaysSoAndCloses) {
    Start();
    plat::ClearMessageBoxLog();
    for (uint16_t id : {40327, 40328, 40453, 40451}) BuilderMenuCommand(id);
    for (int i = 0; i < 4; ++i) CorePumpMessage();
    EXPECT_EQ(OpenPaletteCount, 3);
    EXPECT_FALSE(PaletteWindowExists(kTanksWindow));
    EXPECT_FALSE(IsMenuItemChecked(40451));
    EXPECT_TRUE(IsMenuItemChecked(40453));
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].text, TextLine(153));
    EXPECT_EQ(plat::MessageBoxLog()[0].caption, "Palette Windows") << "no line end";
    // The mini map is not counted; Esc closes a palette and unchecks it.
    BuilderMenuCommand(40028);
    EXPECT_TRUE(PaletteWindowExists(kMiniMapWindow));
    EXPECT_EQ(OpenPaletteCount, 3);
    SendPaletteMessage(kTilesWindow, plat::WM_COMMAND, plat::IDCANCEL, 0);
    EXPECT_FALSE(PaletteWindowExists(kTilesWindow));
    EXPECT_FALSE(IsMenuItemChecked(40327));
    EXPECT_EQ(OpenPaletteCount, 2);
    BuilderMenuCommand(40297);
    EXPECT_EQ(OpenPaletteCount, 0);
    EXPECT_TRUE(PaletteWindowExists(kMiniMapWindow)) << "Hide leaves the mini map";
}

// A new map's sets and bounds: the windows that showed the old ones go.
TEST_F(Palettes, ANewMapClosesThePalettesAndTheMiniMap) {
    Start();
    Open(kTilesWindow);
    Open(kMiniMapWindow);
    SetBuilderDialogScript(194, {{DlgAction::Click, 1241, 0, {}}});
    SetBuilderDialogScript(175, {{DlgAction::SelectText, 1227, 0, "Msn02"}, {DlgAction::Click, 1114, 0, {}}});
    BuilderNewMap();
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
    EXPECT_FALSE(PaletteWindowExists(kTilesWindow));
    EXPECT_FALSE(PaletteWindowExists(kMiniMapWindow));
    EXPECT_EQ(OpenPaletteCount, 0);
    // Opened again, they show the new sets: the Tanks window has its four.
    Open(kTanksWindow);
    EXPECT_EQ(PaletteWindow(kTanksWindow).hMax, 3);
}

// Fewer sets than the windows expect: empty ranges, nothing chosen, nothing drawn.
TEST_F(Palettes, TooFewSetsGiveEmptyRanges) {
    Start();
    // A set file of one set of each group and no tanks, in a data root of
    // its own that the builder searches first.
    const std::string root = dir.path() + "/tarrow";
    testsupport::WriteFile(root + "/Sets/Few.set",
                           "Few\nDefs\n1 1 1 1 # Surfaces/Left/Right/Center\nground\nlwall\nrwall\nobjects\n");
    g_StartDirectory = dir.path();
    ReadInMissionFlcs("Few");
    ASSERT_EQ(GetCenterSetCount(), 1);
    for (int16_t w : {kObjectsWindow, kTanksWindow}) Open(w);
    const PaletteWindowState& tanks = PaletteWindow(kTanksWindow);
    EXPECT_EQ(tanks.hMax, 0);
    EXPECT_FALSE(tanks.hEnabled);
    EXPECT_EQ(tanks.vMax, 0);
    EXPECT_FALSE(tanks.vEnabled);
    EXPECT_EQ(PaletteWindow(kObjectsWindow).hMax, 0);
    EXPECT_EQ(CountColour(PaletteGeneralRect(kTanksWindow), 0), 160 * 480);
    const Brush before = CurrentBrush();
    ClickAt(kTanksWindow, 50, 40);
    ClickAt(kObjectsWindow, 50, 40);
    SendPaletteMessage(kTanksWindow, plat::WM_HSCROLL, plat::SB_LINEDOWN, 0);
    EXPECT_EQ(tanks.h, 0);
    EXPECT_EQ(CurrentBrush().set, before.set);
    EXPECT_EQ(CurrentBrush().index, before.index);
    EXPECT_EQ(g_BrushVariantLists[2].count, 0);
}

TEST_F(Palettes, WindowsArePlacedAndFitToSmallerScreens) {
    Start();
    Open(kTilesWindow);
    Open(kObjectsWindow);
    int ow = 0, oh = 0;
    PaletteOuterSize(kObjectsWindow, &ow, &oh);
    EXPECT_EQ(PaletteWindow(kTilesWindow).x, 0);
    EXPECT_EQ(PaletteWindow(kObjectsWindow).x, g_Builder.screenWidth - ow) << "top right";
    FitToolWindowToScreen(1);
    EXPECT_EQ(PaletteWindow(kObjectsWindow).x, 640 - ow);
    EXPECT_EQ(PaletteWindow(kTilesWindow).x, 0);
}

// ---- Mini map ---------------------------------------------------------------------------------
TEST_F(Palettes, MiniMapClicksCentreTheView) {
    Start();
    struct Case {
        MapBounds bounds;
        int x, y;
        int16_t cx, cy;
    } cases[] = {
        {{0, 130, 0, 100}, 0, 0, 0, 0},
        {{0, 130, 0, 100}, 131, 101, 65, 50},
        {{55, 75, 40, 60}, 0, 0, 55, 40},    // 20 x 20 centred: its own corner
        {{55, 75, 40, 60}, 21, 39, 65, 59},
        {{13, 117, 10, 90}, 9, 200, 17, 110},   // beyond the area: the engine clamps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        g_MapBounds = c.bounds;
        int16_t x = 0, y = 0;
        MiniMapCellAt(c.x, c.y, &x, &y);
        EXPECT_EQ(x, c.cx);
        EXPECT_EQ(y, c.cy);
    }
    g_MapBounds = MapBounds{55, 75, 40, 60};
    ASSERT_TRUE(CreatePaletteWindow(kMiniMapWindow));
    int cw = 0, ch = 0;
    PaletteClientSize(kMiniMapWindow, &cw, &ch);
    EXPECT_EQ(cw, 43);
    EXPECT_EQ(ch, 43);
    ClickAt(kMiniMapWindow, 20, 10);
    int16_t vx = 0, vy = 0;
    GetViewCentreCell(&vx, &vy);
    EXPECT_NEAR(vx, 65, 1);
    EXPECT_NEAR(vy, 45, 1);
}

// The minimap lies in GENERAL from row 480 at two pixels a cell, with the
// view's frame (colour 255) inside the playable rectangle; scrolling the
// view moves the frame.
TEST_F(Palettes, MiniMapShowsTheViewFrame) {
    Start();
    g_MapBounds = MapBounds{25, 105, 20, 80};
    ASSERT_TRUE(CreatePaletteWindow(kMiniMapWindow));
    const Rect16 r = PaletteGeneralRect(kMiniMapWindow);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 520);
    EXPECT_EQ(r.right, 210);
    EXPECT_EQ(r.bottom, 640);
    const int frame = CountColour(r, 255);
    EXPECT_GT(frame, 40);
    EXPECT_EQ(CountColour(Rect16{0, 480, 260, 680}, 255), frame) << "no frame outside the playable part";
    const uint64_t before = RectHash(r);
    ScrollViewBy(256, 128);
    BlitView();   // every copy of the view refreshes the mini map
    EXPECT_NE(RectHash(r), before);
    EXPECT_GT(CountColour(r, 255), 0);
}

}  // namespace
