// The popup menu of orders over the map and the direction menu of the
// control panel. Each popup entry is tested with the soldier's action tests
// before the popup shows; the chosen entry becomes an ACTION code.
#include <algorithm>
#include <string>

#include "combat/primitives.h"
#include "core/core.h"
#include "core/log.h"
#include "core/texts.h"
#include "display/ports.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "game/screen_support.h"
#include "map/characters.h"
#include "map/view.h"
#include "menu/menu.h"
#include "net/net.h"
#include "records/items.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/grenade_rules.h"
#include "rules/predicates.h"
#include "rules/rules.h"

// Latches to 1 on the first pass of PopupMenuRun's loop that finds the left button down; letting
// the button go does not clear it, the code after the loop does.
int32_t g_PopupButtonDown = 0;

namespace {

// The direction menu uses id 2 as well: there items 1 to 8 of kMainMenu are the eight facings.
constexpr int16_t kMainMenu = 2;
constexpr int16_t kMoveMenu = 3;
constexpr int16_t kActionsMenu = 4;
constexpr int16_t kMoreMenu = 5;
constexpr int16_t kVehicleMenu = 6;
constexpr int16_t kTextInterruptHelp = 270;
constexpr char kEsc = 27;

TeamRecord* Side() { return TeamAt(CurrentSide); }
// Gives -1 when the side has no team record, so callers need just one test, s < 0, before they ask
// about a soldier.
int16_t Soldier() {
    const TeamRecord* t = Side();
    return t ? t->soldier : int16_t(-1);
}
bool Interrupt() {
    const TeamRecord* t = Side();
    return t && t->reactionTurn != 0;
}

// An attribute that cannot be read comes back as -999, which callers can tell from a real sprite
// or size; PlacePopupMenu clamps such a width to 0.
int16_t Attr(int16_t menu, int16_t item, int16_t code) {
    int16_t v = -999;
    if (!MenuGetAttr(menu, item, code, &v)) return -999;
    return v;
}

void SetSprite(int16_t menu, int16_t item, int16_t sprite) { MenuSetAttr(menu, item, kAttrSprite, sprite); }
int16_t ItemSprite(int16_t menu, int16_t item) { return Attr(menu, item, kAttrSprite); }
void Hide(int16_t menu, int16_t item) { ShowItem(menu, item, false); }

bool Passes(int16_t result) { return result != 0; }

// A missing character counts as one with no action points, so the sub-menu tests hide the same
// entries for both.
int16_t ApPoints(int16_t soldier) {
    const MsnChar* c = MsnCharAt(soldier);
    return c ? c->ap : int16_t(0);
}

// Without a soldier the stance items get the sprites that otherwise mark the current stance, and
// the four items that open sub-menus are disabled.
void PreparePopupNoSoldier() {
    SetSprite(kMainMenu, 1, 2);
    SetSprite(kMainMenu, 2, 5);
    SetSprite(kMainMenu, 4, 11);
    for (int16_t item : {int16_t(5), int16_t(7)}) SetSprite(kMainMenu, item, int16_t(Attr(kMainMenu, item, kAttrSprite2) + 1));
    SetSprite(kMainMenu, 6, 18);
    SetSprite(kMainMenu, 9, 27);
    SetSprite(kMainMenu, 12, 36);
    for (int16_t item : {int16_t(3), int16_t(6), int16_t(9), int16_t(12)}) MenuSetAttr(kMainMenu, item, kAttrEnabled, 0);
}

// Mode 0 marks item 3, mode 1 item 1 and any other mode item 2, the same items that
// PopupSelectionToAction turns into crawl, walk and run.
void TestMoveMenu(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c) return;
    const int16_t item = c->moveMode == 0 ? 3 : c->moveMode == 1 ? 1 : 2;
    MarkItemSprite(kMoveMenu, item);
}

// Entries are hidden one by one and, apart from item 3, never shown again here. Each soldier test
// sits behind s < 0, so no action test is asked about soldier -1. Item 3 is left to
// UpdateLoadItem, which also asks for the redraw.
void TestActionsMenu(int16_t s) {
    if (s < 0 || ApPoints(s) < 1)
        for (int16_t item : {int16_t(1), int16_t(5), int16_t(6), int16_t(7), int16_t(8)}) Hide(kActionsMenu, item);
    if (!HasUsableGrenade(s)) Hide(kActionsMenu, 1);
    if (s < 0 || !Passes(prim_CanFirstAid(s))) Hide(kActionsMenu, 5);
    if (s < 0 || !Passes(prim_CanUseDoor(s))) Hide(kActionsMenu, 7);
    if (s < 0 || !Passes(prim_CanCutWire(s))) Hide(kActionsMenu, 8);
    UpdateLoadItem();
}

