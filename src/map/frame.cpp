// The map engine's once-a-frame meeting with the display: the clip area, the
// copy of the view to the window, the save-under sprites, the sampled input
// and the header fields of single sprites.
#include <cstring>

#include "core/core.h"
#include "display/ports.h"
#include "map/engine_reset.h"
#include "map/upward.h"
#include "map/sprite_access.h"
#include "map/view.h"
#include "menu/menu.h"
#include "platform/platform.h"
#include "sprite/areas.h"
#include "sprite/save_list.h"

EngineInputRecord EngineInput;
int16_t g_CursorRedrawPending = 0;
int16_t g_OccluderFill = 0;
int16_t g_OccluderFillColour = 250;

Port* MapPort() { return g_MapPort ? g_MapPort : &ScreenPort; }

static int16_t ScreenWidth() { return ScreenPort.width; }
static int16_t ScreenHeight() { return ScreenPort.height; }

int16_t SetDirtyRect(int16_t l, int16_t t, int16_t r, int16_t b) {
    const int16_t w = ScreenWidth(), h = ScreenHeight();
    if (l < 0) l = 0;
    if (l > w) l = w;
    if (t < 0) t = 0;
    if (t > h) t = h;
    if (r <= 0) return -1;
    if (r > w) r = w;
    if (b <= 0) return -1;
    if (b > h) b = h;
    // A rectangle turned inside out is refused like an empty one, so no clip
    // that reaches past the screen or runs backwards reaches a blitter.
    if (r <= l || b <= t) return -1;
    SetRect16(&ClipRect, l, t, r, b);
    return 1;
}

namespace {

// The picture the last copy of the view put on the display, with the count
// of left presses the window had taken by then; and the picture the
// latest press was made on, once a later copy replaced it.
struct ShownPicture {
    ViewPicture picture;
    uint16_t presses = 0;
    bool set = false;
};
ShownPicture g_shown;
ViewPicture g_pictureAtPress;
uint16_t g_pictureAtPressFor = 0;

void NoteViewShown() {
    const uint16_t presses = CoreInput.leftPresses;
    // Presses taken since the last copy were made on the picture it showed.
    if (presses != g_shown.presses) {
        g_pictureAtPress = g_shown.set ? g_shown.picture : CurrentViewPicture();
        g_pictureAtPressFor = presses;
    }
    g_shown = ShownPicture{CurrentViewPicture(), presses, true};
}

void ResetShownPictureForTests() {
    g_shown = ShownPicture{};
    g_pictureAtPress = ViewPicture{};
    g_pictureAtPressFor = 0;
}
KEZ_REGISTER_TEST_RESET(g_shownPictureResetRegistered, Map, &ResetShownPictureForTests);

}  // namespace

ViewPicture CurrentViewPicture() {
    const ViewBlock& v = g_ViewState.view;
    return ViewPicture{v.originX, v.originY, v.left, v.top, g_Projection};
}

ViewPicture ViewShownAtLeftPress() {
    const uint16_t presses = CoreInput.leftPresses;
    if (!g_shown.set) return CurrentViewPicture();
    // A copy made after the press: the one it replaced was on the display.
    if (g_shown.presses == presses && g_pictureAtPressFor == presses) return g_pictureAtPress;
    return g_shown.picture;
}

int16_t PickCellInPicture(const ViewPicture& picture, int32_t sx, int32_t sy, int16_t level, int16_t* x, int16_t* y) {
    return PickCellAtSteps(sx - picture.left + picture.originX, sy - picture.top + picture.originY, level,
                           picture.steps, x, y);
}

int16_t BlitView() {
    const ViewBlock& v = g_ViewState.view;
    PortCopyBlock(MapPort(), &DisplayPort, v.width, v.height, v.left, v.top, v.left, v.top);
    NoteViewShown();
    MapEditor().StatusBarUpdate();
    return 1;
}

void PresentFrame() {
    ScaledSaveListRestoreAll(MapPort(), int16_t(g_Projection.zoom - 1));
    MapMission().DrawMarkerFlag();
}

void FlipView() {
    g_CursorRedrawPending = 0;
    ScaledSaveListReset();
}

