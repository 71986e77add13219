// The attribute interface: every read and write of a menu or item property
// by a numeric code, the geometry that turns sprites and a moved menu into
// screen rectangles, several properties at once (MenuSetPlacement), and the
// modal popup with its pause of the other menus' animated items.
#include <cstdio>

#include "core/log.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"

using menu_internal::ItemAt;
using menu_internal::ItemCountOf;
using menu_internal::ItemRef;

namespace {

// The last (menu id, draw-stack entry) pair found.
int16_t g_cacheId = -1, g_cacheEntry = -1;
// Id of the open popup menu, or -1 when none is open.
int16_t g_popup = -1;

// Holds one of two kinds of record. For an item it is table slot, item index and old enabled
// value, so {3, 5, 1} is the sixth item of slot 3, enabled. For a menu it is draw stack index, -2
// and the shown value. Three times -1 means unused.
struct PauseRecord {
    int16_t a = -1, b = -1, c = -1;
};
constexpr int kPauseRecords = kMenuMaxMenus * kMenuMaxItems;
PauseRecord g_pause[kPauseRecords];
int g_pauseUsed = 0;
// Kept apart from g_pauseUsed because a resume leaves the records in the table; this flag alone
// tells whether they are in effect.
bool g_paused = false;

// Keeps the low eight bits and reads them as signed: 255 becomes -1, 200 becomes -56 and 256
// becomes 0.
int16_t LowByte(int16_t v) { return int16_t(int8_t(uint8_t(v & 0xFF))); }

// Decides which items a pause disables. The ranges match Animated in menu_anim.cpp and must stay
// the same as there.
bool IsAnimatedType(int16_t t) {
    return (t >= 220 && t <= 223) || (t >= 225 && t <= 228) || (t >= 240 && t <= 242);
}

void Append(int16_t a, int16_t b, int16_t c) {
    // A full table ignores further records instead of writing past its end.
    if (g_pauseUsed >= kPauseRecords) return;
    g_pause[g_pauseUsed++] = PauseRecord{a, b, c};
}

int16_t SX(int16_t s, int16_t a, int16_t c) { return MenuSpriteX(s, a, c); }
int16_t SY(int16_t s, int16_t a, int16_t c) { return MenuSpriteY(s, a, c); }
int16_t SW(int16_t s, int16_t a, int16_t c) { return MenuSpriteWidth(s, a, c); }
int16_t SH(int16_t s, int16_t a, int16_t c) { return MenuSpriteHeight(s, a, c); }

}  // namespace

