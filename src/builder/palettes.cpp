// The palette windows: their state, procedures and drawing into the
// GENERAL port, the brush variants and the builder's random draws.
#include "builder/palettes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "builder/frame.h"
#include "builder/menu_model.h"
#include "builder/menu_state.h"
#include "builder/minimap.h"
#include "builder/palette_frames.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "core/log.h"
#include "core/texts.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/data_files.h"
#include "map/edit.h"
#include "map/object_sets.h"
#include "map/sprite_access.h"
#include "map/switches.h"
#include "map/tiles.h"
#include "map/view.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "sprite/areas.h"
#include "sprite/lines.h"
#include "sprite/save_list.h"
#include "sprite/sprite_sets.h"

// Runs the five palette windows: keeps their state, draws them into fixed rectangles of GENERAL
// and turns clicks into brush settings, edit tools and variant lists. Messages enter through
// SendPaletteMessage and reach CommonProc, which works on the shared table g_win; the mini map has
// its own procedure but uses the same table. A window is created first and shown second, since the
// show step ignores one that does not exist. Showing sets the scroll ranges before drawing,
// because drawing and clicks take the scroll position as an index. Variant list 0 belongs to
// Tiles, 1 to Objects and 2 to Tanks.
BrushVariantList g_BrushVariantLists[3];
// Counts the five palettes; the mini map's procedure leaves it alone.
int16_t OpenPaletteCount = 0;
// Counts across all pages of eight, so it runs from 0 to 31.
int16_t g_TurretSelection = 0;
int16_t g_CharacterSelection = 0;

