// Inside the platform layer: how the window, its message queue and the
// presenter reach one another. Each keeps its own state.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/child_window.h"
#include "platform/platform.h"

namespace plat {

// ---- The message queue (message_queue.cpp) ----
void PushMessage(const Msg& m);   // any thread
bool MessageWaiting();
// The window's close request is posted as soon as no modal dialog runs (main
// thread): the next look at the queue outside a dialog finds it.
void CloseAfterDialogs();
void ResetQueueForTests();

// ---- The window (window.cpp) ----
// Turns waiting window-system events into message records (main thread).
void PumpWindowEvents();
// With a window system, on the main thread: waits for a window-system event
// at most ms and returns true; false (nothing waited) otherwise.
bool WaitWindowEvent(uint32_t ms);
// Wakes a WaitWindowEvent in the main thread from another thread.
void WakeWindowEvents();
// A window system delivers events (false headless).
bool WindowSystemInUse();
// The window procedure's answer to a message for the main window (0 when
// the window is gone).
intptr_t DeliverToWindow(const Msg& m);
// Input of the main window that a shown child window takes (true: it was
// delivered to the child or swallowed).
bool RouteToChildWindow(const Msg& m);
// A child window is shown: the main window is out of the user's reach.
bool ChildWindowShown();
// The shown child windows, lowest first: their captions and places.
struct ShownChild {
    std::string caption;
    ChildPlacement place;
};
std::vector<ShownChild> ShownChildWindows();

// ---- The presenter (presenter.cpp) ----
// The renderer the presenter draws with (null: headless), with the
// display's refresh rate.
void AttachRenderer(SDL_Renderer* renderer, int refreshHz);
void DetachRenderer();
// The window a message box belongs to: the main window while it is shown
// (the box stays above it and is centred on it), else none.
SDL_Window* BoxOwnerWindow();
// The logical display size; the kept frame is cleared.
void ResizeDisplay(int width, int height);
// The same, keeping what the frame shows where old and new sizes overlap.
void ResizeDisplayKeeping(int width, int height);
int DisplayWidth();
int DisplayHeight();
// The window's picture must be drawn again (exposed, resized, the overlay
// changed): it is, at the next flush.
void MarkWindowChanged();
// Shows what waits to be shown, before the main thread waits (a held
// present too: see WindowOverlay::holdPresents). Other threads: nothing.
void FlushBeforeWait();
// Whether RunModalDialog would run a dialog now: on the main thread, with no
// dialog open and no frame being built (dialog.cpp).
bool DialogCanRunModal();
void ResetPresenterForTests();

}  // namespace plat
