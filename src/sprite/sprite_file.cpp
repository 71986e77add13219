// The sprite-file reader: 30 slots, each an open file with its header and,
// once loaded, its own copy of the index. Records are read into blocks the
// caller supplies; every record is checked against the file, against the
// block and for sound rows before anything uses it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/log.h"
#include "sprite/sprite.h"
#include "platform/files.h"
#include "platform/platform.h"

uint8_t ScaleQuotientTable[18][256];
uint8_t ScaleRemainderTable[18][256];

namespace {

struct SpriteSlot {
    bool inUse = false;
    int32_t handle = 0;
    int64_t fileSize = 0;
    // Where the handle stands after this file's last read, -1 when unknown:
    // a read that follows the last one needs no seek (a font's glyphs, a
    // range of records), which halves the calls to the system.
    int64_t position = -1;
    SpriteFileHeader header;
    bool indexLoaded = false;
    std::vector<SpriteIndexEntry> index;
};

SpriteSlot g_slots[kMaxSpriteSlots];
int16_t g_openSlots = 0;
// Why the last file or record was refused, for a caller that names the file
// in its own message.
std::string g_lastRefusal;

uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
int16_t Get16(const uint8_t* p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }

void Refuse(const char* what, int32_t a = -1) {
    char text[160];
    if (a >= 0)
        std::snprintf(text, sizeof(text), "Sprite file refused: %s (%d)", what, int(a));
    else
        std::snprintf(text, sizeof(text), "Sprite file refused: %s", what);
    g_lastRefusal = text + std::strlen("Sprite file refused: ");
    LogMsg(text, __FILE__, __LINE__);
}

void Note(const char* what) {
    char text[160];
    std::snprintf(text, sizeof(text), "Sprite file: %s", what);
    LogMsg(text, __FILE__, __LINE__);
}

SpriteSlot* SlotOf(int16_t slot) {
    if (g_openSlots <= 0 || slot < 0 || slot >= kMaxSpriteSlots || !g_slots[slot].inUse) return nullptr;
    return &g_slots[slot];
}

// Reads exactly count bytes at an absolute position.
bool ReadAt(SpriteSlot& s, int64_t position, void* buffer, int64_t count) {
    if (position < 0 || count < 0 || position + count > s.fileSize) return false;
    if (s.position != position && !CoreFileSeek(s.handle, int32_t(position), 1)) {
        s.position = -1;
        return false;
    }
    int32_t got = int32_t(count);
    const bool whole = CoreFileRead(s.handle, buffer, &got) && got == int32_t(count);
    s.position = whole ? position + count : -1;
    return whole;
}

// An index entry is usable when its record lies inside the file.
bool EntryInFile(const SpriteSlot& s, const SpriteIndexEntry& e) {
    if (e.size < uint32_t(kSpriteRecordHeaderSize)) return false;
    return int64_t(s.header.dataBase) + e.offset + e.size <= s.fileSize;
}

bool Locate(SpriteSlot& s, int32_t k, SpriteIndexEntry* out) {
    if (k < 0 || uint32_t(k) >= s.header.count) {
        Refuse("sprite number outside the file", k);
        return false;
    }
    if (s.indexLoaded) {
        *out = s.index[size_t(k)];
        return true;
    }
    uint8_t raw[kSpriteIndexEntrySize];
    if (!ReadAt(s, int64_t(s.header.indexOffset) + int64_t(k) * kSpriteIndexEntrySize, raw, sizeof(raw))) {
        Refuse("index entry cannot be read", k);
        return false;
    }
    out->offset = Get32(raw);
    out->size = Get32(raw + 4);
    if (!EntryInFile(s, *out)) {
        Refuse("record outside the file", k);
        return false;
    }
    return true;
}

// Turns the file record of `size` bytes at `src` into a Sprite at `dest`,
// its rows and then their row starts; the record may take `room` bytes.
// src may lie inside the record's own memory at or after dest + 16 (the
// rows move towards the front, the row starts go where the file bytes
// were). Returns the sprite and its memory in *memSize, or nullptr when
// the record is malformed or does not fit (then dest is left unprepared).
Sprite* Prepare(uint8_t* dest, const uint8_t* src, uint32_t size, int32_t k, int64_t room, int64_t* memSize) {
    if (const char* problem = SpriteRecordProblem(src, size)) {
        Refuse(problem, k);
        return nullptr;
    }
    Sprite s;
    s.x = Get16(src + 0);
    s.y = Get16(src + 2);
    s.width = Get16(src + 4);
    s.height = Get16(src + 6);
    s.value1 = Get16(src + 8);
    s.value2 = Get16(src + 10);
    s.rowBytes = int32_t(Get32(src + 12));
    const int64_t used = SpriteRecordMemUsed(size, s.rowBytes, s.height);
    if (used > room) {
        Refuse("record does not fit the caller's block", k);
        return nullptr;
    }
    const int64_t rowsAt = int64_t(sizeof(Sprite));
    std::memmove(dest + rowsAt, src + kSpriteRecordHeaderSize, size - kSpriteRecordHeaderSize);
    s.rows = dest + rowsAt;
    s.saveUnder = nullptr;
    const int64_t startsAt = SpriteRecordMemUsed(size, 0, 0);
    if (used > startsAt) {
        auto* starts = reinterpret_cast<uint16_t*>(dest + startsAt);
        if (SpriteRowStarts(s.rows, s.rowBytes, s.height, starts)) s.rowStarts = starts;
    }
    std::memcpy(dest, &s, sizeof(Sprite));
    *memSize = used;
    return reinterpret_cast<Sprite*>(dest);
}

bool DestUsable(const void* dest, int64_t destSize) {
    if (!dest || destSize < 0) return false;
    if (reinterpret_cast<uintptr_t>(dest) % alignof(Sprite) != 0) {
        Refuse("destination not aligned for a sprite");
        return false;
    }
    return true;
}

// Reads one record into dest (room bytes) through the tail of its memory.
Sprite* ReadRecord(SpriteSlot& s, int32_t k, uint8_t* dest, int64_t room, int64_t* memSize) {
    SpriteIndexEntry e;
    if (!Locate(s, k, &e)) return nullptr;
    // The file bytes go to the end of what the record may take; it takes
    // more than its file bytes, so the rows then move towards the front.
    const int64_t window = std::min(room, SpriteRecordMemSize(e.size));
    if (window < SpriteRecordMemUsed(e.size, 0, 0)) {
        Refuse("record does not fit the caller's block", k);
        return nullptr;
    }
    uint8_t* tail = dest + (window - e.size);
    if (!ReadAt(s, int64_t(s.header.dataBase) + e.offset, tail, e.size)) {
        Refuse("record cannot be read whole", k);
        return nullptr;
    }
    return Prepare(dest, tail, e.size, k, window, memSize);
}

bool RangeUsable(const SpriteSlot& s, int32_t first, int32_t last) {
    if (first < 0 || last < first || uint32_t(last) >= s.header.count) {
        Refuse("sprite range outside the file", first < 0 ? first : last);
        return false;
    }
    return true;
}

// The slot a read of records first..last into dest goes through, the
// caller's count of bytes used set to 0 first; null when the slot, the
// block or the range is unusable.
SpriteSlot* RangeReadSlot(int16_t slot, int32_t first, int32_t last, void* dest, int64_t destSize, int64_t* used) {
    if (used) *used = 0;
    SpriteSlot* s = SlotOf(slot);
    if (!s || !DestUsable(dest, destSize) || !RangeUsable(*s, first, last)) return nullptr;
    return s;
}
}  // namespace