namespace {

// `general` is where a window is drawn in GENERAL, while the client size is the part of it shown
// on screen; the rectangle may be larger.
struct WindowRow {
    int32_t dialog;
    const char* caption;
    uint16_t command;
    Rect16 general;   // the mini map's is computed
    int clientW, clientH;
    bool topRight;
};
// The rows must stand in the order of the window numbers, because every lookup uses the number as
// index. The rectangles lie side by side from column 0 to 768 and end at row 480, where the mini
// map begins, so no window draws over another.
const WindowRow kWindows[kPaletteWindowCount] = {
    {107, "Tiles", 40327, {0, 0, 160, 480}, 128, 384, false},
    {141, "Objects", 40328, {160, 0, 288, 480}, 128, 341, true},
    {184, "Tanks", 40451, {288, 0, 448, 480}, 128, 338, true},
    {185, "Turrets", 40452, {448, 0, 608, 480}, 128, 338, false},
    {186, "Characters", 40453, {608, 0, 768, 480}, 131, 338, false},
    {174, "Map", 40028, {0, 480, 0, 480}, 0, 0, false},
};

// Six of these rows make up the 384 pixels of the Tiles window.
constexpr int16_t kTileRow = 64;
constexpr int16_t kObjectRow = 112;
// Puts an object's anchor 48 pixels below the top of its row, which leaves 64 of the 112 pixels
// from there down.
constexpr int16_t kObjectLift = 48;
constexpr uint8_t kFrameColour = 32;
constexpr int16_t kSelectionMark = 6;   // token image
// The builder's pictures: the misc area after the engine's, and the image
// behind the plain objects of the Objects window.
constexpr int16_t kFolderObj = 1;
constexpr int16_t kBuilderMiscArea = 1;
constexpr int16_t kObjectBackdrop = 20;
constexpr int kCaptionHeight = 19;
constexpr int kScrollBarSize = 14;

// Indexed by window number and never reallocated, so a reference to an entry stays valid even when
// a nested WM_DESTROY clears it.
PaletteWindowState g_win[kPaletteWindowCount];

bool Valid(int16_t w) { return w >= 0 && w < kPaletteWindowCount; }

// ---- The sets the windows show ----------------------------------------------------------
int16_t SurfaceSets() { return std::max<int16_t>(0, GetSurfaceSetCount()); }
int16_t WallAndObjectSets() {
    // A negative set count is taken as 0.
    return int16_t(std::max<int>(0, GetLeftSetCount()) + std::max<int>(0, GetRightSetCount()) +
                   std::max<int>(0, GetCenterSetCount()));
}
bool TanksAvailable() { return GetCenterSetCount() >= 4; }
int16_t ObjectSetShown() { return int16_t(SurfaceSets() + g_win[kObjectsWindow].h); }
// The tanks are the last four sets. With 3 surface sets and 12 wall and object sets they are sets
// 11 to 14, for h from 0 to 3.
int16_t TankSetShown() { return int16_t(SurfaceSets() + WallAndObjectSets() - 4 + g_win[kTanksWindow].h); }

bool IsIcon(int16_t set, int16_t d) {
    if (set < 0 || set >= kTileSets || d < 0 || d >= kTilesPerSet) return false;
    return (DefinitionAttribute(g_TileDefinitions[set][d]).flags & TA_ICON) != 0;
}

// The definitions of a set a window lists: those that are not macro parts.
std::vector<int16_t> Entries(int16_t set) {
    // The scroll position w.v counts places in this list, not definition numbers. The two part as
    // soon as a macro part is left out: if definition 1 is one, entry 1 is definition 2.
    std::vector<int16_t> out;
    const int16_t n = TileSetImageCount(set);
    for (int16_t d = 0; d < n; ++d)
        if (!IsMacroDefinition(set, d)) out.push_back(d);
    return out;
}

// The definition an entry paints with: the one after an icon.
int16_t PaintedDefinition(int16_t set, int16_t d) { return IsIcon(set, d) ? int16_t(d + 1) : d; }

// The tool plays no part in the comparison, so a set and index pair counts as one entry whatever
// tool it was stored with.
int FindVariant(const BrushVariantList& l, int16_t set, int16_t index) {
    for (int i = 0; i < l.count; ++i)
        if (l.entries[i].set == set && l.entries[i].index == index) return i;
    return -1;
}

// Closes the gap so that the remaining entries keep their order; `i` must be a valid entry.
void RemoveVariant(BrushVariantList* l, int i) {
    for (int k = i; k + 1 < l->count; ++k) l->entries[k] = l->entries[k + 1];
    --l->count;
}

// Ctrl: the entry goes when it is there, else comes when there is room.
void ToggleVariant(BrushVariantList* l, int16_t set, int16_t index, int16_t tool) {
    // Taking out the last entry leaves the list empty, and a new entry for a full list is dropped
    // without notice.
    const int i = FindVariant(*l, set, index);
    if (i >= 0) RemoveVariant(l, i);
    else if (l->count < kMaxBrushVariants) l->entries[l->count++] = {set, index, tool};
}

// A plain click comes here and so drops whatever earlier Ctrl clicks gathered.
void SingleVariant(BrushVariantList* l, int16_t set, int16_t index, int16_t tool) {
    *l = BrushVariantList{};
    l->count = 1;
    l->entries[0] = {set, index, tool};
}

// Lets the windows mark the current brush even when no variant list holds it.
bool IsBrush(int16_t set, int16_t index) {
    int16_t brushSet = 0, brushIndex = 0;
    GetBrushState(nullptr, nullptr, &brushSet, &brushIndex);
    return brushSet == set && brushIndex == index;
}

// ---- Drawing ------------------------------------------------------------------------------------
// Draws into the window's rectangle of GENERAL with the clip narrowed to it.
class WindowDrawing {
public:
    // The old clip is saved in the initialiser list, before the body overwrites it. The rectangle
    // is also cleared, so each drawing starts from an empty window.
    explicit WindowDrawing(int16_t w) : rect_(PaletteGeneralRect(w)), saved_(ClipRect) {
        ClipRect = rect_;
        PortFillRect(&GeneralPort, &rect_, 0);
    }
    ~WindowDrawing() {
        // The clip goes back on every way out of a drawing function, early returns included, and
        // the windows are repainted once the picture is complete.
        ClipRect = saved_;
        plat::RefreshModelessWindows();
    }
    // A copy would put the clip back a second time, so copying is ruled out.
    WindowDrawing(const WindowDrawing&) = delete;
    WindowDrawing& operator=(const WindowDrawing&) = delete;
    // Image n of a set as the map places it on a cell whose anchor is at x, y
    // of the window.
    void Image(int16_t set, int16_t n, int32_t x, int32_t y) const {
        const SpriteSet s = ObjAreaSet(set);
        const Sprite* sprite = SpriteSetImage(&s, n);
        // The sprite's own offset is added to the anchor, so callers pass cell positions and not
        // picture corners. When there is no such image, nothing is drawn.
        if (sprite) DrawSetImage(&GeneralPort, &s, n, int16_t(rect_.left + x + sprite->x), int16_t(rect_.top + y + sprite->y));
    }
    void MiscImage(int16_t area, int16_t n, int32_t x, int32_t y) const {
        const SpriteSet s = MiscAreaSet(area);
        const Sprite* sprite = SpriteSetImage(&s, n);
        if (sprite) DrawSetImage(&GeneralPort, &s, n, int16_t(rect_.left + x + sprite->x), int16_t(rect_.top + y + sprite->y));
    }
    // The 128 x 112 frame of a row, two pixels wide.
    void Frame(int row) const {
        const int16_t l = rect_.left, t = int16_t(rect_.top + row * kObjectRow);
        const int16_t r = int16_t(l + 127), b = int16_t(t + kObjectRow - 1);
        // The second line lies one pixel inside the first, so the frame stays within its row: row
        // 1 covers 112 to 223 below the window's top.
        for (int16_t k = 0; k < 2; ++k) {
            PortDrawLine(&GeneralPort, l, int16_t(t + k), r, int16_t(t + k), kFrameColour);
            PortDrawLine(&GeneralPort, l, int16_t(b - k), r, int16_t(b - k), kFrameColour);
            PortDrawLine(&GeneralPort, int16_t(l + k), t, int16_t(l + k), b, kFrameColour);
            PortDrawLine(&GeneralPort, int16_t(r - k), t, int16_t(r - k), b, kFrameColour);
        }
    }

private:
    Rect16 rect_;
    Rect16 saved_;
};

void DrawTiles() {
    const PaletteWindowState& w = g_win[kTilesWindow];
    // Made before the check on the set, so that a window without a set is still cleared.
    WindowDrawing d(kTilesWindow);
    const int16_t set = w.h;
    if (set >= SurfaceSets()) return;
    const int16_t n = TileSetImageCount(set);
    const int16_t rows = std::min<int16_t>(n, 6);
    for (int16_t i = 0; i < rows; ++i) {
        const int16_t tile = int16_t(w.v + i);
        if (tile >= n) break;
        d.Image(set, tile, 0, kTileRow * i);
        // The mark is drawn after the tile so that it lies on top.
        if (FindVariant(g_BrushVariantLists[0], set, tile) >= 0 || IsBrush(set, tile))
            d.Image(GetTokenSetNumber(), kSelectionMark, 0, kTileRow * i);
    }
}

// The Objects window (framed by list 1) puts its plain objects on a
// background picture; the Tanks window (framed by list 2) has none.
void DrawObjectRows(int16_t window, int16_t set, bool framedByList) {
    const PaletteWindowState& w = g_win[window];
    WindowDrawing d(window);
    // A negative set means there is nothing to list; the window has been cleared by now and stays
    // empty.
    if (set < 0) return;
    const std::vector<int16_t> entries = Entries(set);
    for (int row = 0; row < 3; ++row) {
        const size_t e = size_t(w.v) + size_t(row);
        if (e >= entries.size()) break;
        const int16_t def = entries[e];
        // The row shows the entry itself, but lists and brush hold what it paints with: an icon at
        // definition 4 is compared as 5.
        const int16_t painted = PaintedDefinition(set, def);
        const int32_t top = row * kObjectRow + kObjectLift;
        // Plain objects stand on a background picture; an icon is its own.
        if (framedByList && !IsIcon(set, def)) d.MiscImage(kBuilderMiscArea, kObjectBackdrop, 0, top);
        d.Image(set, def, 0, top);
        bool framed;
        if (framedByList) {
            framed = FindVariant(g_BrushVariantLists[1], set, painted) >= 0 || IsBrush(set, painted);
        } else {
            const BrushVariantList& tanks = g_BrushVariantLists[2];
            // Looking at the first entry is enough, because ClickTanks keeps no more than one in
            // this list.
            framed = tanks.count > 0 && tanks.entries[0].set == set && tanks.entries[0].index == painted;
        }
        if (framed) d.Frame(row);
    }
}

void DrawObjects() {
    DrawObjectRows(kObjectsWindow, g_win[kObjectsWindow].h <= g_win[kObjectsWindow].hMax && WallAndObjectSets() >= 5
                                       ? ObjectSetShown()
                                       : int16_t(-1),
                   true);
}

void DrawTanks() { DrawObjectRows(kTanksWindow, TanksAvailable() ? TankSetShown() : int16_t(-1), false); }

void DrawTurrets() {
    const PaletteWindowState& w = g_win[kTurretsWindow];
    WindowDrawing d(kTurretsWindow);
    for (int row = 0; row < 3; ++row) {
        const int16_t i = int16_t(w.v + row);
        if (i >= 8) break;
        const int16_t turret = int16_t(w.h * 8 + i);
        // Each turret has ten images and the first stands for it: row 1 of page 1 is turret 9,
        // drawn with image 90.
        d.Image(GetTurretSetNumber(), int16_t(turret * 10), 0, row * kObjectRow + kObjectLift);
        if (turret == g_TurretSelection) d.Frame(row);
    }
}

// Row and page are parameters because RedrawCharacterPalette passes its own; the window's scroll
// position is not changed by them.
void DrawCharacters(int16_t firstRow, int16_t page) {
    WindowDrawing d(kCharactersWindow);
    for (int row = 0; row < 3; ++row) {
        const int16_t i = int16_t(firstRow + row);
        // A negative first row leaves the upper rows empty and still draws those below, hence
        // `continue`.
        if (i < 0 || i >= 8) continue;
        const int16_t sprite = int16_t(page * 8 + i);
        d.Image(GetPeopleSetNumber(), sprite, 0, row * kObjectRow + kObjectLift);
        if (sprite == g_CharacterSelection) d.Frame(row);
    }
}

// ---- Ranges -------------------------------------------------------------------------------
void SetRanges(int16_t window) {
    PaletteWindowState& w = g_win[window];
    auto setV = [&](int16_t n, int16_t visible) {
        // n entries, `visible` rows: the bar works from visible + 1 entries.
        if (n > visible) {
            w.vMax = int16_t(n - visible);
            w.vEnabled = true;
        } else {
            w.vMax = 0;
            w.vEnabled = false;
        }
        // Pulls the position back when the newly shown set is shorter than the one before.
        w.v = std::clamp<int16_t>(w.v, 0, w.vMax);
    };
    switch (window) {
    case kTilesWindow: {
        w.hMax = int16_t(std::max(0, SurfaceSets() - 1));
        w.hEnabled = SurfaceSets() > 1;
        w.h = std::clamp<int16_t>(w.h, 0, w.hMax);
        setV(w.h < SurfaceSets() ? TileSetImageCount(w.h) : int16_t(0), 6);
        break;
    }
    case kObjectsWindow: {
        // Fewer than five wall and object sets leave an empty range.
        w.hMax = int16_t(std::max(0, WallAndObjectSets() - 5));
        w.hEnabled = WallAndObjectSets() > 5;
        w.h = std::clamp<int16_t>(w.h, 0, w.hMax);
        setV(WallAndObjectSets() >= 5 ? int16_t(Entries(ObjectSetShown()).size()) : int16_t(0), 3);
        break;
    }
    case kTanksWindow:
        w.hMax = TanksAvailable() ? 3 : 0;
        w.hEnabled = TanksAvailable();
        w.h = std::clamp<int16_t>(w.h, 0, w.hMax);
        setV(TanksAvailable() ? int16_t(Entries(TankSetShown()).size()) : int16_t(0), 3);
        break;
    case kTurretsWindow:
        // Four pages of eight turrets with three rows visible, so the last first row is 8 - 3 = 5.
        // None of this depends on loaded data.
        w.hMax = 3;
        w.vMax = 5;
        w.hEnabled = w.vEnabled = true;
        break;
    case kCharactersWindow: {
        // An incomplete last page is not counted: 20 images give two pages and hMax 1.
        const int16_t pages = int16_t(TileSetImageCount(GetPeopleSetNumber()) / 8);
        w.hMax = int16_t(std::max(0, pages - 1));
        w.hEnabled = pages > 1;
        w.vMax = 5;
        w.vEnabled = true;
        w.h = std::clamp<int16_t>(w.h, 0, w.hMax);
        break;
    }
    default: break;
    }
}

void Draw(int16_t window) {
    switch (window) {
    case kTilesWindow: DrawTiles(); break;
    case kObjectsWindow: DrawObjects(); break;
    case kTanksWindow: DrawTanks(); break;
    case kTurretsWindow: DrawTurrets(); break;
    case kCharactersWindow: DrawCharacters(g_win[kCharactersWindow].v, g_win[kCharactersWindow].h); break;
    // The mini map ends up here, as the map engine draws it.
    default: break;
    }
}

// ---- Clicks ---------------------------------------------------------------------------------
// Tiles and Objects first take their tool the way the menus do, and the
// brush preview at the map cursor comes off.
void SelectToolFromPalette(int16_t tool) {
    UncheckToolMenus();
    SetEditMode(tool);
}

void ErasePreview() {
    // The saved pixels go back first, and the flip then brings the restored view to the screen.
    ScaledSaveListRestoreAll(MapPort(), GetZoomScale());
    FlipView();
}

void ClickTiles(int32_t y) {
    PaletteWindowState& w = g_win[kTilesWindow];
    const int16_t set = w.h;
    if (set >= SurfaceSets()) return;
    const int16_t n = TileSetImageCount(set);
    const int16_t rows = std::min<int16_t>(n, 6);
    for (int16_t i = 0; i < rows; ++i) {
        // Both comparisons are strict, so a click on the border between two rows picks nothing: y
        // 64 matches no row, while y 70 is row 1 and, with w.v at 3, tile 4.
        if (!(kTileRow * i < y && y < kTileRow * (i + 1))) continue;
        const int16_t tile = int16_t(w.v + i);
        if (tile >= n) return;
        // The brush takes the clicked tile with Ctrl as well, even when that click removes the
        // tile from the list.
        SetBrushTileSet(set);
        SetBrushTileIndex(tile);
        SetEditMode(0);
        if (w.ctrl) ToggleVariant(&g_BrushVariantLists[0], set, tile, 0);
        else SingleVariant(&g_BrushVariantLists[0], set, tile, 0);
        DrawTiles();
        return;
    }
}

// The row of a 112-pixel window under y (a border selects none), or -1.
int RowAt(int32_t y, int rows) {
    for (int r = 0; r < rows; ++r)
        if (kObjectRow * r < y && y < kObjectRow * (r + 1)) return r;
    return -1;
}

void ClickObjects(int32_t y) {
    PaletteWindowState& w = g_win[kObjectsWindow];
    // The same limit as in drawing and ranges: with fewer than five sets the window is empty and
    // there is nothing to pick.
    if (WallAndObjectSets() < 5) return;
    const int16_t set = ObjectSetShown();
    const std::vector<int16_t> entries = Entries(set);
    const int row = RowAt(y, std::min<int>(int(entries.size()), 3));
    if (row < 0) return;
    const size_t e = size_t(w.v) + size_t(row);
    if (e >= entries.size()) return;
    const int16_t d = PaintedDefinition(set, entries[e]);
    if (d >= TileSetImageCount(set)) return;   // an icon with nothing after it
    const int16_t left = GetLeftSetCount(), right = GetRightSetCount();
    // The sets follow each other as left, right and centre, and h counts through them. With two
    // left and two right sets, h 0 and 1 give tool 1, 2 and 3 give tool 2, and from 4 on it is
    // tool 3.
    const int16_t tool = w.h < left ? 1 : w.h < left + right ? 2 : 3;
    if (w.ctrl) {
        // With Ctrl just the list changes: the brush keeps its set and index, and the edit mode
        // stays the 3 that Click set.
        ToggleVariant(&g_BrushVariantLists[1], set, d, tool);
    } else {
        SetBrushTileSet(set);
        SetBrushTileIndex(d);
        SetEditMode(tool);
        SingleVariant(&g_BrushVariantLists[1], set, d, tool);
    }
    DrawObjects();
}

void ClickTanks(int32_t y) {
    PaletteWindowState& w = g_win[kTanksWindow];
    if (!TanksAvailable() || y < 0) return;
    const int16_t set = TankSetShown();
    const int16_t n = int16_t(Entries(set).size());
    // A border belongs to the row below it here, unlike in RowAt. With w.v at 1, y 230 lies in row
    // 2 and gives entry 3.
    const int16_t k = int16_t(w.v + y / kObjectRow);
    if (k >= n) return;
    // The k-th icon of the set names the tank; its body follows it.
    int16_t icons = 0;
    const int16_t count = TileSetImageCount(set);
    // Stops one short of the end, because an icon counts just when a definition follows it.
    for (int16_t d = 0; d + 1 < count; ++d) {
        if (!IsIcon(set, d)) continue;
        // The count is compared before it is raised, so k 0 is the first icon.
        if (icons++ != k) continue;
        BrushVariantList& l = g_BrushVariantLists[2];
        // Replaces the list even when Ctrl is held, so one tank at most is ever chosen.
        SingleVariant(&l, set, int16_t(d + 1), 3);
        SetBrushTileSet(set);
        SetBrushTileIndex(int16_t(d + 1));
        DrawTanks();
        return;
    }
}

void ClickTurrets(int32_t y) {
    PaletteWindowState& w = g_win[kTurretsWindow];
    if (y < 0) return;
    const int16_t row = int16_t(y / kObjectRow);
    // With page 2, first row 3 and clicked row 1 the turret is 3 + 16 + 1 = 20, which goes to
    // SelectTurretTool as 201. A row past the eighth keeps the earlier selection, and the tool is
    // still taken.
    if (w.v + row < 8) g_TurretSelection = int16_t(w.v + w.h * 8 + row);
    // The tool is the window's now, not a Utilities entry's.
    UncheckToolMenus();
    SelectTurretTool(int16_t(g_TurretSelection * 10 + 1));
    DrawTurrets();
}

void ClickCharacters(int32_t y) {
    PaletteWindowState& w = g_win[kCharactersWindow];
    if (y < 0) return;
    const int16_t row = int16_t(y / kObjectRow);
    // As with turrets, a row past the page's end keeps the selection while the tool and brush are
    // set all the same.
    if (w.v + row < 8) g_CharacterSelection = int16_t(w.h * 8 + w.v + row);
    UncheckToolMenus();
    SelectPlacementTool(5);
    SetBrushTileSet(GetPeopleSetNumber());
    SetBrushTileIndex(g_CharacterSelection);
    DrawCharacters(w.v, w.h);
}

void Click(int16_t window, uintptr_t wparam, intptr_t lparam) {
    PaletteWindowState& w = g_win[window];
    // The code tests ctrl for being non-zero. Setting it from each click's message means that a
    // key state left over from earlier cannot affect the click.
    w.ctrl = (wparam & plat::MK_CONTROL) ? 7 : 0;
    // Taken as a signed number so that the handlers can refuse a negative y. The x is not needed,
    // because each window has a single column.
    const int32_t y = int16_t((uint32_t(lparam) >> 16) & 0xFFFF);
    switch (window) {
    case kTilesWindow:
        // The tool is taken and the preview removed before the row is looked up, so this happens
        // even for a click that picks nothing.
        SelectToolFromPalette(0);
        ErasePreview();
        ClickTiles(y);
        break;
    case kObjectsWindow:
        // Tool 3 is provisional: ClickObjects replaces it with the tool of the clicked set unless
        // Ctrl is held.
        SelectToolFromPalette(3);
        ErasePreview();
        ClickObjects(y);
        break;
    case kTanksWindow:
        SelectToolFromPalette(3);
        ClickTanks(y);
        break;
    case kTurretsWindow: ClickTurrets(y); break;
    case kCharactersWindow: ClickCharacters(y); break;
    default: break;
    }
}

// ---- Scrolling -------------------------------------------------------------------------------
void Scroll(int16_t window, bool horizontal, uintptr_t wparam) {
    PaletteWindowState& w = g_win[window];
    // A reference, so the changes below go straight into the window's state.
    int16_t& pos = horizontal ? w.h : w.v;
    const int16_t max = horizontal ? w.hMax : w.vMax;
    const int code = int(wparam & 0xFFFF);
    const int16_t thumb = int16_t((wparam >> 16) & 0xFFFF);
    switch (code) {
    case plat::SB_LINEDOWN:
    // A page moves by one position, just as a line does.
    case plat::SB_PAGEDOWN:
        if (pos < max) ++pos;
        break;
    case plat::SB_LINEUP:
    case plat::SB_PAGEUP:
        if (pos > 0) --pos;
        break;
    case kScrollThumbTrack: pos = std::clamp<int16_t>(thumb, 0, max); break;
    case plat::SB_THUMBPOSITION:
        // Only the Tiles and Objects windows follow the thumb when it is let go.
        if (window == kTilesWindow || window == kObjectsWindow) pos = std::clamp<int16_t>(thumb, 0, max);
        break;
    // Any other code returns before the redraw.
    default: return;
    }
    // A new set: the rows' range follows it.
    if (horizontal) SetRanges(window);
    Draw(window);
}

// ---- Common messages ----------------------------------------------------------------------
void Place(int16_t window) {
    PaletteWindowState& w = g_win[window];
    int ow = 0, oh = 0;
    PaletteOuterSize(window, &ow, &oh);
    const int top = g_Builder.menuHidden ? 0 : kMenuBarHeight;
    // On an 800 pixel screen the Objects window is 128 + 14 = 142 wide and starts at 658. A screen
    // narrower than the window gives 0.
    w.x = kWindows[window].topRight ? std::max(0, int(g_Builder.screenWidth) - ow) : 0;
    w.y = top;
    // Frame takes up the new position on its next pass and clears the request.
    w.placeRequest = true;
}

void Created(int16_t window) {
    PaletteWindowState& w = g_win[window];
    w = PaletteWindowState{};
    w.exists = true;
    ++OpenPaletteCount;
    // The count already includes this window, so the notice appears with the fourth palette.
    if (OpenPaletteCount > 3) {
        plat::PostMessage(plat::kMainWindow, plat::WM_COMMAND, kWindows[window].command, 0);
        const std::string text = TextLine(153), caption = TextLine(154);
        plat::MessageBox(text, caption, plat::MB_OK);
    }
    w.h = w.v = 0;
}

intptr_t CommonProc(int16_t window, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    PaletteWindowState& w = g_win[window];
    switch (msg) {
    case plat::WM_INITDIALOG:
        // The state must exist before the frame opens, since Frame returns at once for a window
        // that does not.
        Created(window);
        OpenPaletteFrame(window);
        return 1;
    case kMsgShowWindow:
        if (!wparam || !w.exists) return 1;
        Place(window);
        // Ranges come before drawing so that the positions are clamped to the sets loaded now.
        SetRanges(window);
        Draw(window);
        return 1;
    case plat::WM_PAINT:
        plat::RefreshModelessWindows();
        return 1;
    case plat::WM_MOUSEMOVE:
        if (window == kTilesWindow || window == kObjectsWindow) {
            CoreInput.mouseX = -10;
            CoreInput.mouseY = -10;
        }
        return 1;
    case plat::WM_SETFOCUS:
    case plat::WM_KILLFOCUS:
        PaletteFocusChange(window, msg == plat::WM_SETFOCUS);
        return 1;
    case plat::WM_KEYDOWN:
        if (wparam == uintptr_t(plat::VK_CONTROL)) w.ctrl = 7;
        return 1;
    case plat::WM_KEYUP:
        if (wparam == uintptr_t(plat::VK_CONTROL)) w.ctrl = 0;
        return 1;
    case plat::WM_LBUTTONDOWN:
        if (!w.exists) return 1;
        Click(window, wparam, lparam);
        // The click chose a tool and drew no view: the status bar names it.
        StatusBarUpdate();
        return 1;
    case plat::WM_HSCROLL:
    case plat::WM_VSCROLL:
        if (w.exists) Scroll(window, msg == plat::WM_HSCROLL, wparam);
        return 1;
    case plat::WM_COMMAND:
        // The close box and Esc arrive here. Destroying goes through WM_DESTROY, which lowers the
        // count, and the menu entry is unchecked afterwards.
        DestroyPaletteWindow(window);
        CheckMenuItem(kWindows[window].command, false);
        return 1;
    case plat::WM_DESTROY:
        // Without this check a second WM_DESTROY would lower the count twice.
        if (!w.exists) return 1;
        ClosePaletteFrame(window);
        w = PaletteWindowState{};
        --OpenPaletteCount;
        return 1;
    default:
        return 0;
    }
}

}  // namespace

