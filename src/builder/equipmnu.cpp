// The builder's equipment screen.
#include "builder/equipmnu.h"

#include <cstdio>
#include <cstring>
#include <deque>

#include "core/core.h"
#include "core/log.h"
#include "core/texts.h"
#include "display/ports.h"
#include "map/characters.h"
#include "menu/menu.h"
#include "platform/dialog.h"
#include "platform/platform.h"
#include "records/items.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/event_sounds.h"
#include "rules/mesh.h"
#include "rules/outfit_shared.h"
#include "rules/rules.h"
#include "sprite/cursor.h"

namespace {

// Equips one soldier from a stock of items: an item goes from a list row to the cursor and on into
// the soldier's mesh, or back. The state is kept in g, where held is the master index on the
// cursor (below 0 for none) and decides what a click does. OpenEquipmentScreen must succeed first,
// EquipmentScreenFrame then runs until it returns 1, and CloseEquipmentScreen ends the session;
// RunEquipmentScreen does all three. Mouse clicks and scripted clicks end in the same two click
// functions.
constexpr int16_t kStock = 6;
constexpr int16_t kRows = 5, kReturnSlot = 6, kTowardsFirst = 7, kTowardsLast = 8;
constexpr int16_t kPortraitMenu = 2, kPortraitItem = 2;
constexpr int16_t kSquadMenu = 3, kLeaveMenu = 4, kFigureMenu = 15, kGaugeMenu = 16, kTabMenu = 20;
constexpr int16_t kStartCount = 550;
constexpr int16_t kItemPictures = 88;
constexpr int16_t kFigureBase = 87, kSpriteTypes = 21;
constexpr int16_t kPortraitArea = 1;
constexpr int16_t kFirstPortraitImage = 3, kLastPortraitImage = 264;
// A held scroll button starts at the first delay and shortens it by one with each repeat, down to
// the second.
constexpr int16_t kRepeatDelay = 50, kLeastDelay = 2;
constexpr int16_t kLeaveHelpText = 72;

EquipMenuState g;
std::deque<EquipMenuAction> g_script;
bool g_scripted = false;

// One scripted action a frame: true when the user leaves.
bool ScriptStep() {
    // An empty script counts as leaving, so a scripted run ends even when its actions hold no way
    // out.
    if (g_script.empty()) return true;
    const EquipMenuAction a = g_script.front();
    g_script.pop_front();
    switch (a.kind) {
    case EquipMenuAction::Left:
        // EquipMenuLeftClick returns nothing and so cannot end the screen; the leave button has to
        // be recognised here, as EquipmentScreenFrame does for the mouse.
        if (a.menu == kLeaveMenu && a.item == 1) return true;
        EquipMenuLeftClick(a.menu, a.item);
        break;
    case EquipMenuAction::Right:
        EquipMenuRightClick(a.menu, a.item);
        break;
    case EquipMenuAction::Quit:
        return true;
    case EquipMenuAction::Shot: {
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        if (plat::CaptureWindow(&rgb, &w, &h)) plat::WritePng(a.path, rgb, w, h);
        break;
    }
    case EquipMenuAction::Mouse:
        // These only queue input. Later frames handle it, and InputWaiting holds back the next
        // action until they have.
        plat::InjectMouseMove(a.x, a.y);
        plat::InjectMouseButton(a.button, true, a.x, a.y, 1);
        plat::InjectMouseButton(a.button, false, a.x, a.y, 1);
        break;
    case EquipMenuAction::Type:
        plat::InjectText(a.path);
        break;
    case EquipMenuAction::Probe:
        if (a.probe) a.probe();
        break;
    }
    return false;
}

// Input handed in by a script and not taken yet.
bool InputWaiting() {
    plat::Msg m;
    // The last argument leaves the message in the queue, so the check does not take input away
    // from the frame. Keyboard and mouse messages are two separate ranges.
    return plat::PeekMessage(&m, 0, plat::WM_KEYDOWN, plat::WM_SYSCHAR, false) ||
           plat::PeekMessage(&m, 0, plat::WM_MOUSEMOVE, plat::WM_MOUSEWHEEL, false);
}


// ---- The stock list -------------------------------------------------------------------------
bool Offered(int16_t master, int16_t* category, int16_t* def) {
    // The entry is looked up first because it fills the category and def that GetItemArea reads.
    // An item without an area is left out, even with stock.
    return OutfitMasterEntry(master, category, def) && g.stock[master] > 0 && GetItemArea(*category, *def) > 0;
}

bool AppendRow(int16_t master) {
    MenuListEntry e;
    MenuListEntryInit(&e);
    e.listKey = kStock;
    // The master index is the row's key: EntryOf searches for it and TakeFromStock reads it back.
    e.data = master;
    e.quantity = g.stock[master];
    e.icon = master;
    OutfitMasterName(master, e.text, sizeof e.text);
    return MenuListAdd(&e) != 0;
}

// An item that is not offered counts as success, so the fill goes on; false means only that a row
// could not be added.
bool AppendIfOffered(int16_t master) {
    int16_t category = -1, def = -1;
    return !Offered(master, &category, &def) || AppendRow(master);
}

// Adds the offered items of one category in master order. With byAmmo, only those whose grouping
// ammunition equals ammo are taken; without it, ammo is ignored.
bool AppendCategory(int16_t wanted, bool byAmmo, int16_t ammo) {
    const int16_t n = GetMasterCount();
    for (int16_t m = 0; m < n; ++m) {
        int16_t category = -1, def = -1;
        if (!OutfitMasterEntry(m, &category, &def) || category != wanted) continue;
        if (byAmmo && OutfitGroupingAmmo(def) != ammo) continue;
        if (!AppendIfOffered(m)) return false;
    }
    return true;
}

bool FillTab(int16_t tab) {
    if (!MenuListRemove(-1, -1)) return false;
    bool ok = true;
    // Tab 1 puts the firearms in front of their ammunition: for an ammunition with def 4 come the
    // firearms grouped under 4, then the ammunition itself. Firearms grouped under -1 follow after
    // all of these, and melee weapons come last.
    if (tab == 1) {
        const int16_t n = GetMasterCount();
        for (int16_t m = 0; ok && m < n; ++m) {
            int16_t category = -1, def = -1;
            if (!OutfitMasterEntry(m, &category, &def) || category != kCatAmmo) continue;
            ok = AppendCategory(kCatFirearms, true, def) && AppendIfOffered(m);
        }
        ok = ok && AppendCategory(kCatFirearms, true, -1) && AppendCategory(kCatMelee, false, 0);
    } else if (tab == 2) {
        ok = AppendCategory(kCatExplosives, false, 0);
    } else if (tab == 3) {
        ok = AppendCategory(kCatEquipment, false, 0);
    }
    // The tab and its rows are set even when a row could not be added, so the screen shows what
    // did get into the list.
    g.tab = tab;
    MenuListFillRows(kStock, kRows);
    return ok;
}

// The list entry (1-based) of a master index, 0 none.
int16_t EntryOf(int16_t master) {
    int16_t n = 0;
    return MenuListGetAttr(kStock, master, kListFindData, &n) && n > 0 ? n : 0;
}

void ShowReturnSlot(int16_t on) { MenuSetAttr(kStock, kReturnSlot, kAttrEnabled, on); }

void CursorWithItem(int16_t master) {
    SetCursorRemap(nullptr);
    // Item pictures follow the master order from the base number: master 5 uses sprite 93.
    EnableSpriteCursor(int16_t(kItemPictures + master));
}

void GaugeNow() {
    DrawLoadGaugeValues(kGaugeMenu, GetCharENC(g.soldier), GetCharLoad(g.soldier), &ScreenPort, &DisplayPort);
}

// Clears the cursor without counting the item anywhere. Callers must first have put it into the
// stock or the mesh, or it is lost.
void StopHolding() {
    g.held = -1;
    CursorRefreshScreen();
    ShowReturnSlot(0);
}

void ReturnToStock() {
    if (g.held < 0 || g.held >= kMasterListSize) return;
    const int16_t master = g.held;
    // At the largest count the number stays as it is; wrapping to a negative value would make
    // Offered refuse the item.
    if (g.stock[master] < INT16_MAX) ++g.stock[master];
    if (const int16_t entry = EntryOf(master); entry > 0) {
        MenuListSetAttr(kStock, entry, kListAttrQuantity, g.stock[master], nullptr);
    } else {
        // A row taken to nothing comes back at the end, with what it has.
        int16_t category = -1, def = -1;
        if (Offered(master, &category, &def) && AppendRow(master)) ItemListBindFrom(kStock, kRows, ItemListFirstShown(kStock));
    }
    StopHolding();
}

void TakeFromStock(int16_t row) {
    int16_t entry = 0, master = -1;
    // The state of a stock row is the 1-based list entry it shows; a value below 1 means that the
    // row is empty.
    if (!MenuGetAttr(kStock, row, kAttrState, &entry) || entry < 1) return;
    if (!MenuListGetAttr(kStock, entry, kListAttrData, &master)) return;
    int16_t category = -1, def = -1;
    if (!Offered(master, &category, &def)) return;
    g.held = master;
    if (--g.stock[master] > 0) {
        MenuListSetAttr(kStock, entry, kListAttrQuantity, g.stock[master], nullptr);
    } else {
        // The list is about to lose an entry, so the view steps back by one: a first shown entry
        // of 4 becomes 3, while 1 stays 1.
        const int16_t first = ItemListFirstShown(kStock);
        MenuListRemoveEntry(kStock, entry);
        ItemListBindFrom(kStock, kRows, first > 1 ? int16_t(first - 1) : first);
    }
    PlayItemSound(def, category, 3);
    CursorWithItem(master);
    ShowReturnSlot(1);
}

// ---- The mesh -------------------------------------------------------------------------------
// The mission's soldier: the cell holds an item instance, its picture is
// drawn at the first cell that holds the same instance.
bool MissionMeshItemAt(int16_t soldier, int16_t location, int16_t column, int16_t row, int16_t* master, int16_t* ox,
                       int16_t* oy) {
    const int16_t instance = GetCharMeshCell(soldier, location, column, row);
    if (instance < 0) return false;
    FindMeshCellOfValue(soldier, location, instance, ox, oy);
    *master = GetItemMasterIndex(instance);
    return true;
}

void DrawMeshLocation(int16_t menu) {
    const int16_t location = OutfitLocationOfMenu(menu);
    if (location >= 0) OutfitDrawMesh(menu, g.soldier, location, MissionMeshItemAt);
}

void DrawAllMeshes() {
    for (int16_t location = 0; location < kMeshLocations; ++location) DrawMeshLocation(OutfitMenuOfLocation(location));
}

// Turns the clicked menu entry into a column and row and lets PlaceNewEquipInMeshLocation decide
// whether the item can go there. On any failure the item stays on the cursor and false is
// returned.
bool DropIntoMesh(int16_t location, int16_t menu, int16_t item) {
    int16_t column = 0, row = 0, columns = 0, rows = 0;
    if (g.held < 0 || !Outfit_GetMeshMenu(menu, &columns, &rows)) return false;
    if (!MenuGridCellOfEntry(menu, item, &column, &row)) return false;
    if (PlaceNewEquipInMeshLocation(g.soldier, location, g.held, column, row) != 1) return false;
    int16_t category = -1, def = -1;
    // The sound needs g.held, so it comes before StopHolding sets that to -1.
    if (OutfitMasterEntry(g.held, &category, &def)) PlayItemSound(def, category, 3);
    StopHolding();
    DrawMeshLocation(menu);
    return true;
}

// Takes an item out of the mesh, only with a free cursor. The cell holds an item instance, so a
// click on any cell the item covers picks up the whole item.
bool PickFromMesh(int16_t location, int16_t menu, int16_t item) {
    int16_t column = 0, row = 0;
    if (g.held >= 0 || !MenuGridCellOfEntry(menu, item, &column, &row)) return false;
    const int16_t instance = GetCharMeshCell(g.soldier, location, column, row);
    if (instance < 0) return false;
    const int16_t master = GetItemMasterIndex(instance);
    // ReturnToStock ignores an index outside the stock table, so an item with such an index could
    // not be put back from the cursor.
    if (master < 0 || master >= kMasterListSize) return false;
    // g.held is set only after the removal has worked; otherwise the item would be in the mesh and
    // on the cursor at once.
    if (RemoveMeshItemAt(g.soldier, location, instance) < 0) return false;
    g.held = master;
    DrawMeshLocation(menu);
    CursorWithItem(master);
    ShowReturnSlot(1);
    return true;
}

// ---- The portrait -------------------------------------------------------------------------
int16_t PortraitImage() {
    const int16_t p = GetCharPortrait(g.soldier);
    // Portrait p uses sprite 3 * p, so 3 to 264 stand for portraits 1 to 88. The product is 32
    // bits wide so that a large p cannot wrap into the valid range; 89 gives 267 and falls back to
    // 3.
    const int32_t image = int32_t(p) * 3;
    return p < 1 || image > kLastPortraitImage ? kFirstPortraitImage : int16_t(image);
}

void StepPortrait(bool forward) {
    int16_t image = PortraitImage();
    // Both directions wrap: forward from 264 leads to 3, back from 3 leads to 264. The soldier
    // stores the image divided by 3, which PortraitImage multiplies again.
    if (forward) image = image >= kLastPortraitImage ? kFirstPortraitImage : int16_t(image + 3);
    else image = image <= kFirstPortraitImage ? kLastPortraitImage : int16_t(image - 3);
    SetCharPortrait(g.soldier, int16_t(image / 3));
    MenuSetAttr(kPortraitMenu, kPortraitItem, kAttrSprite, image);
    MenuInvalidate(kPortraitMenu, 2);
}

}  // namespace

