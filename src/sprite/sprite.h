// Run-length sprites: the in-memory sprite record, the sprite-file reader
// with its 30 slots, and the scale tables of the reduced-size blitters.
//
// A sprite file is a 32-byte header, an index of 8-byte entries and one
// record per sprite: a 24-byte record header followed by the sprite's rows.
// In memory a record is a `Sprite` (with real pointers, so larger than the
// 24 bytes on disk) followed by the same row bytes, padded to 8 bytes.
// Every record is validated when it is read, so the blitters can walk the
// rows without a single check.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// ---- Records -----------------------------------------------------------------
struct Sprite {
    int16_t x = 0, y = 0;           // stored position (left and top of the cut box)
    int16_t width = 0, height = 0;  // at least 1 in every validated record
    int16_t value1 = 0, value2 = 0; // supplied when the file was built; unused by the blitters
    int32_t rowBytes = 0;           // row bytes after the record header
    const uint8_t* rows = nullptr;  // the first RleRow
    uint8_t* saveUnder = nullptr;   // caller's save buffer for the save-under draws
    // Where each row starts, as an offset from `rows`, so that the rows a
    // reduced draw or a clip passes over cost nothing; null: the rows are
    // walked. The reader builds it for every record it loads.
    const uint16_t* rowStarts = nullptr;
};

// Gives a sprite the save buffer of its save-under draws. A draw with save
// keeps at most width x height bytes, so every owner of a buffer gives at
// least that many (`capacity`); a debug build stops on a smaller one.
void SetSpriteSaveBuffer(Sprite* sprite, uint8_t* buffer, int64_t capacity);
// The bytes a save-under draw of the sprite may keep: width x height.
int64_t SpriteSaveBytes(const Sprite* sprite);

constexpr int32_t kSpriteFileHeaderSize = 32;
constexpr int32_t kSpriteIndexEntrySize = 8;
constexpr int32_t kSpriteRecordHeaderSize = 24;
constexpr int kMaxSpriteSlots = 30;

struct SpriteFileHeader {
    uint32_t count = 0;        // word 0: sprites in the file
    uint32_t indexOffset = 0;  // word 1: 32
    uint32_t indexSize = 0;    // word 2: count x 8
    uint32_t dataBase = 0;     // word 3: 32 + count x 8
    uint32_t totalSize = 0;    // word 4: the sum of the record sizes in the file
    uint32_t reserved[3] = {0, 0, 0};
};

struct SpriteIndexEntry {
    uint32_t offset = 0;  // from the data base
    uint32_t size = 0;    // 24 + row bytes
};

// Bytes that surely hold a record of `fileSize` bytes on disk in memory:
// the Sprite, the rows and room for their row starts. A read reports the
// bytes the record really took, which depend on its height as well.
int64_t SpriteRecordMemSize(uint32_t fileSize);
// The bytes a record of `fileSize` bytes on disk with `rowBytes` row bytes
// and `height` rows takes in memory.
int64_t SpriteRecordMemUsed(uint32_t fileSize, int32_t rowBytes, int32_t height);
// A block that surely holds a pointer table for `count` sprites followed by
// their records, given the records' total size on disk (header word 4).
// SpriteFileRangeSize gives what surely holds the records alone.
int64_t SpriteSetBlockSize(int64_t count, int64_t fileRecordBytes);

// Fills starts[0] to starts[height - 1] with the offset of each of `height`
// sound rows from the first. False when a row starts beyond what 16 bits
// hold (the sprite is then drawn without row starts).
bool SpriteRowStarts(const uint8_t* rows, int32_t rowBytes, int32_t height, uint16_t* starts);

// Checks `height` run-length rows of exactly `width` pixels, each ended by
// its 0 byte, within `bytes` bytes. Skip counts of 0 are accepted. On
// success *used (when given) is the number of row bytes taken.
bool SpriteRowsValid(const uint8_t* rows, int64_t bytes, int32_t width, int32_t height, int64_t* used = nullptr);

// Whether a draw of the sprite puts a pixel at (x, y) of its box: false for
// a point outside the box and for a skipped (clear) pixel. The sprite's rows
// are those of a validated record.
bool SpritePixelDrawn(const Sprite* sprite, int32_t x, int32_t y);

