#include "platform/gzip_stream.h"

#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/crc32.h"
#include "platform/files.h"

namespace plat {

struct GzipStream {
    bool writing = false;
    // Reading: the file's whole content, checked when it opened.
    GzipFault fault = GzipFault::None;
    std::vector<unsigned char> content;
    size_t position = 0;
    // Writing.
    int file = -1;          // the replace-on-close file
    bool failed = false;    // a write failed: the new file must not replace the old
    bool finished = false;  // the stream's end is written and synced
    std::string why;        // what the failed write or close said
    std::vector<unsigned char> held;   // every byte written, deflated whole at the end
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

// ---- The one reader ---------------------------------------------------------------

std::string GzipFaultText(GzipFault fault) {
    switch (fault) {
        case GzipFault::None: return "no fault";
        case GzipFault::Empty: return "it is empty";
        case GzipFault::NotGzip: return "not a gzip-compressed file";
        case GzipFault::Damaged: return "its compressed data is damaged";
        case GzipFault::Cut: return "it is cut short: its end is missing";
        case GzipFault::BadCheck: return "its check sum does not match its data: the file is damaged";
        case GzipFault::Trailing: return "more bytes follow its compressed data";
        case GzipFault::TooLarge:
            return "it holds more than " + std::to_string(kGzipMaxPlain >> 20) + " MB, far more than any file here";
        case GzipFault::NoMemory: return "out of memory";
    }
    return "damaged";
}

namespace {

// A packed file is never much longer than what it holds (a stored block
// costs 5 bytes in 65,535), plus its header's optional fields.
constexpr uint64_t kMaxPacked = kGzipMaxPlain + kGzipMaxPlain / 8192 + (1u << 20);

// The packed file, whole, in a buffer kept from file to file on this thread.
// False when it does not open; *fault TooLarge (nothing read) for a file
// longer than any member the reader takes.
bool ReadPacked(const std::string& systemPath, std::vector<unsigned char>* packed, GzipFault* fault) {
    *fault = GzipFault::None;
    packed->clear();
    const int file = FileOpen(systemPath, FileAccess::Read);
    if (file < 0) return false;
    struct stat st {};
    if (fstat(file, &st) != 0) {
        FileClose(file);
        return false;
    }
    if (uint64_t(st.st_size) > kMaxPacked) {
        FileClose(file);
        *fault = GzipFault::TooLarge;
        return true;
    }
    try {
        packed->resize(size_t(st.st_size));
    } catch (const std::bad_alloc&) {
        FileClose(file);
        *fault = GzipFault::NoMemory;
        return true;
    }
    const int64_t got = FileRead(file, packed->data(), int64_t(packed->size()));
    FileClose(file);
    if (got < 0) return false;
    // A file that changed length while it was read is taken as read.
    packed->resize(size_t(got));
    return true;
}

// The header: magic, deflate, no reserved flag, then the optional extra
// field, name, comment and header check. *at is where the compressed data
// starts.
GzipFault ParseHeader(const unsigned char* in, size_t n, size_t* at) {
    if (n == 0) return GzipFault::Empty;
    if (in[0] != 0x1F || (n > 1 && in[1] != 0x8B)) return GzipFault::NotGzip;
    if (n < 10) return GzipFault::Cut;
    if (in[2] != 8 || (in[3] & 0xE0) != 0) return GzipFault::Damaged;
    const unsigned flags = in[3];
    size_t p = 10;
    if (flags & 4) {
        if (n - p < 2) return GzipFault::Cut;
        const size_t extra = size_t(in[p]) | size_t(in[p + 1]) << 8;
        p += 2;
        if (n - p < extra) return GzipFault::Cut;
        p += extra;
    }
    for (unsigned field : {8u, 16u}) {
        if (!(flags & field)) continue;
        const void* zero = std::memchr(in + p, 0, n - p);
        if (!zero) return GzipFault::Cut;
        p = size_t(static_cast<const unsigned char*>(zero) - in) + 1;
    }
    if (flags & 2) {
        if (n - p < 2) return GzipFault::Cut;
        if ((Crc32(0, in, p) & 0xFFFF) != (uint32_t(in[p]) | uint32_t(in[p + 1]) << 8)) return GzipFault::Damaged;
        p += 2;
    }
    *at = p;
    return GzipFault::None;
}

// The one member of a packed file, inflated and judged: the first `room`
// bytes it holds go to out, the rest through a scratch window, only summed
// and counted. *total: the bytes it holds.
GzipFault InflateMember(const unsigned char* in, size_t n, unsigned char* out, size_t room, uint64_t* total) {
    *total = 0;
    size_t at = 0;
    const GzipFault header = ParseHeader(in, n, &at);
    if (header != GzipFault::None) return header;
    z_stream* const z = WholeInflater();
    if (!z) return GzipFault::NoMemory;
    thread_local std::vector<unsigned char> scratch(1 << 16);
    z->next_in = const_cast<unsigned char*>(in + at);
    z->avail_in = uInt(n - at);
    uint32_t crc = 0;
    uint64_t made = 0;
    bool outSummed = false;
    for (;;) {
        const bool intoOut = made < room;
        if (!intoOut && !outSummed) {
            crc = Crc32(0, out, room);
            outSummed = true;
        }
        unsigned char* const to = intoOut ? out + made : scratch.data();
        const uInt space = intoOut ? uInt(std::min<uint64_t>(room - made, uInt(-1))) : uInt(scratch.size());
        z->next_out = to;
        z->avail_out = space;
        // Z_FINISH: a member inflated in one call keeps no window.
        const int r = inflate(z, Z_FINISH);
        const uInt step = space - z->avail_out;
        if (!intoOut) crc = Crc32(crc, to, step);
        made += step;
        if (made > kGzipMaxPlain) return GzipFault::TooLarge;
        if (r == Z_STREAM_END) break;
        if (r == Z_MEM_ERROR) return GzipFault::NoMemory;
        if (r != Z_OK && r != Z_BUF_ERROR) return GzipFault::Damaged;
        // More room is what it asks for, unless the data has run out.
        if (z->avail_in == 0) return GzipFault::Cut;
        if (z->avail_out != 0) return GzipFault::Damaged;
    }
    if (!outSummed) crc = Crc32(0, out, size_t(made));
    *total = made;
    const size_t rest = z->avail_in;
    const unsigned char* const trailer = z->next_in;
    if (rest < 8) return GzipFault::Cut;
    if (Le32(trailer) != crc || Le32(trailer + 4) != uint32_t(made)) return GzipFault::BadCheck;
    if (rest > 8) return GzipFault::Trailing;
    return GzipFault::None;
}

thread_local std::vector<unsigned char> t_packed;

}  // namespace

bool GzipReadWhole(const std::string& systemPath, void* out, size_t room, GzipFault* fault, uint64_t* size) {
    *size = 0;
    if (!ReadPacked(systemPath, &t_packed, fault)) return false;
    if (*fault == GzipFault::None)
        *fault = InflateMember(t_packed.data(), t_packed.size(), static_cast<unsigned char*>(out), room, size);
    return true;
}

GzipStream* GzipOpenRead(const std::string& systemPath) {
    GzipFault fault = GzipFault::None;
    if (!ReadPacked(systemPath, &t_packed, &fault)) return nullptr;
    GzipStream* s = new (std::nothrow) GzipStream();
    if (!s) return nullptr;
    s->fault = fault;
    if (fault == GzipFault::None) {
        // A whole member holds the length its trailer gives: that is its
        // room. A wrong length is found wrong by the check.
        const size_t n = t_packed.size();
        const uint64_t stated = n >= 18 ? Le32(t_packed.data() + n - 4) : 0;
        try {
            s->content.resize(stated <= kGzipMaxPlain ? size_t(stated) : 0);
        } catch (const std::bad_alloc&) {
            s->fault = GzipFault::NoMemory;
        }
        uint64_t total = 0;
        if (s->fault == GzipFault::None)
            s->fault = InflateMember(t_packed.data(), n, s->content.data(), s->content.size(), &total);
        if (s->fault == GzipFault::None && total != s->content.size()) s->fault = GzipFault::BadCheck;
    }
    if (s->fault != GzipFault::None) {
        s->content.clear();
        s->content.shrink_to_fit();
    }
    // A large file's packed bytes are not kept for the rest of the thread.
    if (t_packed.capacity() > (8u << 20)) std::vector<unsigned char>().swap(t_packed);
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

GzipFault GzipFaultOf(const GzipStream* s) { return s && !s->writing ? s->fault : GzipFault::None; }

int64_t GzipRead(GzipStream* s, void* buffer, int64_t count) {
    if (!s || s->writing || count < 0 || s->fault != GzipFault::None) return -1;
    const size_t n = size_t(std::min<uint64_t>(uint64_t(count), s->content.size() - s->position));
    if (n > 0) std::memcpy(buffer, s->content.data() + s->position, n);
    s->position += n;
    return int64_t(n);
}

bool GzipIntact(GzipStream* s) { return s && !s->writing && s->fault == GzipFault::None; }

bool GzipEndsHere(GzipStream* s) { return GzipIntact(s) && s->position == s->content.size(); }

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
    if (!s->writing) {
        if (s->fault != GzipFault::None) {
            code = Z_DATA_ERROR;
            s->why = GzipFaultText(s->fault);
        }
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
    if (s->writing) {
        ReleaseHeld(s);
        FileAbandon(s->file);
    }
    delete s;
}

}  // namespace plat
