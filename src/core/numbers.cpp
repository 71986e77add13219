/*
 * Gathers the digits as an unsigned magnitude, held against a limit chosen by the sign, then
 * applies the sign and clamps to the range.
 */
#include "core/numbers.h"

namespace {
bool IsNumberBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

NumberRead ReadDecimal(const char*& p, int64_t lo, int64_t hi, int64_t* value) {
    const char* q = p;
    while (IsNumberBlank(*q)) ++q;
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    if (*q < '0' || *q > '9') return NumberRead::None;
    // The magnitude stops growing once it is past the range; the digits are
    // still passed over.
    const uint64_t limit = negative ? (lo < 0 ? uint64_t(-(lo + 1)) + 1 : 0) : (hi > 0 ? uint64_t(hi) : 0);
    uint64_t magnitude = 0;
    bool beyond = false;
    for (; *q >= '0' && *q <= '9'; ++q) {
        if (beyond) continue;
        magnitude = magnitude * 10 + uint64_t(*q - '0');
        if (magnitude > limit) beyond = true;
    }
    p = q;
    if (beyond) {
        *value = negative ? lo : hi;
        return NumberRead::OutOfRange;
    }
    // Taking one off before negating lets a magnitude of 2^63 become the lowest int64_t without
    // overflow.
    const int64_t v = !negative ? int64_t(magnitude) : magnitude == 0 ? 0 : -int64_t(magnitude - 1) - 1;
    // The limit bounds only the sign's own side: with 5..10, "3" passes the loop and is raised to
    // 5 here.
    if (v < lo || v > hi) {
        *value = v < lo ? lo : hi;
        return NumberRead::OutOfRange;
    }
    *value = v;
    return NumberRead::InRange;
}