// Parses one record as stored in a file (`size` bytes: the 24-byte header
// and the rows) and checks it whole. Returns nullptr when it is sound, else
// a short reason.
const char* SpriteRecordProblem(const uint8_t* record, uint32_t size);

// ---- The sprite-file reader --------------------------------------------------
// Results are 1 for success and 0 for failure. A refused file or record is
// reported with LogMsg; nothing is ever read or written beyond the file or
// the caller's block.
int16_t InitSpriteTables();
int16_t SpriteFileOpen(const char* path, int16_t* slot, int32_t* count);
// Why the last file or record was refused, in words ("larger than 2 GB",
// "index beyond the end of the file", why the file did not open): for a
// caller whose own message names the file.
const std::string& SpriteFileRefusal();
int16_t SpriteFileClose(int16_t slot);
int16_t SpriteFileGetHeader(int16_t slot, const SpriteFileHeader** header);
int16_t SpriteFileGetHandle(int16_t slot, int32_t* handle);
int16_t SpriteFileGetCount(int16_t slot, int32_t* count);
// The size of an open file in bytes; -1 when the slot holds none.
int64_t SpriteFileSize(int16_t slot);
// Loads the index into the slot (the slot keeps its own copy). When a buffer
// is given, the raw index (count x 8 bytes) is also copied into it; it must
// hold that many bytes. *size (when given) is the index size in bytes.
int16_t SpriteFileReadIndex(int16_t slot, void* buffer, int64_t bufferSize, int32_t* size);
// Reads sprite k into dest (aligned for a Sprite, destSize bytes) and
// prepares it; *used (when given) is the memory the record took (at most
// SpriteRecordMemSize of its file size).
int16_t SpriteFileReadOne(int16_t slot, int32_t k, void* dest, int64_t destSize, int64_t* used);
// Reads sprites first to last one after the other into dest; table (when
// given) receives last - first + 1 pointers; *used the memory taken.
int16_t SpriteFileReadRange(int16_t slot, int32_t first, int32_t last, void* dest, int64_t destSize, Sprite** table,
                            int64_t* used);
// Memory that surely holds what SpriteFileReadRange of first to last reads
// (the read reports the exact amount).
int16_t SpriteFileRangeSize(int16_t slot, int32_t first, int32_t last, int64_t* total);
// As SpriteFileReadRange with one read of the whole span; needs the loaded
// index and records that lie one after the other in the file.
int16_t SpriteFileReadSpan(int16_t slot, int32_t first, int32_t last, void* dest, int64_t destSize, Sprite** table,
                           int64_t* used);

// Planned reads: a plan names a range of records and what reading it takes.
struct SpriteReadPlan {
    int32_t first = 0;
    int32_t count = 0;
    uint32_t filePosition = 0;  // absolute position of the first record
    uint32_t fileBytes = 0;     // bytes of the span in the file
    int64_t memBytes = 0;       // bytes the records take in memory
};
// Fills one plan per (firsts[i], lasts[i]) pair; needs the loaded index.
int16_t SpriteFilePlanRanges(int16_t slot, int32_t pairCount, const int32_t* firsts, const int32_t* lasts,
                             SpriteReadPlan* plans);
// Reads plans[planNumber] with one read into dest, filling table.
int16_t SpriteFileReadPlanned(int16_t slot, void* dest, int64_t destSize, Sprite** table, const SpriteReadPlan* plans,
                              int32_t planNumber);

// Closes every open slot (tests).
void SpriteFilesResetForTests();
// Resets what draws with the blitters: the lines, the sprite fonts, the
// sprite areas and the cursor (tests).
void SpriteDrawersResetForTests();
// Resets every module of the sprite library, the drawers among them (tests).
void SpriteResetForTests();
// Resets the display and sprite libraries (tests).
void GraphicsResetForTests();

// ---- Scale tables ------------------------------------------------------------
// Row d - 1 (divisor d from 1 to 18, every divisor a scale argument can
// name), column v: v / d and v % d. Filled by InitSpriteTables.
extern uint8_t ScaleQuotientTable[18][256];
extern uint8_t ScaleRemainderTable[18][256];
