/*
 * Moves equipment between a shared stock pool and one soldier's mesh grids, with the item in
 * transit carried on the mouse pointer. OpenOutfitScreen loads the menus and fills them from the
 * roster and the pool; OutfitScreenFrame then updates the menus, turns the clicked pair into a
 * pick, a drop or a tab change, and returns a nonzero code when the caller should leave or switch.
 * The state all of this shares is g. A held item has already been taken out of the pool or the
 * mesh, so g.held is its one record here, and leaving the soldier or the screen goes through
 * ReleaseHeld first. The stock pool and the visible list rows are changed in step, without
 * refilling the list.
 */
#include "game/outfit.h"

#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "core/log.h"
#include "display/cycle.h"
#include "display/palette.h"
#include "display/ports.h"
#include "game/encyclopedia.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/screen_support.h"
#include "game/screens.h"
#include "menu/menu.h"
#include "net/net.h"
#include "net/qndplay.h"
#include "platform/platform.h"
#include "records/pools.h"
#include "records/roster.h"
#include "rules/equipment.h"
#include "rules/event_sounds.h"
#include "rules/outfit_shared.h"
#include "rules/platoon.h"
#include "rules/rules.h"
#include "rules/upward.h"
#include "sound/ambient.h"
#include "sprite/cursor.h"

