// Check marks and greyed entries of menu 101 and the map popup, kept in
// step with the engine's state; the placement entries; the map popup.
#include "builder/menu_state.h"

#include <imgui.h>

#include <deque>

#include "builder/dialogs.h"
#include "builder/frame.h"
#include "builder/menu_model.h"
#include "builder/palettes.h"
#include "builder/dlg_cells.h"
#include "builder/dlg_mission.h"
#include "builder/dlg_stats.h"
#include "core/core.h"
#include "core/display.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/object_sets.h"
#include "map/switches.h"
#include "map/tokens.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "rules/equipment.h"

namespace {

// Neither the ids nor the last numbers of a group have to run in order: 40343 with 2, 8 stands
// before 40310 with 2, 7. An id added here also joins PlacementEntries, so its check mark is
// cleared with the rest.
const std::vector<ItemEntry> kItems = {
    // Ammunition
    {40317, 4, 0}, {40229, 4, 2}, {40230, 4, 3}, {40231, 4, 4}, {40281, 4, 10}, {40237, 4, 11}, {40282, 4, 12},
    {40283, 4, 13}, {40239, 4, 14}, {40284, 4, 15}, {40236, 4, 16}, {40240, 4, 17}, {40285, 4, 18},
    {40286, 4, 19}, {40232, 4, 5}, {40233, 4, 6}, {40234, 4, 7}, {40280, 4, 8}, {40278, 4, 9}, {40241, 4, 20},
    {40242, 4, 21}, {40238, 4, 22}, {40243, 4, 23}, {40244, 4, 24}, {40245, 4, 25},
    // Pistols
    {40174, 1, 0}, {40175, 1, 1}, {40176, 1, 2}, {40177, 1, 3}, {40178, 1, 4}, {40179, 1, 5}, {40180, 1, 6},
    // Rifles
    {40188, 1, 14}, {40189, 1, 15}, {40190, 1, 16}, {40191, 1, 17}, {40192, 1, 18}, {40193, 1, 19},
    {40194, 1, 20}, {40195, 1, 21}, {40196, 1, 22}, {40197, 1, 23}, {40198, 1, 24}, {40199, 1, 25},
    // Machine guns
    {40181, 1, 7}, {40322, 1, 8}, {40183, 1, 9}, {40184, 1, 10}, {40185, 1, 11}, {40186, 1, 12}, {40187, 1, 13},
    {40200, 1, 26}, {40201, 1, 27}, {40202, 1, 28}, {40203, 1, 29}, {40204, 1, 30},
    // Explosive weapons
    {40205, 1, 31}, {40206, 1, 32}, {40207, 1, 33}, {40208, 1, 34}, {40276, 1, 35}, {40210, 1, 36},
    // Explosives
    {40324, 2, 0}, {40304, 2, 1}, {40305, 2, 2}, {40306, 2, 3}, {40307, 2, 4}, {40308, 2, 5}, {40309, 2, 6},
    {40343, 2, 8}, {40310, 2, 7},
    // Equipment
    {40219, 3, 0}, {40220, 5, 0}, {40221, 5, 1}, {40222, 5, 2}, {40341, 5, 3}, {40311, 5, 4}, {40312, 5, 5},
    {40313, 5, 6},
    // Other
    {40246, 5, 7}, {40247, 5, 8}, {40248, 5, 9}, {40249, 5, 10}, {40250, 5, 11}, {40251, 5, 12},
};

// Gathers the commands that share one check mark: the item table's ids, the unbroken run 40059 to
// 40078, then single ids. A placement command missing here would keep its mark after another one
// is chosen.
std::vector<uint16_t> BuildPlacementEntries() {
    std::vector<uint16_t> v;
    for (const ItemEntry& e : kItems) v.push_back(e.id);
    for (uint16_t id = 40059; id <= 40078; ++id) v.push_back(id);
    for (uint16_t id : {40397, 40081, 40082, 40083, 40084, 40455, 40456, 40457, 40458, 40085, 40093, 40098, 40016,
                        40315, 40472, 40027, 40481, 40435, 40489, 40486, 40487, 40488, 40318, 40340})
        v.push_back(id);
    return v;
}

// The view layers: the display bit, the tool whose bit it is, the entry of
// the main View menu and of the popup's (0: none).
struct Layer {
    // The bit is a shift count, not a mask: 8 stands for 1u << 8, or 0x100.
    int16_t bit, tool;
    uint16_t mainId, popupId;
};
// Bits do not follow tool order (tool 14 has bit 7, tool 12 has bit 8), so the pairing has to be
// tabled. Toggling goes by the tool and the check marks by the bit; a wrong pair would mark a
// different layer from the one switched.
constexpr Layer kLayers[] = {
    {1, 4, 40160, 40400},  {2, 5, 40127, 40402},  {3, 8, 40128, 40403},  {4, 9, 40265, 40401},
    {5, 10, 40130, 40405}, {6, 11, 40131, 40406}, {7, 14, 40333, 40404}, {8, 12, 40133, 40409},
    {9, 13, 40135, 40408}, {10, 17, 40336, 40407}, {11, 21, 40440, 40442}, {12, 23, 40479, 40480},
    {13, 24, 40482, 40485},
};

// Accepts the id from either menu and gives -1 for an id without a layer. ToggleViewLayer(0)
// relies on that: no row holds id 0 at present, and one that did would be switched by a mere
// refresh of the marks.
int16_t LayerToolOf(uint16_t id) {
    for (const Layer& l : kLayers)
        if (l.mainId == id || l.popupId == id) return l.tool;
    // Two further commands switch tool 23's layer. They are not in the table, so ToggleViewLayer
    // leaves their own marks alone.
    if (id == 40473 || id == 40478) return 23;
    return -1;
}

// Popup entries by what they stand for.
constexpr uint16_t kEditIds[] = {40366, 40367, 40368, 40369, 40370, 40371};
// EnableMapPopupEntries greys these first and then decides each one again in both of its branches,
// with or without an anchor.
constexpr uint16_t kDeleteIds[] = {40349, 40350, 40351, 40352, 40353, 40354, 40355, 40356,
                                   40357, 40358, 40360, 40441, 40444, 40474, 40483};
// Enabled only when no anchor is set; otherwise they stay grey from the first pass, as do the edit
// entries.
constexpr uint16_t kSelectIds[] = {40420, 40421, 40422, 40423, 40424, 40425, 40426, 40427,
                                   40428, 40429, 40432, 40433, 40443, 40475, 40484};

// Selection-content bits (GetSelectionContents).
enum : uint16_t {
    // The positions must agree with the word GetSelectionContents returns. Bit 13 has no name here
    // and is ignored.
    kHasSlot0 = 1u << 0, kHasSlot1 = 1u << 1, kHasSlot2 = 1u << 2, kHasSlot3 = 1u << 3, kHasChar = 1u << 4,
    kHasVehicle = 1u << 5, kHasCanister = 1u << 6, kHasInfo = 1u << 7, kHasMine = 1u << 8, kHasSmoke = 1u << 9,
    kHasReinforce = 1u << 10, kHasExit = 1u << 11, kHasStart = 1u << 12, kHasBlackout = 1u << 14,
    kHasLocked = 1u << 15,
};

// Each MapPopupMenu call takes one step from the front; when empty, the popup runs on real input.
std::deque<PopupStep> g_popupScript;

// True only if the vehicle found at the cell also reports this very cell as its own. One found at
// (5, 5, 0) but reported at (6, 5, 0) gives false, and so does a failed lookup.
bool VehicleCentredAt(int16_t x, int16_t y, int16_t l) {
    const int16_t v = FindVehicleAtCell(x, y, l);
    int16_t vx = -1, vy = -1, vl = -1;
    return v >= 0 && GetVehicleCell(v, &vx, &vy, &vl) && vx == x && vy == y && vl == l;
}

}  // namespace

