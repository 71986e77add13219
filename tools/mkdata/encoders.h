// Writers of the picture formats the display layer reads: PCX pictures, FLC
// animations and colour-cycle tables. The sample data root and the tests'
// fixtures are made with them; they share no code with the readers or the
// game's own screen-shot writer, so each checks the other.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "display/flc.h"   // the chunk types
#include "mkdata/mkdata.h"

namespace mkdata {

inline void PutLE16(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v & 0xFF);
    b[at + 1] = uint8_t((v >> 8) & 0xFF);
}
inline void PutLE32(Bytes& b, size_t at, uint32_t v) {
    PutLE16(b, at, v & 0xFFFF);
    PutLE16(b, at + 2, v >> 16);
}
inline void AppendLE16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v & 0xFF));
    b.push_back(uint8_t((v >> 8) & 0xFF));
}
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// ---- PCX ----------------------------------------------------------------------
// An 8-bit picture of width x height pixels (rows top-down) with its 256 RGB
// triples. Each row is padded with index 0 to bytesPerLine (0: the width, as
// the game writes; tools that follow the format pad rows to even). Runs are
// written only from three equal pixels on, and never across a row.
inline Bytes EncodePcx(int width, int height, const uint8_t* pixels, const Bytes& rgb, int bytesPerLine = 0,
                       int xMin = 0, int yMin = 0) {
    if (bytesPerLine <= 0) bytesPerLine = width;
    Bytes out(128, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    PutLE16(out, 4, uint32_t(xMin));
    PutLE16(out, 6, uint32_t(yMin));
    PutLE16(out, 8, uint32_t(xMin + width - 1));
    PutLE16(out, 10, uint32_t(yMin + height - 1));
    PutLE16(out, 12, 72);
    PutLE16(out, 14, 72);
    out[65] = 1;
    PutLE16(out, 66, uint32_t(bytesPerLine));
    PutLE16(out, 68, 1);
    std::vector<uint8_t> row(size_t(bytesPerLine), 0);
    for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        std::copy(pixels + size_t(y) * width, pixels + size_t(y + 1) * width, row.begin());
        for (int x = 0; x < bytesPerLine;) {
            uint8_t v = row[size_t(x)];
            int run = 1;
            while (x + run < bytesPerLine && run < 63 && row[size_t(x + run)] == v) ++run;
            if (run < 3) run = 1;
            if (run >= 3 || v >= 0xC0) out.push_back(uint8_t(0xC0 | run));
            out.push_back(v);
            x += run;
        }
    }
    out.push_back(12);
    out.insert(out.end(), rgb.begin(), rgb.begin() + std::min<size_t>(rgb.size(), 768));
    out.resize(out.size() + (768 - std::min<size_t>(rgb.size(), 768)), 0);
    return out;
}

// ---- FLC ----------------------------------------------------------------------
// A chunk: its 6-byte header (size including the header, type), then data.
// A LITERAL chunk's size field says 2 bytes fewer than the chunk holds, as
// the paint program that makes cels writes it.
inline Bytes FlcChunk(uint16_t type, const Bytes& data) {
    Bytes out(6, 0);
    const size_t shortfall = type == kFlcLiteral ? size_t(kFlcLiteralSizeShortfall) : 0;
    PutLE32(out, 0, uint32_t(data.size() + 6 - shortfall));
    PutLE16(out, 4, type);
    Append(out, data);
    return out;
}

// A frame: its 16-byte header (size, 0xF1FA, chunk count), then the chunks.
inline Bytes FlcFrame(const std::vector<Bytes>& chunks) {
    Bytes out(16, 0);
    for (const Bytes& c : chunks) Append(out, c);
    PutLE32(out, 0, uint32_t(out.size()));
    PutLE16(out, 4, 0xF1FA);
    PutLE16(out, 6, uint32_t(chunks.size()));
    return out;
}

// The 128-byte file header; the first frame follows it.
inline Bytes FlcHeader(int width, int height, int frames, uint32_t speedMs, uint32_t fileSize, uint32_t frame2) {
    Bytes out(128, 0);
    PutLE32(out, 0, fileSize);
    PutLE16(out, 4, 0xAF12);
    PutLE16(out, 6, uint32_t(frames));
    PutLE16(out, 8, uint32_t(width));
    PutLE16(out, 10, uint32_t(height));
    PutLE16(out, 12, 8);   // bits a pixel
    PutLE16(out, 14, 3);
    PutLE32(out, 16, speedMs);
    PutLE16(out, 38, 1);   // aspect
    PutLE16(out, 40, 1);
    PutLE32(out, 80, 128);
    PutLE32(out, 84, frame2);
    return out;
}

// COLOR_256 with one packet for the colours first to first + count - 1
// (count 256 is written as 0).
inline Bytes FlcColorData(const Bytes& rgb, int first = 0, int count = 256) {
    Bytes out;
    AppendLE16(out, 1);
    out.push_back(uint8_t(first));
    out.push_back(uint8_t(count & 0xFF));
    out.insert(out.end(), rgb.begin() + first * 3, rgb.begin() + (first + count) * 3);
    return out;
}

