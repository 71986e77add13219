// Helpers of the sprite tests: generated pictures, sprites made with the
// encoder, and a reference decoder that knows nothing of the blitters.
#pragma once
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "display/ports.h"
#include "sprite/rle_encode.h"
#include "sprite/sprite.h"

namespace spritetest {

constexpr int kClear = -1;

// A picture of w x h palette indices, kClear for transparent pixels.
struct Picture {
    int w = 0, h = 0;
    std::vector<int> px;
    int& at(int c, int r) { return px[size_t(r) * size_t(w) + size_t(c)]; }
    int at(int c, int r) const { return px[size_t(r) * size_t(w) + size_t(c)]; }
};

// A port over pixels of its own, pitch equal to the width.
struct TestPort {
    std::vector<uint8_t> px;
    Port port;
    TestPort(int w, int h, uint8_t fill = 0) : px(size_t(w) * size_t(h), fill) {
        port.id = 4;
        port.width = int16_t(w);
        port.height = int16_t(h);
        port.pitch = int16_t(w);
        port.rows = int16_t(h);
        port.pixels = px.data();
    }
    uint8_t at(int x, int y) const { return px[size_t(y) * size_t(port.pitch) + size_t(x)]; }
    void Noise(uint32_t seed) {
        std::mt19937 rng(seed);
        for (auto& b : px) b = uint8_t(rng());
    }
};

// A picture of one opaque value.
inline Picture Solid(int w, int h, int v) {
    Picture p;
    p.w = w;
    p.h = h;
    p.px.assign(size_t(w) * size_t(h), v);
    return p;
}

// A sprite that owns its rows.
struct OwnedSprite {
    Sprite sprite;
    std::vector<uint8_t> rows;
    std::vector<uint8_t> save;
    std::vector<uint16_t> starts;
};

// Gives the sprite its row starts, as the reader does for loaded records.
inline void GiveRowStarts(OwnedSprite& s) {
    s.starts.assign(size_t(s.sprite.height), 0);
    if (SpriteRowStarts(s.sprite.rows, s.sprite.rowBytes, s.sprite.height, s.starts.data()))
        s.sprite.rowStarts = s.starts.data();
}

// Encodes a picture with the encoder (transparent index T, which the
// picture's opaque pixels never use).
inline OwnedSprite MakeSprite(const Picture& pic, uint8_t T = 0) {
    OwnedSprite out;
    std::vector<uint8_t> line(size_t(pic.w));
    out.rows.resize(size_t(RleEncodeBound(pic.w, pic.h)));
    size_t used = 0;
    for (int r = 0; r < pic.h; ++r) {
        for (int c = 0; c < pic.w; ++c) line[size_t(c)] = pic.at(c, r) == kClear ? T : uint8_t(pic.at(c, r));
        used += size_t(RleEncodeRow(line.data(), out.rows.data() + used, pic.w, T));
    }
    out.rows.resize(used);
    out.sprite.width = int16_t(pic.w);
    out.sprite.height = int16_t(pic.h);
    out.sprite.rowBytes = int32_t(used);
    out.sprite.rows = out.rows.data();
    out.save.assign(size_t(pic.w) * size_t(pic.h) + 16, 0xEE);
    return out;
}

// Decodes rows by the format's own rules; false on anything malformed.
inline bool DecodeRows(const uint8_t* rows, size_t bytes, int w, int h, Picture* out) {
    out->w = w;
    out->h = h;
    out->px.assign(size_t(w) * size_t(h), kClear);
    size_t p = 0;
    for (int r = 0; r < h; ++r) {
        int c = 0;
        for (;;) {
            if (p >= bytes) return false;
            uint8_t ctl = rows[p++];
            if (ctl == 0) break;
            if (ctl == 0x80) {
                if (p >= bytes) return false;
                c += rows[p++];
            } else if (ctl > 0x80) {
                for (int i = 0; i < (ctl & 0x7F); ++i, ++c) {
                    if (p >= bytes || c >= w) return false;
                    out->at(c, r) = rows[p++];
                }
            } else {
                if (p >= bytes) return false;
                uint8_t v = rows[p++];
                for (int i = 0; i < ctl; ++i, ++c) {
                    if (c >= w) return false;
                    out->at(c, r) = v;
                }
            }
            if (c > w) return false;
        }
        if (c != w) return false;
    }
    return true;
}

// Pictures of three kinds: noisy (short runs of everything), flat bands
// (long runs of few colours) and fully opaque.
enum class Kind { Noisy, Bands, Opaque };

inline Picture RandomPicture(std::mt19937& rng, int w, int h, Kind kind) {
    Picture pic;
    pic.w = w;
    pic.h = h;
    pic.px.assign(size_t(w) * size_t(h), kClear);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int r = 0; r < h; ++r) {
        int c = 0;
        while (c < w) {
            int run;
            int kindOfRun = kind == Kind::Opaque ? 1 + pick(0, 1) : pick(0, 2);
            if (kind == Kind::Bands)
                run = pick(4, 60);
            else
                run = pick(1, kind == Kind::Opaque ? 12 : 6);
            const int flat = pick(1, 255);
            for (int i = 0; i < run && c < w; ++i, ++c) {
                if (kindOfRun == 0)
                    pic.at(c, r) = kClear;
                else if (kindOfRun == 1)
                    pic.at(c, r) = flat;
                else
                    pic.at(c, r) = pick(1, 255);
            }
        }
    }
    return pic;
}

// A picture from text rows: '.' clear, any other character its own value.
inline Picture FromText(const std::vector<const char*>& rows) {
    Picture p;
    p.h = int(rows.size());
    p.w = int(std::strlen(rows[0]));
    p.px.assign(size_t(p.w) * p.h, kClear);
    for (int r = 0; r < p.h; ++r)
        for (int c = 0; c < p.w; ++c)
            if (rows[size_t(r)][c] != '.') p.at(c, r) = rows[size_t(r)][c];
    return p;
}

}  // namespace spritetest
