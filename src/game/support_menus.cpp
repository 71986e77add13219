// The support request, grenade and charge menus of the popup of orders, and
// the hidden-movement screen. Each menu draws over the screen kept in the
// PIC port and puts it back when it closes.
#include "game/support_menus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "combat/ammo.h"
#include "core/core.h"
#include "core/texts.h"
#include "display/palette.h"
#include "display/ports.h"
#include "display/remap.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "game/screen_support.h"
#include "map/characters.h"
#include "menu/menu.h"
#include "platform/platform.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/event_sounds.h"
#include "rules/grenade_rules.h"
#include "rules/mesh.h"
#include "rules/mission.h"
#include "rules/predicates.h"
#include "rules/stats.h"
#include "sound/ambient.h"
#include "sprite/cursor.h"

namespace {

// Runs the modal menus for support, grenades and charges, and draws the hidden-movement screen. A
// Run function loads its menu file, fills the choices for the current side's selected soldier,
// then turns in RunLoop until a click handler returns something other than 0; RestoreScreen then
// puts the old picture back. Support hands its choice over in the result alone, while grenades and
// charges write theirs into the side's team record and return what to do next. The menu items
// themselves hold the working state, so an indicator's sprite must be set before the code that
// reads it runs. The grenade list mode and the charge timer outlive a menu and are kept for its
// next opening.
constexpr int16_t kMenu = 2;
constexpr int16_t kSupportSound = 109;
constexpr int16_t kLabelColour = 246;
constexpr int16_t kHiddenColour = 94;

// Support: type t's base sprite is 3t + 4; the type indicator shows 18 + t,
// the count indicator 28 + attacks.
constexpr int16_t kTypeIndicator = 9;
constexpr int16_t kCountIndicator = 10;
constexpr int16_t kTypeSpriteBase = 18;
constexpr int16_t kCountSpriteBase = 28;

// Grenades: list rows 1..4, their row pictures, the mode buttons.
constexpr int16_t kGrenadeRows = 4;
// Kind k shows picture 27 + k, so the pictures must stand in the same order as the grenade kinds.
constexpr int16_t kGrenadeFirstIcon = 27;
constexpr int16_t kModeRowsButton = 5;    // one row per kind
constexpr int16_t kModeSingleButton = 8;  // one row per grenade
constexpr int16_t kRowColourSingle = 253;
constexpr int16_t kRowColourKinds = 246;

// Charges: definitions 2 (item 1) and 3 (item 2); the timer's sprites.
constexpr int16_t kChargeDefs[2] = {2, 3};
constexpr int16_t kTimerItem = 3;
// Timer 1 shows sprite 14 and timer 5 sprite 18.
constexpr int16_t kTimerFirstSprite = 14;
constexpr int16_t kTimerSteps = 5;

// 1 lists a row for each grenade, 0 a row for each kind; the mode button's pressed look is set
// from this when the menu opens.
int16_t g_GrenadeListMode = 1;
// Stays within 1 to kTimerSteps. Clicks change it at once, but the side's fuse takes it only when
// the charge is confirmed.
int16_t g_ChargeTimer = 1;
int16_t g_GrenadeButtonHeld = 0;

// A failed read gives -999, which the callers lean on: it fails their range checks, counts as not
// shown, and SupportCount turns it into 0.
int16_t Attr(int16_t menu, int16_t item, int16_t code) {
    int16_t v = -999;
    if (!MenuGetAttr(menu, item, code, &v)) return -999;
    return v;
}
int16_t ItemSprite(int16_t menu, int16_t item) { return Attr(menu, item, kAttrSprite); }
void SetSprite(int16_t menu, int16_t item, int16_t sprite) { MenuSetAttr(menu, item, kAttrSprite, sprite); }
// The base picture is the unlit one and base + 1 the lit one. Code that unlights a support item
// sets its own sprite to -1 and leaves this base alone.
int16_t BaseSprite(int16_t menu, int16_t item) { return Attr(menu, item, kAttrSprite2); }
bool Shown(int16_t menu, int16_t item) { return Attr(menu, item, kAttrEnabled) == 1; }
void RedrawMenus() { MenuInvalidate(-99, -99); }

TeamRecord* Side() { return TeamAt(CurrentSide); }
// -1 when the current side has no record, so callers test for a negative soldier before using the
// number.
int16_t SelectedSoldier() {
    const TeamRecord* t = Side();
    return t ? t->soldier : int16_t(-1);
}

int16_t ScreenW() { return int16_t(PortDrawWidth(&ScreenPort)); }
int16_t ScreenH() { return int16_t(PortDrawHeight(&ScreenPort)); }

// Must run before the menu is drawn, or the copy that RestoreScreen puts back would hold the menu
// too.
void SaveScreen() { PortCopyBlock(&ScreenPort, &PicPort, ScreenW(), ScreenH(), 0, 0, 0, 0); }

// The end of every menu here: the menus unloaded, the saved screen back on
// the screen and the display, no key left over.
void RestoreScreen() {
    MenuUnload();
    PortCopyBlock(&PicPort, &ScreenPort, ScreenW(), ScreenH(), 0, 0, 0, 0);
    // Reads what the copy above has just written; in the other order the display would get the
    // screen port as it stood before the restore.
    PortCopyBlock(&ScreenPort, &DisplayPort, ScreenW(), ScreenH(), 0, 0, 0, 0);
    // The tactical frame samples this as a typed character and leaves its loop for the keyboard
    // handler, so a key pressed in the menu would act on the map.
    CoreInput.lastChar = 0;
}

void ClearMouseAndKeys() {
    ClearScreenInput();
    CoreInput.doubleClick = 0;
}

// A left click ends on the release of the button over the pressed item.
bool LeftClicked(const int16_t* menu) {
    return CoreInput.leftReleased && menu && *menu == kMenu;
}
bool RightClicked(const int16_t* menu) {
    return CoreInput.rightReleased && menu && *menu == kMenu;
}
// Clears the reported ids along with the release flag, because RunLoop keeps the ids from pass to
// pass and the same click could be acted on twice. Handlers must copy the item number before
// calling this.
void ClearClick(int16_t* menu, int16_t* item, bool right) {
    if (menu) *menu = 0;
    if (item) *item = 0;
    (right ? CoreInput.rightReleased : CoreInput.leftReleased) = 0;
}

// The caller passes *result as 0, or the loop does not run at all. A handler keeps the menu open
// by returning 0, and any other value closes it and becomes the menu's answer.
void RunLoop(int16_t (*click)(int16_t, int16_t, int16_t*, int16_t*),
             int16_t (*rightClick)(int16_t, int16_t, int16_t*, int16_t*), int16_t* result) {
    int16_t menu = 0, item = 0;
    while (*result == 0) {
        CorePumpMessage();
        MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
        *result = click(CoreInput.mouseX, CoreInput.mouseY, &menu, &item);
        // The right handler is optional, and a result from the left handler is not overwritten by
        // it.
        if (*result == 0 && rightClick) *result = rightClick(CoreInput.mouseX, CoreInput.mouseY, &menu, &item);
    }
}

// ---- Support ---------------------------------------------------------------------------
int16_t SupportCount(int16_t menu, int16_t type) { return std::max<int16_t>(0, Attr(menu, type, kAttrState)); }

// The next shown item of [first, last] after `from` in a direction (+1 or
// -1), wrapping round; `from` itself when it is the only one shown.
int16_t StepShown(int16_t menu, int16_t first, int16_t last, int16_t from, int16_t direction) {
    const int16_t span = int16_t(last - first + 1);
    for (int16_t n = 1; n <= span; ++n) {
        // The remainder of a negative number is negative in C++, hence the added span and second
        // remainder. From 1 in 1..3 going back: -1 % 3 is -1, plus 3 is 2, so k is 3. The last
        // step, n == span, lands on `from` again.
        const int16_t k = int16_t(first + ((from - first + direction * n) % span + span) % span);
        if (Shown(menu, k)) return k;
    }
    return from;
}

void StepSupportType(int16_t menu, int16_t direction) {
    const int16_t t = int16_t(ItemSprite(menu, kTypeIndicator) - kTypeSpriteBase);
    // Without a valid type in the indicator there is nothing to step from; a failed read ends here
    // too.
    if (t < 1 || t > 3) return;
    const int16_t next = StepShown(menu, 1, 3, t, direction);
    // Unlight first, then light: when no other type is shown, next equals t, and the reverse order
    // would leave the chosen type dark.
    SetSprite(menu, t, -1);
    SetSprite(menu, kTypeIndicator, int16_t(kTypeSpriteBase + next));
    SetSprite(menu, next, int16_t(BaseSprite(menu, next) + 1));
    // Comes last because it reads the new type from the indicator.
    SetupSupportCounts(menu);
}

void StepSupportCount(int16_t menu, int16_t direction) {
    // The button for n attacks is item 4 + n and the indicator's sprite is 28 + n, so the two
    // differ by 24: sprite 29 is item 5, sprite 30 item 6.
    const int16_t at = int16_t(ItemSprite(menu, kCountIndicator) - 24);   // item 5 or 6
    if (at < 5 || at > 6) return;
    // With one attack left item 6 is hidden, so the step comes back to item 5.
    const int16_t next = StepShown(menu, 5, 6, at, direction);
    SetSprite(menu, kCountIndicator, int16_t(24 + next));
    SetupSupportCounts(menu);
}

// ---- Grenades --------------------------------------------------------------------------
bool Carries(int16_t soldier, int16_t category, int16_t def) { return CountCarried(soldier, category, def) > 0; }

// Follows each successful fill of the list, since filling throws the old entries away and the rows
// must be tied to the new ones. Rows 1 to 4 get the parameter values 20, 22, 24 and 26.
void BindGrenadeRows() {
    MenuListFillRows(kMenu, kGrenadeRows);
    for (int16_t row = 1; row <= kGrenadeRows; ++row)
        MenuSetItemParam(kMenu, row, 35, int16_t(20 + 2 * (row - 1)), 0);
}

// An entry's data is the grenade kind, not the equipment definition, so it is translated before it
// goes into the team record. An unknown entry or kind leaves the earlier choice as it was.
void ChooseGrenadeEntry(int16_t entry) {
    int16_t kind = -1;
    if (!MenuListGetAttr(kMenu, entry, kListAttrData, &kind)) return;
    const int16_t def = GrenadeKindDefinition(kind);
    if (def < 0) return;
    if (TeamRecord* t = Side()) t->explosive = def;
    int16_t slot = 0;
    // Walks the entries from 1 until none is found and sets the mark on each, so the previously
    // chosen row loses its mark in the same pass.
    for (int16_t n = 1; MenuListFind(kMenu, &slot, n); ++n)
        MenuListSetAttr(kMenu, n, kListAttrIconRemap, n == entry ? 1 : 0, nullptr);
}

// ---- Charges ---------------------------------------------------------------------------
void ShowTimer() { SetSprite(kMenu, kTimerItem, int16_t(kTimerFirstSprite + g_ChargeTimer - 1)); }

}  // namespace

