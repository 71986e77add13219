// The display device over the layer's own window and presenter: surfaces are
// blocks of 8-bit pixels in memory, the primary is the window's picture, and
// the exclusive full-screen level puts the window into SDL's desktop full
// screen, scaling the chosen display mode to it.
#include "platform/surface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/platform.h"

namespace plat {

// Answers a reference-counted drawing interface of devices, surfaces, palettes and clippers, with
// a result code where a call can fail. A caller creates a device, sets its cooperative level and
// only then creates surfaces; blits, unlocks and flips that touch the primary hand its pixels to
// PresentRect at once. A surface holds references to its palette, clipper and back buffer, while
// the device is a plain pointer that turns null when the device goes. One State, reached through
// S() without a lock, holds the call log, planned failures, memory count, exclusive owner and live
// objects.
struct DisplayDevice {
    uint32_t refs = 1;
    Wnd window = 0;
    uint32_t level = 0;
    bool modeSet = false;
    int32_t savedWidth = 0, savedHeight = 0;   // the logical size before the first mode
    bool hasPrimary = false;
    std::vector<Surface*> surfaces;
    std::vector<DevicePalette*> palettes;
    std::vector<Clipper*> clippers;
};

// Held by its creator and by each surface it is attached to. Once the device is gone it still
// takes releases, but its other calls are refused.
struct DevicePalette {
    uint32_t refs = 1;
    DisplayDevice* device = nullptr;
    uint32_t caps = 0;
    PaletteEntry entries[256];
    int primaryUses = 0;   // primaries it is attached to: its colours are the display's
};

// Limits blits to a window's client area or to a list of rectangles. While window is set the list
// is kept but not read.
struct Clipper {
    uint32_t refs = 1;
    DisplayDevice* device = nullptr;
    Wnd window = 0;
    std::vector<SurfRect> list;
    // Starts true, so the first ClipperIsClipListChanged reports a change even if nothing was set.
    bool changed = true;
    int32_t seenWidth = 0, seenHeight = 0;
};

// The rows have no padding, so the pitch equals the width throughout. For an attached back buffer,
// refs includes the one reference its primary holds.
struct Surface {
    uint32_t refs = 1;
    DisplayDevice* device = nullptr;
    uint32_t caps = 0;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    // While this is set, locks, blits and flips answer kSurfLost; SurfaceRestore clears it.
    bool lost = false;
    bool locked = false;
    // The address SurfaceLock gave out; a non-null pointer passed to SurfaceUnlock must equal it.
    uint8_t* lockPointer = nullptr;
    int busy = 0;
    int pageLocks = 0;
    bool keyed = false;
    // Both ends belong to the transparent range.
    uint32_t keyLow = 0, keyHigh = 0;
    DevicePalette* palette = nullptr;
    Clipper* clipper = nullptr;
    Surface* back = nullptr;    // primary: its attached back buffer (one reference held)
    // Holds no reference, so DropSurface has to clear it before the primary is freed.
    Surface* front = nullptr;   // back buffer: its primary
    uint32_t number = 0;        // creation order, for the call log
    // True only when the pixels are counted in usedMemory. A primary and its back buffer carry
    // kCapsVideoMemory but leave this false, so they are neither charged nor given back.
    bool videoMemory = false;
};

namespace {

struct State {
    std::vector<std::string> log;
    std::map<std::string, std::pair<int, int32_t>> failNext;   // calls to let pass, then the code
    uint32_t displayMemory = 4u * 1024u * 1024u;
    uint32_t usedMemory = 0;
    uint32_t nextSurface = 1;
    DisplayDevice* exclusiveOwner = nullptr;
    // Every object not yet freed, so that a test reset can free what a test
    // left behind.
    std::vector<DisplayDevice*> devices;
    std::vector<Surface*> surfaces;
    std::vector<DevicePalette*> palettes;
    std::vector<Clipper*> clippers;
};

State& S() {
    static State* s = new State();   // never destroyed: what it lists stays reachable at exit
    return *s;
}

// Lines past the 4096th are dropped until the log is cleared, which bounds its growth.
void Log(const std::string& line) {
    State& s = S();
    if (s.log.size() < 4096) s.log.push_back(line);
}

// Uses up a failure planned by FailNextDisplayCall. With {2, code}, the first two calls that get
// here count down and proceed, the third receives the code, and the entry is erased so later calls
// run normally. A call refused before it asks here does not count.
bool Injected(const char* op, int32_t* result) {
    auto& f = S().failNext;
    auto it = f.find(op);
    if (it == f.end()) return false;
    if (it->second.first > 0) {
        --it->second.first;
        return false;
    }
    *result = it->second.second;
    f.erase(it);
    return true;
}

std::string Hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof(b), "0x%X", v);
    return b;
}

std::string Role(const Surface* s) {
    if (s->caps & kCapsPrimary) return "primary";
    if (s->caps & kCapsBackBuffer) return "back buffer";
    return "off-screen " + std::to_string(s->number);
}

SurfRect Whole(const Surface* s) { return SurfRect{0, 0, s->width, s->height}; }