// ---- Focus ----------------------------------------------------------------------------------
// Gaining the keyboard notes whether the pointer was kept to the view (and
// forgets Ctrl); losing it keeps the pointer there again.
void PaletteFocusChange(int16_t window, bool gained) {
    // `window` is used as an index without a check, so it must be a valid number.
    PaletteWindowState& w = g_win[window];
    w.focus = gained;
    if (gained) {
        // A hidden menu bar is taken as the sign that the pointer was confined.
        w.savedConfine = g_Builder.menuHidden != 0;
        w.ctrl = 0;
    } else if (w.savedConfine) {
        plat::ConfinePointer(true);
    }
}

// ---- Tables ---------------------------------------------------------------------------------
int32_t PaletteDialogId(int16_t window) { return Valid(window) ? kWindows[window].dialog : 0; }
const char* PaletteCaption(int16_t window) { return Valid(window) ? kWindows[window].caption : ""; }
uint16_t PaletteCommand(int16_t window) { return Valid(window) ? kWindows[window].command : 0; }

Rect16 PaletteGeneralRect(int16_t window) {
    if (!Valid(window)) return Rect16{};
    if (window != kMiniMapWindow) return kWindows[window].general;
    const MapBounds& b = g_MapBounds;
    // Two pixels a cell, moved down to row 480: bounds of x 15 to 115 and y 10 to 90 give 30, 500,
    // 230, 660.
    return Rect16{int16_t(2 * b.x_min), int16_t(2 * b.y_min + 480), int16_t(2 * b.x_max), int16_t(2 * b.y_max + 480)};
}