// ---- Support ---------------------------------------------------------------------------
int16_t FillSupportChoices(int16_t menu) {
    const int16_t s = SelectedSoldier();
    if (s < 0 || !MsnCharAt(s)) return 0;
    const int16_t nation = GetCharNation(s);
    // The sound is for the side being viewed; another side's request stays silent.
    if (CurrentSide == ViewingSide) PlayUiSound(kSupportSound);
    int16_t chosen = 0;
    for (int16_t t = 1; t <= 3; ++t) {
        // Hidden first, so that both `continue` lines below leave the type off the menu.
        ShowItem(menu, t, false);
        int16_t percent = 0, attacks = 0;
        // Menu items count the types from 1, the nation's support table from 0.
        if (GetNationSupport(nation, int16_t(t - 1), &percent, &attacks) != 1) continue;
        // A count that ran below 0 offers nothing: it is not "attacks left".
        if (percent == 0 || attacks <= 0) continue;
        ShowItem(menu, t, true);
        MenuSetAttr(menu, t, kAttrState, attacks);
        // The lowest type on offer becomes the starting choice.
        if (chosen == 0) chosen = t;
    }
    if (chosen == 0) return 0;
    // Set before SetupSupportCounts, which finds the type through this sprite. Type 2 gives
    // indicator sprite 20.
    SetSprite(menu, kTypeIndicator, int16_t(kTypeSpriteBase + chosen));
    SetSprite(menu, chosen, int16_t(BaseSprite(menu, chosen) + 1));
    SetupSupportCounts(menu);
    return 1;
}

