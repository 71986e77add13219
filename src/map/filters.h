// Colour-filter files: named colour tables for the effect blitters, a single
// 256-entry remap table, a stack of them, or a stack of 256 x 256 blend
// tables, one table per level of the effect. A reader copies a whole filter
// or one level into the caller's buffer.
//
// File (little-endian): s32 count, then count headers of 72 bytes (name[64],
// NUL-terminated; s16 type; s16 levels; s32 data offset from the file's
// start), the data anywhere after them.
//
// Each operation takes a file name or an open handle (above 0, the caller's
// to close); with a name it opens the file for reading only, never creates
// one, and refuses anything but a regular file. Failures are reported with
// LogErr. Nothing is read from outside the file, and nothing is written
// beyond the size the caller gives.
#pragma once
#include <cstdint>

constexpr int32_t kFilterHeaderSize = 72;
constexpr int kFilterNameSize = 64;
constexpr int16_t kFilterRemap = 1;        // one remap table
constexpr int16_t kFilterRemapStack = 2;   // levels x 256 bytes
constexpr int16_t kFilterBlendStack = 3;   // levels x 65,536 bytes

struct FilterHeader {
    char name[kFilterNameSize];   // may fill all 64 bytes without a NUL
    int16_t type;
    int16_t levels;
    int32_t offset;
};

// The count at offset 0, or 0 on failure.
int32_t GetNumFilters(const char* name, int32_t handle);
// 1 with the header of the filter of that name; 0 when the file holds no
// filters, a read fails or no header has the name.
int16_t GetFilterFileHeader(const char* name, int32_t handle, const char* filterName, FilterHeader* header);
// The filter's whole data into area (size: in the bytes it holds, out the
// bytes needed when they are more). 1, or 0.
int16_t GetFilter(const char* name, int32_t handle, const char* filterName, FilterHeader* header, uint8_t* area,
                  int32_t* size);
// One level (one table) of the filter into area. 1, or 0.
int16_t GetFilterLevel(const char* name, int32_t handle, const char* filterName, FilterHeader* header, uint8_t* area,
                       int32_t* size, int16_t level);
