// The registry of the modules' test resets: a unit of its own, with no
// dependency, so a program built from a few instrumented sources can link
// it alone.
#include <algorithm>
#include <vector>

#include "platform/platform.h"

namespace plat {

namespace {
struct Registered {
    ResetLayer layer;
    void (*reset)();
};

// A function's static, so a registration from any unit's static initialiser
// finds it constructed.
std::vector<Registered>& TestResets() {
    static std::vector<Registered> resets;
    return resets;
}
}  // namespace

void RegisterTestReset(ResetLayer layer, void (*reset)()) {
    if (!reset) return;
    auto& resets = TestResets();
    // Kept sorted as it grows: after the last of its own layer.
    auto at = std::upper_bound(resets.begin(), resets.end(), layer,
                               [](ResetLayer l, const Registered& r) { return int(l) < int(r.layer); });
    resets.insert(at, Registered{layer, reset});
}

void RunRegisteredResets() {
    for (const Registered& r : TestResets()) r.reset();
}

}  // namespace plat
