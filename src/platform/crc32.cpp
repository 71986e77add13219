#include "platform/crc32.h"

#include <libdeflate.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace plat {

namespace {

#if defined(__x86_64__)
// A map or a saved game is a megabyte and more, its check sum a sixth of a
// whole-file read through libdeflate's, which folds 16 bytes a step. Where
// the processor multiplies carry-less in 32-byte registers, 128 bytes at a
// time are folded in four of them, then the eight 16-byte lanes into one,
// and that reduced to the 32-bit sum as libdeflate reduces its own; what is
// left after the last whole 16 bytes goes on through libdeflate.
//
// The constants are x^e mod P for the gzip polynomial P, bit-reflected and
// shifted up by one, as the folds of a reflected sum take them: each
// 16-byte lane moves 1024 bits on (e = 1056 and 992) in the main loop, 128
// bits (e = 160 and 96) to meet the next lane; then 64 and 32 bits down to
// the sum (e = 64), and Barrett's reduction by P and its inverse.
constexpr uint64_t kFold1024Low = 0x1e88ef372, kFold1024High = 0x14a7fe880;
constexpr uint64_t kFold128Low = 0x1751997d0, kFold128High = 0x0ccaa009e;
constexpr uint64_t kFold32 = 0x163cd6124;
constexpr uint64_t kPoly = 0x1db710641, kPolyInverse = 0x1f7011641;

[[gnu::target("pclmul,sse4.1")]] inline __m128i Fold128(__m128i x, __m128i next, __m128i k) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

[[gnu::target("avx2,pclmul,vpclmulqdq"), gnu::always_inline]] inline __m256i Fold1024(__m256i x, const __m256i* next,
                                                                               __m256i k) {
    return _mm256_xor_si256(
        _mm256_xor_si256(_mm256_clmulepi64_epi128(x, k, 0x00), _mm256_clmulepi64_epi128(x, k, 0x11)),
        _mm256_loadu_si256(next));
}

// The sum of size bytes, a multiple of 128 and at least 128, from the
// running (not inverted) sum.
[[gnu::target("avx2,pclmul,vpclmulqdq,sse4.1")]] uint32_t FoldWide(uint32_t running, const uint8_t* p, size_t size) {
    const __m256i* in = reinterpret_cast<const __m256i*>(p);
    __m256i a0 = _mm256_loadu_si256(in), a1 = _mm256_loadu_si256(in + 1), a2 = _mm256_loadu_si256(in + 2),
            a3 = _mm256_loadu_si256(in + 3);
    a0 = _mm256_xor_si256(a0, _mm256_zextsi128_si256(_mm_cvtsi32_si128(int(running))));
    const __m256i k = _mm256_setr_epi64x(int64_t(kFold1024Low), int64_t(kFold1024High), int64_t(kFold1024Low),
                                         int64_t(kFold1024High));
    for (size_t left = size - 128; left >= 128; left -= 128) {
        in += 4;
        a0 = Fold1024(a0, in, k);
        a1 = Fold1024(a1, in + 1, k);
        a2 = Fold1024(a2, in + 2, k);
        a3 = Fold1024(a3, in + 3, k);
    }
    const __m128i k128 = _mm_set_epi64x(int64_t(kFold128High), int64_t(kFold128Low));
    __m128i x = _mm256_castsi256_si128(a0);
    x = Fold128(x, _mm256_extracti128_si256(a0, 1), k128);
    x = Fold128(x, _mm256_castsi256_si128(a1), k128);
    x = Fold128(x, _mm256_extracti128_si256(a1, 1), k128);
    x = Fold128(x, _mm256_castsi256_si128(a2), k128);
    x = Fold128(x, _mm256_extracti128_si256(a2, 1), k128);
    x = Fold128(x, _mm256_castsi256_si128(a3), k128);
    x = Fold128(x, _mm256_extracti128_si256(a3, 1), k128);
    // 128 bits to 64, with 32 zero bits taken in.
    x = _mm_xor_si128(_mm_srli_si128(x, 8), _mm_clmulepi64_si128(k128, x, 0x01));
    // 64 to 32 bits on.
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
    x = _mm_xor_si128(_mm_srli_si128(x, 4),
                      _mm_clmulepi64_si128(_mm_and_si128(x, mask32), _mm_set_epi64x(0, int64_t(kFold32)), 0x00));
    // Barrett's reduction to the 32-bit sum.
    const __m128i poly = _mm_set_epi64x(int64_t(kPolyInverse), int64_t(kPoly));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, mask32), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), poly, 0x00);
    return uint32_t(_mm_extract_epi32(_mm_xor_si128(t, x), 1));
}

bool HasWideFold() {
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul") &&
                            __builtin_cpu_supports("vpclmulqdq");
    return has;
}
#endif

}  // namespace

uint32_t Crc32(uint32_t crc, const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
#if defined(__x86_64__)
    // Below a few kilobytes the set-up outweighs the gain.
    if (size >= 4096 && HasWideFold()) {
        const size_t wide = size & ~size_t(127);
        crc = ~FoldWide(~crc, p, wide);
        p += wide;
        size -= wide;
    }
#endif
    return uint32_t(libdeflate_crc32(crc, p, size));
}

}  // namespace plat
