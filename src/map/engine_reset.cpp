// The engine reset and the colour tables of the map built at start-up.
#include "map/engine_reset.h"

#include <cstring>
#include <string>

#include "core/chance.h"
#include "core/core.h"
#include "core/no_coverage.h"
#include "core/dataroot.h"
#include "core/texts.h"
#include "display/cycle.h"
#include "display/flc.h"
#include "display/palette.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/map.h"
#include "map/upward.h"
#include "map/tiles.h"
#include "map/tokens.h"
#include "map/undo.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "platform/platform.h"
#include "records/soldier.h"

PalEntry DarkPalette[kDarkPalettes + 1][256];
uint8_t g_RemapTargetMask[256];
RemapTable TintRemapTable;
int32_t g_CellsPerLevel = 0;
Port* g_MapPort = nullptr;

namespace {

int16_t g_EngineReady = 0;

constexpr double kBlueTint[12] = {11.0, 0.3, 0.4, 0.5, 1.0, 0.3, 0.4, 0.5, 3.0, 0.8, 0.7, 0.6};
constexpr double kBrightTint[12] = {5.0, 2.0, 0.3, 0.3, 3.0, 2.0, 0.1, 0.3, 3.0, 2.0, 0.3, 0.5};

// Slot value with the present bit cleared and the tile set replaced.
uint16_t EmptySlotWithSet(uint16_t slot, uint16_t set) {
    return uint16_t((slot & ~(kSlotPresent | kSlotSetMask)) | set);
}

}  // namespace

int16_t IsEngineReady() { return g_EngineReady ? 1 : -1; }

void SetViewSurface(Port* port) { g_MapPort = port; }

void CopyMapName(const char* name) { SetMapName(name ? name : ""); }

void ResetViewState() {
    int width = 0, height = 0;
    if (g_MainWindow) plat::GetClientSize(g_MainWindow, &width, &height);
    if (width <= 0 || height <= 0) width = ScreenPort.width, height = ScreenPort.height;
    ViewBlock& v = g_ViewState.view;
    v.originX = 0;
    v.originY = -64;
    v.left = 0;
    v.top = 0;
    v.right = int16_t(width);
    v.bottom = int16_t(height);
    v.width = int16_t(width);
    v.height = int16_t(height);
    v.topLevel = 6;
    v.tileOverlay = 0;
    CursorBlock& c = g_ViewState.cursor;
    c.x = 65, c.y = 50, c.level = 0;
    c.editX = c.editY = c.editLevel = 0;
    c.extentX = c.extentY = c.extentLevel = 0;
    c.anchorSet = 0;
    c.spareFlag = 1;
    c.brushIndex = 0;
    c.brushSet = 0;
    c.brushSetFlag = 1;
    c.shape = 0;
}

// The map cursor's terrain hugging, a display option the game's start-up
// sets from the settings (off in a network game); read by the cursor code.
namespace {
// On until the options say otherwise, as the options' own default is.
int32_t g_TerrainHugging = 1;
}  // namespace
void SetTerrainHugging(int32_t on) { g_TerrainHugging = on ? 1 : 0; }
int32_t GetTerrainHuggingOption() { return g_TerrainHugging; }

// The start-up step that once built a table of names; nothing to build here.
void NameTableNoOp() {}

namespace {

// Before a load that writes every cell's slots, layer and flags the levels
// are not laid (a megabyte the load writes over at once); the random numbers
// laying them draws are drawn all the same, so the random stream after a
// load is the same either way.
KEZ_NO_COVERAGE void DrawDefaultGround() {
    for (int32_t i = 0; i < int32_t(kMapWidth) * kMapHeight; ++i) CrtRand();
    SetLayerFilter(8);
}

}  // namespace

KEZ_NO_COVERAGE void FillDefaultLevels() {
    for (int16_t y = 0; y < kMapHeight; ++y)
        for (int16_t x = 0; x < kMapWidth; ++x) {
            MapCell& c = g_MapCells[0][y][x];
            const int16_t v = int16_t(CrtRand() % 10 + 1);
            c.slot[0] = uint16_t(kSlotPresent | (v << kSlotIndexShift));
            for (int s = 1; s < 4; ++s) c.slot[s] &= uint16_t(~kSlotPresent);
            c.slot[1] = EmptySlotWithSet(c.slot[1], 1);
            c.flags = kCellFlagsReset;
            c.layer = 0xFF;
        }
    for (int16_t l = 1; l < kMapLevels; ++l)
        for (int16_t y = 0; y < kMapHeight; ++y)
            for (int16_t x = 0; x < kMapWidth; ++x) {
                MapCell& c = g_MapCells[l][y][x];
                for (uint16_t& s : c.slot) s &= uint16_t(~kSlotPresent);
                c.slot[0] = EmptySlotWithSet(c.slot[0], 0);
                c.slot[1] = EmptySlotWithSet(c.slot[1], 1);
                c.flags = kCellFlagsReset;
                c.layer = 0xFF;
            }
    StepCellsChanged();
    SetLayerFilter(8);
}

