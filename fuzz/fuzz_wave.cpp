// The WAVE reader on any bytes: open, read the samples in pieces, rewind,
// read again, copy the extra chunks to a new file, and load the whole file.
// Half of the inputs go in behind a valid RIFF/WAVE header and format chunk,
// so the chunk walk and the data reads get exercised.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "sound/wave.h"

namespace {

void Put32(std::vector<uint8_t>* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b->push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> Wrapped(const uint8_t* data, size_t size) {
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    Put32(&b, size > 0 && (data[0] & 1) ? 0xFFFFFFF0u : uint32_t(size + 28));
    const uint8_t head[] = {'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
                            0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0};
    b.insert(b.end(), head, head + sizeof head);
    b.insert(b.end(), data, data + size);
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterWorkFolder("wave");
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    std::vector<uint8_t> file = size > 0 && (data[size - 1] & 1) ? Wrapped(data, size)
                                                                 : std::vector<uint8_t>(data, data + size);
    {
        std::ofstream out("in.wav", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    WaveFile* f = nullptr;
    WaveFormat* format = nullptr;
    WaveChunk riff;
    if (OpenWaveForRead("in.wav", &f, &format, &riff) == 0) {
        std::vector<uint8_t> buf(4096);
        for (int pass = 0; pass < 2; ++pass) {
            WaveChunk chunk;
            if (BeginWaveData(f, &chunk, riff) != 0) break;
            uint32_t got = 0;
            uint32_t piece = 1 + uint32_t(size % 997);
            while (ReadWaveData(f, piece, buf.data(), &chunk, &got) == 0 && got > 0) {
                if (got > piece) __builtin_trap();
            }
        }
        WaveFile* out = nullptr;
        WaveChunk fmt, outRiff, outData;
        if (CreateWaveFile("out.wav", &out, *format, &fmt, &outRiff) == 0) {
            CopyWaveChunks(f, riff, out);
            uint32_t written = 0;
            if (BeginWaveWrite(out, &outData) == 0) WriteWaveData(out, 2, buf.data(), &written);
            CloseWaveWrite(&out, &outData, &outRiff, 1);
        }
        CloseWaveRead(&f, &format);
    }
    uint32_t bytes = 0;
    std::unique_ptr<uint8_t[]> samples;
    if (LoadWaveFile("in.wav", &bytes, &format, &samples) == 0) {
        if (bytes > file.size()) __builtin_trap();
        delete format;
    }
    return 0;
}
