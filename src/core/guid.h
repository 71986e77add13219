// GUIDs and their registry text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
// in 16-bit characters, and conversions between 16-bit text and the 8-bit
// text of the ANSI code page (Windows-1252).
#pragma once
#include <cstdint>

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
};

constexpr int32_t E_FAIL = int32_t(0x80004005u);
constexpr int32_t kGuidTextLength = 38;

// Writes the text form and a terminator; 38, or 0 when the buffer holds
// fewer than 39 characters.
int32_t GuidToText(const Guid& guid, char16_t* buffer, int32_t bufferSize);
// 0 on success; E_FAIL when the text does not start with "{" (the GUID is
// left alone) or does not close with "}" after the 16 bytes (the GUID is cleared).
int32_t GuidFromText(const char16_t* text, Guid* guid);
int32_t GuidEqual(const Guid& a, const Guid& b);

// 0 to 15 for "0" to "9", "a" to "f", "A" to "F"; 0 for anything else.
int32_t HexDigitValue(char c);
// Reads count bytes of two hex digits each (first digit high), skipping one
// "-" before each; stores byte i at count - 1 - i when reverse is 1. Never
// moves the cursor past the text's terminator (missing digits read as 0).
void ParseHexBytes(uint8_t* buffer, const char** cursor, int32_t count, int32_t reverse);

// Both write at most size - 1 characters and a terminator and return the
// number of characters written before it. Characters the code page lacks
// become "-".
int32_t WideToAnsi(char* out, const char16_t* text, int32_t size);
int32_t AnsiToWide(char16_t* out, const char* text, int32_t size);
