// The draw stack: the loaded menus ordered by sort key, lowest first. It is
// the only way from a menu id to its table slot.
#include <cstring>
#include <utility>

#include "core/log.h"
#include "core/core.h"
#include "display/msgbox.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"

// Keeps one entry per stacked menu in an array whose valid part runs from 0 to g_MenuDrawStackTop,
// with -1 for an empty stack. MenuBuildDrawStack refills it from the menu table, giving each entry
// a sort key from its kind, and MenuDrawStackPush sorts after each addition. Sorting moves
// entries, so an index is good only until the next push, pop or sort, and the lookup cache is
// dropped whenever the order may change.
MenuDrawStackEntry MenuDrawStack[kMenuMaxMenus];
int16_t g_MenuDrawStackTop = -1;

namespace {

void ClearEntry(MenuDrawStackEntry* e) {
    // kind and frontCounter keep their values.
    e->id = 0;
    e->shown = 0;
    e->sprite = 0;
    e->x = e->y = 0;
    // Higher than any level MenuBaseLevel gives, so a cleared entry sorts behind entries with
    // those levels. MenuDrawStackPop relies on this.
    e->sortKey = 999;
    e->slot = -1;
    e->movable = 0;
    e->drawn = 0;
}

int16_t Capacity() { return MenuActiveProfile().maxMenus; }

// Key kind 2 and unlisted numbers select the sort key.
int16_t FieldOf(const MenuDrawStackEntry& e, int16_t keyKind) {
    switch (keyKind) {
        case 0: return e.shown;
        case 1: return e.sprite;
        case 3: return e.slot;
        case 4: return e.movable;
        case 5: return e.drawn;
        case 6: return e.id;
        default: return e.sortKey;
    }
}

}  // namespace

namespace menu_internal {

// Unlike MenuDrawStackInit, this also returns kind and frontCounter to their defaults.
void ResetDrawStack() {
    DropLookupCache();
    for (MenuDrawStackEntry& e : MenuDrawStack) e = MenuDrawStackEntry{};
    g_MenuDrawStackTop = -1;
}

// Ids of 0 or less are turned away because a cleared entry carries id 0 and would otherwise match.
int16_t EntryOf(int16_t menuId) {
    if (menuId <= 0 || g_MenuDrawStackTop < 0) return -1;
    for (int16_t i = 0; i <= g_MenuDrawStackTop; ++i)
        if (MenuDrawStack[i].id == menuId) return i;
    return -1;
}

}  // namespace menu_internal

// Kinds 0 and 999 sort first, kind 300 last and the rest between them. Kinds 300, 5, 0 get levels
// 10, 2, 0 and end up as 0, 5, 300.
int16_t MenuBaseLevel(int16_t kind) {
    if (kind == 0 || kind == 999) return 0;
    if (kind == 300) return 10;
    return 2;
}

int16_t MenuDrawStackInit() {
    menu_internal::DropLookupCache();
    g_MenuDrawStackTop = -1;
    for (MenuDrawStackEntry& e : MenuDrawStack) ClearEntry(&e);
    return 1;
}

int16_t MenuDrawStackSort() {
    if (g_MenuDrawStackTop < 0) {
        LogErr("WARNING: Trying to sort a NULL stack.", __FILE__, __LINE__);
        return 0;
    }
    menu_internal::DropLookupCache();
    // A stable bubble sort: menus of one level stay in file order.
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int16_t j = 0; j < g_MenuDrawStackTop; ++j) {
            // The comparison must stay strict: with "<=" two equal keys would swap on each pass
            // and the loop would never end.
            if (MenuDrawStack[j + 1].sortKey < MenuDrawStack[j].sortKey) {
                std::swap(MenuDrawStack[j], MenuDrawStack[j + 1]);
                swapped = true;
            }
        }
    }
    return 1;
}

int16_t MenuDrawStackPush(const MenuDrawStackEntry* entry) {
    if (!entry) return 0;
    // The top is an index, so a capacity of 3 is full when the top is 2.
    if (g_MenuDrawStackTop + 1 >= Capacity()) {
        LogErr("WARNING: Draw stack is FULL.", __FILE__, __LINE__);
        return 0;
    }
    ++g_MenuDrawStackTop;
    MenuDrawStack[g_MenuDrawStackTop] = *entry;
    // The new entry starts at the top and sinks below higher keys, but stays behind equal ones.
    // The sort also drops the lookup cache.
    MenuDrawStackSort();
    return 1;
}

