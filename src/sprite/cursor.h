// The software cursor: the pointer drawn as a sprite of the cursor set
// ("cursors.cur") into the screen port, copied to the display and taken out
// of the screen port again, so the screen port never keeps it between
// frames; the system pointer as the fallback; and small mouse utilities.
#pragma once
#include <cstdint>

#include "core/types.h"
#include "display/ports.h"

struct Sprite;

// Bytes of the save-under buffer at least; PresetCursors makes it as large
// as the set's largest cursor, and a sprite larger than the buffer is never
// drawn.
constexpr int32_t kCursorSaveBytes = 64000;
constexpr int32_t kCursorSpareBytes = 61440;
// The largest cursor the save-under buffer grows to hold.
constexpr int32_t kCursorMaxPixels = 1024 * 768;

// Hot-spot modes
constexpr int16_t kHotSpotCentre = 0;
constexpr int16_t kHotSpotBottomRight = 1;
constexpr int16_t kHotSpotTopLeft = 2;

// The cursor state, one cursor per program.
extern int16_t g_CursorCount;          // sprites loaded; 0 until PresetCursors succeeds
extern int16_t g_CurrentCursor;
extern int16_t g_PreviousCursor;
extern int16_t g_SpriteCursorOn;
extern int16_t g_CursorForceRedraw;
extern int16_t g_CursorDrawn;
extern int16_t g_CursorLastMouseX, g_CursorLastMouseY;
extern Rect16 g_CursorLastBox;
extern int16_t g_CursorEraseMode;      // 0 copy the two boxes, 1 the whole port, 2 nothing
extern int16_t g_CursorHotSpotMode;
extern int16_t g_CursorWidth, g_CursorHeight;
// Pending mouse events; nothing adds any, so PopMouseEvent finds none.
constexpr int kMouseEventQueue = 32;
extern uint16_t g_MouseEvents[kMouseEventQueue][4];
extern int16_t g_MouseEventCount;

int16_t AllocCursorBuffers(int32_t spriteBytes, int32_t saveBytes);
int16_t FreeCursorBuffers();
// Loads the cursor set (null: "cursors.cur") from the Cursor folder.
int16_t PresetCursors(const char* fileName);
// The loaded set: cursor n, or null.
Sprite* CursorSprite(int16_t n);
int32_t CursorSaveBufferSize();

void ShowCurrentCursor();
void RedrawCursorSprite();
// Sets the force flag: the next draw happens even if the mouse did not move.
void ForceCursorRedraw();
void EnableSpriteCursor(int16_t n);
void SetCursorSprite(int16_t n);
void SelectCursor(int16_t n);
void ShowBusyCursor();
void ShowArrowCursor();
int16_t SetCursorPorts(Port* target, Port* display);
void SetCursorRemap(const uint8_t* table);
void SetCursorHotSpotMode(int16_t mode);
void SetCursorEraseMode(int16_t mode);
void CursorRefreshScreen();
int16_t GetCursorWidth();
int16_t GetCursorHeight();

void DrawCursorSprite();
void EraseCursorSprite();
void RestoreUnderCursor();

void ShowCursorOff();
void ShowCursorOn();
// Whether ShowCursorOff hid the system pointer (the exit routine shows it again).
bool CursorHidWindowsCursor();
void FlushMouseMessages();
uint16_t PopMouseEvent();
// Pumps messages, dropping pending mouse events, until a button is held.
void WaitForButtonDown();
void MoveMousePointer(int16_t x, int16_t y);
void GetMousePointer(Point16* point);

void CursorResetForTests();