EngineInputRecord* SampleInput(EngineInputRecord* out) {
    CorePumpMessage();
    EngineInput.rightDown = CoreInput.rightDown;
    EngineInput.leftDown = CoreInput.leftDown;
    EngineInput.x = CoreInput.mouseX;
    EngineInput.y = CoreInput.mouseY;
    EngineInput.hotZone = g_HotZoneLeftClicked;
    EngineInput.key = CoreInput.keyCode;
    if (out) *out = EngineInput;
    // A right click on the map is the map's, not the menus'.
    if (!MenuPointInClipRect(CoreInput.mouseX, CoreInput.mouseY)) CoreInput.rightDown = 0;
    g_HotZoneLeftClicked = 0;
    CoreInput.keyCode = 0;
    return out ? out : &EngineInput;
}

// The place of a tile sprite at the zoom: offsets divided, and one pixel
// higher for a raised sprite once the divisor is above 2.
static void PlaceTile(const SpriteSet* set, int16_t index, int16_t* x, int16_t* y) {
    const int16_t n = g_Projection.zoom;
    const int16_t oy = GetSetImageOffset(set, index, 1);
    *x = int16_t(*x + GetSetImageOffset(set, index, 0) / n);
    *y = int16_t(*y + oy / n);
    if (oy < 0 && n > 2) *y = int16_t(*y - 1);
}

void DrawTileStippled(int16_t set, int16_t index, int16_t x, int16_t y) {
    const SpriteSet s = ObjAreaSet(set);
    if (!SpriteSetImage(&s, index)) return;
    PlaceTile(&s, index, &x, &y);
    DrawSetImageStippled(MapPort(), &s, index, x, y, int16_t(g_Projection.zoom - 1));
}

static int16_t DrawSaved(const SpriteSet& s, int16_t index, int16_t x, int16_t y, int16_t mode, bool tile) {
    Sprite* sprite = SpriteSetImage(&s, index);
    int16_t r = 0;
    if (sprite) {
        if (tile) {
            PlaceTile(&s, index, &x, &y);
        } else {
            x = int16_t(x + sprite->x / g_Projection.zoom);
            y = int16_t(y + sprite->y / g_Projection.zoom);
        }
        r = ScaledSaveListAdd(MapPort(), sprite, x, y, mode, int16_t(g_Projection.zoom - 1));
    }
    // The count moves on only for a kept entry, so a refused sprite leaves no
    // empty entry for the restore to step over and no count past the list.
    if (r) ++ScaledSaveCount;
    return r;
}

int16_t DrawTileSaved(int16_t set, int16_t index, int16_t x, int16_t y, int16_t mode) {
    return DrawSaved(ObjAreaSet(set), index, x, y, mode, true);
}

SpriteSet MiscAreaSet(int16_t a) {
    if (a < 0 || a >= kMiscAreaLimit || a >= g_MiscAreaCount || !miscareas[a]) return SpriteSet{};
    return SpriteSet{miscareas[a], g_MiscAreaSpriteCount[a]};
}

int16_t DrawMiscSaved(int16_t area, int16_t index, int16_t x, int16_t y, int16_t mode) {
    return DrawSaved(MiscAreaSet(area), index, x, y, mode, false);
}

int16_t GetSpriteOffsetX(const SpriteSet* set, int16_t n) { return GetSetImageOffset(set, n, 0); }
int16_t GetSpriteOffsetY(const SpriteSet* set, int16_t n) { return GetSetImageOffset(set, n, 1); }
void SetSpriteOffsetX(const SpriteSet* set, int16_t n, int16_t value) {
    if (Sprite* s = SpriteSetImage(set, n)) s->x = value;
}
void SetSpriteOffsetY(const SpriteSet* set, int16_t n, int16_t value) {
    if (Sprite* s = SpriteSetImage(set, n)) s->y = value;
}
int16_t GetSpriteWidth(const SpriteSet* set, int16_t n) { return GetSetImageSize(set, n, 0); }
int16_t GetSpriteHeight(const SpriteSet* set, int16_t n) { return GetSetImageSize(set, n, 1); }
int16_t GetSpriteKind(const SpriteSet* set, int16_t n) {
    const Sprite* s = SpriteSetImage(set, n);
    return s ? int16_t(s->rowBytes & 0xFFFF) : 0;
}

void ToggleGrid() {
    g_OccluderFill = g_OccluderFill ? 0 : 1;
    g_OccluderFillColour = 0;
}

int16_t ClearMapPort() {
    PortClear(MapPort(), 0);
    return 1;
}
