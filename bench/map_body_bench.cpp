// A map file's body loaded as the game loads it (the file inflated whole,
// the body checked and decoded) against zlib's inflate of the same file
// (aim: at most 0.8); the body written through a gzip stream against the
// same stream moving the same bytes without the codec; the whole minimap
// against memset of its rectangle.
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_map.h"
#include "bench_support.h"
#include "core/arch.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/map.h"
#include "map/map_body.h"
#include "map/minimap.h"
#include "map/tiles.h"
#include "map/view.h"
#include "records/game_tables.h"
#include "rules/mapfiles.h"

namespace {

std::string BenchPath(const char* name) { return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/" + name; }

// sample 0: the generated full map, written as the builder writes a map;
// sample 1: the Rhine of the sample data root beside the program.
void MapBodyLoad(benchmark::State& state) {
    bench::FillMap();
    std::string path = BenchPath("kez_bench_body.map");
    if (state.range(0) == 1) {
        std::error_code ec;
        path = (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "tarrow/Msn_G/Rhine.MAP").string();
        if (ec || !std::filesystem::is_regular_file(path)) {
            state.SkipWithError("no sample data root beside the program");
            return;
        }
    } else {
        // The file as the builder writes a map: its header and body, deflated.
        std::vector<uint8_t> plain;
        EncodeMapFile(&plain);
        ArchStream* s = ArchOpen(path, "wb");
        ArchWrite(plain.data(), int32_t(plain.size()), s);
        ArchClose(s);
    }
    std::vector<uint8_t> buffer(kFileHeaderBytes + kMapBodySize);
    const uint8_t* body = buffer.data() + kFileHeaderBytes;
    bench::RunWithBaseline(
        state, buffer.size(),
        [&] {
            // The load's own steps: the file inflated whole, its body checked,
            // then decoded into the engine.
            ArchReadWhole(path, buffer.data(), buffer.size());   // the file judged whole, as a load does
            CheckMapBody(body, kMapBodySize, nullptr);
            DecodeMapBody(body, kMapBodySize, nullptr);
        },
        [&] {
            // zlib's inflate of the same file.
            gzFile in = gzopen(path.c_str(), "rb");
            gzbuffer(in, 128 * 1024);
            gzread(in, buffer.data(), unsigned(buffer.size()));
            gzclose(in);
        });
    if (state.range(0) == 0) std::remove(path.c_str());
}
BENCHMARK(MapBodyLoad)->ArgName("sample")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void MapBodySave(benchmark::State& state) {
    bench::FillMap();
    const std::string path = BenchPath("kez_bench_save.map");
    std::vector<uint8_t> body;
    EncodeMapBody(&body);
    bench::RunWithBaseline(
        state, body.size(),
        [&] {
            ArchStream* out = ArchOpen(path, "wb");
            SaveMapTables(out);
            ArchClose(out);
        },
        [&] {
            ArchStream* out = ArchOpen(path, "wb");
            ArchWrite(body.data(), int32_t(body.size()), out);
            ArchClose(out);
        });
    std::remove(path.c_str());
}
BENCHMARK(MapBodySave)->Unit(benchmark::kMillisecond);

// The codecs alone, in memory, against memcpy of the same bytes: the map
// body (cells packed to 13 bytes, the records' map subsets) and the
// saved-game block (whole record images), each way.
template <class Encode, class Decode>
void CodecRun(benchmark::State& state, bool decode, Encode encode, Decode decodeFn) {
    std::vector<uint8_t> data;
    encode(&data);
    if (decode && !decodeFn(data.data(), data.size())) {
        state.SkipWithError("the encoded block does not decode");
        return;
    }
    std::vector<uint8_t> out, copy(data.size());
    out.reserve(data.size());
    if (decode)
        bench::RunWithBaseline(
            state, data.size(), [&] { decodeFn(data.data(), data.size()); },
            [&] { std::memcpy(copy.data(), data.data(), data.size()); });
    else
        bench::RunWithBaseline(
            state, data.size(), [&] { encode(&out); }, [&] { std::memcpy(copy.data(), data.data(), data.size()); });
}

void MapBodyCodec(benchmark::State& state) {
    bench::FillMap();
    CodecRun(
        state, state.range(0) != 0, [](std::vector<uint8_t>* out) { EncodeMapBody(out); },
        [](const uint8_t* d, size_t n) { return DecodeMapBody(d, n, nullptr) == 1; });
}
BENCHMARK(MapBodyCodec)->ArgName("decode")->Arg(0)->Arg(1);

void EngineBlockCodec(benchmark::State& state) {
    bench::FillMap();
    CodecRun(
        state, state.range(0) != 0, [](std::vector<uint8_t>* out) { EncodeEngineBlock(out); },
        [](const uint8_t* d, size_t n) { return DecodeEngineBlock(d, n, nullptr) == 1; });
}
BENCHMARK(EngineBlockCodec)->ArgName("decode")->Arg(0)->Arg(1);

void MinimapAll(benchmark::State& state) {
    bench::FillMap();
    const int16_t scale = int16_t(state.range(0));
    std::vector<uint8_t> pixels(1024 * 768);
    Port port;
    port.id = kGeneralPortId;
    port.width = port.pitch = 1024;
    port.height = port.rows = 768;
    port.bounds = {0, 0, 1024, 768};
    port.pixels = pixels.data();
    for (int c = 0; c < kMinimapClasses; ++c)
        for (int l = 0; l < 7; ++l) g_MinimapColours[c][l] = int16_t(100 + l);
    SetMinimapScale(scale);
    SetMinimapOrigin(0, 0);
    const Rect16 r = GetMinimapRect();
    const size_t width = size_t(r.right - r.left);
    bench::RunWithBaseline(
        state, width * size_t(r.bottom - r.top), [&] { DrawMinimapAll(&port); },
        [&] {
            for (int y = r.top; y < r.bottom; ++y) std::memset(&pixels[size_t(y) * 1024 + r.left], 0, width);
        });
}
BENCHMARK(MinimapAll)->Arg(1)->Arg(2);

}  // namespace
