// Gzip streams over the platform's gzip streams (a failed write or close
// leaves the previous file as it was), with the system's reports, blocks
// and test tools.
#include "core/arch.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "core/files.h"
#include "core/log.h"
#include "platform/files.h"
#include "platform/gzip_stream.h"
#include "platform/platform.h"

// Wraps the platform's gzip streams for saving and loading. ArchOpen puts an ArchStream on the
// heap, reads and writes move bytes through it, and ArchClose, ArchCloseQuietly or ArchAbandon
// ends and deletes it, so a stream is ended once and not touched afterwards. ReportOn turns
// failures into text, asking the stream for its fault and choosing log or LogErr by a per-thread
// counter. Blocks put a four-byte length before the data, and WithStream makes whole-file saves
// and loads of them. The test tools share one input path, g_testInput.
struct ArchStream {
    plat::GzipStream* gz = nullptr;
    std::string name;      // the file its reports name (shown as it lies on disk)
    bool existed = false;  // writing: a file of that name was there before
};

namespace {

plat::GzipStream* Platform(ArchStream* s) { return s ? s->gz : nullptr; }

// A depth rather than a flag: when one ArchQuietReads ends inside another, the outer one still
// holds. Being per thread, it does not quiet reports made on other threads.
thread_local int t_quietReads = 0;

// A report, with the file of the stream it concerns (when there is one) as
// it lies on disk, and why.
void ReportOn(const ArchStream* s, const char* format, int32_t a, int32_t b, const char* why = nullptr) {
    // Only the short format with its two numbers goes through this buffer; the path is joined to
    // the std::string later, so a long path is not cut.
    char text[160];
    std::snprintf(text, sizeof(text), format, int(a), int(b));
    std::string line = text;
    const std::string refusal = ArchRefusal(s);
    // The caller's reason wins, then the stream's own fault, then the general phrase. why may
    // point into refusal, which therefore has to live until the line is built.
    if (!why) why = refusal.empty() ? "it cannot be used" : refusal.c_str();
    if (s && !s->name.empty()) line += "\n" + ArchShownPath(s->name) + ": " + why + ".";
    if (t_quietReads > 0) LogMsg(line.c_str(), __FILE__, __LINE__);
    else LogErr(line.c_str(), __FILE__, __LINE__);
}

// For lines that concern no open stream: they carry no file name but still obey the quiet counter.
void Report(const char* format, int32_t a, int32_t b) { ReportOn(nullptr, format, a, b); }

// Puts the path in by hand instead of through printf, so a percent sign in it is harmless and its
// length does not matter. Unlike ReportOn, it calls LogErr even while reads are quiet.
void ReportPath(const char* format, const std::string& path) {
    std::string text(format);
    size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, path);
    LogErr(text.c_str(), __FILE__, __LINE__);
}

// Moves count bytes into the stream; the bytes taken, 0 after a failure.
int32_t RawWrite(const void* data, int32_t count, ArchStream* s) {
    // The platform answers only yes or no, so a failed write counts as 0 bytes and a partial count
    // is never returned.
    return plat::GzipWrite(Platform(s), data, count) ? count : 0;
}

// The bytes read; *damaged when the stream's data is damaged (rather than
// ended).
int32_t RawRead(void* buffer, int32_t count, ArchStream* s, bool* damaged = nullptr) {
    // A negative count means damage and becomes 0; without the damaged pointer a caller cannot
    // tell that from the end of the data.
    int64_t n = plat::GzipRead(Platform(s), buffer, count);
    if (damaged) *damaged = n < 0;
    return n < 0 ? 0 : int32_t(n);
}

// Cuts at the first dot of the leaf, not the last, and starts after the last separator so that
// dots in folder names are left alone: "saves.d/a.tar.dat" with ".GZ" gives "saves.d/a.GZ". A leaf
// without a dot just gets ext added.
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
    // got goes in as the bytes wanted and comes back as the bytes read. The comparison after the
    // close is what detects a failed or short read, and the block is then freed here; on success
    // the caller must free it.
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
    // The close's result is the function's result, so output counts as written only once the close
    // has succeeded too.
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
    // Closed in a statement of its own: written as "done && ArchClose(s)" the close would be
    // skipped after a failed body and the stream would leak.
    int32_t closed = ArchClose(s);
    return done && closed ? 1 : 0;
}

