/*
 * Builds the whole PNG in memory before opening the file, so a bad size or a failed compression
 * leaves the disk untouched. WritePng lays out the rows, packs them with zlib and wraps each part
 * with Chunk, which relies on Put32 for big-endian numbers.
 */
#include "png.h"

#include <zlib.h>

#include <cstdio>

namespace testsupport {
namespace {

void Put32(std::vector<uint8_t>* out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out->push_back(uint8_t(v >> s));
}

void Chunk(std::vector<uint8_t>* out, const char type[4], const std::vector<uint8_t>& data) {
    Put32(out, uint32_t(data.size()));
    // Taken after the length is written, because the CRC covers the type and the data but not the
    // length.
    size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    uLong crc = crc32(0, out->data() + start, uInt(out->size() - start));
    Put32(out, uint32_t(crc));
}

}  // namespace

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height) {
    if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * height * 3) return false;
    std::vector<uint8_t> raw;
    raw.reserve(size_t(width * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);   // no filter
        raw.insert(raw.end(), rgb.begin() + size_t(y) * width * 3, rgb.begin() + size_t(y + 1) * width * 3);
    }
    // Room for the worst case; compress2 then sets packedSize to the bytes really used.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK) return false;
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32(&header, uint32_t(width));
    Put32(&header, uint32_t(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});   // 8 bits, RGB, deflate, no filter, no interlace
    Chunk(&png, "IHDR", header);
    Chunk(&png, "IDAT", packed);
    Chunk(&png, "IEND", {});

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // The file is closed even after a short write, and a failed close counts because buffered
    // bytes may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace testsupport