// Item geometry (codes 12..17, 21..24).
int16_t menu_internal::ItemGeometry(const MenuDrawStackEntry& e, const SubMenu& it, int16_t code) {
    // Picks the sprite that stands for the item: 1 the first, 2 the second. With 0 the item has no
    // sprite to measure, so its width and height are 0, and its position too unless a place is
    // set.
    const int g = MenuItemGeometry(it.type);
    const bool horizontal = code == kAttrX || code == kAttrWidth || code == kAttrSpriteX || code == kAttrFirstX || code == kAttrFirstWidth;
    // A stack entry's x or y of -1 means the menu has not been moved on that axis, and sprite
    // coordinates are then used as they are. Each axis is judged by itself.
    const bool moved = horizontal ? e.x != -1 : e.y != -1;
    auto shift = [&](int16_t v) -> int16_t {
        if (!moved) return v;
        return horizontal ? menu_internal::MenuShiftX(e, v) : menu_internal::MenuShiftY(e, v);
    };
    auto ref = [&](bool x) -> int16_t {
        if (g == 1) return x ? SX(it.sprite, it.spriteArea, it.spriteComposed) : SY(it.sprite, it.spriteArea, it.spriteComposed);
        if (g == 2)
            return x ? SX(it.sprite2, it.sprite2Area, it.sprite2Composed) : SY(it.sprite2, it.sprite2Area, it.sprite2Composed);
        return 0;
    };
    switch (code) {
        case kAttrX:
        case kAttrY: {
            // A place set on the item overrides the sprite's own position, but only when both
            // coordinates are set; -999 in either means unplaced.
            if (it.placeX != -999 && it.placeY != -999) {
                const int16_t v = code == kAttrX ? it.placeX : it.placeY;
                // With a composed copy the place is returned unshifted. MenuMoveItemStep steps it
                // towards a kAttrX value that already includes the menu's shift, so shifting here
                // would count the move twice.
                if (moved && it.spriteComposed == -1 && it.sprite2Composed == -1) return shift(v);
                return v;
            }
            if (g == 0) return 0;
            return shift(ref(code == kAttrX));
        }
        case kAttrWidth:
            if (g == 1) return SW(it.sprite, it.spriteArea, it.spriteComposed);
            if (g == 2) return SW(it.sprite2, it.sprite2Area, it.sprite2Composed);
            return 0;
        case kAttrHeight:
            // The first sprite's height is read with the second reference's
            // composed index, as the menus have always measured it.
            if (g == 1) return SH(it.sprite, it.spriteArea, it.sprite2Composed);
            if (g == 2) return SH(it.sprite2, it.sprite2Area, it.sprite2Composed);
            return 0;
        // These two codes give the position stored with the sprite, without the item's place and
        // without the menu's shift.
        case kAttrSpriteX: return ref(true);
        case kAttrSpriteY: return ref(false);
        // The codes from here on measure the first sprite whatever the item's type, and give 0 if
        // it has none.
        case kAttrFirstX:
            return it.sprite == -1 ? 0 : shift(SX(it.sprite, it.spriteArea, it.spriteComposed));
        case kAttrFirstY:
            return it.sprite == -1 ? 0 : shift(SY(it.sprite, it.spriteArea, it.spriteComposed));
        case kAttrFirstWidth: return it.sprite == -1 ? 0 : SW(it.sprite, it.spriteArea, it.spriteComposed);
        case kAttrFirstHeight: return it.sprite == -1 ? 0 : SH(it.sprite, it.spriteArea, it.spriteComposed);
        default: return 0;
    }
}