// Right and bottom are exclusive, so equal edges enclose no pixel; reversed edges count as empty
// too.
bool Empty(const SurfRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Rectangles that do not meet give reversed edges: spans 0 to 10 and 20 to 30 yield left 20, right
// 10. Test the result with Empty before using it.
SurfRect Intersect(const SurfRect& a, const SurfRect& b) {
    return SurfRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
}

bool Inside(const SurfRect& r, const Surface* s) {
    return r.left >= 0 && r.top >= 0 && r.right <= s->width && r.bottom <= s->height;
}

bool Visible(const Surface* s) { return (s->caps & kCapsPrimary) && s->device; }

// Surface and window coordinates are the same here, so one position serves as both source and
// target. Parts outside the surface are cut off.
void PresentSurfaceRect(const Surface* s, const SurfRect& r) {
    SurfRect c = Intersect(r, Whole(s));
    if (Empty(c)) return;
    PresentRect(IndexedImage{s->pixels.data(), s->width, s->height, s->width}, c.left, c.top, c.left, c.top,
                c.right - c.left, c.bottom - c.top);
}

// Reaches the screen only while a primary uses the palette. Callers must keep start + count within
// 256, the size of both arrays.
void ShowPaletteColours(const DevicePalette* p, uint32_t start, uint32_t count) {
    if (p->primaryUses <= 0 || !p->device) return;
    RGB rgb[256];
    for (uint32_t i = 0; i < count; ++i) rgb[i] = RGB{p->entries[start + i].red, p->entries[start + i].green,
                                                      p->entries[start + i].blue};
    SetPalette(int(start), int(count), rgb);
}

template <typename T>
void Forget(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// The releases an object makes of what it holds: counted, not logged (the
// log shows the callers' releases).
uint32_t DropPalette(DevicePalette* p) {
    // The count drops inside the condition, exactly once per call. Null gives 0, and a count still
    // above 0 is returned with the object kept.
    if (!p || --p->refs > 0) return p ? p->refs : 0;
    // It leaves both lists before the delete; otherwise Orphan or the test reset would later touch
    // freed memory.
    if (p->device) Forget(p->device->palettes, p);
    Forget(S().palettes, p);
    delete p;
    return 0;
}

uint32_t DropClipper(Clipper* c) {
    if (!c || --c->refs > 0) return c ? c->refs : 0;
    if (c->device) Forget(c->device->clippers, c);
    Forget(S().clippers, c);
    delete c;
    return 0;
}

uint32_t DropSurface(Surface* s);

// The device is gone: what it made stays allocated until its own last
// release but answers kSurfInvalidObject.
void Orphan(DisplayDevice* d) {
    for (Surface* s : d->surfaces) s->device = nullptr;
    for (DevicePalette* p : d->palettes) p->device = nullptr;
    for (Clipper* c : d->clippers) c->device = nullptr;
}

void DetachPalette(Surface* s) {
    if (!s->palette) return;
    // Must come before DropPalette, which may free the palette.
    if (s->caps & kCapsPrimary) --s->palette->primaryUses;
    DropPalette(s->palette);
    s->palette = nullptr;
}

// Frees the surface at its last reference, first letting go of the palette, the clipper and the
// back buffer, each of which lives on if someone else holds it.
uint32_t DropSurface(Surface* s) {
    if (!s || --s->refs > 0) return s ? s->refs : 0;
    DetachPalette(s);
    DropClipper(s->clipper);
    s->clipper = nullptr;
    if (s->back) {
        // A back buffer that a caller still holds outlives the primary, so its pointer to it must
        // go.
        s->back->front = nullptr;
        DropSurface(s->back);
        s->back = nullptr;
    }
    // Keeps a living primary from pointing at a freed back buffer; flips on it then answer
    // kSurfNotFlippable.
    if (s->front) s->front->back = nullptr;
    // Done for orphaned surfaces as well, because the total belongs to State and not to the
    // device.
    if (s->videoMemory) S().usedMemory -= uint32_t(s->pixels.size());
    if (s->device) {
        if (s->caps & kCapsPrimary) s->device->hasPrimary = false;
        Forget(s->device->surfaces, s);
    }
    Forget(S().surfaces, s);
    delete s;
    return 0;
}

// The surface starts with one reference, which passes to whoever the caller hands it to, and with
// every pixel 0.
Surface* NewSurface(DisplayDevice* d, uint32_t caps, int32_t w, int32_t h) {
    Surface* s = new Surface();
    s->device = d;
    s->caps = caps;
    s->width = w;
    s->height = h;
    s->pixels.assign(size_t(w) * size_t(h), 0);
    s->number = S().nextSurface++;
    d->surfaces.push_back(s);
    S().surfaces.push_back(s);
    return s;
}

// Busy surfaces answer kSurfStillDrawing to a caller that does not wait; one
// that waits finds them idle.
bool StillDrawing(Surface* s, bool wait) {
    if (s->busy <= 0) return false;
    if (wait) {
        s->busy = 0;
        return false;
    }
    // With busy at 2, two calls that do not wait are turned away and the third goes through.
    --s->busy;
    return true;
}

// Does nothing unless d is the owner, so a release or a level change can call it without asking
// first.
void LeaveExclusive(DisplayDevice* d) {
    if (S().exclusiveOwner != d) return;
    S().exclusiveOwner = nullptr;
    SetFullScreen(false);
    // The old logical size comes back only if a mode was set. Clearing modeSet lets the next
    // DisplaySetMode save a fresh size.
    if (d->modeSet) {
        SetLogicalSize(d->savedWidth, d->savedHeight);
        d->modeSet = false;
    }
}

void ClipRects(Clipper* c, std::vector<SurfRect>* out) {
    out->clear();
    // The window's size is read at each use, so a resize counts from the next blit. A window
    // always yields one rectangle, even an empty one, so only a clipper without a window can yield
    // none.
    if (c->window) {
        int w = 0, h = 0;
        GetClientSize(c->window, &w, &h);
        out->push_back(SurfRect{0, 0, w, h});
    } else {
        *out = c->list;
    }
}

}  // namespace

// ---- Display device ----------------------------------------------------------

int32_t DisplayCreate(DisplayDevice** out) {
    Log("DisplayCreate");
    if (!out) return kSurfInvalidParams;
    *out = nullptr;
    int32_t r;
    // The caller's pointer is already null here, so a planned failure leaves nothing stale in it.
    if (Injected("DisplayCreate", &r)) return r;
    *out = new DisplayDevice();
    S().devices.push_back(*out);
    return kSurfOk;
}

// Hands out the same device with one more reference, not a new object; both pointers must be
// released.
int32_t DisplayQuerySecond(DisplayDevice* d, DisplayDevice** out) {
    if (!d || !out) return kSurfInvalidParams;
    int32_t r;
    if (Injected("DisplayQuerySecond", &r)) return r;
    Log("DisplayQuerySecond");
    ++d->refs;
    *out = d;
    return kSurfOk;
}

uint32_t DisplayRelease(DisplayDevice* d) {
    if (!d) return 0;
    uint32_t left = --d->refs;
    Log("DisplayRelease " + std::to_string(left));
    if (left > 0) return left;
    // The order matters: leaving exclusive mode reads the size saved in d, and the children must
    // lose their device pointer before d is freed.
    LeaveExclusive(d);
    Orphan(d);
    Forget(S().devices, d);
    delete d;
    return 0;
}

int32_t DisplaySetCooperativeLevel(DisplayDevice* d, Wnd window, uint32_t flags) {
    if (!d) return kSurfInvalidObject;
    Log("SetCooperativeLevel " + Hex(flags));
    int32_t r;
    if (Injected("SetCooperativeLevel", &r)) return r;
    bool exclusive = (flags & kCoopExclusive) != 0;
    bool full = (flags & kCoopFullScreen) != 0;
    bool normal = (flags & kCoopNormal) != 0;
    // Two combinations pass: normal alone, or exclusive together with full screen. Either of that
    // pair alone, normal with exclusive, or none of the three is refused.
    if (exclusive != full || (normal && exclusive) || (!normal && !exclusive)) return kSurfInvalidParams;
    if (!WindowExists(window)) return kSurfInvalidParams;
    // One device at a time may be exclusive; the present owner may ask again.
    if (exclusive && S().exclusiveOwner && S().exclusiveOwner != d) return kSurfInvalidParams;
    // Nothing is stored until every check has passed, so a refused call keeps the old window and
    // level.
    d->window = window;
    d->level = flags;
    if (exclusive) {
        S().exclusiveOwner = d;
        SetFullScreen(true);
    } else {
        LeaveExclusive(d);
    }
    return kSurfOk;
}

int32_t DisplaySetMode(DisplayDevice* d, int32_t width, int32_t height, int32_t bits) {
    if (!d) return kSurfInvalidObject;
    Log("SetMode " + std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(bits));
    int32_t r;
    if (Injected("SetMode", &r)) return r;
    if (S().exclusiveOwner != d) return kSurfNoExclusiveMode;
    bool known = (width == 640 && height == 480) || (width == 800 && height == 600) || (width == 1024 && height == 768);
    if (!known || bits != 8) return kSurfInvalidMode;
    // Only the first mode saves the size. After 640x480 and then 800x600, a restore must return to
    // the size before both, not to 640x480.
    if (!d->modeSet) {
        int w = 0, h = 0;
        GetClientSize(d->window, &w, &h);
        d->savedWidth = w;
        d->savedHeight = h;
        d->modeSet = true;
    }
    SetLogicalSize(width, height);
    SetFullScreen(true);
    // A mode change takes every surface's memory, as on a real display.
    for (Surface* s : d->surfaces) s->lost = true;
    return kSurfOk;
}

int32_t DisplayRestoreMode(DisplayDevice* d) {
    if (!d) return kSurfInvalidObject;
    Log("RestoreMode");
    int32_t r;
    if (Injected("RestoreMode", &r)) return r;
    // Surfaces are lost only if a mode was really undone; a call with no mode set leaves their
    // pixels usable.
    if (d->modeSet) {
        SetLogicalSize(d->savedWidth, d->savedHeight);
        d->modeSet = false;
        for (Surface* s : d->surfaces) s->lost = true;
    }
    SetFullScreen(false);
    return kSurfOk;
}

int32_t DisplayGetAvailableMemory(DisplayDevice* d, uint32_t, uint32_t* total, uint32_t* free) {
    if (!d) return kSurfInvalidObject;
    int32_t r;
    if (Injected("GetAvailableMemory", &r)) return r;
    if (total) *total = S().displayMemory;
    // SetDisplayMemoryForTests can lower the total below what is in use; the min makes that 0 free
    // bytes instead of an unsigned wrap to a huge number.
    if (free) *free = S().displayMemory - std::min(S().usedMemory, S().displayMemory);
    return kSurfOk;
}

int32_t DisplayFlipToDesktop(DisplayDevice* d) {
    if (!d) return kSurfInvalidObject;
    Log("FlipToDesktop");
    int32_t r;
    if (Injected("FlipToDesktop", &r)) return r;
    if (S().exclusiveOwner != d) return kSurfNoExclusiveMode;
    return kSurfOk;
}

// ---- Surfaces ------------------------------------------------------------------

int32_t SurfaceCreate(DisplayDevice* d, const SurfaceDesc* desc, Surface** out) {
    if (!d) return kSurfInvalidObject;
    if (!desc || !out || desc->size != kSurfaceDescSize || !(desc->flags & kDescCaps)) return kSurfInvalidParams;
    *out = nullptr;
    Log("SurfaceCreate " + Hex(desc->caps));
    int32_t r;
    if (Injected("SurfaceCreate", &r)) return r;
    // The level stays 0 until DisplaySetCooperativeLevel succeeds, so that call must come first.
    if (d->level == 0) return kSurfNoCooperativeLevel;
    uint32_t caps = desc->caps;
    if (caps & kCapsPrimary) {
        if (d->hasPrimary) return kSurfPrimaryExists;
        // A primary takes its size from the window's client area, so a size in the request is
        // refused.
        if (desc->flags & (kDescWidth | kDescHeight)) return kSurfInvalidParams;
        bool chain = (caps & kCapsFlip) != 0;
        uint32_t backs = (desc->flags & kDescBackBufferCount) ? desc->backBufferCount : 0;
        // A flip chain needs kCapsComplex and exactly one back buffer; a primary without kCapsFlip
        // may ask for none.
        if (chain && (!(caps & kCapsComplex) || backs != 1)) return kSurfInvalidCaps;
        if (!chain && backs != 0) return kSurfInvalidCaps;
        if (chain && S().exclusiveOwner != d) return kSurfNoExclusiveMode;
        int w = 0, h = 0;
        GetClientSize(d->window, &w, &h);
        Surface* front = NewSurface(d, (caps | kCapsVideoMemory) | (chain ? kCapsFrontBuffer : 0), w, h);
        d->hasPrimary = true;
        if (chain) {
            // This surface's first reference belongs to the primary. Callers get their own through
            // SurfaceGetAttached.
            Surface* back = NewSurface(d, kCapsBackBuffer | kCapsFlip | kCapsComplex | kCapsVideoMemory, w, h);
            back->front = front;
            front->back = back;
        }
        *out = front;
        return kSurfOk;
    }
    if (!(caps & kCapsOffScreenPlain) || (caps & (kCapsFlip | kCapsComplex | kCapsBackBuffer)))
        return kSurfInvalidCaps;
    if ((desc->flags & (kDescWidth | kDescHeight)) != (kDescWidth | kDescHeight)) return kSurfInvalidParams;
    if (desc->width == 0 || desc->height == 0) return kSurfInvalidParams;
    if (desc->width > 4096) return kSurfTooBigWidth;
    if (desc->height > 4096) return kSurfTooBigHeight;
    // The limits above keep this at or below 4096 * 4096 = 16,777,216, so it cannot overflow.
    uint32_t bytes = desc->width * desc->height;
    bool video = false;
    // Without kCapsSystemMemory the surface goes into display memory if it fits. At 800x600 it
    // takes 480,000 bytes, so eight fit in the default 4,194,304 and leave 354,304. A ninth fails
    // if it insists on kCapsVideoMemory, and otherwise falls back to system memory.
    if (!(caps & kCapsSystemMemory)) {
        uint32_t free = S().displayMemory - std::min(S().usedMemory, S().displayMemory);
        if ((caps & kCapsVideoMemory) && bytes > free) return kSurfOutOfMemory;
        video = bytes <= free;
    }
    // The stored caps tell where the surface ended up, not what was asked for.
    Surface* s = NewSurface(d, (caps & ~(kCapsSystemMemory | kCapsVideoMemory)) |
                                   (video ? kCapsVideoMemory : kCapsSystemMemory),
                            int32_t(desc->width), int32_t(desc->height));
    s->videoMemory = video;
    if (video) S().usedMemory += bytes;
    *out = s;
    return kSurfOk;
}

int32_t SurfaceQuerySecond(Surface* s, Surface** out) {
    if (!s || !out) return kSurfInvalidParams;
    int32_t r;
    if (Injected("SurfaceQuerySecond", &r)) return r;
    ++s->refs;
    *out = s;
    return kSurfOk;
}

uint32_t SurfaceRelease(Surface* s) {
    if (!s) return 0;
    Log("Release " + Role(s));
    return DropSurface(s);
}

int32_t SurfaceGetAttached(Surface* s, uint32_t caps, Surface** out) {
    if (!s || !out) return kSurfInvalidParams;
    *out = nullptr;
    if (!s->device) return kSurfInvalidObject;
    int32_t r;
    if (Injected("GetAttached", &r)) return r;
    // The caps must be exactly kCapsBackBuffer; any further bit finds nothing.
    if (caps != kCapsBackBuffer || !s->back) return kSurfNotFound;
    // The caller receives a reference of its own and must release it.
    ++s->back->refs;
    *out = s->back;
    return kSurfOk;
}

int32_t SurfaceGetDesc(Surface* s, SurfaceDesc* out) {
    if (!s || !out || out->size != kSurfaceDescSize) return kSurfInvalidParams;
    if (!s->device) return kSurfInvalidObject;
    int32_t r;
    if (Injected("GetDesc", &r)) return r;
    *out = SurfaceDesc{};
    // The assignment above replaced the whole record, the caller's size included.
    out->size = kSurfaceDescSize;
    out->flags = kDescCaps | kDescWidth | kDescHeight | kDescPitch | kDescPixelFormat;
    out->width = uint32_t(s->width);
    out->height = uint32_t(s->height);
    out->pitch = s->width;
    out->caps = s->caps;
    out->bitsPerPixel = 8;
    return kSurfOk;
}

namespace {

// The pixels of one surface rectangle mapped onto another, nearest source
// pixel per destination pixel, written only inside `clip`.
void CopyPixels(Surface* dst, const SurfRect& d, const uint8_t* src, int32_t srcPitch, const SurfRect& sr,
                const SurfRect& clip, bool keyed, uint32_t low, uint32_t high) {
    // The clip must lie inside both d and the target surface. Then y - d.top runs from 0 to dh -
    // 1, which keeps every source row and column inside sr, and dw and dh cannot be 0 when a pixel
    // is copied.
    int32_t dw = d.right - d.left, dh = d.bottom - d.top;
    int32_t sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    bool same = dw == sw && dh == sh;
    for (int32_t y = clip.top; y < clip.bottom; ++y) {
        // Rounds down to a source row: stretching 2 rows to 4 reads offsets 0, 0, 1, 1. The
        // product is 64-bit because two large extents could overflow 32 bits.
        int32_t sy = sr.top + int32_t(int64_t(y - d.top) * sh / dh);
        const uint8_t* srow = src + size_t(sy) * srcPitch;
        uint8_t* drow = &dst->pixels[size_t(y) * dst->width];
        if (same && !keyed) {
            // Clipping on the left skips as many source pixels. With d.left 10, clip.left 15 and
            // sr.left 100, the copy starts at source column 105.
            std::memcpy(drow + clip.left, srow + sr.left + (clip.left - d.left), size_t(clip.right - clip.left));
            continue;
        }
        for (int32_t x = clip.left; x < clip.right; ++x) {
            int32_t sx = sr.left + int32_t(int64_t(x - d.left) * sw / dw);
            uint8_t p = srow[sx];
            // Pixels in the key range leave the target as it was.
            if (keyed && p >= low && p <= high) continue;
            drow[x] = p;
        }
    }
}

}  // namespace

// Fills, copies or stretches into dst. Each check comes before the first write, so a refused call
// changes no pixel, though a busy count may have gone down.
int32_t SurfaceBlt(Surface* dst, const SurfRect* dstRect, Surface* src, const SurfRect* srcRect, uint32_t flags,
                   const BltEffects* fx) {
    if (!dst) return kSurfInvalidParams;
    if (!dst->device || (src && !src->device)) return kSurfInvalidObject;
    int32_t r;
    if (Injected("Blt", &r)) return r;
    bool fill = (flags & kBltColourFill) != 0;
    // A fill takes an effects record of the expected size and no source; a copy must have a
    // source.
    if (fill ? (src || !fx || fx->size != 100) : !src) return kSurfInvalidParams;
    bool keyed = !fill && (flags & kBltKeySource);
    if (keyed && !src->keyed) return kSurfColorKeyNotSet;
    bool wait = (flags & kBltWait) != 0;
    if (dst->lost || (src && src->lost)) return kSurfLost;
    if (dst->locked || (src && src->locked)) return kSurfBusy;
    // The target is asked first, and while it answers busy the source's count stays untouched.
    // These checks use up counts, so they follow the lost and locked ones.
    if (StillDrawing(dst, wait) || (src && StillDrawing(src, wait))) return kSurfStillDrawing;

    SurfRect d = dstRect ? *dstRect : Whole(dst);
    if (Empty(d)) return kSurfInvalidRect;
    std::vector<SurfRect> clips;
    if (dst->clipper) {
        ClipRects(dst->clipper, &clips);
        // A clipper with neither window nor rectangles is an error. Rectangles that merely miss
        // the target are not: they become empty below and the call succeeds without drawing.
        if (clips.empty()) return kSurfNoClipList;
        for (SurfRect& c : clips) c = Intersect(Intersect(c, d), Whole(dst));
    } else {
        // Without a clipper nothing is cut: a target reaching past the surface is refused whole.
        if (!Inside(d, dst)) return kSurfInvalidRect;
        clips.push_back(d);
    }
    SurfRect sr{};
    if (!fill) {
        sr = srcRect ? *srcRect : Whole(src);
        // A clipper does not excuse the source, which must lie wholly inside its surface.
        if (Empty(sr) || !Inside(sr, src)) return kSurfInvalidRect;
    }

    if (fill) {
        uint8_t colour = uint8_t(fx->fillColour & 0xFF);
        for (const SurfRect& c : clips) {
            if (Empty(c)) continue;
            for (int32_t y = c.top; y < c.bottom; ++y)
                std::memset(&dst->pixels[size_t(y) * dst->width + c.left], colour, size_t(c.right - c.left));
        }
    } else {
        // A copy within one surface reads a snapshot, so overlap is harmless.
        std::vector<uint8_t> snapshot;
        const uint8_t* from = src->pixels.data();
        if (src == dst) {
            snapshot = src->pixels;
            from = snapshot.data();
        }
        for (const SurfRect& c : clips) {
            if (Empty(c)) continue;
            CopyPixels(dst, d, from, src->width, sr, c, keyed, src->keyLow, src->keyHigh);
        }
    }
    // Presents the whole target rectangle once, not each clip; PresentSurfaceRect cuts it to the
    // surface.
    if (Visible(dst)) PresentSurfaceRect(dst, d);
    return kSurfOk;
}

int32_t SurfaceFlip(Surface* front, Surface* target, uint32_t flags) {
    if (!front) return kSurfInvalidParams;
    if (!front->device) return kSurfInvalidObject;
    Log("Flip");
    int32_t r;
    if (Injected("Flip", &r)) return r;
    Surface* back = front->back;
    // Only the front of a chain can flip; calling this on the back buffer is refused.
    if (!(front->caps & kCapsFrontBuffer) || !back) return kSurfNotFlippable;
    if (target && target != back) return kSurfInvalidParams;
    if (S().exclusiveOwner != front->device) return kSurfNoExclusiveMode;
    if (front->lost || back->lost) return kSurfLost;
    if (front->locked || back->locked) return kSurfBusy;
    bool wait = (flags & kFlipWait) != 0;
    if (StillDrawing(front, wait) || StillDrawing(back, wait)) return kSurfStillDrawing;
    // Exchanges the two buffers without copying. The Surface objects keep their roles, but a pixel
    // address taken earlier now belongs to the other surface.
    front->pixels.swap(back->pixels);
    PresentSurfaceRect(front, Whole(front));
    return kSurfOk;
}

int32_t SurfaceLock(Surface* s, const SurfRect* rect, SurfaceDesc* out, uint32_t flags) {
    if (!s || !out || out->size != kSurfaceDescSize) return kSurfInvalidParams;
    if (!s->device) return kSurfInvalidObject;
    int32_t r;
    if (Injected("Lock", &r)) return r;
    if (s->lost) return kSurfLost;
    if (s->locked) return kSurfBusy;
    if (StillDrawing(s, (flags & kLockWait) != 0)) return kSurfStillDrawing;
    // The rectangle only decides where the returned pointer starts; the whole surface counts as
    // locked until SurfaceUnlock.
    SurfRect area = rect ? *rect : Whole(s);
    if (Empty(area) || !Inside(area, s)) return kSurfInvalidRect;
    SurfaceGetDesc(s, out);
    out->flags |= kDescPixels;
    // In a 640-wide surface, a rectangle at left 10, top 2 starts at byte 2 * 640 + 10 = 1290.
    // Stepping down a row still takes the full pitch.
    out->pixels = &s->pixels[size_t(area.top) * s->width + area.left];
    s->locked = true;
    s->lockPointer = out->pixels;
    return kSurfOk;
}

int32_t SurfaceUnlock(Surface* s, void* pixels) {
    if (!s) return kSurfInvalidParams;
    if (!s->device) return kSurfInvalidObject;
    int32_t r;
    if (Injected("Unlock", &r)) return r;
    if (!s->locked) return kSurfNotLocked;
    if (pixels && pixels != s->lockPointer) return kSurfInvalidParams;
    s->locked = false;
    s->lockPointer = nullptr;
    // The locked rectangle was not kept, so all of the primary is shown again.
    if (Visible(s)) PresentSurfaceRect(s, Whole(s));
    return kSurfOk;
}

int32_t SurfaceRestore(Surface* s) {
    if (!s) return kSurfInvalidParams;
    if (!s->device) return kSurfInvalidObject;
    Log("Restore " + Role(s));
    int32_t r;
    if (Injected("Restore", &r)) return r;
    // Restored memory holds nothing of the old picture.
    for (Surface* x = s; x; x = x->back) {
        if (!x->lost) continue;
        x->lost = false;
        std::fill(x->pixels.begin(), x->pixels.end(), uint8_t(0));
    }
    return kSurfOk;
}

int32_t SurfaceSetColourKey(Surface* s, uint32_t flags, uint32_t low, uint32_t high) {
    if (!s) return kSurfInvalidParams;
    if (!s->device) return kSurfInvalidObject;
    int32_t r;
    if (Injected("SetColourKey", &r)) return r;
    // Keys are palette indices, so both ends must fit 0 to 255.
    if (flags != kKeySourceBlt || low > high || high > 255) return kSurfInvalidParams;
    s->keyed = true;
    s->keyLow = low;
    s->keyHigh = high;
    return kSurfOk;
}

int32_t SurfaceSetPalette(Surface* s, DevicePalette* p) {
    if (!s) return kSurfInvalidParams;
    if (!s->device || (p && !p->device)) return kSurfInvalidObject;
    Log("SetPalette " + Role(s));
    int32_t r;
    if (Injected("SetPalette", &r)) return r;
    // The new reference comes before the detach: if p is already attached and the surface holds
    // the last reference, detaching first would free it.
    if (p) ++p->refs;
    DetachPalette(s);
    s->palette = p;
    if (p && (s->caps & kCapsPrimary)) {
        // Counted before the colours are shown, since ShowPaletteColours ignores a palette with no
        // primary.
        ++p->primaryUses;
        ShowPaletteColours(p, 0, 256);
    }
    return kSurfOk;
}

int32_t SurfaceSetClipper(Surface* s, Clipper* c) {
    if (!s) return kSurfInvalidParams;
    if (!s->device || (c && !c->device)) return kSurfInvalidObject;
    Log("SetClipper " + Role(s));
    int32_t r;
    if (Injected("SetClipper", &r)) return r;
    // Taken before the old clipper is dropped, so setting the same one again cannot free it.
    if (c) ++c->refs;
    DropClipper(s->clipper);
    s->clipper = c;
    return kSurfOk;
}

int32_t SurfacePageLock(Surface* s, uint32_t flags) {
    if (!s || flags != 0) return kSurfInvalidParams;
    if (!s->device) return kSurfInvalidObject;
    int32_t r;
    if (Injected("PageLock", &r)) return r;
    // Locks nest and must be matched by as many unlocks; the count has no effect on drawing.
    ++s->pageLocks;
    return kSurfOk;
}

int32_t SurfacePageUnlock(Surface* s, uint32_t flags) {
    if (!s || flags != 0) return kSurfInvalidParams;
    if (!s->device) return kSurfInvalidObject;
    int32_t r;
    if (Injected("PageUnlock", &r)) return r;
    if (s->pageLocks <= 0) return kSurfNotPageLocked;
    --s->pageLocks;
    return kSurfOk;
}

// ---- Palettes --------------------------------------------------------------------

int32_t PaletteCreate(DisplayDevice* d, uint32_t caps, const PaletteEntry* table, DevicePalette** out) {
    if (!d) return kSurfInvalidObject;
    if (!out || !table) return kSurfInvalidParams;
    *out = nullptr;
    Log("PaletteCreate " + Hex(caps));
    int32_t r;
    if (Injected("PaletteCreate", &r)) return r;
    if (!(caps & kPalCaps8Bit)) return kSurfUnsupported;
    DevicePalette* p = new DevicePalette();
    p->device = d;
    p->caps = caps;
    // Reads a full 256 entries, so the caller's table must be that long.
    std::memcpy(p->entries, table, sizeof(p->entries));
    // Without kPalCapsAllow256, entry 0 stays black and entry 255 white, whatever the table says;
    // PaletteSetEntries keeps to the same rule.
    if (!(caps & kPalCapsAllow256)) {
        p->entries[0] = PaletteEntry{0, 0, 0, 0};
        p->entries[255] = PaletteEntry{255, 255, 255, 0};
    }
    d->palettes.push_back(p);
    S().palettes.push_back(p);
    *out = p;
    return kSurfOk;
}

uint32_t PaletteRelease(DevicePalette* p) {
    if (!p) return 0;
    Log("PaletteRelease");
    return DropPalette(p);
}

int32_t PaletteGetCaps(DevicePalette* p, uint32_t* caps) {
    if (!p || !caps) return kSurfInvalidParams;
    if (!p->device) return kSurfInvalidObject;
    int32_t r;
    if (Injected("PaletteGetCaps", &r)) return r;
    *caps = p->caps;
    return kSurfOk;
}

int32_t PaletteSetEntries(DevicePalette* p, uint32_t flags, uint32_t start, uint32_t count,
                          const PaletteEntry* entries) {
    // Comparing with 256 - start avoids an overflow in start + count. From start 250, a count of 6
    // passes and 7 is refused.
    if (!p || !entries || flags != 0 || start >= 256 || count > 256 - start) return kSurfInvalidParams;
    if (!p->device) return kSurfInvalidObject;
    int32_t r;
    if (Injected("PaletteSetEntries", &r)) return r;
    bool all = (p->caps & kPalCapsAllow256) != 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t e = start + i;
        // Fixed entries are skipped without an error, and the entries after them keep their
        // places.
        if (!all && (e == 0 || e == 255)) continue;
        p->entries[e] = entries[i];
    }
    ShowPaletteColours(p, start, count);
    return kSurfOk;
}

