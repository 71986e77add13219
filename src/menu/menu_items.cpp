// Item geometry by type and the list scroll bar's thumb.
#include <initializer_list>

#include "menu/menu.h"
#include "menu/menu_internal.h"

// Tells which sprite gives an item type its size: 1 for the first sprite, 2 for the second, 0 for
// neither; ItemWidth measures the sprite chosen that way. MenuListUpdateScrollBar is separate
// work: it sets the thumb of a menu's type 45 item from the list's entry count, the number of row
// items and the entry shown in the first item.
int MenuItemGeometry(int16_t type) {
    switch (type) {
        case 3: case 20: case 50: case 200: case 300: case 305:
            return 1;
        case 30: case 31: case 32: case 33: case 34: case 40: case 41: case 45: case 60: case 61: case 70:
        case 90: case 91: case 92: case 100: case 110: case 120: case 205: case 220: case 221: case 222:
        case 223: case 225: case 226: case 227: case 228: case 230: case 231: case 232: case 240: case 241:
        case 242:
            return 2;
        default:
            return 0;
    }
}

namespace menu_internal {

int16_t ItemWidth(const SubMenu& item) {
    switch (MenuItemGeometry(item.type)) {
        case 1: return MenuSpriteWidth(item.sprite, item.spriteArea, item.spriteComposed);
        case 2: return MenuSpriteWidth(item.sprite2, item.sprite2Area, item.sprite2Composed);
        default: return 0;
    }
}

}  // namespace menu_internal

namespace {

int16_t CountOfType(const MainMenu& m, int16_t type) {
    int16_t n = 0;
    for (int16_t i = 0; i < m.itemCount && i < kMenuMaxItems; ++i) n += m.items[i].type == type;
    return n;
}

// The row items of a list, counted by the type of the menu's first item.
int16_t RowCount(const MainMenu& m, int16_t rowType) {
    if (rowType == 40 || rowType == 41 || rowType == 205) return CountOfType(m, rowType);
    // Type 45 is the bar and not a row, so the row types are tried in this order and the first one
    // with items counts.
    if (rowType == 45) {
        for (int16_t t : {int16_t(40), int16_t(41), int16_t(205)})
            if (int16_t n = CountOfType(m, t)) return n;
    }
    return 0;
}

}  // namespace

int16_t MenuListUpdateScrollBar(int16_t menuId) {
    MainMenu* m = menuId ? MenuFindMenu(menuId) : nullptr;
    if (!m || m->itemCount <= 0) return 0;
    SubMenu* bar = nullptr;
    for (int16_t i = 0; i < m->itemCount && i < kMenuMaxItems && !bar; ++i)
        if (m->items[i].type == 45) bar = &m->items[i];
    if (!bar) return 0;
    // Cleared before the remaining checks, so the bar counts as undrawn even when no new thumb
    // value follows.
    bar->drawn = 0;
    int16_t entries = 0;
    if (!MenuListGetAttr(menuId, 1, kListAttrCount, &entries)) return 0;
    const int16_t rows = RowCount(*m, m->items[0].type);
    if (rows == 0) return 0;
    const int32_t first = m->items[0].state;
    // The number of entries that can stand in the first row. With 20 entries and 5 rows it is 16:
    // entry 1 gives thumb 0, entry 9 gives 900 / 16 = 56, entry 16 gives 100.
    const int32_t span = int32_t(entries) - rows + 1;
    int32_t thumb = 0;
    if (span > 1 && first != 1) thumb = first * 100 / span;
    if (thumb > 100) thumb = 100;
    bar->sliderValue = int16_t(thumb);
    return 1;
}
