// Helpers of the benchmark programs: a display opened as start-up opens it,
// and a subject timed against a baseline of the same bytes in the same run.
// The counter "ratio" is the subject's time over the baseline's;
// "frame_share" is the subject's share of a 60 Hz frame.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "display/display.h"
#include "platform/platform.h"
#include "sprite/sprite.h"

namespace bench {

// Writes a file of a benchmark's own data root, making its folders.
inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void OpenDisplay(int width, int height) {
    static bool headlessChosen = false;
    if (!headlessChosen) {
        // Headless unless asked otherwise: a present then costs only the copy
        // into the presenter's frame.
        setenv("KEZ_HEADLESS", "1", 0);
        headlessChosen = true;
    }
    // The resets clear the start directory as well: a benchmark that chose
    // its data root before opening the display keeps it.
    const std::string start = g_StartDirectory;
    GraphicsResetForTests();
    plat::ResetForTests();
    g_StartDirectory = start;
    DisplayOpenForTests(width, height);
    plat::ShowWindow(g_MainWindow, true);
    for (int i = 0; i < 1024 * 768; ++i) PicPort.pixels[i] = uint8_t(i * 7);
    for (int i = 0; i < 1024 * 768; ++i) ScreenPort.pixels[i] = uint8_t(i * 3);
}

// The process's CPU time and the monotonic wall time, in seconds.
inline double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
inline double WallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs the subject in the benchmark loop and the baseline as many times,
// and reports the ratio of their times. The two take turns in blocks of
// iterations: a machine that slows down or speeds up while the benchmark
// runs (a shared or virtual one, whose clock and neighbours change by the
// second) then weighs on both alike, instead of on whichever ran in the
// slow seconds.
template <class Subject, class Baseline>
void RunWithBaseline(benchmark::State& state, size_t bytes, Subject subject, Baseline baseline) {
    using Clock = std::chrono::steady_clock;
    using Count = benchmark::IterationCount;
    constexpr Count kBlocks = 32;
    const Count total = state.max_iterations;
    const Count block = total > kBlocks ? total / kBlocks : 1;
    double subjectNs = 0, baselineNs = 0;
    Count done = 0, owed = 0;
    auto mark = Clock::now();
    for (auto _ : state) {
        subject();
        benchmark::ClobberMemory();
        if (state.error_occurred()) break;   // its row reports the error; no more timing
        ++done;
        if (++owed < block && done < total) continue;
        const auto s1 = Clock::now();
        state.PauseTiming();
        const auto b0 = Clock::now();
        for (; owed > 0; --owed) {
            baseline();
            benchmark::ClobberMemory();
        }
        const auto b1 = Clock::now();
        subjectNs += std::chrono::duration<double, std::nano>(s1 - mark).count();
        baselineNs += std::chrono::duration<double, std::nano>(b1 - b0).count();
        state.ResumeTiming();
        mark = Clock::now();
    }
    state.counters["ratio"] = baselineNs > 0 ? subjectNs / baselineNs : 0;
    state.counters["frame_share"] = subjectNs / double(state.iterations()) / 16.667e6;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

}  // namespace bench