int32_t PaletteGetEntries(DevicePalette* p, uint32_t flags, uint32_t start, uint32_t count, PaletteEntry* entries) {
    if (!p || !entries || flags != 0 || start >= 256 || count > 256 - start) return kSurfInvalidParams;
    if (!p->device) return kSurfInvalidObject;
    int32_t r;
    if (Injected("PaletteGetEntries", &r)) return r;
    std::memcpy(entries, &p->entries[start], sizeof(PaletteEntry) * count);
    return kSurfOk;
}

// ---- Clippers ----------------------------------------------------------------------

int32_t ClipperCreate(DisplayDevice* d, uint32_t flags, Clipper** out) {
    if (!d) return kSurfInvalidObject;
    if (!out || flags != 0) return kSurfInvalidParams;
    *out = nullptr;
    Log("ClipperCreate");
    int32_t r;
    if (Injected("ClipperCreate", &r)) return r;
    Clipper* c = new Clipper();
    c->device = d;
    d->clippers.push_back(c);
    S().clippers.push_back(c);
    *out = c;
    return kSurfOk;
}

uint32_t ClipperRelease(Clipper* c) {
    if (!c) return 0;
    Log("ClipperRelease");
    return DropClipper(c);
}

int32_t ClipperSetWindow(Clipper* c, uint32_t flags, Wnd window) {
    if (!c || flags != 0) return kSurfInvalidParams;
    if (!c->device) return kSurfInvalidObject;
    int32_t r;
    if (Injected("ClipperSetWindow", &r)) return r;
    // Window 0 is allowed and returns the clipper to its rectangle list.
    if (window != 0 && !WindowExists(window)) return kSurfInvalidParams;
    c->window = window;
    c->changed = true;
    // Takes the size as the starting point, so later checks report only resizes after this call.
    if (window) GetClientSize(window, &c->seenWidth, &c->seenHeight);
    return kSurfOk;
}

