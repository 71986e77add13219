// Shared by the map-body and saved-game fuzz targets: an input is a list of
// patches (a 32-bit offset, a length byte, then that many bytes) laid over a
// valid encoded file, so the checks behind the size test are reached. An
// input of under 8 bytes is taken as a whole file instead.
//
// What must hold: a refused file changes nothing; an accepted one encodes
// to a file that is accepted again and encodes to the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "map/map_body.h"

namespace fuzzbody {

using Encode = void (*)(std::vector<uint8_t>*);
using Decode = int16_t (*)(const uint8_t*, size_t, std::string*);

inline std::vector<uint8_t> Patched(const std::vector<uint8_t>& base, const uint8_t* data, size_t size) {
    if (size < 8) return std::vector<uint8_t>(data, data + size);
    std::vector<uint8_t> out = base;
    size_t i = 0;
    while (i + 5 <= size) {
        const uint32_t offset = uint32_t(data[i]) | (uint32_t(data[i + 1]) << 8) | (uint32_t(data[i + 2]) << 16) |
                                (uint32_t(data[i + 3]) << 24);
        const size_t length = data[i + 4];
        i += 5;
        for (size_t k = 0; k < length && i < size; ++k, ++i) out[(offset + k) % out.size()] = data[i];
    }
    return out;
}

inline void Run(const std::vector<uint8_t>& base, const uint8_t* data, size_t size, Encode encode, Decode decode) {
    const std::vector<uint8_t> input = Patched(base, data, size);
    std::vector<uint8_t> before, after;
    EncodeEngineBlock(&before);
    std::string why;
    if (!decode(input.data(), input.size(), &why)) {
        if (why.empty()) std::abort();
        EncodeEngineBlock(&after);
        if (before != after) std::abort();
        return;
    }
    std::vector<uint8_t> again, twice;
    encode(&again);
    if (!decode(again.data(), again.size(), nullptr)) std::abort();
    encode(&twice);
    if (again != twice) std::abort();
}

}  // namespace fuzzbody