// The compressing test tools: the plain input, written by write to the
// ".GZ" name.
template <typename Write>
int32_t CompressTestInput(Write write) {
    // write takes name, data and size and returns 0 on failure, the shape ArchSaveFile already
    // has. The input block is freed here whichever way write ends.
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

ArchQuietReads::ArchQuietReads() { ++t_quietReads; }
ArchQuietReads::~ArchQuietReads() { --t_quietReads; }
bool ArchReadsQuiet() { return t_quietReads > 0; }

std::string ArchShownPath(const std::string& path) {
    std::string native;
    if (!plat::ResolvePath(path, plat::Resolve::Create, &native)) {
        // A folder on the way is not there: what is there as it lies on
        // disk, the rest as it was asked for.
        const size_t cut = path.find_last_of("/\\");
        // Ends the recursion: with no separator, or only a leading one, there is no parent left to
        // look up.
        if (cut == std::string::npos || cut == 0) return path;
        const std::string parent = path.substr(0, cut), shown = ArchShownPath(parent);
        // An unchanged parent means nothing more was learnt, so the path is returned exactly as
        // given. Otherwise the leaf is joined to what was found: if "x/new" is shown as
        // "/d/X/new", then "x/new/f.sav" becomes "/d/X/new/f.sav".
        return shown == parent ? path : shown + "/" + path.substr(cut + 1);
    }
    // The error_code form does not throw for a failed lookup; the resolved name is then shown as
    // it is.
    std::error_code ec;
    const std::string absolute = std::filesystem::absolute(native, ec).string();
    return ec ? native : absolute;
}

ArchStream* ArchOpen(const std::string& path, const char* mode) {
    // Only the first letter decides the direction; the rest of mode is ignored.
    if (!mode || (mode[0] != 'r' && mode[0] != 'w')) return nullptr;
    plat::GzipStream* gz = mode[0] == 'r' ? plat::GzipOpenRead(path) : plat::GzipOpenWrite(path);
    if (!gz) return nullptr;
    // Looking for the old file after the open works because a stream being written takes its
    // file's place only at the close.
    ArchStream* s = new (std::nothrow) ArchStream{gz, path, mode[0] == 'w' && plat::FileExists(path)};
    if (!s) plat::GzipClose(gz);
    return s;
}

void ArchSetShownName(ArchStream* s, const std::string& path) {
    if (!s) return;
    s->name = path;
    // Checked again for the new name, because a staged file may be new while the file the user
    // knows already exists, and the failure message speaks of the latter.
    s->existed = plat::GzipIsWriting(s->gz) && plat::FileExists(path);
}

namespace {

// Closes; 0 with *why the problem in words (the code alone says nothing to
// whoever reads it). *writing: whether the stream was being written,
// *existed whether its file was there before, *name the file it names.
int32_t CloseSaying(ArchStream* s, std::string* why, bool* writing, bool* existed, std::string* name) {
    *writing = plat::GzipIsWriting(s->gz);
    *existed = s->existed;
    *name = s->name;
    std::string said;
    const int code = plat::GzipClose(s->gz, &said);
    delete s;
    if (code == 0) return 1;
    *why = said.empty() ? plat::GzipCodeText(code) : said;
    // A failed close of a read is told only here, on stderr; for a write the caller decides how to
    // tell it.
    if (!*writing) std::fprintf(stderr, "%s error: %d (%s: %s)\n", "Close File", code, ArchShownPath(*name).c_str(), why->c_str());
    return 0;
}

}  // namespace

std::string ArchSaveFailure(const std::string& path, const std::string& why, bool existed, bool files) {
    // existed is tested first, so files matters only when something was there before.
    return "Could not save " + ArchShownPath(path) + ": " + why + ". " +
           (!existed ? "Nothing was written." : files ? "The previous files are kept." : "The previous file is kept.");
}

int32_t ArchClose(ArchStream* s) {
    if (!s) return 0;
    std::string why, name;
    bool writing = false, existed = false;
    if (CloseSaying(s, &why, &writing, &existed, &name)) return 1;
    // A file that could not be written whole is a failure the user sees,
    // told once, which file and why; a read's close error is the
    // developer's line.
    if (writing) LogErr(ArchSaveFailure(name, why, existed, false).c_str(), __FILE__, __LINE__);
    return 0;
}

int32_t ArchCloseQuietly(ArchStream* s, std::string* why) {
    // A null stream gives 0 without touching *why, so the caller should not count on a text there.
    if (!s) return 0;
    std::string name;
    bool writing = false, existed = false;
    return CloseSaying(s, why, &writing, &existed, &name);
}

// The stream stays alive after this and still has to be closed or abandoned.
int32_t ArchFinish(ArchStream* s) { return plat::GzipFinish(Platform(s)) ? 1 : 0; }

void ArchAbandon(ArchStream* s) {
    if (!s) return;
    plat::GzipAbandon(s->gz);
    delete s;
}

int32_t ArchWrite(const void* data, int32_t count, ArchStream* stream) {
    int32_t written = RawWrite(data, count, stream);
    // RawWrite hands count back on success, so a negative count could match itself; the second
    // test refuses it.
    if (written != count || count < 0) {
        ReportOn(stream, "GZWRITE Failure - Wrote %d of %d bytes", written, count, "not all of it could be written");
        return 0;
    }
    return 1;
}

int32_t ArchRead(void* buffer, int32_t count, ArchStream* stream) {
    bool damaged = false;
    int32_t got = RawRead(buffer, count, stream, &damaged);
    if (got != count || count < 0) {
        const std::string refusal = ArchRefusal(stream);
        // The stream's own refusal is the most exact reason and goes first, then damage, then a
        // plain early end. Asking for 100 bytes when 60 remain reports 60 of 100 and returns 0.
        ReportOn(stream, "GZREAD Failure - Read %d of %d bytes", got, count,
                 !refusal.empty() ? refusal.c_str() : damaged ? "it cannot be read" : "it ends before its data does");
        return 0;
    }
    return 1;
}

ArchWhole ArchReadWhole(const std::string& path, void* buffer, size_t count) {
    ArchWhole w;
    w.opened = plat::GzipReadWhole(path, buffer, count, &w.fault, &w.size);
    return w;
}

std::string ArchRefusal(const ArchStream* s) {
    // An empty text stands for no fault; ReportOn and ArchRead both test for that before falling
    // back on words of their own.
    const plat::GzipFault fault = plat::GzipFaultOf(s ? s->gz : nullptr);
    return fault == plat::GzipFault::None ? std::string() : plat::GzipFaultText(fault);
}

int32_t ArchCheckIntact(ArchStream* s) { return plat::GzipIntact(Platform(s)) ? 1 : 0; }
int32_t ArchCheckEnd(ArchStream* s) { return plat::GzipEndsHere(Platform(s)) ? 1 : 0; }

int32_t ArchWriteBlock(const void* data, int32_t count, ArchStream* stream) {
    // Refused before anything is written, so no negative length reaches the stream.
    if (count < 0) {
        ReportOn(stream, "GZWRITE Failure - Wrote %d of %d bytes", 0, count);
        return 0;
    }
    // Lowest byte first, by shifts, so the file does not depend on the machine's byte order: 1000
    // (0x3E8) is stored as E8 03 00 00.
    unsigned char length[4] = {uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), uint8_t(count >> 24)};
    // Counts the length and the data together, in 64 bits because count + 4 can pass the 32-bit
    // limit. If the length fails, the data is not tried.
    int64_t moved = RawWrite(length, 4, stream);
    if (moved == 4) moved += RawWrite(data, count, stream);
    if (moved == int64_t(count) + 4) {
        Report("Wrote %d bytes of %d bytes", int32_t(moved), count + 4);
        return 1;
    }
    ReportOn(stream, "GZWRITE Failure - Wrote %d of %d bytes", int32_t(moved), int32_t(int64_t(count) + 4));
    return 0;
}

