// Marks a routine that is plain data movement over a whole map or buffer,
// with no branch worth a fuzzer's notice: clang leaves it out of the
// fuzzers' coverage counters, which otherwise cost a hundred times the work.
// The sanitizers still check it.
#pragma once

#if defined(__clang__)
#define KEZ_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define KEZ_NO_COVERAGE
#endif
