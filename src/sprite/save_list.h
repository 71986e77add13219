// The two save-under lists: sprites drawn over a background together with
// what each covered, so that the background can be put back newest first
// before the next frame. The full-size list has 40 entries, each with a
// fixed buffer in DrawSaveArea; the scaled list 110 entries, their buffers
// carved one after the other from the 400,000-byte ScaledSaveArea (the
// display layer's work buffer for it).
//
// Neither add advances its count: the caller does, after each add. An add
// that cannot keep what the sprite covers (no entry left, a buffer too
// small, the area full) is refused: it leaves its entry empty and draws
// nothing, so the sprite leaves no trail. Restores skip empty entries and
// numbers outside the list.
#pragma once
#include <cstdint>

#include "sprite/sprite.h"
#include "sprite/sprite_sets.h"

struct Port;

struct SaveListEntry {
    Sprite* sprite = nullptr;   // null: empty
    uint8_t* save = nullptr;    // the entry's buffer
    int32_t size = 0;           // width x height (scaled list)
    int16_t x = 0, y = 0;       // where the sprite was drawn
    int32_t capacity = 0;       // bytes of the buffer
    int32_t scale = 0;          // the scale it was saved at, and is erased at
};

constexpr int kDrawSaveEntries = 40;
constexpr int kScaledSaveEntries = 110;
// Entry i's buffer starts at the sum of sizes 0 to i and holds size i + 1
// bytes; the last entry's holds 102,400 (a 320 x 320 sprite).
extern const int32_t DrawSaveBufferSizes[kDrawSaveEntries];
constexpr int32_t kDrawSaveLastBuffer = 102400;
constexpr int32_t kDrawSaveAreaBytes = 1305600 + kDrawSaveLastBuffer;
extern uint8_t DrawSaveArea[kDrawSaveAreaBytes];

extern SaveListEntry DrawSaveList[kDrawSaveEntries];
extern int16_t DrawSaveCount;
extern SaveListEntry ScaledSaveList[kScaledSaveEntries];
extern int16_t ScaledSaveCount;

// Results: 1 added (and drawn), 0 refused.
void DrawSaveListReset();
int16_t DrawSaveListAdd(Port* port, Sprite* sprite, int16_t x, int16_t y);
int16_t DrawSaveListAddImage(Port* port, const SpriteSet* set, int16_t n, int16_t x, int16_t y);
void DrawSaveListRestore(Port* port, int16_t n);
void DrawSaveListRestoreAll(Port* port);

void ScaledSaveListReset();
// Save-only keeps what the sprite would cover at full size and draws
// nothing; otherwise the sprite is drawn with save at the scale.
int16_t ScaledSaveListAdd(Port* port, Sprite* sprite, int16_t x, int16_t y, int16_t saveOnly, int16_t scale);
// An entry is erased at the scale it was saved at; the scale argument is
// the caller's view scale and is not needed.
void ScaledSaveListRestore(Port* port, int16_t n, int16_t scale);
void ScaledSaveListRestoreAll(Port* port, int16_t scale);
