// The menu's check marks and greyed entries kept in step with the builder's
// state, the placement-tool selection and the map popup.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

void RefreshMenuState();
// Only the View Upto Level entry of the top visible level stays checked.
void CheckViewLevelEntry();
void UncheckToolMenus();
// 0 only re-syncs the layer check marks of both View menus.
void ToggleViewLayer(uint16_t id);
// An equipment definition as the item tool's brush (a Game Items entry).
void SelectItemTool(int16_t category, int16_t index, uint16_t id);
// Unchecks every placement entry, then checks `id`.
void CheckPlacementEntry(uint16_t id);
// Greys the popup's Edit, Delete and Select entries and the two character
// entries, then enables those that apply to the cursor cell (or, with an
// anchor, to the selection).
void EnableMapPopupEntries();
// The right-click popup at the last mouse position; the chosen entry is
// posted to the main window as WM_COMMAND.
void MapPopupMenu();

// Tests: what the next popups choose, in order (0: dismissed); a non-empty
// shot path writes a screen shot of the open popup first.
struct PopupStep {
    uint16_t choose = 0;
    std::string shot;
};
void SetMapPopupScript(const std::vector<PopupStep>& steps);
// The Game Items entries: id, category and index.
struct ItemEntry {
    uint16_t id;
    int16_t category, index;
};
const std::vector<ItemEntry>& GameItemEntries();
// Every placement entry (Game Items and Utilities, with 40318 and 40340).
const std::vector<uint16_t>& PlacementEntries();
void ResetMenuStateForTests();