inline Bytes FlcLiteralData(const uint8_t* px, int width, int height) {
    return Bytes(px, px + size_t(width) * height);
}

inline Bytes FlcByteRunData(const uint8_t* px, int width, int height) {
    Bytes out;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = px + size_t(y) * width;
        size_t countAt = out.size();
        out.push_back(0);
        int packets = 0;
        for (int x = 0; x < width; ++packets) {
            int run = 1;
            while (x + run < width && run < 127 && row[x + run] == row[x]) ++run;
            if (run >= 3) {
                out.push_back(uint8_t(run));
                out.push_back(row[x]);
                x += run;
                continue;
            }
            // Literal pixels up to the next run of three.
            int n = 0;
            while (x + n < width && n < 128) {
                if (x + n + 2 < width && row[x + n] == row[x + n + 1] && row[x + n] == row[x + n + 2]) break;
                ++n;
            }
            out.push_back(uint8_t(-n));
            out.insert(out.end(), row + x, row + x + n);
            x += n;
        }
        out[countAt] = uint8_t(packets & 0xFF);
    }
    return out;
}

// DELTA_FLC from prev to cur: unchanged lines are skipped, changed words go
// as literal or repeat packets; an odd width's last pixel, which no word
// holds, goes in its own word before the line's packets.
inline Bytes FlcDeltaData(const uint8_t* prev, const uint8_t* cur, int width, int height) {
    Bytes out;
    AppendLE16(out, 0);   // line count, filled in below
    int lines = 0, skipped = 0;
    const int pairs = width / 2;
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = prev + size_t(y) * width;
        const uint8_t* c = cur + size_t(y) * width;
        if (std::equal(p, p + width, c)) {
            ++skipped;
            continue;
        }
        for (; skipped > 0; skipped -= std::min(skipped, 16384)) AppendLE16(out, uint32_t(0x10000 - std::min(skipped, 16384)));
        bool lastChanged = (width & 1) && p[width - 1] != c[width - 1];
        if (lastChanged) AppendLE16(out, 0x8000u | c[width - 1]);
        Bytes packets;
        int count = 0, pos = 0;
        auto skipTo = [&](int col) {
            while (col - pos > 255) {
                packets.push_back(255);
                packets.push_back(0);
                pos += 255;
                ++count;
            }
        };
        auto wordAt = [&](int i) { return uint16_t(c[2 * i] | (c[2 * i + 1] << 8)); };
        for (int i = 0; i < pairs;) {
            if (p[2 * i] == c[2 * i] && p[2 * i + 1] == c[2 * i + 1]) {
                ++i;
                continue;
            }
            skipTo(2 * i);
            int skip = 2 * i - pos;
            int run = 1;
            while (i + run < pairs && run < 128 && wordAt(i + run) == wordAt(i)) ++run;
            if (run >= 2) {
                packets.push_back(uint8_t(skip));
                packets.push_back(uint8_t(-run));
                packets.push_back(c[2 * i]);
                packets.push_back(c[2 * i + 1]);
            } else {
                int n = 0;
                while (i + n < pairs && n < 127 && !(p[2 * (i + n)] == c[2 * (i + n)] && p[2 * (i + n) + 1] == c[2 * (i + n) + 1])) {
                    if (n > 0 && i + n + 1 < pairs && wordAt(i + n) == wordAt(i + n + 1)) break;
                    ++n;
                }
                run = n;
                packets.push_back(uint8_t(skip));
                packets.push_back(uint8_t(n));
                packets.insert(packets.end(), c + 2 * i, c + 2 * (i + n));
            }
            ++count;
            i += run;
            pos = 2 * i;
        }
        AppendLE16(out, uint32_t(count));
        Append(out, packets);
        ++lines;
    }
    PutLE16(out, 0, uint32_t(lines));
    return out;
}