void TestMoreMenu(int16_t s) {
    if (s < 0 || ApPoints(s) < 1) {
        for (int16_t item = 1; item <= 8; ++item) Hide(kMoreMenu, item);
        return;
    }
    // The two pick-up tests are added so that one entry serves both: 0 + 1 is enough to keep item
    // 4.
    if (!Passes(int16_t(prim_CanPickUp(s) + prim_CanPickUpHere(s)))) Hide(kMoreMenu, 4);
    if (!Passes(prim_CanExplode(s))) Hide(kMoreMenu, 3);
    if (!Passes(prim_CanRadio(s))) Hide(kMoreMenu, 5);
    if (!Passes(prim_CanUseMachine(s))) Hide(kMoreMenu, 6);
    if (!Passes(prim_CanMotivate(s))) Hide(kMoreMenu, 7);
    if (!Passes(prim_CanSurrender(s))) Hide(kMoreMenu, 8);
    if (!Passes(prim_CanUseItem(s))) Hide(kMoreMenu, 1);
    if (!Passes(prim_CanManToMan(s))) Hide(kMoreMenu, 2);
}

void TestVehicleMenu(int16_t s) {
    if (s < 0) {
        for (int16_t item : {int16_t(1), int16_t(2), int16_t(4)}) Hide(kVehicleMenu, item);
        return;
    }
    // Item 2 stands for both entering and leaving a vehicle. The exit test has to come after the
    // enter test, because it shows again what a failed enter test has just hidden.
    if (!Passes(prim_CanEnterVehicle(s))) Hide(kVehicleMenu, 2);
    if (!Passes(prim_CanSecureVehicle(s))) Hide(kVehicleMenu, 1);
    if (Passes(prim_CanExitVehicle(s))) ShowItem(kVehicleMenu, 2, true);
    if (!Passes(prim_CanLoadVehicle(s))) Hide(kVehicleMenu, 4);
}

// Items 3, 6, 9 and 12 of the main menu open their sub-menus beside it.
void ToggleSubMenu(int16_t clickedItem) {
    // The two tables run in parallel, opener to sub-menu. The search below has no end test, so
    // clickedItem must be one of the four openers; MainMenuChoice passes no other.
    static const int16_t kOpeners[4] = {3, 6, 9, 12};
    static const int16_t kSubMenus[4] = {kMoveMenu, kActionsMenu, kMoreMenu, kVehicleMenu};
    int16_t index = 0;
    while (kOpeners[index] != clickedItem) ++index;
    const int16_t sub = kSubMenus[index];
    // A click on the opener of a sub-menu already on show closes it and puts the opener's normal
    // sprite back.
    if (Attr(sub, 0, kMenuAttrShown) == 1) {
        PopupShowMenu(sub, 0);
        PopupShiftItemSprite(kMainMenu, clickedItem, 0);
        return;
    }
    // The sub-menu goes against the right edge of the main menu, wherever that was placed: with x
    // 100 and width 80 it starts at 180, at the same height.
    MenuSetAttr(sub, 0, kMenuAttrX, int16_t(Attr(kMainMenu, 0, kMenuAttrX) + Attr(kMainMenu, 0, kMenuAttrWidth)));
    MenuSetAttr(sub, 0, kMenuAttrY, Attr(kMainMenu, 0, kMenuAttrY));
    // The clicked opener gets its marked sprite while the other three are reset and their
    // sub-menus closed, so two sub-menus never lie over each other in the same place.
    for (int16_t k = 0; k < 4; ++k) {
        if (k == index) {
            PopupShiftItemSprite(kMainMenu, kOpeners[k], 1);
        } else {
            PopupShiftItemSprite(kMainMenu, kOpeners[k], 0);
            PopupShowMenu(kSubMenus[k], 0);
        }
    }
    PopupShowMenu(sub, 1);
    const int16_t s = Soldier();
    switch (sub) {
        case kMoveMenu: TestMoveMenu(s); break;
        case kActionsMenu: TestActionsMenu(s); break;
        case kMoreMenu: TestMoreMenu(s); break;
        default: TestVehicleMenu(s); break;
    }
}

