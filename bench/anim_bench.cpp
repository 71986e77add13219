// The animation engine against memcpy of the bytes each step touches, in
// the same run ("ratio" counters):
// - anim_find_last: the last entry of a 1,700-entry group, against memcpy
//   of the group's 20,400 entry bytes (aim: at most 5);
// - anim_load_sequence: the set-up and load of a 9-frame sequence of
//   64 x 96 sprites, against memcpy of their sprite bytes (aim: at most 20);
// - anim_pass_70: one engine pass over 70 playing objects with drawing off,
//   against memcpy of the objects' bytes (aim: at most 3).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "anim/anim_internal.h"
#include "bench_support.h"
#include "sprite/rle_encode.h"
#include "sprite/sprite.h"

namespace {

constexpr int32_t kEntries = 1700;
constexpr int32_t kFrames = 9;

void Put16(std::vector<uint8_t>& b, int32_t v) {
    b.push_back(uint8_t(v & 0xFF));
    b.push_back(uint8_t((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& b, int32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, int32_t(uint32_t(v) >> 16));
}

// Group 1: 1,700 entries, all but the last pointing at a 2-frame set; the
// last (key 200/5/8/3) at a 9-frame set of 64 x 96 sprites that loops for
// ever.
std::vector<uint8_t> Index() {
    std::vector<uint8_t> b;
    const int32_t entries = 2 * 12;
    const int32_t sets = entries + kEntries * 12;
    const int32_t longSet = sets + 20 + 2 * 6;
    Put32(b, entries), Put32(b, 0), Put32(b, 0);
    Put32(b, entries), Put32(b, kEntries), Put32(b, 0);
    for (int32_t i = 0; i < kEntries; ++i) {
        const bool last = i == kEntries - 1;
        b.push_back(last ? 200 : uint8_t(i % 50));
        b.push_back(last ? 5 : uint8_t(i / 50 % 6));
        b.push_back(last ? 8 : uint8_t(i / 300 + 1));
        b.push_back(last ? 3 : 0);
        Put32(b, last ? longSet : sets);
        Put32(b, last ? kFrames + 1 : 2);
    }
    for (int16_t v : {0, 1, 0, 1}) Put16(b, v);
    for (int k = 0; k < 3; ++k) Put32(b, 0);
    for (int k = 0; k < 6; ++k) Put16(b, 0);
    for (int32_t v : {0, kFrames, 0, 255}) Put16(b, v);
    for (int k = 0; k < 3; ++k) Put32(b, 0);
    for (int k = 0; k <= kFrames; ++k) Put16(b, 2), Put16(b, 1), Put16(b, 0);
    return b;
}

// Figure-like sprites: a body of runs with holes, 64 x 96.
std::vector<uint8_t> Sprites(int64_t* spriteBytes) {
    SpriteFileImage image;
    std::vector<uint8_t> px(64 * 96);
    for (int k = 0; k <= kFrames; ++k) {
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 64; ++x) {
                const int dx = x - 32, band = (y + k) % 12;
                px[size_t(y) * 64 + size_t(x)] = (dx * dx < 600 - y * 4 || band < 3) ? uint8_t(1 + (x * 3 + y + k) % 200) : 0;
            }
        px[0] = px[63] = px[95 * 64] = px[95 * 64 + 63] = 9;
        image.AddBox(PixelView{px.data(), 64, 64, 96}, Rect16{0, 0, 64, 96}, 0, 0, 0);
    }
    std::vector<uint8_t> file = image.Finish();
    *spriteBytes = int64_t(file.size()) - 32 - 8 * (kFrames + 1);
    return file;
}

// Writes the files into a folder of their own and creates the engine over
// them; the current folder is put back afterwards.
struct Engine {
    int64_t spriteBytes = 0;
    Engine() {
        char tmpl[] = "/tmp/kez-anim-bench-XXXXXX";
        const std::string dir = mkdtemp(tmpl);
        const auto old = std::filesystem::current_path();
        std::filesystem::create_directories(dir + "/tarrow/Idx");
        std::filesystem::create_directories(dir + "/tarrow/Anim");
        const std::vector<uint8_t> idx = Index(), ani = Sprites(&spriteBytes);
        std::ofstream(dir + "/tarrow/Idx/KezAnim.IDX", std::ios::binary)
            .write(reinterpret_cast<const char*>(idx.data()), std::streamsize(idx.size()));
        std::ofstream(dir + "/tarrow/Anim/KezAnim.ANI", std::ios::binary)
            .write(reinterpret_cast<const char*>(ani.data()), std::streamsize(ani.size()));
        std::filesystem::current_path(dir);
        AnimEngineResetForTests();
        InitSpriteTables();
        AnimEngineSetDrawEnabled(0);
        AnimEngineCreate("KezAnim");
        AnimEngineOpenSprites("KezAnim");
        AnimEngineSetPause(0);
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    ~Engine() { AnimEngineResetForTests(); }
};

void BM_anim_find_last(benchmark::State& state) {
    Engine e;
    std::vector<uint8_t> from(size_t(kEntries) * 12, 3), to(from.size());
    IDXENTRY out;
    int32_t index = -1;
    bench::RunWithBaseline(
        state, from.size(),
        [&] {
            FindIdxEntry(AnimIdx(), 1, 200, 5, 8, 3, &out, &index);
            benchmark::DoNotOptimize(index);
        },
        [&] { std::memcpy(to.data(), from.data(), from.size()); });
    if (index != kEntries - 1) state.SkipWithError("the last entry was not found");
}
BENCHMARK(BM_anim_find_last);

void BM_anim_load_sequence(benchmark::State& state) {
    Engine e;
    std::vector<uint8_t> from(size_t(e.spriteBytes), 5), to(from.size());
    bool ok = true;
    bench::RunWithBaseline(
        state, from.size(),
        [&] {
            IDXENTRY key;
            key.a = 200, key.w = 5, key.d = 8, key.m = 3;
            AnimInfo info;
            ok = SetupAnimInfo(0, &key, 1, nullptr, nullptr, &info) && ok;
            ReleaseAnimBuffers(&info.frames, &info.idle, &info.save);
        },
        [&] { std::memcpy(to.data(), from.data(), from.size()); });
    if (!ok) state.SkipWithError("the sequence did not load");
}
BENCHMARK(BM_anim_load_sequence);

void BM_anim_pass_70(benchmark::State& state) {
    Engine e;
    for (int i = 0; i < 70; ++i) {
        IDXENTRY key;
        key.a = 200, key.w = 5, key.d = 8, key.m = 3;
        AnimTriple pos{i, i, 0}, cell{0, 0, 0};
        int32_t id = -1;
        AnimEngineAddAnimNoSave(-1, 1, &key, &pos, &cell, &id);
    }
    const size_t bytes = 70 * sizeof(CAnimObj);
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    bench::RunWithBaseline(
        state, bytes, [&] { AnimEngineUpdate(); }, [&] { std::memcpy(to.data(), from.data(), bytes); });
    if (AnimEngineObjectCount() != 70) state.SkipWithError("the objects were not made");
}
BENCHMARK(BM_anim_pass_70);

}  // namespace
