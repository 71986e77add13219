// The game's modal message box over "gendial.mnu": menu 2 holds the rows 1
// to 7 of its list (list key 2), the arrows 10 (back) and 11 (forward), the
// scroll bar 12 and the buttons 13, 14 and 15 answering 1, 2 and -1.
#include <cstring>
#include <string>

#include "core/core.h"
#include "core/texts.h"
#include "core/types.h"
#include "display/ports.h"
#include "menu/game_dialog.h"
#include "menu/menu.h"
#include "records/game_state.h"
#include "records/soldier.h"
#include "records/team.h"

namespace {
// Builds a message box from a menu file and runs its own loop until an answer other than 0 comes
// back. ShowGameDialog stores the request in g_dialog, builds the menu, then hands what MenuUpdate
// reports first to GameDialogOnClick and then to GameDialogOnHeld. A click on an item row unloads
// the menu, runs the encyclopedia and builds the dialog again from g_dialog, so that state must be
// set before the loop starts. The soldier's items and the calls into the rest of the game go
// through two seats, which start with headless implementations.
HeadlessSoldierItems g_headlessSoldierItems;
HeadlessDialogHost g_headlessDialogHost;
}  // namespace
ImplSeat<ISoldierItems> g_SoldierItemsSeat{g_headlessSoldierItems};
ImplSeat<IDialogHost> g_DialogHostSeat{g_headlessDialogHost};

namespace {

constexpr int16_t kDialogMenu = 2;
constexpr int16_t kRows = 7;
constexpr int16_t kTextColour = 246;
constexpr int16_t kHeadColour = 249;
constexpr int16_t kScanEsc = 1;
constexpr int16_t kScanEnter = 28;

// What the dialog keeps while it is open, to build itself again after the
// encyclopedia. The text is copied: the caller's may be a temporary.
struct DialogState {
    std::string text;
    // Type 1 adds button 15, type 2 adds button 14, type 3 switches off 13 to 15, and type 4 lists
    // the selected soldier's items under the text.
    int16_t type = 0;
    // A nonzero value settles the tactical view before the dialog opens, but only 1 copies the
    // picture back and restores the view afterwards.
    int16_t tactical = 0;
};
DialogState g_dialog;

// Categories in the order the dialog lists them: equipment, explosives,
// firearms, ammunition, melee.
constexpr int16_t kCategoryOrder[] = {5, 2, 1, 4, 3};

// Tag and data carry the definition and the category, which GameDialogOnClick reads back to call
// the encyclopedia.
void AddItemRow(int16_t menu, const GameDialogItem& item) {
    MenuListEntry e;
    MenuListEntryInit(&e);
    e.listKey = menu;
    e.tag = item.definition;
    e.data = item.category;
    e.quantity = 1;
    e.textColour = kTextColour;
    e.textAlign = 1;
    // The name may fill its array without a terminator, so it is copied into a buffer one byte
    // longer and closed there.
    char name[sizeof item.name + 1];
    std::memcpy(name, item.name, sizeof item.name);
    name[sizeof item.name] = 0;
    MenuListAddWrappedAt(menu, 1, kRows, &e, name);
}

// The items on the soldier's cell (carried 0) or those he carries.
void ListItems(int16_t menu, int16_t category, int16_t soldier, bool carried) {
    if (soldier < 0) return;
    ISoldierItems& items = SoldierItems();
    const int16_t first = carried ? 1 : 0;
    const int16_t n = carried ? items.CarriedItemCount(soldier) : items.GroundItemCount(soldier);
    // Ground items are numbered from 0 and carried items from 1: with n at 3 the loop asks for 0,
    // 1, 2 on the ground but for 1, 2, 3 carried.
    for (int16_t k = first; first == 0 ? k < n : k <= n; ++k) {
        GameDialogItem item;
        // An index that yields no item is passed over and the loop goes on, so a gap does not cut
        // off the items after it.
        if (!(carried ? items.CarriedItem(soldier, k, &item) : items.GroundItem(soldier, k, &item))) continue;
        if (item.category == category && item.area > 0) AddItemRow(menu, item);
    }
}

bool EndKey(uint8_t scan) { return scan == kScanEsc || scan == kScanEnter; }

// The current side's selected soldier, -1 when there is none.
int16_t SelectedSoldier() {
    const TeamRecord* t = TeamAt(CurrentSide);
    return t && MsnCharAt(t->soldier) ? t->soldier : int16_t(-1);
}

}  // namespace

