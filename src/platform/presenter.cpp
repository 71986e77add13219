// The indexed-display presenter: the kept 8-bit frame, the palette, and the
// window's streaming texture. Rectangles handed in go into the kept frame at
// once; the window shows them at the next flush, once, however many came in.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <thread>

#include <SDL.h>
#include "platform/window_internal.h"
#include "platform/window_overlay.h"

namespace plat {
namespace {

struct Presenter {
    int width = 640, height = 480;
    std::vector<uint8_t> frame;
    std::vector<uint32_t> argb;
    RGB palette[256] = {};
    uint32_t paletteArgb[256] = {};
    int rectPresents = 0;    // rectangles handed in
    int screenPresents = 0;  // pictures shown

    // What the texture and the window do not show yet: the frame's changed
    // area (x0 >= x1 when none) and whether the window must be presented.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool pending = false;
    bool palettePending = false;
    uint32_t lastScreenPresent = 0;
    bool screenPresented = false;

    // Counts changes of the kept frame's pixels. The box a palette change
    // found for its runs of entries holds until the frame changes: a colour
    // cycle turns the same few ranges again and again over a still picture,
    // and looking each time would scan the whole frame at every tick.
    uint64_t frameChanges = 1;
    struct FoundBox {
        uint64_t frameChanges = 0;  // 0: nothing kept here
        int nRuns = 0;
        uint8_t runs[8][2] = {};
        int left = -1, top = 0, right = 0, bottom = 0;
    };
    FoundBox found[8];
    int nextFound = 0;

    bool recordPalettes = false;
    std::vector<std::vector<RGB>> recordedPalettes;
    // Palette presents are paced to the display's refresh.
    std::chrono::steady_clock::duration refreshPeriod = std::chrono::microseconds(16667);
    uint32_t refreshMs = 16;
    std::chrono::steady_clock::time_point lastPalettePresent{};
    bool palettePresented = false;

    SDL_Renderer* renderer = nullptr;   // the window's, null when headless
    SDL_Texture* texture = nullptr;
};

Presenter& P() {
    static Presenter* p = new Presenter();
    return *p;
}

void RebuildPaletteArgb(Presenter& p) {
    for (int i = 0; i < 256; ++i)
        p.paletteArgb[i] = 0xFF000000u | (uint32_t(p.palette[i].r) << 16) | (uint32_t(p.palette[i].g) << 8) | p.palette[i].b;
}

void MarkChanged(Presenter& p, int x, int y, int w, int h) {
    if (p.x0 >= p.x1) {
        p.x0 = x, p.y0 = y, p.x1 = x + w, p.y1 = y + h;
    } else {
        p.x0 = std::min(p.x0, x), p.y0 = std::min(p.y0, y);
        p.x1 = std::max(p.x1, x + w), p.y1 = std::max(p.y1, y + h);
    }
    p.pending = true;
}

// Looks for pixels holding an index in lo..hi along one row of the kept
// frame, sixteen pixels a step (every display width is a multiple of 16; a
// rest is looked at pixel by pixel). A hit is reported to its step: the
// step's first column, or the column after the step's end.
class RowScan {
public:
    RowScan(uint8_t lo, uint8_t hi, size_t width)
        : low_(Bytes16{} + lo), span_(Bytes16{} + uint8_t(hi - lo)), lo_(lo), spanByte_(uint8_t(hi - lo)),
          blocks_(width / 16 * 16) {}

