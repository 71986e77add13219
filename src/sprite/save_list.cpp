// The full-size and scaled save-under lists.
#include "sprite/save_list.h"

#include "display/ports.h"
#include "sprite/rle_blit.h"
#include "sprite/rle_scaled.h"
#include "platform/platform.h"

// 102,400 bytes hold a 320 x 320 sprite, 25,600 a 160 x 160 one.
const int32_t DrawSaveBufferSizes[kDrawSaveEntries] = {
    0,      102400, 25600,  25600,  102400, 25600,  25600,  25600,  25600,  25600,
    25600,  25600,  25600,  25600,  25600,  25600,  25600,  25600,  25600,  25600,
    25600,  25600,  25600,  25600,  25600,  25600,  25600,  25600,  25600,  25600,
    25600,  102400, 102400, 25600,  25600,  25600,  25600,  25600,  25600,  25600,
};

uint8_t DrawSaveArea[kDrawSaveAreaBytes];
SaveListEntry DrawSaveList[kDrawSaveEntries];
int16_t DrawSaveCount = 0;
SaveListEntry ScaledSaveList[kScaledSaveEntries];
int16_t ScaledSaveCount = 0;

namespace {

// Where entry i's buffer of the full-size list starts, and how much it holds.
int32_t DrawSaveOffset(int i) {
    int32_t offset = 0;
    for (int k = 0; k <= i; ++k) offset += DrawSaveBufferSizes[k];
    return offset;
}
int32_t DrawSaveCapacity(int i) { return i + 1 < kDrawSaveEntries ? DrawSaveBufferSizes[i + 1] : kDrawSaveLastBuffer; }

uint8_t* ScaledSaveArea() { return static_cast<uint8_t*>(g_WorkBuffers[kWorkScaledSaves]); }
int32_t ScaledSaveAreaBytes() { return ScaledSaveArea() ? WorkBufferSize(kWorkScaledSaves) : 0; }

// Fills an entry with its buffer and gives the sprite that buffer; false
// (the entry left empty) when the buffer cannot hold what the sprite may
// cover.
bool Fill(SaveListEntry& e, Sprite* sprite, uint8_t* save, int32_t capacity, int16_t x, int16_t y, int32_t scale) {
    e = SaveListEntry{};
    e.save = save;
    e.capacity = capacity;
    const int64_t need = SpriteSaveBytes(sprite);
    if (!sprite || !save || need > capacity) return false;
    e.sprite = sprite;
    e.size = int32_t(need);
    e.x = x;
    e.y = y;
    e.scale = scale;
    SetSpriteSaveBuffer(sprite, save, capacity);
    return true;
}

// The entry's sprite takes its buffer again (another entry may have drawn
// the same sprite since).
Sprite* Reclaim(SaveListEntry& e) {
    if (!e.sprite) return nullptr;
    SetSpriteSaveBuffer(e.sprite, e.save, e.capacity);
    return e.sprite;
}

}  // namespace

// ---- The full-size list ----------------------------------------------------------
void DrawSaveListReset() {
    DrawSaveCount = 0;
    for (int i = 0; i < kDrawSaveEntries; ++i) {
        DrawSaveList[i] = SaveListEntry{};
        DrawSaveList[i].save = DrawSaveArea + DrawSaveOffset(i);
        DrawSaveList[i].capacity = DrawSaveCapacity(i);
    }
}

int16_t DrawSaveListAdd(Port* port, Sprite* sprite, int16_t x, int16_t y) {
    const int i = DrawSaveCount;
    if (i < 0 || i >= kDrawSaveEntries) return 0;
    SaveListEntry& e = DrawSaveList[i];
    if (!Fill(e, sprite, DrawSaveArea + DrawSaveOffset(i), DrawSaveCapacity(i), x, y, 0)) return 0;
    RleDrawSave(port, sprite, x, y);
    return 1;
}

int16_t DrawSaveListAddImage(Port* port, const SpriteSet* set, int16_t n, int16_t x, int16_t y) {
    Sprite* image = SpriteSetImage(set, n);
    // An image the set does not hold empties the entry like any refused add.
    return DrawSaveListAdd(port, image, x, y);
}

void DrawSaveListRestore(Port* port, int16_t n) {
    if (n < 0 || n >= kDrawSaveEntries) return;
    SaveListEntry& e = DrawSaveList[n];
    if (Sprite* sprite = Reclaim(e)) RleErase(port, sprite, e.x, e.y);
}

void DrawSaveListRestoreAll(Port* port) {
    for (int n = DrawSaveCount > kDrawSaveEntries ? kDrawSaveEntries : DrawSaveCount; n-- > 0;)
        DrawSaveListRestore(port, int16_t(n));
}

// ---- The scaled list -------------------------------------------------------------
void ScaledSaveListReset() {
    ScaledSaveCount = 0;
    for (SaveListEntry& e : ScaledSaveList) {
        e = SaveListEntry{};
        e.save = ScaledSaveArea();
    }
}

int16_t ScaledSaveListAdd(Port* port, Sprite* sprite, int16_t x, int16_t y, int16_t saveOnly, int16_t scale) {
    const int i = ScaledSaveCount;
    if (i < 0 || i >= kScaledSaveEntries) return 0;
    // The buffer starts where those of the earlier entries end.
    int64_t offset = 0;
    for (int k = 0; k < i; ++k) offset += ScaledSaveList[k].size;
    SaveListEntry& e = ScaledSaveList[i];
    const int64_t room = ScaledSaveAreaBytes() - offset;
    // A save-only entry keeps a full-size save, and is erased at full size.
    const int32_t savedAt = saveOnly ? 0 : scale;
    if (room < 0 || !Fill(e, sprite, ScaledSaveArea() + offset, int32_t(room), x, y, savedAt)) {
        e = SaveListEntry{};
        return 0;
    }
    e.capacity = e.size;   // the next entry's buffer starts right after
    if (saveOnly)
        RleSaveUnder(port, sprite, x, y);
    else
        RleDrawSaveScaled(port, sprite, x, y, scale);
    return 1;
}

void ScaledSaveListRestore(Port* port, int16_t n, int16_t) {
    if (n < 0 || n >= kScaledSaveEntries) return;
    SaveListEntry& e = ScaledSaveList[n];
    if (Sprite* sprite = Reclaim(e)) RleEraseScaled(port, sprite, e.x, e.y, e.scale);
}

void ScaledSaveListRestoreAll(Port* port, int16_t scale) {
    for (int n = ScaledSaveCount > kScaledSaveEntries ? kScaledSaveEntries : ScaledSaveCount; n-- > 0;)
        ScaledSaveListRestore(port, int16_t(n), scale);
}

KEZ_REGISTER_TEST_RESET(g_saveListsResetRegistered, Graphics, [] { DrawSaveListReset(); ScaledSaveListReset(); });
