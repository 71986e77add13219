// Chance in the rules, the one service every layer draws from for what
// happens (hits, damage, awards, who turns up, the computer's choices): the
// game's deterministic generator and its two streams, the game's logged draw
// `Random` with its tags, its hand-over to the sight worker and its counts,
// the sight worker's record by which a draw knows its thread, and the
// run-time library's generator the few rules of `RandomRange` draw from.
// Every machine of a network game draws the same numbers from the same seed;
// the program seeds it at start-up, and the network's seed broadcast seeds it
// again. What is shown or heard never draws from here: core/chance_shown.h.
#pragma once
#include <cstdint>
#include <cstdio>

struct WorkerThread;

// ---- The generator -----------------------------------------------------------
// An additive (lagged-Fibonacci) generator over 55 values modulo
// 100,000,000.
constexpr int32_t kRandomModulus = 100000000;
constexpr int kRandomTableSize = 55;

// Two streams of the same generator. The main thread's (the first pair),
// and the sight worker's own (the Worker pair): its draws never move the
// main stream, so the main thread draws the same numbers whatever the
// worker drew. The caller keeps one stream from being drawn by two threads
// at once (Random does).
void RandomSeed(int32_t seed);
int32_t RandomNext(int32_t n);       // 0 to n - 1
void RandomSeedWorker(int32_t seed);
int32_t RandomNextWorker(int32_t n);

// The seed as the table takes it: reduced modulo 100,000,000 as an
// unsigned value, so a clock reading with the top bit set seeds the same
// way on every machine.
int32_t RandomReduceSeed(int32_t seed);
// The modular product of the seeding recurrence, in decimal halves.
int32_t RandomMult(int32_t p, int32_t q);

// The main stream's table and index, the worker stream's index (the
// network's table digest, tests).
const int32_t* RandomTable();
int32_t RandomIndex();
int32_t RandomWorkerIndex();
void RandomResetForTests();

// ---- The game's draw ---------------------------------------------------------
// The game's chance draw: 0 to n - 1 (0 for n of 0 or less). The main
// thread draws from the main stream, whose draws network players count and
// compare; the sight worker, and a pass handed over to it wherever it runs,
// from the worker's stream. The engine's own draws never come from here.
int32_t Random(int32_t n);
// Names the caller of the next draws for the log of chance draws.
void RandomSetTag(const char* text);
// The sight hand-off's state for the draws that follow: 0 none, 1 a pass
// handed to the sight worker is running (the main thread must not draw; a
// draw it makes all the same stays its own and is reported), 2 a
// handed-over pass runs on the calling thread. The worker's draws and those
// during 2 come from the worker's stream and are counted as the worker's.
void RandomSetHandOver(int32_t state);

// Seeds both streams and the run-time generator with one value, reduced to
// 0..99,999,999 first (and logged when the traces are open). The stream of
// what is shown and heard keeps its own seed.
void SeedGameRandom(int32_t seed);
void LogRandomSeeds(int32_t seed);
// The draw traces, one per thread (worker first): every draw then writes
// "count: value tag clock" to its thread's stream. Closed, nothing is
// written and tags are not kept. 1 when both streams opened.
int32_t RandomOpenTrace(const char* workerPath, const char* mainPath);
void RandomCloseTrace();
extern std::FILE* g_RandomLogFile;          // the main thread's draw trace
extern std::FILE* g_RandomWorkerLogFile;    // the sight worker's draw trace
int32_t RandomMainDrawCount();
int32_t RandomWorkerDrawCount();
// Both counts to 0, and any hand-over ended.
void RandomResetDrawCounts();

// The sight worker's record (the game creates its thread); a draw on its
// thread is the worker's.
extern WorkerThread g_SightWorker;

// ---- The run-time library's generator ------------------------------------------
// Our own copy, so that every machine draws the same numbers: the classic
// linear congruential rand() with multiplier 214013, increment 2531011 and a
// 15-bit result. A few rules draw from it (who turns up at a mission's
// start, the awards, the front end's random picks), and the builder's every
// chance, as its identity says.
void CrtSrand(uint32_t seed);
int32_t CrtRand();   // 0 to 32767
// rand() % n; 0 for n of 0 or less.
int16_t RandomRange(int16_t n);
// The same arithmetic on a state of the caller's own.
inline int32_t CrtRandNext(uint32_t* state) {
    *state = *state * 214013u + 2531011u;   // wraps modulo 2^32
    return int32_t((*state >> 16) & 0x7FFF);
}

// ---- Tests only --------------------------------------------------------------
// Offered every draw before it is made, with its bound: true when it gives
// the value itself (a scripted draw: no stream moves, the draw is counted).
// Told every tag. Both null in the programs.
extern bool (*g_TestRandomDraw)(int32_t n, int32_t* value);
extern void (*g_TestRandomTag)(const char* text);
