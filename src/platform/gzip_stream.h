// Gzip streams over the layer's files. Every read goes through one reader,
// which takes a file only as one whole gzip member: its data inflated and its
// trailer's check sum and length matched, nothing before it but its header
// and nothing after it. A stream is checked whole when it opens, so no byte
// of a damaged, cut or lengthened file is ever handed on as good. Writing
// holds the bytes and deflates them whole into a replace-on-close file when
// the stream ends, so a failed write or close leaves the previous file as it
// was.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

struct GzipStream;

// What the reader found wrong with a file.
enum class GzipFault {
    None,
    Empty,       // no byte at all
    NotGzip,     // it does not start as a gzip file
    Damaged,     // its header or compressed data cannot be read
    Cut,         // it ends before its compressed data or its trailer does
    BadCheck,    // its trailer's check sum or length is not that of its data
    Trailing,    // bytes follow its trailer (another member among them)
    TooLarge,    // more than kGzipMaxPlain bytes, packed or inflated
    NoMemory,
};
// The fault in words, for a report that names the file ("its compressed
// data ends early").
std::string GzipFaultText(GzipFault fault);

// The most a file may hold, inflated: the largest file the programs write
// (a menu snapshot) holds under 4 MB.
constexpr uint64_t kGzipMaxPlain = 16u << 20;

// Opens an existing file to read, or a new stream to write (a gzip header
// with no name and no time: the same bytes on every run). Null when the file
// does not open (FileErrorText says why). A file opened to read is inflated
// and checked whole at once; one the reader refuses still gives a stream,
// whose reads fail and whose fault says why.
GzipStream* GzipOpenRead(const std::string& systemPath);
GzipStream* GzipOpenWrite(const std::string& systemPath);
bool GzipIsWriting(const GzipStream* s);
// Why the file read is refused; None for a whole one (and a written stream).
GzipFault GzipFaultOf(const GzipStream* s);

// The bytes read (fewer at the end of the stream), or -1 when the file was
// refused or the stream was opened to write.
int64_t GzipRead(GzipStream* s, void* buffer, int64_t count);

// A whole file read at once by the same reader, straight into the caller's
// buffer: the first `room` bytes it holds go to out, the rest are inflated
// and checked only. False when the file does not open (FileErrorText says
// why); else *fault says whether it is whole and *size how many bytes it
// holds (out's content counts only when it is whole).
bool GzipReadWhole(const std::string& systemPath, void* out, size_t room, GzipFault* fault, uint64_t* size);

// True when the file read is whole (any reader position).
bool GzipIntact(GzipStream* s);
// True when the file read is whole and every byte of it has been read (for
// readers of a format of exact size).
bool GzipEndsHere(GzipStream* s);

// Takes all count bytes, or none: false once a write failed (every later
// write then fails too, and the close keeps the old file). The bytes reach
// the file when the stream ends, so the file's own refusal is told there.
bool GzipWrite(GzipStream* s, const void* data, int64_t count);

// Ends a written stream and puts its file on the disk, so that the close
// only moves it into place; nothing more can be written. False when the
// file refused it (the close then keeps the old file and says why).
bool GzipFinish(GzipStream* s);

// Closes the stream, which is gone in every case. 0 when all went well,
// else zlib's negative code: a refused file read (Z_DATA_ERROR), or a
// written stream that did not take the old file's place (Z_ERRNO); then *why
// (when given) says what was wrong.
int GzipClose(GzipStream* s, std::string* why = nullptr);
// What a code GzipClose gave means, in words ("its compressed data ends
// early"), for reports that name the file.
std::string GzipCodeText(int code);
// Ends the stream without a file: a written stream's new file is dropped
// and the old one stays.
void GzipAbandon(GzipStream* s);

}  // namespace plat