namespace {

// Counts the items of type 40, 41 or 205, as arg asks. At item level arg 45 takes the first of
// these types that occurs: with no 40, three of 41 and two of 205 it gives 3. Any other arg gives
// 0.
int16_t CountRows(const MainMenu& m, int16_t arg, bool itemLevel) {
    auto count = [&](int16_t t) {
        int16_t n = 0;
        for (int16_t i = 0; i < ItemCountOf(m); ++i) n += m.items[i].type == t;
        return n;
    };
    if (arg == 40 || arg == 41 || arg == 205) return count(arg);
    if (arg == 45 && itemLevel) {
        for (int16_t t : {int16_t(40), int16_t(41), int16_t(205)})
            if (int16_t n = count(t)) return n;
    }
    return 0;
}

// The prologue both operations share; false refuses the call.
bool Prologue(int16_t menuId, int16_t itemId, ItemRef* ref) {
    if (MenuSheetCount() <= 0) return false;
    // Two zero ids are refused silently, while a negative id is also logged. MenuGetAttr relies on
    // the difference being visible in the ids: it leaves the caller's value alone only for
    // negative ones.
    if (menuId == 0 && itemId == 0) return false;
    if (menuId < 0 || itemId < 0) {
        char text[96];
        std::snprintf(text, sizeof(text), "MenuItem out of range. MainMenuID =%d SubMenuID=%d", menuId, itemId);
        LogErr(text, __FILE__, __LINE__);
        return false;
    }
    return menu_internal::Locate(menuId, itemId, ref);
}

// Call this after the change has been stored: the rectangle is read back through MenuGetAttr, so
// it describes the new look.
void AfterLookChange(int16_t menuId, int16_t itemId) {
    int16_t x = 0, y = 0, w = 0, h = 0;
    MenuGetAttr(menuId, itemId, kAttrX, &x);
    MenuGetAttr(menuId, itemId, kAttrY, &y);
    MenuGetAttr(menuId, itemId, kAttrWidth, &w);
    MenuGetAttr(menuId, itemId, kAttrHeight, &h);
    MenuInvalidateAbove(menuId);
    const Rect16 r{x, y, int16_t(x + w), int16_t(y + h)};
    MenuAddDirtyRect(&r);
}

// Works from the item's place, not from its sprite position. An unplaced item of width 20 gets a
// rectangle from -999 to -979, which lies off screen.
void SetHitRect(SubMenu& it, int16_t w, int16_t h) {
    it.hitRect = Rect16{it.placeX, it.placeY, int16_t(it.placeX + w), int16_t(it.placeY + h)};
}

// Item code 40: the drop-down choice copied into this menu's own list.
int16_t CopyDropDownChoice(int16_t menuId, const ItemRef& r, int16_t value) {
    SubMenu& it = ItemAt(r);
    // Stored before the list work, and not undone when one of the steps below returns 0.
    it.listEntry = it.state = value;
    it.drawn = 0;
    if (!MenuListRemove(menuId, -1)) return 0;
    const MainMenu& m = g_MenuTable[r.slot];
    if (r.index + 1 >= ItemCountOf(m)) return 0;
    // The item right after this one supplies the key of the source list in its sprite2 field. That
    // is why the choice must not be the menu's last item.
    const int16_t key = m.items[r.index + 1].sprite2;
    int16_t stackSlot = 0;
    if (!MenuListFind(key, &stackSlot, value)) return 0;
    const MenuListEntry* chosen = MenuListSlot(stackSlot);
    if (!chosen) return 0;
    // Taken by value, so the new listKey set below does not change the entry in the source list.
    MenuListEntry copy = *chosen;
    // An entry with a link stands for another one. The id of that entry is looked up in the same
    // source list, and the linked entry is copied in place of the chosen one.
    if (copy.linkId != -1) {
        int16_t n = 0;
        if (!MenuListGetAttr(key, value, kListFindLinkId, &n) || n <= 0 || !MenuListFind(key, &stackSlot, n)) return 0;
        const MenuListEntry* linked = MenuListSlot(stackSlot);
        if (!linked) return 0;
        copy = *linked;
    }
    copy.listKey = menuId;
    if (!MenuListAdd(&copy)) return 0;
    MenuListShowLast(menuId, 1);
    return 1;
}

}  // namespace

namespace menu_internal {

void DropLookupCache() { g_cacheId = g_cacheEntry = -1; }

// Turns a menu id and an item id into a stack entry, table slot and item index. Item id 0 asks for
// the menu alone and leaves index at -1. When the item is not found, entry and slot are already
// written, so use the result only after true.
bool Locate(int16_t menuId, int16_t itemId, ItemRef* out) {
    int16_t entry = -1;
    // The remembered entry is used only if it is still within the stack and still carries this id.
    // Entries can change position, so a bare index would not be enough.
    if (menuId == g_cacheId && g_cacheEntry >= 0 && g_cacheEntry <= g_MenuDrawStackTop &&
        MenuDrawStack[g_cacheEntry].id == menuId) {
        entry = g_cacheEntry;
    } else {
        entry = menuId > 0 && g_MenuDrawStackTop >= 0 ? EntryOf(menuId) : -1;
        if (entry < 0) return false;
        g_cacheId = menuId;
        g_cacheEntry = entry;
    }
    const int16_t slot = MenuDrawStack[entry].slot;
    if (slot < 0 || slot > MenuLastIndex() || slot >= kMenuMaxMenus) return false;
    out->entry = entry;
    out->slot = slot;
    out->index = -1;
    if (itemId == 0) return true;
    const MainMenu& m = g_MenuTable[slot];
    const int16_t count = ItemCountOf(m);
    if (count == 0 || itemId < 0) return false;
    // Tries the common layout first, where item ids count from 1 and id 5 sits at index 4.
    // Otherwise the search below returns the first item with that id.
    if (itemId - 1 < count && m.items[itemId - 1].id == itemId) {
        out->index = int16_t(itemId - 1);
        return true;
    }
    for (int16_t i = 0; i < count; ++i)
        if (m.items[i].id == itemId) {
            out->index = i;
            return true;
        }
    return false;
}

// Keeps the item's distance from the menu sprite's own corner and adds the menu's new corner. With
// the menu sprite at 100, an item at 130 and the menu moved to 40, the result is 130 - 100 + 40 =
// 70.
int16_t MenuShiftX(const MenuDrawStackEntry& e, int16_t x) {
    return int16_t(x - MenuSpriteX(e.sprite, 0, -1) + e.x);
}
int16_t MenuShiftY(const MenuDrawStackEntry& e, int16_t y) {
    return int16_t(y - MenuSpriteY(e.sprite, 0, -1) + e.y);
}

// Forgets a pause without undoing it: the records are dropped and no item is enabled again.
void ResetAttributes() {
    DropLookupCache();
    g_popup = -1;
    MenuClearPauseTable();
    g_paused = false;
}

}  // namespace menu_internal

