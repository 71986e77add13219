// Items that change by themselves: frame animation, colour and sprite
// blinking, items that travel to another item carrying a copy of the pixels
// under them, spot items that find their place by a colour in a picture,
// and the composed sprites those copies live in.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/log.h"
#include "display/ports.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "sprite/rle_encode.h"
#include "sprite/sprite.h"
#include "sprite/sprite_build.h"

using menu_internal::ItemAt;
using menu_internal::ItemCountOf;
using menu_internal::ItemRef;

namespace {

// Gates MenuAnimateItems only; MenuBlinkItems does not look at it, so blinking goes on while this
// is false.
bool g_animationOn = false;

// IsAnimatedType in menu_attr.cpp tests the same ranges. Keep the two alike: a type added only
// here would animate but would not be held by a popup's pause.
bool Animated(int16_t t) { return (t >= 220 && t <= 223) || (t >= 225 && t <= 228) || (t >= 240 && t <= 242); }

// Visits items by way of the draw stack, so a menu in the table with no stack entry is passed
// over. The top is the index of the last entry, hence the inclusive bound; a negative top visits
// nothing.
template <typename F>
void ForStackItems(F f) {
    for (int16_t n = 0; n <= g_MenuDrawStackTop; ++n) {
        const MenuDrawStackEntry& e = MenuDrawStack[n];
        if (e.slot < 0 || e.slot >= kMenuMaxMenus) continue;
        MainMenu& m = g_MenuTable[e.slot];
        for (int16_t i = 0; i < ItemCountOf(m); ++i) f(e, m.items[i]);
    }
}

void ReportTooMany() { LogErr("Too Many created sprites need to increase MENU_MAXSPRITEAREAS", __FILE__, __LINE__); }

}  // namespace

namespace menu_internal {
void ResetAnimation() { g_animationOn = false; }
bool ItemAnimationOn() { return g_animationOn; }
}  // namespace menu_internal

void MenuEnableItemAnimation(int16_t on) { g_animationOn = on != 0; }

void MenuAnimateItems() {
    if (!g_animationOn) return;
    ForStackItems([](const MenuDrawStackEntry&, SubMenu& it) {
        if (!it.enabled || !Animated(it.type)) return;
        // A stopped item is skipped, but type 228 first finishes its round. With state 4 and
        // stopped on frame 2 it still shows frame 3, wraps to 0 and then rests.
        if (it.animRun == 0 && (it.type != 228 || it.frame == 0)) return;
        const int16_t was = it.frameCount;
        it.frameCount = int16_t(it.frameCount - 1);
        // The value before the decrement decides. A frameDelay of 3 is seen as 3, 2, 1, and the
        // third call moves on; a delay of 0 or 1 moves on at every call.
        if (was > 1) return;
        // Types 240 to 242 keep their frame; for them a count that has run out only reloads the
        // delay and asks for a redraw.
        if (it.type < 240) {
            ++it.frame;
            // For these types state holds the number of frames, so state 4 runs through frames 0
            // to 3. Types 221 and 226 play once and stop on frame 0.
            if (it.frame > it.state - 1) {
                it.frame = 0;
                if (it.type == 221 || it.type == 226) it.animRun = 0;
            }
        }
        it.frameCount = it.frameDelay;
        it.drawn = 0;
    });
}

void MenuBlinkItems() {
    const bool popup = MenuOpenPopup() != -1;
    ForStackItems([popup](const MenuDrawStackEntry& e, SubMenu& it) {
        if (!(it.blinkColour > 0 || it.blinkSprite != -1) || !it.enabled || !it.blinkOn) return;
        // While a popup is open only entries of kind 300 blink. The others return before their
        // count is lowered, so they continue where they were.
        if (popup && e.kind != 300) return;
        it.blinkCount = int16_t(it.blinkCount - 1);
        if (it.blinkCount > 0) return;
        if (it.blinkSprite != -1) {
            // Swaps between the base and the blink sprite. An item showing some third sprite
            // matches neither test and keeps it; the colour below works the same way.
            if (it.sprite == it.blinkSprite)
                it.sprite = it.baseSprite;
            else if (it.sprite == it.baseSprite)
                it.sprite = it.blinkSprite;
            it.drawn = 0;
        }
        if (it.blinkColour >= 0) {
            if (it.colour == it.blinkColour)
                it.colour = it.baseColour;
            else if (it.colour == it.baseColour)
                it.colour = it.blinkColour;
            it.drawn = 0;
        }
        it.blinkCount = it.blinkPeriod;
    });
}

