// Sprite areas, composed sprites, the sprite getters and drawer, the menu
// clip rectangle and the dirty rectangle.
//
// A sprite reference is (offset, area, composed index). Area 0 is the menu
// file's sheet or a set a screen lends; areas 1..10 are sets screens
// register. Every area knows its set's count, so no offset from a data file
// reaches past a table.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/log.h"
#include "display/ports.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "sprite/rle_remap.h"
#include "sprite/sprite.h"
#include "sprite/sprite_sets.h"

namespace {

// Turns sprite references into Sprite pointers and draws them inside the menu clip rectangle. The
// position and size getters and both drawing functions go through ResolveSprite, which looks in
// the registered areas, the sheet behind area 0 and the composed slots, so an area has to be
// registered before a reference into it resolves. A draw lends g_clip to the global ClipRect and
// then widens g_dirty by the part that lies inside it. ComposedSet and MenuComposedStore fill the
// composed slots, and g_lastComposed bounds the slot numbers a lookup accepts.
SpriteSet g_areas[kMenuSpriteAreas + 1];   // 1..10 used

// A composed sprite owns its header and rows.
struct Composed {
    // For a filled slot, sprite.rows points into the vector below, so header and bytes have to
    // live and die together. Changing the vector's size later would leave that pointer dangling.
    Sprite sprite;
    std::vector<uint8_t> rows;
};
std::unique_ptr<Composed> g_composed[kMenuComposedMax];
// Highest occupied slot, or -1 when all are free. Slots below it can be empty, so it is a bound
// and not a count.
int16_t g_lastComposed = -1;

Rect16 g_clip{0, 0, 642, 482};
// Bounding box of the areas reported since the last clear; zero width or height means that nothing
// is pending.
Rect16 g_dirty{0, 0, 0, 0};

// Right and bottom are exclusive, so a rectangle with left 5 and right 5 is empty, as is an
// inverted one.
bool Empty(const Rect16& r) { return r.right <= r.left || r.bottom <= r.top; }

void ReportOutOfBounds(int16_t offset) {
    char text[64];
    std::snprintf(text, sizeof(text), "Sprite offset %d is out of bounds", offset);
    LogErr(text, __FILE__, __LINE__);
}

}  // namespace

namespace menu_internal {

// Forgets the registrations so that the areas can be registered anew; MenuSetSpriteArea refuses an
// area that still has images.
void ReleaseCallerAreas() {
    for (SpriteSet& a : g_areas) a = SpriteSet{};
}

void FreeComposed() {
    for (auto& c : g_composed) c.reset();
    g_lastComposed = -1;
}

void ResetSprites() {
    ReleaseCallerAreas();
    FreeComposed();
    g_clip = Rect16{0, 0, 642, 482};
    g_dirty = Rect16{};
}

// The area picture is looked up first and a present composed sprite then replaces it. A bad area
// or an offset past the set returns null before that, even if the composed slot is filled. An
// offset below 0 asks for the composed sprite alone. When drawing, a negative area skips the area
// lookup without a log line; the getters log it as out of range.
const Sprite* ResolveSprite(int16_t offset, int32_t area, int16_t composed, bool forDrawing) {
    // A slot reserved for a capture holds no picture yet.
    const bool composedPresent = composed >= 0 && composed <= g_lastComposed && composed < kMenuComposedMax &&
                                 g_composed[composed] != nullptr && g_composed[composed]->sprite.rows != nullptr;
    if (offset < 0 && composed == -1) return nullptr;
    if (offset < 0 && !composedPresent) return nullptr;
    const Sprite* found = nullptr;
    if (area == 0) {
        if (offset >= 0) {
            bool outOfBounds = false;
            found = SheetSprite(offset, &outOfBounds);
            if (outOfBounds) {
                ReportOutOfBounds(offset);
                return nullptr;
            }
        }
    } else if (!(forDrawing && area < 0)) {
        if (area < 1 || area > kMenuSpriteAreas) {
            LogMsg("gSpriteArea is out of range increase the size of MENU_MAXSPRITEAREAS", __FILE__, __LINE__);
            return nullptr;
        }
        const SpriteSet& set = g_areas[area];
        if (!set.images) {
            LogMsg("gSpriteArea is Null and was used..", __FILE__, __LINE__);
            return nullptr;
        }
        if (offset >= 0) {
            if (offset >= set.count) {
                ReportOutOfBounds(offset);
                return nullptr;
            }
            found = set.images[offset];
        }
    }
    if (composedPresent) found = &g_composed[composed]->sprite;
    return found;
}

}  // namespace menu_internal

