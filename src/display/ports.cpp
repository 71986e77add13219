// The seven ports and their primitives. The off-screen ports are plain 8-bit
// buffers of 1024 x 768; the display port stands for the window and reaches
// it through the platform's presenter. No primitive reads or writes a byte
// outside a port's buffer, whatever rectangle it is given.
#include "display/ports.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "core/display.h"
#include "core/files.h"
#include "core/log.h"
#include "display/display.h"
#include "platform/child_window.h"
#include "platform/platform.h"

Port DisplayPort;
Port ScreenPort;
Port PristinePort;
Port PicPort;
Port ButtonPort;
Port GeneralPort;
Port ScreenBufferPort;

Rect16 ClipRect;
// Borrowed from GeneralPort, not owned: it is set once that port has its buffer and cleared when
// the ports are released, and must not be freed through this pointer.
uint8_t* ScratchPixels = nullptr;
int16_t g_HotZoneScreenInPic = 0;
// Owned by this array. A null slot means not allocated, which lets allocation and freeing both be
// repeated.
void* g_WorkBuffers[kWorkBufferCount] = {};
DibHeader g_DibHeader;
int16_t g_DibOrientation = -1;

namespace {

// Never reset: a cache made before a test's reset must not match after it.
uint32_t g_workBuffersGeneration = 0;

struct WorkBufferRow {
    int32_t bytes;
    int16_t failCode;   // the code of the fatal report when it cannot be had
};

// Indexed by WorkBuffer, so the rows must stay in the enum's order: slot 13, kWorkScaledSaves, is
// the row with 400000 bytes.
const WorkBufferRow kWorkBufferTable[kWorkBufferCount] = {
    {8600000, 0}, {120000, 0}, {1024, 0},   {100000, 4}, {100000, 4}, {1024, 4}, {1024, 4},   {1024, 4},
    {1024, 4},    {1024, 4},   {1024, 4},   {1024, 4},   {100000, 0}, {400000, 0}, {1024, 0}, {1024, 0},
};

// The default bounds of the six off-screen ports, in the table's own order:
// PRISTINE, screen, PIC, BUTTON, SCREEN BUFFER, GENERAL.
const Rect16 kDefaultBounds[6] = {{0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 0, 1024, 768},
                                  {0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 0, 1024, 768}};

bool DirectDrawOn() { return g_UseDirDraw != 0; }

bool IsWindowPort(const Port* p) { return p->window != 0; }

// Without DirectDraw a null lock only means that the port has no pixels, as with the display port,
// so nothing is logged.
void ReportLockFailure(const char* text) {
    if (DirectDrawOn()) LogErr(text, __FILE__, __LINE__);
}

// Copies h rows of w bytes; each row is moved overlap-safe. Whole rows of
// equal pitch move as one block.
void MoveRows(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch, int w, int h, bool bottomUp) {
    // With w equal to both pitches there are no gaps between rows, and one memmove copes with
    // overlap in either direction, so bottomUp does not matter here.
    if (w == srcPitch && w == dstPitch) {
        std::memmove(dst, src, size_t(w) * h);
        return;
    }
    // The end pointers lie just past the last byte touched. With pitch 1024, w 10 and h 3 the span
    // is 2 * 1024 + 10 = 2058 bytes. h must be at least 1, or h - 1 wraps as a size_t.
    // Side-by-side rectangles in one buffer also count as overlapping, which costs only the slower
    // loop below.
    const uint8_t* srcEnd = src + size_t(h - 1) * srcPitch + w;
    const uint8_t* dstEnd = dst + size_t(h - 1) * dstPitch + w;
    if (srcEnd <= dst || dstEnd <= src) {
        for (int r = 0; r < h; ++r) std::memcpy(dst + size_t(r) * dstPitch, src + size_t(r) * srcPitch, size_t(w));
        return;
    }
    // Row order matters when source and destination share a buffer. Moving three rows down by one
    // must go 2, 1, 0, or row 1 would be overwritten before it is read; moving up needs 0, 1, 2.
    // The memmove covers overlap inside a single row.
    for (int i = 0; i < h; ++i) {
        int r = bottomUp ? h - 1 - i : i;
        std::memmove(dst + size_t(r) * dstPitch, src + size_t(r) * srcPitch, size_t(w));
    }
}

// Pixels equal to key leave the destination as it was. Rows run top down and pixels left to right
// whatever the overlap, so there is no direction to choose as in MoveRows.
void MoveRowsKeyed(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch, int w, int h, uint8_t key) {
    for (int r = 0; r < h; ++r) {
        const uint8_t* s = src + size_t(r) * srcPitch;
        uint8_t* d = dst + size_t(r) * dstPitch;
        for (int c = 0; c < w; ++c)
            if (s[c] != key) d[c] = s[c];
    }
}

// The memory-to-memory clip of the copies: a corner beyond a port's edge or
// below 0 copies nothing; the size is cut to both ports.
bool ClipToPorts(const Port* src, const Port* dst, int sx, int sy, int dx, int dy, int* w, int* h) {
    // Negative corners are refused, not trimmed, so the caller's source and destination corners
    // stay aligned and only the far edges move.
    int sw = PortDrawWidth(src), sh = PortDrawHeight(src), dw = PortDrawWidth(dst), dh = PortDrawHeight(dst);
    if (sx > sw || sx < 0 || dx > dw || dx < 0) return false;
    // With a destination 640 wide, dx 600 and a width of 100, 40 columns remain. A corner exactly
    // on the far edge passes the test above but leaves a size of 0, which the final return turns
    // into false.
    if (sx + *w > sw) *w = sw - sx;
    if (dx + *w > dw) *w = dw - dx;
    if (sy > sh || sy < 0 || dy > dh || dy < 0) return false;
    if (sy + *h > sh) *h = sh - sy;
    if (dy + *h > dh) *h = dh - dy;
    return *w > 0 && *h > 0;
}

// Rect, Keyed and Block each have their own DirectDraw routine. In memory only Keyed and BottomUp
// behave differently; the other three share the same top-down MoveRows.
enum class Copy { Rect, Keyed, Block, TopDown, BottomUp };

// Common path of the copy primitives. The window cases come first because a window has no pixels
// to lock: as a source it copies nothing, as a destination it goes to PortBlit with the unclipped
// rectangle. Only port-to-port copies reach the clip and the pixel moves.
void CopyBetweenPorts(Port* src, Port* dst, int sx, int sy, int dx, int dy, int w, int h, Copy kind, uint8_t key) {
    if (!src || !dst) return;
    if (IsWindowPort(src)) {
        CoreEmptyStep();
        return;
    }
    if (w <= 0 || h <= 0) return;
    // PortBlit takes neither kind nor key, so a keyed copy to the window arrives as a plain one.
    if (IsWindowPort(dst)) {
        PortBlit(dst, dx, dy, w, h, src, sx, sy);
        return;
    }
    if (!ClipToPorts(src, dst, sx, sy, dx, dy, &w, &h)) return;
    if (DirectDrawOn()) {
        switch (kind) {
            case Copy::Rect: PortBlitRectDD(src, sx, sy, dst, dx, dy, w, h); return;
            case Copy::Keyed: PortBlitRectKeyedDD(src, sx, sy, dst, dx, dy, w, h, key); return;
            case Copy::Block: PortBlitBlockDD(src, dst, w, h, sx, sy, dx, dy); return;
            default: break;   // the within-port copies always move pixels
        }
    }
    // Source and destination may be the same port, which is then locked twice and unlocked twice.
    // Each unlock below depends on its own lock having succeeded, so a half-failed pair stays
    // balanced.
    uint8_t* s = PortLock(src);
    uint8_t* d = PortLock(dst);
    if (!s || !d) {
        ReportLockFailure("Failed to get base addr!");
    } else {
        const uint8_t* from = s + size_t(sy) * src->pitch + sx;
        uint8_t* to = d + size_t(dy) * dst->pitch + dx;
        if (kind == Copy::Keyed) MoveRowsKeyed(from, src->pitch, to, dst->pitch, w, h, key);
        else MoveRows(from, src->pitch, to, dst->pitch, w, h, kind == Copy::BottomUp);
    }
    if (d) PortUnlock(dst);
    if (s) PortUnlock(src);
}

// The pixels are heap memory only without DirectDraw; with it the pointer is just dropped.
// g_UseDirDraw must therefore have the same value here as when the port was made. Releasing an
// empty port does nothing harmful, since a null pointer is not freed.
void ReleasePort(Port* p) {
    if (p->pixels && !DirectDrawOn()) CORE_FREE_PTR(p->pixels);
    p->pixels = nullptr;
    p->rows = 0;
}

// Makes or remakes a port with a zeroed buffer of exactly its bounds: 1024 x 768 gives 786432
// bytes with a pitch of 1024. The old buffer is released first so that a repeated set-up does not
// leak it.
void CreateOffscreenPort(Port* p, int32_t id, const Rect16& bounds) {
    int16_t w = int16_t(bounds.right - bounds.left), h = int16_t(bounds.bottom - bounds.top);
    // The shared header takes the size of the port being made, with the height negated because the
    // rows run top down.
    g_DibHeader.width = w;
    g_DibHeader.height = -h;
    ReleasePort(p);
    p->pixels = static_cast<uint8_t*>(CORE_ALLOC_PTR(GMEM_ZEROINIT, int32_t(w) * h));
    if (!p->pixels) GraphicsFatal(1, 0, 0);
    p->id = id;
    p->lockCount = 0;
    p->wrapper = nullptr;
    p->window = 0;
    p->font = -1;
    p->pitch = w;
    p->rows = h;
    p->width = w;
    p->height = h;
    p->bounds = bounds;
}

}  // namespace

