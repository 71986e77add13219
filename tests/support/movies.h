// Test movies made with our Smacker writer.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "smkwrite/smkwrite.h"

namespace testsupport {

// A movie whose frames use every kind of block: a solid band that changes
// colour each frame, a two-colour checker that moves, a noisy patch that is
// redrawn each frame and a corner that never changes. Every frame brings its
// own palette when newPalettes is set (else only the first).
smkwrite::Movie PatternMovie(uint32_t width, uint32_t height, uint32_t frames, int32_t rate,
                             bool newPalettes = true);
// The palette PatternMovie gives frame i.
std::array<uint8_t, 768> PatternPalette(uint32_t frame);

std::vector<uint8_t> EncodeMovie(const smkwrite::Movie& movie);
// Writes the movie to a file; the path is returned.
std::string WriteMovieFile(const std::string& path, const smkwrite::Movie& movie);

}  // namespace testsupport
