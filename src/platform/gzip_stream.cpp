#include "platform/gzip_stream.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <new>
#include <vector>

#include "platform/crc32.h"
#include "platform/files.h"

namespace plat {

struct GzipStream {
    bool writing = false;
    gzFile in = nullptr;    // reading a gzip stream
    int plain = -1;         // reading a file that is none: its bytes as they are
    int file = -1;          // writing: the replace-on-close file
    bool failed = false;    // a write failed: the new file must not replace the old
    bool finished = false;  // the stream's end is written and synced
    std::string why;        // what the failed write or close said
    std::vector<unsigned char> held;   // writing: every byte written, deflated whole at the end
};

namespace {

// A written stream's bytes are held and deflated at once when it ends: the
// files written are a few megabytes at most, and one whole deflate is
// several times faster than zlib's stream. The holding buffer and the
// deflated one are kept from file to file, so a save faults in no new pages.
thread_local std::vector<unsigned char> t_spareHeld;

libdeflate_compressor* WholeDeflater() {
    struct Owner {
        libdeflate_compressor* c = libdeflate_alloc_compressor(6);   // zlib's default level
        ~Owner() { libdeflate_free_compressor(c); }
    };
    thread_local Owner owner;
    return owner.c;
}

// Deflates what was written into the file; false (and the stream marked
// failed) when that cannot be done or the file refuses it.
bool Finish(GzipStream* s) {
    if (s->failed) return false;
    libdeflate_compressor* const c = WholeDeflater();
    thread_local std::vector<unsigned char> packed;
    size_t size = 0;
    try {
        if (c) packed.resize(libdeflate_gzip_compress_bound(c, s->held.size()));
        if (c) size = libdeflate_gzip_compress(c, s->held.data(), s->held.size(), packed.data(), packed.size());
    } catch (const std::bad_alloc&) {
        size = 0;
    }
    if (size == 0) {
        s->failed = true;
        s->why = "Out of memory";
        return false;
    }
    if (FileWrite(s->file, packed.data(), int64_t(size)) != int64_t(size)) {
        s->failed = true;
        s->why = FileErrorText();
        return false;
    }
    return true;
}

// Gives the holding buffer back for the next written stream.
void ReleaseHeld(GzipStream* s) {
    s->held.clear();
    if (s->held.capacity() > t_spareHeld.capacity()) t_spareHeld.swap(s->held);
}

// The gzip reader's buffer: a megabyte file is read in 32 calls, not 128.
constexpr unsigned kReadBuffer = 32768;

// Reads one byte ahead of a reading stream: 1 when a byte follows, 0 when
// the stream ends cleanly here, -1 when what was read or its end is damaged.
int LookAhead(GzipStream* s) {
    unsigned char next;
    if (s->plain >= 0) {
        const int64_t n = FileRead(s->plain, &next, 1);
        return n < 0 ? -1 : int(n);
    }
    const int n = gzread(s->in, &next, 1);
    int err = Z_OK;
    gzerror(s->in, &err);
    if (n == 1) return 1;
    return n == 0 && err == Z_OK ? 0 : -1;
}

// The whole-file reader's inflater, one a thread, kept from file to file:
// zlib's, over the raw deflate data in one call into the caller's buffer.
// (libdeflate's whole-buffer inflater is the slower of the two on maps and
// saves: their long runs of 13-byte cells are matches a few bytes apart,
// which it copies in overlapping words that each wait for the last store.)
// The check sum is Crc32's (libdeflate's, or twice as fast where the
// processor has wide carry-less multiplies), several times faster than zlib's.
z_stream* WholeInflater() {
    struct Owner {
        z_stream z{};
        bool ready = inflateInit2(&z, -MAX_WBITS) == Z_OK;
        ~Owner() {
            if (ready) inflateEnd(&z);
        }
    };
    thread_local Owner owner;
    if (!owner.ready || inflateReset(&owner.z) != Z_OK) return nullptr;
    return &owner.z;
}

uint32_t Le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

bool GzipReadWhole(const std::string& systemPath, void* out, size_t size) {
    const int file = FileOpen(systemPath, FileAccess::Read);
    if (file < 0) return false;
    // A member is its 18 bytes of header and trailer around a deflate
    // stream, which is never much longer than what it holds (a stored block
    // costs 5 bytes in 65,535): a longer file is no such member.
    struct stat st {};
    const bool fits = size <= uInt(-1) && fstat(file, &st) == 0 && st.st_size >= 18 &&
                      uint64_t(st.st_size) <= uint64_t(size) + size / 8192 + 1024;
    thread_local std::vector<unsigned char> packed;
    bool read = false;
    if (fits) {
        packed.resize(size_t(st.st_size));
        read = FileRead(file, packed.data(), int64_t(packed.size())) == int64_t(packed.size());
    }
    FileClose(file);
    // Magic, deflate, no flags: no name, comment, extra field or header check.
    if (!read || packed[0] != 0x1F || packed[1] != 0x8B || packed[2] != 8 || packed[3] != 0) return false;
    z_stream* const z = WholeInflater();
    if (!z) return false;
    // The deflate data runs from the 10-byte header to the 8-byte trailer
    // and must end there, having made exactly size bytes.
    const size_t data = packed.size() - 18;
    z->next_in = packed.data() + 10;
    z->avail_in = uInt(data);
    z->next_out = static_cast<Bytef*>(out);
    z->avail_out = uInt(size);
    if (inflate(z, Z_FINISH) != Z_STREAM_END || z->avail_in != 0 || z->total_out != size) return false;
    const unsigned char* trailer = packed.data() + packed.size() - 8;
    return Le32(trailer) == Crc32(0, out, size) && Le32(trailer + 4) == uint32_t(size);
}

GzipStream* GzipOpenRead(const std::string& systemPath) {
    int file = FileOpen(systemPath, FileAccess::Read);
    if (file < 0) return nullptr;
    // A file that does not start as a gzip stream reads as its plain bytes,
    // as zlib would read it, without its buffers and their copies.
    unsigned char magic[2] = {};
    if (pread(file, magic, 2, 0) != 2 || magic[0] != 0x1F || magic[1] != 0x8B) {
        GzipStream* s = new (std::nothrow) GzipStream();
        if (!s) {
            FileClose(file);
            return nullptr;
        }
        s->plain = file;
        return s;
    }
    // The layer's file handles are the system's descriptors; zlib's reader
    // gets a descriptor of its own, so the handle closes the usual way.
    int own = fcntl(file, F_DUPFD_CLOEXEC, 0);
    FileClose(file);
    if (own < 0) return nullptr;
    GzipStream* s = new (std::nothrow) GzipStream();
    if (s) s->in = gzdopen(own, "rb");
    if (s && s->in) gzbuffer(s->in, kReadBuffer);
    if (!s || !s->in) {
        close(own);
        delete s;
        return nullptr;
    }
    return s;
}

GzipStream* GzipOpenWrite(const std::string& systemPath) {
    GzipStream* s = new (std::nothrow) GzipStream();
    if (!s) return nullptr;
    s->writing = true;
    s->file = FileOpen(systemPath, FileAccess::Replace);
    if (s->file < 0) {
        delete s;
        return nullptr;
    }
    s->held.swap(t_spareHeld);
    s->held.clear();
    return s;
}

bool GzipIsWriting(const GzipStream* s) { return s && s->writing; }

int64_t GzipRead(GzipStream* s, void* buffer, int64_t count) {
    if (!s || s->writing || count < 0 || count > INT32_MAX) return -1;
    if (count == 0) return 0;
    if (s->plain >= 0) return FileRead(s->plain, buffer, count);
    int n = gzread(s->in, buffer, unsigned(count));
    return n < 0 ? -1 : n;
}

bool GzipIntact(GzipStream* s) { return s && !s->writing && LookAhead(s) >= 0; }

bool GzipEndsHere(GzipStream* s) { return s && !s->writing && LookAhead(s) == 0; }

bool GzipWrite(GzipStream* s, const void* data, int64_t count) {
    if (!s || !s->writing || count < 0 || count > INT32_MAX || s->failed || s->finished) return false;
    if (count > 0 && !data) return false;
    const unsigned char* const from = static_cast<const unsigned char*>(data);
    try {
        s->held.insert(s->held.end(), from, from + count);
    } catch (const std::bad_alloc&) {
        s->failed = true;
        s->why = "Out of memory";
        return false;
    }
    return true;
}

bool GzipFinish(GzipStream* s) {
    if (!s || !s->writing) return false;
    if (!s->finished) {
        s->finished = true;
        if (Finish(s) && !FileSync(s->file)) {
            s->failed = true;
            s->why = FileErrorText();
        }
    }
    return !s->failed;
}

int GzipClose(GzipStream* s, std::string* why) {
    if (!s) return Z_STREAM_ERROR;
    int code = Z_OK;
    if (s->plain >= 0) {
        code = FileClose(s->plain) ? Z_OK : Z_ERRNO;
    } else if (!s->writing) {
        code = gzclose(s->in);
    } else {
        if (!s->finished) Finish(s);
        ReleaseHeld(s);
        if (s->failed) {
            FileAbandon(s->file);
            code = Z_ERRNO;
        } else if (!FileClose(s->file)) {
            code = Z_ERRNO;
            s->why = FileErrorText();
        }
    }
    if (why) *why = s->why;
    delete s;
    return code;
}

std::string GzipCodeText(int code) {
    switch (code) {
        case Z_OK: return "no error";
        case Z_ERRNO: return "write error";
        case Z_STREAM_ERROR: return "not an open stream";
        case Z_DATA_ERROR: return "its compressed data is damaged";
        case Z_MEM_ERROR: return "out of memory";
        case Z_BUF_ERROR: return "its compressed data ends early";
        default: return "error " + std::to_string(code);
    }
}

void GzipAbandon(GzipStream* s) {
    if (!s) return;
    if (s->plain >= 0) {
        FileClose(s->plain);
    } else if (!s->writing) {
        gzclose(s->in);
    } else {
        ReleaseHeld(s);
        FileAbandon(s->file);
    }
    delete s;
}

}  // namespace plat