// Rebuilds the attack buttons from the type indicator and that type's stored count, so it can be
// called after any change of type or count. The number asked for is kept where the new type allows
// it.
void SetupSupportCounts(int16_t menu) {
    const int16_t t = int16_t(ItemSprite(menu, kTypeIndicator) - kTypeSpriteBase);
    for (int16_t item : {kCountIndicator, int16_t(5), int16_t(6), int16_t(7), int16_t(8)}) ShowItem(menu, item, false);
    MenuSetAttr(menu, 7, kAttrColour, kLabelColour);
    ShowItem(menu, 7, true);
    const int16_t c = t >= 1 && t <= 3 ? SupportCount(menu, t) : int16_t(0);
    if (c >= 1) {
        ShowItem(menu, kCountIndicator, true);
        ShowItem(menu, 5, true);
    }
    if (c >= 2) ShowItem(menu, 6, true);
    SetSprite(menu, 5, -1);
    SetSprite(menu, 6, -1);
    // Also guards the clamp below, whose upper bound must not fall under its lower bound of 1.
    if (c < 1) return;
    // The attacks asked for never exceed what the type has left.
    const int16_t asked = int16_t(std::clamp<int>(ItemSprite(menu, kCountIndicator) - kCountSpriteBase, 1, std::min<int>(c, 2)));
    // If 2 attacks were asked for (sprite 30) and the new type has 1 left, asked becomes 1, the
    // sprite 29 and button 5 is lit. A failed read also ends as 1.
    SetSprite(menu, kCountIndicator, int16_t(kCountSpriteBase + asked));
    const int16_t button = int16_t(4 + asked);
    SetSprite(menu, button, int16_t(BaseSprite(menu, button) + 1));
}

