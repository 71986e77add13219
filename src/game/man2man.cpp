/*
 * Runs the screen on which soldier A trades items with soldier B or with the ground of A's own
 * cell. Man2Man_Open checks the two soldiers, and OpenScreen loads the menus. Man2Man_Step must
 * then be called once per frame until it returns 0. Each step lets MenuUpdate write the clicked
 * menu and item into the shared state, which LeftClick and RightClick turn into lifting, dropping,
 * a change of mode or a sub-screen. An item in transit is recorded as the held item, and Done
 * works only while nothing is held. Changes to the records are made locally first and then passed
 * to Send, which forwards them in network games.
 */
#include "game/man2man.h"

#include <cstdio>

#include "combat/prim_common.h"
#include "core/core.h"
#include "core/log.h"
#include "display/palette.h"
#include "display/ports.h"
#include "display/remap.h"
#include "game/encyclopedia.h"
#include "game/control_panel.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "game/screen_support.h"
#include "game/screens.h"
#include "game/tactical_redraw.h"
#include "map/cells.h"
#include "menu/menu.h"
#include "net/net.h"
#include "platform/platform.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/event_sounds.h"
#include "rules/item_rules.h"
#include "rules/mesh.h"
#include "rules/outfit_shared.h"
#include "rules/rules.h"
#include "rules/turns.h"
#include "sprite/cursor.h"


