// Decimal numbers from files and settings, read with their range checked as
// the digits come in, so that no text can overflow the arithmetic.
#pragma once
#include <cstdint>

enum class NumberRead {
    None,         // no number at p: p is left where it was
    InRange,      // *value is the number
    OutOfRange,   // *value is the nearest end of the range
};

// Reads one number as "%d" would (blanks, a sign, digits) and moves p past
// it; the value is checked against lo..hi (lo <= hi).
NumberRead ReadDecimal(const char*& p, int64_t lo, int64_t hi, int64_t* value);