void SelectSupportType(int16_t menu, int16_t type) {
    if (type < 1 || type > 3) return;
    for (int16_t t = 1; t <= 3; ++t) SetSprite(menu, t, -1);
    SetSprite(menu, kTypeIndicator, int16_t(type + kTypeSpriteBase));
    // One above the base sprite 3t + 4, the lit picture: type 2 has base 10 and shows 11.
    SetSprite(menu, type, int16_t(3 * type + 5));
    SetupSupportCounts(menu);
}

int16_t SupportMenuClick(int16_t, int16_t, int16_t* menu, int16_t* item) {
    if (!LeftClicked(menu) || !item) return 0;
    const int16_t i = *item;
    ClearClick(menu, item, false);
    int16_t result = 0;
    switch (i) {
        case 1: case 2: case 3: SelectSupportType(kMenu, i); break;
        case 5: case 6:
            // The sprites for 1 and 2 attacks, 28 + 1 and 28 + 2; SetupSupportCounts then lowers
            // the number if the type has fewer left.
            SetSprite(kMenu, kCountIndicator, int16_t(i == 5 ? 29 : 30));
            SetupSupportCounts(kMenu);
            break;
        // A left click on an indicator steps back and a right click steps forward.
        case kTypeIndicator: StepSupportType(kMenu, -1); break;
        case kCountIndicator: StepSupportCount(kMenu, -1); break;
        // Confirm packs type and attacks into one number from 1 to 6: type 2 with 1 attack gives 2
        // * 1 + 1 = 3, type 3 with 2 gives 6. If the checks fail the result stays 0 and the menu
        // stays open.
        case 11: {
            const int16_t type = int16_t(ItemSprite(kMenu, kTypeIndicator) - kTypeSpriteBase);
            const int16_t attacks = int16_t(ItemSprite(kMenu, kCountIndicator) - kCountSpriteBase);
            // Only a shown type with its attacks shown is a choice.
            if (type >= 1 && type <= 3 && Shown(kMenu, type) && attacks >= 1 && attacks <= 2 &&
                attacks <= SupportCount(kMenu, type))
                result = int16_t(2 * (type - 1) + attacks);
            break;
        }
        case 12: result = -1; break;
        default: return 0;
    }
    RedrawMenus();
    return result;
}

