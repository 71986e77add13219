// The sprite-file reader on arbitrary bytes: whatever it accepts must be
// safe to draw, so every loaded sprite is also drawn, clipped and not.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "sprite/rle_encode.h"
#include "sprite/rle_walk.h"
#include "sprite/sprite.h"

namespace {

std::string TempPath() {
    static std::string path = (fuzzsupport::EnterWorkFolder("sprite_file") / "sprite.obj").string();
    return path;
}

void DrawAll(Sprite** table, int32_t count) {
    static std::vector<uint8_t> canvas(64 * 48);
    static std::vector<uint8_t> save(1 << 16);
    rle::Target t;
    t.width = 64;
    t.height = 48;
    t.pitch = 64;
    t.lock = [](void*) { return canvas.data(); };
    for (int32_t k = 0; k < count; ++k) {
        Sprite* s = table[k];
        const rle::Clip clips[] = {{0, 0, 64, 48}, {5, 3, 20, 40}};
        for (const rle::Clip& clip : clips) {
            for (int32_t x : {-s->width / 2, 0, 10, 64 - s->width, 60}) {
                rle::DrawOp<rle::PlainRule> draw;
                rle::Draw<rle::FullScale>(t, clip, s, x, 5 - s->height / 2, draw);
                // The reduced walks pass rows over by the row starts.
                rle::Draw(t, clip, s, x / 2, 5 - s->height / 4, draw, rle::HalfScale{});
                rle::Draw(t, clip, s, x / 3, -1, draw, rle::ReducedScale(3));
                rle::Draw(t, clip, s, x / 17, 2, draw, rle::ReducedScale(18));
                if (int64_t(s->width) * s->height <= int64_t(save.size())) {
                    rle::SaveOp<rle::PlainRule> keep(save.data());
                    rle::Draw<rle::FullScale>(t, clip, s, x, 7, keep);
                    rle::EraseOp back(save.data());
                    rle::Draw<rle::FullScale>(t, clip, s, x, 7, back);
                }
            }
        }
    }
}

// Inputs with the low bit of their first byte set are recipes: a sound
// file built from their bytes, then damaged at the places they name. That
// reaches the record checks at once instead of after many mutations.
std::vector<uint8_t> FromRecipe(const uint8_t* data, size_t size) {
    if (size < 5) return {};
    const int w = data[1] % 40 + 1, h = data[2] % 30 + 1, count = data[3] % 4 + 1;
    const size_t damage = (data[4] % 8) * 3;
    const uint8_t* px = data + 5;
    const size_t pxSize = size - 5 > damage ? size - 5 - damage : 0;
    std::vector<uint8_t> pixels(size_t(w) * size_t(h));
    SpriteFileImage image;
    for (int k = 0; k < count; ++k) {
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = pxSize ? uint8_t(px[(i + size_t(k) * 7) % pxSize] % 5) : 0;
        pixels[0] = 1;
        PixelView view{pixels.data(), w, w, h};
        image.AddBox(view, Rect16{0, 0, int16_t(w), int16_t(h)}, 0, 0, 0);
    }
    std::vector<uint8_t> file = image.Finish();
    for (size_t i = 0; i < damage && 5 + pxSize + i + 2 < size; i += 3) {
        const uint8_t* d = data + 5 + pxSize + i;
        file[(size_t(d[0]) | size_t(d[1]) << 8) % file.size()] = d[2];
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TempPath();   // the work folder is made and entered before any input
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    SpriteRecordProblem(data, uint32_t(size));
    std::vector<uint8_t> bytes = size > 0 && (data[0] & 1) ? FromRecipe(data, size) : std::vector<uint8_t>(data, data + size);
    {
        std::FILE* f = std::fopen(TempPath().c_str(), "wb");
        if (!f) return 0;
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    InitSpriteTables();
    int16_t slot = -1;
    int32_t count = 0;
    if (!SpriteFileOpen(TempPath().c_str(), &slot, &count)) return 0;
    const SpriteFileHeader* h = nullptr;
    SpriteFileGetHeader(slot, &h);
    const int32_t n = count < 64 ? count : 64;
    // The records lie in the file: a header that claims more bytes of them
    // than the file holds gets no more room than the file's size (a block
    // of a megabyte to clear for every such input would cost more than the
    // rest of it); one that claims fewer keeps its claim, and the reader
    // must refuse what does not fit.
    const int64_t claimed = std::min<int64_t>(h->totalSize, int64_t(bytes.size()));
    const int64_t block = SpriteSetBlockSize(n, claimed);
    std::vector<uint64_t> memory(size_t(block / 8 + 1));
    Sprite** table = reinterpret_cast<Sprite**>(memory.data());
    uint8_t* records = reinterpret_cast<uint8_t*>(memory.data()) + n * sizeof(Sprite*);
    const int64_t room = block - int64_t(n * sizeof(Sprite*));
    if (n > 0) {
        if (SpriteFileReadRange(slot, 0, n - 1, records, room, table, nullptr)) DrawAll(table, n);
        for (int32_t k = 0; k < n; ++k) SpriteFileReadOne(slot, k, records, room, nullptr);
        std::vector<uint8_t> index(size_t(count) * 8);
        if (SpriteFileReadIndex(slot, index.data(), int64_t(index.size()), nullptr) &&
            SpriteFileReadSpan(slot, 0, n - 1, records, room, table, nullptr))
            DrawAll(table, n);
    }
    SpriteFileClose(slot);
    return 0;
}