using menu_internal::ResolveSprite;

// Returns 1 on success and 0 on refusal. An occupied area is refused, not overwritten, so a screen
// cannot displace a set that others still draw from. The SpriteSet struct is copied, but its image
// table is shared with the caller and must outlive the registration.
int16_t MenuSetSpriteArea(int16_t area, const SpriteSet* set) {
    if (!set || !set->images || set->count <= 0) return 0;
    if (area == 0) {
        if (!menu_internal::SheetLend(set)) {
            LogMsg("gMenuArea is already pointing to an sprite area.", __FILE__, __LINE__);
            return 0;
        }
        return 1;
    }
    if (area < 1 || area > kMenuSpriteAreas) {
        LogMsg("gSpriteArea is out of range increase the size of MENU_MAXSPRITEAREAS", __FILE__, __LINE__);
        return 0;
    }
    if (g_areas[area].images) {
        LogMsg("gSpriteArea is already being used", __FILE__, __LINE__);
        return 0;
    }
    g_areas[area] = *set;
    return 1;
}

// Like the other three getters, gives 0 when the reference does not resolve, which a caller cannot
// tell from a real 0.
int16_t MenuSpriteX(int16_t offset, int16_t area, int16_t composed) {
    const Sprite* s = ResolveSprite(offset, area, composed, false);
    return s ? s->x : 0;
}
int16_t MenuSpriteY(int16_t offset, int16_t area, int16_t composed) {
    const Sprite* s = ResolveSprite(offset, area, composed, false);
    return s ? s->y : 0;
}
int16_t MenuSpriteWidth(int16_t offset, int16_t area, int16_t composed) {
    const Sprite* s = ResolveSprite(offset, area, composed, false);
    return s ? s->width : 0;
}
int16_t MenuSpriteHeight(int16_t offset, int16_t area, int16_t composed) {
    const Sprite* s = ResolveSprite(offset, area, composed, false);
    return s ? s->height : 0;
}

namespace {

int16_t DrawAt(Port* port, Port* second, const Sprite* sprite, int32_t left, int32_t top) {
    // ClipRect is shared with other drawing code, so it is put back right after the sprite is
    // drawn.
    const Rect16 saved = ClipRect;
    ClipRect = g_clip;
    RleRemapDraw(port, sprite, left, top);
    ClipRect = saved;
    Rect16 drawn{int16_t(left), int16_t(top), int16_t(left + sprite->width), int16_t(top + sprite->height)};
    MenuAddDirtyRect(&drawn);
    if (second) {
        // Only what both ports hold is copied.
        const int w = std::min({sprite->width + 1, PortDrawWidth(port), PortDrawWidth(second)});
        const int h = std::min({sprite->height + 1, PortDrawHeight(port), PortDrawHeight(second)});
        if (w > 0 && h > 0) PortCopyBlock(port, second, int16_t(w), int16_t(h), 0, 0, 0, 0);
    }
    return 1;
}

}  // namespace

int16_t MenuDrawSprite(Port* port, Port* second, int16_t offset, int16_t x, int16_t y, int32_t area,
                       int16_t composed) {
    const Sprite* sprite = ResolveSprite(offset, area, composed, true);
    if (!sprite || !port) return 0;
    // The given position counts only if both coordinates are 0 or more; otherwise both come from
    // the sprite. With x = 5 and y = -1 the 5 is ignored too.
    const bool placed = x >= 0 && y >= 0;
    return DrawAt(port, second, sprite, placed ? x : sprite->x, placed ? y : sprite->y);
}

// Takes negative coordinates literally, so a sprite can start left of or above the port's origin,
// where MenuDrawSprite would fall back to the sprite's own position.
int16_t menu_internal::DrawSpriteExact(Port* port, int16_t offset, int16_t x, int16_t y, int32_t area,
                                       int16_t composed) {
    const Sprite* sprite = ResolveSprite(offset, area, composed, true);
    if (!sprite || !port) return 0;
    return DrawAt(port, nullptr, sprite, x, y);
}

int16_t MenuSetClipRect(const Rect16* rect) {
    if (!rect) return 0;
    g_clip = *rect;
    // The whole new clip area becomes dirty, replacing whatever was collected under the old one.
    g_dirty = *rect;
    return 1;
}

int16_t MenuGetClipRect(Rect16* rect) {
    if (!rect) return 0;
    *rect = g_clip;
    return 1;
}