void PaletteClientSize(int16_t window, int* width, int* height) {
    *width = *height = 0;
    if (!Valid(window)) return;
    if (window == kMiniMapWindow) {
        const Rect16 r = PaletteGeneralRect(window);
        *width = std::max(0, r.right - r.left) + 3;
        *height = std::max(0, r.bottom - r.top) + 3;
        return;
    }
    *width = kWindows[window].clientW;
    *height = kWindows[window].clientH;
}

void PaletteOuterSize(int16_t window, int* width, int* height) {
    PaletteClientSize(window, width, height);
    if (!Valid(window)) return;
    // The Tiles window comes to 128 + 14 = 142 by 384 + 19 + 14 = 417; the mini map has no bars
    // and adds just the caption.
    const int bars = window == kMiniMapWindow ? 0 : kScrollBarSize;
    *width += bars;
    *height += kCaptionHeight + bars;
}

// ---- Variants and random draws --------------------------------------------------------------
int16_t GetBrushVariantCount() {
    // Tool 0 reads the tile list and every other tool the object list. The tank list is not
    // reachable from here.
    const BrushVariantList& l = g_BrushVariantLists[g_EditTool == 0 ? 0 : 1];
    // This is the highest valid index and not the number of entries: 0 for a single entry, -1 for
    // an empty list.
    return int16_t(l.count - 1);
}