// Returns the index of the nth match, counting from 1 in stack order, or -1. With keyKind 0, value
// 1 and n 2 it finds the second entry whose shown is 1.
int16_t MenuDrawStackFind(int16_t keyKind, int16_t value, int16_t n) {
    if (g_MenuDrawStackTop < 0) {
        LogMsg("WARNING: No Items in stack to locate.", __FILE__, __LINE__);
        return -1;
    }
    if (n == 0) {
        LogErr("WARNING: whichloc, 3rd param, invalid.", __FILE__, __LINE__);
        return -1;
    }
    int16_t matches = 0;
    for (int16_t i = 0; i <= g_MenuDrawStackTop; ++i) {
        if (FieldOf(MenuDrawStack[i], keyKind) == value && ++matches == n) return i;
    }
    return -1;
}

int16_t MenuDrawStackPop(int16_t index) {
    if (g_MenuDrawStackTop < 0) {
        LogErr("WARNING: Draw stack is EMPTY.", __FILE__, __LINE__);
        return 0;
    }
    if (index < 0 || index > g_MenuDrawStackTop) return 0;
    ClearEntry(&MenuDrawStack[index]);
    // Sorting has to come before the top is lowered, since it carries the cleared entry to the
    // end. Popping index 0 of keys 0, 2, 10 gives 999, 2, 10, then 2, 10, 999, and the lower top
    // cuts off the 999.
    MenuDrawStackSort();
    --g_MenuDrawStackTop;
    return 1;
}

// Here n is an index into g_MenuTable, in file order, and not a position in the draw stack. Only
// header fields are copied, not the items.
int16_t MenuGetStackedMenu(int16_t n, MenuHeader* out) {
    if (MenuLastIndex() < 0) {
        LogErr("WARNING: Menu stack is empty.", __FILE__, __LINE__);
        return 0;
    }
    if (n < 0 || n > MenuLastIndex()) {
        LogMsg("nth item greater than number of menus", __FILE__, __LINE__);
        return 0;
    }
    if (!out) return 0;
    const MainMenu& m = g_MenuTable[n];
    out->x = m.x;
    out->y = m.y;
    out->id = m.id;
    out->kind = m.kind;
    out->movable = m.movable;
    out->shown = m.shown;
    out->itemCount = m.itemCount;
    out->sprite = m.sprite;
    out->userValue = m.userValue;
    out->value6 = m.value6;
    out->value7 = m.value7;
    out->attachedTo = m.attachedTo;
    std::memcpy(out->name, m.name, sizeof(out->name));
    return 1;
}

// Rebuilds the stack from the loaded table. An empty table gives an empty stack and still returns
// 1.
int16_t MenuBuildDrawStack() {
    const Rect16 whole{0, 0, int16_t(ScreenRect.right - ScreenRect.left + 2),
                       int16_t(ScreenRect.bottom - ScreenRect.top + 2)};
    // This also marks the whole rectangle dirty.
    if (!MenuSetClipRect(&whole)) {
        LogMsg("Could not set menu rect", __FILE__, __LINE__);
        return 0;
    }
    if (!MenuDrawStackInit()) {
        LogMsg("Could not init the draw stack", __FILE__, __LINE__);
        return 0;
    }
    for (int16_t i = 0; i <= MenuLastIndex(); ++i) {
        MenuHeader header;
        if (!MenuGetStackedMenu(i, &header)) break;
        MenuDrawStackEntry e;
        e.id = header.id;
        e.kind = header.kind;
        e.shown = header.shown;
        e.sprite = header.sprite;
        e.x = header.x;
        e.y = header.y;
        e.movable = header.movable;
        e.sortKey = e.frontCounter = MenuBaseLevel(header.kind);
        // The table index travels with the entry through each sort; MenuFindMenu uses it to get
        // back to the menu.
        e.slot = i;
        e.drawn = 0;
        if (!MenuDrawStackPush(&e)) break;
    }
    FlushInputMessages();
    return 1;
}