// Draws the second sprite into the help port and scans its rectangle for the first pixel whose
// value is the low byte of state. Returns 1 once the item is placed there, otherwise 0.
int16_t MenuPlaceSpotItem(int16_t menuId, int16_t itemId) {
    ItemRef r;
    if (itemId == 0 || !menu_internal::Locate(menuId, itemId, &r)) return 0;
    SubMenu& it = ItemAt(r);
    if (it.state < 0) return 0;
    // The old place is wiped before anything can fail, so a return without a help port leaves the
    // item off screen with placePending still set.
    it.placeX = it.placeY = -999;
    it.hitRect = Rect16{-999, -999, -999, -999};
    it.placePending = 1;
    Port* port = menu_internal::HelpPort();
    if (!port) return 0;
    MenuDrawSprite(port, nullptr, it.sprite2, -1, -1, it.sprite2Area, -1);
    const int16_t sx = MenuSpriteX(it.sprite2, it.sprite2Area, -1), sy = MenuSpriteY(it.sprite2, it.sprite2Area, -1);
    const int16_t w = MenuSpriteWidth(it.sprite2, it.sprite2Area, -1), h = MenuSpriteHeight(it.sprite2, it.sprite2Area, -1);
    const uint8_t key = uint8_t(it.state & 0xFF);
    // Only what the port holds is searched.
    const int left = std::max<int>(sx, 0), top = std::max<int>(sy, 0);
    const int right = std::min<int>(sx + w, PortDrawWidth(port)), bottom = std::min<int>(sy + h, PortDrawHeight(port));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            if (PortGetPixel(port, int16_t(x), int16_t(y)) != key) continue;
            // Rows are scanned from the top and each from the left, so the topmost match wins,
            // then the leftmost. It becomes the top left corner of a hit rectangle sized by the
            // first sprite, not by the picture searched.
            it.placeX = int16_t(x);
            it.placeY = int16_t(y);
            it.hitRect = Rect16{int16_t(x), int16_t(y), int16_t(x + MenuSpriteWidth(it.sprite, it.spriteArea, it.spriteComposed)),
                                int16_t(y + MenuSpriteHeight(it.sprite, it.spriteArea, it.spriteComposed))};
            it.placePending = 0;
            return 1;
        }
    // With no match the item is disabled, and the negative state makes later calls return early
    // until a new state is set.
    it.enabled = 0;
    it.state = -1;
    return 0;
}

// Walks up to n Bresenham steps from the start towards the end and returns 1 while short of it, 0
// once there. From (0,0) to (4,2) with n 2 it passes (1,1), stops at (2,1) and returns 1. Either
// output pointer may be null.
int16_t LineStep(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t* x, int16_t* y, int16_t n) {
    const int32_t dx = std::abs(int32_t(x1) - x0), dy = -std::abs(int32_t(y1) - y0);
    const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int32_t err = dx + dy, cx = x0, cy = y0;
    for (int32_t k = 0; k < n && !(cx == x1 && cy == y1); ++k) {
        // Both tests must use the error from before this step; that lets one step move on both
        // axes.
        const int32_t e2 = 2 * err;
        if (e2 >= dy) err += dy, cx += sx;
        if (e2 <= dx) err += dx, cy += sy;
    }
    if (x) *x = int16_t(cx);
    if (y) *y = int16_t(cy);
    return cx == x1 && cy == y1 ? 0 : 1;
}

int16_t MenuMoveItemStep(int16_t, int16_t menuId, int16_t itemId, int16_t x, int16_t y) {
    ItemRef r;
    if (itemId == 0 || !menu_internal::Locate(menuId, itemId, &r)) return 0;
    SubMenu& it = ItemAt(r);
    if (it.linkMenu == -999 || it.linkItem == -999 || it.animRun == 0) return 0;
    // The target is read afresh on every step, so the item follows a target that moves.
    int16_t tx = 0, ty = 0;
    MenuGetAttr(it.linkMenu, it.linkItem, kAttrX, &tx);
    MenuGetAttr(it.linkMenu, it.linkItem, kAttrY, &ty);
    int16_t nx = x, ny = y;
    if (LineStep(x, y, tx, ty, &nx, &ny, it.linkValue)) {
        it.placeX = nx;
        it.placeY = ny;
        // MenuComposeItemSprite clears this flag once it has stored the pixels under the new
        // place.
        it.composedFlag = 1;
        if (it.sprite2Composed == -1) {
            // A slot of its own, marked used, so two travelling items never
            // share one.
            const int16_t slot = menu_internal::ComposedReserve();
            if (slot < 0)
                ReportTooMany();
            else
                it.sprite2Composed = slot;
        }
        return 1;
    }
    // On arrival types 240 and 241 switch themselves off, while 242 stays enabled and running.
    if (it.type == 240 || it.type == 241) {
        it.enabled = 0;
        it.animRun = 0;
    }
    // The place must be cleared before the restore, which prefers a set place to its arguments.
    // Cleared, it makes the pixels go back at x, y, the position passed in for this step.
    it.placeX = it.placeY = -999;
    MenuRestoreUnderItem(menu_internal::TargetPort(), menuId, itemId, x, y);
    return 0;
}