int16_t MenuOpenPopup() { return g_popup; }

// Leaves g_paused as it is. If the table is emptied during a pause, the resume that follows finds
// no items to enable.
void MenuClearPauseTable() {
    for (PauseRecord& r : g_pause) r = PauseRecord{};
    g_pauseUsed = 0;
}

// Disables the animated items of each stacked menu that is not of kind 300, after noting their
// enabled values for MenuResumeAnimations. The menus themselves are also marked for redraw.
void MenuPauseAnimations() {
    // A pause already in effect keeps what it recorded: recording again
    // would save the items' paused state and never give them back.
    if (g_paused) return;
    MenuClearPauseTable();
    g_paused = true;
    for (int16_t e = 0; e <= g_MenuDrawStackTop; ++e) {
        MenuDrawStackEntry& entry = MenuDrawStack[e];
        // Popups are left out, so their own items keep animating while the rest stand still.
        if (entry.kind == 300) continue;
        entry.drawn = 0;
        Append(e, -2, entry.shown);
        if (entry.slot < 0 || entry.slot >= kMenuMaxMenus) continue;
        MainMenu& m = g_MenuTable[entry.slot];
        for (int16_t i = 0; i < ItemCountOf(m); ++i) {
            SubMenu& it = m.items[i];
            if (!IsAnimatedType(it.type)) continue;
            // The value has to be recorded before the next line clears it.
            Append(entry.slot, i, it.enabled);
            it.enabled = 0;
            it.drawn = 0;
        }
    }
}

void MenuResumeAnimations() {
    // Only a pause in effect is undone: records of an earlier file name
    // nothing of this one.
    if (!g_paused) return;
    g_paused = false;
    for (int i = 0; i < g_pauseUsed; ++i) {
        const PauseRecord& r = g_pause[i];
        // A blank record marks the end of the used part.
        if (r.a == -1 && r.b == -1 && r.c == -1) break;
        // Menu records are passed over here; the resume changes items only.
        if (r.b == -2) continue;
        // Only items that were enabled before the pause are switched back on; one that was already
        // disabled stays so. The ranges are checked because the record's numbers index the table
        // directly.
        if (r.c > 0 && r.a >= 0 && r.a < kMenuMaxMenus && r.b >= 0 && r.b < kMenuMaxItems)
            g_MenuTable[r.a].items[r.b].enabled = 1;
    }
}

