// Sprite files made by the tests with the sprite-file builder: sprites of
// given sizes, each a pattern of opaque pixels with a transparent corner.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sprite/rle_encode.h"
#include "sprite/sprite.h"
#include "support/test_support.h"

namespace spritetest {

using Bytes = std::vector<uint8_t>;

// The colour of pixel x, y of sprite k; 0 is transparent.
inline uint8_t SpritePixel(int k, int x, int y) { return (x == 0 && y == 0) ? 0 : uint8_t(10 + (k * 7 + x + y * 3) % 200); }

// Sprite k of w x h from a function of (x, y); 0 transparent.
template <typename Colour>
void AddSprite(SpriteFileImage* image, int w, int h, Colour colour) {
    std::vector<uint8_t> pixels(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[size_t(y) * size_t(w) + size_t(x)] = colour(x, y);
    PixelView view{pixels.data(), w, w, h};
    image->AddBox(view, Rect16{0, 0, int16_t(w), int16_t(h)}, 0, 0, 0);
}

inline Bytes SpriteFile(const std::vector<std::pair<int, int>>& sizes) {
    SpriteFileImage image;
    for (size_t k = 0; k < sizes.size(); ++k)
        AddSprite(&image, sizes[k].first, sizes[k].second, [&](int x, int y) { return SpritePixel(int(k), x, y); });
    return image.Finish();
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

inline void Put32(Bytes* b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*b)[at + size_t(i)] = uint8_t(v >> (8 * i));
}

}  // namespace spritetest
