// The small tables of the data root, each from its reader: the mini map's
// colours ("Data/minimap.col"), the fonts' character map ("Asc2Map.txt"),
// the builder's highlight table ("Data/Highlite.rmp") and the colour-filter
// files ("Misc/Test.flt"). Whatever a file holds, a reader keeps to its
// tables and to the sizes its caller gives.
//
// The first byte picks the reader (bits 0-1) and the input's form: bit 2
// set, the rest patches the file mkdata writes (see fuzz_body_patch.h), so
// what follows a well-formed header is reached; clear, the rest is the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "builder/frame.h"
#include "core/core.h"
#include "fuzz_body_patch.h"
#include "fuzz_support.h"
#include "map/filters.h"
#include "map/minimap.h"
#include "mkdata/mkdata.h"
#include "sprite/spritefont.h"

namespace {

enum Reader { kMinimap, kAsc2Map, kHighlight, kFilters };
const char* const kPaths[] = {"tarrow/Data/minimap.col", "tarrow/Data/Asc2Map.txt", "tarrow/Data/Highlite.rmp",
                              "tarrow/Misc/Test.flt"};
std::vector<uint8_t> g_base[4];
std::string g_root;

std::vector<uint8_t> Named(const std::vector<mkdata::NamedFile>& files, const std::string& name) {
    for (const mkdata::NamedFile& f : files)
        if (f.name == name) return std::vector<uint8_t>(f.bytes.begin(), f.bytes.end());
    std::fprintf(stderr, "data tables: mkdata wrote no %s\n", name.c_str());
    std::abort();
}

void Write(int reader, const uint8_t* data, size_t size) {
    std::ofstream f(g_root + "/" + kPaths[reader], std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

void Need(bool ok) {
    if (!ok) std::abort();
}

// Every filter the file names, whole and level by level, into areas of the
// size given: the reported need never lets a read run past the area.
int16_t ReadFilters(const std::string& path) {
    const int32_t count = GetNumFilters(path.c_str(), 0);
    static const char* const names[] = {"DARKER", "SHADOW", "TESTING", ""};
    int16_t found = 0;
    for (const char* name : names) {
        FilterHeader h{};
        if (!GetFilterFileHeader(path.c_str(), 0, name, &h)) continue;
        ++found;
        static std::vector<uint8_t> area(70000 + 16);
        for (int32_t room : {0, 255, 256, 1024, 65536, 70000}) {
            int32_t size = room;
            area[size_t(room)] = 0xA5;
            GetFilter(path.c_str(), 0, name, &h, area.data(), &size);
            Need(area[size_t(room)] == 0xA5);
            for (int16_t level : {int16_t(-1), int16_t(0), int16_t(1), int16_t(3), int16_t(4), h.levels}) {
                size = room;
                GetFilterLevel(path.c_str(), 0, name, &h, area.data(), &size, level);
                Need(area[size_t(room)] == 0xA5);
            }
        }
    }
    return count > 0 || found > 0;
}

int16_t Run(int reader) {
    switch (reader) {
        case kMinimap: return ReadMinimapColours(g_root + "/" + kPaths[kMinimap]);
        case kAsc2Map: return Load_Asc2Map("Asc2Map");
        case kHighlight: {
            const int16_t ok = LoadHighlightRemap(g_root + "/" + kPaths[kHighlight]);
            Need((ok == 1) == (HighlightRemap() != nullptr));
            return ok;
        }
        default: return ReadFilters(g_root + "/" + kPaths[kFilters]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_root = fuzzsupport::EnterWorkFolder("data_tables").string();
    for (const char* folder : {"/tarrow/Data", "/tarrow/Misc"}) std::filesystem::create_directories(g_root + folder);
    g_StartDirectory = g_root;
    std::vector<mkdata::NamedFile> files;
    if (!mkdata::MakeMinimapColours(&files) || !mkdata::MakeBuilderLists(&files) || !mkdata::MakeFilters(&files))
        std::abort();
    g_base[kMinimap] = Named(files, "Data/minimap.col");
    const std::string asc = mkdata::Asc2MapFile();
    g_base[kAsc2Map].assign(asc.begin(), asc.end());
    g_base[kHighlight] = Named(files, "Data/Highlite.rmp");
    g_base[kFilters] = Named(files, "Misc/Test.flt");
    // Each reader takes the file mkdata writes.
    for (int r = 0; r < 4; ++r) {
        Write(r, g_base[r].data(), g_base[r].size());
        if (Run(r) != 1) {
            std::fprintf(stderr, "data tables: the base %s is refused\n", kPaths[r]);
            std::abort();
        }
    }
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    if (size < 1) return 0;
    const int reader = data[0] & 3;
    if (data[0] & 4) {
        static std::vector<uint8_t> input;
        fuzzbody::PatchInto(g_base[reader], data + 1, size - 1, &input);
        Write(reader, input.data(), input.size());
    } else {
        Write(reader, data + 1, size - 1);
    }
    Run(reader);
    return 0;
}