// Sets several properties in one call; -2 for any of them means leave it alone. For a menu,
// sprite2 and state are ignored; for an item, sortKey, x and y are.
int16_t MenuSetPlacement(int16_t menuId, int16_t itemId, int16_t enabled, int16_t sprite2, int16_t sprite,
                         int16_t sortKey, int16_t state, int16_t x, int16_t y) {
    if (MenuLastIndex() < 0 && MenuSheetCount() <= 0) return 0;
    ItemRef r;
    if (!menu_internal::Locate(menuId, 0, &r)) return 0;
    if (itemId == 0) {
        MenuDrawStackEntry& e = MenuDrawStack[r.entry];
        bool changed = false;
        if (enabled != -2) {
            const int8_t v = int8_t(uint8_t(enabled & 0xFF));
            // The shown value lives in both the stack entry and the menu table, and both are
            // written to keep them equal. The comparison has to come first, or no change would be
            // noticed.
            changed |= e.shown != v || g_MenuTable[r.slot].shown != v;
            g_MenuTable[r.slot].shown = v;
            e.shown = v;
        }
        if (sprite != -2 && sprite != e.sprite) e.sprite = sprite, changed = true;
        if (x != -2 && x != e.x) e.x = x, changed = true;
        if (y != -2 && y != e.y) e.y = y, changed = true;
        if (sortKey != -2) {
            // Two keys are special and use the entry's own counter. With frontCounter at 7, -4
            // raises it to 8 and sorts by 8, while -3 sorts by 7 and leaves the counter alone. Any
            // other value is taken as the key itself.
            if (sortKey == -4) {
                ++e.frontCounter;
                e.sortKey = e.frontCounter;
            } else if (sortKey == -3) {
                e.sortKey = e.frontCounter;
            } else {
                e.sortKey = sortKey;
            }
            changed = true;
        }
        if (changed) MenuInvalidate(-99, -99);
        // Sorting comes last because it can move entries, after which e may refer to a different
        // menu.
        if (sortKey != -2) MenuDrawStackSort();
        return 1;
    }
    MainMenu& m = g_MenuTable[r.slot];
    // The loop does not stop at a match, so each item carrying this id is changed. The result is 1
    // even when none does.
    for (int16_t i = 0; i < ItemCountOf(m); ++i) {
        SubMenu& it = m.items[i];
        if (it.id != itemId) continue;
        bool changed = false;
        if (enabled != -2) {
            const int16_t v = LowByte(enabled);
            if (v != it.enabled) it.enabled = v, changed = true;
        }
        if (sprite != -2 && sprite != it.sprite) it.sprite = sprite, changed = true;
        if (sprite2 != -2 && sprite2 != it.sprite2) it.sprite2 = sprite2, changed = true;
        if (state != -2) {
            changed |= it.state != state;
            it.state = state;
        }
        // Redraw is requested only if some value really differs, so setting the same values again
        // costs no drawing.
        if (changed) it.drawn = 0;
    }
    return 1;
}