int32_t ArchReadBlock(void** buffer, int32_t* size, ArchStream* stream) {
    unsigned char length[4];
    int32_t moved = RawRead(length, 4, stream);
    if (moved != 4) {
        ReportOn(stream, "GZREAD Failure - Read %d of %d bytes", moved, 4);
        return 0;
    }
    // Each byte is widened to unsigned before its shift, so the top byte does not shift into a
    // sign bit. FF FF FF FF comes out as -1 and is refused below.
    int32_t n = int32_t(uint32_t(length[0]) | (uint32_t(length[1]) << 8) | (uint32_t(length[2]) << 16) |
                        (uint32_t(length[3]) << 24));
    Report("Buffer size %d - need %d", *size, n);
    // Checked before any allocation, so a damaged length cannot ask for a huge block; *buffer and
    // *size are still the caller's own values here.
    if (n < 0 || n > kMaxArchBlock) {
        Report("Allocation error - size %d", n, 0);
        return 0;
    }
    // A block with enough room is reused: with *size 100 and a stored length of 40 nothing is
    // reallocated, yet *size comes back as 40. A null buffer goes to the reallocation even for a
    // length of 0.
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
        ReportOn(stream, "GZREAD Failure - Read %d of %d bytes", moved, n + 4);
    }
    *size = n;
    // After a short read the result is 0, but *buffer may already be a new block and *size is the
    // stored length, so callers must keep and free what they get back even on failure.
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
    // Writes the bare input with no length in front, the form ArchTestDecompress reads;
    // ArchTestBlockSave goes through ArchSaveFile and needs ArchTestBlockLoad.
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
    // A gzip file has at least a 10-byte header and an 8-byte trailer, so anything under 18 bytes
    // is refused before the last four are fetched.
    if (fileSize < 18 || !ReadFileBytesAt(g_testInput, trailer, fileSize - 4, 4)) {
        ReportPath("Unable to open %s", g_testInput);
        return 0;
    }
    uint32_t plain = uint32_t(trailer[0]) | (uint32_t(trailer[1]) << 8) | (uint32_t(trailer[2]) << 16) |
                     (uint32_t(trailer[3]) << 24);
    // Compared unsigned, since a size of 0x80000000 or more would turn negative in int32_t. -1
    // marks a size over the limit and skips the allocation, sharing its failure report.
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
    // Starting from null and 0 makes ArchReadBlock allocate the block itself.
    void* data = nullptr;
    int32_t size = 0;
    int32_t ok = 0;
    if (!ArchLoadFile(g_testInput, &data, &size)) {
        ReportPath("ZlibAppDecode failed for input file %s", g_testInput);
    } else {
        ok = WritePlainOutput(OutputName(g_testInput, ".GZX"), data, size);
    }
    // Reached after a failed load as well, because a short read may already have left a block in
    // data.
    CORE_FREE_PTR(data);
    return ok;
}

void ArchResetForTests() { g_testInput.clear(); }
KEZ_REGISTER_TEST_RESET(g_archResetRegistered, Core, &ArchResetForTests);