int16_t InitSpriteTables() {
    SpriteFilesResetForTests();
    for (int d = 1; d <= 18; ++d) {
        for (int v = 0; v < 256; ++v) {
            ScaleQuotientTable[d - 1][v] = uint8_t(v / d);
            ScaleRemainderTable[d - 1][v] = uint8_t(v % d);
        }
    }
    return 1;
}

void SpriteFilesResetForTests() {
    for (SpriteSlot& s : g_slots) {
        if (s.inUse) CoreFileClose(s.handle);
        s = SpriteSlot{};
    }
    g_openSlots = 0;
    g_lastRefusal.clear();
}

const std::string& SpriteFileRefusal() { return g_lastRefusal; }
KEZ_REGISTER_TEST_RESET(g_spriteFilesResetRegistered, Graphics, &SpriteFilesResetForTests);

int16_t SpriteFileOpen(const char* path, int16_t* slot, int32_t* count) {
    if (!slot || !path || g_openSlots >= kMaxSpriteSlots) return 0;
    int16_t free = 0;
    while (free < kMaxSpriteSlots && g_slots[free].inUse) ++free;
    if (free == kMaxSpriteSlots) return 0;

    int32_t handle = 0;
    if (!CoreFileOpen(path, &handle, kFileRead)) {
        g_lastRefusal = plat::FileErrorText();
        return 0;
    }
    SpriteSlot s;
    s.handle = handle;
    // The offsets of the format are 32-bit and the reads seek with them.
    const int64_t fileSize = CoreFileSize64(handle);
    if (fileSize > INT32_MAX) {
        Refuse("larger than 2 GB");
        CoreFileClose(handle);
        return 0;
    }
    s.fileSize = fileSize < 0 ? 0 : fileSize;
    uint8_t raw[kSpriteFileHeaderSize];
    if (!ReadAt(s, 0, raw, sizeof(raw))) {
        Refuse("header cannot be read");
        CoreFileClose(handle);
        return 0;
    }
    s.header.count = Get32(raw + 0);
    s.header.indexOffset = Get32(raw + 4);
    s.header.indexSize = Get32(raw + 8);
    s.header.dataBase = Get32(raw + 12);
    s.header.totalSize = Get32(raw + 16);
    for (int i = 0; i < 3; ++i) s.header.reserved[i] = Get32(raw + 20 + 4 * i);

    const SpriteFileHeader& h = s.header;
    const int64_t indexBytes = int64_t(h.count) * kSpriteIndexEntrySize;
    if (h.count > uint32_t(INT32_MAX) || int64_t(h.indexOffset) + indexBytes > s.fileSize) {
        Refuse("index beyond the end of the file");
        CoreFileClose(handle);
        return 0;
    }
    if (int64_t(h.indexSize) != indexBytes) Note("index size does not match the sprite count");
    if (h.indexOffset != uint32_t(kSpriteFileHeaderSize) || int64_t(h.dataBase) != h.indexOffset + indexBytes)
        Note("unusual index offset or data base");

    s.inUse = true;
    g_slots[free] = std::move(s);
    ++g_openSlots;
    *slot = free;
    if (count) *count = int32_t(h.count);
    return 1;
}

