// Reading a 1,000-entry credits file entry by entry, against reading the
// same file's bytes plainly with fread, both from an open file rewound each
// time. Counter "ratio": the reader's time over fread's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"
#include "game/credits_file.h"

namespace {

std::string CreditsOf(int entries) {
    std::string text = "40\n3\n";
    for (int n = 0; n < entries; ++n) {
        if (n % 10 == 0) text += "SPECIAL\n" + std::to_string(n % 40 * 3) + "\nA picture page of the credits\n";
        else text += "TEXT\nSomeone who made the game, and what they did " + std::to_string(n) + "\n";
    }
    return text + "END\n";
}

void BM_credits_parse(benchmark::State& state) {
    const std::string text = CreditsOf(1000);
    std::FILE* f = std::tmpfile();
    if (!f) {
        state.SkipWithError("no temporary file");
        return;
    }
    std::fwrite(text.data(), 1, text.size(), f);
    std::vector<char> buffer(text.size());
    CreditsEntry e;
    bench::RunWithBaseline(
        state, text.size(),
        [&] {
            std::rewind(f);
            int16_t page = 0, step = 0;
            ReadCreditsTimes(f, &page, &step);
            int n = 0;
            while (ReadCreditsEntryFrom(f, &e) != kCreditsEnd) ++n;
            benchmark::DoNotOptimize(n);
        },
        [&] {
            std::rewind(f);
            benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
        });
    std::fclose(f);
}
BENCHMARK(BM_credits_parse);

}  // namespace