// The stance the soldier already has is recognised by the sprite its item shows. If he kneels,
// PreparePopupMenu has given item 2 sprite 5, which equals currentSprite, so the click yields 0
// and the popup stays open.
int16_t StanceOrder(int16_t s, int16_t stance, int16_t currentSprite, int16_t item, int16_t code) {
    // The soldier test first: no soldier, no stance test.
    if (s < 0) return 0;
    if (!Passes(prim_CanChangeStance(s, stance)) || ItemSprite(kMainMenu, item) == currentSprite) return 0;
    return code;
}

// Turns a main menu item into an action code. A result of 0 means no order yet: PopupMenuRun goes
// on looping, which is what keeps the popup up after a sub-menu is toggled or a stance is refused.
int16_t MainMenuChoice(int16_t item) {
    const int16_t s = Soldier();
    TeamRecord* t = Side();
    switch (item) {
        case 1: return StanceOrder(s, 4, 2, 1, ACTION_STAND);
        case 2: return StanceOrder(s, 2, 5, 2, ACTION_KNEEL);
        case 4: return StanceOrder(s, 1, 11, 4, ACTION_PRONE);
        case 3:
        case 6:
        case 9:
        case 12: ToggleSubMenu(item); return 0;
        case 5: return ACTION_AIMSHOT;
        case 7: return ACTION_PNTSAVE;
        case 8: return ACTION_CENTERSCRN;
        // This choice stores the action in the team record and unloads the menus itself, so
        // PopupMenuRun must return at once and not unload them a second time.
        case 10:
            if (t) t->action = ACTION_ENDGAME;
            MenuUnload();
            return ACTION_ENDGAME;
        case 11: return ACTION_ENDTURN;
        case 13: return ACTION_TARGET_ATTACK;
        case 14: return ACTION_INSPECT;
        // Moves on to the next soldier who has not acted, but not during a reaction turn. The path
        // marks shown so far are cleared before the selection changes, and the returned code has
        // the view centred on the new soldier.
        case 15: {
            if (Interrupt() || !t) return 0;
            const int16_t next = NextUnactedSoldier();
            if (next < 0) return 0;
            ClearPathMarks();
            SetRedrawSprite(next);
            t->soldier = next;
            return ACTION_CENTERSCRN;
        }
        default: return 0;
    }
}

}  // namespace

// Item 0 addresses the menu itself, not one of its entries.
void PopupShowMenu(int16_t menu, int16_t shown) { MenuSetAttr(menu, 0, kMenuAttrShown, shown); }

// Counts from the base sprite in kAttrSprite2 and not from the sprite now shown, so repeated calls
// do not add up: base 7 with delta 1 gives 8 each time. If the base cannot be read the item is
// left alone.
void PopupShiftItemSprite(int16_t menu, int16_t item, int16_t delta) {
    int16_t base = 0;
    if (MenuGetAttr(menu, item, kAttrSprite2, &base)) MenuSetAttr(menu, item, kAttrSprite, int16_t(base + delta));
}

// Switches between no sprite (-1) and the base sprite plus one.
void ToggleItemSprite(int16_t menu, int16_t item) {
    MenuSetAttr(menu, item, kAttrSprite, ItemSprite(menu, item) == -1 ? int16_t(Attr(menu, item, kAttrSprite2) + 1) : int16_t(-1));
}

// Switches between the base sprite and the one after it, so a second call undoes the first: 16
// becomes 17, then 16 again.
void MarkItemSprite(int16_t menu, int16_t item) {
    const int16_t base = Attr(menu, item, kAttrSprite2);
    MenuSetAttr(menu, item, kAttrSprite, ItemSprite(menu, item) == base ? int16_t(base + 1) : base);
}

// Starts from hidden, so every failed condition leaves the entry hidden: no soldier, nothing held,
// a held item of another category or in state 2 or 5, or a refused load test.
void UpdateLoadItem() {
    Hide(kActionsMenu, 3);
    const int16_t s = Soldier();
    const MsnChar* c = MsnCharAt(s);
    if (c && c->heldItem >= 0) {
        const ItemInstance* item = ItemAt(c->heldItem);
        if (item && item->category == 1 && item->state != 5 && item->state != 2 && Passes(prim_CanLoad(s)))
            ShowItem(kActionsMenu, 3, true);
    }
    MenuInvalidate(-99, -99);
}

