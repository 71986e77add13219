// Item text and parameters, redraw flags, and the hit tests that find what
// lies under the pointer (clicks, hover, tooltips, dragging) or which item a
// key belongs to.
#include <cstring>

#include "core/core.h"
#include "display/ports.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"

using menu_internal::ItemAt;
using menu_internal::ItemCountOf;
using menu_internal::ItemRef;

namespace {

// Finds the menu item at a point or for a key, and sets the texts, parameters and redraw flags of
// items. Clicks, hover and tooltips share Walk, which goes through the draw stack and as a rule
// keeps the hit with the highest sort key; dragging has its own walk over movable menus, and hot
// keys take the first match. Two pieces of state outlast a call: the pull-down menu now open, 0
// for none, and the hovered item with the looks to give back. MenuHoverUpdate relies on Walk to
// release an old hover before it takes a new one.
int16_t g_pullDown = 0;
// A menu of -1 means that nothing is hovered. Colour and sprite are the item's own values from
// before the hover, and slot and index are its place in g_MenuTable.
struct Hovered {
    int16_t menu = -1, item = -1, slot = -1, index = -1, colour = -1, sprite = -1;
};
Hovered g_hover;

// Cuts the text to fit and always terminates it: a size of 4 turns "abcdef" into "abc". The size
// must be at least 1, since size - 1 would wrap round at 0. A null text is stored as empty.
void CopyText(char* dest, size_t size, const char* text) {
    if (!text) text = "";
    size_t n = std::strlen(text);
    if (n > size - 1) n = size - 1;
    std::memcpy(dest, text, n);
    dest[n] = '\0';
}

enum class Test { Item, Hover, Tooltip, Background };

bool InRange(int16_t t, int16_t a, int16_t b) { return t >= a && t <= b; }

// Where an item takes its rectangle from in a test: 1 first sprite, 2 second, 0 none.
int TestGeometry(Test test, int16_t t) {
    const bool firstCommon = t == 3 || t == 20 || t == 200 || t == 300 || t == 305;
    const bool animated = InRange(t, 220, 223) || InRange(t, 225, 228) || InRange(t, 230, 232) || InRange(t, 240, 242);
    const bool secondCommon = InRange(t, 30, 34) || t == 40 || t == 45 || t == 60 || t == 61 || t == 70 || t == 120 || animated;
    switch (test) {
        case Test::Item:
        case Test::Hover:
            // Types 50 and 80 can be clicked and hovered but give 0 for tooltips and for the
            // background test, so a drag may start on top of one.
            if (firstCommon || t == 50) return 1;
            if (secondCommon || t == 41 || t == 80 || InRange(t, 90, 92) || t == 100 || t == 110 || t == 205) return 2;
            return 0;
        case Test::Tooltip:
            if (firstCommon) return 1;
            if (secondCommon) return 2;
            return 0;
        case Test::Background:
            if (firstCommon) return 1;
            if (secondCommon || t == 41 || InRange(t, 90, 92) || t == 100 || t == 110 || t == 205) return 2;
            return 0;
    }
    return 0;
}

bool Passes(Test test, const SubMenu& it) {
    // Tooltips go by hoverHelp and not by enabled, so a switched-off item can still explain
    // itself.
    if (test == Test::Tooltip) return it.hoverHelp != 0 && it.type != 50 && it.type != 90 && it.type != 100 && it.type != 110;
    return it.enabled != 0;
}

bool Contains(const Rect16& r, int16_t x, int16_t y) { return PointInRect16(Point16{x, y}, &r) != 0; }

// The entries the walks look at.
bool Walkable(const MenuDrawStackEntry& e) {
    if (e.id == 0 || !e.shown || e.slot < 0 || e.slot >= kMenuMaxMenus) return false;
    // While a popup is open only its own entry passes, which shuts the other menus off from
    // clicks, hover, dragging and hot keys alike.
    const int16_t popup = MenuOpenPopup();
    return popup == -1 || e.id == popup;
}

bool HasBackground(const MenuDrawStackEntry& e) { return e.sprite != -1; }

Rect16 MenuRect(const MenuDrawStackEntry& e) {
    // Both coordinates must be set, or the sprite's own position is used for both. A menu placed
    // at 100, 50 with a sprite of 200 by 80 gets the rectangle 100, 50, 300, 130.
    const bool placed = e.x != -1 && e.y != -1;
    const int16_t x = placed ? e.x : MenuSpriteX(e.sprite, 0, -1);
    const int16_t y = placed ? e.y : MenuSpriteY(e.sprite, 0, -1);
    return Rect16{x, y, int16_t(x + MenuSpriteWidth(e.sprite, 0, -1)), int16_t(y + MenuSpriteHeight(e.sprite, 0, -1))};
}

Rect16 ItemRect(const MenuDrawStackEntry& e, const SubMenu& it, int g) {
    // An item with a place of its own uses its stored hitRect, and neither its sprites nor the
    // menu's position count here.
    if (it.placeX != -999 && it.placeY != -999) return it.hitRect;
    const int16_t s = g == 1 ? it.sprite : it.sprite2;
    const int16_t a = g == 1 ? it.spriteArea : it.sprite2Area;
    int16_t x = MenuSpriteX(s, a, it.spriteComposed), y = MenuSpriteY(s, a, it.spriteComposed);
    // The sprite's position must be shifted along with a menu that has been placed, or the item
    // would be hit where it used to be.
    if (e.x != -1 && e.y != -1) {
        x = menu_internal::MenuShiftX(e, x);
        y = menu_internal::MenuShiftY(e, y);
    }
    return Rect16{x, y, int16_t(x + MenuSpriteWidth(s, a, it.spriteComposed)),
                  int16_t(y + MenuSpriteHeight(s, a, it.spriteComposed))};
}

void ReleaseHover() {
    if (g_hover.menu == -1) return;
    // Works from a copy, and g_hover is cleared only at the end, once the item has its old looks
    // back.
    const Hovered h = g_hover;
    MenuSetAttr(h.menu, h.item, kAttrColour, h.colour);
    int16_t type = 0;
    MenuGetAttr(h.menu, h.item, kAttrType, &type);
    // For types 3 and 50 TakeHover puts the hover sprite into label 5 and leaves the main sprite
    // alone, so emptying that label is enough.
    if (type == 3 || type == 50) {
        MenuSetItemParam(h.menu, h.item, 35, -1, 5);
    } else {
        MenuSetAttr(h.menu, h.item, kAttrSprite, h.sprite);
    }
    if (type == 228) MenuSetAttr(h.menu, h.item, kAttrAnimRun, 0);
    if (type == 205 || type == 41) {
        int16_t state = 0;
        MenuGetAttr(h.menu, h.item, kAttrState, &state);
        // The row's state names the list entry it shows. The entry may no longer exist, hence the
        // test for null.
        if (MenuListEntry* entry = menu_internal::ListEntry(h.menu, state)) entry->highlighted = 0;
    }
    g_hover = Hovered{};
}

bool HoverType(int16_t t) {
    return t == 3 || InRange(t, 30, 34) || t == 41 || t == 50 || t == 60 || t == 61 || InRange(t, 90, 92) ||
           t == 100 || t == 110 || t == 120 || t == 205 || InRange(t, 220, 223) || InRange(t, 225, 228) ||
           InRange(t, 240, 242);
}

void TakeHover(int16_t menuId, int16_t itemId, int16_t slot, int16_t index) {
    SubMenu& it = g_MenuTable[slot].items[index];
    // An item with no hover colour, no hover sprite and none of the three animated types is not
    // recorded as hovered at all, so its list row is not highlighted either.
    const bool effect = it.type == 225 || it.type == 226 || it.type == 228 || it.hoverColour != -1 || it.hoverSprite != -1;
    if (!HoverType(it.type) || !effect) return;
    // Must come before the attributes are set: it refers to the live item, and afterwards its
    // colour and sprite would already be the hover ones.
    g_hover = Hovered{menuId, itemId, slot, index, it.colour, it.sprite};
    MenuSetAttr(menuId, itemId, kAttrColour, it.hoverColour);
    if (it.type == 225 || it.type == 226 || it.type == 228) MenuSetAttr(menuId, itemId, kAttrAnimRun, 1);
    if (it.hoverSprite != -1) {
        if (it.type == 3 || it.type == 50)
            MenuSetItemParam(menuId, itemId, 35, it.hoverSprite, 5);
        else
            MenuSetAttr(menuId, itemId, kAttrSprite, it.hoverSprite);
    }
    if (it.type == 205 || it.type == 41)
        if (MenuListEntry* entry = menu_internal::ListEntry(menuId, it.state)) entry->highlighted = 1;
}

// The walk of the item, hover and tooltip tests.
bool Walk(Test test, int16_t x, int16_t y, int16_t* outMenu, int16_t* outItem, int16_t* outSlot, int16_t* outIndex) {
    int16_t best = -1;
    bool found = false;
    int16_t menu = 0, item = 0, slot = -1, index = -1;
    const bool released = CoreInput.leftReleased || CoreInput.rightReleased;
    for (int16_t n = 1; n <= g_MenuDrawStackTop; ++n) {
        const MenuDrawStackEntry& e = MenuDrawStack[n];
        if (!Walkable(e)) continue;
        const bool hasBackground = HasBackground(e);
        const bool inMenu = hasBackground && Contains(MenuRect(e), x, y);
        // A menu with a background is passed over when the point lies outside it. One without a
        // background has no rectangle to test, so its items are tried directly.
        if (hasBackground && !inMenu) continue;
        const MainMenu& m = g_MenuTable[e.slot];
        for (int16_t i = 0; i < ItemCountOf(m); ++i) {
            const SubMenu& it = m.items[i];
            const int g = TestGeometry(test, it.type);
            if (!g || !Passes(test, it)) continue;
            // A higher menu covers what lies below it. If a menu with key 1 gave a hit and one
            // with key 2 also contains the point, the lower hit is dropped, and it stays dropped
            // unless an item of the upper menu is hit.
            if (inMenu && e.sortKey > best && best != -1) found = false;
            const bool hit = Contains(ItemRect(e, it, g), x, y);
            // Within one menu the first item hit wins, because best then equals the sort key.
            // Types 300 and 305 are exempt and replace an earlier hit, except in the tooltip test.
            const bool spot = test != Test::Tooltip && (it.type == 300 || it.type == 305);
            if (hit && (e.sortKey > best || spot)) {
                found = true;
                menu = e.id, item = it.id, slot = e.slot, index = i;
                best = e.sortKey;
                // A button released over an item closes the open pull-down. This happens before
                // MenuItemHitTest opens a new one, so g_pullDown never has to hold two.
                if (test == Test::Item && g_pullDown != 0 && released) {
                    MenuSetAttr(g_pullDown, 0, kMenuAttrShown, 0);
                    g_pullDown = 0;
                }
                // Releasing here sets g_hover.menu to -1, which is what lets MenuHoverUpdate take
                // the new item in the same call.
                if (test == Test::Hover && g_hover.menu != -1 && (g_hover.menu != menu || g_hover.item != item))
                    ReleaseHover();
            }
        }
    }
    // Slot and index are not reset and may still name a dropped hit, so a caller must look at the
    // result before using them.
    if (!found) menu = item = 0;
    *outMenu = menu;
    *outItem = item;
    if (outSlot) *outSlot = slot;
    if (outIndex) *outIndex = index;
    return found;
}

}  // namespace