Port* PortById(int32_t id) {
    switch (id) {
        case kDisplayPortId: return &DisplayPort;
        case kScreenPortId: return &ScreenPort;
        case kPristinePortId: return &PristinePort;
        case kPicPortId: return &PicPort;
        case kButtonPortId: return &ButtonPort;
        case kGeneralPortId: return &GeneralPort;
        case kScreenBufferPortId: return &ScreenBufferPort;
        default: return nullptr;
    }
}

// rows above 0 means that a buffer exists, and then the pitch caps the width. The display port has
// rows 0, so its own width counts alone. A negative width is treated as 0.
int PortDrawWidth(const Port* p) {
    int w = std::max<int>(p->width, 0);
    return p->rows > 0 ? std::min<int>(w, p->pitch) : w;
}

int PortDrawHeight(const Port* p) {
    int h = std::max<int>(p->height, 0);
    return p->rows > 0 ? std::min<int>(h, p->rows) : h;
}

uint32_t WorkBuffersGeneration() { return g_workBuffersGeneration; }

// An index outside the table gives 0.
int32_t WorkBufferSize(int index) {
    return index >= 0 && index < kWorkBufferCount ? kWorkBufferTable[index].bytes : 0;
}

// Leaves pixels null and rows 0, so memory primitives find nothing to lock, while a nonzero window
// makes the copies go to the presenter. The copies through PortCopyRect also depend on the size
// set here.
void InitDisplayPort(plat::Wnd window, int16_t width, int16_t height) {
    DisplayPort.id = kDisplayPortId;
    DisplayPort.window = window;
    DisplayPort.pixels = nullptr;
    DisplayPort.rows = 0;
    DisplayPort.pitch = 0;
    DisplayPort.font = -1;
    DisplayPort.width = width;
    DisplayPort.height = height;
    DisplayPort.bounds = Rect16{0, 0, width, height};
}