namespace {

// Menu ids. Each soldier has eight mesh menus in a row, 5 to 12 for A and 17 to 24 for B. B's
// menus fill 15 to 25 without a gap, which SetMode relies on when it shows or hides them in one
// loop.
constexpr int16_t kFigureA = 2, kPortraitA = 3, kDoneMenu = 4, kGaugeA = 13, kModeMenu = 14;
constexpr int16_t kFigureB = 15, kPortraitB = 16, kGaugeB = 25, kGround = 26, kFilter = 101;
constexpr int16_t kFirstMeshA = 5, kFirstMeshB = 17;
// Items of the ground menu: 1 to 5 are the visible rows, 6 takes a held item, 7 and 8 scroll.
constexpr int16_t kRows = 5, kDropSlot = 6, kTowardsFirst = 7, kTowardsLast = 8;
// The mesh menus of a soldier show locations 0, 1, 3, 4, 5, 6, 2, 7.
constexpr int16_t kLocationOfMenu[8] = {0, 1, 3, 4, 5, 6, 2, 7};
// Grid sizes are indexed by the menu's offset from the soldier's first mesh menu, not by location.
// Menu 11 has offset 6, so it shows location 2 with 2 columns and 5 rows.
constexpr int16_t kColumns[8] = {2, 4, 1, 1, 1, 1, 2, 4};
constexpr int16_t kRowsOf[8] = {6, 2, 1, 1, 1, 1, 5, 1};
constexpr int16_t kItemPictures = 88, kEncyclopediaPictures = 176;
constexpr int16_t kSpriteTypes = 21, kFigureBaseA = 63, kFigureBaseB = 198;
constexpr int16_t kPortraitArea = 1, kWeaponArea = 2;
constexpr int16_t kCostWithSoldier = 15, kCostWithGround = 20;
// Values for the repeat clock that paces scrolling while the button is held; Man2Man_Step shortens
// the delay down to kLeastDelay.
constexpr int16_t kStartClock = 15, kFirstDelay = 5, kResetDelay = 10, kLeastDelay = 2;
constexpr int16_t kSoldierMode = 1, kGroundMode = 2;
constexpr int16_t kCanisterCodeGroup = 3;

// The meaning of the five arguments depends on the code, and several events leave the first one 0,
// so compare the existing Send calls before adding another.
enum Event : int32_t {
    kEvClearMeshItem = 1, kEvHeldItem = 2, kEvCanisterFlag = 3, kEvCellCanister = 4, kEvLocKind = 5,
    kEvLocation = 6, kEvPlaceCanister = 7, kEvPlaceInMesh = 9, kEvCellCode = 10,
};

ExchangeState g;
ExchangeEventSender g_sender = NetSendEventAll;
uint8_t g_remapBlue[256], g_remapRed[256];

bool NetworkGame() { return g_GameMode == kModeNetwork; }

// Does nothing outside network games, so callers can send after each change without testing the
// mode themselves.
void Send(int32_t code, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
    if (NetworkGame() && g_sender) g_sender(code, a1, a2, a3, a4, a5);
}

// Menu items are numbered from 1, so 0 stands for no click.
void ClearClick() { g.menu = g.item = 0; }

// A mesh menu's soldier side (0 A, 1 B) and location; false for others.
bool MeshMenu(int16_t menu, int16_t* side, int16_t* location) {
    // Menu 23 lies in B's range 17 to 24 at offset 6, giving side 1 and location 2. Either output
    // pointer may be null.
    for (int16_t s = 0; s < 2; ++s) {
        const int16_t first = s == 0 ? kFirstMeshA : kFirstMeshB;
        if (menu >= first && menu < first + 8) {
            if (side) *side = s;
            if (location) *location = kLocationOfMenu[menu - first];
            return true;
        }
    }
    return false;
}

// Returns -1 for no picture. Item pictures end before the encyclopedia's begin at 176, so master
// 87 gives 175 and master 88 is refused.
int16_t ItemPicture(int16_t master) {
    if (master < 0 || master >= GetMasterCount() || kItemPictures + master >= kEncyclopediaPictures) return -1;
    return int16_t(kItemPictures + master);
}

// Portraits are three images apart, so portrait 4 gives image 12. A soldier with portrait -1 gets
// image 0, and a product that is negative or too large for int16_t gives -1.
int16_t PortraitImage(const MsnChar& c) {
    if (c.portrait == -1) return 0;
    const int32_t image = int32_t(c.portrait) * 3;
    return image >= 0 && image <= INT16_MAX ? int16_t(image) : int16_t(-1);
}

// Sprite types are also three apart: type 20, the highest accepted, gives 123 from A's base and
// 258 from B's.
int16_t FigureSprite(const MsnChar& c, int16_t base) {
    return c.spriteType >= 0 && c.spriteType < kSpriteTypes ? int16_t(c.spriteType * 3 + base) : int16_t(-1);
}

void CursorRemapFor(int16_t state) {
    SetCursorRemap(state == 1 ? g_remapBlue : state == 2 ? g_remapRed : nullptr);
}

// The buffer is made an empty string first, so size must be at least 1.
void ItemName(int16_t item, char* name, size_t size) {
    name[0] = '\0';
    GetItemInstanceName(item, name, size);
}

// False means either no such item or an item without a size; callers then leave the help text
// alone.
bool Footprint(int16_t item, int16_t* w, int16_t* h) {
    const ItemInstance* it = ItemAt(item);
    if (!it) return false;
    *w = GetItemMeshWidth(it->category, it->def);
    *h = GetItemMeshHeight(it->category, it->def);
    return *w > 0 && *h > 0;
}

void FootprintHelp(int16_t menu, int16_t column, int16_t row, int16_t w, int16_t h, const char* text) {
    int16_t columns = 0, rows = 0;
    if (Man2Man_GetMeshMenu(menu, &columns, &rows)) SetFootprintHelp(menu, columns, rows, column, row, w, h, text);
}

// One mesh location of a soldier from his record; 0 for a menu that is no
// mesh menu.
int16_t ShowLocation(int16_t menu, int16_t soldier, int16_t location) {
    // Clears the whole grid before drawing any item. The two passes must stay separate, because
    // the help for one item is set over its full footprint and clearing cell by cell in the same
    // loop could wipe cells already filled.
    int16_t columns = 0, rows = 0, n = 0;
    if (!Man2Man_GetMeshMenu(menu, &columns, &rows)) return 0;
    MenuGetAttr(menu, 0, kMenuAttrItemCount, &n);
    for (int16_t item = 1; item <= n; ++item) {
        MenuSetAttr(menu, item, kAttrSprite2, -1);
        MenuSetAttr(menu, item, kAttrState, 0);
        MenuSetItemHelp(menu, item, "");
    }
    for (int16_t item = 1; item <= n; ++item) {
        int16_t column = 0, row = 0, ox = -1, oy = -1, origin = 0;
        if (!MenuGridCellOfEntry(menu, item, &column, &row)) continue;
        const int16_t inst = GetCharMeshCell(soldier, location, column, row);
        if (inst < 0 || !ItemAt(inst)) continue;
        FindMeshCellOfValue(soldier, location, inst, &ox, &oy);
        // A large item is found in each cell it covers but must be drawn once, at its origin. For
        // a 2 by 2 item at (0, 0), four entries reach this test and only the entry of (0, 0)
        // passes. If the origin search leaves -1, the item is skipped.
        if (ox != column || oy != row || !MenuGridEntryOfCell(menu, 0, ox, oy, &origin) || origin != item) continue;
        MenuSetAttr(menu, item, kAttrSprite2, ItemPicture(GetItemMasterIndex(inst)));
        MenuSetAttr(menu, item, kAttrState, GetItemState(inst));
        int16_t w = 0, h = 0;
        char name[kEquipNameSize];
        ItemName(inst, name, sizeof name);
        if (Footprint(inst, &w, &h)) FootprintHelp(menu, ox, oy, w, h, name);
    }
    MenuInvalidate(menu, 2);
    return 1;
}

int16_t ShowSoldier(int16_t side) {
    const int16_t soldier = side == 0 ? g.a : g.b;
    const int16_t first = side == 0 ? kFirstMeshA : kFirstMeshB;
    // The same index picks the menu and its location, so kLocationOfMenu has to keep the order of
    // the menu ids.
    for (int16_t k = 0; k < 8; ++k)
        if (!ShowLocation(int16_t(first + k), soldier, kLocationOfMenu[k])) return 0;
    return 1;
}

// Called after anything that may fill or empty the hand. Done is offered only with an empty hand,
// so an item in transit cannot be left behind. Holding an item also sets the moved flag for
// Charge, and putting the item back does not clear it.
void DoneGating() {
    MenuSetAttr(kDoneMenu, 1, kAttrEnabled, 0);
    if (g.heldItem < 0) MenuSetAttr(kDoneMenu, 1, kAttrEnabled, 1);
    else g.moved = 1;
}

void DrawGauge(int16_t menu, int16_t soldier) {
    int16_t shown = 0;
    // A hidden menu gets no gauge; B's is hidden in ground mode.
    if (soldier < 0 || !MenuGetAttr(menu, 0, kMenuAttrShown, &shown) || !shown) return;
    DrawLoadGaugeValues(menu, GetCharENC(soldier), GetCharLoad(soldier), &ScreenPort, &DisplayPort);
}

// ---- The ground list ----------------------------------------------------------------------
bool AppendGround(int16_t item, int16_t category) {
    // Skipped items also return true, so false means only that the list refused an entry. The link
    // id carries the item instance, which TakeFromGround and RightClick read back from the clicked
    // row.
    const ItemInstance* it = ItemAt(item);
    if (!it || it->category != category || GetItemArea(it->category, it->def) <= 0) return true;
    const int16_t master = GetItemMasterIndex(item);
    MenuListEntry e;
    MenuListEntryInit(&e);
    e.listKey = kGround;
    e.data = master;
    e.quantity = 1;
    e.icon = master;
    e.tag = it->state;
    e.linkId = item;
    e.textAlign = 2;
    ItemName(item, e.text, sizeof e.text);
    return MenuListAdd(&e) != 0;
}

// Rebuilds the list for the selected filter tab. The outer loop runs over categories, so the first
// tab lists firearms, then ammunition, then melee weapons. With no tab from 1 to 3 selected, the
// list stays empty.
void RefillGround() {
    MenuListRemove(-1, -1);
    const int16_t tab = MenuGetSelectedItem(kFilter);
    static const int16_t kWeapons[] = {kCatFirearms, kCatAmmo, kCatMelee};
    static const int16_t kExplosives[] = {kCatExplosives};
    static const int16_t kEquipment[] = {kCatEquipment};
    const int16_t* cats = nullptr;
    int n = 0;
    if (tab == 1) cats = kWeapons, n = 3;
    else if (tab == 2) cats = kExplosives, n = 1;
    else if (tab == 3) cats = kEquipment, n = 1;
    const MsnChar* a = MsnCharAt(g.a);
    for (int k = 0; k < n && a; ++k) {
        // The two canister calls below take no cell, so A's cell has to be made current first.
        SetCurrentCell(a->cell[0], a->cell[1], a->cell[2]);
        const int16_t count = CountCanisterItems();
        for (int16_t i = 0; i < count; ++i) {
            const int16_t item = GetNthCanisterItem(i, nullptr, nullptr);
            // A refused entry ends only this category; the loop still goes on to the next one.
            if (item >= 0 && !AppendGround(item, cats[k])) break;
        }
    }
    MenuListFillRows(kGround, kRows);
    DoneGating();
}

int16_t FirstShownEntry() { return ItemListFirstShown(kGround); }
int16_t GroundCount() { return ItemListCount(kGround); }
void BindFrom(int16_t first) { ItemListBindFrom(kGround, kRows, first); }

void SetMode(int16_t mode) {
    g.mode = mode;
    const bool soldier = mode == kSoldierMode;
    for (int16_t m = kFigureB; m <= kGaugeB; ++m) MenuSetAttr(m, 0, kMenuAttrShown, soldier ? 1 : 0);
    MenuSetAttr(kModeMenu, 2, kAttrEnabled, soldier ? 1 : 0);
    // Button 1 leads to soldier mode and is offered only in ground mode when there is a B. Button
    // 2 is offered only in soldier mode. Without a B, both are off.
    MenuSetAttr(kModeMenu, 1, kAttrEnabled, soldier || g.b < 0 ? 0 : 1);
    MenuSetAttr(kGround, 0, kMenuAttrShown, soldier ? 0 : 1);
    MenuSetAttr(kFilter, 0, kMenuAttrShown, soldier ? 0 : 1);
    if (!soldier) MenuSetAttr(kGround, kDropSlot, kAttrEnabled, 1);
    ShowSoldier(0);
    if (soldier) ShowSoldier(1);
    else RefillGround();
    MenuInvalidate(-99, -99);
    // The gauges are not drawn here. Man2Man_Step draws them after its next MenuUpdate, so the
    // menus just invalidated are not painted over them.
    g.gaugeRedraw = 1;
}

// ---- Moving items -----------------------------------------------------------------------------
void Hold(int16_t item, int16_t master) {
    // Records the item as held and shows it on the pointer, tinted by its state. It does not take
    // the item out of a mesh or off a cell; Lift and TakeFromGround do that. A negative master
    // borrows the picture of master 0.
    g.heldItem = item;
    g.heldMaster = master;
    CursorRemapFor(GetItemState(item));
    EnableSpriteCursor(int16_t(kItemPictures + (master < 0 ? 0 : master)));
}

void StopHolding() {
    g.heldItem = g.heldMaster = -1;
    CursorRefreshScreen();
}

void PlayHandled(int16_t item) {
    const ItemInstance* it = ItemAt(item);
    if (it) PlayItemSound(it->def, it->category, 3);
}

// A click on any cell of an item lifts the whole item. It fails if the hand is full, the cell is
// empty or the origin can't be found.
bool Lift(int16_t soldier, int16_t location, int16_t menu, int16_t cellItem) {
    int16_t columns = 0, rows = 0, column = 0, row = 0, ox = -1, oy = -1, origin = 0;
    if (g.heldItem >= 0 || !Man2Man_GetMeshMenu(menu, &columns, &rows)) return false;
    if (!MenuGridCellOfEntry(menu, cellItem, &column, &row)) return false;
    const int16_t inst = GetCharMeshCell(soldier, location, column, row);
    if (inst < 0 || !ItemAt(inst)) return false;
    // The origin is searched by the item's value, so this has to happen before ClearMeshItemAt
    // removes it from the mesh.
    FindMeshCellOfValue(soldier, location, inst, &ox, &oy);
    if (ox < 0 || !MenuGridEntryOfCell(menu, 0, ox, oy, &origin)) return false;
    Hold(inst, GetItemMasterIndex(inst));
    PlayHandled(inst);
    MenuSetAttr(menu, origin, kAttrState, 0);
    ClearMeshItemAt(soldier, location, inst);
    Send(kEvClearMeshItem, 0, soldier, location, inst, 0);
    MenuSetAttr(menu, origin, kAttrSprite2, -1);
    MenuInvalidate(menu, 2);
    // The help over the vacated footprint goes from the item's name back to the origin entry's own
    // menu text.
    char text[kMenuTextSize];
    MenuGetItemText(menu, origin, text, sizeof text);
    int16_t w = 0, h = 0;
    if (Footprint(inst, &w, &h)) FootprintHelp(menu, ox, oy, w, h, text);
    DoneGating();
    const MsnChar* c = MsnCharAt(soldier);
    // If this was the item the soldier had in use, his record must stop naming it, since it is no
    // longer in his mesh.
    if (c && c->heldItem == inst) {
        SetCharHeldItem(soldier, -1);
        Send(kEvHeldItem, 0, soldier, -1, 0, 0);
    }
    return true;
}

// The clicked cell becomes the item's origin. If the placement is refused, the item stays in hand
// and false is returned.
bool Drop(int16_t soldier, int16_t location, int16_t menu, int16_t cellItem) {
    int16_t columns = 0, rows = 0, column = 0, row = 0;
    if (g.heldItem < 0 || !Man2Man_GetMeshMenu(menu, &columns, &rows)) return false;
    if (!MenuGridCellOfEntry(menu, cellItem, &column, &row)) return false;
    const int16_t inst = g.heldItem;
    const bool placed = PlaceItemInMeshChecked(soldier, location, column, row, inst) == 1;
    Send(kEvPlaceInMesh, soldier, location, column, row, inst);
    if (placed) {
        int16_t w = 0, h = 0;
        char name[kEquipNameSize];
        ItemName(inst, name, sizeof name);
        if (Footprint(inst, &w, &h)) FootprintHelp(menu, column, row, w, h, name);
        SetItemLocKind(inst, kItemCarried);
        Send(kEvLocKind, 0, inst, kItemCarried, 0, 0);
        // An item's location is read according to its kind: a soldier's index when carried, a
        // packed cell index when on a cell. Kind and location therefore change together.
        SetItemLocation(inst, soldier);
        Send(kEvLocation, 0, inst, soldier, 0, 0);
        MenuSetAttr(menu, cellItem, kAttrSprite2, ItemPicture(g.heldMaster));
        MenuSetAttr(menu, cellItem, kAttrState, GetItemState(inst));
        PlayHandled(inst);
        StopHolding();
    }
    DoneGating();
    return placed;
}

void DropOnGround() {
    const MsnChar* a = MsnCharAt(g.a);
    if (g.heldItem < 0 || !a) return;
    // The ground list shows A's cell, so the item goes there.
    const int16_t inst = g.heldItem;
    const int32_t x = a->cell[0], y = a->cell[1], level = a->cell[2];
    Man2Man_PlaceCanister(inst, x, y, level);
    Send(kEvPlaceCanister, inst, x, y, level, 0);
    if (a->heldItem == inst) {
        SetCharHeldItem(g.a, -1);
        Send(kEvHeldItem, 0, g.a, -1, 0, 0);
    }
    StopHolding();
    // RefillGround rebuilds the list, so the scroll position is saved before it and restored
    // after.
    const int16_t first = FirstShownEntry();
    RefillGround();
    BindFrom(first);
}

void TakeFromGround(int16_t row) {
    // The row's state attribute holds the number of the list entry shown there; below 1 the row is
    // blank. The entry's link id then gives the item instance.
    int16_t entry = 0, inst = -1;
    if (!MenuGetAttr(kGround, row, kAttrState, &entry) || entry < 1 ||
        !MenuListGetAttr(kGround, entry, kListAttrLinkId, &inst))
        return;
    const ItemInstance* it = ItemAt(inst);
    const MsnChar* a = MsnCharAt(g.a);
    // Only an item that still lies on A's cell can be taken.
    if (!it || !a || it->locKind != kItemOnCell || it->location != PackCellIndex(a->cell[0], a->cell[1], a->cell[2])) return;
    PlayHandled(inst);
    // The item leaves the cell before the list is rebuilt. Its location kind is not touched here;
    // it changes when the item is next placed by Drop or Man2Man_PlaceCanister.
    SetItemLocation(inst, -1);
    Send(kEvLocation, 0, inst, -1, 0, 0);
    Hold(inst, GetItemMasterIndex(inst));
    const int16_t first = FirstShownEntry();
    RefillGround();
    // The list is now one entry shorter, so the view moves back by one: first shown 4 becomes 3,
    // while 1 stays 1.
    BindFrom(first > 1 ? int16_t(first - 1) : first);
    if (GroundCount() == 0) {
        UpdateCanisterFlag(a->cell[0], a->cell[1], a->cell[2], 0);
        Send(kEvCanisterFlag, a->cell[0], a->cell[1], a->cell[2], 0, 0);
    }
}

// A pays once for the whole visit, and only if something was held during it. The price follows the
// presence of B, not the mode in use at the end: 15 with a B, even after trading with the ground,
// otherwise 20. Network games charge nothing here.
void Charge() {
    if (NetworkGame() || !g.moved) return;
    PrimPayPoints(g.a, g.b >= 0 ? kCostWithSoldier : kCostWithGround);
}

void Close() {
    // The exchange menus have to go before the control panel's menus are loaded again. Charge must
    // run before this method, which clears the moved flag.
    MenuUnload();
    // The view flipped and redrawn, the panel's menus loaded again.
    if (g.panelState == 2) RedrawViewAndPanel(true);
    CursorRefreshScreen();
    g.moved = 0;
    if (const TeamRecord* t = TeamAt(CurrentSide)) {
        // Loads may have changed, so the move modes of the current side's selected soldier and
        // target soldier are limited again.
        if (MsnCharAt(t->soldier)) LimitMoveModeByLoad(t->soldier);
        if (MsnCharAt(t->targetSoldier)) LimitMoveModeByLoad(t->targetSoldier);
    }
    g_FullRedrawRequest = 1;
    g.open = false;
}

void AutoScroll() {
    if (g.menu != kGround) return;
    if (g.item == kTowardsFirst) MenuListScroll(1, kGround, kRows);
    else if (g.item == kTowardsLast) MenuListScroll(0, kGround, kRows);
}

int16_t OpenScreen(bool again);

// The sub-screens load their own menus; this screen comes back whole.
void RunSubScreen(void (*run)(int16_t, int16_t), int16_t p1, int16_t p2) {
    // The two soldiers, the moved flag and the panel state survive the sub-screen, but OpenScreen
    // picks the mode afresh: with a B, the player returns to soldier mode. If reopening fails
    // before the menus load, open stays false and Man2Man_Step reports the end.
    PortCopyRect(&ScreenPort, &PicPort, &ScreenRect, &ScreenRect);
    MenuUnload();
    g.open = false;
    run(p1, p2);
    OpenScreen(true);
}

// True when the screen closed.
bool LeftClick() {
    // Acts when the button is released, not when it is pressed. The release and the click are both
    // consumed at the end, so one click is handled once.
    if (!CoreInput.leftReleased) return false;
    const int16_t m = g.menu, i = g.item;
    bool closed = false;
    int16_t side = 0, location = 0;
    if (m == kDoneMenu && i == 1) {
        // Done is never offered with an item held.
        if (g.heldItem < 0) {
            Charge();
            Close();
            closed = true;
        }
    } else if (MeshMenu(m, &side, &location) && i >= 1) {
        const int16_t soldier = side == 0 ? g.a : g.b;
        if (soldier >= 0 && (side == 0 || g.mode == kSoldierMode)) {
            // Drop fails at once with an empty hand, which lets Lift try. If Drop fails because
            // the item doesn't fit, Lift refuses too, as the hand is full, so a click never swaps
            // items.
            if (!Drop(soldier, location, m, i)) Lift(soldier, location, m, i);
            DrawGauge(side == 0 ? kGaugeA : kGaugeB, soldier);
        }
    } else if (m == kModeMenu && i == 1 && g.b >= 0) {
        SetMode(kSoldierMode);
    } else if (m == kModeMenu && i == 2) {
        SetMode(kGroundMode);
    } else if (m == kGround) {
        if (i == kDropSlot && g.heldItem >= 0) DropOnGround();
        else if (i == kTowardsFirst) MenuListScroll(1, kGround, kRows);
        else if (i == kTowardsLast) MenuListScroll(0, kGround, kRows);
        else if (i >= 1 && i <= kRows && g.heldItem < 0 && GroundCount() > 0) TakeFromGround(i);
    } else if (m == kFilter && i >= 1 && i <= 3) {
        // The filter menu keeps its own selection, and RefillGround reads the tab from there.
        RefillGround();
    }
    CoreInput.leftReleased = 0;
    ClearClick();
    return closed;
}

void RightClick() {
    if (!CoreInput.rightReleased) return;
    // The click is copied and cleared first, because a sub-screen may run below and this screen's
    // state is set up again on return.
    const int16_t m = g.menu, i = g.item;
    CoreInput.rightReleased = 0;
    ClearClick();
    // With an item in hand, a right click anywhere puts it on A's cell, in soldier mode as well.
    if (g.heldItem >= 0) {
        DropOnGround();
    } else if (m == kFigureA || m == kFigureB) {
        const int16_t soldier = m == kFigureA ? g.a : g.b;
        if (soldier < 0) return;
        ShowBusyCursor();
        RunSubScreen([](int16_t s, int16_t mode) { ShowPersonnelRecord(s, mode); }, soldier, kPersonnelMissionSlot);
        ShowBusyCursor();
    } else if (m == kGround && i >= 1 && i <= kRows && GroundCount() > 0) {
        int16_t entry = 0, inst = -1;
        if (!MenuGetAttr(kGround, i, kAttrState, &entry) || entry < 1 ||
            !MenuListGetAttr(kGround, entry, kListAttrLinkId, &inst))
            return;
        const ItemInstance* it = ItemAt(inst);
        if (!it || it->category == kCatAmmo) return;
        RunSubScreen([](int16_t def, int16_t category) { RunWeaponsEncyclopedia(def, category, 0); }, it->def,
                     it->category);
    }
}

int16_t OpenScreen(bool again) {
    const MsnChar* a = MsnCharAt(g.a);
    const MsnChar* b = g.b >= 0 ? MsnCharAt(g.b) : nullptr;
    if (!a || (g.b >= 0 && !b)) return 0;
    g.gaugeRedraw = 1;
    // The panel state is recorded only on the first opening. Coming back from a sub-screen the
    // panel is already unloaded, and asking again would lose the 2 that tells Close to restore it.
    if (!again) {
        g.panelState = 0;
        const int16_t panel = ControlPanelShown();   // 0 none, 1 loaded and hidden, 2 shown
        if (panel == 1) {
            g.panelState = 1;
        } else if (panel == 2) {
            MenuUnload();
            g.panelState = 2;
        }
    }
    ClearScreenTo(0);
    const double blue = 0.4, red = 0.5;
    BuildRemapTable(g_remapBlue, RemapShiftBlue, &blue);
    BuildRemapTable(g_remapRed, RemapShiftRed, &red);
    // Mesh cells draw an item's state through the menus' remap tables: the
    // same tints as the pointer.
    for (int k = 0; k < 256; ++k) g_MenuRemapState1[k] = g_remapBlue[k], g_MenuRemapState2[k] = g_remapRed[k];
    SetCursorPorts(&ScreenPort, &DisplayPort);
    ClearScreenInput();
    g.heldItem = g.heldMaster = -1;
    ClearClick();
    SetCursorHotSpotMode(kHotSpotTopLeft);
    if (!MenuLoad("M2MExchg.mnu")) {
        MenuLoadSay("*ERROR* File Not Found", "Unable to open M2MExchg");
        return 0;
    }
    // Set as soon as the menus are loaded, so that after a later failure in this method the next
    // Man2Man_Open still unloads them.
    g.open = true;
    MenuBuildDrawStack();
    MenuCenterAll();
    if (!MenuSetSpriteArea(kPortraitArea, PortraitSprites())) LOG_ERR("Could not set portrait memory pointer");
    ClipRect = ScreenRect;
    CountdownClocks[kExchangeRepeatClock] = kStartClock;
    g.delay = kFirstDelay;
    if (!MenuSetSpriteArea(kWeaponArea, WeaponSprites())) {
        LOG_ERR("Could not set portrait memory pointer");
        return 0;
    }
    // Ground rows and mesh cells take their item pictures from the weapon sprites, so the area is
    // bound before any picture is shown.
    for (int16_t r = 1; r <= kRows; ++r) MenuSetAttr(kGround, r, kAttrSpriteArea, kWeaponArea);
    for (int16_t first : {kFirstMeshA, kFirstMeshB})
        for (int16_t m = first; m < first + 8; ++m) {
            int16_t n = 0;
            MenuGetAttr(m, 0, kMenuAttrItemCount, &n);
            for (int16_t item = 1; item <= n; ++item) MenuSetAttr(m, item, kAttrSprite2Area, kWeaponArea);
        }
    if (!ShowSoldier(0)) return 0;
    MenuSetAttr(kFigureA, 0, kMenuAttrSprite, FigureSprite(*a, kFigureBaseA));
    if (!b) {
        SetMode(kGroundMode);
        MenuSetAttr(kModeMenu, 1, kAttrEnabled, 0);
    } else {
        if (!ShowSoldier(1)) return 0;
        SetMode(kSoldierMode);
        MenuSetAttr(kFigureB, 0, kMenuAttrSprite, FigureSprite(*b, kFigureBaseB));
    }
    const Rect16 clip{0, 0, 1024, 768};
    if (!MenuSetClipRect(&clip)) return 0;
    MenuSetAttr(kPortraitA, 1, kAttrSpriteArea, kPortraitArea);
    MenuSetAttr(kPortraitA, 1, kAttrSprite, PortraitImage(*a));
    for (int16_t m : {kPortraitA, kGaugeA, kGaugeB}) MenuSetAttr(m, 0, kMenuAttrSortKey, 1);
    if (b) {
        MenuSetAttr(kPortraitB, 1, kAttrSpriteArea, kPortraitArea);
        MenuSetAttr(kPortraitB, 1, kAttrSprite, PortraitImage(*b));
        MenuSetAttr(kPortraitB, 0, kMenuAttrSortKey, 1);
    }
    g.heldItem = g.heldMaster = -1;
    // Needed in soldier mode too: SetMode fills the list only for the ground, and this call also
    // enables Done through DoneGating.
    RefillGround();
    return 1;
}

}  // namespace

