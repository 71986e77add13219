// SmackReadInfo: what a movie file's header says (size, frame rate, frame
// sizes, sound tracks), read without the movie library.
#include <algorithm>
#include <cstring>

#include "core/files.h"
#include "display/movie.h"

namespace {

constexpr uint32_t kDefaultPeriod = 10000;   // 10 us units: a rate of 0 plays at 10 frames a second
constexpr uint32_t kSizesPerRead = 128;

// Sequential reads from a file or from memory.
class InfoReader {
public:
    explicit InfoReader(int32_t handle) : handle_(handle) {}
    InfoReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // All or nothing: a short read counts as failure, which is how a truncated header or frame
    // table is detected.
    bool Read(void* out, size_t count) {
        if (handle_ != kCoreFileNone) {
            int32_t moved = int32_t(count);
            return CoreFileRead(handle_, out, &moved) && moved == int32_t(count);
        }
        // pos_ never passes size_, so the subtraction cannot wrap, whereas pos_ + count could.
        if (count > size_ - pos_) return false;
        std::memcpy(out, data_ + pos_, count);
        pos_ += count;
        return true;
    }
    bool ReadU32(uint32_t* v) {
        uint8_t b[4];
        if (!Read(b, 4)) return false;
        *v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    // For a file this moves the read position to the end, so it must come after all other reads. A
    // failed seek or tell gives 0.
    uint64_t EndPosition() {
        if (handle_ == kCoreFileNone) return size_;
        int32_t end = 0;
        if (!CoreFileSeek(handle_, 0, 2) || !CoreFileTell(handle_, &end) || end < 0) return 0;
        return uint64_t(end);
    }

private:
    int32_t handle_ = kCoreFileNone;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
};

// Reads strictly in file order, so even unwanted words must be consumed. The record is zeroed
// first; a failure part way returns 0 with the fields read so far filled in.
int ReadInfo(InfoReader& in, SmackInfo* info) {
    std::memset(info, 0, sizeof(*info));
    if (!in.Read(info->signature, 4)) return 0;
    if (std::memcmp(info->signature, "SMKa", 4) == 0 || std::memcmp(info->signature, "SMKb", 4) == 0) {
        // These files stop at the signature: the call succeeds, but the size and the other fields
        // stay 0.
        std::memcpy(info->signature, "SMK1", 4);
        return 1;
    }
    if (std::memcmp(info->signature, "SMK2", 4) != 0) return 0;

    uint32_t rate = 0, flags = 0;
    if (!in.ReadU32(&info->width) || !in.ReadU32(&info->height) || !in.ReadU32(&info->frames) || !in.ReadU32(&rate))
        return 0;
    // Period in 10 us units: positive rates are milliseconds, negative ones
    // 10 us units already.
    const int32_t signedRate = int32_t(rate);
    // A rate of 100 gives 10000 units and -3333 gives 3333. Widening to 64 bits before negating
    // keeps the lowest 32-bit value from overflowing.
    uint64_t p = signedRate > 0 ? uint64_t(signedRate) * 100 : uint64_t(-int64_t(signedRate));
    if (p == 0) p = kDefaultPeriod;
    // Hundredths of a frame a second, plus 5 to round to the nearest tenth. For p = 3333: 3000 + 5
    // = 3005, giving 30.0; the period below gives 3338, so 33.3 ms.
    const uint64_t q = 10000000 / p + 5;
    info->fpsWhole = uint32_t(q / 100);
    info->fpsTenths = uint32_t((q / 10) % 10);
    const uint64_t r = p + 5;
    info->msWhole = uint32_t(r / 100);
    info->msTenths = uint32_t((r / 10) % 10);

    if (!in.ReadU32(&flags)) return 0;
    info->ringFrame = flags & 1;
    info->interlaced = (flags >> 1) & 1;
    info->lineDoubled = (flags >> 2) & 1;
    if (info->interlaced || info->lineDoubled) info->height *= 2;

    uint32_t largest[7], skipped;
    for (uint32_t& v : largest)
        if (!in.ReadU32(&v)) return 0;
    for (int i = 0; i < 5; ++i)
        if (!in.ReadU32(&skipped)) return 0;
    for (int t = 0; t < 7; ++t) {
        uint32_t word = 0;
        if (!in.ReadU32(&word)) return 0;
        // A zero in the earlier table means no such track, and its rate stays 0. The track's word
        // has been read by then, which keeps the later reads aligned.
        if (largest[t] == 0) continue;
        if (!(word & 0x40000000u)) {
            info->audioRate[t] = -1;
            continue;
        }
        info->audioBits[t] = (word & 0x20000000u) ? 16 : 8;
        info->audioStereo[t] = (word >> 28) & 1;
        // The low 24 bits are the rate: 0x60005622 gives 22050, 16 bits, not stereo.
        info->audioRate[t] = int32_t(word & 0xFFFFFF);
    }
    if (!in.ReadU32(&skipped)) return 0;

    // Frame sizes: the two low bits of each word are flags, not bytes.
    const uint64_t n = uint64_t(info->frames) + info->ringFrame;
    uint64_t total = 0;
    uint32_t largestFrame = 0;
    uint8_t block[kSizesPerRead * 4];
    // Reads the table in blocks, so a huge frame count in the header needs no large allocation:
    // 300 entries are read as 128, 128 and 44.
    for (uint64_t done = 0; done < n;) {
        const uint32_t count = uint32_t(std::min<uint64_t>(kSizesPerRead, n - done));
        if (!in.Read(block, size_t(count) * 4)) return 0;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* b = block + 4 * i;
            uint32_t size = (uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24) & ~3u;
            total += size;
            largestFrame = std::max(largestFrame, size);
        }
        done += count;
    }
    info->largestFrameSize = largestFrame;
    // With no frames the averages stay 0 and both divisions are avoided.
    if (n > 0) {
        info->averageFrameSize = uint32_t(total / n);
        // Wide enough that no header makes the divisor wrap to 0.
        const unsigned __int128 rateWide = (unsigned __int128)total * 100000 / ((unsigned __int128)p * n);
        // Bytes over playing time: 500000 bytes in 100 frames of 10000 units (10 seconds) give
        // 50000. Larger results are capped to fit the field.
        info->dataRate = uint32_t(std::min<unsigned __int128>(rateWide, 0xFFFFFFFFu));
    }
    info->fileSize = uint32_t(std::min<uint64_t>(in.EndPosition(), 0xFFFFFFFFu));
    return 1;
}

}  // namespace

int SmackReadInfo(const char* path, SmackInfo* info) {
    if (!path || !info) return 0;
    int32_t handle = kCoreFileNone;
    if (!CoreFileOpen(path, &handle, kFileRead)) return 0;
    InfoReader in(handle);
    int result = ReadInfo(in, info);
    CoreFileClose(handle);
    return result;
}

int SmackReadInfoFromMemory(const uint8_t* data, size_t size, SmackInfo* info) {
    if (!info) return 0;
    // Null data is treated as size 0, so the first read fails and the result is 0 with a zeroed
    // record.
    InfoReader in(data, data ? size : 0);
    return ReadInfo(in, info);
}
