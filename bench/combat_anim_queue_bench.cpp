// One step of the animation queue with 10 effect slots drawn and erased in
// the view, as a ratio to a memcpy of a 640 x 480 frame in the same run.
// Aim: at most 20.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "bench_anim.h"
#include "bench_support.h"
#include "combat/anim_slots.h"
#include "combat/combat.h"
#include "mkdata/mkdata.h"
#include "sprite/sprite.h"

void ResetMapModelForTests();

namespace {

constexpr size_t kFrameBytes = 640 * 480;

void AnimQueueStep(benchmark::State& state) {
    bench::OpenDisplay(640, 480);
    ResetMapModelForTests();
    bench::StartAnimEngineFromSample();
    ResetAnimSlotsForTests();
    ResetAnimQueueForTests();
    CreateCharAnims();
    g_AnimPacing = 0;
    AnimQueue[0] = -1;
    for (int16_t i = 0; i < 10; ++i)
        AnimQueueAdd(int16_t(40 + i), 23, 64, 0, 1, 0, 1, 100 + 40 * i, 150 + 10 * i, int16_t(5 + i), 5, 0,
                     int16_t(5 + i), 5, 0);
    static std::vector<uint8_t> src(kFrameBytes, 3), dst(kFrameBytes);
    bench::RunWithBaseline(state, kFrameBytes, [] {
        // Keep every blast playing so each step draws and erases all ten.
        for (int32_t s = 40; s < 50; ++s)
            if (AnimEngineGetIdleState(s)) {
                AnimEngineSetIdleState(s, 0, 0);
                AnimEngineSetCurrFrame(s, 0);
            }
        StepAnimQueue();
    }, [] { std::memcpy(dst.data(), src.data(), kFrameBytes); });
    AnimEngineResetForTests();
    ResetAnimSlotsForTests();
}
BENCHMARK(AnimQueueStep);

}  // namespace