int16_t Man2Man_CenterLayout() { return CenterLayoutOnFirstMenu(26); }

// A menu that is no mesh menu brings up a message box, so callers with an arbitrary menu test it
// with MeshMenu first, as LeftClick does. Menu 17 is offset 0 on B's side and gives 2 columns and
// 6 rows.
int16_t Man2Man_GetMeshMenu(int16_t menu, int16_t* columns, int16_t* rows) {
    int16_t side = 0, location = 0;
    if (!MeshMenu(menu, &side, &location)) {
        plat::MessageBox("ERROR in GETMESHMENU", "ERROR", plat::MB_OK);
        return 0;
    }
    const int16_t k = int16_t(menu - (side == 0 ? kFirstMeshA : kFirstMeshB));
    if (columns) *columns = kColumns[k];
    if (rows) *rows = kRowsOf[k];
    return 1;
}

void Man2Man_PlaceCanister(int32_t item, int32_t x, int32_t y, int32_t level) {
    // The range check comes before the narrowing to int16_t, so an oversized coordinate can't wrap
    // into a valid cell. On bad input nothing changes.
    if (!ItemAt(item) || x < 0 || y < 0 || level < 0 || x >= kMapWidth || y >= kMapHeight || level >= kMapLevels) return;
    const int16_t cx = int16_t(x), cy = int16_t(y), cl = int16_t(level);
    SetItemLocKind(int16_t(item), kItemOnCell);
    SetItemLocation(int16_t(item), PackCellIndex(cx, cy, cl));
    // A cell that already has a canister needs only the item's new location; the flag and the code
    // group are set and sent just for the first item.
    if (IsCellCanister(cx, cy, cl)) return;
    SetCellCanister(cx, cy, cl, 1);
    Send(kEvCellCanister, x, y, level, 1, 0);
    SetCellCodeGroup(cx, cy, cl, kCanisterCodeGroup, 0);
    Send(kEvCellCode, x, y, level, kCanisterCodeGroup, 0);
}

