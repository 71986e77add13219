/*
 * Decodes a PNG from disk and compares it with the pixels it was meant to hold. WriteCheckedShot
 * lets plat::WritePng make the file, then ReadPngRgb walks the chunks, inflates the joined data
 * and undoes the row filters. A failure while reading leaves through No, which stores the reason
 * that WriteCheckedShot puts into its assertion message.
 */
#include "png_check.h"

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/dialog.h"

namespace testsupport {

namespace {
// The caller must have checked that four bytes are there from at on.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

bool No(std::string* why, const std::string& text) {
    *why = text;
    return false;
}

// Picks the neighbour closest to a + b - c, with ties going to a, then b. For a = 10, b = 20, c =
// 10 the estimate is 20, so b is taken.
int Paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}
}  // namespace

bool ReadPngRgb(const std::string& path, std::vector<uint8_t>* rgb, int* width, int* height, std::string* why) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return No(why, path + " cannot be opened");
    std::vector<uint8_t> png((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || !std::equal(kSignature, kSignature + 8, png.begin())) return No(why, "no PNG signature");
    uint32_t w = 0, h = 0;
    bool header = false, end = false;
    std::vector<uint8_t> packed;
    for (size_t at = 8; !end;) {
        // Length, type and CRC take 12 bytes even in an empty chunk. This check also keeps the
        // subtraction below from going under zero.
        if (at + 12 > png.size()) return No(why, "the file ends inside a chunk");
        uint32_t len = Be32(png, at);
        if (len > png.size() - at - 12) return No(why, "a chunk runs past the end of the file");
        std::string type(png.begin() + long(at) + 4, png.begin() + long(at) + 8);
        // The sum runs over the four type bytes and the data, hence 4 + len.
        uLong crc = crc32(crc32(0, Z_NULL, 0), &png[at + 4], uInt(4 + len));
        if (uint32_t(crc) != Be32(png, at + 8 + len)) return No(why, "bad CRC in chunk " + type);
        const size_t data = at + 8;
        if (type == "IHDR") {
            if (len != 13) return No(why, "IHDR of " + std::to_string(len) + " bytes");
            w = Be32(png, data);
            h = Be32(png, data + 4);
            if (png[data + 8] != 8 || png[data + 9] != 2 || png[data + 10] != 0 || png[data + 11] != 0 ||
                png[data + 12] != 0)
                return No(why, "not 8-bit RGB without interlace");
            // The limit also bounds the buffers below: at most 49153 bytes a row for 16384 rows.
            if (w == 0 || h == 0 || w > 16384 || h > 16384) return No(why, "picture size out of range");
            header = true;
        } else if (type == "IDAT") {
            // The pixel data may be split over several chunks that form one zlib stream, so they
            // are joined before inflating.
            packed.insert(packed.end(), png.begin() + long(data), png.begin() + long(data + len));
        } else if (type == "IEND") {
            end = true;
        }
        // Chunks of other types are stepped over once their CRC has matched.
        at += 12 + len;
    }
    if (!header) return No(why, "no IHDR chunk");
    const size_t stride = size_t(w) * 3;
    std::vector<uint8_t> raw((stride + 1) * h);
    uLongf rawSize = uLongf(raw.size());
    // A stream that inflates to too few bytes is refused as well. A 2 x 2 picture needs 14: two
    // rows of one filter byte and six colour bytes.
    if (uncompress(raw.data(), &rawSize, packed.data(), uLong(packed.size())) != Z_OK || rawSize != raw.size())
        return No(why, "the pixel data does not inflate to " + std::to_string(raw.size()) + " bytes");
    rgb->assign(stride * h, 0);
    for (size_t y = 0; y < h; ++y) {
        uint8_t filter = raw[y * (stride + 1)];
        const uint8_t* in = &raw[y * (stride + 1) + 1];
        uint8_t* out = &(*rgb)[y * stride];
        // Points at the row above as already decoded, since the filters predict from finished
        // values. The first row has none and reads zeros.
        const uint8_t* up = y ? out - stride : nullptr;
        for (size_t x = 0; x < stride; ++x) {
            // Three bytes back is the same colour channel of the pixel to the left; a is left, b
            // above and c above left.
            int a = x >= 3 ? out[x - 3] : 0, b = up ? up[x] : 0, c = (up && x >= 3) ? up[x - 3] : 0;
            int pred = 0;
            switch (filter) {
                case 0: pred = 0; break;
                case 1: pred = a; break;
                case 2: pred = b; break;
                case 3: pred = (a + b) / 2; break;
                case 4: pred = Paeth(a, b, c); break;
                default: return No(why, "row " + std::to_string(y) + " has filter " + std::to_string(filter));
            }
            // The sum wraps at 256: a stored 250 with a prediction of 10 gives 4.
            out[x] = uint8_t(in[x] + pred);
        }
    }
    *width = int(w);
    *height = int(h);
    return true;
}

::testing::AssertionResult WriteCheckedShot(const std::string& path, const std::vector<uint8_t>& rgb, int width,
                                            int height, Blank blank) {
    std::string why;
    if (!plat::WritePng(path, rgb, width, height, &why)) return ::testing::AssertionFailure() << why;
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    if (!ReadPngRgb(path, &back, &w, &h, &why)) return ::testing::AssertionFailure() << path << ": " << why;
    if (w != width || h != height)
        return ::testing::AssertionFailure() << path << " is " << w << " x " << h << ", not " << width << " x " << height;
    if (back != rgb) return ::testing::AssertionFailure() << path << " does not hold the pixels it was given";
    bool flat = true;
    // Each pixel is compared with the first one, so a picture of a single pixel counts as flat.
    for (size_t i = 3; i < back.size() && flat; i += 3) flat = back[i] == back[0] && back[i + 1] == back[1] && back[i + 2] == back[2];
    if (flat && blank == Blank::Refused)
        return ::testing::AssertionFailure() << path << " is one flat colour: the capture shows nothing";
    if (!flat && blank == Blank::Expected) return ::testing::AssertionFailure() << path << " should be blank, it is not";
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
