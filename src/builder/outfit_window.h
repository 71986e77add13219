// The outfitting window: a 640 x 480 window of its own inside the builder's
// window, captioned with text 157, in which the equipment screen runs. It
// writes the shared input block from its own mouse and character messages,
// with positions relative to its client area, and keeps the pointer on the
// screen while it has the focus in the 640 x 480 display mode.
#pragma once
#include <cstdint>

#include "platform/messages.h"

constexpr int kOutfitWidth = 640, kOutfitHeight = 480;
constexpr int16_t kOutfitCaptionText = 157;

// Creates and shows the window at the view's top left (below the menu bar)
// and points the display port at its client; false when it could not be
// made (nothing changed). A second call while it is open does nothing.
bool OpenOutfittingWindow();
// Destroys the window, gives the ports back their sizes and the builder's
// window its view again.
void CloseOutfittingWindow();
plat::Wnd OutfittingWindow();   // 0 while none is open

// Character Stats' "&Outfitting": the equipment screen of a soldier in the
// window, from open to close; 0 when it could not run.
int16_t RunOutfittingWindow(int16_t soldier);

// The window procedure (tests send it messages directly too).
intptr_t OutfittingWindowProc(plat::Wnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam);

void ResetOutfittingWindowForTests();