int16_t GetBrushVariant(int16_t n, int16_t* set, int16_t* index, int16_t* tool) {
    const BrushVariantList& l = g_BrushVariantLists[g_EditTool == 0 ? 0 : 1];
    // On a bad index the outputs keep their values, so the caller must look at the result first.
    if (n < 0 || n >= l.count) return 0;
    *set = l.entries[n].set;
    *index = l.entries[n].index;
    *tool = l.entries[n].tool;
    return 1;
}


// ---- Procedures -----------------------------------------------------------------------------
intptr_t TileWindowProc(uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    return CommonProc(kTilesWindow, msg, wparam, lparam);
}
intptr_t ObjectWindowProc(uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    return CommonProc(kObjectsWindow, msg, wparam, lparam);
}
intptr_t TankWindowProc(uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    return CommonProc(kTanksWindow, msg, wparam, lparam);
}
intptr_t TurretWindowProc(uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    return CommonProc(kTurretsWindow, msg, wparam, lparam);
}
intptr_t CharacterWindowProc(uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    return CommonProc(kCharactersWindow, msg, wparam, lparam);
}

intptr_t SendPaletteMessage(int16_t window, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    switch (window) {
    case kTilesWindow: return TileWindowProc(msg, wparam, lparam);
    case kObjectsWindow: return ObjectWindowProc(msg, wparam, lparam);
    case kTanksWindow: return TankWindowProc(msg, wparam, lparam);
    case kTurretsWindow: return TurretWindowProc(msg, wparam, lparam);
    case kCharactersWindow: return CharacterWindowProc(msg, wparam, lparam);
    case kMiniMapWindow: return MiniMapWindowProc(msg, wparam, lparam);
    default: return 0;
    }
}