// Sets up the main menu for the selected soldier. It works on the loaded menu, so it has to follow
// LoadScreenMenu.
void PreparePopupMenu() {
    const int16_t s = Soldier();
    // A won mission played on (or the console's ENDMAP) may be ended here.
    ShowItem(kMainMenu, 10, g_PlayOnAfterVictory && PlayerHasActiveSoldier());
    if (s < 0) {
        PreparePopupNoSoldier();
        return;
    }
    if (!CanSoldierAct(s)) Hide(kMainMenu, 14);
    const MsnChar* c = MsnCharAt(s);
    struct Stance {
        int16_t item, posture, current, unavailable;
    };
    // The postures are those MainMenuChoice asks for, and the current sprites 2, 5 and 11 must
    // equal the ones it passes to StanceOrder. For a kneeling soldier item 2 gets sprite 5; if he
    // cannot go prone, item 4 gets 12; a stance open to him keeps its loaded sprite.
    static const Stance kStances[3] = {{1, 4, 2, 3}, {2, 2, 5, 6}, {4, 1, 11, 12}};
    for (const Stance& st : kStances) {
        if (c->posture == st.posture)
            SetSprite(kMainMenu, st.item, st.current);
        else if (!Passes(prim_CanChangeStance(s, st.posture)))
            SetSprite(kMainMenu, st.item, st.unavailable);
    }
    if (c->aimShot) SetSprite(kMainMenu, 5, int16_t(Attr(kMainMenu, 5, kAttrSprite2) + 1));
    if (c->pointSave) SetSprite(kMainMenu, 7, int16_t(Attr(kMainMenu, 7, kAttrSprite2) + 1));
    ShowItem(kMainMenu, 13, true);
    // In a reaction turn the soldier cannot be switched, so item 15 goes, and the end-turn item
    // gets its own help text.
    if (Interrupt()) {
        Hide(kMainMenu, 15);
        MenuSetItemHelp(kMainMenu, 11, GameText(kTextInterruptHelp).c_str());
    }
    UpdateNextUnactedEntry();
}

// Acts on the release of the left button, using the menu and item ids its caller holds from the
// press. A release with menu 0 closes the popup; a refused choice gives 0 and leaves it open.
int16_t PopupSelectionToAction(int16_t, int16_t, int16_t* menu, int16_t* item) {
    if (!CoreInput.leftReleased) return 0;
    int16_t result = 0;
    const int16_t m = *menu, i = *item;
    const int16_t s = Soldier();
    switch (m) {
        case 0: result = ACTION_EXIT_POPUP; break;
        case kMainMenu: result = MainMenuChoice(i); break;
        case kMoveMenu:
            if (s < 0) break;
            if (i == 1 && Passes(prim_CanWalk(s))) result = ACTION_MT_WALK;
            if (i == 2 && Passes(prim_CanRun(s))) result = ACTION_MT_RUN;
            if (i == 3 && Passes(prim_CanCrawl(s))) result = ACTION_MT_CRAWL;
            if (result) MarkItemSprite(kMoveMenu, i);
            break;
        case kActionsMenu: {
            // Indexed by item - 1. The codes do not follow the order of the items (item 2 gives
            // 15, item 3 gives 14), so an offset would not do.
            static const int16_t kCodes[8] = {13, 15, 14, 16, 17, 18, 19, 20};
            if (i >= 1 && i <= 8) result = kCodes[i - 1];
            break;
        }
        case kMoreMenu: {
            static const int16_t kCodes[8] = {21, 22, 24, 25, 27, 28, 29, 30};
            if (i >= 1 && i <= 8) result = kCodes[i - 1];
            break;
        }
        case kVehicleMenu:
            if (i == 1) result = ACTION_SECURE_TNK;
            // Entering comes first; when the soldier cannot enter, the same item means getting
            // out, to match the way TestVehicleMenu shows it.
            if (i == 2) result = s >= 0 && Passes(prim_CanEnterVehicle(s)) ? ACTION_ENTER_TNK : ACTION_EXIT_TNK;
            if (i == 4) result = ACTION_LOAD_TNK;
            break;
        default: break;
    }
    *menu = *item = 0;
    // The release is used up together with the ids. Left set, it could be read again on the next
    // pass with menu 0 and close the popup just after a sub-menu had opened.
    CoreInput.leftReleased = 0;
    return result;
}

