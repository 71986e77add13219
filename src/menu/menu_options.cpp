// What a click does beyond pressing: option groups, drop-down lists, check
// boxes and the Tab order of text fields; and the small redraw helpers the
// attribute interface shares with them.
#include <algorithm>

#include "core/core.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"

using menu_internal::ItemAt;
using menu_internal::ItemCountOf;
using menu_internal::ItemRef;

namespace {

// Menu id of the open drop-down and its open flag; -1 in both means that none is open. They are
// written as a pair, and MenuOpenDropDown reports the id only while the flag is 1.
int16_t g_dropMenu = -1, g_dropOpen = -1;
// Union of the rectangles added so far; all zeroes means nothing is dirty.
Rect16 g_dirty2{};

bool Empty(const Rect16& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

bool IsOption(int16_t t) { return t == 110 || t == 120; }

}  // namespace

namespace menu_internal {

void ResetOptions() {
    g_dropMenu = g_dropOpen = -1;
    g_dirty2 = Rect16{};
}

}  // namespace menu_internal

int16_t MenuOpenDropDown() { return g_dropOpen == 1 ? g_dropMenu : -1; }

// The whole menu counts as one group: every other enabled option in it falls to state 0, whether
// it is a 110 or a 120. The item itself is left alone, and the result is 1 even when nothing had
// to change.
int16_t MenuClearOptions(int16_t menuId, int16_t itemId) {
    ItemRef r;
    if (!menu_internal::Locate(menuId, itemId, &r) || itemId == 0) return 0;
    if (!IsOption(ItemAt(r).type)) return 0;
    MainMenu& m = g_MenuTable[r.slot];
    for (int16_t i = 0; i < ItemCountOf(m); ++i) {
        SubMenu& it = m.items[i];
        // Options already at 0 are passed over so that they are not redrawn for nothing; disabled
        // ones keep their state.
        if (i == r.index || !IsOption(it.type) || !it.enabled || it.state == 0) continue;
        it.state = 0;
        it.drawn = 0;
    }
    return 1;
}

int16_t MenuSelectOption(int16_t menuId, int16_t itemId) {
    ItemRef r;
    if (menuId == 0 || itemId == 0 || !menu_internal::Locate(menuId, itemId, &r)) return 0;
    SubMenu& it = ItemAt(r);
    if (!IsOption(it.type)) return 0;
    MenuClearOptions(menuId, itemId);
    it.state = 1;
    it.drawn = 0;
    return 1;
}

// The first item in table order with state 1 wins, whatever its type; 0 means no such item or no
// such menu.
int16_t MenuGetSelectedItem(int16_t menuId) {
    ItemRef r;
    if (menuId == 0 || !menu_internal::Locate(menuId, 0, &r)) return 0;
    const MainMenu& m = g_MenuTable[r.slot];
    for (int16_t i = 0; i < ItemCountOf(m); ++i)
        if (m.items[i].state == 1) return m.items[i].id;
    return 0;
}

int16_t MenuDropDownToggle(int16_t menuId, int16_t itemId) {
    ItemRef r;
    if (itemId == 0 || !menu_internal::Locate(menuId, itemId, &r)) return 0;
    const SubMenu& it = ItemAt(r);
    if (it.type != 200) return 0;
    // On a type 200 item sprite2 is the id of the menu that drops down, not a picture.
    const int16_t drop = it.sprite2;
    int16_t entries = 0;
    if (!MenuListGetAttr(drop, 1, kListAttrCount, &entries) || entries < 1) return 0;
    // Another open drop-down is closed by choosing its item 1, so its owner takes over that row's
    // entry. This has to happen before g_dropMenu is overwritten below.
    if (g_dropOpen == 1 && g_dropMenu != -1 && g_dropMenu != drop) MenuDropDownChoose(g_dropMenu, 1);
    int16_t shown = 0;
    if (!MenuGetAttr(drop, 0, kMenuAttrShown, &shown)) return 0;
    if (!shown) {
        MenuSetAttr(drop, 0, kMenuAttrShown, 1);
        // Key 5 while open and 2 while closed; MenuInvalidateAbove treats a higher key as lying
        // above a lower one.
        MenuSetAttr(drop, 0, kMenuAttrSortKey, 5);
        g_dropMenu = drop;
        g_dropOpen = 1;
    } else {
        MenuSetAttr(drop, 0, kMenuAttrShown, 0);
        MenuSetAttr(drop, 0, kMenuAttrSortKey, 2);
        g_dropMenu = g_dropOpen = -1;
    }
    return 1;
}

int16_t MenuDropDownChoose(int16_t menuId, int16_t itemId) {
    ItemRef r;
    if (itemId == 0 || !menu_internal::Locate(menuId, itemId, &r)) return 0;
    const SubMenu& row = ItemAt(r);
    if (row.type != 205 || row.state <= 0) return 0;
    const MainMenu& m = g_MenuTable[r.slot];
    const int16_t count = ItemCountOf(m);
    if (count == 0) return 0;
    // The last item of a drop-down menu carries the owner menu's id in its state. The chosen row's
    // state, an entry number, goes to the owner's item 1.
    const int16_t owner = m.items[count - 1].state;
    if (owner <= 0) return 0;
    MenuSetAttr(owner, 1, kAttrListEntry, row.state);
    g_dropMenu = g_dropOpen = -1;
    // The owner's button hides the drop-down again.
    ItemRef button;
    if (menu_internal::Locate(owner, 2, &button)) {
        const int16_t drop = ItemAt(button).sprite2;
        MenuSetAttr(drop, 0, kMenuAttrShown, 0);
        MenuSetAttr(drop, 0, kMenuAttrSortKey, 2);
    }
    return 1;
}

int16_t MenuDropDownCloseOutside() {
    if (menu_internal::SliderDragging() || g_dropOpen != 1 || g_dropMenu == -1) return 0;
    // Over a drop-down button or row?
    int16_t m = 0, i = 0;
    if (MenuItemHitTest(CoreInput.mouseX, CoreInput.mouseY, &m, &i)) {
        ItemRef r;
        // A menu whose first item is a drop-down row or button counts as inside as a whole, so a
        // hit on any of its items keeps the list open. In other menus only the hit item's own type
        // decides.
        if (menu_internal::Locate(m, 0, &r) && ItemCountOf(g_MenuTable[r.slot]) > 0) {
            const int16_t t = g_MenuTable[r.slot].items[0].type;
            if (t == 205 || t == 200) return 0;
        }
        ItemRef hit;
        if (menu_internal::Locate(m, i, &hit) && (ItemAt(hit).type == 200 || ItemAt(hit).type == 205)) return 0;
    }
    MenuSetAttr(g_dropMenu, 0, kMenuAttrShown, 0);
    MenuSetAttr(g_dropMenu, 0, kMenuAttrSortKey, 2);
    g_dropMenu = g_dropOpen = -1;
    return 1;
}

int16_t MenuToggleCheckItem(int16_t menuId, int16_t itemId) {
    int16_t type = 0;
    if (itemId == 0 || !MenuGetAttr(menuId, itemId, kAttrTypeRedraw, &type)) return 0;
    if (type != 91 && type != 92) return 0;
    int16_t state = 0;
    MenuGetAttr(menuId, itemId, kAttrState, &state);
    // Anything below 1 becomes 1 and the rest becomes 0, so a state of 2 is switched off.
    MenuSetAttr(menuId, itemId, kAttrState, state < 1 ? 1 : 0);
    return 1;
}

// Walks the shown menus in draw stack order and returns the enabled field after the active one.
// After the last field, or with none active, it wraps to the first; a single field returns itself.
// Without any field the outputs stay untouched.
int16_t MenuNextTextField(int16_t* menuId, int16_t* itemId) {
    int16_t firstMenu = 0, firstItem = 0;
    bool afterActive = false;
    for (int16_t n = 0; n <= g_MenuDrawStackTop; ++n) {
        const MenuDrawStackEntry& e = MenuDrawStack[n];
        if (e.id == 0 || !e.shown || e.slot < 0 || e.slot >= kMenuMaxMenus) continue;
        const MainMenu& m = g_MenuTable[e.slot];
        for (int16_t i = 0; i < ItemCountOf(m); ++i) {
            const SubMenu& it = m.items[i];
            if (it.type != 100 || !it.enabled) continue;
            if (afterActive) {
                *menuId = e.id;
                *itemId = it.id;
                return 1;
            }
            if (firstMenu == 0) firstMenu = e.id, firstItem = it.id;
            if (MenuIsActiveTextField(e.id, it.id)) afterActive = true;
        }
    }
    if (firstMenu == 0) return 0;
    *menuId = firstMenu;
    *itemId = firstItem;
    return 1;
}

int16_t MenuInvalidateAbove(int16_t menuId) {
    ItemRef r;
    if (menuId == 0 || !menu_internal::Locate(menuId, 0, &r)) return 0;
    const int16_t key = MenuDrawStack[r.entry].sortKey;
    for (int16_t n = 0; n <= g_MenuDrawStackTop; ++n) {
        MenuDrawStackEntry& e = MenuDrawStack[n];
        // Menus with an equal key are not above this one and keep their drawn flags.
        if (e.sortKey <= key) continue;
        e.drawn = 0;
        if (e.slot < 0 || e.slot >= kMenuMaxMenus) continue;
        MainMenu& m = g_MenuTable[e.slot];
        for (int16_t i = 0; i < ItemCountOf(m); ++i) m.items[i].drawn = 0;
    }
    return 1;
}

void MenuAddDirtyRect2(const Rect16* rect) {
    if (!rect || Empty(*rect)) return;
    // Nothing outside the menus' clip rectangle is ever copied.
    Rect16 clip;
    MenuGetClipRect(&clip);
    const Rect16 r{std::max(rect->left, clip.left), std::max(rect->top, clip.top), std::min(rect->right, clip.right),
                   std::min(rect->bottom, clip.bottom)};
    // An empty intersection must stop here, since its inverted edges would distort the union.
    if (r.right <= r.left || r.bottom <= r.top) return;
    // The first rectangle replaces the zero one; merging with it would stretch the area to the
    // origin.
    if (Empty(g_dirty2)) {
        g_dirty2 = r;
        return;
    }
    // The union also covers the gap between its parts: 10,10,20,20 with 30,5,40,15 gives
    // 10,5,40,20.
    g_dirty2 = Rect16{std::min(g_dirty2.left, r.left), std::min(g_dirty2.top, r.top), std::max(g_dirty2.right, r.right),
                      std::max(g_dirty2.bottom, r.bottom)};
}

Rect16 MenuDirtyRect2() { return g_dirty2; }

namespace menu_internal {
void ClearDirtyRect2() { g_dirty2 = Rect16{}; }
}  // namespace menu_internal

// Writes every item of every table slot, in use or not. Only the low byte is kept, so 511 is
// stored as -1.
void MenuSetAllItemsFlag(int16_t value) {
    for (MainMenu& m : g_MenuTable)
        for (SubMenu& it : m.items) it.hoverHelp = int8_t(uint8_t(value & 0xFF));
}
