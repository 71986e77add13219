// Colour-filter files: the count, the headers found by name, a whole filter
// and each level of it read into a buffer of a size the input chooses, by
// the file's name and through an open handle. Whatever the file holds, a
// read succeeds only within the file and never writes past the buffer it
// is given.
//
// The first byte sizes the buffer (16 bytes a step). The second chooses:
// bit 0 clear, the rest is the whole file; set, the rest is patches
// {offset low, offset high, byte} over the filter file mkdata writes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/files.h"
#include "fuzz_support.h"
#include "map/filters.h"
#include "mkdata/mkdata.h"

namespace {
std::vector<uint8_t> g_base;
std::string g_path;
constexpr const char* kNames[] = {"DARKER", "SHADOW", ""};

// Reads everything the file offers through every entry point; the number of
// filters read whole. The count and the first filter go by the file's name
// (each call opens the file again), the rest through one open handle.
int ReadAll(size_t areaSize) {
    int whole = 0;
    // A guard band behind the buffer: nothing may be written into it.
    std::vector<uint8_t> area(areaSize + 64, 0xA5);
    auto within = [&](int32_t size) { return size >= 0 && size_t(size) <= areaSize; };
    GetNumFilters(g_path.c_str(), 0);
    FilterHeader header{};
    int32_t size = int32_t(areaSize);
    if (GetFilter(g_path.c_str(), 0, kNames[0], &header, area.data(), &size) == 1) {
        if (!within(size)) std::abort();
        ++whole;
    }
    const int32_t handle = WinFileOpen(g_path, 1);
    if (handle <= 0) std::abort();
    for (const char* name : kNames) {
        header = FilterHeader{};
        const bool found = GetFilterFileHeader(nullptr, handle, name, &header) == 1;
        if (found && std::strncmp(header.name, name, kFilterNameSize) != 0) std::abort();
        size = int32_t(areaSize);
        if (name != kNames[0] && GetFilter(nullptr, handle, name, &header, area.data(), &size) == 1) {
            if (!within(size)) std::abort();
            ++whole;
        }
        // The levels at and just beyond both ends.
        const int16_t last = found ? header.levels : int16_t(1);
        for (int16_t level : {int16_t(-1), int16_t(0), int16_t(last - 1), last}) {
            size = int32_t(areaSize);
            if (GetFilterLevel(nullptr, handle, name, &header, area.data(), &size, level) == 1 && !within(size))
                std::abort();
        }
    }
    WinFileClose(handle);
    for (size_t i = areaSize; i < area.size(); ++i)
        if (area[i] != 0xA5) std::abort();
    return whole;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_path = (fuzzsupport::EnterWorkFolder("filter_file") / "test.flt").string();
    std::vector<mkdata::NamedFile> files;
    if (!mkdata::MakeFilters(&files) || files.empty()) std::abort();
    g_base.assign(files[0].bytes.begin(), files[0].bytes.end());
    fuzzsupport::WriteBytes(g_path, g_base.data(), g_base.size());
    // Both sample filters, the stack of four levels among them, read whole.
    if (GetNumFilters(g_path.c_str(), 0) != 2 || ReadAll(4 * 256) != 2)
        fuzzsupport::BaseRefused("filter_file");
    fuzzsupport::EndInput();
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t area = 0;
    std::vector<uint8_t> image;
    if (!fuzzsupport::TakeMode(&data, &size, &area) || !fuzzsupport::WriteInputFile(g_base, g_path, data, size, &image))
        return 0;
    ReadAll(size_t(area) * 16);
    fuzzsupport::EndInput();
    return 0;
}
