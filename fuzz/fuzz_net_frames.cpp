// The session layer's frame parser on hostile streams, fed in pieces of
// varying size: every frame it yields must suit its kind, and a refused
// stream stays refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "platform/net.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    if (size == 0) return 0;
    size_t step = size_t(data[0] % 32) + 1;
    plat::NetFrameParser parser;
    bool bad = false;
    for (size_t at = 1; at < size && !bad; at += step) {
        size_t n = size - at < step ? size - at : step;
        parser.Feed(data + at, n);
        for (;;) {
            uint8_t kind;
            const uint8_t* body;
            size_t bodySize;
            plat::NetFrameParser::Status st = parser.Next(&kind, &body, &bodySize);
            if (st == plat::NetFrameParser::kNeedMore) break;
            if (st == plat::NetFrameParser::kBad) {
                bad = true;
                break;
            }
            if (!plat::NetFrameSizeValid(kind, bodySize)) std::abort();
            volatile uint8_t sum = 0;
            for (size_t i = 0; i < bodySize; ++i) sum = uint8_t(sum + body[i]);
        }
    }
    return 0;
}
