// Menu 101: the builder's main menu as data, with the check and grey marks
// of each entry, and its drawing as the window's menu bar.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MenuRow {
    enum Kind : uint8_t { Popup, Separator, Item };
    uint8_t depth;
    Kind kind;
    uint16_t id;
    const char* text;   // "&" marks the mnemonic, "\t" starts the key label
    uint32_t flags;
};
constexpr uint32_t MF_GRAYED = 0x1;
constexpr uint32_t MF_CHECKED = 0x8;
constexpr uint32_t MF_POPUP = 0x10;   // a menu-select message's entry is a submenu

// Puts every mark back to the resource's (loading the menu afresh).
void LoadBuilderMenu();
bool MenuHasItem(uint16_t id);
// The command of every entry, the map popup's included, in menu order.
std::vector<uint16_t> MenuCommandIds();
void CheckMenuItem(uint16_t id, bool on);   // every entry with the id
void EnableMenuItem(uint16_t id, bool on);
bool IsMenuItemChecked(uint16_t id);
bool IsMenuItemGrayed(uint16_t id);
// The entry's text without the mnemonic mark and key label ("" when none).
std::string MenuItemLabel(uint16_t id);
// The text ImGui shows: "&&" becomes "&", a single "&" goes.
std::string MenuLabelText(const char* text);

// Draws the menu bar (inside the layer's frame): a chosen entry is posted as
// WM_COMMAND, the highlighted one as WM_MENUSELECT, and the menu's closing
// as WM_MENUSELECT with 0xFFFF. True while a menu is open.
bool DrawBuilderMenuBar();

// The map popup (the menu's unnamed last popup): whether an id is one of its
// entries, whether that entry is greyed, and its rows drawn inside an open
// ImGui popup (the chosen entry's id, 0 for none).
bool IsMapPopupItem(uint16_t id);
bool IsMapPopupItemGrayed(uint16_t id);
uint16_t DrawMapPopupRows();
// The map popup's loop ended: the main window hears that its menu closed.
void MapPopupClosed();
