// GUID text and code-page conversions.
#include "core/guid.h"

#include <cstring>

namespace {

// Windows-1252 at 0x80 to 0x9F; the five unused bytes stand for themselves.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only 0x80 to 0x9F differ from Unicode in this code page; every other byte has the same number in
// both.
char16_t AnsiToUnit(unsigned char c) { return (c >= 0x80 && c < 0xA0) ? kHigh[c - 0x80] : char16_t(c); }

// The inverse of AnsiToUnit: 0x20AC is found at index 0 and becomes 0x80. The table is searched
// only for units outside the two ranges that map to themselves.
char UnitToAnsi(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return char(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return char(0x80 + i);
    return '-';
}

// The cursor is taken by reference and moves on by two characters, so calls can follow one
// another.
void PutHex(char16_t*& p, uint8_t byte) {
    static const char kDigits[] = "0123456789ABCDEF";
    *p++ = char16_t(kDigits[byte >> 4]);
    *p++ = char16_t(kDigits[byte & 15]);
}

}  // namespace

int32_t GuidToText(const Guid& guid, char16_t* buffer, int32_t bufferSize) {
    if (!buffer || bufferSize < kGuidTextLength + 1) return 0;
    char16_t* p = buffer;
    *p++ = u'{';
    // Highest byte first, whatever the machine's byte order: 0x1234ABCD is written as "1234ABCD".
    for (int shift = 24; shift >= 0; shift -= 8) PutHex(p, uint8_t(guid.data1 >> shift));
    *p++ = u'-';
    PutHex(p, uint8_t(guid.data2 >> 8));
    PutHex(p, uint8_t(guid.data2));
    *p++ = u'-';
    PutHex(p, uint8_t(guid.data3 >> 8));
    PutHex(p, uint8_t(guid.data3));
    *p++ = u'-';
    PutHex(p, guid.data4[0]);
    PutHex(p, guid.data4[1]);
    *p++ = u'-';
    for (int i = 2; i < 8; ++i) PutHex(p, guid.data4[i]);
    *p++ = u'}';
    *p = 0;
    // The terminator is stored without moving p, so the result is 38: 32 digits, 4 dashes and 2
    // braces.
    return int32_t(p - buffer);
}

// A bad character cannot be told from the digit 0, so GuidFromText does not notice wrong digits;
// it checks only the braces.
int32_t HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// With reverse 1, "12345678" is stored as 78 56 34 12, the number's little-endian order.
void ParseHexBytes(uint8_t* buffer, const char** cursor, int32_t count, int32_t reverse) {
    const char* p = *cursor;
    for (int32_t i = 0; i < count; ++i) {
        if (*p == '-') ++p;
        int32_t high = 0, low = 0;
        // The cursor moves only over a character that is there, so short text stops at its
        // terminator.
        if (*p) high = HexDigitValue(*p++);
        if (*p) low = HexDigitValue(*p++);
        buffer[reverse == 1 ? count - 1 - i : i] = uint8_t(high << 4 | low);
    }
    *cursor = p;
}

int32_t GuidFromText(const char16_t* text, Guid* guid) {
    if (!text || !guid) return E_FAIL;
    // Longer text is cut to 63 characters, still more than the 38 a GUID needs.
    char ansi[64];
    WideToAnsi(ansi, text, int32_t(sizeof(ansi)));
    if (ansi[0] != '{') return E_FAIL;
    const char* p = ansi + 1;
    uint8_t d1[4], d2[2], d3[2], d4[8];
    ParseHexBytes(d1, &p, 4, 1);
    ParseHexBytes(d2, &p, 2, 1);
    ParseHexBytes(d3, &p, 2, 1);
    ParseHexBytes(d4, &p, 8, 0);
    // Tested after all 16 bytes, so text too short or too long before the brace fails here;
    // whatever follows the brace is ignored.
    if (*p != '}') {
        *guid = Guid{};
        return E_FAIL;
    }
    // The reversed parts are little-endian in memory.
    guid->data1 = uint32_t(d1[0]) | uint32_t(d1[1]) << 8 | uint32_t(d1[2]) << 16 | uint32_t(d1[3]) << 24;
    guid->data2 = uint16_t(d2[0] | d2[1] << 8);
    guid->data3 = uint16_t(d3[0] | d3[1] << 8);
    std::memcpy(guid->data4, d4, sizeof(d4));
    return 0;
}

int32_t GuidEqual(const Guid& a, const Guid& b) {
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
                   std::memcmp(a.data4, b.data4, sizeof(a.data4)) == 0
               ? 1
               : 0;
}

int32_t WideToAnsi(char* out, const char16_t* text, int32_t size) {
    if (!out || size <= 0) return 0;
    int32_t n = 0;
    if (text) {
        // A surrogate pair takes up two units but gives a single "-". Looking at p[1] is allowed
        // because *p is not the terminator.
        for (const char16_t* p = text; *p && n < size - 1; ++p) {
            char16_t u = *p;
            // A surrogate pair is one character the code page lacks.
            if (u >= 0xD800 && u <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) ++p;
            out[n++] = (u >= 0xD800 && u <= 0xDFFF) ? '-' : UnitToAnsi(u);
        }
    }
    out[n] = 0;
    return n;
}

// One byte gives one unit, so size counts characters of out, not bytes. Null text gives an empty
// string.
int32_t AnsiToWide(char16_t* out, const char* text, int32_t size) {
    if (!out || size <= 0) return 0;
    int32_t n = 0;
    if (text)
        for (const char* p = text; *p && n < size - 1; ++p) out[n++] = AnsiToUnit(static_cast<unsigned char>(*p));
    out[n] = 0;
    return n;
}