namespace menu_internal {

// Forgets the pull-down and the hover without hiding the one or giving the other its colour and
// sprite back, unlike ReleaseHover.
void ResetHits() {
    g_pullDown = 0;
    const int16_t slot = g_hover.slot, index = g_hover.index;
    g_hover = Hovered{};
    // The hovered item's place stays known until the next hover.
    g_hover.slot = slot;
    g_hover.index = index;
}

}  // namespace menu_internal

// ---- Text and parameters ------------------------------------------------------------
int16_t MenuSetItemTextQuiet(int16_t menuId, int16_t itemId, const char* text) {
    SubMenu* item = MenuFindItem(menuId, itemId);
    if (!item) return 0;
    // The drawn flag is left as it is, so the new text does not by itself ask for a redraw, unlike
    // a change of parameter or callback.
    CopyText(item->text, sizeof(item->text), text);
    return 1;
}

int16_t MenuSetItemHelp(int16_t menuId, int16_t itemId, const char* text) {
    SubMenu* item = MenuFindItem(menuId, itemId);
    if (!item) return 0;
    CopyText(item->help, sizeof(item->help), text);
    MenuTooltipReset(1);
    return 1;
}

// Returns 0 and leaves out untouched when the item is not found or there is no room. A longer help
// text is cut to outSize - 1 characters.
int16_t MenuGetItemHelp(int16_t menuId, int16_t itemId, char* out, size_t outSize) {
    const SubMenu* item = MenuFindItem(menuId, itemId);
    if (!item || !out || outSize == 0) return 0;
    CopyText(out, outSize, item->help);
    return 1;
}