// Opens the popup at the pointer, moved left or up where it would cross the display's edge. The
// width includes the More menu, so a sub-menu has room beside it: at 640 pixels across, a total
// width of 180 and a pointer at 500 give x = 460. A popup larger than the display starts at 0.
void PlacePopupMenu() {
    const int16_t width = int16_t(Attr(kMainMenu, 0, kMenuAttrWidth) + std::max<int16_t>(0, Attr(kMoreMenu, 0, kMenuAttrWidth)));
    const int16_t height = Attr(kMainMenu, 0, kMenuAttrHeight);
    const int16_t displayW = int16_t(PortDrawWidth(&ScreenPort)), displayH = int16_t(PortDrawHeight(&ScreenPort));
    int16_t x = CoreInput.mouseX, y = CoreInput.mouseY;
    if (x + width > displayW) x = int16_t(std::max(0, displayW - width));
    if (y + height > displayH) y = int16_t(std::max(0, displayH - height));
    MenuSetAttr(kMainMenu, 0, kMenuAttrX, x);
    MenuSetAttr(kMainMenu, 0, kMenuAttrY, y);
}

int16_t PopupMenuRun() {
    // The screen is saved before anything is drawn over it; leave() puts this copy back to wipe
    // the popup away.
    PortCopyBlock(&ScreenPort, &PicPort, int16_t(PortDrawWidth(&ScreenPort)), int16_t(PortDrawHeight(&ScreenPort)),
                  0, 0, 0, 0);
    LoadScreenMenu("PopMenu.mnu", "Unable to open MainMenu");
    MenuBuildDrawStack();
    auto leave = [] {
        MenuUnload();
        PortCopyBlock(&PicPort, &ScreenPort, int16_t(PortDrawWidth(&ScreenPort)),
                      int16_t(PortDrawHeight(&ScreenPort)), 0, 0, 0, 0);
        PortCopyBlock(&ScreenPort, &DisplayPort, int16_t(PortDrawWidth(&ScreenPort)),
                      int16_t(PortDrawHeight(&ScreenPort)), 0, 0, 0, 0);
        // Clears the key that was typed, so the Esc that closed the popup is not read again by the
        // map.
        CoreInput.lastChar = 0;
    };
    if (!MenuSetSpriteArea(0, PopMenuSprites())) {
        LogErr("Could not set Popupmenu memory pointer", __FILE__, __LINE__);
        leave();
        return 0;
    }
    PreparePopupMenu();
    PlacePopupMenu();
    int16_t result = 0;
    bool escaped = false;
    // The pressed ids stay from the press to the release pass.
    int16_t menu = 0, item = 0;
    const uint16_t pressesBefore = CoreInput.leftPresses;
    while (result == 0) {
        CorePumpMessage();
        // The popup holds the program in this loop, so network messages have to be received here
        // while it is open.
        if (g_GameMode == kModeNetwork) NetReceiveAll();
        // The popup opens on the right button: a left press the window system
        // counts as a double click before any press of its own here belongs
        // to a series begun on the map (a click soon before, close by). It is
        // the player's click on the popup, not the end of one made elsewhere.
        if (CoreInput.doubleClick && CoreInput.leftPresses == pressesBefore) {
            CoreInput.doubleClick = 0;
            CoreInput.leftDown = CoreInput.anyDown = 1;
            CoreInput.leftPressed = 1;
            ++CoreInput.leftPresses;
        }
        MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
        if (CoreInput.leftDown) g_PopupButtonDown = 1;
        result = PopupSelectionToAction(CoreInput.mouseX, CoreInput.mouseY, &menu, &item);
        if (result == ACTION_ENDGAME) return result;   // its menus are already unloaded
        // Esc sets result to 1 merely to end the loop, even over a choice made in the same pass;
        // escaped then turns it into no order.
        if (CoreInput.lastChar == uint8_t(kEsc)) {
            escaped = true;
            result = 1;
        }
    }
    g_PopupButtonDown = 0;
    leave();
    if (escaped) return 0;
    // The follow-up menus run after leave(), when the popup's menus are unloaded and the screen is
    // restored. From the grenade menu, 1 keeps the chosen order and any other value replaces it.
    switch (result) {
        case ACTION_GRENADE:
        case ACTION_SECURE_TNK: {
            const int16_t r = RunGrenadeMenu();
            if (r != 1) result = r;
            break;
        }
        case ACTION_EXPLODE:
            result = RunChargeMenu();
            break;
        case ACTION_RADIO: {
            FlipView();
            // Relies on the seven artillery codes being consecutive: choice 3 gives
            // ACTION_CALL_ARTILLERY_1 + 2.
            const int16_t choice = RunSupportMenu();
            // A cancelled or empty support screen gives no order.
            result = choice >= 1 && choice <= 7 ? int16_t(ACTION_CALL_ARTILLERY_1 + choice - 1) : int16_t(0);
            break;
        }
        default:
            break;
    }
    return result;
}

