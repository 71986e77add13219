// Inputs for the record decoders: hostile bytes mostly fail the first check,
// so besides taking the input as the image itself, a target can take it as
// patches {offset low, offset high, byte} over a valid image and so explore
// records that are nearly right.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace fuzzsupport {

inline void ApplyPatches(std::vector<uint8_t>& image, const uint8_t* data, size_t size) {
    if (image.empty()) return;
    for (size_t i = 0; i + 3 <= size; i += 3) {
        const size_t at = size_t(data[i] | (data[i + 1] << 8)) % image.size();
        image[at] = data[i + 2];
    }
}

// Every byte of `got` equals `want` except those the mask marks (padding and
// bytes that are not set), which must be zero.
inline void RequireSameImage(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want,
                             const std::vector<bool>& zeroed) {
    if (got.size() != want.size()) std::abort();
    for (size_t i = 0; i < got.size(); ++i) {
        if (zeroed.empty() || !zeroed[i]) {
            if (got[i] != want[i]) std::abort();
        } else if (got[i] != 0) {
            std::abort();
        }
    }
}

}  // namespace fuzzsupport