// Reads one property. The value pointer is also an input: the row count takes its type from it and
// the label codes their index. A refused call stores 0, except with a negative id, where the value
// is untouched. An unknown code stores 0 and still returns 1.
int16_t MenuGetAttr(int16_t menuId, int16_t itemId, int16_t code, int16_t* value) {
    if (!value) return 0;
    ItemRef r;
    // Must be saved before value is set to 0 below, or the codes that take an argument would
    // always see 0.
    const int16_t arg = *value;
    if (!Prologue(menuId, itemId, &r)) {
        if (menuId >= 0 && itemId >= 0) *value = 0;
        return 0;
    }
    *value = 0;
    const MenuDrawStackEntry& e = MenuDrawStack[r.entry];
    const MainMenu& m = g_MenuTable[r.slot];
    if (itemId == 0) {
        switch (code) {
            case kMenuAttrShown: *value = e.shown; break;
            case kMenuAttrSprite: *value = e.sprite; break;
            case kMenuAttrMovable: *value = m.movable; break;
            case kMenuAttrAttachedTo: *value = m.attachedTo; break;
            case kMenuAttrValue7: *value = m.value7; break;
            case kMenuAttrItemCountRead: case kMenuAttrItemCount: *value = m.itemCount; break;
            case kMenuAttrKind: *value = m.kind; break;
            // An x of -1 means the menu was never moved, so the position stored with its sprite is
            // given instead.
            case kMenuAttrX: *value = e.x != -1 ? e.x : SX(m.sprite, 0, -1); break;
            case kMenuAttrY: *value = e.y != -1 ? e.y : SY(m.sprite, 0, -1); break;
            case kMenuAttrWidth: *value = SW(m.sprite, 0, -1); break;
            case kMenuAttrHeight: *value = SH(m.sprite, 0, -1); break;
            case kMenuAttrUserValue: *value = m.userValue; break;
            case kMenuAttrRowCount: *value = CountRows(m, arg, false); break;
            default: break;
        }
        return 1;
    }
    const SubMenu& it = ItemAt(r);
    switch (code) {
        case kAttrEnabled: *value = it.enabled; break;
        case kAttrSprite: *value = it.sprite; break;
        case kAttrFont: case kAttrFontToo: *value = it.font; break;
        case kAttrSprite2: *value = it.sprite2; break;
        case kAttrState: *value = it.state; break;
        case kAttrItemCount: case kAttrItemCountToo: *value = m.itemCount; break;
        case kAttrType: case kAttrTypeRedraw: *value = it.type; break;
        case kAttrX: case kAttrY: case kAttrWidth: case kAttrHeight: case kAttrSpriteX: case kAttrSpriteY: case kAttrFirstX: case kAttrFirstY: case kAttrFirstWidth: case kAttrFirstHeight:
            *value = menu_internal::ItemGeometry(e, it, code);
            break;
        case kAttrClickSound: *value = it.clickSound; break;
        case kAttrSpriteArea: *value = it.spriteArea; break;
        case kAttrSprite2Area: *value = it.sprite2Area; break;
        case kAttrColour: *value = it.colour; break;
        case kAttrTextAlign: *value = it.textAlign; break;
        case kAttrHoverColour: *value = it.hoverColour; break;
        case kAttrHoverSprite: *value = it.hoverSprite; break;
        case kAttrRowCount: *value = CountRows(m, arg, true); break;
        case kAttrFrame: *value = it.frame; break;
        case kAttrFrameDelay: *value = it.frameDelay; break;
        case kAttrFrameCount: *value = it.frameCount; break;
        case kAttrEntryLength: *value = it.entryLength; break;
        // An index outside the label array gives 0 instead of reading beyond it.
        case kAttrLabelSprite: *value = arg >= 0 && arg < kMenuLabels ? it.labelSprite[arg] : 0; break;
        case kAttrLabelArea: *value = arg >= 0 && arg < kMenuLabels ? it.labelArea[arg] : 0; break;
        case kAttrSliderValue: *value = it.sliderValue; break;
        case kAttrListEntry: *value = it.listEntry; break;
        case kAttrHoverHelp: *value = it.hoverHelp; break;
        case kAttrHover: *value = it.hover; break;
        case kAttrAnimRun: *value = it.animRun; break;
        case kAttrBlinkColour: *value = it.blinkColour; break;
        case kAttrBlinkOn: *value = it.blinkOn; break;
        case kAttrBaseColour: *value = it.baseColour; break;
        case kAttrBlinkPeriod: *value = it.blinkPeriod; break;
        case kAttrBlinkCount: *value = it.blinkCount; break;
        case kAttrBlinkSprite: *value = it.blinkSprite; break;
        case kAttrComposedFlag: *value = it.composedFlag; break;
        case kAttrSpriteComposed: *value = it.spriteComposed; break;
        case kAttrSprite2Composed: *value = it.sprite2Composed; break;
        case kAttrLinkMenu: *value = it.linkMenu; break;
        case kAttrLinkItem: *value = it.linkItem; break;
        default: break;
    }
    return 1;
}