int16_t MenuRestoreUnderItem(Port* port, int16_t menuId, int16_t itemId, int16_t x, int16_t y) {
    ItemRef r;
    if (itemId == 0 || !menu_internal::Locate(menuId, itemId, &r)) return 0;
    SubMenu& it = ItemAt(r);
    if (it.placeX != -999 && it.placeY != -999) x = it.placeX, y = it.placeY;
    // The first sprite's copy is preferred if both exist, but both slots are given up below, even
    // when there is no port to draw on.
    const int16_t composed = it.spriteComposed != -1 ? it.spriteComposed : it.sprite2Composed;
    if (port && composed != -1) menu_internal::DrawSpriteExact(port, -1, x, y, 0, composed);
    menu_internal::ComposedFree(it.spriteComposed);
    menu_internal::ComposedFree(it.sprite2Composed);
    it.spriteComposed = it.sprite2Composed = -1;
    it.composedFlag = 0;
    return 1;
}

int16_t MenuComposeItemSprite(Port* port, int16_t menuId, int16_t itemId, int16_t which) {
    ItemRef r;
    if (!port || itemId == 0 || !menu_internal::Locate(menuId, itemId, &r)) return 0;
    SubMenu& it = ItemAt(r);
    if (it.animRun == 0) return 0;
    // A which of 0 prefers the second sprite and any other value the first; each falls back to the
    // other when its own is absent.
    const bool second = (which == 0 && it.sprite2 != -1) || (which != 0 && it.sprite == -1);
    const int16_t s = second ? it.sprite2 : it.sprite, area = second ? it.sprite2Area : it.spriteArea;
    const bool placed = it.placeX != -999 && it.placeY != -999;
    const int16_t x = placed ? it.placeX : MenuSpriteX(s, area, -1), y = placed ? it.placeY : MenuSpriteY(s, area, -1);
    // Measured with composed index -1, so the size is that of the item's real sprite and not of an
    // earlier copy.
    const int16_t w = MenuSpriteWidth(s, area, -1), h = MenuSpriteHeight(s, area, -1);
    // Only the part inside the port is captured.
    const int left = std::max<int>(x, 0), top = std::max<int>(y, 0);
    const int right = std::min<int>(x + w, PortDrawWidth(port)), bottom = std::min<int>(y + h, PortDrawHeight(port));
    if (right <= left || bottom <= top) return 0;
    // The reference follows which alone. With which 0 and no second sprite, the first sprite is
    // measured but the copy is still kept in sprite2Composed.
    int16_t& own = which != 0 ? it.spriteComposed : it.sprite2Composed;
    int16_t slot = own;
    if (slot != -1) {
        // The old copy is given back before a new slot is requested, so an item never holds two
        // slots for one reference.
        menu_internal::ComposedFree(slot);
        slot = menu_internal::ComposedReserve();
    } else {
        slot = menu_internal::ComposedReserve();
    }
    if (slot < 0) {
        ReportTooMany();
        own = -1;
        return 0;
    }
    own = slot;
    const Rect16 box{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
    // The scratch block holds whatever the encoder may write for the box;
    // the sprite keeps only what it wrote.
    static std::vector<uint8_t> scratch;
    const size_t bound = size_t(RleEncodeBound(right - left, bottom - top));
    if (scratch.size() < bound) scratch.resize(bound);
    const int64_t bytes = RleEncodeRect(port, box, 0, scratch.data(), int64_t(bound));
    // Nothing was encoded, so the slot is released and the reference cleared; otherwise the item
    // would go on naming a slot it no longer holds.
    if (bytes <= 0) {
        menu_internal::ComposedFree(slot);
        own = -1;
        return 0;
    }
    std::vector<uint8_t> rows(scratch.begin(), scratch.begin() + bytes);
    Sprite header;
    header.x = int16_t(left);
    header.y = int16_t(top);
    header.width = int16_t(right - left);
    header.height = int16_t(bottom - top);
    menu_internal::ComposedSet(slot, header, std::move(rows));
    it.composedFlag = 0;
    return 1;
}