// Kind 35 sets a label's sprite and 36 its area. Other kinds change nothing yet return 1, and so
// does an index outside the labels, though that one still marks the item for redrawing.
int16_t MenuSetItemParam(int16_t menuId, int16_t itemId, int16_t kind, int16_t value, int16_t index) {
    SubMenu* item = MenuFindItem(menuId, itemId);
    if (!item) return 0;
    if (kind != 35 && kind != 36) return 1;
    if (index >= 0 && index < kMenuLabels) (kind == 35 ? item->labelSprite : item->labelArea)[index] = value;
    item->drawn = 0;
    return 1;
}

int16_t MenuSetItemCallback(int16_t menuId, int16_t itemId, MenuCallback callback) {
    SubMenu* item = MenuFindItem(menuId, itemId);
    if (!item) return 0;
    item->callback = callback;
    item->drawn = 0;
    return 1;
}

int16_t MenuSetItemDrawn(int16_t menuId, int16_t itemId, int16_t value) {
    SubMenu* item = MenuFindItem(menuId, itemId);
    if (!item) return 0;
    item->drawn = value;
    return 1;
}

// ---- Redraw flags ------------------------------------------------------------------
namespace {

// Does nothing for a slot outside the table, so callers can pass a stack entry's slot unchecked.
// The function is a plain pointer, so the lambdas given to it cannot capture.
void ForItems(int16_t slot, void (*f)(SubMenu&)) {
    if (slot < 0 || slot >= kMenuMaxMenus) return;
    MainMenu& m = g_MenuTable[slot];
    for (int16_t i = 0; i < ItemCountOf(m); ++i) f(m.items[i]);
}

}  // namespace

