// The bytes a gzip stream holds (a map file, the options file): a test
// compares what two writes put into it rather than their compressed form.
#pragma once
#include <zlib.h>

#include <string>

namespace testsupport {

// Empty when the bytes are not a whole gzip stream.
inline std::string Gunzip(const std::string& gz) {
    std::string out;
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    z.avail_in = uInt(gz.size());
    char buffer[65536];
    int r = Z_OK;
    while (r == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        r = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    return r == Z_STREAM_END ? out : std::string();
}

}  // namespace testsupport
