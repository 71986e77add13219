/*
 * Converts text between UTF-8 and Latin-1. One decoder takes a single character off the front of a
 * view, and both functions that read UTF-8 loop over it, stepping on by the length it reports.
 * That length is never zero, even for a bad byte, so the loops end. Nothing is kept between calls.
 */
#include "platform/latin1.h"

#include <cstdint>

namespace plat {
namespace {

struct Decoded {
    uint32_t cp = 0;
    size_t length = 1;   // bytes taken, at least one
    bool valid = false;
};

// The character at the front of `s` (not empty). The second byte's range
// rules out overlong forms, surrogates and code points past U+10FFFF.
Decoded DecodeFront(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    if (lead < 0x80) return {lead, 1, true};
    int extra = 0;
    uint32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    // C0 and C1 could only begin overlong forms of ASCII, so they end up invalid, as a stray
    // continuation byte does.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, cp = lead & 0x0Fu;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, cp = lead & 0x07u;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return {};
    }
    size_t n = 1;
    for (int k = 0; k < extra; ++k, ++n) {
        if (n >= s.size()) return {0, n, false};
        const auto c = static_cast<unsigned char>(s[n]);
        // The breaking byte is not counted: C3 41 gives length 1, and 41 is decoded next as "A".
        if (c < lo || c > hi) return {0, n, false};
        lo = 0x80, hi = 0xBF;
        cp = (cp << 6) | (c & 0x3Fu);
    }
    return {cp, n, true};
}

}  // namespace

std::string Latin1FromUtf8(std::string_view utf8, Latin1Policy policy) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const Decoded d = DecodeFront(utf8.substr(i));
        i += d.length;
        if (!d.valid) {
            if (policy == Latin1Policy::Name) return std::string(utf8);
            continue;
        }
        if (d.cp > 0xFF) {
            if (policy == Latin1Policy::Name) out += '?';
            continue;
        }
        // Code points 80 to 9F do not count as control characters here and are kept under every
        // policy.
        const bool control = d.cp < 0x20 || d.cp == 0x7F;
        if (!control || policy != Latin1Policy::Typed) out += char(d.cp);
    }
    return out;
}

std::string Utf8FromLatin1(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out += char(c);
        } else {
            // Two bytes hold any value from 80 to FF: E9 becomes C3 A9.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Utf8FromName(std::string_view name) {
    for (size_t i = 0; i < name.size();) {
        const Decoded d = DecodeFront(name.substr(i));
        // One bad sequence anywhere turns the whole name to Latin-1, so the two readings never
        // mix.
        if (!d.valid) return Utf8FromLatin1(name);
        i += d.length;
    }
    return std::string(name);
}

}  // namespace plat
