// The global sprite-set loader on arbitrary bytes: a set it accepts is whole
// (every image pointer inside its block) and is freed again.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "rules/rules.h"
#include "sprite/sprite.h"
#include "sprite/sprite_sets.h"

namespace {
std::string g_path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_path = (fuzzsupport::EnterWorkFolder("global_sprites") / "Portrait.obj").string();
    InitSpriteTables();
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    if (std::FILE* f = std::fopen(g_path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    if (LoadPortraitSprites(g_path.c_str())) {
        const SpriteSet* set = PortraitSprites();
        for (int32_t k = 0; k < set->count; ++k) {
            const Sprite* s = set->images[k];
            if (!s || s->width < 0 || s->height < 0) __builtin_trap();
        }
    }
    FreeGlobalSprites();
    return 0;
}