void GameDialogListGroundItems(int16_t menu, int16_t category, int16_t soldier) {
    ListItems(menu, category, soldier, false);
}

void GameDialogListCarriedItems(int16_t menu, int16_t category, int16_t soldier) {
    ListItems(menu, category, soldier, true);
}

void GameDialogUpdateArrows() {
    // Direction 0 is forward and 1 is back, as in the MenuListScroll calls. Forward also counts -2
    // as scrollable, while back accepts only 1.
    const int16_t forward = MenuListCanScroll(0, kDialogMenu, kRows);
    MenuSetAttr(kDialogMenu, 11, kAttrEnabled, forward == 1 || forward == -2 ? 1 : 0);
    MenuSetAttr(kDialogMenu, 10, kAttrEnabled, MenuListCanScroll(1, kDialogMenu, kRows) == 1 ? 1 : 0);
}

// Loads the menu afresh and fills the list before it sets the arrows, because they depend on what
// the list holds. A null text counts as empty, and the third argument has no effect on what is
// built.
void GameDialogBuild(const char* text, int16_t type, int16_t) {
    MenuLoadOrEnd("gendial.mnu", "Unable to open MainMenu");
    MenuBuildDrawStack();
    MenuCenterAll();
    MenuListRemove(-1, -1);
    if (!text) text = "";
    if (type == 4) {
        MenuListAddWrapped(kDialogMenu, 1, kRows, kHeadColour, 1, text, 1);
        // Without a selected soldier the dialog lists no items.
        const int16_t soldier = SelectedSoldier();
        if (soldier >= 0) {
            // Each call scans the soldier's ground items for one category, so the rows come out
            // grouped in the order of kCategoryOrder, not in the order the items lie.
            for (int16_t c : kCategoryOrder) GameDialogListGroundItems(kDialogMenu, c, soldier);
            std::string carried;
            GetTextString(252, &carried);
            MenuListAddWrapped(kDialogMenu, 1, kRows, kHeadColour, 1, carried.c_str(), 1);
            for (int16_t c : kCategoryOrder) GameDialogListCarriedItems(kDialogMenu, c, soldier);
        }
    } else {
        MenuListAddWrapped(kDialogMenu, 1, kRows, kTextColour, 1, text, 1);
    }
    GameDialogUpdateArrows();
    // Buttons 14 and 15 start switched off and the branch below turns on at most one of them.
    // Button 13 is touched only for type 3.
    for (int16_t item : {int16_t(15), int16_t(14)}) {
        MenuSetAttr(kDialogMenu, item, kAttrEnabled, 0);
        MenuSetAttr(kDialogMenu, item, kAttrHoverHelp, 0);
    }
    if (type == 1 || type == 2) {
        const int16_t item = type == 1 ? 15 : 14;
        MenuSetAttr(kDialogMenu, item, kAttrEnabled, 1);
        MenuSetAttr(kDialogMenu, item, kAttrHoverHelp, 1);
    } else if (type == 3) {
        for (int16_t item : {int16_t(15), int16_t(14), int16_t(13)}) MenuSetAttr(kDialogMenu, item, kAttrEnabled, 0);
    }
}