namespace {

constexpr int16_t kStock = 6;   // the stock list's menu and list key
// Items 1 to kRows of the stock menu are the visible rows; the return slot and the two scroll
// arrows are further items of the same menu, so a click is told apart by item number alone.
constexpr int16_t kRows = 5, kReturnSlot = 6, kTowardsFirst = 7, kTowardsLast = 8;
constexpr int16_t kPortraitMenu = 2, kPortraitItem = 2;
constexpr int16_t kSquadMenu = 3, kLeaveMenu = 4, kFigureMenu = 15, kGaugeMenu = 16, kTabMenu = 20;
constexpr int16_t kStockPool = 1;
constexpr int16_t kListBase = 0, kUnreadWord = 550;
constexpr int16_t kItemPictures = 88;
constexpr int16_t kFigureBase = 87, kSpriteTypes = 21;
constexpr int16_t kNoPortraitImage = 9;   // a soldier without a portrait shows portrait 3
constexpr int16_t kPortraitArea = 1;
// Auto-repeat delays in countdown ticks: the first for a freshly opened screen, the second
// whenever the left button is up, the last as the floor the shrinking delay stops at.
constexpr int16_t kStartDelay = 15, kResetDelay = 10, kLeastDelay = 2;
constexpr int16_t kFullStockSound = 178;

OutfitState g;

bool NetworkGame() { return g_GameMode == kModeNetwork; }

// Zeroing the pair keeps a click that has been dealt with from being acted on again by a later
// handler in the same frame.
void ClearClick() {
    g.menu = g.item = 0;
}

// How a filler lists: which master entries become rows, with which count,
// and whether a row shows the count in colour before the name or the bare
// name.
struct ListFill {
    enum Rule : uint8_t {
        kStocked,   // in the stock and with a footprint; the stock's count
        kPooled,    // in the stock; the stock's count
        kFixed,     // with a footprint; the count the caller gives
    };
    // The fillers initialise these fields by position, in the order key, base, rule, plain, fixed,
    // so reordering them silently changes what a filler lists.
    int16_t key = kStock, base = kListBase;
    Rule rule = kStocked;
    bool plain = false;
    int16_t fixed = 0;
};

// Builds both forms of the count. With count 3 and a name of Rope the row is "^C128 3^C Rope", or
// just "Rope" when plain, and the column text is "3" either way. The column is what still carries
// the count for plain rows.
void RowTexts(int16_t count, int16_t master, bool plain, char* row, size_t rowSize, char* column,
              size_t columnSize) {
    char name[kEquipNameSize];
    OutfitMasterName(master, name, sizeof name);
    if (plain) std::snprintf(row, rowSize, "%.200s", name);
    else std::snprintf(row, rowSize, "^C128 %d^C %.200s", int(count), name);
    std::snprintf(column, columnSize, "%d", int(count));
}

int16_t AppendRow(const ListFill& f, int16_t master, int16_t count) {
    MenuListEntry e;
    MenuListEntryInit(&e);
    e.listKey = f.key;
    // The row's data is base plus master index. TakeFromStock subtracts kListBase to get the index
    // back and ReturnToStock searches for the same sum, so all three must agree.
    e.data = int16_t(f.base + master);
    e.quantity = count;
    e.icon = master;
    // The small tag stands at the row's left; the text keeps to its right.
    e.textAlign = 2;
    RowTexts(count, master, f.plain, e.text, sizeof e.text, e.columnText[0], sizeof e.columnText[0]);
    return MenuListAdd(&e);
}

// Quantity, row text and column text each hold the count, so they are rewritten together. The row
// always gets the coloured form, which matches the three tab fillers but not the plain ones.
void RewriteRow(int16_t n, int16_t count, int16_t master) {
    char row[kMenuTextSize], column[kMenuLabelSize];
    RowTexts(count, master, false, row, sizeof row, column, sizeof column);
    MenuListSetAttr(kStock, n, kListAttrQuantity, count, nullptr);
    MenuListSetAttr(kStock, n, kListAttrText, 0, row);
    MenuListSetColumn(kStock, n, kListAttrColumnText, 0, 0, column);
}

// Whether the filler's rule lists a master entry, and with which count.
bool Listed(const ListFill& f, int16_t master, int16_t* count) {
    int16_t category = -1, def = -1;
    if (!OutfitMasterEntry(master, &category, &def)) return false;
    const bool footprint = GetItemArea(category, def) > 0;
    // The fixed rule answers before the pool is asked, so items that are out of stock are listed
    // too.
    if (f.rule == ListFill::kFixed) {
        *count = f.fixed;
        return footprint;
    }
    *count = PoolGetCount(kStockPool, category, def);
    return *count > 0 && (footprint || f.rule == ListFill::kPooled);
}

bool AppendIfListed(const ListFill& f, int16_t master) {
    int16_t count = 0;
    // An entry the rule leaves out counts as success; false means that adding a row failed, which
    // stops the filler.
    return !Listed(f, master, &count) || AppendRow(f, master, count) != 0;
}

// Every master entry whose category and definition take(category, def)
// accepts, in master order.
template <class Take>
bool AppendWhere(const ListFill& f, Take take) {
    const int16_t n = GetMasterCount();
    for (int16_t m = 0; m < n; ++m) {
        int16_t category = -1, def = -1;
        if (!OutfitMasterEntry(m, &category, &def) || !take(category, def)) continue;
        if (!AppendIfListed(f, m)) return false;
    }
    return true;
}

bool AppendCategory(const ListFill& f, int16_t wanted) {
    return AppendWhere(f, [wanted](int16_t category, int16_t) { return category == wanted; });
}

// Per ammunition: its firearms, then itself; then the firearms without one.
// An ammunition out of stock still leaves its firearms in their place.
bool AppendWeaponGroups(const ListFill& f) {
    // Yields a filter for the firearms grouped under one ammunition definition. With -1 it selects
    // the firearms that have no grouping ammunition, used for the last group.
    const auto firearmsOf = [](int16_t ammo) {
        return [ammo](int16_t category, int16_t def) {
            return category == kCatFirearms && OutfitGroupingAmmo(def) == ammo;
        };
    };
    const int16_t n = GetMasterCount();
    for (int16_t m = 0; m < n; ++m) {
        int16_t category = -1, def = -1;
        if (!OutfitMasterEntry(m, &category, &def) || category != kCatAmmo) continue;
        // The firearms go in before the ammunition's own row. If ammunition A groups firearms X
        // and Y, the rows read X, Y, A, whatever their places in the master list, and X and Y keep
        // their master order.
        if (!AppendWhere(f, firearmsOf(def)) || !AppendIfListed(f, m)) return false;
    }
    return AppendWhere(f, firearmsOf(-1));
}

// A filler's frame: every list but the chat's emptied, then the rows.
template <class Rows>
int16_t Refill(Rows rows) {
    // The lists are emptied before any row is added, so a failure part way leaves a shortened list
    // rather than the old one.
    if (!MenuListRemove(-1, -1)) return 0;
    return rows() ? 1 : 0;
}

int16_t FirstShownEntry() { return ItemListFirstShown(kStock); }
int16_t StockCount() { return ItemListCount(kStock); }
// Binds the visible rows to consecutive list entries starting at first; needed after entries are
// added or removed, since a row finds its item through the entry number it is bound to.
void BindFrom(int16_t first) { ItemListBindFrom(kStock, kRows, first); }

void ShowReturnSlot(int16_t on) { MenuSetAttr(kStock, kReturnSlot, kAttrEnabled, on); }

void CursorWithItem(int16_t master) {
    SetCursorRemap(nullptr);
    // Item pictures follow the master list, so master index 4 shows sprite 92.
    EnableSpriteCursor(int16_t(kItemPictures + master));
}

void CursorOff() { CursorRefreshScreen(); }

void GaugeNow() { DrawLoadGauge(g.soldier, kGaugeMenu, &ScreenPort, &DisplayPort); }

// ---- Holding an item -------------------------------------------------------------------

void StopHolding() {
    g.held = -1;
    g.fromLocation = g.fromColumn = g.fromRow = -1;
    CursorOff();
    ShowReturnSlot(0);
    SetOutfitButtonsEnabled(1);
}

// The held item back into the stock: its row counts one more, or a new row
// goes at the end. A full stock refuses and the item stays held.
bool ReturnToStock() {
    int16_t category = -1, def = -1;
    if (g.held < 0 || !OutfitMasterEntry(g.held, &category, &def)) return false;
    // The pool is changed first and its answer decides the rest: a negative count means it
    // refused, and nothing on the screen or in g has been touched yet.
    const int16_t count = PoolAdd(kStockPool, category, def);
    if (count < 0) {
        PlayEffectSound(kFullStockSound);
        return false;
    }
    int16_t n = 0;
    // The search is by row data, not by name or position. A found entry number is 1 or more, so
    // zero is treated as not found.
    if (MenuListGetAttr(kStock, int16_t(kListBase + g.held), kListFindData, &n) && n > 0) {
        RewriteRow(n, count, g.held);
    } else {
        AppendRow(ListFill{}, g.held, count);
        // Rebinding from the entry already at the top lets a new row appear if it falls within
        // view, without moving the scroll position.
        BindFrom(FirstShownEntry());
    }
    StopHolding();
    return true;
}

// The held item put back where it was lifted from; false for an item taken
// from the stock or a place that refuses it.
bool ReturnToMesh() {
    if (g.held < 0 || g.fromLocation < 0) return false;
    if (PLATOON_PlaceEquipInMeshLocation(g.soldier, g.fromLocation, g.held, g.fromColumn, g.fromRow) != 1) return false;
    // Looked up before StopHolding, which resets fromLocation to -1.
    const int16_t menu = OutfitMenuOfLocation(g.fromLocation);
    StopHolding();
    if (menu >= 0) OutfitDrawMeshLocation(menu, g.soldier, OutfitLocationOfMenu(menu));
    // The gauge is left to the next OutfitScreenFrame, since this can run while the screen is
    // being closed or switched.
    g.gaugeRedraw = 1;
    return true;
}

// Before the soldier or the screen is left with an item held: the stock
// takes it back, or (the stock full) the place it came from.
void ReleaseHeld() {
    if (g.held < 0) return;
    // The stock is tried first even for an item lifted from the mesh; the second call runs only if
    // the first fails. Whichever succeeds has already ended the hold.
    if (ReturnToStock() || ReturnToMesh()) return;
    LOG_ERR("outfit: a held item had nowhere to go back to");
}

// A visible row's state attribute holds the 1-based number of the list entry it shows, and below 1
// the row is empty. The entry's data then gives the master index. All checks come before the first
// change, so a failed one leaves pool, list and pointer as they were.
void TakeFromStock(int16_t row) {
    int16_t entry = 0, value = -1, category = -1, def = -1;
    if (!MenuGetAttr(kStock, row, kAttrState, &entry) || entry < 1) return;
    if (!MenuListGetAttr(kStock, entry, kListAttrData, &value)) return;
    const int16_t master = int16_t(value - kListBase);
    // A row whose item the stock no longer holds gives nothing.
    if (!OutfitMasterEntry(master, &category, &def) || PoolGetCount(kStockPool, category, def) <= 0) return;
    g.held = master;
    // A location of -1 marks the item as coming from the stock, which makes ReturnToMesh refuse
    // it.
    g.fromLocation = g.fromColumn = g.fromRow = -1;
    const int16_t remaining = PoolRemove(kStockPool, category, def);
    if (remaining > 0) {
        RewriteRow(entry, remaining, master);
    } else {
        // The last one is gone, so its entry goes too. The top position is read before the
        // removal, and the view steps back by one unless already at the start: with entry 4 on
        // top, the rows are bound again from entry 3.
        const int16_t first = FirstShownEntry();
        MenuListRemoveEntry(kStock, entry);
        BindFrom(first > 1 ? int16_t(first - 1) : first);
    }
    PlayItemSound(def, category, 3);
    CursorWithItem(master);
    ShowReturnSlot(1);
    SetOutfitButtonsEnabled(0);
}

// The squad's kit: the cell holds the master-list index itself.
bool PlatoonMeshItemAt(int16_t soldier, int16_t location, int16_t column, int16_t row, int16_t* master, int16_t* ox,
                       int16_t* oy) {
    *master = PLATOON_GetMeshCellItem(soldier, location, column, row);
    if (*master < 0) return false;
    *ox = column;
    *oy = row;
    return PLATOON_FindItemOrigin(soldier, location, *master, ox, oy) == 1;
}

// Nothing changes until PLATOON_PlaceEquipInMeshLocation accepts the item at the clicked cell; on
// any refusal the item stays on the pointer. After that the clicked entry becomes the item's
// origin and carries its picture and index.
bool DropIntoMesh(int16_t location, int16_t menu, int16_t item) {
    int16_t column = 0, row = 0, columns = 0, rows = 0;
    if (g.held < 0 || !Outfit_GetMeshMenu(menu, &columns, &rows)) return false;
    if (!MenuGridCellOfEntry(menu, item, &column, &row)) return false;
    if (PLATOON_PlaceEquipInMeshLocation(g.soldier, location, g.held, column, row) != 1) return false;
    int16_t w = 0, h = 0;
    char name[kEquipNameSize];
    OutfitMasterName(g.held, name, sizeof name);
    if (OutfitItemFootprint(g.held, &w, &h)) SetFootprintHelp(menu, columns, rows, column, row, w, h, name);
    MenuSetAttr(menu, item, kAttrSprite2, OutfitItemPicture(g.held));
    MenuSetAttr(menu, item, kAttrState, g.held);
    // Must come last, because the picture, state and help text above are taken from g.held.
    StopHolding();
    return true;
}

// Any cell an item covers picks it up. For an item two columns wide and three rows high with its
// origin at column 1, row 0, a click on column 2, row 2 removes it by the clicked cell but
// resolves ox, oy to 1, 0. The picture is cleared there, and the origin is remembered for
// ReturnToMesh.
bool PickFromMesh(int16_t location, int16_t menu, int16_t item) {
    int16_t column = 0, row = 0, columns = 0, rows = 0;
    if (g.held >= 0 || !Outfit_GetMeshMenu(menu, &columns, &rows)) return false;
    if (!MenuGridCellOfEntry(menu, item, &column, &row)) return false;
    const int16_t master = PLATOON_GetMeshCellItem(g.soldier, location, column, row);
    if (master < 0) return false;
    int16_t ox = column, oy = row, origin = 0;
    if (PLATOON_FindItemOrigin(g.soldier, location, master, &ox, &oy) != 1) return false;
    // The entry is resolved before the removal, so a failure here still leaves the item in the
    // soldier's kit.
    if (!MenuGridEntryOfCell(menu, 0, ox, oy, &origin)) return false;
    if (PLATOON_RemoveItemAtCell(g.soldier, location, column, row) != 1) return false;
    g.held = master;
    g.fromLocation = location;
    g.fromColumn = ox;
    g.fromRow = oy;
    MenuSetAttr(menu, origin, kAttrSprite2, -1);
    MenuSetAttr(menu, origin, kAttrState, 0);
    MenuInvalidate(menu, 2);
    CursorWithItem(master);
    char text[kMenuTextSize];
    MenuGetItemText(menu, origin, text, sizeof text);
    int16_t w = 0, h = 0;
    // Spreads the origin entry's own text over the footprint, replacing the item name that
    // DropIntoMesh set as help there.
    if (OutfitItemFootprint(master, &w, &h)) SetFootprintHelp(menu, columns, rows, ox, oy, w, h, text);
    SetOutfitButtonsEnabled(0);
    ShowReturnSlot(1);
    return true;
}

void FillTab(int16_t tab) {
    if (tab == 1) OutfitListWeapons(kStock, kUnreadWord, kListBase);
    else if (tab == 2) OutfitListExplosives(kStock, kUnreadWord, kListBase);
    else if (tab == 3) OutfitListEquipment(kStock, kUnreadWord, kListBase);
    else return;
    // The fillers only build the list; this step puts its entries into the visible rows.
    MenuListFillRows(kStock, kRows);
}

// Repeats only the two scroll arrows while the button is held, so holding it over a row does not
// take item after item.
void OutfitAutoScroll() {
    if (g.menu != kStock) return;
    if (g.item == kTowardsFirst) MenuListScroll(1, kStock, kRows);
    else if (g.item == kTowardsLast) MenuListScroll(0, kStock, kRows);
}

void OutfitLeftClick() {
    if (!CoreInput.leftReleased) return;
    const int16_t m = g.menu, i = g.item;
    if (m == kTabMenu && i >= 1 && i <= 3) {
        FillTab(i);
    } else if (m == kStock) {
        if (i >= 1 && i <= kRows && g.held < 0 && StockCount() > 0) TakeFromStock(i);
        else if (i == kReturnSlot && g.held >= 0) ReturnToStock();
        else if (i == kTowardsFirst) MenuListScroll(1, kStock, kRows);
        else if (i == kTowardsLast) MenuListScroll(0, kStock, kRows);
    } else if (const int16_t location = OutfitLocationOfMenu(m); location >= 0 && i >= 1) {
        // Kept because a successful drop resets g.held to -1, and the sound still needs to know
        // the item.
        const int16_t dropped = g.held;
        if (DropIntoMesh(location, m, i)) {
            int16_t category = -1, def = -1;
            if (OutfitMasterEntry(dropped, &category, &def)) PlayItemSound(def, category, 3);
        } else {
            // Reached with an empty pointer or after a refused drop. In the second case
            // PickFromMesh returns at once because an item is held, so a click never swaps two
            // items.
            PickFromMesh(location, m, i);
        }
        GaugeNow();
    }
    CoreInput.leftReleased = 0;
    ClearClick();
}

// The sub-screens load their own menus; this screen comes back whole.
void ReopenAfterSubScreen() {
    OpenOutfitScreen(g.soldier);
}

void OutfitRightClick() {
    if (!CoreInput.rightReleased) return;
    const int16_t m = g.menu, i = g.item;
    // Holding an item takes precedence over what was clicked: a right click anywhere sends it to
    // the stock, and if the stock is full it stays on the pointer.
    if (g.held >= 0) {
        CoreInput.rightReleased = 0;
        ReturnToStock();
    } else if (m == kStock && i >= 1 && i <= kRows && StockCount() > 0) {
        int16_t entry = 0, value = -1, category = -1, def = -1;
        if (MenuGetAttr(kStock, i, kAttrState, &entry) && entry >= 1 &&
            MenuListGetAttr(kStock, entry, kListAttrData, &value) &&
            OutfitMasterEntry(int16_t(value - kListBase), &category, &def) && category != kCatAmmo) {
            CoreInput.rightReleased = 0;
            PortCopyRect(&ScreenPort, &PicPort, &ScreenRect, &ScreenRect);
            MenuUnload();
            // The menus are already unloaded; clearing the flag keeps OpenOutfitScreen from
            // running CloseOutfitScreen and unloading them again.
            g.open = false;
            RunWeaponsEncyclopedia(def, category, 0);
            ReopenAfterSubScreen();
            SetOutfitButtonsEnabled(1);
        }
    } else if (m == kFigureMenu) {
        CoreInput.rightReleased = 0;
        PortCopyRect(&ScreenPort, &PicPort, &ScreenRect, &ScreenRect);
        ShowBusyCursor();
        MenuUnload();
        g.open = false;
        ShowPersonnelRecord(g.soldier, 0);
        ShowBusyCursor();
        ReopenAfterSubScreen();
    }
    CoreInput.rightReleased = 0;
    ClearClick();
}

// Portrait images come in threes, so portrait 7 gives image 21. The product is formed in 32 bits
// and checked: 10922 gives 32766 and still fits, while 10923 or a negative number other than -1
// yields -1.
int16_t PortraitImage(const MsnChar& c) {
    if (c.portrait == -1) return kNoPortraitImage;
    const int32_t image = int32_t(c.portrait) * 3;
    return image >= 0 && image <= INT16_MAX ? int16_t(image) : int16_t(-1);
}

int16_t FigureSprite(const MsnChar& c) {
    // Sprite types 0 to 20 map to sprites 87 to 107; other values give -1.
    return c.spriteType >= 0 && c.spriteType < kSpriteTypes ? int16_t(kFigureBase + c.spriteType) : int16_t(-1);
}

}  // namespace

