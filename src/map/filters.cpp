// The colour-filter reader. Every header value is checked against the file
// before it is used: a level below 0, a stack of no levels or data beyond the
// file's end are refused, so a damaged file never leads a read outside it.
#include "map/filters.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/arch.h"
#include "core/files.h"
#include "core/log.h"
#include "map/data_files.h"

namespace {

// The file of one operation: opened by name (and closed again), or the
// caller's handle.
class FilterFile {
public:
    // A positive handle wins over the name and stays the caller's to close. The name is tried only
    // without one, and when it is null or not a regular data file nothing is opened and Open()
    // answers false.
    FilterFile(const char* name, int32_t handle) {
        if (handle > 0) {
            handle_ = handle;
        } else if (name && IsRegularDataFile(name)) {
            handle_ = WinFileOpen(name, 1);
            // Ownership is taken only when the open worked, so the destructor never closes an
            // invalid handle.
            owned_ = handle_ != kInvalidHandle;
        }
    }
    ~FilterFile() {
        if (owned_) WinFileClose(handle_);
    }
    // A copy would close the same owned handle a second time.
    FilterFile(const FilterFile&) = delete;
    FilterFile& operator=(const FilterFile&) = delete;

    // A file opened by name counts as open through owned_, even if its handle is not positive.
    bool Open() const { return handle_ > 0 || owned_; }
    // Reads count bytes at position; false unless all of them came.
    bool ReadAt(int64_t position, void* buffer, int32_t count, bool* seekFailed) const {
        *seekFailed = false;
        // The position is checked in 64 bits before it is narrowed for the seek; a larger value
        // would wrap to a wrong place in the file.
        if (position < 0 || position > INT32_MAX || !WinFileSeek(handle_, int32_t(position), nullptr, 1)) {
            *seekFailed = true;
            return false;
        }
        // got goes in as the bytes wanted and comes back as the bytes read, so a read cut short by
        // the file's end is caught by the comparison and not by the call's own result.
        uint32_t got = uint32_t(count);
        return WinFileRead(handle_, buffer, &got) && got == uint32_t(count);
    }
    // Answers -1 when the size cannot be had; ReadData refuses on any negative size.
    int64_t Size() const {
        uint32_t low = 0, high = 0;
        if (!WinFileSize(handle_, &low, &high)) return -1;
        return int64_t((uint64_t(high) << 32) | low);
    }

private:
    int32_t handle_ = kInvalidHandle;
    bool owned_ = false;
};

// Low byte first: 00 01 00 00 gives 256. Each byte is widened to unsigned before its shift, so a
// high bit in the last byte gives a negative number without signed overflow.
int32_t Get32(const uint8_t* b) { return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24); }
int16_t Get16(const uint8_t* b) { return int16_t(uint16_t(b[0] | b[1] << 8)); }

// The line is passed in because __LINE__ written here would name this function for every report.
void Report(const std::string& text, int line) { LogErr(text.c_str(), __FILE__, line); }

// A file named in a report, as it lies on this machine.
std::string Quoted(const char* s) { return "\"" + ArchShownPath(s ? s : "") + "\""; }

// The count at offset 0; false when it cannot be read.
bool ReadCount(const FilterFile& file, int32_t* count) {
    // The count is handed on as stored, even zero or negative; FindHeader refuses those itself.
    uint8_t b[4];
    bool seekFailed = false;
    if (!file.ReadAt(0, b, 4, &seekFailed)) {
        if (seekFailed) Report("WriteNumFilters() - Failed to set file position", __LINE__);
        return false;
    }
    *count = Get32(b);
    return true;
}

