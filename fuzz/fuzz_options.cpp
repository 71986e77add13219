// The options file: any stream content, or any bytes as the file itself.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "startup/options.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Neither ofstream nor gzopen creates folders, so DATA has to exist before the first input is
    // written.
    std::filesystem::create_directories(fuzzsupport::EnterWorkFolder("options") / "DATA");
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    if (size < 1) return 0;
    // Only bit 0 counts: 3 writes the rest as the file's own bytes, 2 packs it as a gzip stream.
    bool raw = data[0] & 1;
    ++data;
    --size;
    if (raw) {
        std::ofstream f("DATA/kez.OPT", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    } else {
        gzFile g = gzopen("DATA/kez.OPT", "wb");
        // Going on would check an earlier input's file against this input's size.
        if (!g) return 0;
        if (size) gzwrite(g, data, unsigned(size));
        gzclose(g);
    }
    int16_t loaded = LoadOptions("KEZ.OPT");
    const GameOptionsBlock& o = GameOptions;
    // The ranges must hold whether or not the load succeeded.
    if (o.effectsVolume < 0 || o.effectsVolume > 100 || o.speechVolume < 0 || o.speechVolume > 100 ||
        o.musicVolume < 0 || o.musicVolume > 100 || o.screenMode < 1 || o.screenMode > 3)
        std::abort();
    // Not loaded: the defaults, never a half-read block.
    if (!loaded && (o.effectsVolume != 80 || o.soundEffects != 1 || o.screenMode != 1)) std::abort();
    // The size excludes the mode byte, so 66 input bytes leave 65 and must not load. Raw input is
    // exempt because a gzip file shorter than 66 bytes can unpack to a whole block.
    if (loaded && !raw && size < 66) std::abort();   // a block needs all 66 bytes
    return 0;
}