const EquipMenuState& EquipMenuCurrent() { return g; }

// The master index a visible stock row shows, or -1 when the row has no list entry.
int16_t EquipMenuRowMaster(int16_t row) {
    int16_t entry = 0, master = -1;
    if (!MenuGetAttr(kStock, row, kAttrState, &entry) || entry < 1 ||
        !MenuListGetAttr(kStock, entry, kListAttrData, &master))
        return -1;
    return master;
}

void EquipMenuLeftClick(int16_t m, int16_t i) {
    if (!g.open) return;
    if (m == kPortraitMenu && i == kPortraitItem) {
        if (g.held < 0) StepPortrait(true);
    } else if (m == kTabMenu && i >= 1 && i <= 3) {
        FillTab(i);
    } else if (m == kStock) {
        if (i >= 1 && i <= kRows && g.held < 0 && ItemListCount(kStock) > 0) TakeFromStock(i);
        else if (i == kReturnSlot && g.held >= 0) ReturnToStock();
        else if (i == kTowardsFirst) MenuListScroll(1, kStock, kRows);
        else if (i == kTowardsLast) MenuListScroll(0, kStock, kRows);
    } else if (const int16_t location = OutfitLocationOfMenu(m); location >= 0 && i >= 1) {
        // One click serves both ways. With a free cursor the drop fails and the pick is tried;
        // with an item that does not fit, the pick refuses too, so nothing moves.
        if (!DropIntoMesh(location, m, i)) PickFromMesh(location, m, i);
        GaugeNow();
    }
}

