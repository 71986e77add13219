// A minimal Smacker (version 2) writer for test fixtures and the sample
// movies: every block is coded (solid fill, two-colour or full), blocks that
// did not change since the previous frame are skipped, the four block trees
// are real Huffman trees built from the whole movie, a frame may bring its own
// palette (stored at 6 bits a channel, as the format does) and each frame may
// carry PCM sound for up to seven tracks, stored in the format's packed
// (delta and Huffman coded) form. Output is deterministic: the same movie
// gives the same bytes.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace smkwrite {

constexpr int kMaxTracks = 7;

// Header flag bits.
constexpr uint32_t kRingFrame = 1;
constexpr uint32_t kInterlaced = 2;
constexpr uint32_t kLineDoubled = 4;

struct AudioTrack {
    uint32_t rate = 22050;   // samples a second
    int bits = 8;            // 8: unsigned bytes; 16: signed little-endian words
    int channels = 1;        // 1 or 2, interleaved
};

struct Frame {
    std::vector<uint8_t> pixels;             // width x height indices, rows top-down
    bool newPalette = false;                 // the first frame always stores one
    std::array<uint8_t, 768> palette{};      // red, green, blue 0..255
    std::array<std::vector<uint8_t>, kMaxTracks> audio;   // PCM bytes for each track
};

struct Movie {
    uint32_t width = 0;
    uint32_t height = 0;                     // stored rows (before any doubling)
    int32_t rate = 100;                      // > 0: milliseconds a frame; < 0: -(10 us units) a frame
    uint32_t flags = 0;                      // kRingFrame, kInterlaced, kLineDoubled
    std::vector<AudioTrack> tracks;          // at most kMaxTracks
    std::vector<Frame> frames;
};

// The frame-rate field for a number of frames a second (10 us resolution).
int32_t RateForFps(uint32_t fps);

// The colour a 6-bit palette value shows as when played.
inline uint8_t Expand6(uint8_t v6) { return uint8_t((v6 << 2) | (v6 >> 4)); }
// The colour an 8-bit value shows as after a round trip through the file.
inline uint8_t StoredColour(uint8_t v8) { return Expand6(uint8_t(v8 >> 2)); }

// Encodes the movie. False (and a reason) for a movie that cannot be
// written: more than 7 tracks, a frame of the wrong size, bad audio formats.
bool Write(const Movie& movie, std::vector<uint8_t>* out, std::string* error = nullptr);

}  // namespace smkwrite