// Only steps the two indicators; it returns 0 on every path, so a right click cannot close the
// menu.
int16_t SupportMenuRightClick(int16_t, int16_t, int16_t* menu, int16_t* item) {
    if (!RightClicked(menu) || !item) return 0;
    const int16_t i = *item;
    ClearClick(menu, item, true);
    if (i == kTypeIndicator) StepSupportType(kMenu, 1);
    else if (i == kCountIndicator) StepSupportCount(kMenu, 1);
    else return 0;
    RedrawMenus();
    return 0;
}

int16_t RunSupportMenu() {
    CorePumpMessage();
    ClearMouseAndKeys();
    SaveScreen();
    LoadScreenMenu("Support.mnu", "Unable to open MainMenu");
    MenuBuildDrawStack();
    MenuSetClipRect(&ScreenRect);
    MenuCenterAll();
    MenuListRemove(-1, -1);
    int16_t result = 0;
    // With nothing to call the loop is skipped and the result stays 0, which the caller can tell
    // from a cancel, -1.
    if (FillSupportChoices(kMenu)) RunLoop(SupportMenuClick, SupportMenuRightClick, &result);
    RestoreScreen();
    return result;
}

// ---- Grenades --------------------------------------------------------------------------
int16_t FillGrenadeList(int16_t menu, int16_t firstIcon) {
    if (!MenuListRemove(-1, -1)) return 0;
    const int16_t s = SelectedSoldier();
    int16_t counts[kGrenadeKinds] = {};
    int32_t total = 0;
    for (int16_t k = 0; k < kGrenadeKinds; ++k) {
        // A kind he may not throw keeps a count of 0, so it gets no row and does not save him from
        // the "no grenades" box, even if he carries it.
        if (!CanThrowGrenadeKind(s, GrenadeKindDefinition(k))) continue;
        counts[k] = CountCarried(s, kCatExplosives, GrenadeKindDefinition(k));
        total += counts[k];
    }
    if (total == 0) {
        ShowErrorBox("No grenades found on character", "Sorry - This unit has no grenades");
        return 0;
    }
    const bool single = g_GrenadeListMode == 1;
    for (int16_t k = 0; k < kGrenadeKinds; ++k) {
        if (counts[k] == 0) continue;
        char name[kEquipNameSize] = {};
        // A failed lookup leaves an empty name; the row is still added and can be chosen.
        if (GetItemName(kCatExplosives, GrenadeKindDefinition(k), name, sizeof name) < 0) name[0] = 0;
        // Three grenades of one kind and one of another make four rows in single mode, but two
        // rows in kind mode, the first with a "3" in its count column.
        const int16_t rows = single ? counts[k] : int16_t(1);
        for (int16_t r = 0; r < rows; ++r) {
            MenuListEntry e;
            MenuListEntryInit(&e);
            e.listKey = menu;
            e.icon = int16_t(firstIcon + k);
            e.quantity = single ? int16_t(1) : counts[k];
            // The kind index is what ChooseGrenadeEntry reads back to find the definition.
            e.data = k;
            e.iconRemap = 0;
            e.textColour = single ? kRowColourSingle : kRowColourKinds;
            // A row draws its picture at its left end and its text in the
            // whole row: centred, the name stands clear of the picture.
            e.textAlign = 1;
            std::snprintf(e.text, sizeof e.text, "%s", name);
            if (e.quantity > 1) std::snprintf(e.columnText[0], sizeof e.columnText[0], "%d", int(e.quantity));
            if (!MenuListAdd(&e)) return 0;
        }
    }
    // A throw confirmed at once takes the first listed grenade, never the
    // side's last choice from another soldier.
    int16_t kind = -1;
    if (MenuListGetAttr(menu, 1, kListAttrData, &kind)) {
        if (TeamRecord* t = Side()) t->explosive = GrenadeKindDefinition(kind);
        MenuListSetAttr(menu, 1, kListAttrIconRemap, 1, nullptr);
    }
    return 1;
}

