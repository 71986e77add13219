// The builder's menu commands: every menu entry, accelerator and map-popup
// choice arrives here as a WM_COMMAND id; and the document (the map file
// the window title names).
#pragma once
#include <cstdint>
#include <string>

// 1 when a command ran, 0 when the id fell to the step for unknown commands.
int16_t BuilderMenuCommand(uint16_t id);
// Shows or hides the brush at the cursor (Display Cursor Items, the "v"
// key); the menu entry's check follows the preview.
void ToggleCursorItems();

struct BuilderDocument {
    bool named = false;
    std::string path;
    std::string title;   // what the window title was last set to (8-bit)
};
const BuilderDocument& GetBuilderDocument();
// Sets the window title from localisation text `textId`, formatted with the
// document path where it has a "%s".
void SetBuilderTitle(int32_t textId);
// Whether the map differs from what it was when the builder started on it,
// it was opened or it was last saved, in anything a save writes but the
// view, the cursor, the brush and the tool; NoteMapUnchanged takes the map
// as it is now as that point (start-up, New, Open, Save call it).
bool BuilderMapChanged();
void NoteMapUnchanged();

// The cell a popup command works on (the cursor cell when the popup opened).
// Picks tool and brush from what lies on the cursor cell (kind: a tool).
void PickToolFromCell(int16_t kind);

// How Exit ends the program (the quit message unless a test replaces it).
void SetBuilderExitForTests(void (*exitFn)());
void ResetCommandsForTests();