// A drawn flag of 0 asks for a redraw. With a real menu the mode chooses the items: 1 and 2 take
// type 20, -98 the whole menu, -99 the whole stack, and other modes clear only the menu's own
// flag. A menu of -99 works only together with mode -99.
int16_t MenuInvalidate(int16_t menuId, int16_t mode) {
    if (menuId == -99) {
        if (mode != -99) return 0;
        for (int16_t n = 0; n <= g_MenuDrawStackTop; ++n) {
            MenuDrawStack[n].drawn = 0;
            ForItems(MenuDrawStack[n].slot, [](SubMenu& it) { it.drawn = 0; });
        }
        return 1;
    }
    ItemRef r;
    if (!menu_internal::Locate(menuId, 0, &r)) return 0;
    MenuDrawStack[r.entry].drawn = 0;
    switch (mode) {
        case 1: ForItems(r.slot, [](SubMenu& it) { if (it.type == 20) it.drawn = 0; }); break;
        // Only type 20 items that have a second sprite are redrawn; those without one are marked
        // as drawn.
        case 2: ForItems(r.slot, [](SubMenu& it) { if (it.type == 20) it.drawn = it.sprite2 == -1 ? 1 : 0; }); break;
        case -98: ForItems(r.slot, [](SubMenu& it) { it.drawn = 0; }); break;
        case -99:
            for (int16_t n = 0; n <= g_MenuDrawStackTop; ++n) {
                MenuDrawStack[n].drawn = 0;
                ForItems(MenuDrawStack[n].slot, [](SubMenu& it) { it.drawn = 0; });
            }
            break;
        default: break;
    }
    return 1;
}

int16_t MenuValidate(int16_t menuId, int16_t mode) {
    if (menuId == -99) {
        if (mode != -99) return 0;
        for (int16_t n = 0; n <= g_MenuDrawStackTop; ++n) {
            MenuDrawStack[n].drawn = 0;
            ForItems(MenuDrawStack[n].slot, [](SubMenu& it) { it.drawn = 1; });
        }
        return 1;
    }
    ItemRef r;
    if (!menu_internal::Locate(menuId, 0, &r)) return 0;
    MenuDrawStack[r.entry].drawn = 1;
    // Other modes mark just the menu itself, and its items keep their flags.
    if (mode == -98) ForItems(r.slot, [](SubMenu& it) { it.drawn = 1; });
    return 1;
}