namespace {
void ResetEngineTables(bool layLevels) {
    g_CellsPerLevel = kCellsPerLevel;
    EnableEdgeScroll();
    ResetViewState();
    ClearUndoRing();
    ClearTileDefinitions();
    if (layLevels) FillDefaultLevels();
    else DrawDefaultGround();
    ClearCharacterPlacements();
    ClearVehicles();
    ClearInfoTokens();
    ClearReinforcementPoints();
    ClearMapPointLists();
    DisplayOptions |= 0x3FFF;
    g_EngineReady = 1;
    g_EditTool = 0;
    // Mesh cells beyond a location's columns and rows can never hold an item.
    for (MsnChar& m : g_MsnChar)
        for (int loc = 0; loc < kMeshLocations; ++loc)
            for (int col = 0; col < kMeshColumns; ++col)
                for (int row = 0; row < kMeshRows; ++row)
                    if (col >= kMeshWidth[loc] || row >= kMeshHeight[loc]) m.mesh[loc][col][row] = -1;
    MapEditor().RefreshMenuState();
    DisableEdgeScroll();
    MapProgram().ResetGameData();
    CentreViewOnCell(65, 50, 0);
}
}  // namespace

void ResetEngine() { ResetEngineTables(true); }
void ResetEngineBeforeLoad() { ResetEngineTables(false); }

void ResetEngineWithName(bool beforeLoad) {
    g_MapPort = &ScreenPort;
    if (!g_EngineReady) SetMapName("Msn01");
    ResetEngineTables(!beforeLoad);
    MapEditor().LoadMapSets(MapName());
}

// ---- Colour tables -------------------------------------------------------------------
void BuildRemapTargetMask() {
    std::memset(g_RemapTargetMask, 0, sizeof g_RemapTargetMask);
    for (int i = 10; i <= 245; ++i) g_RemapTargetMask[i] = 1;
    for (int r = 0; r < kCycleRanges; ++r) {
        if (!g_CycleTable.active[r]) continue;
        const int first = g_CycleTable.start[r] < 0 ? 0 : g_CycleTable.start[r];
        const int last = g_CycleTable.end[r] > 255 ? 255 : g_CycleTable.end[r];
        for (int i = first; i <= last; ++i) g_RemapTargetMask[i] = 0;
    }
}

void BuildBlueTintRemap() { BuildRemapTableMasked(TintRemapTable, RemapColorMatrix, kBlueTint, g_RemapTargetMask); }
void BuildBrightTintRemap() { BuildRemapTableMasked(TintRemapTable, RemapColorMatrix, kBrightTint, g_RemapTargetMask); }

// The game's start-up knows these two steps by the names of what they are
// for: the colours a fade may choose, and the tint of the light cycle.
void BuildFadeColourMask() { BuildRemapTargetMask(); }
void StartLightCycle() { BuildBlueTintRemap(); }

void BuildDarkPalettes() {
    PalEntry* game = DarkPalette[0];
    for (int i = 0; i < 256; ++i) game[i] = {GamePalette[i].red, GamePalette[i].green, GamePalette[i].blue, 0};
    PalEntry* target = DarkPalette[kDarkPalettes];
    DataFile data("DarkPal.Col", 7);
    std::string why;
    if (!data.found() || !ReadPaletteFile(data.path().c_str(), target, &why)) {
        if (data.found()) data.Refuse(why);
        // One box: text 98 with the file as it lies, then why and what the
        // dark palettes go towards.
        const std::string shown = data.shown();
        std::string format, text, caption;
        if (TextCount() <= 98 || !GetTextString(98, &format) || !FormatText(&text, format.c_str(), {shown}))
            text = "Cannot read " + shown;
        if (TextCount() <= 96 || !GetTextString(96, &caption)) caption = "Dark palette";
        for (std::string* t : {&caption, &text})
            while (!t->empty() && (t->back() == '\n' || t->back() == '\r')) t->pop_back();
        plat::MessageBox(text + "\n" + data.Refusal() + ".\nThe dark palettes go towards black.", caption,
                         plat::MB_OK);
    }
    for (int n = 1; n < kDarkPalettes; ++n) {
        // The fraction is held in single precision; the step toward the
        // target is worked out in double from it and truncated.
        const double f = double(float(n * 0.05));
        auto toward = [f](uint8_t from, uint8_t to) {
            return uint8_t(int32_t(double(from) - double(int32_t(from) - int32_t(to)) * f));
        };
        for (int i = 0; i < 256; ++i)
            DarkPalette[n][i] = {toward(game[i].red, target[i].red), toward(game[i].green, target[i].green),
                                 toward(game[i].blue, target[i].blue), 0};
    }
}

void SelectDarkPalette(int16_t n) {
    if (n < 0 || n >= kDarkPalettes) return;
    SetPaletteFromEntries(DarkPalette[n]);
}

void ClearTileAttributes() {
    StepCellsChanged();
    for (TileAttribute& a : g_TileAttributes) {
        a.flags &= uint16_t(~(TA_NOTENTERABLE | TA_ICON | TA_TRANSPARENT | TA_INVERTED | TA_GRADIENT));
        a.values &= uint16_t(~((15u << TA_MOVECOST_SHIFT) | (15u << TA_PROTECTION_SHIFT)));
        a.stopMove = 0;
        a.stopSight = 0;
    }
}

void ResetEngineForTests() {
    g_EngineReady = 0;
    g_MapPort = nullptr;
    g_TerrainHugging = 1;
    g_CellsPerLevel = 0;
    std::memset(DarkPalette, 0, sizeof DarkPalette);
    std::memset(g_RemapTargetMask, 0, sizeof g_RemapTargetMask);
    std::memset(TintRemapTable, 0, sizeof TintRemapTable);
}
KEZ_REGISTER_TEST_RESET(g_engineResetRegistered, Map, &ResetEngineForTests);
