// The PCX reader on any bytes, into a small port and into the PIC port, with
// and without index 0 transparent. Most inputs are wrapped in a header of
// their own choosing and a palette, so the rows get decoded; some go in raw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "display/display.h"
#include "mkdata/encoders.h"

namespace {
constexpr int kSmallW = 64, kSmallH = 48;
std::vector<uint8_t> g_small(size_t(kSmallW) * kSmallH);
Port g_smallPort;

// Header fields from the first input bytes: width, height and bytes per line
// up to 255 (sometimes beyond the ports), the rest as the rows.
std::vector<uint8_t> Wrapped(const uint8_t* data, size_t size) {
    if (size < 4) return {};
    mkdata::Bytes file = mkdata::EncodePcx(1, 1, data, mkdata::Bytes(768, 7));
    int width = data[0] + 1, height = data[1] + 1, bytesPerLine = data[0] + data[2] % 4;
    if (data[3] & 1) width += 1000;
    mkdata::PutLE16(file, 8, uint32_t(width - 1));
    mkdata::PutLE16(file, 10, uint32_t(height - 1));
    mkdata::PutLE16(file, 66, uint32_t(bytesPerLine));
    file.erase(file.begin() + 128, file.end() - 769);
    file.insert(file.begin() + 128, data + 4, data + size);
    return file;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CoreAllocScreenBuffers();
    g_smallPort.pixels = g_small.data();
    g_smallPort.pitch = g_smallPort.width = kSmallW;
    g_smallPort.height = g_smallPort.rows = kSmallH;
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    if (size < 1) return 0;
    {
        // The file alone in a block of its size, so that any read beyond it trips.
        std::vector<uint8_t> file =
            data[0] < 32 ? std::vector<uint8_t>(data + 1, data + size) : Wrapped(data + 1, size - 1);
        PalEntry palette[256] = {};
        PcxHeader h;
        PcxStatus header = PcxReadHeader(file.data(), file.size(), &h);
        for (Port* port : {&g_smallPort, &PicPort}) {
            PcxStatus s = PcxDecodeImage(file.data(), file.size(), port, palette);
            if (s == PcxStatus::Ok && (header != PcxStatus::Ok || h.width > port->width || h.height > port->height))
                std::abort();
            PcxDecodeImage(file.data(), file.size(), port, nullptr, true);
        }
    }
    // The row decoder after the picture's bytes are gone reads none of them.
    PcxDecodeRow(g_small.data(), kSmallW);
    return 0;
}