// ---- Hit tests ---------------------------------------------------------------------
int16_t MenuItemHitTest(int16_t x, int16_t y, int16_t* menuId, int16_t* itemId) {
    int16_t m = 0, i = 0, slot = -1, index = -1;
    const bool found = Walk(Test::Item, x, y, &m, &i, &slot, &index);
    if (menuId) *menuId = m;
    if (itemId) *itemId = i;
    // A click on a type 80 item opens the menu whose id is in its state. The result is tested
    // first because slot and index mean nothing without a hit.
    if (found && g_MenuTable[slot].items[index].type == 80 && (CoreInput.leftReleased || CoreInput.rightReleased)) {
        g_pullDown = g_MenuTable[slot].items[index].state;
        MenuSetAttr(g_pullDown, 0, kMenuAttrShown, 1);
    }
    return found ? 1 : 0;
}

int16_t MenuHoverUpdate(int16_t x, int16_t y) {
    int16_t m = 0, i = 0, slot = -1, index = -1;
    const bool found = Walk(Test::Hover, x, y, &m, &i, &slot, &index);
    if (found) {
        // Nothing is done while the pointer stays on the same item. Taking it again would save the
        // hover colour as the item's own, and the real one would be lost.
        if (g_hover.menu == -1) TakeHover(m, i, slot, index);
    } else {
        ReleaseHover();
    }
    return found ? 1 : 0;
}

// The tooltip test: it passes no slot or index, and unlike the other two users of Walk it changes
// neither the hover nor the pull-down.
int16_t MenuHitTest(int16_t x, int16_t y, int16_t* menuId, int16_t* itemId) {
    int16_t m = 0, i = 0;
    const bool found = Walk(Test::Tooltip, x, y, &m, &i, nullptr, nullptr);
    if (menuId) *menuId = m;
    if (itemId) *itemId = i;
    return found ? 1 : 0;
}

// Returns 1 when the point is on the bare background of a movable menu. Trust menuId only then: a
// lower menu may have written it before an item of a higher one turned the result to 0.
int16_t MenuBackgroundHitTest(int16_t x, int16_t y, int16_t* menuId) {
    int16_t best = 0, result = 0;
    bool onItem = false;
    for (int16_t n = 1; n <= g_MenuDrawStackTop; ++n) {
        const MenuDrawStackEntry& e = MenuDrawStack[n];
        if (!Walkable(e) || !e.movable || !HasBackground(e) || !Contains(MenuRect(e), x, y)) continue;
        const MainMenu& m = g_MenuTable[e.slot];
        for (int16_t i = 0; i < ItemCountOf(m); ++i) {
            const SubMenu& it = m.items[i];
            const int g = TestGeometry(Test::Background, it.type);
            if (!g || !it.enabled) continue;
            // Once an item is hit, best equals this menu's key, so the items after it cannot undo
            // the hit and the background check below fails as well.
            if (e.sortKey > best) {
                onItem = false;
                result = 1;
                if (Contains(ItemRect(e, it, g), x, y)) {
                    onItem = true;
                    result = 0;
                    best = e.sortKey;
                }
            }
        }
        if (e.sortKey > best && !onItem) {
            if (menuId) *menuId = e.id;
            best = e.sortKey;
            result = 1;
        }
    }
    return result;
}

// Takes the first match in stack order, without regard to sort keys. With no match it returns 0
// and leaves both outputs as they were.
int16_t MenuHotKeyLookup(int16_t* menuId, int16_t* itemId) {
    const int16_t scan = CoreInput.scanCode;
    if (scan == 0) return 0;
    const uint8_t kc = CoreInput.keyCode;
    for (int16_t n = 1; n <= g_MenuDrawStackTop; ++n) {
        const MenuDrawStackEntry& e = MenuDrawStack[n];
        if (!Walkable(e)) continue;
        const MainMenu& m = g_MenuTable[e.slot];
        for (int16_t i = 0; i < ItemCountOf(m); ++i) {
            const SubMenu& it = m.items[i];
            if (!it.enabled || it.hotKey <= 0) continue;
            bool match = false;
            // The range of hotKey holds the modifier: 1 to 88 is the plain key, 89 to 176 with
            // shift, 177 to 264 with control. For scan code 30 these are 30, 118 and 206, and
            // larger values never match.
            if (it.hotKey <= 88)
                match = it.hotKey == scan && kc != KC_SHIFT && kc != KC_CTRL;
            else if (it.hotKey <= 176)
                match = it.hotKey - 88 == scan && kc == KC_SHIFT;
            else if (it.hotKey <= 264)
                match = it.hotKey - 176 == scan && kc == KC_CTRL;
            if (match) {
                if (menuId) *menuId = e.id;
                if (itemId) *itemId = it.id;
                return 1;
            }
        }
    }
    return 0;
}