// Sets up the work buffers, the bitmap header and then the ports. It may be called again, as old
// buffers are freed before they are replaced. g_UseDirDraw must be settled beforehand, because it
// decides whether the ports come from CreatePorts or from the heap. The result is 1 for heap
// ports, otherwise whatever CreatePorts returns.
int32_t CoreAllocScreenBuffers() {
    // Raised before the first buffer is freed, so pointers cached under the old number stop
    // matching.
    ++g_workBuffersGeneration;
    for (int i = 0; i < kWorkBufferCount; ++i) {
        if (g_WorkBuffers[i]) CORE_FREE_PTR(g_WorkBuffers[i]);
        g_WorkBuffers[i] = CORE_ALLOC_PTR(GMEM_ZEROINIT, kWorkBufferTable[i].bytes);
        if (!g_WorkBuffers[i]) GraphicsFatal(1, 0, kWorkBufferTable[i].failCode);
    }
    // The save-under list's reset marks its start with two -1 words.
    std::memset(g_WorkBuffers[kWorkSaveList], 0xFF, 8);

    // The window and size from InitDisplayPort are left alone here.
    DisplayPort.id = kDisplayPortId;
    DisplayPort.lockCount = 0;

    g_DibHeader = DibHeader{};
    // The fresh header has all colours at 0, so entries 0 to 254 start black and 255 is made
    // white; every entry gets the reserved byte 1.
    for (int i = 0; i < 255; ++i) g_DibHeader.colours[i][3] = 1;
    g_DibHeader.colours[255][0] = g_DibHeader.colours[255][1] = g_DibHeader.colours[255][2] = 255;
    g_DibHeader.colours[255][3] = 1;
    g_DibOrientation = -1;

    if (DirectDrawOn()) return CreatePorts();

    // The index into kDefaultBounds follows the table's order, not the order of creation, so the
    // two must be matched by hand when either changes.
    CreateOffscreenPort(&PristinePort, kPristinePortId, kDefaultBounds[0]);
    CreateOffscreenPort(&ScreenBufferPort, kScreenBufferPortId, kDefaultBounds[4]);
    PortClear(&ScreenBufferPort, 0);
    CreateOffscreenPort(&ScreenPort, kScreenPortId, kDefaultBounds[1]);
    PortClear(&ScreenPort, 0);
    CreateOffscreenPort(&PicPort, kPicPortId, kDefaultBounds[2]);
    CreateOffscreenPort(&ButtonPort, kButtonPortId, kDefaultBounds[3]);
    CreateOffscreenPort(&GeneralPort, kGeneralPortId, kDefaultBounds[5]);

    ScratchPixels = GeneralPort.pixels;
    SetRect16(&ClipRect, 0, 0, 1344, 672);
    return 1;
}