// DELTA_FLI from prev to cur, byte by byte as the older animation format's
// encoders write it: the first changed line and the count of lines to the
// last changed one, then per line a byte count of packets, each a skip byte
// and a signed count: so many bytes copied, or (negative) one byte
// repeated. Gaps over 255 go as packets that skip and write nothing.
inline Bytes FlcDeltaFliData(const uint8_t* prev, const uint8_t* cur, int width, int height) {
    auto same = [&](int y) {
        return std::equal(prev + size_t(y) * width, prev + size_t(y + 1) * width, cur + size_t(y) * width);
    };
    int first = 0, last = height - 1;
    while (first < height && same(first)) ++first;
    while (last > first && same(last)) --last;
    Bytes out;
    AppendLE16(out, uint32_t(first < height ? first : 0));
    AppendLE16(out, uint32_t(first < height ? last - first + 1 : 0));
    for (int y = first; y <= last && first < height; ++y) {
        const uint8_t* p = prev + size_t(y) * width;
        const uint8_t* c = cur + size_t(y) * width;
        Bytes packets;
        int count = 0;
        for (int x = 0, pos = 0; x < width;) {
            if (p[x] == c[x]) {
                ++x;
                continue;
            }
            for (; x - pos > 255; pos += 255, ++count) packets.insert(packets.end(), {255, 0});
            const uint8_t skip = uint8_t(x - pos);
            int run = 1;
            while (x + run < width && run < 127 && c[x + run] == c[x]) ++run;
            if (run >= 3) {
                packets.insert(packets.end(), {skip, uint8_t(-run), c[x]});
            } else {
                run = 0;
                while (x + run < width && run < 127 && p[x + run] != c[x + run]) {
                    if (run > 0 && x + run + 2 < width && c[x + run] == c[x + run + 1] && c[x + run] == c[x + run + 2])
                        break;
                    ++run;
                }
                packets.push_back(skip);
                packets.push_back(uint8_t(run));
                packets.insert(packets.end(), c + x, c + x + run);
            }
            x += run;
            pos = x;
            ++count;
        }
        if (count > 255) {
            // Too many packets for the line's count: the whole line copied.
            packets.clear();
            count = 0;
            for (int x = 0; x < width; x += 127, ++count) {
                const int n = std::min(127, width - x);
                packets.push_back(0);
                packets.push_back(uint8_t(n));
                packets.insert(packets.end(), c + x, c + x + n);
            }
        }
        out.push_back(uint8_t(count));
        Append(out, packets);
    }
    return out;
}

// One frame of an animation: its pixels and, when not empty, a palette.
struct FlcFrameSpec {
    Bytes pixels;   // width x height
    Bytes rgb;      // 768 bytes, or empty: the palette stays
    enum class Kind { Auto, ByteRun, Literal, Delta, DeltaFli, Black } kind = Kind::Auto;
};

// A whole file: the first frame as BYTE_RUN, the others as DELTA_FLC from
// the frame before (unless a frame asks for another kind).
inline Bytes EncodeFlc(int width, int height, uint32_t speedMs, const std::vector<FlcFrameSpec>& frames) {
    std::vector<Bytes> encoded;
    Bytes previous(size_t(width) * height, 0);
    for (size_t f = 0; f < frames.size(); ++f) {
        const FlcFrameSpec& s = frames[f];
        std::vector<Bytes> chunks;
        if (!s.rgb.empty()) chunks.push_back(FlcChunk(kFlcColor256, FlcColorData(s.rgb)));
        FlcFrameSpec::Kind kind = s.kind;
        if (kind == FlcFrameSpec::Kind::Auto) kind = f == 0 ? FlcFrameSpec::Kind::ByteRun : FlcFrameSpec::Kind::Delta;
        const uint8_t* px = s.pixels.data();
        switch (kind) {
            case FlcFrameSpec::Kind::ByteRun:
                chunks.push_back(FlcChunk(kFlcByteRun, FlcByteRunData(px, width, height)));
                break;
            case FlcFrameSpec::Kind::Literal:
                chunks.push_back(FlcChunk(kFlcLiteral, FlcLiteralData(px, width, height)));
                break;
            case FlcFrameSpec::Kind::Black: chunks.push_back(FlcChunk(kFlcBlack, {})); break;
            case FlcFrameSpec::Kind::DeltaFli:
                if (!std::equal(previous.begin(), previous.end(), px))
                    chunks.push_back(FlcChunk(kFlcDeltaFli, FlcDeltaFliData(previous.data(), px, width, height)));
                break;
            default:
                if (!std::equal(previous.begin(), previous.end(), px))
                    chunks.push_back(FlcChunk(kFlcDeltaFlc, FlcDeltaData(previous.data(), px, width, height)));
                break;
        }
        if (kind != FlcFrameSpec::Kind::Black) previous.assign(px, px + previous.size());
        encoded.push_back(FlcFrame(chunks));
    }
    size_t total = 128;
    for (const Bytes& e : encoded) total += e.size();
    uint32_t frame2 = encoded.empty() ? 128 : uint32_t(128 + encoded[0].size());
    Bytes out = FlcHeader(width, height, int(frames.size()), speedMs, uint32_t(total), frame2);
    for (const Bytes& e : encoded) Append(out, e);
    return out;
}

// ---- Colour-cycle table -------------------------------------------------------------
struct CycleRange {
    int start, end, active, delay, chance;
};
// Five labelled lines a range; "~" ends the table.
inline std::string CycleTableText(const std::vector<CycleRange>& ranges, const std::string& title = "") {
    std::string out;
    if (!title.empty()) out += "# " + title + "\r\n";
    for (size_t i = 0; i < ranges.size(); ++i) {
        const CycleRange& r = ranges[i];
        out += "# range " + std::to_string(i) + "\r\n";
        out += "Start: " + std::to_string(r.start) + "\r\n";
        out += "End: " + std::to_string(r.end) + "\r\n";
        out += "Active: " + std::to_string(r.active) + "\r\n";
        out += "Delay: " + std::to_string(r.delay) + "\r\n";
        out += "Chance: " + std::to_string(r.chance) + "\r\n";
    }
    out += "~\r\n";
    return out;
}

}  // namespace mkdata
