// The animation index on arbitrary bytes, with a fixed small frame file:
// set-ups, objects, queued entries and passes with drawing on must never
// read past the index, the frame table or a buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "anim/anim.h"
#include "anim/anim_internal.h"
#include "display/ports.h"
#include "fuzz_support.h"
#include "platform/platform.h"
#include "sprite/rle_encode.h"
#include "sprite/sprite.h"

namespace {

// Truncating drops the tail of a longer earlier input. The stream closes on return, so the bytes
// are out before the engine opens the file. It creates no folders, so these must exist first.
void WriteBytes(const char* path, const uint8_t* data, size_t size) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// 24 sprites of different sizes.
std::vector<uint8_t> Frames() {
    SpriteFileImage image;
    std::vector<uint8_t> px(48 * 48, 0);
    // Widths cycle through 1 to 9 and heights through 1 to 7, so no two of the 24 sizes are alike;
    // k = 23 gives 6 x 3.
    for (int k = 0; k < 24; ++k) {
        const int w = 1 + k % 9, h = 1 + k % 7;
        std::fill(px.begin(), px.end(), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[size_t(4 + y) * 48 + size_t(4 + x)] = uint8_t(k + 1 + (x & 1));
        image.AddBox(PixelView{px.data(), 48, 48, 48}, Rect16{4, 4, int16_t(4 + w), int16_t(4 + h)}, 0, 0, 0);
    }
    return image.Finish();
}

// Exactly pitch times rows of the port, with no slack, so a write past the last row leaves the
// allocation.
std::vector<uint8_t> g_pixels(96 * 64);
Port g_port;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("KEZ_HEADLESS", "1", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const auto root = fuzzsupport::EnterWorkFolder("anim_idx") / "tarrow";
    std::filesystem::create_directories(root / "Idx");
    std::filesystem::create_directories(root / "Anim");
    const std::vector<uint8_t> ani = Frames();
    WriteBytes("tarrow/Anim/KezAnim.ANI", ani.data(), ani.size());
    InitSpriteTables();
    g_port.width = 96;
    g_port.height = 64;
    g_port.pitch = 96;
    g_port.rows = 64;
    g_port.bounds = Rect16{0, 0, 96, 64};
    g_port.pixels = g_pixels.data();
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    WriteBytes("tarrow/Idx/KezAnim.IDX", data, size);
    AnimEngineResetForTests();
    ClipRect = Rect16{0, 0, 96, 64};
    AnimEngineSetPort(&g_port);
    // The input's length picks the mode: 101 bytes run with drawing on, 100 with it off.
    AnimEngineSetDrawEnabled(size & 1);
    // Any file of one group header or more is taken as an index; a shorter
    // one is no index at all.
    const bool header = size >= size_t(kIdxHeaderSize);
    if (AnimEngineCreate("KezAnim") != (header ? 1 : 0)) std::abort();
    if (!header) return 0;
    // The frame file is the fixed one from the initializer, so no input excuses a failure here.
    if (!AnimEngineOpenSprites("KezAnim")) std::abort();
    AnimEngineSetPause(0);
    // Keys: the index's own first entries' keys, then fixed ones.
    auto byte = [&](size_t i) { return i < size ? data[i] : uint8_t(i); };
    for (int32_t k = 0; k < 6; ++k) {
        // A key byte past the end of the input takes its own offset modulo 256: with 80 bytes, k =
        // 2 gets a = 84.
        IDXENTRY key;
        key.a = byte(size_t(k) * 12 + 60), key.w = byte(size_t(k) * 12 + 61);
        key.d = byte(size_t(k) * 12 + 62), key.m = byte(size_t(k) * 12 + 63);
        if (k == 5) key = IDXENTRY{7, 0, 1, 0, 0, 0};
        const int32_t group = k % 5;
        AnimTriple pos{10 + 7 * k, 10 + 3 * k, 0}, cell{0, 0, 0};
        int32_t id = -1;
        // k = 3 and k = 5 name object 0 as parent whether or not the first add succeeded; k = 4
        // passes -1 itself.
        const int32_t parent = k >= 3 ? 0 : -1;
        if (k == 4) {
            int32_t ids[3];
            const AnimTriple ps[3] = {pos, {20, 20, 0}, {30, 9, 0}}, cs[3] = {};
            AnimEngineAddAnimShared(-1, group, &key, ps, cs, 3, 0, &id, ids);
        } else {
            AnimEngineAddAnim(parent, group, &key, &pos, &cell, &id);
        }
        // id starts at -1, so an add that stores no id queues nothing.
        if (id >= 0) {
            const int32_t groups[] = {group};
            AnimEngineAddIdxEntry(id, 1, groups, byte(size_t(k) + 1), byte(size_t(k) + 2), 1, 0, byte(size_t(k)) & 3);
        }
    }
    for (int pass = 0; pass < 12; ++pass) {
        AnimEngineUpdate();
        // Ids are probed without knowing whether they are in use, so the sprite slots start null
        // and n is reset to the full room for each id.
        for (int32_t id = 0; id < 6; ++id) {
            Sprite* sprites[kMaxAnimsPerObj] = {};
            AnimTriple positions[kMaxAnimsPerObj];
            int32_t n = kMaxAnimsPerObj;
            AnimEngineGetAnim(id, &n, sprites, nullptr, positions);
            for (Sprite* s : sprites)
                if (s && (s->width < 1 || s->height < 1)) std::abort();
            // Both changes follow their pass's update: six updates come before this one and six
            // after it.
            if (pass == 5) AnimEngineSetIdleState(id, 0, 1);
            // The frame asked for runs from -4 to 251, so negative numbers and ones past the 24
            // sprites are tried too.
            if (pass == 7) AnimEngineSetCurrFrame(id, byte(size_t(id) + 9) - 4);
        }
    }
    // Killing comes before the reset so that it runs on the objects still alive.
    AnimEngineKillAllAnims();
    AnimEngineResetForTests();
    plat::ClearMessageBoxLog();   // the reports of a headless run are kept
    return 0;
}
