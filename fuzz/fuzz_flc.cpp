// The FLC player on any file, and each chunk decoder on any chunk data of an
// open animation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "display/display.h"
#include "fuzz_support.h"
#include "mkdata/encoders.h"

namespace {
std::string g_file, g_template;
using fuzzsupport::WriteBytes;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path dir = fuzzsupport::EnterWorkFolder("flc");
    g_file = (dir / "anim.flc").string();
    g_template = (dir / "template.flc").string();
    CoreAllocScreenBuffers();
    // An animation of 61 x 45 with no frames: the geometry for the chunks.
    mkdata::Bytes header = mkdata::FlcHeader(61, 45, 0, 100, 128, 128);
    WriteBytes(g_template, header.data(), header.size());
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    uint8_t mode = 0;
    if (!fuzzsupport::TakeMode(&data, &size, &mode)) return 0;
    int32_t file = -1;
    if (mode < 128) {
        // Mostly a header of the input's own size and frame count before
        // frames of any bytes; sometimes any bytes at all.
        mkdata::Bytes bytes;
        if (mode >= 16 && size >= 3) {
            bytes = mkdata::FlcHeader(data[0] % 80 + 1, data[1] % 60 + 1, data[2] % 6, 600, 0, 0);
            bytes.insert(bytes.end(), data + 3, data + size);
        } else {
            bytes.assign(data, data + size);
        }
        WriteBytes(g_file, bytes.data(), bytes.size());
        if (FlcOpen(g_file.c_str(), &file)) {
            int32_t start = g_Flc.nextFrame;
            if (!FlcPlayFrames(file, 6) && g_Flc.nextFrame != start) std::abort();
            FlcClose(file);
        }
        return 0;
    }
    if (!FlcOpen(g_template.c_str(), &file)) std::abort();
    static const uint16_t kTypes[] = {kFlcColor256, kFlcDeltaFlc, kFlcColor64, kFlcByteRun,
                                      kFlcLiteral,  kFlcBlack,    kFlcDeltaFli};
    std::vector<uint8_t> chunk(data, data + size);
    FlcDecodeChunk(kTypes[mode % 7], chunk.data(), int32_t(chunk.size()));
    FlcClose(file);
    return 0;
}
