// Word, case and number helpers of the rules' text readers.
#include "rules/data_text.h"

#include <cstring>

namespace rulesdata {

// Splits, upper-cases and parses words of text data without depending on the locale.
// ParseDecimal16 saturates instead of failing, while IsDecimalWord checks the spelling of a whole
// word but not its range.
std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

void UpperAscii(char* s) {
    for (; *s; ++s)
        if (*s >= 'a' && *s <= 'z') *s = char(*s - 'a' + 'A');
}

std::vector<std::string> SplitWords(const std::string& line, const char* separators) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        // strchr also finds the terminating zero of separators, so without the second test a zero
        // byte in the line would split a word.
        if (std::strchr(separators, c) && c != '\0') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

int16_t ParseDecimal16(const char* text, bool sign, const char** end) {
    const char* p = text;
    bool negative = false;
    if (sign && *p == '-') {
        negative = true;
        ++p;
    }
    int32_t value = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') {
        // Later digits are consumed but no longer added once value passes 40000, so it cannot
        // overflow: 99999999 stops at 99999 and returns 32767.
        if (value <= 40000) value = value * 10 + (*p - '0');
        ++p;
    }
    if (p == digits) p = text;   // no number read
    if (end) *end = p;
    if (negative) value = -value;
    if (value > 32767) value = 32767;
    if (value < -32768) value = -32768;
    return int16_t(value);
}

bool IsDecimalWord(const std::string& word) {
    size_t i = (!word.empty() && word[0] == '-') ? 1 : 0;
    if (i >= word.size()) return false;
    for (; i < word.size(); ++i)
        if (word[i] < '0' || word[i] > '9') return false;
    return true;
}

}  // namespace rulesdata