void EquipMenuRightClick(int16_t m, int16_t i) {
    if (!g.open) return;
    // A held item comes first: a right click anywhere, even on the portrait, puts it back instead
    // of stepping the portrait.
    if (g.held >= 0) {
        ReturnToStock();
    } else if (m == kPortraitMenu && i == kPortraitItem) {
        StepPortrait(false);
    }
}

int16_t OpenEquipmentScreen(int16_t soldier) {
    // The old session has to be closed before g is overwritten, since closing relies on g.open and
    // g.held.
    if (g.open) CloseEquipmentScreen();
    if (!MsnCharAt(soldier)) return 0;
    g = EquipMenuState{};
    g.soldier = soldier;
    for (int16_t& s : g.stock) s = kStartCount;
    SetCursorPorts(&ScreenPort, &DisplayPort);
    // A button release left over from before would otherwise be handled by the first frame as a
    // click on this screen.
    CoreInput.leftPressed = CoreInput.leftReleased = CoreInput.leftDown = 0;
    CoreInput.rightPressed = CoreInput.rightReleased = CoreInput.rightDown = 0;
    CoreInput.lastChar = 0;
    SetCursorHotSpotMode(kHotSpotTopLeft);
    if (!MenuLoad("exchange.mnu")) {
        MenuLoadSay("*ERROR* File Not Found", "Unable to open exchange");
        return 0;
    }
    // Set only once the menus are loaded, so that after a failed load CloseEquipmentScreen does
    // not unload anything.
    g.open = true;
    MenuBuildDrawStack();
    // The menus are laid out for 640 x 480 and centred on the display, as
    // the game's outfitting screen does.
    MenuCenterAll();
    const Rect16 clip{0, 0, 640, 512};
    MenuSetClipRect(&clip);
    CountdownClocks[kEquipMenuRepeatClock] = kRepeatDelay;
    g.delay = kRepeatDelay;
    OutfitIdentityRemaps();

    // No squad to choose and nothing but "leave" to leave by.
    MenuSetAttr(kSquadMenu, 0, kMenuAttrShown, 0);
    for (int16_t item = 1; item <= 2; ++item) MenuSetAttr(kSquadMenu, item, kAttrEnabled, 0);
    // Hidden: a switched-off button with a second picture is never drawn.
    // Its own picture stays: a button without one would show its
    // switched-off frame, picture -1 + 2, which is another sprite of the
    // sheet at the screen's top left.
    for (int16_t item = 2; item <= 4; ++item) {
        int16_t face = -1;
        MenuGetAttr(kLeaveMenu, item, kAttrSprite, &face);
        MenuSetAttr(kLeaveMenu, item, kAttrEnabled, 0);
        MenuSetAttr(kLeaveMenu, item, kAttrSprite2, face > 0 ? face : int16_t(1));
        MenuSetItemText(kLeaveMenu, item, "");
    }
    char help[kMenuTextSize] = "";
    if (GetTextString(kLeaveHelpText, help, sizeof help) > 0) MenuSetItemHelp(kLeaveMenu, 1, help);

    FillTab(1);
    for (int16_t tab = 1; tab <= 3; ++tab) MenuSetAttr(kTabMenu, tab, kAttrState, tab == 1 ? 1 : 0);
    ShowReturnSlot(0);

    const int16_t classCode = GetCharacterClassCode(soldier);
    // Eight class codes share a figure: code 17 gives type 2 and sprite 89. A negative code or a
    // type above 20 gives -1 instead of a figure.
    const int16_t type = classCode >= 0 ? int16_t(classCode / 8) : int16_t(-1);
    MenuSetAttr(kFigureMenu, 1, kAttrSprite2, type >= 0 && type < kSpriteTypes ? int16_t(kFigureBase + type) : int16_t(-1));
    MenuSetAttr(kFigureMenu, 0, kMenuAttrSortKey, 1);

    MenuInvalidate(-99, -99);
    for (int16_t r = 1; r <= kRows; ++r) MenuSetItemParam(kStock, r, '#', int16_t(297 + r), 0);
    // A failure here is only logged; the screen still opens.
    if (!MenuSetSpriteArea(kPortraitArea, PortraitSprites())) LOG_ERR("Could not set portrait memory pointer");
    MenuSetAttr(kPortraitMenu, kPortraitItem, kAttrSpriteArea, kPortraitArea);
    OutfitSetItemSprites(kStock, kRows);
    MenuSetAttr(kPortraitMenu, kPortraitItem, kAttrSprite, PortraitImage());
    DrawAllMeshes();

    MenuSetAttr(kGaugeMenu, 0, kMenuAttrSortKey, 1);
    MenuSetAttr(kTabMenu, 0, kMenuAttrSortKey, 4);
    for (int16_t m = 9; m <= 12; ++m) MenuSetAttr(m, 0, kMenuAttrSortKey, 5);
    GaugeNow();
    int16_t menu = 0, item = 0;
    MenuUpdate(&ScreenPort, &DisplayPort, &PicPort, &ButtonPort, &menu, &item);
    // That first update drew the gauge menu's own picture over the gauge.
    g.gaugeRedraw = true;
    return 1;
}