int32_t ClipperGetWindow(Clipper* c, Wnd* window) {
    if (!c || !window) return kSurfInvalidParams;
    if (!c->device) return kSurfInvalidObject;
    int32_t r;
    if (Injected("ClipperGetWindow", &r)) return r;
    *window = c->window;
    // Without a window the caller gets 0 as well as kSurfNoWindow.
    return c->window ? kSurfOk : kSurfNoWindow;
}

int32_t ClipperSetClipList(Clipper* c, const std::vector<SurfRect>* list, uint32_t flags) {
    if (!c || flags != 0) return kSurfInvalidParams;
    if (!c->device) return kSurfInvalidObject;
    int32_t r;
    if (Injected("ClipperSetClipList", &r)) return r;
    // The list cannot change while a window rules; set the window to 0 first.
    if (c->window) return kSurfClipperUsingWindow;
    // One empty rectangle refuses the whole list and keeps the old one. A null list clears it.
    if (list) {
        for (const SurfRect& rect : *list)
            if (Empty(rect)) return kSurfInvalidRect;
    }
    c->list = list ? *list : std::vector<SurfRect>{};
    c->changed = true;
    return kSurfOk;
}

// Used in two steps: with out null, count receives the number of rectangles; then the caller
// passes room for that many.
int32_t ClipperGetClipList(Clipper* c, const SurfRect* limit, SurfRect* out, uint32_t* count) {
    if (!c || !count) return kSurfInvalidParams;
    if (!c->device) return kSurfInvalidObject;
    int32_t r;
    if (Injected("ClipperGetClipList", &r)) return r;
    std::vector<SurfRect> rects;
    ClipRects(c, &rects);
    if (rects.empty()) return kSurfNoClipList;
    // Cuts each rectangle to the limit and drops those outside it, so the call can succeed with a
    // count of 0.
    if (limit) {
        std::vector<SurfRect> cut;
        for (const SurfRect& x : rects) {
            SurfRect i = Intersect(x, *limit);
            if (!Empty(i)) cut.push_back(i);
        }
        rects.swap(cut);
    }
    // The caller's room is read before count is overwritten, so even kSurfRegionTooSmall tells how
    // many are needed.
    uint32_t room = *count;
    *count = uint32_t(rects.size());
    if (!out) return kSurfOk;
    if (room < rects.size()) return kSurfRegionTooSmall;
    std::copy(rects.begin(), rects.end(), out);
    return kSurfOk;
}

