// Gzip streams. Writing deflates into the platform's replace-on-close file,
// so a failed write or close leaves the previous file as it was; reading goes
// through zlib's gzip reader.
#include "core/arch.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include "core/files.h"
#include "core/log.h"
#include "platform/files.h"
#include "platform/platform.h"

struct ArchStream {
    bool writing = false;
    gzFile in = nullptr;
    int fd = -1;
    z_stream z{};
    bool failed = false;   // a write failed: the new file must not replace the old
    std::string why;       // what the failed write said
    std::string path;      // the file written, as the user can find it
    std::vector<unsigned char> out;
};

namespace {

constexpr size_t kOutChunk = 16384;

void Report(const char* format, int32_t a, int32_t b) {
    char text[160];
    std::snprintf(text, sizeof(text), format, int(a), int(b));
    LogErr(text, __FILE__, __LINE__);
}

void ReportPath(const char* format, const std::string& path) {
    std::string text(format);
    size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, path);
    LogErr(text.c_str(), __FILE__, __LINE__);
}

// Writes what deflate produced; false (and the stream marked failed) when the
// file refuses it.
bool Drain(ArchStream* s) {
    size_t have = kOutChunk - s->z.avail_out;
    if (have > 0 && plat::FileWrite(s->fd, s->out.data(), int64_t(have)) != int64_t(have) && !s->failed) {
        s->failed = true;
        s->why = plat::FileErrorText();
    }
    s->z.next_out = s->out.data();
    s->z.avail_out = kOutChunk;
    return !s->failed;
}

// Moves count bytes into the stream; the bytes taken, 0 after a failure.
int32_t RawWrite(const void* data, int32_t count, ArchStream* s) {
    if (!s || !s->writing || count < 0 || s->failed) return 0;
    s->z.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    s->z.avail_in = uInt(count);
    while (s->z.avail_in > 0) {
        if (deflate(&s->z, Z_NO_FLUSH) == Z_STREAM_ERROR) s->failed = true;
        if (s->failed || (s->z.avail_out == 0 && !Drain(s))) return 0;
    }
    return count;
}

int32_t RawRead(void* buffer, int32_t count, ArchStream* s) {
    if (!s || s->writing || count < 0) return 0;
    if (count == 0) return 0;
    int n = gzread(s->in, buffer, unsigned(count));
    return n < 0 ? 0 : n;
}

std::string OutputName(const std::string& input, const char* ext) {
    size_t leaf = input.find_last_of("\\/");
    size_t dot = input.find('.', leaf == std::string::npos ? 0 : leaf + 1);
    return (dot == std::string::npos ? input : input.substr(0, dot)) + ext;
}

std::string g_testInput;

// The whole plain input file in a tracked block; null after a report.
void* ReadInputFile(int32_t* size) {
    int32_t h;
    if (!CoreFileOpen(g_testInput, &h, kFileRead)) {
        ReportPath("Unable to open %s", g_testInput);
        return nullptr;
    }
    CoreFileSize(h, size);
    char text[64];
    std::snprintf(text, sizeof(text), " - File Size %d", int(*size));
    LogErr((g_testInput + text).c_str(), __FILE__, __LINE__);
    void* data = CORE_ALLOC_PTR(GMEM_FIXED, *size);
    if (!data) {
        Report("Unable to allocate input buffer of size %d", *size, 0);
        CoreFileClose(h);
        return nullptr;
    }
    int32_t got = *size;
    CoreFileRead(h, data, &got);
    CoreFileClose(h);
    if (got != *size) {
        char msg[64];
        std::snprintf(msg, sizeof(msg), "Read only %d of %d bytes from ", int(got), int(*size));
        LogErr((msg + g_testInput).c_str(), __FILE__, __LINE__);
        CORE_FREE_PTR(data);
        return nullptr;
    }
    return data;
}

int32_t WritePlainOutput(const std::string& name, const void* data, int32_t size) {
    plat::MessageBox(name, "Quennel Archieve Test", plat::MB_OK);
    int32_t h;
    if (!CoreFileOpen(name, &h, kFileWrite | kFileCreate)) {
        ReportPath("Failed to open output file - %s", name);
        return 0;
    }
    int32_t written = size;
    CoreFileWrite(h, data, &written);
    if (written != size) {
        char msg[64];
        std::snprintf(msg, sizeof(msg), "Wrote only %d of %d bytes from ", int(written), int(size));
        LogErr((msg + g_testInput).c_str(), __FILE__, __LINE__);
        plat::FileAbandon(h);
        return 0;
    }
    return CoreFileClose(h);
}

bool HaveTestInput() {
    if (!g_testInput.empty()) return true;
    LogErr("No imput file selected!", __FILE__, __LINE__);
    return false;
}

