// The gzip check sum (CRC-32), as libdeflate_crc32 answers it: crc is the
// sum of the bytes before (0 for none), the result that of them and these.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

uint32_t Crc32(uint32_t crc, const void* data, size_t size);

}  // namespace plat
