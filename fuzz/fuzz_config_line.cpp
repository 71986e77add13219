// The configuration-line reader on any file content and any length limit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "core/texts.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    if (size < 2) return 0;
    int32_t len = int32_t(data[0] | (data[1] << 8)) % 1600;   // also beyond the 1536 limit
    data += 2;
    size -= 2;
    std::FILE* f = std::tmpfile();
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::rewind(f);
    std::vector<char> out(size_t(len) + 1, '\x55');
    size_t lines = 0;
    while (char* line = ReadConfigLine(out.data(), len, f)) {
        size_t n = std::strlen(line);
        // Never empty, never longer than the buffer, no line end, no comment,
        // no blank or tab at either end.
        if (n == 0 || n >= size_t(len) || n >= size_t(kMaxConfigLine)) std::abort();
        if (std::strpbrk(line, "\n#;")) std::abort();
        if (line[0] == ' ' || line[0] == '\t' || line[n - 1] == ' ' || line[n - 1] == '\t') std::abort();
        if (++lines > size) std::abort();   // every line consumes input
    }
    std::fclose(f);
    return 0;
}