// A reference to the live state, so what a caller sees through it changes as frames run.
const OutfitState& OutfitCurrent() { return g; }
void OutfitResetForTests() { g = OutfitState{}; }
KEZ_REGISTER_TEST_RESET(g_outfitResetRegistered, Game, &OutfitResetForTests);

int16_t OutfitItemHeld() { return g.held >= 0 ? 1 : 0; }

int16_t OutfitListWeapons(int16_t key, int16_t, int16_t base) {
    const ListFill f{key, base};
    return Refill([&] { return AppendWeaponGroups(f) && AppendCategory(f, kCatMelee); });
}

int16_t OutfitListExplosives(int16_t key, int16_t, int16_t base) {
    const ListFill f{key, base};
    return Refill([&] { return AppendCategory(f, kCatExplosives); });
}

int16_t OutfitListEquipment(int16_t key, int16_t, int16_t base) {
    const ListFill f{key, base};
    return Refill([&] { return AppendCategory(f, kCatEquipment); });
}

// Firearms and ammunition are filtered out of the second pass because the weapon groups have
// already listed them.
int16_t OutfitListWeaponsPlain(int16_t key, int16_t, int16_t base) {
    const ListFill f{key, base, ListFill::kStocked, true};
    return Refill([&] {
        return AppendWeaponGroups(f) && AppendWhere(f, [](int16_t category, int16_t) {
                   return category != kCatFirearms && category != kCatAmmo;
               });
    });
}

