// Gzip streams over the layer's files. Reading goes through zlib's gzip
// reader (a file that is no gzip stream reads as its plain bytes, as zlib
// reads it, straight from the file); writing holds the bytes and deflates
// them whole into a replace-on-close file when the stream ends, so a failed
// write or close leaves the previous file as it was.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

struct GzipStream;

// Opens an existing file to read, or a new stream to write (a gzip header
// with no name and no time: the same bytes on every run). Null when the file
// does not open.
GzipStream* GzipOpenRead(const std::string& systemPath);
GzipStream* GzipOpenWrite(const std::string& systemPath);
bool GzipIsWriting(const GzipStream* s);

// The bytes read (fewer at the end of the stream), or -1 when the stream is
// damaged or was opened to write.
int64_t GzipRead(GzipStream* s, void* buffer, int64_t count);
// Reads a whole file that is one gzip member with a plain header (as the
// writer here makes them) holding exactly size bytes, into out, at once.
// False for any other file, or one that does not open, with out's content
// unspecified: a stream read of it then says what is wrong.
bool GzipReadWhole(const std::string& systemPath, void* out, size_t size);

// True when nothing read so far was damaged and the stream either ends
// cleanly here or goes on (reads one byte ahead).
bool GzipIntact(GzipStream* s);
// True when nothing read so far was damaged and the stream ends cleanly
// here: one more byte, or a damaged rest, makes it false (for readers of a
// format of exact size).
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
// else zlib's negative code: a damaged read stream, or a written stream that
// did not take the old file's place (Z_ERRNO); then *why (when given) says
// what the file refused.
int GzipClose(GzipStream* s, std::string* why = nullptr);
// What a code GzipClose gave means, in words ("its compressed data ends
// early"), for reports that name the file.
std::string GzipCodeText(int code);
// Ends the stream without a file: a written stream's new file is dropped
// and the old one stays.
void GzipAbandon(GzipStream* s);

}  // namespace plat
