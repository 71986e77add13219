// The occlusion list reader on any file content: it never keeps more entries
// than the table holds, and a refused file leaves the list as it was.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "map/occlusion.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    std::FILE* f = std::tmpfile();
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::rewind(f);
    OcclusionList list;
    list.count = 7;
    std::string problem;
    const int16_t r = ReadOcclusionList(f, &list, &problem);
    std::fclose(f);
    if (list.count < 0 || list.count > kOcclusionCapacity) std::abort();
    if (r == 0 && list.count != 7) std::abort();
    return 0;
}
