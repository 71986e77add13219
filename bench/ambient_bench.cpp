// The colour count of one view's box on the minimap, against memset of the
// same area: the count runs after every scroll of the view.
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "sound/ambient.h"

namespace {

void BM_CountViewColours(benchmark::State& state) {
    // A minimap of 256 x 256 cells, the view's box a quarter of it.
    constexpr int32_t kSide = 256;
    std::vector<uint8_t> minimap(size_t(kSide * kSide));
    for (size_t k = 0; k < minimap.size(); ++k) minimap[k] = uint8_t(140 + k * 7 % 30);
    const SoundPortPixels port{minimap.data(), kSide, kSide, kSide};
    const SoundRect box{64, 64, 192, 192};
    std::vector<uint8_t> target(minimap.size());
    bench::RunWithBaseline(
        state, 128 * 128, [&] { benchmark::DoNotOptimize(CountViewColours(port, box)); },
        [&] {
            for (int32_t y = box.top; y < box.bottom; ++y)
                std::memset(target.data() + y * kSide + box.left, y, size_t(box.right - box.left));
            benchmark::DoNotOptimize(target.data());
        });
}

}  // namespace

BENCHMARK(BM_CountViewColours)->Unit(benchmark::kMicrosecond);
