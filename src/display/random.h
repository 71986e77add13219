// The game's deterministic generator: an additive (lagged-Fibonacci)
// generator over 55 values modulo 100,000,000, and RandomRange over the
// run-time library's generator. Every machine of a network game draws the
// same numbers from the same seed.
#pragma once
#include <cstdint>

constexpr int32_t kRandomModulus = 100000000;
constexpr int kRandomTableSize = 55;

// Two streams of the same generator. The main thread's: both of the first
// two pairs work on its one table and index. The sight worker's own (the
// Worker pair): its draws never move the main stream, so the main thread
// draws the same numbers whatever the worker drew. The caller keeps one
// stream from being drawn by two threads at once.
void RandomSeed(int32_t seed);
void RandomSeedMain(int32_t seed);
int32_t RandomNext(int32_t n);       // 0 to n - 1
int32_t RandomNextMain(int32_t n);
void RandomSeedWorker(int32_t seed);
int32_t RandomNextWorker(int32_t n);
// rand() % n of the run-time library's generator; 0 for n of 0 or less.
int16_t RandomRange(int16_t n);

// The seed as the table takes it: reduced modulo 100,000,000 as an
// unsigned value, so a clock reading with the top bit set seeds the same
// way on every machine.
int32_t RandomReduceSeed(int32_t seed);
// The modular product of the seeding recurrence, in decimal halves.
int32_t RandomMult(int32_t p, int32_t q);

// Tests: the main stream's table and index, the worker stream's index.
const int32_t* RandomTable();
int32_t RandomIndex();
int32_t RandomWorkerIndex();
void RandomResetForTests();