int16_t OutfitListAllPooled(int16_t key, int16_t, int16_t base) {
    const ListFill f{key, base, ListFill::kPooled, true};
    return Refill([&] { return AppendWhere(f, [](int16_t, int16_t) { return true; }); });
}

int16_t OutfitListAllFixed(int16_t key, int16_t count, int16_t base) {
    const ListFill f{key, base, ListFill::kFixed, true, count};
    return Refill([&] { return AppendWhere(f, [](int16_t, int16_t) { return true; }); });
}

int16_t OutfitCenterLayout() { return CenterLayoutOnFirstMenu(17); }

int16_t DrawLoadGauge(int16_t soldier, int16_t menu, Port* draw, Port* present) {
    // Checked first so that load and encumbrance are not queried for a soldier who is not in the
    // roster.
    const MsnChar* c = PlatoonAt(soldier);
    if (!c) return 0;
    return DrawLoadGaugeValues(menu, PLATOON_GetENC(soldier), PLATOON_GetMeshLoad(soldier), draw, present);
}

int16_t OutfitDrawMeshLocation(int16_t menu, int16_t soldier, int16_t location) {
    return OutfitDrawMesh(menu, soldier, location, PlatoonMeshItemAt);
}

void OutfitDrawAllMeshes(int16_t soldier) {
    for (int16_t location = 0; location < kMeshLocations; ++location)
        OutfitDrawMeshLocation(OutfitMenuOfLocation(location), soldier, location);
}

