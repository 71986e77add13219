// Little-endian fields of the byte images of records (saved game, map body,
// packets): every field written and read at its offset, whatever the host.
#pragma once
#include <cstddef>
#include <cstdint>

namespace recbytes {

inline void PutU16(uint8_t* b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
inline void PutS16(uint8_t* b, size_t at, int16_t v) { PutU16(b, at, uint16_t(v)); }
inline void PutU32(uint8_t* b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
inline void PutS32(uint8_t* b, size_t at, int32_t v) { PutU32(b, at, uint32_t(v)); }
inline uint16_t GetU16(const uint8_t* b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
inline int16_t GetS16(const uint8_t* b, size_t at) { return int16_t(GetU16(b, at)); }
inline uint32_t GetU32(const uint8_t* b, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(b[at + size_t(i)]) << (8 * i);
    return v;
}
inline int32_t GetS32(const uint8_t* b, size_t at) { return int32_t(GetU32(b, at)); }

}  // namespace recbytes
