// Decoding a full-screen PCX picture and one FLC frame, each measured
// against a memcpy of the picture's bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench_support.h"
#include "mkdata/encoders.h"

namespace {

using bench::OpenDisplay;
using bench::RunWithBaseline;
using mkdata::Bytes;

constexpr int kW = 1024, kH = 768;
constexpr size_t kPixels = size_t(kW) * kH;
std::vector<uint8_t> g_from(kPixels, 1), g_to(kPixels, 2);

// A map-like picture: fields of runs, with a band of single pixels.
Bytes Scene(int frame = 0) {
    Bytes px(kPixels);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t v = uint8_t(((x / 128) + (y / 96)) % 3 * 16 + 40 + ((x + frame) / 16) % 4);
            if (y >= 300 && y < 340) v = uint8_t((x * 7 + y * 13 + frame) % 254 + 1);
            px[size_t(y) * kW + x] = v;
        }
    return px;
}

// Every pixel of 0xC0 or above and unlike its neighbour: two bytes each.
Bytes Noise() {
    Bytes px(kPixels);
    for (size_t i = 0; i < kPixels; ++i) px[i] = uint8_t(0xC0 + (i * 7 + i / kW) % 63);
    return px;
}

void DecodePcx(benchmark::State& state, const Bytes& picture) {
    OpenDisplay(kW, kH);
    Bytes file = mkdata::EncodePcx(kW, kH, picture.data(), Bytes(768, 9));
    state.counters["file_bytes"] = double(file.size());
    RunWithBaseline(
        state, kPixels, [&] { PcxDecodeImage(file.data(), file.size(), &PicPort, GamePalette); },
        [] { std::memcpy(g_to.data(), g_from.data(), kPixels); });
}

void BM_PcxDecode1024x768Scene(benchmark::State& state) { DecodePcx(state, Scene()); }
void BM_PcxDecode1024x768Noise(benchmark::State& state) { DecodePcx(state, Noise()); }

// An open animation of the full size, for the chunk decoders' geometry.
void OpenFullSizeAnimation() {
    OpenDisplay(kW, kH);
    std::string path = (std::filesystem::temp_directory_path() / "kez-bench-frame.flc").string();
    Bytes header = mkdata::FlcHeader(kW, kH, 0, 100, 128, 128);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    int32_t file;
    FlcOpen(path.c_str(), &file);
    FlcClose(file);
}

void DecodeFlcChunk(benchmark::State& state, uint16_t type, const Bytes& data) {
    OpenFullSizeAnimation();
    state.counters["chunk_bytes"] = double(data.size());
    RunWithBaseline(
        state, kPixels, [&] { FlcDecodeChunk(type, data.data(), int32_t(data.size())); },
        [] { std::memcpy(g_to.data(), g_from.data(), kPixels); });
}

void BM_FlcFrameByteRun1024x768(benchmark::State& state) {
    Bytes px = Scene();
    DecodeFlcChunk(state, kFlcByteRun, mkdata::FlcByteRunData(px.data(), kW, kH));
}

void BM_FlcFrameDelta1024x768(benchmark::State& state) {
    Bytes a = Scene(0), b = Scene(1);
    DecodeFlcChunk(state, kFlcDeltaFlc, mkdata::FlcDeltaData(a.data(), b.data(), kW, kH));
}

void BM_FlcFrameLiteral1024x768(benchmark::State& state) {
    Bytes px = Scene();
    DecodeFlcChunk(state, kFlcLiteral, mkdata::FlcLiteralData(px.data(), kW, kH));
}

}  // namespace

BENCHMARK(BM_PcxDecode1024x768Scene);
BENCHMARK(BM_PcxDecode1024x768Noise);
BENCHMARK(BM_FlcFrameByteRun1024x768);
BENCHMARK(BM_FlcFrameDelta1024x768);
BENCHMARK(BM_FlcFrameLiteral1024x768);
