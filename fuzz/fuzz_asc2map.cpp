// The character map "Asc2Map.txt" of the sprite fonts: one number a line
// for each of the 256 characters, "~" ends it, a 257th line is refused with
// a warning. Whatever the text, the table keeps its 256 entries, and a font
// draws through it.
//
// The first byte chooses: bit 0 clear, the rest is the whole file; set, the
// rest is patches {offset low, offset high, byte} over the file mkdata
// writes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/core.h"
#include "fuzz_support.h"
#include "mkdata/mkdata.h"
#include "sprite/spritefont.h"

namespace {
std::vector<uint8_t> g_base;
std::string g_path;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string root = fuzzsupport::EnterWorkFolder("asc2map").string();
    std::filesystem::create_directories(root + "/tarrow/Data");
    g_StartDirectory = root;
    g_path = root + "/tarrow/Data/Asc2Map.txt";
    const std::string text = mkdata::Asc2MapFile();
    g_base.assign(text.begin(), text.end());
    fuzzsupport::WriteBytes(g_path, g_base.data(), g_base.size());
    // The sample map is the identity: every entry set back from a scrambled table.
    for (int c = 0; c < 256; ++c) Asc2Map[c] = uint8_t(255 - c);
    bool identity = Load_Asc2Map("Asc2Map") == 1;
    for (int c = 0; c < 256 && identity; ++c) identity = Asc2Map[c] == c;
    if (!identity)
        fuzzsupport::BaseRefused("asc2map");
    fuzzsupport::EndInput();
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image;
    if (!fuzzsupport::WriteInputFile(g_base, g_path, data, size, &image)) return 0;
    // The file is there, so it is read, unless it is no text at all.
    if (Load_Asc2Map("Asc2Map") != 1 && !fuzzsupport::RefusedAsText(g_path)) std::abort();
    fuzzsupport::EndInput();
    return 0;
}
