// Helpers the fuzz targets share.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <zlib.h>

#include "core/files.h"
#include "platform/platform.h"
#include "record_patch.h"

// For targets whose every input opens, reads and frees files and buffers
// of its own: AddressSanitizer keeps freed memory from reuse until 256 MB
// more have been freed, so each input's buffers land on fresh pages, and
// on this kind of machine (a virtual one, where a page's first touch is
// dear) that cost as much as the rest of the input. 32 MB still holds a
// buffer back for a hundred inputs and more: a use after free within an
// input, or in the next ones, is still caught.
#define KEZ_FUZZ_SHORT_QUARANTINE \
    extern "C" const char* __asan_default_options() { return "quarantine_size_mb=32"; }

namespace fuzzsupport {

// Whether the text data file at path is one every text loader refuses as
// it opens (no text, far too large): the loader says so and reads nothing.
inline bool RefusedAsText(const std::string& path) {
    std::FILE* f = CoreOpenTextFile(path);
    if (!f) return true;
    std::fclose(f);
    return false;
}

// Makes a fresh folder of this run's own and makes it the current folder;
// it is removed when the run ends. Two runs of one target (or two CI runs on
// one machine) never share files. The folder goes below the shared-memory
// file system when there is one (else below the system's temporary folder):
// the targets write and replace files with their inputs, and on a disk,
// creating, syncing and freeing files (with the freed blocks discarded)
// cost more than the loaders' own work.
inline std::filesystem::path EnterWorkFolder(const char* name) {
    static std::filesystem::path folder;
    std::filesystem::path base = std::filesystem::temp_directory_path();
    if (struct statfs fs; statfs("/dev/shm", &fs) == 0 && fs.f_type == TMPFS_MAGIC && access("/dev/shm", W_OK | X_OK) == 0)
        base = "/dev/shm";
    std::string tmpl = (base / ("kez-fuzz-" + std::string(name) + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    folder = tmpl;
    std::filesystem::current_path(folder);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
        std::filesystem::remove_all(folder, ec);
    });
    return folder;
}

// For targets whose inputs are refused by the thousand: the boxes that say
// so are kept in the log but no longer written to standard error (a run
// would flood its output), and the log is emptied after each input, so an
// input frees what it allocated and libFuzzer does not take it for a leak
// and run it again under the leak checker.
inline void QuietBoxes() { plat::SetMessageBoxEcho(false); }

// For targets whose refusals the program reports on standard error, line by
// line (a dropped peer, thousands a second): while one lives, the C library's
// stderr stream goes to the null device. The sanitizers and libFuzzer write
// their reports through their own handles on descriptor 2 (libFuzzer keeps
// the stream it found at start-up), so a fault found meanwhile is still
// reported in full.
class QuietStderr {
public:
    QuietStderr() {
        static std::FILE* const null = std::fopen("/dev/null", "w");
        if (!null) return;
        saved_ = stderr;
        stderr = null;
    }
    ~QuietStderr() {
        if (saved_) stderr = saved_;
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    std::FILE* saved_ = nullptr;
};
// Every target, at start: what the program says of the inputs it refuses
// (the boxes, echoed to standard error when there is no display; the lines
// it prints there itself, such as a stream's close error) stays out of the
// run's output for the whole run. A 10-second run refuses inputs by the
// hundred thousand, and its output is held to the same bound as a test's.
// The fuzzer's own lines and the sanitizers' reports are not touched.
inline void QuietOutput() {
    QuietBoxes();
    static QuietStderr quiet;
}
inline void EndInput() { plat::ClearMessageBoxLog(); }
// EndInput for whichever way an input returns: one lives for the input.
struct InputScope {
    InputScope() = default;
    ~InputScope() { EndInput(); }
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;
};

// Whether this input runs twice in a row, the second run from the state
// the first left: one input in 64. A target that keeps state from input to
// input (rather than reset it all) then checks that the second run ends as
// the first did, which holds only when everything an input reads is
// either reset or replaced by the input itself.
inline bool RunTwice() {
    static unsigned count = 0;
    return (++count & 63) == 0;
}

// Takes an input's first byte, which picks how the target reads the rest:
// false for an empty input.
inline bool TakeMode(const uint8_t** data, size_t* size, uint8_t* mode) {
    if (*size < 1) return false;
    *mode = **data;
    ++*data;
    --*size;
    return true;
}

// Writes the bytes as the whole file (made or emptied first).
inline void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// One work file of megabytes that inputs rewrite: it keeps the bytes it
// last wrote and writes only the pages that differ from them, so an input
// that patches a few bytes of a megabyte file writes a few pages, not the
// megabyte (whole rewrites cost more than the load and flooded the disk).
// Forget() after anything else has written the file.
class PatchedFile {
public:
    explicit PatchedFile(std::string path) : path_(std::move(path)) {}
    void Forget() { known_ = false; }
    void Write(const uint8_t* data, size_t size) {
        const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (known_ ? 0 : O_TRUNC), 0600);
        if (fd < 0) {
            std::perror(path_.c_str());
            std::abort();
        }
        if (!known_) shown_.clear();
        const size_t before = shown_.size();
        shown_.resize(size);
        constexpr size_t kPage = 4096;
        for (size_t at = 0; at < size; at += kPage) {
            const size_t n = std::min(kPage, size - at);
            if (at + n <= before && std::memcmp(shown_.data() + at, data + at, n) == 0) continue;
            if (pwrite(fd, data + at, n, off_t(at)) != ssize_t(n)) std::abort();
            std::memcpy(shown_.data() + at, data + at, n);
        }
        if (before > size && ftruncate(fd, off_t(size)) != 0) std::abort();
        close(fd);
        known_ = true;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::vector<uint8_t> shown_;
    bool known_ = false;
};

// The gzip stream of the bytes at the fastest level (or the level asked
// for: 0 stores them, no dearer than a copy), from one compressor per level
// kept and reset for each stream: the program's own writer compresses
// harder, allocates its compressor afresh and syncs the file to disk, which
// cost ten times the load of a plain input, and the reader takes a stream
// of any level alike.
inline const std::vector<uint8_t>& Gzip(const uint8_t* data, size_t size, int level = Z_BEST_SPEED) {
    static std::vector<uint8_t> out;
    static z_stream streams[10];
    static bool made[10] = {};
    if (level < 0 || level > 9) std::abort();
    z_stream& z = streams[level];
    if (!made[level]) {
        if (deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
        made[level] = true;
    }
    if (deflateReset(&z) != Z_OK) std::abort();
    out.resize(deflateBound(&z, uLong(size)));
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(size);
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
    out.resize(z.total_out);
    return out;
}

// For the file loaders whose base is a valid file: the input's first byte
// is the mode, and with its bit 0 set the rest is patches {offset low,
// offset high, byte} over the base, else the whole file. Writes the file to
// `path` and hands back its bytes; false for an empty input.
inline bool WriteInputFile(const std::vector<uint8_t>& base, const std::string& path, const uint8_t* data,
                           size_t size, std::vector<uint8_t>* image) {
    uint8_t mode = 0;
    if (!TakeMode(&data, &size, &mode)) return false;
    if (mode & 1) {
        *image = base;
        ApplyPatches(*image, data, size);
    } else {
        image->assign(data, data + size);
    }
    WriteBytes(path, image->data(), image->size());
    return true;
}

// Stops a target at start whose base input its loader refuses: it would
// fuzz nothing.
[[noreturn]] inline void BaseRefused(const char* target) {
    // Straight to the descriptor: the stream may be quieted already.
    dprintf(2, "%s: the base input is refused\n", target);
    std::abort();
}

}  // namespace fuzzsupport