    // The first column of the first step in [from, to) that holds a hit, or -1.
    int First(const uint8_t* px, size_t from, size_t to) const {
        size_t i = from;
        // Most rows hold none of the entries: four steps are looked at
        // together until one of them holds a hit.
        for (; i + 64 <= to && i + 64 <= blocks_; i += 64)
            if (Mask(px + i) | Mask(px + i + 16) | Mask(px + i + 32) | Mask(px + i + 48)) break;
        for (; i < to && i + 16 <= blocks_; i += 16)
            if (Block(px + i)) return int(i);
        for (; i < to; ++i)
            if (uint8_t(px[i] - lo_) <= spanByte_) return int(i);
        return -1;
    }
    // The column after the last step in [from, to) that holds a hit, or -1.
    int Last(const uint8_t* px, size_t from, size_t to) const {
        size_t end = to;
        for (; end > from && end > blocks_; --end)
            if (uint8_t(px[end - 1] - lo_) <= spanByte_) return int(end);
        for (; end > from; end -= 16)
            if (Block(px + end - 16)) return int(end);
        return -1;
    }

private:
    typedef uint8_t Bytes16 __attribute__((vector_size(16)));
    typedef int8_t Mask16 __attribute__((vector_size(16)));
    __attribute__((always_inline)) uint64_t Mask(const uint8_t* px) const {
        Bytes16 v;
        std::memcpy(&v, px, 16);
        const Mask16 hit = (Mask16)(v - low_ <= span_);
        uint64_t halves[2];
        std::memcpy(halves, &hit, 16);
        return halves[0] | halves[1];
    }
    __attribute__((always_inline)) bool Block(const uint8_t* px) const { return Mask(px) != 0; }
    Bytes16 low_, span_;
    uint8_t lo_, spanByte_;
    size_t blocks_;
};

// The box of the kept frame holding an index in lo..hi, to sixteen
// columns (left stays -1 when no pixel does). The box grows over every
// call: a later run of entries may lie above or below the rows an earlier
// one found. Within the rows the box already spans, only the columns
// outside it can grow it, so only those are looked at.
void BoxUsing(const Presenter& p, uint8_t lo, uint8_t hi, int* left, int* top, int* right, int* bottom) {
    const size_t w = size_t(p.width);
    if (p.frame.size() < w * size_t(p.height)) return;
    const RowScan scan(lo, hi, w);
    for (int row = 0; row < p.height; ++row) {
        const uint8_t* px = &p.frame[size_t(row) * w];
        if (*left >= 0 && row >= *top && row < *bottom) {
            const int first = scan.First(px, 0, size_t(*left));
            if (first >= 0) *left = first;
            const int last = scan.Last(px, size_t(*right), w);
            if (last >= 0) *right = last;
            continue;
        }
        const int first = scan.First(px, 0, w);
        if (first < 0) continue;
        const int last = scan.Last(px, size_t(first), w);
        if (*left < 0) {
            *left = first, *right = last, *top = row, *bottom = row + 1;
        } else {
            *left = std::min(*left, first), *right = std::max(*right, last);
            *top = std::min(*top, row), *bottom = std::max(*bottom, row + 1);
        }
    }
}

// The box kept for these runs of entries, when the frame has not changed
// since it was found.
bool FoundBefore(const Presenter& p, const int (*runs)[2], int nRuns, int* left, int* top, int* right, int* bottom) {
    for (const Presenter::FoundBox& f : p.found) {
        if (f.frameChanges != p.frameChanges || f.nRuns != nRuns) continue;
        bool same = true;
        for (int r = 0; r < nRuns && same; ++r) same = f.runs[r][0] == runs[r][0] && f.runs[r][1] == runs[r][1];
        if (!same) continue;
        *left = f.left, *top = f.top, *right = f.right, *bottom = f.bottom;
        return true;
    }
    return false;
}

// Keeps the box found for these runs, in place of the oldest kept one.
void Keep(Presenter& p, const int (*runs)[2], int nRuns, int left, int top, int right, int bottom) {
    if (nRuns > int(std::size(p.found[0].runs))) return;
    Presenter::FoundBox& f = p.found[p.nextFound];
    p.nextFound = (p.nextFound + 1) % int(std::size(p.found));
    f.frameChanges = p.frameChanges;
    f.nRuns = nRuns;
    for (int r = 0; r < nRuns; ++r) f.runs[r][0] = uint8_t(runs[r][0]), f.runs[r][1] = uint8_t(runs[r][1]);
    f.left = left, f.top = top, f.right = right, f.bottom = bottom;
}

// Brings the texture up to the kept frame.
void Upload(Presenter& p) {
    if (p.x0 >= p.x1) return;
    if (p.texture && !p.frame.empty()) {
        for (int row = p.y0; row < p.y1; ++row) {
            const uint8_t* src = &p.frame[size_t(row) * p.width + p.x0];
            uint32_t* dst = &p.argb[size_t(row) * p.width + p.x0];
            for (int i = 0; i < p.x1 - p.x0; ++i) dst[i] = p.paletteArgb[src[i]];
        }
        SDL_Rect r{p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0};
        SDL_UpdateTexture(p.texture, &r, &p.argb[size_t(p.y0) * p.width + p.x0], p.width * 4);
    }
    p.x0 = p.x1 = p.y0 = p.y1 = 0;
}

void Compose(Presenter& p) {
    SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
    SDL_RenderClear(p.renderer);
    SDL_RenderCopy(p.renderer, p.texture, nullptr, nullptr);
    if (g_WindowOverlay.draw) g_WindowOverlay.draw(p.renderer);
    // Child windows lie above everything else: their clients come last.
    for (const ShownChild& c : ShownChildWindows()) {
        SDL_Rect r{c.place.clientX, c.place.clientY, std::min(c.place.clientWidth, p.width - c.place.clientX),
                   std::min(c.place.clientHeight, p.height - c.place.clientY)};
        if (r.w > 0 && r.h > 0) SDL_RenderCopy(p.renderer, p.texture, &r, &r);
    }
}

// The SDL present has just shown everything: nothing is pending.
void Presented(Presenter& p) {
    p.pending = false;
    p.palettePending = false;
    ++p.screenPresents;
    p.lastScreenPresent = GetTime();
    p.screenPresented = true;
}

void PresentNow(Presenter& p) {
    // One palette change a refresh, as a palettised display shows them. On
    // the fake clock time moves only when the caller moves it, so there is
    // no refresh to wait for (as a sleep on it does not wait either).
    if (p.texture && p.palettePending && !FakeClockInUse()) {
        auto now = std::chrono::steady_clock::now();
        if (p.palettePresented && now < p.lastPalettePresent + p.refreshPeriod)
            std::this_thread::sleep_until(p.lastPalettePresent + p.refreshPeriod);
    }
    bool palette = p.palettePending;
    Upload(p);
    if (p.texture) {
        Compose(p);
        SDL_RenderPresent(p.renderer);
    }
    if (palette && p.texture) {
        p.lastPalettePresent = std::chrono::steady_clock::now();
        p.palettePresented = true;
    }
    Presented(p);
}

}  // namespace

void AttachRenderer(SDL_Renderer* renderer, int refreshHz) {
    Presenter& p = P();
    p.renderer = renderer;
    if (refreshHz > 0) {
        p.refreshPeriod = std::chrono::microseconds(1000000 / refreshHz);
        p.refreshMs = uint32_t(std::max(1, 1000 / refreshHz));
    }
    p.palettePresented = false;
}

void DetachRenderer() {
    Presenter& p = P();
    if (p.texture) SDL_DestroyTexture(p.texture);
    p.texture = nullptr;
    p.renderer = nullptr;
}

void ResizeDisplay(int width, int height) {
    Presenter& p = P();
    p.width = width;
    p.height = height;
    p.frame.assign(size_t(width) * height, 0);
    ++p.frameChanges;
    p.argb.assign(size_t(width) * height, 0xFF000000u);
    if (p.renderer) {
        if (p.texture) SDL_DestroyTexture(p.texture);
        p.texture =
            SDL_CreateTexture(p.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        SDL_RenderSetLogicalSize(p.renderer, width, height);
    }
    RebuildPaletteArgb(p);
    MarkChanged(p, 0, 0, width, height);
}

void ResizeDisplayKeeping(int width, int height) {
    Presenter& p = P();
    const std::vector<uint8_t> old = p.frame;
    const int ow = p.width, oh = p.height;
    ResizeDisplay(width, height);
    if (old.size() != size_t(ow) * size_t(oh)) return;
    const int w = std::min(ow, width), h = std::min(oh, height);
    for (int row = 0; row < h; ++row)
        std::memcpy(&p.frame[size_t(row) * size_t(width)], &old[size_t(row) * size_t(ow)], size_t(w));
    ++p.frameChanges;
}

int DisplayWidth() { return P().width; }
int DisplayHeight() { return P().height; }

void MarkWindowChanged() { P().pending = true; }

void FlushPresent() {
    if (!IsMainThread() || g_WindowOverlay.holdPresents) return;
    FlushBeforeWait();
}

void FlushBeforeWait() {
    if (!IsMainThread()) return;
    Presenter& p = P();
    if (g_WindowOverlay.beforePresent && g_WindowOverlay.beforePresent(p.pending)) p.pending = true;
    if (p.pending) PresentNow(p);
}

int ScreenPresentCount() { return P().screenPresents; }

bool WindowChangedArea(int* left, int* top, int* right, int* bottom) {
    const Presenter& p = P();
    if (p.x0 >= p.x1) return false;
    *left = p.x0, *top = p.y0, *right = p.x1, *bottom = p.y1;
    return true;
}

bool ClipBlit(int srcW, int srcH, int dstW, int dstH, int* sx, int* sy, int* dx, int* dy, int* w, int* h) {
    if (*w <= 0 || *h <= 0) return false;
    // Negative corners move both sides in step, so the same pixels land in
    // the same places.
    if (*sx < 0) { *dx -= *sx; *w += *sx; *sx = 0; }
    if (*sy < 0) { *dy -= *sy; *h += *sy; *sy = 0; }
    if (*dx < 0) { *sx -= *dx; *w += *dx; *dx = 0; }
    if (*dy < 0) { *sy -= *dy; *h += *dy; *dy = 0; }
    if (*sx >= srcW || *sy >= srcH || *dx >= dstW || *dy >= dstH) return false;
    *w = std::min({*w, srcW - *sx, dstW - *dx});
    *h = std::min({*h, srcH - *sy, dstH - *dy});
    return *w > 0 && *h > 0;
}

void PresentRect(const IndexedImage& src, int sx, int sy, int x, int y, int w, int h) {
    Presenter& p = P();
    if (!src.pixels || src.pitch < src.width || p.frame.empty()) return;
    if (!ClipBlit(src.width, src.height, p.width, p.height, &sx, &sy, &x, &y, &w, &h)) return;
    // Only rows that differ from the kept frame are copied and marked: a
    // screen that hands in the same picture again costs a compare, and
    // nothing reaches the window.
    int first = -1, last = -1;
    for (int row = 0; row < h; ++row) {
        uint8_t* dst = &p.frame[size_t(y + row) * p.width + x];
        const uint8_t* from = src.pixels + size_t(sy + row) * src.pitch + sx;
        if (std::memcmp(dst, from, size_t(w)) == 0) continue;
        std::memcpy(dst, from, size_t(w));
        if (first < 0) first = row;
        last = row;
    }
    ++p.rectPresents;
    if (first >= 0) {
        ++p.frameChanges;
        MarkChanged(p, x, y + first, w, last - first + 1);
    }
    // A loop that draws without pumping or waiting is still seen, once a refresh.
    if (p.pending && IsMainThread() && p.screenPresented && GetTime() - p.lastScreenPresent >= p.refreshMs)
        PresentNow(p);
}

void SetPalette(int first, int count, const RGB* colours) {
    Presenter& p = P();
    if (!colours) return;
    if (first < 0) { count += first; colours -= first; first = 0; }
    if (first + count > 256) count = 256 - first;
    if (count <= 0) return;
    // A change not yet shown is shown before the next replaces it, so each
    // step of a fade reaches the screen.
    if (p.palettePending && IsMainThread()) PresentNow(p);
    // The entries that really change, as runs of neighbours: the runs of a
    // colour cycle lie apart, and one span over them all would take in the
    // colours of the whole picture.
    int runs[128][2];
    int nRuns = 0;
    for (int i = 0; i < count; ++i) {
        const RGB& a = p.palette[first + i];
        const RGB& b = colours[i];
        if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
        if (nRuns > 0 && runs[nRuns - 1][1] == first + i - 1)
            runs[nRuns - 1][1] = first + i;
        else
            runs[nRuns][0] = runs[nRuns][1] = first + i, ++nRuns;
    }
    std::memcpy(&p.palette[first], colours, sizeof(RGB) * size_t(count));
    if (p.recordPalettes && p.recordedPalettes.size() < 4096)
        p.recordedPalettes.emplace_back(std::begin(p.palette), std::end(p.palette));
    if (nRuns == 0) return;
    // Scattered changes (a fade's steps) are looked for as one span.
    if (nRuns > 8) runs[0][1] = runs[nRuns - 1][1], nRuns = 1;
    RebuildPaletteArgb(p);
    // Only the part of the picture that shows one of those colours looks
    // different: a colour cycle in entries the picture does not use costs
    // the window nothing.
    int left = -1, top = 0, right = 0, bottom = 0;
    if (!FoundBefore(p, runs, nRuns, &left, &top, &right, &bottom)) {
        for (int r = 0; r < nRuns; ++r)
            BoxUsing(p, uint8_t(runs[r][0]), uint8_t(runs[r][1]), &left, &top, &right, &bottom);
        Keep(p, runs, nRuns, left, top, right, bottom);
    }
    if (left < 0) return;
    MarkChanged(p, left, top, right - left, bottom - top);
    p.palettePending = true;
}

void GetPalette(RGB out[256]) { std::memcpy(out, P().palette, sizeof(P().palette)); }

void FillWindowBlack() {
    Presenter& p = P();
    if (!p.renderer) return;
    // Whatever came before the black was shown before it: the texture keeps
    // it, the window shows black.
    Upload(p);
    SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
    SDL_RenderClear(p.renderer);
    SDL_RenderPresent(p.renderer);
    Presented(p);
}

const std::vector<uint8_t>& PresentedFrame() { return P().frame; }
int PresentCount() { return P().rectPresents; }

void RecordPalettes(bool on) {
    Presenter& p = P();
    p.recordPalettes = on;
    p.recordedPalettes.clear();
}

const std::vector<std::vector<RGB>>& RecordedPalettes() { return P().recordedPalettes; }

bool ReadWindowRGB(std::vector<uint8_t>* rgb, int* width, int* height) {
    Presenter& p = P();
    if (p.renderer && p.texture) {
        // Render the picture once more and read it back before presenting.
        int ow = 0, oh = 0;
        if (SDL_GetRendererOutputSize(p.renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return false;
        Upload(p);
        rgb->assign(size_t(ow) * oh * 3, 0);
        SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
        SDL_RenderClear(p.renderer);
        SDL_RenderCopy(p.renderer, p.texture, nullptr, nullptr);
        SDL_Rect all{0, 0, ow, oh};
        bool ok = SDL_RenderReadPixels(p.renderer, &all, SDL_PIXELFORMAT_RGB24, rgb->data(), ow * 3) == 0;
        SDL_RenderPresent(p.renderer);
        Presented(p);
        *width = ow;
        *height = oh;
        return ok;
    }
    *width = p.width;
    *height = p.height;
    rgb->resize(size_t(p.width) * p.height * 3);
    for (size_t i = 0; i < p.frame.size(); ++i) {
        const RGB& c = p.palette[p.frame[i]];
        (*rgb)[i * 3] = c.r;
        (*rgb)[i * 3 + 1] = c.g;
        (*rgb)[i * 3 + 2] = c.b;
    }
    return true;
}

SDL_Renderer* WindowRenderer() { return P().renderer; }

void ComposeWindow() {
    Presenter& p = P();
    if (!p.texture) return;
    Upload(p);
    Compose(p);
}

void WindowComposedAndPresented() {
    Presenter& p = P();
    if (p.texture) Presented(p);
}

void RepaintWindow() {
    MarkWindowChanged();
    FlushPresent();
}

void ResetPresenterForTests() {
    Presenter& p = P();
    p.rectPresents = 0;
    p.screenPresents = 0;
    p.pending = p.palettePending = false;
    p.x0 = p.y0 = p.x1 = p.y1 = 0;
    p.screenPresented = false;
    p.recordPalettes = false;
    p.recordedPalettes.clear();
    p.palettePresented = false;
    std::memset(p.palette, 0, sizeof(p.palette));
    RebuildPaletteArgb(p);
    p.frame.clear();
    ++p.frameChanges;
    p.argb.clear();
}

}  // namespace plat