// The header of the named filter in an open file.
bool FindHeader(const FilterFile& file, const char* name, const char* filterName, FilterHeader* out) {
    int32_t count = 0;
    if (!ReadCount(file, &count) || count <= 0) {
        Report("GetFilterFileHeader() - Failed to get # of filters from file " + Quoted(name), __LINE__);
        return false;
    }
    const std::string wanted = filterName ? filterName : "";
    // The count is not trusted to match the file: if it is too large, the first header that cannot
    // be read ends the search. The first of several equal names wins.
    for (int32_t i = 0; i < count; ++i) {
        uint8_t b[kFilterHeaderSize];
        bool seekFailed = false;
        // Headers follow the 4-byte count back to back. The product is taken in 64 bits so a huge
        // count cannot overflow it.
        if (!file.ReadAt(4 + int64_t(i) * kFilterHeaderSize, b, kFilterHeaderSize, &seekFailed)) {
            Report(seekFailed ? "GetFilterFileHeader() - Failed to set file position"
                              : "GetFilterFileHeader() - Failed to read",
                   __LINE__);
            return false;
        }
        // A name may fill its 64 bytes without a NUL: never compare past them.
        const char* stored = reinterpret_cast<const char*>(b);
        if (std::string(stored, strnlen(stored, kFilterNameSize)) != wanted) continue;
        // The raw bytes are copied with no terminator added, so a name filling its field must not
        // be read as a C string.
        std::memcpy(out->name, b, kFilterNameSize);
        out->type = Get16(b + 64);
        out->levels = Get16(b + 66);
        out->offset = Get32(b + 68);
        return true;
    }
    // No match is not reported here, and out is left untouched; UsableHeader adds its own report.
    return false;
}

// Bytes in one level. The 64-bit result keeps the callers' products with a level or level count in
// 64 bits too.
int64_t TableSize(int16_t type) { return type == kFilterBlendStack ? 65536 : 256; }

// Finds the header and checks its type and levels: the filter's levels (1
// for a single table), or 0 after a report.
int16_t UsableHeader(const FilterFile& file, const char* name, const char* filterName, FilterHeader* header) {
    if (!FindHeader(file, name, filterName, header)) {
        Report(std::string("GetFilter() - Failed to get hdr for filter ") + (filterName ? filterName : "") +
                   " - file " + Quoted(name),
               __LINE__);
        return 0;
    }
    // filterName is not null here, since both callers pass ValidRequest first.
    const std::string where = std::string(filterName) + " - file " + Quoted(name);
    if (header->type < kFilterRemap || header->type > kFilterBlendStack) {
        Report("GetFilter() - Unknow filter type - filter " + where, __LINE__);
        return 0;
    }
    // A single table's stored level count is ignored, but header->levels still keeps it.
    const int16_t levels = header->type == kFilterRemap ? int16_t(1) : header->levels;
    if (levels < 1) {
        Report("GetFilter() - Invalid levels - filter " + where, __LINE__);
        return 0;
    }
    return levels;
}

// Reads bytes of the filter's data from its offset + start into area, when
// they lie wholly inside the file.
bool ReadData(const FilterFile& file, const FilterHeader& header, int64_t start, int64_t bytes, uint8_t* area) {
    const int64_t from = int64_t(header.offset) + start;
    const int64_t fileSize = file.Size();
    // Data may end exactly at the file's end: in a file of 1000 bytes, 256 bytes from 744 are
    // read, from 745 refused.
    if (header.offset < 0 || fileSize < 0 || from + bytes > fileSize) {
        Report("GetFilter() - Failed to read", __LINE__);
        return false;
    }
    bool seekFailed = false;
    // The narrowing holds: the largest request is 32767 levels of 65536 bytes, 2147418112, which
    // still fits in 32 bits.
    if (!file.ReadAt(from, area, int32_t(bytes), &seekFailed)) {
        Report(seekFailed ? "GetFilter() - Failed to set file position" : "GetFilter() - Failed to read", __LINE__);
        return false;
    }
    return true;
}

