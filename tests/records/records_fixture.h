// Shared set-up of the record tests: every record table at its program-start
// state, no refusal pending; and the helpers that build record images.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "fixture.h"
#include "records/items.h"
#include "records/mission.h"
#include "records/refusal.h"
#include "records/soldier.h"
#include "records/team.h"

namespace recordtest {

class RecordsTest : public testsupport::FreshTest {};

// Deterministic bytes (a small LCG), different for each seed.
inline std::vector<uint8_t> PatternBytes(size_t n, uint32_t seed) {
    std::vector<uint8_t> out(n);
    uint32_t s = seed * 2654435761u + 12345u;
    for (uint8_t& b : out) {
        s = s * 1103515245u + 12345u;
        b = uint8_t(s >> 16);
    }
    return out;
}

// The value as it lies in a little-endian image.
inline std::vector<uint8_t> LittleEndian(uint64_t v, int width) {
    std::vector<uint8_t> out(width);
    for (int i = 0; i < width; ++i) out[i] = uint8_t(v >> (8 * i));
    return out;
}

// An image of `size` zero bytes with `value` (width bytes) at `offset`.
inline std::vector<uint8_t> ZeroImageWith(size_t size, size_t offset, uint64_t value, int width) {
    std::vector<uint8_t> image(size, 0);
    const std::vector<uint8_t> v = LittleEndian(value, width);
    std::memcpy(image.data() + offset, v.data(), width);
    return image;
}

// One field of a record set alone: where its value must land.
template <class R>
struct FieldAt {
    const char* name;
    size_t offset;
    int width;
    uint64_t value;
    std::function<void(R&)> set;
};

// Each field alone in an otherwise zero record lands at its offset, little
// endian, nothing else is written (padding included), and decoding gives
// the same record back.
template <class R, size_t N>
void ExpectFieldsAtTheirOffsets(const FieldAt<R> (&cases)[N], size_t bytes, void (*encode)(const R&, uint8_t*),
                                void (*decode)(const uint8_t*, R*)) {
    for (const FieldAt<R>& f : cases) {
        R record{};
        f.set(record);
        std::vector<uint8_t> image(bytes, 0xAA);
        encode(record, image.data());
        EXPECT_EQ(image, ZeroImageWith(bytes, f.offset, f.value, f.width)) << f.name;
        R back{};
        decode(image.data(), &back);
        EXPECT_EQ(std::memcmp(&back, &record, sizeof record), 0) << f.name;
    }
}

}  // namespace recordtest
