// A small PNG writer for screen shots: 8-bit RGB, no interlace, every row
// with filter 0, compressed with zlib.
#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/files.h"

namespace plat {
namespace {

// Builds the whole PNG in memory before opening the target, so a wrong buffer size or a failed
// compression never reaches the disk. WritePng lays the pixels out in rows, packs them and wraps
// header, data and end marker with Chunk, which uses Put32 for the big-endian numbers PNG
// requires. Each failure returns through Fail, and WhyNotCreated words a failed open.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// The length counts the data alone but the CRC covers type and data, so start is taken after the
// length is written. With empty data, as for IEND, the length is 0 and the CRC covers just the
// four type bytes.
void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    Put32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, uInt(out.size() - start));
    Put32(out, uint32_t(crc));
}

bool Fail(std::string* why, const std::string& path, const std::string& reason) {
    if (why) *why = "cannot write the picture " + path + ": " + reason;
    return false;
}

// Why a new file cannot be made at path: its folder is missing or not a
// folder, or the system's reason.
std::string WhyNotCreated(const std::string& path, int err) {
    size_t slash = path.find_last_of('/');
    // "a.png" gives ".", "/a.png" gives "/" and "shots/a.png" gives "shots".
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) return "the folder " + folder + " does not exist";
    if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "a folder of that name is there";
    return err ? std::strerror(err) : "it cannot be created";
}

}  // namespace

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height, std::string* why) {
    if (why) why->clear();
    // The sign tests come before the casts, and size_t keeps the product out of int range limits:
    // 2 x 2 pixels need 12 bytes.
    if (width <= 0 || height <= 0 || rgb.size() != size_t(width) * size_t(height) * 3)
        return Fail(why, path, std::to_string(rgb.size()) + " bytes are not a picture of " + std::to_string(width) +
                                   " x " + std::to_string(height) + " RGB pixels");
    std::vector<uint8_t> raw;
    // Each row has one extra byte for its filter type, so 2 x 2 pixels take (2 * 3 + 1) * 2 = 14
    // bytes.
    raw.reserve((size_t(width) * 3 + 1) * size_t(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const uint8_t* row = rgb.data() + size_t(y) * size_t(width) * 3;
        raw.insert(raw.end(), row, row + size_t(width) * 3);
    }
    // Goes in as the buffer's capacity and comes back as the length used, to which packed is then
    // cut.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9) != Z_OK)
        return Fail(why, path, "the pixels could not be compressed");
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32(header, uint32_t(width));
    Put32(header, uint32_t(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});   // 8 bits, RGB, deflate, filter 0, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", {});

    // Whole or not at all: a temporary file renamed over the target.
    errno = 0;
    int fd = FileOpen(path, FileAccess::Replace);
    if (fd < 0) return Fail(why, path, WhyNotCreated(path, errno));
    errno = 0;
    if (FileWrite(fd, png.data(), int64_t(png.size())) != int64_t(png.size())) {
        // Saved first, since FileAbandon may change errno.
        int err = errno;
        FileAbandon(fd);
        return Fail(why, path, err ? std::strerror(err) : "a short write");
    }
    errno = 0;
    // Success is reported only once the close has succeeded too.
    if (!FileClose(fd)) return Fail(why, path, errno ? std::strerror(errno) : "it could not be finished");
    return true;
}

}  // namespace plat