// Facing 0 to 7 belongs to items 1 to 8, so facing 3 marks item 4. The item of the present facing
// is disabled, and for a soldier in a vehicle the vehicle's heading is used instead of his own.
void MarkCurrentFacing() {
    const int16_t s = Soldier();
    const MsnChar* c = MsnCharAt(s);
    if (!c) return;
    int16_t facing = GetCharacterPlacementType(s) == kPlacementInVehicle ? c->vehicleHeading : c->facing;
    int16_t item = int16_t(facing + 1);
    // Facing 8 is treated as 0, a full turn round to item 1.
    if (facing == 8) item = 1;
    MenuSetAttr(kMainMenu, item, kAttrEnabled, 0);
    MenuSetAttr(kMainMenu, item, kAttrSprite, int16_t(Attr(kMainMenu, item, kAttrSprite2) + 1));
    UpdateLoadItem();
}

int16_t DirectionMenuClick(int16_t, int16_t, int16_t* menu, int16_t* item) {
    if (!CoreInput.leftReleased) return 0;
    int16_t result = 0;
    if (*menu == 0) {
        result = ACTION_EXIT_POPUP;
    } else if (*menu == kMainMenu) {
        result = ACTION_TURN;
        TeamRecord* t = Side();
        const MsnChar* c = MsnCharAt(Soldier());
        // The old facing loses its mark before the new one gets it; the mask brings facing 8 back
        // to 0.
        if (c) MenuSetAttr(kMainMenu, int16_t((c->facing & 7) + 1), kAttrSprite, Attr(kMainMenu, int16_t((c->facing & 7) + 1), kAttrSprite2));
        if (t && *item >= 1 && *item <= 8) {
            // The direction is stored in the team record, since the returned ACTION_TURN says
            // nothing about which way.
            t->direction = int16_t(*item - 1);
            MarkItemSprite(kMainMenu, *item);
        }
    }
    *menu = *item = 0;
    CoreInput.leftReleased = 0;
    return result;
}

int16_t DirectionMenuRun() {
    PortCopyBlock(&ScreenPort, &PicPort, int16_t(PortDrawWidth(&ScreenPort)), int16_t(PortDrawHeight(&ScreenPort)),
                  0, 0, 0, 0);
    LoadScreenMenu("DirMenu.mnu", "Unable to open MainMenu");
    MenuBuildDrawStack();
    MenuSetSpriteArea(0, PopMenuSprites());
    MarkCurrentFacing();
    MenuCenterAll();
    // If the menu was opened with the button still down, its release is awaited so that the loop
    // does not begin in the middle of a press.
    if (CoreInput.leftDown) CoreWaitForMessage(plat::WM_LBUTTONUP);
    // Items 1 to 8 get hover sprites 17 to 24.
    for (int16_t item = 1; item <= 8; ++item) MenuSetAttr(kMainMenu, item, kAttrHoverSprite, int16_t(16 + item));
    MenuEnableItemAnimation(1);
    int16_t result = 0;
    int16_t menu = 0, item = 0;
    while (result == 0) {
        CorePumpMessage();
        MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
        result = DirectionMenuClick(CoreInput.mouseX, CoreInput.mouseY, &menu, &item);
    }
    MenuUnload();
    PortCopyBlock(&PicPort, &ScreenPort, int16_t(PortDrawWidth(&ScreenPort)), int16_t(PortDrawHeight(&ScreenPort)),
                  0, 0, 0, 0);
    CoreInput.lastChar = 0;
    return result;
}

void OpenDirectionMenu() {
    TeamRecord* t = Side();
    if (!t) return;
    if (g_PanelState == 2) {
        PortCopyRect(&ScreenPort, &PicPort, &g_PanelClipRect, &g_PanelClipRect);
        // The panel and the direction menu both use menu id 2, so the panel's menus are unloaded
        // first; InterfaceMenuRefresh(0) loads them again afterwards without the slide.
        MenuUnload();
        t->action = DirectionMenuRun();
        FlipView();
        RedrawView();
        InterfaceMenuRefresh(0);
    } else {
        t->action = DirectionMenuRun();
    }
}
