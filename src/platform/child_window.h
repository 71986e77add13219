// Child windows of the main window, the keyboard focus and the pointer's
// clip rectangle.
#pragma once
#include <string>

#include "platform/platform.h"

namespace plat {

// A window of its own that lies inside the main window's client, above
// everything else shown there (the dialog layer's windows too): a caption
// bar over a client area, with its own window procedure. Its client shows
// what is presented into it (PresentRectIn), at positions relative to its
// client origin and clipped to it. Shown, it takes the input as a window
// whose owner is disabled would: mouse messages over its client reach its
// procedure with positions relative to that client (a button that went
// down there stays its own until it comes up); keys and typed characters
// reach it while it has the focus; a request to close the main window
// reaches it as WM_CLOSE; other mouse input goes nowhere. It gets
// WM_CREATE when made, WM_SETFOCUS/WM_KILLFOCUS as the focus comes and
// goes, WM_PAINT when shown, WM_DESTROY when destroyed. ShowWindow,
// DestroyWindow and WindowExists take child windows too.
struct ChildWindowDesc {
    std::string caption;                        // UTF-8
    int x = 0, y = 0;                           // the frame's top left in the main window's client
    int clientWidth = 640, clientHeight = 480;
    WndProc proc = nullptr;
};
constexpr int kChildCaptionHeight = 20;
// The new window, hidden; 0 without a main window or a procedure.
Wnd CreateChildWindow(const ChildWindowDesc& desc);
bool IsChildWindow(Wnd w);
// Where the window lies now in the main window's client: the frame's top
// left and the client rectangle. The client is kept within the main
// window's client when it can be: the window moves up and left as far as
// needed (the caption then may lie above the top and go unseen).
struct ChildPlacement {
    int frameX = 0, frameY = 0;
    int clientX = 0, clientY = 0, clientWidth = 0, clientHeight = 0;
};
bool GetChildPlacement(Wnd w, ChildPlacement* out);
std::string WindowCaption(Wnd w);
bool IsWindowShown(Wnd w);
// The keyboard focus: the main window or a shown child window.
void SetFocus(Wnd w);
Wnd GetFocus();
// Presents into a window's client: for the main window PresentRect; for a
// shown child window relative to its client and clipped to it; a hidden
// one shows nothing.
void PresentRectIn(Wnd w, const IndexedImage& src, int sx, int sy, int x, int y, int width, int height);

// The pointer may be kept within a rectangle of the main window's client
// (x, y, width, height); off, it moves freely. Kept for GetPointerClip.
void SetPointerClip(bool on, int x = 0, int y = 0, int width = 0, int height = 0);
bool GetPointerClip(int* x, int* y, int* width, int* height);   // false: no clip

}  // namespace plat