int16_t GrenadeMenuClick(int16_t, int16_t, int16_t* menu, int16_t* item) {
    if (!LeftClicked(menu) || !item) return 0;
    const int16_t i = *item;
    ClearClick(menu, item, false);
    if (i >= 1 && i <= kGrenadeRows) {
        // The entry comes from the row's state, not from the row number, since scrolling changes
        // which entry a row shows. Below 1 means there is nothing to choose.
        const int16_t entry = Attr(kMenu, i, kAttrState);
        if (entry >= 1) ChooseGrenadeEntry(entry);
        RedrawMenus();
        return 0;
    }
    switch (i) {
        case kModeRowsButton:
        case kModeSingleButton: {
            const int16_t mode = i == kModeRowsButton ? int16_t(0) : int16_t(1);
            // Clicking the mode already in use must not go on: the toggles below would swap the
            // two buttons' pictures although the mode stayed the same.
            if (mode == g_GrenadeListMode) return 0;
            g_GrenadeListMode = mode;
            ToggleItemSprite(kMenu, kModeRowsButton);
            ToggleItemSprite(kMenu, kModeSingleButton);
            // Refilling also moves the choice back to the first entry of the new list.
            FillGrenadeList(kMenu, kGrenadeFirstIcon);
            BindGrenadeRows();
            // Either arrow may have been hidden at an end of the old list, so both are offered
            // again for the new one.
            ShowItem(kMenu, 9, true);
            ShowItem(kMenu, 10, true);
            RedrawMenus();
            return 0;
        }
        // Confirm: the chosen grenade is already in the team record, so the result need not name
        // it.
        case 6: return 1;
        case 7: return ACTION_EXIT_POPUP;
        case 9:
        case 10: {
            const int16_t r = MenuListScroll(i == 9 ? 1 : 0, kMenu, kGrenadeRows);
            // A scroll that did not succeed hides the arrow clicked; one that did shows the
            // opposite arrow, as there are now rows to go back to.
            if (r != 1) ShowItem(kMenu, i, false);
            else ShowItem(kMenu, i == 9 ? 10 : 9, true);
            RedrawMenus();
            return 0;
        }
        default: return 0;
    }
}

int16_t RunGrenadeMenu() {
    ClearMouseAndKeys();
    double red = 0.5, blue = 0.4;
    BuildRemapTable(g_MenuRemapState1, RemapShiftRed, &red);
    BuildRemapTable(g_MenuRemapState2, RemapShiftBlue, &blue);
    LoadScreenMenu("GrndMenu.mnu", "Unable to open MainMenu");
    MenuBuildDrawStack();
    MenuCenterAll();
    // Toggles one button alone, so the two start with opposite looks, and the paired toggles on a
    // mode change keep them so.
    ToggleItemSprite(kMenu, g_GrenadeListMode == 0 ? kModeRowsButton : kModeSingleButton);
    if (!FillGrenadeList(kMenu, kGrenadeFirstIcon)) {
        RestoreScreen();
        return ACTION_EXIT_POPUP;
    }
    BindGrenadeRows();
    RedrawMenus();
    int16_t result = 0;
    RunLoop(GrenadeMenuClick, nullptr, &result);
    RestoreScreen();
    return result;
}

int16_t GrenadeListMode() { return g_GrenadeListMode; }

int16_t GrenadeMenuHover() {
    g_GrenadeButtonHeld = CoreInput.leftDown ? 1 : 0;
    return 1;
}