int16_t EquipmentScreenFrame() {
    if (!g.open) return 1;
    if (g.held >= 0) MenuSetPlacement(kStock, kReturnSlot, 1, -2, -2, -2, -2, -2, -2);
    CorePumpMessage();
    // Finds the menu and item under the pointer, which the click and repeat handling below relies
    // on.
    MenuUpdate(&ScreenPort, &DisplayPort, &PicPort, &ButtonPort, &g.menu, &g.item);
    // The gauge has to be drawn after MenuUpdate, which would cover it, and before the frame is
    // presented.
    if (g.gaugeRedraw) {
        GaugeNow();
        g.gaugeRedraw = false;
    }
    plat::FlushPresent();
    if (CoreInput.leftReleased) {
        // Cleared so that the next frame does not handle the same click again.
        CoreInput.leftReleased = 0;
        if (g.menu == kLeaveMenu && g.item == 1) return 1;
        EquipMenuLeftClick(g.menu, g.item);
        // With the pair at 0, a right release in the same frame can still return a held item but
        // cannot step the portrait.
        g.menu = g.item = 0;
    }
    if (CoreInput.rightReleased) {
        CoreInput.rightReleased = 0;
        EquipMenuRightClick(g.menu, g.item);
        g.menu = g.item = 0;
    }
    if (CoreInput.lastChar == 'Q' || CoreInput.lastChar == 'q') {
        CoreInput.lastChar = 0;
        return 1;
    }
    // While the button stays down, each run-out of the clock scrolls once and starts a shorter
    // wait: 49 after the first repeat, then 48, and so on down to 2.
    if (CountdownClocks[kEquipMenuRepeatClock] == 0 && CoreInput.leftDown) {
        if (g.menu == kStock && g.item == kTowardsFirst) MenuListScroll(1, kStock, kRows);
        else if (g.menu == kStock && g.item == kTowardsLast) MenuListScroll(0, kStock, kRows);
        if (g.delay > kLeastDelay) --g.delay;
        CountdownClocks[kEquipMenuRepeatClock] = g.delay;
    } else if (!CoreInput.leftDown) {
        // With the button up the full delay is set again in each frame, so a new press waits the
        // whole time before it repeats.
        g.delay = kRepeatDelay;
        CountdownClocks[kEquipMenuRepeatClock] = kRepeatDelay;
    }
    // A scripted user acts once what the frame got has been handled.
    if (g_scripted && !InputWaiting() && ScriptStep()) return 1;
    return 0;
}