int16_t MenuPointInClipRect(int16_t x, int16_t y) { return PointInRect16(Point16{x, y}, &g_clip) ? 1 : 0; }

// Clips the rectangle, then grows g_dirty to the box around both. Dirty (10,10,20,20) plus
// (100,5,120,15) gives (10,5,120,20), which also covers the gap between them.
void MenuAddDirtyRect(const Rect16* rect) {
    if (!rect) return;
    // Nothing is drawn outside the clip rectangle, so nothing outside it
    // needs copying.
    Rect16 r{std::max(rect->left, g_clip.left), std::max(rect->top, g_clip.top), std::min(rect->right, g_clip.right),
             std::min(rect->bottom, g_clip.bottom)};
    if (Empty(r)) return;
    // An empty g_dirty is replaced, not merged: its zero left and top would otherwise stretch the
    // box to the origin.
    if (Empty(g_dirty)) {
        g_dirty = r;
        return;
    }
    g_dirty.left = std::min(g_dirty.left, r.left);
    g_dirty.top = std::min(g_dirty.top, r.top);
    g_dirty.right = std::max(g_dirty.right, r.right);
    g_dirty.bottom = std::max(g_dirty.bottom, r.bottom);
}

Rect16 MenuDirtyRect() { return g_dirty; }
void MenuClearDirtyRect() { g_dirty = Rect16{}; }

namespace menu_internal {

// Claims the lowest free slot with an empty Composed, so that no later reserve or store takes it
// before ComposedSet delivers the picture. Returns -1 when all slots are taken.
int16_t ComposedReserve() {
    for (int16_t i = 0; i < kMenuComposedMax; ++i) {
        if (g_composed[i]) continue;
        g_composed[i] = std::make_unique<Composed>();
        g_lastComposed = std::max(g_lastComposed, i);
        return i;
    }
    return -1;
}

// Lowers g_lastComposed past empty slots. With 0, 1 and 3 in use, freeing 3 brings it to 1, while
// freeing 1 leaves it at 3.
void ComposedFree(int16_t slot) {
    if (slot < 0 || slot >= kMenuComposedMax) return;
    g_composed[slot].reset();
    while (g_lastComposed >= 0 && !g_composed[g_lastComposed]) --g_lastComposed;
}

// Takes over the row bytes and replaces what the slot held, reserved or filled; pointers to the
// slot's earlier sprite become invalid.
bool ComposedSet(int16_t slot, const Sprite& header, std::vector<uint8_t>&& rows) {
    if (slot < 0 || slot >= kMenuComposedMax) return false;
    auto c = std::make_unique<Composed>();
    c->rows = std::move(rows);
    c->sprite = header;
    // Taken after the move, from the vector that now owns the bytes. The header's own rows pointer
    // may refer to the caller's storage.
    c->sprite.rows = c->rows.data();
    c->sprite.rowBytes = int32_t(c->rows.size());
    c->sprite.saveUnder = nullptr;
    c->sprite.rowStarts = nullptr;
    g_composed[slot] = std::move(c);
    g_lastComposed = std::max(g_lastComposed, slot);
    return true;
}

}  // namespace menu_internal

// Counts reserved slots as well as filled ones.
int16_t MenuComposedInUse() {
    int16_t n = 0;
    for (const auto& c : g_composed) n += c != nullptr;
    return n;
}

// Stores a deep copy, so the caller may release its sprite afterwards. Returns the lowest free
// slot, or -1 for a rejected sprite or a full table.
int16_t MenuComposedStore(const Sprite* sprite) {
    if (!sprite || sprite->width < 1 || sprite->height < 1 || sprite->rowBytes < 0 || !sprite->rows) return -1;
    // The rows are checked against the header's size before anything is copied, so a rejected
    // sprite takes up no slot.
    if (!SpriteRowsValid(sprite->rows, sprite->rowBytes, sprite->width, sprite->height)) return -1;
    for (int16_t i = 0; i < kMenuComposedMax; ++i) {
        if (g_composed[i]) continue;
        auto c = std::make_unique<Composed>();
        c->rows.assign(sprite->rows, sprite->rows + sprite->rowBytes);
        c->sprite = *sprite;
        c->sprite.rows = c->rows.data();
        // These pointers came with the header copy and refer to the source sprite's data, which
        // this copy does not own.
        c->sprite.saveUnder = nullptr;
        c->sprite.rowStarts = nullptr;
        g_composed[i] = std::move(c);
        g_lastComposed = std::max(g_lastComposed, i);
        return i;
    }
    return -1;
}