// ---- Charges ---------------------------------------------------------------------------
int16_t SetupChargeChoices(int16_t menu, int16_t) {
    const int16_t s = SelectedSoldier();
    MenuSetAttr(menu, 1, kAttrState, 0);
    MenuSetAttr(menu, 2, kAttrState, 0);
    bool any = false;
    for (int16_t n = 0; n < 2; ++n) {
        const int16_t item = int16_t(n + 1);
        if (s >= 0 && Carries(s, kCatExplosives, kChargeDefs[n])) {
            ShowItem(menu, item, true);
            // The first charge he carries starts as the chosen one. Item 1 comes first, which
            // agrees with RunChargeMenu preferring definition 2.
            if (!any) MenuSetAttr(menu, item, kAttrState, 1);
            any = true;
        } else {
            // A radio row is drawn even when it is off: without its plate and
            // its name nothing offers a charge he does not carry.
            ShowItem(menu, item, false);
            // Both the item's own sprite and its base are set to -1, as either could supply the
            // plate.
            SetSprite(menu, item, -1);
            MenuSetAttr(menu, item, kAttrSprite2, -1);
            MenuSetItemTextQuiet(menu, item, "");
        }
    }
    return any ? 1 : 0;
}

int16_t ChargeMenuClick(int16_t, int16_t, int16_t* menu, int16_t* item) {
    // The right button counts on the timer alone; there it steps the opposite way from the left
    // button.
    const bool right = RightClicked(menu) && item && *item == kTimerItem;
    if (!right && (!LeftClicked(menu) || !item)) return 0;
    const int16_t i = *item;
    ClearClick(menu, item, right);
    TeamRecord* t = Side();
    int16_t result = 0;
    switch (i) {
        case 1:
        case 2:
            // The pair is a choice of one: the clicked charge is the chosen one.
            MenuSetAttr(kMenu, 1, kAttrState, i == 1 ? 1 : 0);
            MenuSetAttr(kMenu, 2, kAttrState, i == 2 ? 1 : 0);
            // Item 1 stores definition 2 and item 2 definition 3.
            if (t) t->explosive = kChargeDefs[i - 1];
            break;
        // A right click on 5 gives 5 % 5 + 1 = 1. A left click on 1 gives (1 + 3) % 5 + 1 = 5, and
        // on 3 gives 6 % 5 + 1 = 2.
        case kTimerItem:
            // The timer runs 1..5 with the sprite, wrapping round at both ends.
            g_ChargeTimer = right ? int16_t(g_ChargeTimer % kTimerSteps + 1)
                                  : int16_t((g_ChargeTimer + kTimerSteps - 2) % kTimerSteps + 1);
            ShowTimer();
            break;
        case 4:
            if (t) t->fuse = g_ChargeTimer;
            result = ACTION_EXPLODE;
            break;
        case 5:
            // Opening the menu already put a charge into the record, so leaving without one has to
            // clear it.
            if (t) t->explosive = 0;
            result = ACTION_EXIT_POPUP;
            break;
        default: return 0;
    }
    RedrawMenus();
    return result;
}

int16_t RunChargeMenu() {
    const int16_t s = SelectedSoldier();
    TeamRecord* t = Side();
    if (t && s >= 0) {
        // The order matters: when he carries both, the second line wins and definition 2 is
        // chosen, the same charge SetupChargeChoices marks. Changing one without the other would
        // mark a charge that is not the one used.
        if (Carries(s, kCatExplosives, 3)) t->explosive = 3;
        if (Carries(s, kCatExplosives, 2)) t->explosive = 2;
    }
    ClearMouseAndKeys();
    LoadScreenMenu("StchMenu.mnu", "Unable to open MainMenu");
    MenuBuildDrawStack();
    if (!SetupChargeChoices(kMenu, 0)) {
        RestoreScreen();
        return ACTION_EXIT_POPUP;
    }
    // The file's timer picture is for timer 1: the kept timer shows its own.
    g_ChargeTimer = int16_t(std::clamp<int>(g_ChargeTimer, 1, kTimerSteps));
    ShowTimer();
    MenuCenterAll();
    int16_t result = 0;
    RunLoop(ChargeMenuClick, nullptr, &result);
    RestoreScreen();
    return result;
}

int16_t ChargeTimer() { return g_ChargeTimer; }

