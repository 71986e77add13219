// The run-length picture decoder on any bytes, into a small port that sits
// inside a larger block (rows shorter than the pitch, guard bytes around it)
// and into the PIC port. Nothing outside the small port's rows may change,
// and no more rows than the header names are reported decoded.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "display/display.h"

namespace {
constexpr int kSmallW = 40, kSmallH = 24, kPitch = 48, kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;
std::vector<uint8_t> g_block(size_t(kPitch) * kSmallH + 2 * kGuard);
Port g_smallPort;

// The decoder's rows are bounded by the picture's own height.
int32_t HeaderHeight(const std::vector<uint8_t>& file) {
    if (file.size() < 2) return 0;
    size_t pos = 2 + 3 * size_t(file[0] | (file[1] << 8));
    if (pos > file.size() || file.size() - pos < 4) return 0;
    return file[pos + 2] | (file[pos + 3] << 8);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CoreAllocScreenBuffers();
    g_smallPort.pixels = g_block.data() + kGuard;
    g_smallPort.pitch = kPitch;
    g_smallPort.width = kSmallW;
    g_smallPort.height = g_smallPort.rows = kSmallH;
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    // The bytes alone in a block of their size, so that any read beyond them trips.
    std::vector<uint8_t> file(data, data + size);
    const int32_t height = HeaderHeight(file);
    std::fill(g_block.begin(), g_block.end(), kGuardByte);
    const int32_t rows = DecodeRlePicture(file.data(), file.size(), &g_smallPort);
    if (rows < 0 || rows > height) std::abort();
    for (size_t i = 0; i < g_block.size(); ++i) {
        const bool inside = i >= size_t(kGuard) && i < size_t(kGuard) + size_t(kPitch) * kSmallH &&
                            (i - kGuard) % kPitch < size_t(kSmallW);
        if (!inside && g_block[i] != kGuardByte) std::abort();
    }
    if (DecodeRlePicture(file.data(), file.size(), &PicPort) > height) std::abort();
    return 0;
}
