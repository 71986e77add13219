// The localisation text table and the text formatter on any file content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/texts.h"
#include "fuzz_support.h"

namespace {
std::string g_path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_path = (fuzzsupport::EnterWorkFolder("texts") / "kez.txt").string();
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    {
        std::ofstream f(g_path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    if (!LoadTextList(g_path)) {
        if (!fuzzsupport::RefusedAsText(g_path)) std::abort();
        return 0;
    }
    if (TextCount() < 0 || TextCount() > kTextSlots) std::abort();
    for (int16_t n = 0; n < TextCount(); ++n) {
        char small[7];
        if (!GetTextString(n, small, sizeof(small))) std::abort();
        std::string text, out;
        GetTextString(n, &text);
        if (text.size() >= size_t(kTextSlotSize)) std::abort();
        // A text used as a format gets only what its caller passes.
        FormatText(&out, text.c_str(), {42, "name"});
        FormatText(&out, text.c_str(), {});
    }
    return 0;
}
