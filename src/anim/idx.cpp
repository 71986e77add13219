// The animation index readers over the index held in memory, the set-up of
// one sequence's information and the loading of its sprites.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "anim/anim_internal.h"
#include "core/log.h"
#include "sprite/sprite.h"

// Messages longer than 511 characters are cut, since vsnprintf never writes past the buffer and
// always ends the text with a zero.
void AnimLogAt(int32_t line, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    LogErr(text, "CAnimEng", line);
}

namespace {

// Builds the value byte by byte, lowest first, so neither alignment nor the machine's byte order
// matters: 10 27 00 00 in hex gives 10000. Each byte is widened to unsigned before shifting, which
// keeps a high top byte from overflowing a signed int.
int32_t Rd32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
// The result is signed, so the bytes FE FF read as -2.
int16_t Rd16(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

// True when [offset, offset + bytes) lies inside the index.
bool Inside(const IdxImage* idx, int64_t offset, int64_t bytes) {
    // The sum is taken in 64 bits so that 32-bit offsets from the file cannot wrap round. In an
    // index of 100 bytes, 12 bytes at 88 fit and 12 bytes at 89 do not.
    return idx && offset >= 0 && bytes >= 0 && offset + bytes <= int64_t(idx->bytes.size());
}

// Checks no bounds; the caller must have proved that the entry lies in the index. FindIdxEntry
// relies on the four key bytes coming first.
void ParseEntry(const uint8_t* p, IDXENTRY* e) {
    e->a = p[0];
    e->w = p[1];
    e->d = p[2];
    e->m = p[3];
    e->setOffset = Rd32(p + 4);
    e->deltaCount = Rd32(p + 8);
}

// Reads 20 bytes unchecked: four 16-bit fields, then three 32-bit overlays at 8, 12 and 16.
void ParseSetEntry(const uint8_t* p, SETENTRY* s) {
    s->firstFrame = Rd16(p);
    s->idleFrame = Rd16(p + 2);
    s->spare = Rd16(p + 4);
    s->loopFactor = Rd16(p + 6);
    for (int i = 0; i < 3; ++i) s->overlay[i] = Rd32(p + 8 + 4 * i);
}

constexpr int64_t kPointerBytes = int64_t(sizeof(Sprite*));

// Sprite blocks begin with a table of pointers, so the first sprite is found through slot 0 and
// not at the start of the block.
Sprite* FirstSpriteOf(const AnimBuffer& b) { return b.ptr ? static_cast<Sprite**>(b.ptr)[0] : nullptr; }

// Widened before multiplying, so large dimensions cannot overflow; a null sprite counts as
// nothing.
int64_t Area(const Sprite* s) { return s ? int64_t(s->width) * int64_t(s->height) : 0; }

}  // namespace

// Success promises a count of zero or more and an entry array wholly inside the index.
// FindIdxEntry walks the array on that promise without checking again. On failure *out is not
// written.
int32_t IdxReadGroupHeader(const IdxImage* idx, IDXHEADER* out, int32_t group) {
    if (!idx || !out || group < 0) return 0;
    const int64_t at = int64_t(group) * kIdxHeaderSize;
    if (!Inside(idx, at, kIdxHeaderSize)) return 0;
    const uint8_t* p = idx->bytes.data() + at;
    IDXHEADER h{Rd32(p), Rd32(p + 4), Rd32(p + 8)};
    // A header whose entries do not lie in the file is no header: a group
    // beyond the table reads other records' bytes.
    if (h.count < 0 || !Inside(idx, h.entriesOffset, int64_t(h.count) * kIdxEntrySize)) return 0;
    *out = h;
    return 1;
}

// The index is held only against the end of the file, not against a group's count, so staying
// within the group is up to the caller.
int32_t IdxReadEntry(const IdxImage* idx, IDXENTRY* out, int32_t index, int32_t entriesOffset) {
    if (!idx || !out) return 0;
    const int64_t at = int64_t(entriesOffset) + int64_t(index) * kIdxEntrySize;
    if (!Inside(idx, at, kIdxEntrySize)) return 0;
    ParseEntry(idx->bytes.data() + at, out);
    return 1;
}

int32_t FindIdxEntry(const IdxImage* idx, int32_t group, int32_t a, int32_t w, int32_t d, int32_t m, IDXENTRY* out,
                     int32_t* outIndex) {
    IDXHEADER h;
    if (!out || !outIndex || !IdxReadGroupHeader(idx, &h, group)) return 0;
    // The four key bytes compare as one word, in the order they lie in the file.
    const uint8_t want[4] = {uint8_t(a), uint8_t(w), uint8_t(d), uint8_t(m)};
    // Both this key and the table's keys are made by the same memcpy, so the machine's byte order
    // cancels out. The arguments were cut to eight bits above, so 256 would match 0.
    uint32_t key;
    std::memcpy(&key, want, 4);
    const uint8_t* entries = idx->bytes.data() + h.entriesOffset;
    // Lookup tables are built on first use and kept with the index, so its bytes must not change
    // afterwards. The key puts the array's offset in the upper 32 bits and its count in the lower,
    // so groups that name the same array share one table.
    auto& table = idx->firstOfKey[uint64_t(uint32_t(h.entriesOffset)) << 32 | uint32_t(h.count)];
    if (table.empty() && h.count > 0) {
        // One scan of the array, keeping the lowest index of each key.
        for (int32_t i = h.count - 1; i >= 0; --i) {
            uint32_t here;
            std::memcpy(&here, entries + int64_t(i) * kIdxEntrySize, 4);
            // Walking from the end lets the lower index overwrite the higher: for a key held by
            // entries 2 and 5, 5 is stored first and 2 remains.
            table[here] = i;
        }
    }
    const auto found = table.find(key);
    if (found != table.end()) {
        ParseEntry(entries + int64_t(found->second) * kIdxEntrySize, out);
        *outIndex = found->second;
        return 1;
    }
    const uint8_t* p = entries + int64_t(h.count) * kIdxEntrySize;
    // On a miss *out still receives the group's last entry, so a caller must go by the return
    // value or the index of -1, never by the contents of *out. An empty group leaves *out alone.
    if (h.count > 0) ParseEntry(p - kIdxEntrySize, out);   // the last entry read
    *outIndex = -1;
    return 0;
}

int32_t IdxReadSetEntry(const IdxImage* idx, int32_t offset, SETENTRY* out, int32_t deltaCount, MovDelta* deltas,
                        int32_t skip) {
    if (!idx || !out || !Inside(idx, offset, kSetEntrySize)) return 0;
    // A non-zero skip asks for the deltas to be checked without being copied, which is how
    // SetupAnimInfo proves that they are in the file. With neither deltas nor skip, deltaCount is
    // ignored.
    if (deltas || skip) {
        // Every delta named must be in the file; the object holds 256.
        if (deltaCount < 0 || (deltas && deltaCount > kMaxMovDeltas)) return 0;
        if (!Inside(idx, int64_t(offset) + kSetEntrySize, int64_t(deltaCount) * kMovDeltaSize)) return 0;
    }
    const uint8_t* p = idx->bytes.data() + offset;
    ParseSetEntry(p, out);
    if (deltas) {
        p += kSetEntrySize;
        // The deltas follow their set entry directly, three signed 16-bit values each.
        for (int32_t i = 0; i < deltaCount; ++i, p += kMovDeltaSize) deltas[i] = {Rd16(p), Rd16(p + 2), Rd16(p + 4)};
    }
    return 1;
}

int32_t IdxReadEntries(const IdxImage* idx, IDXENTRY* out, int32_t entriesOffset, int32_t firstIndex,
                       int32_t* count) {
    if (!count) return 0;
    // firstIndex counts from 1, so 1 reads from entriesOffset itself and 3 skips two entries.
    // *count is the number wanted on the way in; it stays so on success and becomes 0 when any
    // part lies outside the index.
    const int64_t at = int64_t(entriesOffset) + (int64_t(firstIndex) - 1) * kIdxEntrySize;
    if (!idx || !out || *count < 0 || !Inside(idx, at, int64_t(*count) * kIdxEntrySize)) {
        *count = 0;
        return 0;
    }
    for (int32_t i = 0; i < *count; ++i) ParseEntry(idx->bytes.data() + at + int64_t(i) * kIdxEntrySize, out + i);
    return 1;
}

// The unnamed argument has no effect. The set entries are read back to back, so this suits only a
// run with no deltas in between.
int32_t IdxReadSetEntries(const IdxImage* idx, SETENTRY* out, int32_t offset, int32_t, int32_t* count) {
    if (!count) return 0;
    if (!idx || !out || *count < 0 || !Inside(idx, offset, int64_t(*count) * kSetEntrySize)) {
        *count = 0;
        return 0;
    }
    for (int32_t i = 0; i < *count; ++i)
        ParseSetEntry(idx->bytes.data() + offset + int64_t(i) * kSetEntrySize, out + i);
    return 1;
}

// The output needs nine bytes: eight from the index and the closing zero.
int32_t IdxRead8(const IdxImage* idx, char* out, int32_t offset) {
    if (!out || !Inside(idx, offset, 8)) return 0;
    std::memcpy(out, idx->bytes.data() + offset, 8);
    out[8] = 0;
    return 1;
}

// A size of -1 marks a block lent by someone else, which must not be freed here and keeps its
// pointer. An owned buffer ends up empty, so freeing it twice does nothing more.
void FreeAnimBuffer(AnimBuffer* b) {
    if (!b || b->size == -1) return;
    if (b->ptr) CORE_FREE_PTR(b->ptr);
    b->ptr = nullptr;
    b->size = 0;
}

int32_t ReleaseAnimBuffers(AnimBuffer* frames, AnimBuffer* idle, AnimBuffer* save) {
    for (AnimBuffer* b : {frames, idle, save}) {
        if (!b) continue;
        FreeAnimBuffer(b);
        // Reached for lent buffers too: their pointer is dropped without freeing, and the -1 mark
        // becomes 0, so a later BlockLoad would give them blocks of their own.
        b->ptr = nullptr;
        b->size = 0;
    }
    return 1;
}

// The key is both input and output: once the entry is found it is replaced by the full record,
// even if a later step fails. The sizes in *out must be set beforehand, because BlockLoad reads
// them to tell lent buffers from owned ones.
int32_t SetupAnimInfo(int32_t objectId, IDXENTRY* key, int32_t group, const AnimTriple* startCell,
                      const AnimTriple* startPos, AnimInfo* out) {
    const IdxImage* idx = AnimIdx();
    IDXHEADER h;
    if (!key || !out || !IdxReadGroupHeader(idx, &h, group)) {
        NoteIndexFault();
        ANIM_ERR("SetupAnimInfo - Failed to Get IDXHDR - GroupID %d", group);
        return 0;
    }
    IDXENTRY found;
    int32_t index = -1;
    if (!FindIdxEntry(idx, group, key->a, key->w, key->d, key->m, &found, &index)) {
        NoteIndexFault();
        ANIM_ERR("SetupAnimInfo - Failed to Find IDXENTRY - GroupID %d A/W/D/M %d/%d/%d/%d", group, key->a, key->w,
                 key->d, key->m);
        return 0;
    }
    *key = found;
    SETENTRY set;
    // A sequence is refused when its deltas would overrun the object's 256 or
    // name more frames than its set entry holds sprites for.
    const int32_t n = found.deltaCount;
    // With firstFrame 10 and idleFrame 14 there are four frames before the idle one, so up to five
    // deltas pass: 5 - 1 is not more than 4.
    if (!IdxReadSetEntry(idx, found.setOffset, &set, n, nullptr, 1) || n < 1 || n > kMaxMovDeltas ||
        set.firstFrame < 0 || set.idleFrame < set.firstFrame || n - 1 > set.idleFrame - set.firstFrame) {
        NoteIndexFault();
        ANIM_ERR("SetupAnimInfo - Failed to Find SETENTRY - GroupID %d A/W/D/M %d/%d/%d/%d", group, found.a, found.w,
                 found.d, found.m);
        return 0;
    }
    // A failure here is not noted as an index fault, since by now the index records have passed
    // their checks.
    if (!CAnimEngine::BlockLoad(group, h.firstSprite, set, &out->frames, &out->idle, &out->save)) {
        ANIM_ERR("Failed to SetupAnimInfo %d", objectId);
        return 0;
    }
    // Object 3 gets 400 and object 7 gets 800, so the IDs of neighbouring objects lie 100 apart. A
    // null start position or cell leaves what *out already held.
    out->animId = objectId * 100 + 100;
    out->group = group;
    if (startPos) out->startPos = *startPos;
    if (startCell) out->startCell = *startCell;
    return 1;
}

int32_t CAnimEngine::BlockLoad(int32_t, int32_t firstSprite, const SETENTRY& set, AnimBuffer* frames,
                               AnimBuffer* idle, AnimBuffer* save) {
    const int16_t slot = AnimFrameSlot();
    if (slot < 0 || !frames || !idle || !save) return 0;
    // n leaves the idle sprite out. With firstSprite 100, firstFrame 10 and idleFrame 14, n is 4,
    // the frames are sprites 110 to 113 and the idle sprite is 114.
    const int32_t n = int32_t(set.idleFrame) - int32_t(set.firstFrame);
    const int64_t first = int64_t(firstSprite) + set.firstFrame;
    const int64_t idleNo = int64_t(firstSprite) + set.idleFrame;
    int64_t frameRecords = 0, idleRecord = 0;
    // Bounding idleNo is enough to make the narrowing casts below exact, because first cannot
    // exceed it once n is not negative.
    bool sized = n >= 0 && first >= 0 && idleNo <= INT32_MAX;
    if (sized && n > 0) sized = SpriteFileRangeSize(slot, int32_t(first), int32_t(idleNo - 1), &frameRecords) != 0;
    if (sized) sized = SpriteFileRangeSize(slot, int32_t(idleNo), int32_t(idleNo), &idleRecord) != 0;
    // The table has one slot more than there are frames, so the zeroed block leaves a null after
    // the last pointer. With 8-byte pointers and four frames the table takes 40 bytes, and the
    // sprite records follow it.
    const int64_t frameBytes = frameRecords + kPointerBytes * (n + 1);
    const int64_t idleBytes = idleRecord + kPointerBytes;
    if (!sized || frameBytes > INT32_MAX || idleBytes > INT32_MAX) {
        ANIM_ERR("WARNING: Could Get block sprite file size..");
        return 0;
    }
    // The sequence is loaded into new blocks; the buffers take them only
    // when everything succeeded, so a failed load leaves the old sequence.
    AnimBuffer newFrames{nullptr, -1}, newIdle{nullptr, -1}, newSave{nullptr, -1};
    // Each size stays -1 until its allocation succeeds, so FreeAnimBuffer passes over the blocks
    // that were never made.
    auto fail = [&]() {
        FreeAnimBuffer(&newFrames);
        FreeAnimBuffer(&newIdle);
        FreeAnimBuffer(&newSave);
        return 0;
    };
    // A lent buffer, marked -1, is neither allocated nor loaded here; its sprites are used only to
    // size the save area further down.
    if (frames->size != -1) {
        newFrames.ptr = CORE_ALLOC_PTR(GMEM_ZEROINIT, int32_t(frameBytes));
        if (!newFrames.ptr) {
            ANIM_ERR("CAnimEngine - Allocation Error - ANIM, Size %d", int32_t(frameBytes));
            return fail();
        }
        newFrames.size = int32_t(frameBytes);
    }
    if (idle->size != -1) {
        newIdle.ptr = CORE_ALLOC_PTR(GMEM_ZEROINIT, int32_t(idleBytes));
        if (!newIdle.ptr) return fail();
        newIdle.size = int32_t(idleBytes);
    }
    int64_t largest = 0;
    if (newFrames.ptr && n > 0) {
        Sprite** table = static_cast<Sprite**>(newFrames.ptr);
        uint8_t* data = static_cast<uint8_t*>(newFrames.ptr) + kPointerBytes * (n + 1);
        if (!SpriteFileReadRange(slot, int32_t(first), int32_t(idleNo - 1), data, frameRecords, table, nullptr)) {
            ANIM_ERR("CAnimEngine - Block Load - LOAD");
            return fail();
        }
    }
    if (newIdle.ptr) {
        Sprite** table = static_cast<Sprite**>(newIdle.ptr);
        uint8_t* data = static_cast<uint8_t*>(newIdle.ptr) + kPointerBytes;
        if (!SpriteFileReadRange(slot, int32_t(idleNo), int32_t(idleNo), data, idleRecord, table, nullptr)) {
            ANIM_ERR("CAnimEngine - Block Load - LOAD");
            return fail();
        }
    }
    // The save-under area covers the largest sprite of every table the
    // sequence draws from, its own or one lent to it.
    const AnimBuffer& frameTable = newFrames.ptr ? newFrames : *frames;
    if (frameTable.ptr && n > 0) {
        Sprite* const* table = static_cast<Sprite* const*>(frameTable.ptr);
        // The null test ends the scan early when a table holds fewer than n sprites.
        for (int32_t i = 0; i < n && table[i]; ++i) largest = std::max(largest, Area(table[i]));
    }
    const AnimBuffer& idleTable = newIdle.ptr ? newIdle : *idle;
    const int64_t saveBytes = std::max(largest, Area(FirstSpriteOf(idleTable)));
    if (save->size != -1) {
        // One byte is kept for each pixel of the largest sprite. A sequence whose sprites have no
        // area gives 0, which counts as a failure here.
        newSave.ptr = saveBytes > 0 && saveBytes <= INT32_MAX ? CORE_ALLOC_PTR(GMEM_ZEROINIT, int32_t(saveBytes))
                                                              : nullptr;
        if (!newSave.ptr) return fail();
        newSave.size = int32_t(saveBytes);
    }
    // Nothing from here on can fail, so the three buffers change together. Freeing before
    // assigning matters: the other way round the new block would be freed and the old one lost.
    if (frames->size != -1) {
        FreeAnimBuffer(frames);
        *frames = newFrames;
    }
    if (idle->size != -1) {
        FreeAnimBuffer(idle);
        *idle = newIdle;
    }
    if (save->size != -1) {
        FreeAnimBuffer(save);
        *save = newSave;
    }
    return 1;
}
