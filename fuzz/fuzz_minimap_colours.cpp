// The minimap's colour file: a count, then rows of a ground class and its
// colour on each of the seven levels. Whatever the text, only classes of
// the table are written (the sanitizers watch the writes), and the reader
// answers 1 or 0.
//
// The first byte chooses: bit 0 clear, the rest is the whole file; set, the
// rest is patches {offset low, offset high, byte} over the file mkdata
// writes (so counts, classes and colours change within a valid file).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "map/minimap.h"
#include "mkdata/mkdata.h"

namespace {
std::vector<uint8_t> g_base;
std::string g_path;
constexpr int16_t kUnset = -12345;

void Clear() {
    for (auto& row : g_MinimapColours)
        for (int16_t& c : row) c = kUnset;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_path = (fuzzsupport::EnterWorkFolder("minimap_colours") / "minimap.col").string();
    std::vector<mkdata::NamedFile> files;
    if (!mkdata::MakeMinimapColours(&files) || files.empty()) std::abort();
    g_base.assign(files[0].bytes.begin(), files[0].bytes.end());
    fuzzsupport::WriteBytes(g_path, g_base.data(), g_base.size());
    // The sample file's three classes (ground, wire, vehicles) are read,
    // and no other.
    Clear();
    if (ReadMinimapColours(g_path) != 1 || g_MinimapColours[0][0] == kUnset || g_MinimapColours[35][6] == kUnset ||
        g_MinimapColours[37][3] == kUnset || g_MinimapColours[1][0] != kUnset)
        fuzzsupport::BaseRefused("minimap_colours");
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    std::vector<uint8_t> image;
    if (!fuzzsupport::WriteInputFile(g_base, g_path, data, size, &image)) return 0;
    Clear();
    const int16_t read = ReadMinimapColours(g_path);
    if (read != 0 && read != 1) std::abort();
    return 0;
}
