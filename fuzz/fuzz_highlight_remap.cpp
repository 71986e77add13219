// The scenario builder's highlight table "Highlite.rmp": a remap table of
// exactly 256 bytes. Any other size is refused and leaves no table; one of
// 256 bytes is taken as it stands.
//
// The first byte chooses: bit 0 clear, the rest is the whole file; set, the
// rest is patches {offset low, offset high, byte} over the table mkdata
// writes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "builder/frame.h"
#include "fuzz_support.h"
#include "mkdata/mkdata.h"

namespace {
std::vector<uint8_t> g_base;
std::string g_path;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_path = (fuzzsupport::EnterWorkFolder("highlight_remap") / "Highlite.rmp").string();
    std::vector<mkdata::NamedFile> files;
    if (!mkdata::MakeBuilderLists(&files)) std::abort();
    for (const mkdata::NamedFile& f : files)
        if (f.name == "Data/Highlite.rmp") g_base.assign(f.bytes.begin(), f.bytes.end());
    fuzzsupport::WriteBytes(g_path, g_base.data(), g_base.size());
    const uint8_t* table = LoadHighlightRemap(g_path) == 1 ? HighlightRemap() : nullptr;
    if (!table || g_base.size() != 256 || std::memcmp(table, g_base.data(), 256) != 0)
        fuzzsupport::BaseRefused("highlight_remap");
    fuzzsupport::EndInput();
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image;
    if (!fuzzsupport::WriteInputFile(g_base, g_path, data, size, &image)) return 0;
    const int16_t loaded = LoadHighlightRemap(g_path);
    const uint8_t* table = HighlightRemap();
    if (image.size() == 256) {
        if (loaded != 1 || !table || std::memcmp(table, image.data(), 256) != 0) std::abort();
    } else if (loaded != 0 || table) {
        std::abort();
    }
    fuzzsupport::EndInput();
    return 0;
}