const std::vector<ItemEntry>& GameItemEntries() { return kItems; }

const std::vector<uint16_t>& PlacementEntries() {
    // Built once, on the first call, and kept. That call must come after kItems has been
    // constructed, so not from another unit's static initialisation.
    static const std::vector<uint16_t> v = BuildPlacementEntries();
    return v;
}

// Works like a radio group: all placement marks go, then the one is set. An id outside
// PlacementEntries would be checked too, but no later call here would clear it.
void CheckPlacementEntry(uint16_t id) {
    for (uint16_t e : PlacementEntries()) CheckMenuItem(e, false);
    CheckMenuItem(id, true);
}

void UncheckToolMenus() {
    for (uint16_t e : PlacementEntries()) CheckMenuItem(e, false);
    const int16_t speed = GetScrollSpeed();
    // Speeds 1 to 5 map to 40464 to 40468, so speed 3 checks 40466. Any other speed leaves all
    // five unchecked.
    for (int16_t s = 1; s <= 5; ++s) CheckMenuItem(uint16_t(40463 + s), s == speed);
}

void SelectItemTool(int16_t category, int16_t index, uint16_t id) {
    // An entry the catalogue does not hold would paint a definition that is
    // not there.
    if (index < 0 || index >= EquipDefCount(category)) return;
    // Reached only after the range test, so a refused item leaves the previous mark, tool and
    // brush as they were.
    CheckPlacementEntry(id);
    // The tool first: under a tile tool the index would be held to the tile
    // set numbered like the category, and the item would not be the one
    // chosen.
    SetEditMode(9);
    // Items share the brush state with the tiles: the category goes in as the tile set and the
    // item's index as the tile index.
    SetBrushTileSet(category);
    SetBrushTileIndex(index);
}

