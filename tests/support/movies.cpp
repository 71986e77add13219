/*
 * Builds small movies by arithmetic alone, so the same arguments give the same pixels and
 * palettes. PatternMovie fills the frames and takes their colours from PatternPalette; EncodeMovie
 * has smkwrite turn the result into bytes, which WriteMovieFile puts on disk.
 */
#include "movies.h"

#include <fstream>

namespace testsupport {

std::array<uint8_t, 768> PatternPalette(uint32_t frame) {
    std::array<uint8_t, 768> p{};
    for (uint32_t k = 0; k < 256; ++k) {
        p[k * 3] = uint8_t(k);
        // The cast keeps the low 8 bits: k = 100 in frame 2 gives 380, stored as 124.
        p[k * 3 + 1] = uint8_t(k * 3 + frame * 40);
        p[k * 3 + 2] = uint8_t(255 - k + frame * 8);
    }
    return p;
}

smkwrite::Movie PatternMovie(uint32_t width, uint32_t height, uint32_t frames, int32_t rate, bool newPalettes) {
    smkwrite::Movie m;
    m.width = width;
    m.height = height;
    m.rate = rate;
    // Seeded once for the whole movie, so the noise runs on from frame to frame instead of
    // repeating.
    uint32_t seed = 12345;
    for (uint32_t i = 0; i < frames; ++i) {
        smkwrite::Frame f;
        f.pixels.assign(size_t(width) * height, 7);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                uint8_t& px = f.pixels[size_t(y) * width + x];
                // With a height of 40, rows 0 to 9 are the band, 10 to 19 the checker and 20 to 39
                // noise beside the corner.
                if (y < height / 4) {
                    px = uint8_t(20 + i);                                   // solid band
                } else if (y < height / 2) {
                    px = ((x + i) / 2 + y / 2) % 2 ? 200 : 100;            // moving checker
                } else if (x < width / 2) {
                    seed = seed * 1103515245u + 12345u;
                    px = uint8_t(seed >> 16);                               // noise
                }                                                           // else: unchanged corner
            }
        // The first frame has its palette flagged as new even when newPalettes is off.
        f.newPalette = newPalettes || i == 0;
        f.palette = PatternPalette(i);
        m.frames.push_back(std::move(f));
    }
    return m;
}

std::vector<uint8_t> EncodeMovie(const smkwrite::Movie& movie) {
    std::vector<uint8_t> bytes;
    smkwrite::Write(movie, &bytes);
    return bytes;
}

std::string WriteMovieFile(const std::string& path, const smkwrite::Movie& movie) {
    std::vector<uint8_t> bytes = EncodeMovie(movie);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

}  // namespace testsupport
