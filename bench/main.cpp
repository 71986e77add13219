// The benchmark program's entry: Google Benchmark's own, with one line more
// per benchmark that reports a "ratio" counter, printed after the table as
// "ratio <benchmark> <value>", so a check reads every subject the same way.
// The benchmarks run the libraries with the headless program installed (a
// benchmark of a program installs that program itself).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

#include "core/shell.h"

namespace {

class RatioLines : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, as the library's own entry chooses.
    RatioLines() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Color : OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto found = run.counters.find("ratio");
            if (found != run.counters.end() && run.run_type == Run::RT_Iteration)
                lines_.emplace_back(run.benchmark_name(), double(found->second));
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, value] : lines_) std::printf("ratio %s %.3f\n", name.c_str(), value);
        std::fflush(stdout);
    }

private:
    std::vector<std::pair<std::string, double>> lines_;
};

}  // namespace

int main(int argc, char** argv) {
    static HeadlessProgram program;
    g_ProgramSeat.Use(&program);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioLines lines;
    benchmark::RunSpecifiedBenchmarks(&lines);
    benchmark::Shutdown();
    return 0;
}