// ScratchPixels is cleared with the ports because it points into the GENERAL buffer just released.
// The ports keep their sizes, but PortLock then gives null in memory mode, so later draws do
// nothing.
void CoreReleaseScreenPorts() {
    for (Port* p : {&ScreenBufferPort, &ScreenPort, &PicPort, &PristinePort, &ButtonPort, &GeneralPort}) ReleasePort(p);
    ScratchPixels = nullptr;
}

void CoreFreeWorkBuffers() {
    ++g_workBuffersGeneration;
    // Taken by reference so that each slot itself becomes null; a second call then frees nothing.
    for (void*& b : g_WorkBuffers) {
        if (b) CORE_FREE_PTR(b);
        b = nullptr;
    }
}

// A client size of 1280 x 720 becomes 1024 x 720. Only the drawable size changes: the pitch and
// the buffer stay, so rows remain the same distance apart and no pixels move.
void SetScreenPortSize(int16_t width, int16_t height) {
    int16_t w = std::clamp<int16_t>(width, 0, kPortBufferWidth);
    int16_t h = std::clamp<int16_t>(height, 0, kPortBufferHeight);
    for (Port* p : {&DisplayPort, &ScreenPort}) {
        p->width = w;
        p->height = h;
        p->bounds = Rect16{0, 0, w, h};
    }
}

void PaintScreenToDisplay() { PortBlit(&DisplayPort, 0, 0, DisplayPort.width, DisplayPort.height, &ScreenPort, 0, 0); }

// Callers must test for null and pair each successful lock with PortUnlock. In memory mode the
// pointer is handed out directly and lockCount is not touched.
uint8_t* PortLock(Port* port) {
    if (!port) return nullptr;
    if (DirectDrawOn()) return PortLockDD(port);
    return port->pixels;
}