void SetOutfitButtonsEnabled(int16_t on) {
    // A network game leaves these buttons as they are, so the leave button that OpenOutfitScreen
    // switches off there is not turned back on when an item is put down.
    if (NetworkGame()) return;
    for (int16_t item : {1, 4, 2, 3}) MenuSetAttr(kLeaveMenu, item, kAttrEnabled, on);
    for (int16_t item : {1, 2}) MenuSetAttr(kSquadMenu, item, kAttrEnabled, on);
    for (int16_t item : {21, 20}) MenuSetAttr(kPortraitMenu, item, kAttrEnabled, on);
    // Runs after the loop, which may just have enabled this item; with one soldier or fewer it has
    // to stay off.
    if (g_MissionSquad.count <= 1) MenuSetAttr(kSquadMenu, 2, kAttrEnabled, 0);
}

int16_t OpenOutfitScreen(int16_t soldier) {
    // A re-open never loses an item on the pointer.
    ReleaseHeld();
    // This precedes the roster check, so a call with an unknown soldier still closes the screen
    // that was open.
    if (g.open) CloseOutfitScreen();
    const MsnChar* c = PlatoonAt(soldier);
    if (!c) return 0;
    SetCursorPorts(&ScreenPort, &DisplayPort);
    CorePumpMessage();
    ClearScreenInput();
    g.held = -1;
    g.fromLocation = g.fromColumn = g.fromRow = -1;
    g.soldier = soldier;
    ClearClick();
    ToggleColorCycling();
    SetCursorHotSpotMode(kHotSpotTopLeft);
    if (!MenuLoad("exchange.mnu")) {
        // Undoes the toggle above, so a failed load leaves colour cycling as it was found.
        ToggleColorCycling();
        return 0;
    }
    g.open = true;
    MenuBuildDrawStack();
    EndLoadingScreen();
    MenuCenterAll();
    ClipRect = ScreenRect;
    CountdownClocks[kOutfitRepeatClock] = kStartDelay;
    g.delay = kStartDelay;
    OutfitIdentityRemaps();

    OutfitListWeapons(kStock, kUnreadWord, kListBase);
    MenuListFillRows(kStock, kRows);
    // The first tab is marked as chosen to match the weapons list filled just above.
    for (int16_t tab = 1; tab <= 3; ++tab) MenuSetAttr(kTabMenu, tab, kAttrState, tab == 1 ? 1 : 0);
    OutfitDrawAllMeshes(soldier);
    ShowReturnSlot(0);

    // The figure: in a network game every player's soldiers wear the
    // sprite type the roster gives (no uniform choice is offered).
    MenuSetAttr(kFigureMenu, 1, kAttrSprite2, FigureSprite(*c));
    MenuSetAttr(kFigureMenu, 0, kMenuAttrSortKey, 1);

    MenuInvalidate(-99, -99);
    for (int16_t r = 1; r <= kRows; ++r) MenuSetItemParam(kStock, r, '#', int16_t(297 + r), 0);
    const Rect16 clip{0, 0, 1024, 768};
    if (!MenuSetClipRect(&clip)) return 0;

    if (!MenuSetSpriteArea(kPortraitArea, PortraitSprites())) LOG_ERR("Could not set portrait memory pointer");
    MenuSetAttr(kPortraitMenu, kPortraitItem, kAttrSpriteArea, kPortraitArea);
    OutfitSetItemSprites(kStock, kRows);
    MenuSetAttr(kPortraitMenu, kPortraitItem, kAttrSprite, PortraitImage(*c));

    MenuSetAttr(kGaugeMenu, 0, kMenuAttrSortKey, 1);
    MenuSetAttr(kTabMenu, 0, kMenuAttrSortKey, 4);
    for (int16_t m = 9; m <= 12; ++m) MenuSetAttr(m, 0, kMenuAttrSortKey, 5);
    GaugeNow();
    if (NetworkGame()) MenuSetAttr(kLeaveMenu, 4, kAttrEnabled, 0);

    // Locals take the result of this first update, so g.menu and g.item stay clear until the first
    // frame.
    int16_t menu = 0, item = 0;
    MenuUpdate(&ScreenPort, &DisplayPort, &PicPort, &GeneralPort, &menu, &item);
    PaletteFadeIn(0);
    g.gaugeRedraw = 1;
    if (g_MissionSquad.count <= 1) MenuSetAttr(kSquadMenu, 2, kAttrEnabled, 0);
    return 1;
}

