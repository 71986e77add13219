// Marks a routine that is plain data movement over a whole map or buffer,
// with no branch worth a fuzzer's notice: clang leaves it out of the
// fuzzers' coverage counters, which otherwise cost a hundred times the work.
// The sanitizers still check it.
#pragma once
#include <cstddef>

#if defined(__clang__)
#define KEZ_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define KEZ_NO_COVERAGE
#endif

#if defined(__SANITIZE_ADDRESS__)
#define KEZ_ADDRESS_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEZ_ADDRESS_CHECKS 1
#endif
#endif

#ifdef KEZ_ADDRESS_CHECKS
#include <sanitizer/asan_interface.h>
// A loop over whole records whose every access lies in ranges the caller
// checks first with CheckWholeRange: AddressSanitizer checks each range
// once instead of each of the loop's million accesses.
#define KEZ_RANGE_CHECKED __attribute__((no_sanitize("address", "coverage")))
// The same for a reader whose branches the fuzzers should still see.
#define KEZ_ADDRESS_RANGE_CHECKED __attribute__((no_sanitize("address")))
// Reports an access to any byte of [p, p + n) that is not in a live object,
// as the first such access of a checked loop would have been reported.
[[gnu::noinline]] inline void CheckWholeRange(const void* p, size_t n) {
    if (const void* bad = __asan_region_is_poisoned(const_cast<void*>(p), n))
        (void)*static_cast<const volatile char*>(bad);
}
#else
#define KEZ_RANGE_CHECKED KEZ_NO_COVERAGE
#define KEZ_ADDRESS_RANGE_CHECKED
inline void CheckWholeRange(const void*, size_t) {}
#endif
