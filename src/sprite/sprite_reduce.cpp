// The reduced image of a sprite.
#include "sprite/sprite_reduce.h"

#include <cstring>
#include <new>

#include "sprite/rle_walk.h"

namespace {

// A scratch picture the reduced walk draws into: its values, and a mark on
// every pixel written (any value may be an opaque one).
struct Scratch {
    int32_t width, height;
    std::vector<uint8_t> pixels;
    static uint8_t* Lock(void* context) { return static_cast<Scratch*>(context)->pixels.data(); }
    rle::Target target() {
        rle::Target t;
        t.width = width;
        t.height = height;
        t.pitch = width;
        t.lock = Lock;
        t.context = this;
        return t;
    }
};

// One row of w values and marks as run-length bytes: skips of up to 255,
// literals of up to 127, the row's 0 at the end.
void EncodeRow(const uint8_t* values, const uint8_t* marks, int32_t w, std::vector<uint8_t>* out) {
    int32_t i = 0;
    while (i < w) {
        int32_t n = 0;
        if (!marks[i]) {
            while (i + n < w && !marks[i + n] && n < 255) ++n;
            out->push_back(0x80);
            out->push_back(uint8_t(n));
        } else {
            while (i + n < w && marks[i + n] && n < 127) ++n;
            out->push_back(uint8_t(0x80 | n));
            out->insert(out->end(), values + i, values + i + n);
        }
        i += n;
    }
    out->push_back(0);
}

}  // namespace

const Sprite* ReduceSprite(const Sprite& sprite, int32_t divisor, std::vector<uint64_t>* block) {
    if (!block || !sprite.rows || sprite.width < 1 || sprite.height < 1 || divisor < 1 ||
        divisor > rle::kScaleDivisors)
        return nullptr;
    const rle::ReducedScale scale(divisor);
    Scratch values{scale.Shrunk(sprite.width), scale.Shrunk(sprite.height), {}};
    values.pixels.assign(size_t(values.width) * size_t(values.height), 0);
    Scratch marks = values;
    {
        rle::DrawOp<rle::PlainRule> op;
        rle::Draw(values.target(), rle::Clip{0, 0, values.width, values.height}, &sprite, 0, 0, op, scale);
        rle::SilhouetteOp<rle::PlainRule> mark(1);
        rle::Draw(marks.target(), rle::Clip{0, 0, marks.width, marks.height}, &sprite, 0, 0, mark, scale);
    }
    std::vector<uint8_t> rows;
    for (int32_t y = 0; y < values.height; ++y) {
        const size_t at = size_t(y) * size_t(values.width);
        EncodeRow(values.pixels.data() + at, marks.pixels.data() + at, values.width, &rows);
    }
    // The Sprite, the rows padded to 8 bytes, the row starts.
    const size_t rowsAt = sizeof(Sprite), startsAt = rowsAt + ((rows.size() + 7) & ~size_t(7));
    const size_t bytes = startsAt + size_t(values.height) * sizeof(uint16_t);
    block->assign((bytes + 7) / 8, 0);
    auto* base = reinterpret_cast<uint8_t*>(block->data());
    std::memcpy(base + rowsAt, rows.data(), rows.size());
    Sprite* r = new (base) Sprite{};
    r->x = sprite.x;
    r->y = sprite.y;
    r->width = int16_t(values.width);
    r->height = int16_t(values.height);
    r->value1 = sprite.value1;
    r->value2 = sprite.value2;
    r->rowBytes = int32_t(rows.size());
    r->rows = base + rowsAt;
    auto* starts = reinterpret_cast<uint16_t*>(base + startsAt);
    if (SpriteRowStarts(r->rows, r->rowBytes, r->height, starts)) r->rowStarts = starts;
    return r;
}