// Opens a stream, runs body on it and closes it: 1 only when the body and
// the close succeeded.
template <typename Body>
int32_t WithStream(const std::string& path, const char* mode, const char* openFailure, Body body) {
    ArchStream* s = ArchOpen(path, mode);
    if (!s) {
        ReportPath(openFailure, path);
        return 0;
    }
    int32_t done = body(s);
    int32_t closed = ArchClose(s);
    return done && closed ? 1 : 0;
}

// The compressing test tools: the plain input, written by write to the
// ".GZ" name.
template <typename Write>
int32_t CompressTestInput(Write write) {
    if (!HaveTestInput()) return 0;
    int32_t size = 0;
    void* data = ReadInputFile(&size);
    if (!data) return 0;
    std::string name = OutputName(g_testInput, ".GZ");
    plat::MessageBox(name, "Quennel Archieve Test", plat::MB_OK);
    int32_t ok = write(name, data, size);
    if (!ok) ReportPath("ZlibUtilEncodeFile failed for input file %s", g_testInput);
    CORE_FREE_PTR(data);
    return ok;
}

}  // namespace

std::string ArchShownPath(const std::string& path) {
    std::string native;
    if (!plat::ResolvePath(path, plat::Resolve::Create, &native)) return path;
    std::error_code ec;
    const std::string absolute = std::filesystem::absolute(native, ec).string();
    return ec ? native : absolute;
}

ArchStream* ArchOpen(const std::string& path, const char* mode) {
    if (!mode || (mode[0] != 'r' && mode[0] != 'w')) return nullptr;
    ArchStream* s = new (std::nothrow) ArchStream();
    if (!s) return nullptr;
    if (mode[0] == 'r') {
        int fd = plat::FileOpen(path, plat::FileAccess::Read);
        if (fd >= 0) s->in = gzdopen(fd, "rb");
        if (!s->in) {
            if (fd >= 0) plat::FileClose(fd);
            delete s;
            return nullptr;
        }
        return s;
    }
    s->writing = true;
    s->path = ArchShownPath(path);
    s->fd = plat::FileOpen(path, plat::FileAccess::Replace);
    if (s->fd < 0) {
        delete s;
        return nullptr;
    }
    // A gzip header with no name and no time: the same bytes on every run.
    if (deflateInit2(&s->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        plat::FileAbandon(s->fd);
        delete s;
        return nullptr;
    }
    s->out.resize(kOutChunk);
    s->z.next_out = s->out.data();
    s->z.avail_out = kOutChunk;
    return s;
}

int32_t ArchClose(ArchStream* s) {
    if (!s) return 0;
    int code = Z_OK;
    if (!s->writing) {
        code = gzclose(s->in);
    } else {
        if (!s->failed) {
            int r;
            do {
                r = deflate(&s->z, Z_FINISH);
                if (r == Z_STREAM_ERROR) s->failed = true;
                if (!Drain(s)) break;
            } while (r != Z_STREAM_END && !s->failed);
        }
        deflateEnd(&s->z);
        if (s->failed) {
            plat::FileAbandon(s->fd);
            code = Z_ERRNO;
        } else if (!plat::FileClose(s->fd)) {
            code = Z_ERRNO;
            s->why = plat::FileErrorText();
        }
    }
    const bool writing = s->writing;
    const std::string report = "Could not save " + s->path + ": " + (s->why.empty() ? "write error" : s->why) +
                               ". The previous file is kept.";
    delete s;
    if (code != Z_OK) {
        std::fprintf(stderr, "%s error: %d\n", "Close File", code);
        // A file that could not be written whole is a failure the user sees,
        // told which file and why.
        if (writing) LogErr(report.c_str(), __FILE__, __LINE__);
        return 0;
    }
    return 1;
}

int32_t ArchWrite(const void* data, int32_t count, ArchStream* stream) {
    int32_t written = RawWrite(data, count, stream);
    if (written != count || count < 0) {
        Report("GZWRITE Failure - Wrote %d of %d bytes", written, count);
        return 0;
    }
    return 1;
}

int32_t ArchRead(void* buffer, int32_t count, ArchStream* stream) {
    int32_t got = RawRead(buffer, count, stream);
    if (got != count || count < 0) {
        Report("GZREAD Failure - Read %d of %d bytes", got, count);
        return 0;
    }
    return 1;
}

int32_t ArchCheckIntact(ArchStream* s) {
    if (!s || s->writing) return 0;
    unsigned char next;
    int n = gzread(s->in, &next, 1);
    int err = Z_OK;
    gzerror(s->in, &err);
    return (n == 1 || (n == 0 && err == Z_OK)) ? 1 : 0;
}

int32_t ArchWriteBlock(const void* data, int32_t count, ArchStream* stream) {
    if (count < 0) {
        Report("GZWRITE Failure - Wrote %d of %d bytes", 0, count);
        return 0;
    }
    unsigned char length[4] = {uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), uint8_t(count >> 24)};
    int64_t moved = RawWrite(length, 4, stream);
    if (moved == 4) moved += RawWrite(data, count, stream);
    if (moved == int64_t(count) + 4) {
        Report("Wrote %d bytes of %d bytes", int32_t(moved), count + 4);
        return 1;
    }
    Report("GZWRITE Failure - Wrote %d of %d bytes", int32_t(moved), int32_t(int64_t(count) + 4));
    return 0;
}