// Writes one property. Most codes store the value and clear the drawn mark; those that share rules
// with MenuSetPlacement go through it. An unknown code changes nothing and returns 1.
int16_t MenuSetAttr(int16_t menuId, int16_t itemId, int16_t code, int16_t value) {
    ItemRef r;
    if (!Prologue(menuId, itemId, &r)) return 0;
    MenuDrawStackEntry& e = MenuDrawStack[r.entry];
    MainMenu& m = g_MenuTable[r.slot];
    if (itemId == 0) {
        switch (code) {
            case kMenuAttrShown: {
                const int16_t kind = e.kind;
                const bool wasOpen = g_popup != -1;
                // Whatever is being shown or hidden, the open popup is hidden first. This goes
                // straight to MenuSetPlacement, since coming back through this case would start
                // the popup handling again.
                if (wasOpen) MenuSetPlacement(g_popup, 0, 0, -2, -2, -2, -2, -2, -2);
                // Setting this property on an ordinary menu, even to 0, ends the open popup and
                // lets the paused items run again.
                if (kind != 300 && wasOpen) {
                    g_popup = -1;
                    MenuResumeAnimations();
                } else if (kind == 300 && value == 1) {
                    // If popup B replaces popup A, the pause is already in effect and this call
                    // returns at once. The values recorded when A opened are kept, and closing B
                    // gives them back.
                    MenuPauseAnimations();
                    g_popup = menuId;
                } else if (kind == 300 && value == 0) {
                    g_popup = -1;
                    MenuResumeAnimations();
                }
                MenuSetPlacement(menuId, 0, value, -2, -2, -2, -2, -2, -2);
                break;
            }
            case kMenuAttrSprite: e.sprite = value; e.drawn = 0; break;
            // Passed on so that the special keys -3 and -4 work here too and the stack is sorted
            // afterwards.
            case kMenuAttrSortKey: MenuSetPlacement(menuId, 0, -2, -2, -2, value, -2, -2, -2); break;
            case kMenuAttrMovable: m.movable = int8_t(uint8_t(value & 0xFF)); break;
            case kMenuAttrAttachedTo: m.attachedTo = value; e.drawn = 0; break;
            case kMenuAttrValue7: m.value7 = value; e.drawn = 0; break;
            case kMenuAttrKind: m.kind = value; e.drawn = 0; break;
            // Limited to 0 up to kMenuMaxItems, since loops over the items take their bound from
            // this count.
            case kMenuAttrItemCount: m.itemCount = value < 0 ? 0 : value > kMenuMaxItems ? kMenuMaxItems : value; e.drawn = 0; break;
            case kMenuAttrX: e.x = value; e.drawn = 0; break;
            case kMenuAttrY: e.y = value; e.drawn = 0; break;
            case kMenuAttrUserValue: m.userValue = value; e.drawn = 0; break;
            case kMenuAttrDrawn: e.drawn = int8_t(uint8_t(value & 0xFF)); break;
            default: return 1;
        }
        if (code == kMenuAttrShown || code == kMenuAttrSprite || code == kMenuAttrAttachedTo) AfterLookChange(menuId, 0);
        return 1;
    }
    SubMenu& it = ItemAt(r);
    switch (code) {
        case kAttrEnabled: MenuSetPlacement(menuId, itemId, value, -2, -2, -2, -2, -2, -2); break;
        case kAttrSprite: {
            MenuSetPlacement(menuId, itemId, -2, -2, value, -2, -2, -2, -2);
            // For types 300 and 305 the clickable area follows the sprite's size, so a new sprite
            // needs a new rectangle. The second sprite is measured only when there is no first.
            if (it.type == 300 || it.type == 305) {
                const bool first = it.sprite != -1;
                const int16_t w = first ? SW(it.sprite, it.spriteArea, it.sprite2Composed)
                                        : SW(it.sprite2, it.sprite2Area, it.sprite2Composed);
                const int16_t h = first ? SH(it.sprite, it.spriteArea, it.sprite2Composed)
                                        : SH(it.sprite2, it.sprite2Area, it.sprite2Composed);
                SetHitRect(it, w, h);
            }
            break;
        }
        case kAttrFont: case kAttrFontToo: it.font = LowByte(value); it.drawn = 0; break;
        case kAttrSprite2: MenuSetPlacement(menuId, itemId, -2, value, -2, -2, -2, -2, -2); break;
        case kAttrState:
            MenuSetPlacement(menuId, itemId, -2, -2, -2, -2, value, -2, -2);
            // MenuPlaceSpotItem searches for the colour held in state, so a new state makes the
            // old place out of date and the item is marked for placing again.
            if (it.type == 300 || it.type == 305) it.placePending = 1;
            break;
        case kAttrType: it.type = value; it.drawn = 0; break;
        case kAttrClickSound: it.clickSound = value; it.drawn = 0; break;
        case kAttrSpriteArea: it.spriteArea = value; it.drawn = 0; break;
        case kAttrSprite2Area: it.sprite2Area = value; break;
        case kAttrColour: it.colour = value; it.drawn = 0; break;
        case kAttrTextAlign: it.textAlign = value; it.drawn = 0; break;
        case kAttrHoverColour: it.hoverColour = value; it.drawn = 0; break;
        case kAttrHoverSprite: it.hoverSprite = value; it.drawn = 0; break;
        case kAttrFrame: it.frame = value; break;
        case kAttrFrameDelay: it.frameDelay = value; break;
        case kAttrFrameCount: it.frameCount = value; break;
        case kAttrEntryLength: it.entryLength = value; it.drawn = 0; break;
        case kAttrDrawn: it.drawn = value; break;
        // Unlike kAttrType, which marks only this item for redraw, this code invalidates through
        // the menu.
        case kAttrTypeRedraw: it.type = value; MenuInvalidate(menuId, -98); break;
        case kAttrSliderValue: it.sliderValue = value; break;
        // Returns directly, so the caller gets 0 when the copy into the list fails.
        case kAttrListEntry: return CopyDropDownChoice(menuId, r, value);
        case kAttrHoverHelp: it.hoverHelp = int8_t(uint8_t(value & 0xFF)); break;
        case kAttrPlaceX:
        case kAttrPlaceY: {
            (code == kAttrPlaceX ? it.placeX : it.placeY) = value;
            // The size comes from the sprites and the corner from the place just stored. Each code
            // sets one coordinate, so the rectangle is final only after both have been set.
            int16_t w = 0, h = 0;
            MenuGetAttr(menuId, itemId, kAttrWidth, &w);
            MenuGetAttr(menuId, itemId, kAttrHeight, &h);
            SetHitRect(it, w, h);
            it.drawn = 0;
            break;
        }
        case kAttrHover: it.hover = value; it.drawn = 0; break;
        case kAttrAnimRun: it.animRun = value; it.drawn = 0; break;
        case kAttrBlinkColour: it.blinkColour = value; break;
        case kAttrBlinkOn: it.blinkOn = value; break;
        case kAttrBaseColour: it.baseColour = value; break;
        case kAttrBlinkPeriod: it.blinkPeriod = value; break;
        case kAttrBlinkCount: it.blinkCount = value; break;
        case kAttrBlinkSprite: it.blinkSprite = value; it.drawn = 0; break;
        case kAttrComposedFlag: it.composedFlag = value; it.drawn = 0; break;
        // Stores the slot number and raises composedFlag; no slot is reserved or freed here or in
        // the next case.
        case kAttrSpriteComposed: it.spriteComposed = value; it.drawn = 0; it.composedFlag = 1; break;
        case kAttrSprite2Composed: it.sprite2Composed = value; it.drawn = 0; it.composedFlag = 1; break;
        case kAttrLinkMenu: it.linkMenu = value; it.drawn = 0; break;
        case kAttrLinkItem: it.linkItem = value; it.drawn = 0; break;
        default: return 1;
    }
    // These three codes can change which pixels the item covers, so its area is reported as dirty
    // at once; the other codes leave that to the drawn mark or to the caller.
    if (code == kAttrEnabled || code == kAttrSprite || code == kAttrSprite2) AfterLookChange(menuId, itemId);
    return 1;
}
