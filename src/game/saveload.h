// The save and load screens: the slots listed from their previews, the
// chosen slot's picture, a description typed for a save, then the saved
// game written or read. SaveLoadScreen and HasSavedSlots are declared in
// game/screens.h.
#pragma once
#include <cstdint>

// Menus and items of "savegame.mnu" and "loadgame.mnu".
constexpr int16_t kSlotButtons = 2;      // item 2 confirm, item 3 back
constexpr int16_t kSlotList = 3;         // rows 1-10, 11 up, 12 down
constexpr int16_t kSlotRows = 10;
constexpr int16_t kSlotPreviewMenu = 4;  // item 1 the picture
constexpr int16_t kSlotHighlight = 11;   // sheet image of the chosen row

// The steps of the screen.
void FillSlotList(const char* extension, const char* folder);
void AddSlotListEntry(int16_t key, int16_t rows, const char* text, int16_t value, int16_t value2, int16_t slotNumber);
void ShowSlotPreview(int16_t menu, int16_t row);
void ClearSlotHighlights(int16_t menu);
void UpdateSlotScrollButtons();
// The click handlers: a result (a slot number, or -1 back) or 0 for none.
int16_t SlotScreenClick(int16_t* menu, int16_t* item);
int16_t SlotDoubleClick(int16_t* menu, int16_t* item);
int16_t SlotPressHandler(int16_t* menu, int16_t* item);

// The slot a confirm would take (0: none chosen on this screen).
int16_t SelectedSlot();
// Writes the saved game, its text and the preview of a slot in that order;
// a slot that did not exist before loses what was written when a later
// file fails. 1, or -1 with nothing said.
int16_t SaveIntoSlot(int16_t slot);
// Reads the slot's saved game; 1, or -1 with the running game unchanged.
int16_t LoadFromSlot(int16_t slot);
void SaveLoadResetForTests();