void CloseEquipmentScreen() {
    if (!g.open) return;
    // Nothing is lost: an item on the pointer goes back to the stock.
    if (g.held >= 0) ReturnToStock();
    // A held item must be returned before this, because ReturnToStock still updates the menu list
    // and the return slot.
    MenuUnload();
    CursorRefreshScreen();
    g.open = false;
}

// Replaces any script still queued. An empty list counts as a script too: the screen then leaves
// as soon as no input is waiting.
void SetEquipMenuScript(const std::vector<EquipMenuAction>& actions) {
    g_script.assign(actions.begin(), actions.end());
    g_scripted = true;
}

int16_t RunEquipmentScreen(int16_t soldier) {
    if (!OpenEquipmentScreen(soldier)) return 0;
    // With neither a user nor a script nothing would end the loop, so the screen is noted and
    // closed without running a frame.
    if (!g_scripted && !plat::DialogsInteractive()) plat::NoteUnscriptedDialog("equipment screen");
    else
        while (!EquipmentScreenFrame()) {
        }
    // A script serves one run; the next one needs a new call of SetEquipMenuScript.
    g_scripted = false;
    g_script.clear();
    CloseEquipmentScreen();
    return 1;
}

void ResetEquipMenuForTests() {
    if (g.open) {
        // The held item is not returned first, since the whole state, stock included, is thrown
        // away below.
        MenuUnload();
        g.open = false;
    }
    g = EquipMenuState{};
    g_script.clear();
    g_scripted = false;
}
KEZ_REGISTER_TEST_RESET(g_equipMenuResetRegistered, Builder, &ResetEquipMenuForTests);