int32_t PortUnlock(Port* port) {
    if (port && DirectDrawOn()) return PortUnlockDD(port);
    return 1;
}

// Without DirectDraw, 0 is returned only for a missing port; a blit that is clipped away or has no
// pixels to work on still returns 1.
int32_t PortBlit(Port* dst, int32_t dx, int32_t dy, int32_t width, int32_t height, Port* src, int32_t sx, int32_t sy) {
    if (!dst || !src) return 0;
    if (DirectDrawOn()) return PortBlitDD(dst, dx, dy, width, height, src, sx, sy);
    if (IsWindowPort(src) || !src->pixels) return 1;   // nothing to read from a window
    if (IsWindowPort(dst)) {
        // The presenter clips to the source's buffer and to the window.
        plat::PresentRectIn(dst->window, plat::IndexedImage{src->pixels, src->pitch, src->rows, src->pitch}, sx, sy, dx,
                            dy, width, height);
        return 1;
    }
    if (!dst->pixels) return 1;
    // The clip uses pitch and rows, the full buffer, rather than the port's current width and
    // height. It works on copies that ClipBlit adjusts together, so both corners stay matched.
    int x0 = sx, y0 = sy, x1 = dx, y1 = dy, w = width, h = height;
    if (!plat::ClipBlit(src->pitch, src->rows, dst->pitch, dst->rows, &x0, &y0, &x1, &y1, &w, &h)) return 1;
    // Only a move downwards inside one port needs the last row first.
    MoveRows(src->pixels + size_t(y0) * src->pitch + x0, src->pitch, dst->pixels + size_t(y1) * dst->pitch + x1,
             dst->pitch, w, h, src == dst && y1 > y0);
    return 1;
}

// The size comes from srcRect; dstRect supplies only its left and top corner, so nothing is
// scaled.
void PortCopyRect(Port* src, Port* dst, const Rect16* srcRect, const Rect16* dstRect) {
    if (!srcRect || !dstRect) return;
    int sx = srcRect->left, sy = srcRect->top, dx = dstRect->left, dy = dstRect->top;
    int w = srcRect->right - srcRect->left, h = srcRect->bottom - srcRect->top;
    // The display's size limits every copy, also between memory ports.
    int dw = DisplayPort.width, dh = DisplayPort.height;
    // On an 800 x 600 display a width of 1024 is cut to 800, and a corner at 900 is pulled back to
    // 800. Until the display port has a size, every width becomes 0 and no pixels are copied.
    sx = std::min(sx, dw);
    dx = std::min(dx, dw);
    w = std::min(w, dw);
    sy = std::min(sy, dh);
    dy = std::min(dy, dh);
    h = std::min(h, dh);
    CopyBetweenPorts(src, dst, sx, sy, dx, dy, w, h, Copy::Rect, 0);
}

// Unlike PortCopyRect this is not limited by the display's size, only by the two ports.
void PortCopyRectKeyed(Port* src, Port* dst, const Rect16* srcRect, const Rect16* dstRect, uint8_t key) {
    if (!srcRect || !dstRect) return;
    CopyBetweenPorts(src, dst, srcRect->left, srcRect->top, dstRect->left, dstRect->top,
                     srcRect->right - srcRect->left, srcRect->bottom - srcRect->top, Copy::Keyed, key);
}

void PortCopyBlock(Port* src, Port* dst, int16_t width, int16_t height, int16_t sx, int16_t sy, int16_t dx, int16_t dy) {
    CopyBetweenPorts(src, dst, sx, sy, dx, dy, width, height, Copy::Block, 0);
}

// Meant for moves within a port where the caller knows the direction: top-down suits a move
// upwards, its bottom-up twin a move downwards. Neither checks the choice.
void PortCopyBlockTopDown(Port* src, Port* dst, int16_t width, int16_t height, int16_t sx, int16_t sy, int16_t dx,
                          int16_t dy) {
    CopyBetweenPorts(src, dst, sx, sy, dx, dy, width, height, Copy::TopDown, 0);
}