int16_t SpriteFileClose(int16_t slot) {
    SpriteSlot* s = SlotOf(slot);
    if (!s) return 0;
    CoreFileClose(s->handle);
    *s = SpriteSlot{};
    --g_openSlots;
    return 1;
}

int16_t SpriteFileGetHeader(int16_t slot, const SpriteFileHeader** header) {
    SpriteSlot* s = SlotOf(slot);
    if (!s || !header) return 0;
    *header = &s->header;
    return 1;
}

int16_t SpriteFileGetHandle(int16_t slot, int32_t* handle) {
    SpriteSlot* s = SlotOf(slot);
    if (!s || !handle) return 0;
    // The caller may move the handle.
    s->position = -1;
    *handle = s->handle;
    return 1;
}

int64_t SpriteFileSize(int16_t slot) {
    const SpriteSlot* s = SlotOf(slot);
    return s ? s->fileSize : -1;
}

int16_t SpriteFileGetCount(int16_t slot, int32_t* count) {
    SpriteSlot* s = SlotOf(slot);
    if (!s || !count) return 0;
    *count = int32_t(s->header.count);
    return 1;
}

int16_t SpriteFileReadIndex(int16_t slot, void* buffer, int64_t bufferSize, int32_t* size) {
    SpriteSlot* s = SlotOf(slot);
    if (!s) return 0;
    const int64_t bytes = int64_t(s->header.count) * kSpriteIndexEntrySize;
    if (buffer && bufferSize < bytes) {
        Refuse("index buffer too small");
        return 0;
    }
    std::vector<uint8_t> raw(static_cast<size_t>(bytes));
    if (!ReadAt(*s, s->header.indexOffset, raw.data(), bytes)) {
        Refuse("index cannot be read whole");
        return 0;
    }
    std::vector<SpriteIndexEntry> index(s->header.count);
    int64_t total = 0;
    for (uint32_t k = 0; k < s->header.count; ++k) {
        index[k].offset = Get32(&raw[k * 8]);
        index[k].size = Get32(&raw[k * 8 + 4]);
        if (!EntryInFile(*s, index[k])) {
            Refuse("record outside the file", int32_t(k));
            return 0;
        }
        total += index[k].size;
    }
    if (total != int64_t(s->header.totalSize)) Note("total record size does not match the index");
    if (buffer && bytes > 0) std::memcpy(buffer, raw.data(), size_t(bytes));
    s->index = std::move(index);
    s->indexLoaded = true;
    if (size) *size = int32_t(bytes);
    return 1;
}

int16_t SpriteFileReadOne(int16_t slot, int32_t k, void* dest, int64_t destSize, int64_t* used) {
    SpriteSlot* s = SlotOf(slot);
    if (!s || !DestUsable(dest, destSize)) return 0;
    int64_t memSize = 0;
    if (!ReadRecord(*s, k, static_cast<uint8_t*>(dest), destSize, &memSize)) return 0;
    if (used) *used = memSize;
    return 1;
}

int16_t SpriteFileReadRange(int16_t slot, int32_t first, int32_t last, void* dest, int64_t destSize, Sprite** table,
                            int64_t* used) {
    SpriteSlot* s = RangeReadSlot(slot, first, last, dest, destSize, used);
    if (!s) return 0;
    uint8_t* at = static_cast<uint8_t*>(dest);
    int64_t room = destSize;
    for (int32_t k = first; k <= last; ++k) {
        int64_t memSize = 0;
        Sprite* sprite = ReadRecord(*s, k, at, room, &memSize);
        if (!sprite) return 0;
        if (table) table[k - first] = sprite;
        if (used) *used += memSize;
        at += memSize;
        room -= memSize;
    }
    return 1;
}

