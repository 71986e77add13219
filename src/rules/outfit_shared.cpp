/*
 * Turns the kit screen's mesh menus, load gauge and item lists into calls on the menu system. A
 * mesh menu is first mapped to a location by kMeshMenus, and that location indexes the column and
 * row tables. Master-list indices are range-checked and split into category and definition before
 * names, footprints or pictures are looked up. Drawing a mesh joins these paths: the menu gives
 * the grid, the caller's callback names the item at a cell, and the item's footprint decides which
 * cells carry its name as help. The only state kept lies in the menus and in the two remap tables.
 */
#include "rules/outfit_shared.h"

#include <cstdio>

#include "core/log.h"
#include "display/ports.h"
#include "menu/menu.h"
#include "platform/platform.h"
#include "rules/equipment.h"
#include "rules/rules.h"
#include "rules/upward.h"

namespace {

struct MeshMenu {
    int16_t menu, location;
};
// Menus 7 to 14 and the locations they show.
constexpr MeshMenu kMeshMenus[] = {{7, 0}, {8, 1}, {14, 2}, {9, 3}, {10, 4}, {11, 5}, {12, 6}, {13, 7}};
// Indexed by location, not by menu, as are the rows below. Menu 14 shows location 2 and so has 2
// columns and 5 rows.
constexpr int16_t kMeshColumnsOf[8] = {2, 4, 2, 1, 1, 1, 1, 4};
constexpr int16_t kMeshRowsOf[8] = {6, 2, 5, 1, 1, 1, 1, 1};

// The gauge: one unit is 6 pixels, the column holds 30 units.
constexpr int kUnit = 6;
constexpr int kGaugeWidth = 28, kGaugeHeight = 208;
constexpr uint8_t kColumnColour = 251, kUnusableColour = 113, kFirstBandColour = 252, kSecondBandColour = 249;

// Clips in 32 bits before narrowing, so an extreme capacity or load cannot wrap round into a
// visible rectangle.
void Fill(Port* port, const Rect16& gauge, int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t colour) {
    // An inverted rectangle is empty; nothing leaves the gauge.
    if (left < gauge.left) left = gauge.left;
    if (top < gauge.top) top = gauge.top;
    if (right > gauge.right) right = gauge.right;
    if (bottom > gauge.bottom) bottom = gauge.bottom;
    if (right <= left || bottom <= top) return;
    const Rect16 r{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
    PortFillRect(port, &r, colour);
}

}  // namespace

// The table has to be searched because the menu numbers do not follow the locations: menu 14 is
// location 2, while menu 9 is location 3.
int16_t OutfitLocationOfMenu(int16_t menu) {
    for (const MeshMenu& m : kMeshMenus)
        if (m.menu == menu) return m.location;
    return -1;
}

int16_t OutfitMenuOfLocation(int16_t location) {
    for (const MeshMenu& m : kMeshMenus)
        if (m.location == location) return m.menu;
    return -1;
}

// The outputs may be null. They are written only once the menu is known to be a mesh menu.
int16_t Outfit_GetMeshMenu(int16_t menu, int16_t* columns, int16_t* rows) {
    const int16_t location = OutfitLocationOfMenu(menu);
    if (location < 0) {
        plat::MessageBox("ERROR in GETMESHMENU", "ERROR", plat::MB_OK);
        return 0;
    }
    if (columns) *columns = kMeshColumnsOf[location];
    if (rows) *rows = kMeshRowsOf[location];
    return 1;
}

int16_t DrawLoadGaugeValues(int16_t menu, int16_t enc, int16_t load, Port* draw, Port* present) {
    int16_t x = 0, y = 0, sprite = -1;
    // Position and sprite are read before anything is drawn, so a failure leaves the draw port and
    // the text untouched.
    if (!MenuGetAttr(menu, 0, kMenuAttrX, &x) || !MenuGetAttr(menu, 0, kMenuAttrY, &y) || !MenuGetAttr(menu, 0, kMenuAttrSprite, &sprite) || sprite < 0)
        return 0;
    const int32_t e = enc, l = load;
    const Rect16 gauge{x, y, int16_t(x + kGaugeWidth), int16_t(y + kGaugeHeight)};
    // Whatever the capacity, the fills stay in the column.
    const Rect16 column{int16_t(x + 8), int16_t(y + 13), int16_t(x + 13), int16_t(y + 193)};
    MenuDrawSprite(draw, nullptr, sprite, x, y, 0, -1);
    // The whole column is painted first, 180 pixels for 30 units, and the later fills cover parts
    // of it. Their order matters.
    Fill(draw, column, x + 8, y + 13, x + 13, y + 193, kColumnColour);
    // The usable part grows up from the bottom. Capacity 20 puts the line at y + 193 - 120 = y +
    // 73, which leaves 60 pixels, or 10 units, above it as unusable.
    const int32_t capacityLine = y + 193 - kUnit * e;
    Fill(draw, column, x + 8, y + 13, x + 13, capacityLine, kUnusableColour);
    // The bands mark the loads at which action points are reduced.
    Fill(draw, column, x + 8, capacityLine, x + 13, capacityLine + kUnit * (e - e * 88 / 100), kFirstBandColour);
    // Painted over the first band, so it must come second. With capacity 20 the first band is 20 -
    // 17 = 3 units and this one is 20 - 19 = 1 unit, leaving two units of the first colour visible
    // below it.
    Fill(draw, column, x + 8, capacityLine, x + 13, capacityLine + kUnit * (e - e * 95 / 100), kSecondBandColour);
    // Each unit of load lifts the marker by 6 pixels from y + 182. Unlike the fills it is not
    // clipped to the column, so the range test keeps the narrowing below from wrapping.
    const int32_t markerY = y + 182 - kUnit * l;
    if (markerY >= -32768 && markerY <= 32767)
        MenuDrawSprite(draw, nullptr, int16_t(sprite + 4), int16_t(x + 3), int16_t(markerY), 0, -1);
    char text[32];
    std::snprintf(text, sizeof text, "%d of %d", int(load), int(enc));
    MenuSetItemText(menu, 1, text);
    if (present) PortCopyRect(draw, present, &gauge, &gauge);
    return 1;
}

int16_t ItemListFirstShown(int16_t menu) {
    int16_t first = 0;
    MenuGetAttr(menu, 1, kAttrState, &first);
    return first;
}

int16_t ItemListCount(int16_t menu) {
    int16_t count = 0;
    return MenuListGetAttr(menu, 1, kListAttrCount, &count) ? count : 0;
}

void ItemListBindFrom(int16_t menu, int16_t rows, int16_t first) {
    // Entries count from 1, so the 0 that stands for no entry shown is raised to the first.
    if (first < 1) first = 1;
    if (!MenuListShowFrom(menu, rows, first)) MenuListFillRows(menu, rows);
}

int16_t CenterLayoutOnFirstMenu(int16_t last) {
    constexpr int16_t kFirst = 1;
    int16_t w = 0, h = 0;
    if (!MenuGetAttr(kFirst, 0, kMenuAttrWidth, &w) || !MenuGetAttr(kFirst, 0, kMenuAttrHeight, &h)) return 0;
    // A 600 x 400 menu on a 640 x 480 display goes to 20, 40. That offset is then added to the
    // other menus, whose positions must still be relative to menu 1: a second call would shift
    // them again.
    const int16_t x = int16_t((DisplayPort.width - w) / 2), y = int16_t((DisplayPort.height - h) / 2);
    MenuSetAttr(kFirst, 0, kMenuAttrX, x);
    MenuSetAttr(kFirst, 0, kMenuAttrY, y);
    for (int16_t menu = kFirst + 1; menu <= last; ++menu) {
        int16_t mx = 0, my = 0;
        if (!MenuGetAttr(menu, 0, kMenuAttrX, &mx) || !MenuGetAttr(menu, 0, kMenuAttrY, &my)) continue;
        MenuSetAttr(menu, 0, kMenuAttrX, int16_t(mx + x));
        MenuSetAttr(menu, 0, kMenuAttrY, int16_t(my + y));
    }
    MenuInvalidate(-99, -99);
    return 1;
}

void SetFootprintHelp(int16_t menu, int16_t columns, int16_t rows, int16_t column, int16_t row, int16_t w, int16_t h,
                      const char* text) {
    // Items run row by row from 1: in a grid of 4 columns, column 2 of row 1 is item 1 * 4 + 2 + 1
    // = 7. Cells past the right edge are skipped, since their number would fall in the next row.
    for (int16_t dc = 0; dc < w; ++dc)
        for (int16_t dr = 0; dr < h; ++dr)
            if (column + dc < columns && row + dr < rows)
                MenuSetItemHelp(menu, int16_t((row + dr) * columns + column + dc + 1), text);
}

bool OutfitMasterEntry(int16_t master, int16_t* category, int16_t* def) {
    // The range test comes first, so an index outside the list does not reach the lookup.
    return master >= 0 && master < kMasterListSize && GetMasterListEntry(master, category, def) == 1;
}

void OutfitMasterName(int16_t master, char* name, size_t size) {
    // Written before the lookup so that a failure leaves an empty string; size must be at least 1.
    name[0] = '\0';
    int16_t category = -1, def = -1;
    if (OutfitMasterEntry(master, &category, &def)) GetItemName(category, def, name, size);
}

bool OutfitItemFootprint(int16_t master, int16_t* w, int16_t* h) {
    int16_t category = -1, def = -1;
    if (!OutfitMasterEntry(master, &category, &def)) return false;
    *w = GetItemMeshWidth(category, def);
    *h = GetItemMeshHeight(category, def);
    return *w > 0 && *h > 0;
}

// The grid shape comes from menu, but the callback is asked about location, so the caller must
// pass a matching pair.
int16_t OutfitDrawMesh(int16_t menu, int16_t soldier, int16_t location, OutfitMeshItemAt itemAt) {
    int16_t columns = 0, rows = 0, n = 0;
    if (!Outfit_GetMeshMenu(menu, &columns, &rows)) return 0;
    MenuGetAttr(menu, 0, kMenuAttrItemCount, &n);
    // Clearing needs its own pass. An item's help is written to later cells too, and clearing
    // inside the drawing loop would wipe it again.
    for (int16_t item = 1; item <= n; ++item) {
        MenuSetAttr(menu, item, kAttrSprite2, -1);
        MenuSetItemHelp(menu, item, "");
    }
    for (int16_t item = 1; item <= n; ++item) {
        int16_t column = 0, row = 0;
        if (!MenuGridCellOfEntry(menu, item, &column, &row)) continue;
        int16_t master = -1, ox = -1, oy = -1;
        if (!itemAt(soldier, location, column, row, &master, &ox, &oy)) continue;
        if (ox != column || oy != row) continue;   // only the origin shows the picture
        MenuSetAttr(menu, item, kAttrSprite2, OutfitItemPicture(master));
        MenuSetAttr(menu, item, kAttrState, master);
        int16_t w = 0, h = 0;
        char name[kEquipNameSize];
        OutfitMasterName(master, name, sizeof name);
        if (OutfitItemFootprint(master, &w, &h)) SetFootprintHelp(menu, columns, rows, ox, oy, w, h, name);
    }
    MenuInvalidate(menu, 2);
    return 1;
}

int16_t OutfitItemPicture(int16_t master) {
    constexpr int16_t kItemPictures = 88, kEncyclopediaPictures = 176;
    // The last index with a picture is 87, giving image 175; index 88 would reach the
    // encyclopedia's pictures at 176.
    if (master < 0 || master >= GetMasterCount() || kItemPictures + master >= kEncyclopediaPictures) return -1;
    return int16_t(kItemPictures + master);
}

int16_t OutfitGroupingAmmo(int16_t firearm) {
    const EquipDef* d = EquipDefAt(kCatFirearms, firearm);
    // AT is checked against the ammunition count, so callers can use the result as a definition
    // index.
    if (!d || d->AT < 0 || d->AT >= EquipDefCount(kCatAmmo)) return -1;
    return d->AT;
}

bool OutfitSetItemSprites(int16_t stockMenu, int16_t rows) {
    constexpr int16_t kWeaponArea = 2;
    // The area is set before any menu refers to it; when that fails, no menu has been changed.
    if (!MenuSetSpriteArea(kWeaponArea, WeaponSprites())) {
        LOG_ERR("Could not set portrait memory pointer");
        return false;
    }
    for (int16_t r = 1; r <= rows; ++r) MenuSetAttr(stockMenu, r, kAttrSpriteArea, kWeaponArea);
    for (const MeshMenu& m : kMeshMenus) {
        int16_t n = 0;
        MenuGetAttr(m.menu, 0, kMenuAttrItemCount, &n);
        for (int16_t item = 1; item <= n; ++item) MenuSetAttr(m.menu, item, kAttrSprite2Area, kWeaponArea);
    }
    return true;
}

void OutfitIdentityRemaps() {
    for (int k = 0; k < 256; ++k) g_MenuRemapState1[k] = g_MenuRemapState2[k] = uint8_t(k);
}