// ---- Windows --------------------------------------------------------------------------------
const PaletteWindowState& PaletteWindow(int16_t window) {
    // An invalid number reads as a default window, so callers need no check of their own.
    static const PaletteWindowState kNone;
    return Valid(window) ? g_win[window] : kNone;
}

// An invalid number yields window 0's entry, so a caller that writes must pass a valid one.
PaletteWindowState& MutablePaletteWindow(int16_t window) { return g_win[Valid(window) ? window : 0]; }

bool CreatePaletteWindow(int16_t window) {
    // False also means that the window is already open; it is then neither reset nor moved.
    if (!Valid(window) || g_win[window].exists) return false;
    SendPaletteMessage(window, plat::WM_INITDIALOG, 0, 0);
    // A fourth palette has posted its command already; it is shown all the same.
    SendPaletteMessage(window, kMsgShowWindow, 1, 0);
    return true;
}

void DestroyPaletteWindow(int16_t window) {
    if (Valid(window) && g_win[window].exists) SendPaletteMessage(window, plat::WM_DESTROY, 0, 0);
}

void DestroyPaletteWindows(bool miniMapToo) {
    // Relies on the mini map's number coming right after those of the palettes.
    for (int16_t w = 0; w < kMiniMapWindow; ++w) DestroyPaletteWindow(w);
    if (miniMapToo) DestroyPaletteWindow(kMiniMapWindow);
}