int16_t Man2Man_Open(int16_t a, int16_t b) {
    // The old menus must be unloaded before the state is reset, because the reset discards the
    // open flag that shows they are loaded.
    if (g.open) {
        MenuUnload();
        g.open = false;
    }
    g = ExchangeState{};
    // B may be -1 for an exchange with the ground alone. Trading with oneself is refused.
    if (!MsnCharAt(a) || (b != -1 && (!MsnCharAt(b) || b == a))) return 0;
    g.a = a;
    g.b = b;
    return OpenScreen(false);
}

int16_t Man2Man_Step() {
    if (!g.open) return 0;
    CorePumpMessage();
    MenuUpdate(&ScreenPort, &DisplayPort, &PicPort, &GeneralPort, &g.menu, &g.item);
    // Gauges are drawn straight to the ports, so they follow MenuUpdate. A click reported in the
    // same frame is dropped.
    if (g.gaugeRedraw) {
        DrawGauge(kGaugeA, g.a);
        if (g.b >= 0) DrawGauge(kGaugeB, g.b);
        g.gaugeRedraw = 0;
        ClearClick();
    }
    if (LeftClick()) return 0;
    RightClick();
    // A right click may have run a sub-screen after which this screen could not be reopened.
    if (!g.open) return 0;
    // While the button is held, each expiry of the clock scrolls once and shortens the next wait.
    // From the opening delay of 5 the waits become 4, 3, 2 and stay at 2. Once the button is up
    // and the clock has run out, the delay returns to 10.
    if (CountdownClocks[kExchangeRepeatClock] == 0 && CoreInput.leftDown) {
        AutoScroll();
        if (g.delay > kLeastDelay) --g.delay;
        CountdownClocks[kExchangeRepeatClock] = g.delay;
    } else if (!CoreInput.leftDown && CountdownClocks[kExchangeRepeatClock] == 0) {
        g.delay = kResetDelay;
        CountdownClocks[kExchangeRepeatClock] = kResetDelay;
    }
    return 1;
}

// Passing null restores the network sender.
void Man2ManSetEventSender(ExchangeEventSender sender) { g_sender = sender ? sender : NetSendEventAll; }
const ExchangeState& Man2ManCurrent() { return g; }
void Man2ManResetForTests() {
    g = ExchangeState{};
    g_sender = NetSendEventAll;
}
KEZ_REGISTER_TEST_RESET(g_man2ManResetRegistered, Game, &Man2ManResetForTests);