// Returns 0 to keep the dialog open. After a release the pressed pair and leftReleased are
// cleared, so the next turn of the loop does not act on the same click again.
int16_t GameDialogOnClick(int16_t* pressedMenu, int16_t* pressedItem) {
    int16_t answer = 0;
    // A dialog without a button ends on Esc, Enter or a click.
    if (g_dialog.type == 3 && (EndKey(CoreInput.scanCode) || CoreInput.leftReleased)) answer = -1;
    if (!CoreInput.leftReleased) return answer;
    const int16_t menu = pressedMenu ? *pressedMenu : 0, item = pressedItem ? *pressedItem : 0;
    if (menu == kDialogMenu) {
        switch (item) {
            case 1: case 2: case 3: case 4: case 5: case 6: case 7: {
                int16_t n = 0;
                MenuGetAttr(kDialogMenu, item, kAttrState, &n);
                // The row's state is the number of the list entry it shows, and 0 means there is
                // no entry to open.
                if (n == 0) break;
                int16_t category = -1, definition = -1;
                MenuListGetAttr(kDialogMenu, n, kListAttrData, &category);
                MenuListGetAttr(kDialogMenu, n, kListAttrTag, &definition);
                // Both values start at -1, so a failed read opens nothing. Ammunition, category 4,
                // is left out.
                if (category != 4 && category >= 0 && definition >= 0) {
                    // The dialog's menu is gone while the encyclopedia runs, so it has to be built
                    // again before the loop goes on.
                    MenuUnload();
                    DialogHost().RunWeaponsEncyclopedia(definition, category);
                    const DialogState kept = g_dialog;
                    GameDialogBuild(kept.text.c_str(), kept.type, kept.tactical);
                }
                break;
            }
            case 10:
                MenuListScroll(1, kDialogMenu, kRows);
                GameDialogUpdateArrows();
                break;
            case 11:
                MenuListScroll(0, kDialogMenu, kRows);
                GameDialogUpdateArrows();
                break;
            case 13: answer = 1; break;
            case 14: answer = 2; break;
            case 15: answer = -1; break;
            default: break;
        }
    }
    if (pressedMenu) *pressedMenu = 0;
    if (pressedItem) *pressedItem = 0;
    CoreInput.leftReleased = 0;
    return answer;
}

void GameDialogOnHeld(int16_t pressedMenu, int16_t pressedItem) {
    // GameDialogOnClick runs first and zeroes the pair on a release, so this acts only while the
    // scroll bar is held down. The list may have moved by then, which changes what the arrows can
    // do.
    if (CoreInput.leftDown && pressedMenu == kDialogMenu && pressedItem == 12) GameDialogUpdateArrows();
}

int16_t ShowGameDialog(const char* text, int16_t type, int16_t tactical) {
    g_dialog.text = text ? text : "";
    g_dialog.type = type;
    g_dialog.tactical = tactical;
    if (tactical) DialogHost().SettleTacticalView();
    PortCopyRect(&ScreenPort, &PicPort, &ScreenRect, &ScreenRect);
    GameDialogBuild(g_dialog.text.c_str(), type, tactical);
    int16_t pressedMenu = 0, pressedItem = 0, answer = 0;
    while (answer == 0) {
        CorePumpMessage();
        MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &pressedMenu, &pressedItem);
        answer = GameDialogOnClick(&pressedMenu, &pressedItem);
        GameDialogOnHeld(pressedMenu, pressedItem);
        // The dialog keeps control until it is answered, so packets have to be taken in here on
        // each turn of a network game.
        if (g_GameMode == kModeNetwork) DialogHost().NetReceivePacket();
    }
    MenuUnload();
    if (tactical == 1) {
        PortCopyRect(&PicPort, &ScreenPort, &ScreenRect, &ScreenRect);
        PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
        DialogHost().RestoreTacticalView();
    }
    CorePumpMessage();
    // Cleared after a last pump, so that the click or typed character which closed the dialog is
    // not taken up by the screen beneath.
    CoreInput.leftDown = CoreInput.rightDown = CoreInput.anyDown = 0;
    CoreInput.leftPressed = CoreInput.leftReleased = CoreInput.rightReleased = 0;
    CoreInput.lastChar = 0;
    return answer;
}

// Puts back the default state and both seats, so that one test's dialog type or hosts do not carry
// over into the next.
void GameDialogResetForTests() {
    g_dialog = DialogState{};
    g_SoldierItemsSeat.Reset();
    g_DialogHostSeat.Reset();
}