// Switches the layer of the given entry, then rebuilds the marks of both menus from the display
// options. With an id that has no layer, such as 0, nothing is switched and only the marks and the
// view are refreshed.
void ToggleViewLayer(uint16_t id) {
    for (const Layer& l : kLayers) {
        CheckMenuItem(l.mainId, false);
        CheckMenuItem(l.popupId, false);
    }
    const int16_t tool = LayerToolOf(id);
    if (tool >= 0) ToggleToolDisplay(tool);
    // Read after the toggle, so the marks show the new state. If bit 3 is set, for example, 40128
    // and 40403 are both checked.
    const uint16_t options = GetDisplayOptions();
    for (const Layer& l : kLayers)
        if (options & (1u << l.bit)) {
            CheckMenuItem(l.mainId, true);
            CheckMenuItem(l.popupId, true);
        }
    RefreshView();
}

void CheckViewLevelEntry() {
    const int16_t top = GetViewLevel();
    // Levels 0 to 5 use 40004 to 40009, but level 6 breaks the run and uses 40418. A level outside
    // 0 to 6 clears all seven marks.
    for (int16_t l = 0; l < 7; ++l) CheckMenuItem(l < 6 ? uint16_t(40004 + l) : uint16_t(40418), l == top);
}

void RefreshMenuState() {
    for (int16_t mode = 1; mode <= 3; ++mode) {
        int16_t w = 0, h = 0;
        DisplayModeSize(mode, &w, &h);
        const uint16_t id = uint16_t(40164 + mode);
        // Only the width is compared, so modes of equal width would be checked together.
        CheckMenuItem(id, w == g_DisplayWidth);
        EnableMenuItem(id, CoreIsDisplayModeAvailable(mode) != 0);
    }
    CheckViewLevelEntry();
    CheckMenuItem(40101, StatusBarVisible());
    // The position in the array is the palette window's number, so the order matters: window 3
    // belongs to 40451.
    const uint16_t windowCommands[6] = {40327, 40328, 40451, 40452, 40453, 40028};
    for (int16_t w = 0; w < 6; ++w) CheckMenuItem(windowCommands[w], PaletteWindowExists(w));
    // This also drops the mark of the current placement entry; a caller that wants it kept has to
    // call CheckPlacementEntry afterwards.
    UncheckToolMenus();
    CheckMenuItem(40264, g_ViewState.view.tileOverlay != 0);
    // The tank bodies are the last four centre sets: fewer, and there is
    // nothing to paint.
    for (uint16_t id = 40081; id <= 40084; ++id) EnableMenuItem(id, GetCenterSetCount() >= 4);
}

