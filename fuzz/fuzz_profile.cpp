// The settings profile ("KEZRel.INI" in the configuration folder) from any
// bytes: the display settings' keys are read, one is written, and what was
// written reads back while every other key keeps its value.
//
// The input is the value to write, a NUL, then the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "platform/files.h"

namespace {
const char* const kFile = "KEZRel.INI";
const char* const kKeys[] = {"UseDirDraw", "DirDrawFullScreen", "Display Resolution", "DirDrawBitDepth"};

// What a reader gives back of a written value: blanks at either end gone,
// and one pair of matching quotes round it.
std::string AsRead(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    std::string v = s.substr(b, s.find_last_not_of(" \t") - b + 1);
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    return v;
}

void Need(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string root = fuzzsupport::EnterWorkFolder("profile").string();
    setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    // A file as the program writes it reads back.
    Need(plat::WriteProfileString(kFile, "Initialize", "Display Resolution", "800 x 600"));
    std::string v;
    Need(plat::ReadProfileString(kFile, "initialize", "display resolution", &v) && v == "800 x 600");
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const std::string value(reinterpret_cast<const char*>(data), nul ? size_t(nul - data) : 0);
    const size_t skip = nul ? size_t(nul - data) + 1 : 0;
    {
        std::ofstream f(plat::ConfigFolder() + "/" + kFile, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data + skip), std::streamsize(size - skip));
    }
    std::string before[4];
    bool had[4];
    for (int k = 0; k < 4; ++k) had[k] = plat::ReadProfileString(kFile, "Initialize", kKeys[k], &before[k]);
    plat::ProfileSectionExists(kFile, "Initialize");
    const int written = value.empty() ? 0 : value[0] & 3;
    if (!plat::WriteProfileString(kFile, "Initialize", kKeys[written], value)) return 0;
    for (int k = 0; k < 4; ++k) {
        std::string now;
        const bool has = plat::ReadProfileString(kFile, "Initialize", kKeys[k], &now);
        if (k == written) Need(has && now == AsRead(value));
        else Need(has == had[k] && (!has || now == before[k]));
    }
    return 0;
}