int32_t ArchReadBlock(void** buffer, int32_t* size, ArchStream* stream) {
    unsigned char length[4];
    int32_t moved = RawRead(length, 4, stream);
    if (moved != 4) {
        Report("GZREAD Failure - Read %d of %d bytes", moved, 4);
        return 0;
    }
    int32_t n = int32_t(uint32_t(length[0]) | (uint32_t(length[1]) << 8) | (uint32_t(length[2]) << 16) |
                        (uint32_t(length[3]) << 24));
    Report("Buffer size %d - need %d", *size, n);
    if (n < 0 || n > kMaxArchBlock) {
        Report("Allocation error - size %d", n, 0);
        return 0;
    }
    if (!*buffer || *size < n) {
        void* grown = CORE_REALLOC_PTR(*buffer, n, GMEM_FIXED, 0);
        if (!grown) {
            Report("Allocation error - size %d", n, 0);
            return 0;
        }
        *buffer = grown;
    }
    moved += RawRead(*buffer, n, stream);
    int32_t result = 0;
    if (moved == n + 4) {
        Report("Read %d bytes of %d bytes", moved, n + 4);
        result = 1;
    } else {
        Report("GZREAD Failure - Read %d of %d bytes", moved, n + 4);
    }
    *size = n;
    return result;
}

int32_t ArchSaveFile(const std::string& path, const void* data, int32_t count) {
    return WithStream(path, "wb", "Failed to open %s for writing!",
                      [&](ArchStream* s) { return ArchWriteBlock(data, count, s); });
}

int32_t ArchLoadFile(const std::string& path, void** buffer, int32_t* size) {
    return WithStream(path, "rb", "Failed to open %s for reading!",
                      [&](ArchStream* s) { return ArchReadBlock(buffer, size, s); });
}

void ArchSetTestInput(const std::string& path) { g_testInput = path; }

int32_t ArchTestCompress() {
    return CompressTestInput([](const std::string& name, const void* data, int32_t size) {
        return WithStream(name, "wb", "Failed to open output file - %s",
                          [&](ArchStream* s) { return ArchWrite(data, size, s); });
    });
}

int32_t ArchTestDecompress() {
    if (!HaveTestInput()) return 0;
    int32_t fileSize = GetFileSizeByName(g_testInput);
    char text[64];
    std::snprintf(text, sizeof(text), " - File Size %d", int(fileSize));
    LogErr((g_testInput + text).c_str(), __FILE__, __LINE__);
    // The gzip trailer ends with the size of the plain data.
    uint8_t trailer[4];
    if (fileSize < 18 || !ReadFileBytesAt(g_testInput, trailer, fileSize - 4, 4)) {
        ReportPath("Unable to open %s", g_testInput);
        return 0;
    }
    uint32_t plain = uint32_t(trailer[0]) | (uint32_t(trailer[1]) << 8) | (uint32_t(trailer[2]) << 16) |
                     (uint32_t(trailer[3]) << 24);
    int32_t size = plain > uint32_t(kMaxArchBlock) ? -1 : int32_t(plain);
    void* data = size >= 0 ? CORE_ALLOC_PTR(GMEM_FIXED, size) : nullptr;
    if (!data) {
        Report("Unable to allocate output buffer of size %d", size, 0);
        return 0;
    }
    Report("Allocate output buffer of size %d", size, 0);
    ArchStream* s = ArchOpen(g_testInput, "rb");
    int32_t ok = 0;
    if (!s) {
        ReportPath("Unable to open %s", g_testInput);
    } else {
        int32_t read = ArchRead(data, size, s);
        int32_t closed = ArchClose(s);
        if (read && closed) ok = WritePlainOutput(OutputName(g_testInput, ".GZX"), data, size);
        else ReportPath("ZlibAppDecode failed for input file %s", g_testInput);
    }
    CORE_FREE_PTR(data);
    return ok;
}

int32_t ArchTestBlockSave() { return CompressTestInput(ArchSaveFile); }

int32_t ArchTestBlockLoad() {
    if (!HaveTestInput()) return 0;
    void* data = nullptr;
    int32_t size = 0;
    int32_t ok = 0;
    if (!ArchLoadFile(g_testInput, &data, &size)) {
        ReportPath("ZlibAppDecode failed for input file %s", g_testInput);
    } else {
        ok = WritePlainOutput(OutputName(g_testInput, ".GZX"), data, size);
    }
    CORE_FREE_PTR(data);
    return ok;
}

void ArchResetForTests() { g_testInput.clear(); }