// Greys everything first and then enables what the cursor cell or the selection offers, so nothing
// carries over from the last opening. The cursor must already stand on the clicked cell.
void EnableMapPopupEntries() {
    for (uint16_t id : kEditIds) EnableMenuItem(id, false);
    for (uint16_t id : kDeleteIds) EnableMenuItem(id, false);
    for (uint16_t id : kSelectIds) EnableMenuItem(id, false);
    EnableMenuItem(40156, false);
    EnableMenuItem(40158, false);

    const CursorBlock& c = g_ViewState.cursor;
    const int16_t x = c.x, y = c.y, l = c.level;
    const MapCell* cell = CellAt(x, y, l);
    const bool anchor = c.anchorSet != 0;
    const uint16_t has = GetSelectionContents();
    // A character can be found by its first or its second cell. Deleting and editing accept
    // either, while the select entry 40425 needs the first.
    const bool charFirst = FindCharacterAtCell(x, y, l) >= 0;
    const bool charHere = charFirst || FindCharacterBySecondCell(x, y, l) >= 0;
    const uint32_t flags = cell ? cell->flags : 0;
    // With no cell at the cursor this gives false, and the flags above are 0, so the entries that
    // rest on them stay grey.
    auto slot = [&](int s) { return cell && SlotPresent(cell->slot[s]); };
    const bool canister = (flags & CELL_CANISTER) != 0;
    const bool info = FindInfoTokenAtCell(x, y, l) >= 0;
    const bool mine = (flags & CELL_MINE) != 0;
    // Only the smoke value 5 counts here; other values leave 40483 and 40484 grey.
    const bool fog = cell && GetCellSmoke(x, y, l) == 5;
    const bool vehicle = VehicleCentredAt(x, y, l);
    const bool reinforce = FindReinforcementPointAtCell(x, y, l) >= 0;

    // With an anchor set, the delete entries follow the contents of the whole selection. Contents
    // of 0x21 (bits 0 and 5) enable just 40349 and 40356.
    if (anchor) {
        const struct {
            uint16_t id, bit;
        } kByContents[] = {{40349, kHasSlot0},  {40351, kHasSlot1},    {40352, kHasSlot2},    {40350, kHasSlot3},
                           {40355, kHasChar},   {40356, kHasVehicle},  {40353, kHasCanister}, {40354, kHasInfo},
                           {40358, kHasMine},   {40483, kHasSmoke},    {40357, kHasReinforce}, {40360, kHasExit},
                           {40444, kHasStart},  {40441, kHasBlackout}, {40474, kHasLocked}};
        for (const auto& e : kByContents) EnableMenuItem(e.id, (has & e.bit) != 0);
    } else {
        EnableMenuItem(40353, canister);
        EnableMenuItem(40354, info);
        EnableMenuItem(40349, slot(0));
        EnableMenuItem(40351, slot(1));
        EnableMenuItem(40352, slot(2));
        EnableMenuItem(40350, slot(3));
        EnableMenuItem(40355, charHere);
        EnableMenuItem(40356, vehicle);
        EnableMenuItem(40358, mine);
        EnableMenuItem(40483, fog);
        // The cell lookups above do not cover these kinds, so the contents word decides them
        // without an anchor too.
        EnableMenuItem(40357, (has & kHasReinforce) != 0);
        EnableMenuItem(40360, (has & kHasExit) != 0);
        EnableMenuItem(40444, (has & kHasStart) != 0);
        EnableMenuItem(40441, (has & kHasBlackout) != 0);
        EnableMenuItem(40474, (has & kHasLocked) != 0);

        EnableMenuItem(40366, canister);
        EnableMenuItem(40368, charHere);
        EnableMenuItem(40367, info);
        EnableMenuItem(40371, mine);
        EnableMenuItem(40369, vehicle);
        EnableMenuItem(40370, reinforce);

        EnableMenuItem(40420, slot(0));
        EnableMenuItem(40422, slot(1));
        EnableMenuItem(40423, slot(2));
        EnableMenuItem(40421, slot(3));
        EnableMenuItem(40424, canister);
        EnableMenuItem(40425, charFirst);
        EnableMenuItem(40428, info);
        EnableMenuItem(40429, mine);
        EnableMenuItem(40484, fog);
        // This goes by the contents bit, whereas 40356 and 40369 need the vehicle's own cell to be
        // the cursor's.
        EnableMenuItem(40426, (has & kHasVehicle) != 0);
        EnableMenuItem(40427, (has & kHasReinforce) != 0);
        EnableMenuItem(40432, (has & kHasExit) != 0);
        EnableMenuItem(40433, (has & kHasStart) != 0);
        EnableMenuItem(40443, (has & kHasBlackout) != 0);
        EnableMenuItem(40475, (has & kHasLocked) != 0);
    }
    // Id 0 switches no layer; the call brings the popup's layer marks into line with the display
    // options.
    ToggleViewLayer(0);
    EnableMenuItem(40156, charHere);
    EnableMenuItem(40158, charHere);
}

// Replaces any steps still waiting rather than adding to them.
void SetMapPopupScript(const std::vector<PopupStep>& steps) { g_popupScript.assign(steps.begin(), steps.end()); }