void PortCopyBlockBottomUp(Port* src, Port* dst, int16_t width, int16_t height, int16_t sx, int16_t sy, int16_t dx,
                           int16_t dy) {
    CopyBetweenPorts(src, dst, sx, sy, dx, dy, width, height, Copy::BottomUp, 0);
}

void PortFillRect(Port* port, const Rect16* rect, uint8_t colour) {
    if (!port || !rect) return;
    if (DirectDrawOn()) {
        PortFillRectDD(port, rect, colour);
        return;
    }
    // The work is done in int, so sizes and sums of 16-bit edges cannot overflow. A rectangle from
    // -5 to 20 has width 25, then 20 once its left edge is moved to 0.
    int x = rect->left, y = rect->top;
    int w = rect->right - rect->left, h = rect->bottom - rect->top;
    // A left or top edge below 0 is clamped to 0; the far edges stay.
    if (x < 0) { w += x; x = 0; }
    if (y < 0) { h += y; y = 0; }
    int pw = PortDrawWidth(port), ph = PortDrawHeight(port);
    // A rectangle starting past the edge gets a negative width, such as 1024 - 1100 = -76, and is
    // dropped by the test below.
    if (x + w > pw) w = pw - x;
    if (y + h > ph) h = ph - y;
    if (w <= 0 || h <= 0) return;
    // The display port has no pixels in memory mode, so a fill aimed at it ends here.
    uint8_t* px = PortLock(port);
    if (!px) return;
    for (int r = 0; r < h; ++r) std::memset(px + size_t(y + r) * port->pitch + x, colour, size_t(w));
    PortUnlock(port);
}

void PortClear(Port* port, uint8_t colour) {
    if (!port) return;
    if (DirectDrawOn()) {
        PortClearDD(port, colour);
        return;
    }
    uint8_t* px = PortLock(port);
    if (!px) return;
    // Only the drawable part is cleared, row by row. On a port 800 wide with pitch 1024, the last
    // 224 bytes of each row keep their contents.
    int w = PortDrawWidth(port), h = PortDrawHeight(port);
    if (w > 0)
        for (int r = 0; r < h; ++r) std::memset(px + size_t(r) * port->pitch, colour, size_t(w));
    PortUnlock(port);
}

void PortPutPixel(Port* port, int16_t x, int16_t y, uint8_t colour) {
    if (!port) return;
    uint8_t* px = PortLock(port);
    if (!px) {
        ReportLockFailure("DD Error");
        return;
    }
    // The range test comes after the lock, so the unlock below runs for outside points too.
    if (x >= 0 && y >= 0 && x < PortDrawWidth(port) && y < PortDrawHeight(port)) px[size_t(y) * port->pitch + x] = colour;
    PortUnlock(port);
}

uint8_t PortGetPixel(Port* port, int16_t x, int16_t y) {
    if (!port) return 0;
    uint8_t* px = PortLock(port);
    if (!px) {
        ReportLockFailure("DD Error");
        return 0;
    }
    // Points outside the port read as 0, which a caller cannot tell from a pixel of colour 0.
    uint8_t v = 0;
    if (x >= 0 && y >= 0 && x < PortDrawWidth(port) && y < PortDrawHeight(port)) v = px[size_t(y) * port->pitch + x];
    PortUnlock(port);
    return v;
}

void PortSetFont(Port* port, int16_t font) {
    if (port) port->font = font;
}

void SetRect16(Rect16* rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (!rect) return;
    *rect = Rect16{left, top, right, bottom};
}

void OffsetRect16(Rect16* rect, int16_t dx, int16_t dy) {
    if (!rect) return;
    rect->left = int16_t(rect->left + dx);
    rect->right = int16_t(rect->right + dx);
    rect->top = int16_t(rect->top + dy);
    rect->bottom = int16_t(rect->bottom + dy);
}

