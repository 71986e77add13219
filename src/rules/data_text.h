// Small helpers shared by the readers of the rules' text data files: words,
// ASCII upper case and decimal numbers with defined 16-bit results.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rulesdata {

// Upper case for ASCII letters only; other bytes (names in any encoding)
// stay as they are, whatever the locale.
std::string UpperAscii(std::string s);
void UpperAscii(char* s);

// The words of a line split at any of the separator characters; empty words
// are dropped.
std::vector<std::string> SplitWords(const std::string& line, const char* separators);

// A decimal number at the start of text (an optional "-" when sign is
// allowed), saturated to -32768..32767; 0 when there are no digits. *end,
// when given, receives the first character not read.
int16_t ParseDecimal16(const char* text, bool sign, const char** end = nullptr);

// Whether the whole word is a decimal number (an optional leading "-").
bool IsDecimalWord(const std::string& word);

}  // namespace rulesdata