// True means refused, with *size changed to the bytes needed so the caller can enlarge the area
// and ask again. A large enough *size is left alone.
bool AreaTooSmall(const char* name, const char* filterName, int32_t* size, int64_t needed) {
    if (int64_t(*size) >= needed) return false;
    char numbers[64];
    std::snprintf(numbers, sizeof(numbers), ", Given %d, Need %lld", int(*size), static_cast<long long>(needed));
    Report(std::string("GetFilter() - Area too small - filter ") + filterName + " - file " + Quoted(name) + numbers,
           __LINE__);
    *size = int32_t(needed);
    return true;
}

bool ValidRequest(const char* name, int32_t handle, const char* filterName, const FilterHeader* header,
                  const uint8_t* area, const int32_t* size) {
    if ((!name && handle <= 0) || !filterName || !header || !area || !size) {
        Report("GetFilter() - Invalid params!", __LINE__);
        return false;
    }
    return true;
}

}  // namespace

int32_t GetNumFilters(const char* name, int32_t handle) {
    if (!name && handle <= 0) {
        Report("GetNumFilters() - Invalid params!", __LINE__);
        return 0;
    }
    FilterFile file(name, handle);
    if (!file.Open()) {
        Report("GetNumFilters() - Failed to open file " + Quoted(name), __LINE__);
        return 0;
    }
    int32_t count = 0;
    // A 0 may mean a failure or a file that stores a count of 0.
    return ReadCount(file, &count) ? count : 0;
}

// Only looks the header up; its type, levels and offset are not checked as GetFilter checks them.
int16_t GetFilterFileHeader(const char* name, int32_t handle, const char* filterName, FilterHeader* header) {
    if ((!name && handle <= 0) || !filterName || !header) {
        Report("GetNumFilters() - Invalid params!", __LINE__);
        return 0;
    }
    FilterFile file(name, handle);
    if (!file.Open()) {
        Report("GetFilterFileHeader() - Failed to open file " + Quoted(name), __LINE__);
        return 0;
    }
    return FindHeader(file, name, filterName, header) ? 1 : 0;
}

int16_t GetFilter(const char* name, int32_t handle, const char* filterName, FilterHeader* header, uint8_t* area,
                  int32_t* size) {
    if (!ValidRequest(name, handle, filterName, header, area, size)) return 0;
    FilterFile file(name, handle);
    if (!file.Open()) {
        Report("GetFilter() - Failed to open file " + Quoted(name), __LINE__);
        return 0;
    }
    const int16_t levels = UsableHeader(file, name, filterName, header);
    if (!levels) return 0;
    // All levels are read in one piece: a blend stack of 16 levels needs 16 * 65536 = 1048576
    // bytes. The header is already filled in when the area proves too small.
    const int64_t needed = TableSize(header->type) * levels;
    if (AreaTooSmall(name, filterName, size, needed)) return 0;
    return ReadData(file, *header, 0, needed, area) ? 1 : 0;
}

int16_t GetFilterLevel(const char* name, int32_t handle, const char* filterName, FilterHeader* header, uint8_t* area,
                       int32_t* size, int16_t level) {
    if (!ValidRequest(name, handle, filterName, header, area, size)) return 0;
    FilterFile file(name, handle);
    if (!file.Open()) return 0;
    const int16_t levels = UsableHeader(file, name, filterName, header);
    if (!levels) return 0;
    // Levels count from 0, so a single table has only level 0.
    if (level < 0 || level >= levels) {
        char text[96];
        std::snprintf(text, sizeof(text), "GetFilterLevel() - Invalid level - Request %d - TRUE %d", int(level),
                      int(header->levels));
        Report(text, __LINE__);
        return 0;
    }
    const int64_t table = TableSize(header->type);
    if (AreaTooSmall(name, filterName, size, table)) return 0;
    // The area holds just the one table; level 3 of a blend stack starts 196608 bytes after the
    // filter's offset.
    return ReadData(file, *header, table * level, table, area) ? 1 : 0;
}