// ---- Hidden movement -------------------------------------------------------------------
int16_t RunHiddenMovementScreen(int16_t) {
    PortClear(&ButtonPort, kHiddenColour);
    PortCopyBlock(&ButtonPort, &DisplayPort, ScreenW(), ScreenH(), 0, 0, 0, 0);
    // ResumeAmbientSound sets this again from the weather once the screen is done with.
    g_StormEffectFlag = 0;
    // The loops stop here, not just their records: a loop left playing
    // would go on under every later screen with nothing to stop it.
    InitAmbientSound();
    LoadScreenMenu("Hidden.mnu", "Unable to open GraveYard Menu");
    MenuBuildDrawStack();
    MenuCenterAll();
    int16_t menu = 0, item = 0;
    // A single pass, not a loop: the screen asks for no input and control returns at once. It
    // draws by way of the button port, from which ShowHiddenMovement can copy the picture again.
    MenuUpdate(&ButtonPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
    PaletteFadeIn(0);
    return 0;
}

int16_t ShowHiddenMovement(int16_t on) {
    ShowBusyCursor();
    if (on) RunHiddenMovementScreen(on);
    else PortCopyBlock(&ButtonPort, &DisplayPort, ScreenW(), ScreenH(), 0, 0, 0, 0);
    return 1;
}

int16_t HiddenScreenClick(int16_t, int16_t, int16_t* menu, int16_t* item) {
    if (menu) *menu = 0;
    if (item) *item = 0;
    CoreInput.leftReleased = CoreInput.rightReleased = 0;
    return 0;
}

// ---- The squad grids ------------------------------------------------------------------
// One cell of a squad grid: a word-wrapped entry of list `key` in the grid's
// text colour.
int16_t SetGridCellText(int16_t key, const char* text) {
    return MenuListAddWrapped(key, 1, kGridRows, kGridColour, 0, text, 1);
}

namespace {

// The mission's squad, able (damage below 80) or down, one row a soldier in
// the eleven columns 2 to 12: name, damage, loaded rounds, action points,
// load, posture, penalty (with the wound penalty, 0 to 10), weapon,
// fighting and throwing ratings, and the game turn.
int16_t FillSquadGrid(bool down) {
    int16_t rows = 0;
    for (int16_t n = 0; n < kMissionSlots && rows < kGridRows; ++n) {
        const MsnChar* c = MsnCharAt(n);
        if (!c || !IsPlacementSlotUsed(n)) continue;
        // In a custom game the squad is team 0; in other modes it is the soldiers linked to the
        // roster.
        const bool ours = g_GameMode == kModeCustom ? c->team == 0 : c->rosterLink >= 0;
        // Damage of exactly 80 counts as down, so the able and down grids never share a soldier.
        if (!ours || (c->damage >= 80) != down) continue;
        // One byte longer than the record's name and zeroed, so a name that fills its whole field
        // still ends in a null.
        char name[sizeof c->name + 1] = {};
        std::memcpy(name, c->name, sizeof c->name);
        const int32_t values[10] = {c->damage,
                                    std::max<int16_t>(GetWeaponAmmo(n), 0),
                                    c->ap,
                                    GetCharLoad(n),
                                    c->posture,
                                    std::clamp(c->penalty + c->woundPenalty, 0, 10),
                                    GetSoldierWeaponRating(n),
                                    GetSoldierFightingRating(n),
                                    GetSoldierThrowingRating(n),
                                    g_GameTurnCounter};
        SetGridCellText(2, name);
        // Value k goes to list 3 + k, filling columns 3 to 12. Each list gets one entry per
        // soldier, so skipping a value would shift that column's later rows up.
        for (int16_t k = 0; k < 10; ++k) SetGridCellText(int16_t(3 + k), std::to_string(values[k]).c_str());
        ++rows;
    }
    return rows;
}

}  // namespace

int16_t FillSquadGridAble() { return FillSquadGrid(false); }
int16_t FillSquadGridDown() { return FillSquadGrid(true); }

int16_t ResumeAmbientSound() {
    UpdateWeatherSound(1);
    g_StormEffectFlag = WeatherEffectOn();
    ShowArrowCursor();
    return 1;
}

// Must match the starting values given where these variables are defined, or tests would begin
// from a different state than the program.
void ResetSupportMenusForTests() {
    g_GrenadeListMode = 1;
    g_ChargeTimer = 1;
    g_GrenadeButtonHeld = 0;
}
KEZ_REGISTER_TEST_RESET(g_supportMenusResetRegistered, Game, &ResetSupportMenusForTests);