// Right and bottom are exclusive: a rectangle from 0 to 10 holds 9 but not 10, and an empty one
// holds no point.
int16_t PointInRect16(Point16 point, const Rect16* rect) {
    if (!rect) return 0;
    return point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

// Returns 1 even when a null argument means that nothing was written.
int32_t Rect16ToRect(Rect32* out, const Rect16* rect) {
    if (out && rect) *out = Rect32{rect->left, rect->top, rect->right, rect->bottom};
    return 1;
}

void CentreRect16(const Rect16* outer, Rect16* inner) {
    if (!outer || !inner) return;
    // The inner size is kept. In an outer span of 0 to 100, a width of 31 gives left 69 >> 1 = 34
    // and right 65. An inner rectangle wider than the outer one sticks out on both sides.
    int w = inner->right - inner->left, h = inner->bottom - inner->top;
    // Halving by an arithmetic shift rounds down, also for negative sums.
    int left = (outer->left + outer->right - w) >> 1;
    int top = (outer->top + outer->bottom - h) >> 1;
    *inner = Rect16{int16_t(left), int16_t(top), int16_t(left + w), int16_t(top + h)};
}

int16_t ClampShort(int16_t value, int16_t low, int16_t high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

// value + delta must fit in 16 bits, as the sum is narrowed before it is clamped.
int16_t ClampShortAdd(int16_t value, int16_t delta, int16_t low, int16_t high) {
    return ClampShort(int16_t(value + delta), low, high);
}

int16_t ClampShortSub(int16_t value, int16_t delta, int16_t low, int16_t high) {
    return ClampShort(int16_t(value - delta), low, high);
}

// Returns 1 only when the rectangle needed no change. Edges here are inclusive, unlike in
// PointInRect16: on a port 800 wide, a right edge of 800 becomes 799 and the result is 0.
int16_t CheckRect(const Port* port, Rect16* rect) {
    if (!port || !rect) return 0;
    Rect16& r = *rect;
    int16_t result = 1;
    if (r.left < 0) { r.left = 0; result = 0; }
    if (r.top < 0) { r.top = 0; result = 0; }
    if (r.bottom >= port->height) { r.bottom = int16_t(port->height - 1); result = 0; }
    if (r.right >= port->width) { r.right = int16_t(port->width - 1); result = 0; }
    // A rectangle starting beyond the port cannot be trimmed, so it collapses to all zeros.
    if (r.left >= port->width) { r = Rect16{}; result = 0; }
    if (r.top >= port->height) { r = Rect16{}; result = 0; }
    return result;
}

void DrawHotspot(int zone, int state) {
    if (zone < 0 || zone >= g_HotZoneCount || zone >= kMaxHotZones) return;
    const HotZone& z = g_HotZones[zone];
    // Pictures run from 0 to 3: with disabled at 1, state 1 picks 1 + 2 = 3. A zone with a single
    // picture uses slot 1 whatever its state.
    int picture = z.singlePicture ? 1 : state + 2 * z.disabled;
    if (picture < 0 || picture > 3) return;
    const Rect16& screen = z.screen;
    // A zone with no width or height on screen is not drawn. This must be tested here because the
    // copies take their size from the picture, not from the screen rectangle.
    if (screen.right == screen.left || screen.bottom == screen.top) return;
    const Rect16& pic = z.pictures[picture];
    // Each picture goes both to the port where the screen is composed and to the display, so the
    // two agree without a separate present.
    if (g_HotZoneScreenInPic) {
        PortCopyRect(&PicPort, &PicPort, &pic, &screen);
        PortCopyRect(&PicPort, &DisplayPort, &pic, &screen);
    } else {
        PortCopyRect(&ButtonPort, &ScreenPort, &pic, &screen);
        PortCopyRect(&ButtonPort, &DisplayPort, &pic, &screen);
    }
}

void DrawAllHotspots() {
    // State 0 is drawn for every zone, so a zone with disabled at 1 shows picture 2.
    for (int i = 0; i < g_HotZoneCount && i < kMaxHotZones; ++i) DrawHotspot(i, 0);
}

// The loop itself does not count; it pumps messages until clock 0 has been brought to 0 elsewhere.
// The clock is shared, so a wait started from inside the pump replaces the count of this one.
void WaitTicks(int32_t ticks) {
    if (ticks < 1) return;
    CountdownClocks[0] = ticks;
    while (CountdownClocks[0] != 0) CorePumpMessage();
}

// With 10 steps of 5 ticks there are at most ten waits, each followed by one poll, and the first
// click ends them with 1. A step lasts at least one tick; with steps at 0 or less it returns 0 at
// once.
int16_t WaitTicksOrClick(int16_t steps, int16_t ticksPerStep) {
    for (int i = 0; i < steps; ++i) {
        WaitTicks(std::max<int16_t>(ticksPerStep, 1));
        if (PollLeftButtonUp()) return 1;
    }
    return 0;
}

namespace {
// One pump pass after clearing an event flag: whether the event, or a
// double click, arrived in that pass. A double click seen before the pass
// stays recorded for its own readers.
int16_t PollLeftButton(int16_t CoreInputBlock::*event) {
    // Both flags are cleared whichever one is asked for, so a poll for one also discards a pending
    // event of the other.
    CoreInput.leftPressed = 0;
    CoreInput.leftReleased = 0;
    // Saved and zeroed so that a double click from this pass can be told from an older one. If the
    // old flag was 1 and nothing new arrives, the result is 0 but the flag goes back to 1.
    int16_t doubleBefore = CoreInput.doubleClick;
    CoreInput.doubleClick = 0;
    CorePumpMessage();
    bool doubleClick = CoreInput.doubleClick != 0;
    CoreInput.doubleClick = int16_t(doubleBefore || doubleClick);
    return (CoreInput.*event != 0 || doubleClick) ? 1 : 0;
}
}  // namespace

int16_t PollLeftButtonUp() { return PollLeftButton(&CoreInputBlock::leftReleased); }
int16_t PollLeftButtonDown() { return PollLeftButton(&CoreInputBlock::leftPressed); }

// Changes the screen port only; PresentRect must follow for the window to show it.
void RestoreRectFromPristine(const Rect16* rect) { PortCopyRect(&PristinePort, &ScreenPort, rect, rect); }

void PresentRect(const Rect16* rect) { PortCopyRect(&ScreenPort, &DisplayPort, rect, rect); }

// The source comes first, the reverse of memmove. Overlapping ranges are allowed, and the result
// is 0 in every case.
int32_t MemMoveBytes(const void* src, void* dst, int32_t count) {
    if (src && dst && count > 0) std::memmove(dst, src, size_t(count));
    return 0;
}

void ActivateGameWindow() { plat::ActivateWindow(g_MainWindow); }

char g_ProbedDrivePrefix[3] = {};

void ProbeDataDrive() {
    // The letters C up to the character after Z, as the drive table once had them.
    for (char letter = 'C'; letter <= 'Z' + 1; ++letter) {
        char path[32];
        std::snprintf(path, sizeof(path), "%c:\\tarrow\\Tarrow.pal", letter);
        int32_t file = 0;
        // Opening serves only as a test that the file is there, so it is closed at once. The first
        // letter that works wins.
        if (CoreFileOpen(path, &file, 1)) {
            CoreFileClose(file);
            g_ProbedDrivePrefix[0] = letter;
            g_ProbedDrivePrefix[1] = ':';
            g_ProbedDrivePrefix[2] = '\0';
            return;
        }
    }
    g_ProbedDrivePrefix[0] = '\0';
}

// The buffers must be released before the ports are overwritten, or their pointers would be lost.
// Afterwards every port has the default id 0 until it is set up again.
void PortsResetForTests() {
    CoreReleaseScreenPorts();
    CoreFreeWorkBuffers();
    // The port numbers run without a gap from -1 to 5, so PortById does not return null here.
    for (int32_t id = kDisplayPortId; id <= kScreenBufferPortId; ++id) *PortById(id) = Port{};
    ClipRect = Rect16{};
    g_HotZoneScreenInPic = 0;
    g_ProbedDrivePrefix[0] = '\0';
    g_DibHeader = DibHeader{};
    g_DibOrientation = -1;
}
KEZ_REGISTER_TEST_RESET(g_portsResetRegistered, Graphics, &PortsResetForTests);