// Releasing comes before the unload because it may rewrite stock rows or redraw a mesh menu. The
// open check makes a repeated call harmless; without it the second toggle would reverse the colour
// cycling again.
void CloseOutfitScreen() {
    ReleaseHeld();
    if (!g.open) return;
    ToggleColorCycling();
    MenuUnload();
    CursorRefreshScreen();
    g.open = false;
}

// Runs one frame and returns 0 to stay. Nonzero codes are 1 to 4 for the leave menu's items, 31 or
// 32 for the squad menu's, and 21 or 20 for a left or right click on the portrait. These are
// tested before the general click handlers, which would otherwise use up the click.
int16_t OutfitScreenFrame() {
    if (NetworkGame() && !QNDPlayGetState()->setup.noResend) NetReceivePacket();
    if (g.held >= 0) MenuSetPlacement(kStock, kReturnSlot, 1, -2, -2, -2, -2, -2, -2);
    CorePumpMessage();
    MenuUpdate(&ScreenPort, &DisplayPort, &PicPort, &GeneralPort, &g.menu, &g.item);
    if (g.gaugeRedraw) {
        GaugeNow();
        g.gaugeRedraw = 0;
    }
    const bool left = CoreInput.leftReleased != 0, right = CoreInput.rightReleased != 0;
    // The portrait answers only with an empty pointer, so this exit needs no ReleaseHeld.
    if (g.menu == kPortraitMenu && g.item == kPortraitItem && g.held < 0 && (left || right)) {
        CoreInput.leftReleased = CoreInput.rightReleased = 0;
        ClearClick();
        return right ? 20 : 21;
    }
    if (left && g.menu == kSquadMenu && (g.item == 1 || g.item == 2)) {
        const int16_t code = g.item == 1 ? 31 : 32;
        CoreInput.leftReleased = 0;
        ClearClick();
        ReleaseHeld();
        return code;
    }
    if (left && g.menu == kLeaveMenu && g.item >= 1 && g.item <= 4) {
        // Copied first, because ClearClick sets g.item to zero.
        const int16_t code = g.item;
        CoreInput.leftReleased = 0;
        ClearClick();
        ReleaseHeld();
        return code;
    }
    OutfitLeftClick();
    OutfitRightClick();
    // Holding the button scrolls faster and faster. While it is up, delay and clock stay at 10;
    // once pressed, the first repeat comes when the clock runs out, the next after 9 ticks, then
    // 8, down to 2. Releasing the button restores 10. The delay shrinks wherever the pointer is,
    // but only the arrows scroll.
    if (CountdownClocks[kOutfitRepeatClock] == 0 && CoreInput.leftDown) {
        OutfitAutoScroll();
        if (g.delay > kLeastDelay) --g.delay;
        CountdownClocks[kOutfitRepeatClock] = g.delay;
    } else if (!CoreInput.leftDown) {
        g.delay = kResetDelay;
        CountdownClocks[kOutfitRepeatClock] = kResetDelay;
    }
    return 0;
}