bool PaletteWindowExists(int16_t window) { return Valid(window) && g_win[window].exists; }

void SetPaletteScrollPos(int16_t window, int16_t h, int16_t v) {
    if (!Valid(window)) return;
    PaletteWindowState& w = g_win[window];
    // The ranges are set twice because they depend on each other: the first call gives the limit
    // for h, and the second the row limit of the set that the new h selects. Nothing is redrawn
    // here.
    if (w.exists) SetRanges(window);
    w.h = std::clamp<int16_t>(h, 0, w.hMax);
    if (w.exists) SetRanges(window);
    w.v = std::clamp<int16_t>(v, 0, w.vMax);
}

void RedrawPaletteWindow(int16_t window) {
    if (PaletteWindowExists(window) && window != kMiniMapWindow) Draw(window);
}

void RedrawCharacterPalette(int16_t firstRow, int16_t page) { DrawCharacters(firstRow, page); }

void LoadBuilderMiscSprites() {
    // Only right behind the engine's own area: anywhere else its number
    // would not be the one the windows draw from.
    if (g_MiscAreaCount != kBuilderMiscArea) return;
    // The sprite loader says why a file it found does not load; one it does
    // not find is said here.
    const DataFile file("Builder.obj", kFolderObj);
    if (!file.found()) {
        const std::string text = "Object not loaded Function: MiscObject\n" + file.Refusal() +
                                 ".\nThe palette windows are drawn without their pictures.";
        LogErr(text.c_str(), __FILE__, __LINE__);
        return;
    }
    MiscObject(file.path().c_str());
    // Measured from the artist's frame point like every set, so the
    // pictures line up with the objects drawn over them.
    const SpriteSet s = MiscAreaSet(kBuilderMiscArea);
    // The offsets are changed in place, so this may run just once for a loaded area; a second pass
    // would shift the pictures again.
    for (int32_t n = 0; n < s.count; ++n) {
        const int16_t i = int16_t(n);
        SetSpriteOffsetX(&s, i, int16_t(GetSpriteOffsetX(&s, i) - kSpriteOriginX));
        SetSpriteOffsetY(&s, i, int16_t(GetSpriteOffsetY(&s, i) - kSpriteOriginY));
    }
}

