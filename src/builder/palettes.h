// The builder's palette windows (Tiles, Objects, Tanks, Turrets,
// Characters) and its mini map ("Map"): each draws its content in software
// into its own rectangle of the GENERAL port, which its window shows; a
// left click turns into a brush and an edit tool. Ctrl+clicks in the Tiles
// and Objects windows build lists of up to 16 brushes from which painting a
// rectangle picks one at random per cell.
//
// Every window is driven by its procedure with the messages of a modeless
// dialog: WM_INITDIALOG (created), kMsgShowWindow (shown: placed, ranges
// set, drawn), WM_PAINT, WM_MOUSEMOVE, WM_LBUTTONDOWN (lparam x | y << 16 in
// the client area, wparam MK_CONTROL while Ctrl is down), WM_KEYDOWN and
// WM_KEYUP of VK_CONTROL, WM_SETFOCUS, WM_KILLFOCUS, WM_HSCROLL and
// WM_VSCROLL (low word the scroll code, high word the thumb position),
// WM_COMMAND (Esc, the close box: the window goes) and WM_DESTROY. The
// windows' ImGui frames turn what the user does into these messages; tests
// send them directly.
#pragma once
#include <cstdint>

#include "core/types.h"

enum PaletteWindowId : int16_t {
    kTilesWindow = 0,
    kObjectsWindow = 1,
    kTanksWindow = 2,
    kTurretsWindow = 3,
    kCharactersWindow = 4,
    kMiniMapWindow = 5,
    kPaletteWindowCount = 6,
};
constexpr uint32_t kMsgShowWindow = 0x0018;   // the window system's "shown" message
constexpr int kScrollThumbTrack = 5;          // scroll code of a dragged thumb

// Dialog numbers, captions and menu commands of the six windows.
int32_t PaletteDialogId(int16_t window);
const char* PaletteCaption(int16_t window);
uint16_t PaletteCommand(int16_t window);
// The window's rectangle of the GENERAL port and its client size.
Rect16 PaletteGeneralRect(int16_t window);
void PaletteClientSize(int16_t window, int* width, int* height);

// ---- The brush variants -----------------------------------------------------------
constexpr int kMaxBrushVariants = 16;
struct BrushVariantEntry {
    int16_t set = 0, index = 0, tool = 0;
};
struct BrushVariantList {
    int16_t count = 0;
    BrushVariantEntry entries[kMaxBrushVariants];
};
// 0 tiles, 1 objects (the random variants), 2 the Tanks window's selection.
extern BrushVariantList g_BrushVariantLists[3];
// Entries of the list of the current tool minus 1 (list 0 for the tile
// tool, list 1 for every other one).
int16_t GetBrushVariantCount();
// Entry n of that list: 1 and its values, or 0 with the outputs unchanged.
int16_t GetBrushVariant(int16_t n, int16_t* set, int16_t* index, int16_t* tool);

// ---- The windows ------------------------------------------------------------------------
struct PaletteWindowState {
    bool exists = false;
    int16_t h = 0, v = 0;                  // scroll positions
    int16_t hMax = 0, vMax = 0;            // ranges 0..max
    bool hEnabled = false, vEnabled = false;
    int16_t ctrl = 0;                      // 7 while Ctrl is down in the window
    bool focus = false;
    bool savedConfine = false;             // the pointer's confinement when focus came
    int32_t x = 0, y = 0;                  // outer top-left, client-area coordinates
    bool placeRequest = false;             // the frame moves the window there once
};
const PaletteWindowState& PaletteWindow(int16_t window);
// Palette windows open (the mini map is not counted).
extern int16_t OpenPaletteCount;
// The selections of the Turrets and Characters windows.
extern int16_t g_TurretSelection;
extern int16_t g_CharacterSelection;

intptr_t TileWindowProc(uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t ObjectWindowProc(uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t TankWindowProc(uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t TurretWindowProc(uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t CharacterWindowProc(uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t MiniMapWindowProc(uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t SendPaletteMessage(int16_t window, uint32_t msg, uintptr_t wparam, intptr_t lparam);

// Creates the window and shows it (what the menu commands do when its entry
// was unchecked); a fourth palette says so and posts its own command, which
// closes it again. Destroying unchecks nothing: the commands keep the menu.
bool CreatePaletteWindow(int16_t window);
void DestroyPaletteWindow(int16_t window);
// The five palettes (Hide); with the mini map too (New, Open).
void DestroyPaletteWindows(bool miniMapToo);
bool PaletteWindowExists(int16_t window);
// Positions of the scroll bars as the menu commands set them: the bars
// only, clamped to their ranges, nothing redrawn.
void SetPaletteScrollPos(int16_t window, int16_t h, int16_t v);
// Draws the window's content anew (nothing for a window that does not
// exist).
void RedrawPaletteWindow(int16_t window);
// Rows first row .. first row + 2 of a page of the Characters window.
void RedrawCharacterPalette(int16_t firstRow, int16_t page);
// After a video-mode change (1 640 x 480, 2 800 x 600, 3 1024 x 768): the
// Tiles and Objects windows are moved back onto the screen.
void FitToolWindowToScreen(int16_t mode);
// The builder's own pictures ("Builder.obj" of the Obj folder) into the
// misc area after the engine's (area 1); run by every loading of a map's
// sets, which empties the misc areas first. Without the file the Objects
// window simply draws its objects on black.
void LoadBuilderMiscSprites();
// The outer size of a window (client, caption and scroll bars).
void PaletteOuterSize(int16_t window, int* width, int* height);

void ResetPalettesForTests();