// Runs the popup to its end before returning. The entries are set for the clicked cell, the modal
// loop yields an id or 0, and the choice is posted to the main window as a command instead of
// being carried out here.
void MapPopupMenu() {
    const CursorBlock& c = g_ViewState.cursor;
    SetCurrentCell(c.x, c.y, c.level);
    EnableMapPopupEntries();
    g_Builder.popupOpen = 1;

    bool scripted = false;
    PopupStep step;
    if (!g_popupScript.empty()) {
        step = g_popupScript.front();
        g_popupScript.pop_front();
        scripted = true;
    }
    uint16_t chosen = 0;
    // A scripted step shows the popup even where nobody can be asked. When it is not shown, the
    // choice stays 0 and an open rectangle is still dropped below.
    const bool shown = scripted || plat::DialogCanAsk("map popup");
    if (shown) {
        // The popup is tracked in a loop of its own: the click that chooses
        // an entry lands on the popup, never on the map below it.
        const float mx = float(CoreInput.mouseX);
        // The mouse position is counted from below the menu bar, so the bar's height is added
        // while it is visible.
        const float my = float(CoreInput.mouseY + (g_Builder.menuHidden ? 0 : kMenuBarHeight));
        int frame = 0;
        // Without a picture to take, this starts out true and the script need not wait for one.
        bool shotTaken = step.shot.empty();
        if (!shotTaken)
            plat::SetAfterEachDialogFrame([&](int n) {
                if (n >= 4 && !shotTaken) {
                    std::vector<uint8_t> rgb;
                    int w = 0, h = 0;
                    if (plat::CaptureWindow(&rgb, &w, &h)) plat::WritePng(step.shot, rgb, w, h);
                    // Set even when the capture fails; otherwise the scripted loop would wait for
                    // the picture forever.
                    shotTaken = true;
                }
            });
        const int r = plat::RunModalDialog(
            [&]() -> int {
                // Done in the first frame only: opening the popup again each frame would bring
                // back one the user had dismissed.
                if (frame++ == 0) {
                    ImGui::SetNextWindowPos(ImVec2(mx, my));
                    ImGui::OpenPopup("##mappopup");
                }
                int result = plat::kDialogOpen;
                if (ImGui::BeginPopup("##mappopup", ImGuiWindowFlags_NoSavedSettings)) {
                    const uint16_t id = DrawMapPopupRows();
                    if (id) result = id;
                    // Esc takes the popup away and chooses nothing.
                    if (!id && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
                        ImGui::CloseCurrentPopup();
                        result = 0;
                    }
                    ImGui::EndPopup();
                } else if (frame > 1) {
                    // The counter has already been raised, so it is 1 in the first frame and a
                    // popup not yet showing then is not taken for a dismissed one.
                    result = 0;   // dismissed
                }
                // A script's choice falls in the fifth frame at the earliest, and later if the
                // picture is still to come. It replaces whatever the rows returned.
                if (scripted && shotTaken && frame > 4) result = step.choose;
                return result;
            },
            CorePumpMessage, 0);
        // The callback holds references to locals of this block, so it must be removed before they
        // go out of scope.
        if (!step.shot.empty()) plat::SetAfterEachDialogFrame(nullptr);
        chosen = uint16_t(r > 0 ? r : 0);
    }
    // A greyed entry cannot be chosen.
    if (chosen && IsMapPopupItem(chosen) && IsMapPopupItemGrayed(chosen)) chosen = 0;
    // The buttons went down and up on the popup, which took them: the map
    // never heard them come up. Held as the map last saw them, the left
    // button would start a rectangle on its own, and a rectangle the right
    // click broke into would be laid at the next mouse motion.
    CoreInput.leftDown = CoreInput.rightDown = CoreInput.anyDown = 0;
    // With nothing chosen the rectangle is dropped: the button that would
    // have ended it came up on the popup.
    if (!chosen && c.anchorSet) DropSelectionRectangle();
    // The main window is told of the closing before the chosen command is posted.
    if (shown) MapPopupClosed();
    if (chosen) plat::PostMessage(plat::kMainWindow, plat::WM_COMMAND, chosen, 0);
    g_Builder.popupOpen = 0;
}

// Steps a test left unused would otherwise answer the next test's popup.
void ResetMenuStateForTests() { g_popupScript.clear(); }
KEZ_REGISTER_TEST_RESET(g_menuStateResetRegistered, Builder, &ResetMenuStateForTests);
