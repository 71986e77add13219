// Gzip streams. Every file the system writes and reads back is a gzip stream
// of fixed-size fields; each read and write moves exactly the bytes asked for
// or is reported. A stream written from scratch replaces the old file only
// when every write and the close succeeded.
#pragma once
#include <cstdint>
#include <string>

#include "platform/gzip_stream.h"

struct ArchStream;

// mode "rb" or "wb"; null when the file does not open (plat::FileErrorText
// says why).
ArchStream* ArchOpen(const std::string& path, const char* mode);
// The file a system path names, as a user finds it on disk (for reports).
std::string ArchShownPath(const std::string& path);
// The file a stream's reports name, when it is not the file opened: a stream
// written under a staged or temporary name is reported by the name the
// user knows.
void ArchSetShownName(ArchStream* stream, const std::string& path);
// 1 closed; 0 when the stream reports an error, a write failed or the new
// file could not take the old one's place (reported through LogErr). The
// stream is gone in every case.
int32_t ArchClose(ArchStream* stream);
// The same close, saying nothing: 0 with *why the problem, for a caller
// that tells it with more (a set of files written together).
int32_t ArchCloseQuietly(ArchStream* stream, std::string* why);
// What a failed save says, once, of the file the user chose: why, and that
// the file (or files) there before are kept, or that nothing was written
// where there was none.
std::string ArchSaveFailure(const std::string& path, const std::string& why, bool existed, bool files);
// Ends a stream being written and puts its file on the disk ahead of the
// close, which then only moves it into place. 0 when that failed; the close
// then keeps the old file and reports why.
int32_t ArchFinish(ArchStream* stream);
// Ends a stream without a file: a stream being written leaves the old file
// as it was. The stream is gone.
void ArchAbandon(ArchStream* stream);
// While one lives, this thread's failed reads go to the log rather than a
// box: for a scan that tries every file of a folder and passes over the
// damaged ones, which would otherwise raise a box each.
class ArchQuietReads {
public:
    ArchQuietReads();
    ~ArchQuietReads();
    ArchQuietReads(const ArchQuietReads&) = delete;
    ArchQuietReads& operator=(const ArchQuietReads&) = delete;
};
// True while an ArchQuietReads lives on this thread.
bool ArchReadsQuiet();
int32_t ArchWrite(const void* data, int32_t count, ArchStream* stream);
int32_t ArchRead(void* buffer, int32_t count, ArchStream* stream);
// A whole file read at once, by the reader every stream reads with, straight
// into buffer (count bytes of room). Silent: the caller says what it means.
struct ArchWhole {
    bool opened = false;    // false: plat::FileErrorText says why
    plat::GzipFault fault = plat::GzipFault::None;
    uint64_t size = 0;      // the bytes the file holds; the first of them in buffer
};
ArchWhole ArchReadWhole(const std::string& path, void* buffer, size_t count);
// Why the file a stream reads was refused ("it is cut short: ..."); empty
// for a whole one.
std::string ArchRefusal(const ArchStream* stream);
// 1 when the file read is whole (whatever has been read of it).
int32_t ArchCheckIntact(ArchStream* stream);
// 1 when the file read is whole and every byte of it has been read; 0 when
// more data follows or it was refused (for formats of exact size).
int32_t ArchCheckEnd(ArchStream* stream);

// Blocks: a 32-bit length, then the data.
constexpr int32_t kMaxArchBlock = 64 << 20;
int32_t ArchWriteBlock(const void* data, int32_t count, ArchStream* stream);
// buffer: a block from CORE_ALLOC_PTR (or null) of *size bytes; grown with
// CORE_REALLOC_PTR when the stored length needs more. *size receives the
// stored length.
int32_t ArchReadBlock(void** buffer, int32_t* size, ArchStream* stream);
int32_t ArchSaveFile(const std::string& path, const void* data, int32_t count);
int32_t ArchLoadFile(const std::string& path, void** buffer, int32_t* size);

// Test tools (no caller): they take their input from this path.
void ArchSetTestInput(const std::string& path);
void ArchResetForTests();
int32_t ArchTestCompress();     // input -> "<input>.GZ" stream
int32_t ArchTestDecompress();   // stream -> "<input>.GZX" plain file
int32_t ArchTestBlockSave();    // input -> "<input>.GZ" block file
int32_t ArchTestBlockLoad();    // block file -> "<input>.GZX" plain file