int32_t ClipperIsClipListChanged(Clipper* c, int32_t* changed) {
    if (!c || !changed) return kSurfInvalidParams;
    if (!c->device) return kSurfInvalidObject;
    int32_t r;
    if (Injected("ClipperIsClipListChanged", &r)) return r;
    bool moved = false;
    if (c->window) {
        int w = 0, h = 0;
        GetClientSize(c->window, &w, &h);
        // A resize is found only by comparing sizes here, so several between two calls count as
        // one, and a return to the old size goes unseen.
        moved = w != c->seenWidth || h != c->seenHeight;
        c->seenWidth = w;
        c->seenHeight = h;
    }
    *changed = (c->changed || moved) ? 1 : 0;
    // Asking clears the mark: a second call with nothing new answers 0.
    c->changed = false;
    return kSurfOk;
}

// ---- Tests --------------------------------------------------------------------------

const std::vector<std::string>& DisplayCallLog() { return S().log; }
void ClearDisplayCallLog() { S().log.clear(); }
// Lets `after` calls pass and fails the next. The operation must match the name its function gives
// Injected, such as "Blt"; planning it again replaces the earlier plan.
void FailNextDisplayCall(const std::string& operation, int32_t result, int after) {
    S().failNext[operation] = {after, result};
}
void LoseSurface(Surface* s) {
    if (s) s->lost = true;
}
void SetSurfaceBusy(Surface* s, int n) {
    if (s) s->busy = n;
}
void SetDisplayMemoryForTests(uint32_t bytes) { S().displayMemory = bytes; }

// The pointer reaches into the surface's own buffer, so it does not outlive the surface.
const uint8_t* SurfacePixelsForTests(Surface* s, int32_t* pitch) {
    if (!s) return nullptr;
    if (pitch) *pitch = s->width;
    return s->pixels.data();
}

int LiveDisplayObjects() {
    const State& s = S();
    return int(s.devices.size() + s.surfaces.size() + s.palettes.size() + s.clippers.size());
}

void ResetDisplayDeviceForTests() {
    // Frees whatever a test left behind; nothing may use those objects after.
    State& s = S();
    // Plain deletes that ignore the reference counts and links; each object stands once in its
    // list, so each is freed once.
    for (DisplayDevice* d : s.devices) delete d;
    for (Surface* x : s.surfaces) delete x;
    for (DevicePalette* p : s.palettes) delete p;
    for (Clipper* c : s.clippers) delete c;
    // Also clears the log and planned failures, restores the 4 MB of display memory and starts
    // surface numbers at 1 again.
    s = State{};
}

}  // namespace plat