int16_t SpriteFileRangeSize(int16_t slot, int32_t first, int32_t last, int64_t* total) {
    if (total) *total = 0;
    SpriteSlot* s = SlotOf(slot);
    if (!s || !RangeUsable(*s, first, last)) return 0;
    int64_t sum = 0;
    for (int32_t k = first; k <= last; ++k) {
        SpriteIndexEntry e;
        if (!Locate(*s, k, &e)) return 0;
        sum += SpriteRecordMemSize(e.size);
    }
    if (total) *total = sum;
    return 1;
}

int16_t SpriteFileReadSpan(int16_t slot, int32_t first, int32_t last, void* dest, int64_t destSize, Sprite** table,
                           int64_t* used) {
    SpriteSlot* s = RangeReadSlot(slot, first, last, dest, destSize, used);
    if (!s) return 0;
    if (!s->indexLoaded) {
        Refuse("span read without a loaded index");
        return 0;
    }
    const std::vector<SpriteIndexEntry>& index = s->index;
    int64_t fileBytes = 0, memBytes = 0;
    for (int32_t k = first; k <= last; ++k) {
        if (k > first && index[size_t(k)].offset != int64_t(index[size_t(k) - 1].offset) + index[size_t(k) - 1].size) {
            Refuse("records of the span do not follow each other", k);
            return 0;
        }
        fileBytes += index[size_t(k)].size;
        memBytes += SpriteRecordMemSize(index[size_t(k)].size);
    }
    if (memBytes > destSize) {
        Refuse("span does not fit the caller's block", first);
        return 0;
    }
    // One read into the tail of the block; the records then move forward to
    // their places, each ending before the next one's file bytes begin.
    uint8_t* base = static_cast<uint8_t*>(dest);
    uint8_t* src = base + (memBytes - fileBytes);
    if (!ReadAt(*s, int64_t(s->header.dataBase) + index[size_t(first)].offset, src, fileBytes)) {
        Refuse("span cannot be read whole", first);
        return 0;
    }
    // Each record takes no more than its bound, so it ends before the file
    // bytes of the next one begin.
    uint8_t* at = base;
    for (int32_t k = first; k <= last; ++k) {
        const uint32_t size = index[size_t(k)].size;
        int64_t memSize = 0;
        Sprite* sprite = Prepare(at, src, size, k, SpriteRecordMemSize(size), &memSize);
        if (!sprite) return 0;
        if (table) table[k - first] = sprite;
        at += memSize;
        src += size;
    }
    if (used) *used = at - base;
    return 1;
}

int16_t SpriteFilePlanRanges(int16_t slot, int32_t pairCount, const int32_t* firsts, const int32_t* lasts,
                             SpriteReadPlan* plans) {
    SpriteSlot* s = SlotOf(slot);
    if (!s || pairCount < 0 || (pairCount > 0 && (!firsts || !lasts || !plans))) return 0;
    if (!s->indexLoaded) {
        Refuse("planning without a loaded index");
        return 0;
    }
    for (int32_t i = 0; i < pairCount; ++i) {
        if (!RangeUsable(*s, firsts[i], lasts[i])) return 0;
        SpriteReadPlan p;
        p.first = firsts[i];
        p.count = lasts[i] - firsts[i] + 1;
        p.filePosition = s->header.dataBase + s->index[size_t(p.first)].offset;
        int64_t fileBytes = 0;
        for (int32_t k = firsts[i]; k <= lasts[i]; ++k) {
            fileBytes += s->index[size_t(k)].size;
            p.memBytes += SpriteRecordMemSize(s->index[size_t(k)].size);
        }
        if (fileBytes > s->fileSize) return 0;
        p.fileBytes = uint32_t(fileBytes);
        plans[i] = p;
    }
    return 1;
}

int16_t SpriteFileReadPlanned(int16_t slot, void* dest, int64_t destSize, Sprite** table, const SpriteReadPlan* plans,
                              int32_t planNumber) {
    SpriteSlot* s = SlotOf(slot);
    if (!s || !plans || planNumber < 0 || plans[planNumber].count < 1) return 0;
    const SpriteReadPlan& p = plans[planNumber];
    const int64_t last = int64_t(p.first) + p.count - 1;
    if (!s->indexLoaded || last > INT32_MAX || !RangeUsable(*s, p.first, int32_t(last))) return 0;
    // The plan must still describe this file's index.
    if (p.filePosition != s->header.dataBase + s->index[size_t(p.first)].offset) {
        Refuse("plan does not match the index", p.first);
        return 0;
    }
    return SpriteFileReadSpan(slot, p.first, int32_t(last), dest, destSize, table, nullptr);
}