void FitToolWindowToScreen(int16_t mode) {
    static const int kSizes[3][2] = {{640, 480}, {800, 600}, {1024, 768}};
    // Modes 1 to 3 select a row of the table; any other value leaves the windows where they are.
    if (mode < 1 || mode > 3) return;
    const int W = kSizes[mode - 1][0], H = kSizes[mode - 1][1];
    for (int16_t window : {kTilesWindow, kObjectsWindow}) {
        PaletteWindowState& w = g_win[window];
        if (!w.exists) continue;
        int ow = 0, oh = 0;
        PaletteOuterSize(window, &ow, &oh);
        // Moves a window whose left edge lies beyond the new screen. In mode 1 a Tiles window at x
        // 700 goes to 640 - 142 = 498.
        if (w.x > W) w.x = W - ow;
        if (w.y > H) w.y = H - oh;
        w.placeRequest = true;
    }
}

void ResetPalettesForTests() {
    for (int16_t w = 0; w < kPaletteWindowCount; ++w) {
        // Closes the frames directly instead of sending WM_DESTROY, so neither the count nor any
        // menu entry is touched on the way. The loop covers the mini map's frame too.
        if (g_win[w].exists) ClosePaletteFrame(w);
        g_win[w] = PaletteWindowState{};
    }
    for (BrushVariantList& l : g_BrushVariantLists) l = BrushVariantList{};
    OpenPaletteCount = 0;
    g_TurretSelection = 0;
    g_CharacterSelection = 0;
    // Comes after the loop, because it clears the mini map's state without closing its frame, and
    // it also takes the port away from the engine.
    ResetMiniMapForTests();
}
KEZ_REGISTER_TEST_RESET(g_palettesResetRegistered, Builder, &ResetPalettesForTests);
