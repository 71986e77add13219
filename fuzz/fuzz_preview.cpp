// Slot previews: any file is either refused (not listed, nothing to draw)
// or gives a picture whose every row decodes to its width, which the
// one-third draw then covers inside the screen.
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/arch.h"
#include "display/ports.h"
#include "fuzz_support.h"
#include "game/preview.h"
#include "sprite/sprite.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterWorkFolder("preview");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks a gzip stream of the rest or the bytes as they are
    // (a damaged or truncated stream).
    const bool packed = data[0] & 1;
    ++data;
    --size;
    if (packed) {
        ArchStream* s = ArchOpen("KEZS1.SAP", "wb");
        if (!s) return 0;
        if (size) ArchWrite(data, int32_t(size), s);
        ArchClose(s);
    } else {
        std::ofstream f("KEZS1.SAP", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    const int16_t read = ReadSlotPreview("KEZS1.SAP", 1);
    const Sprite* sprite = PreviewSprite();
    if (!read && sprite) std::abort();
    if (read) {
        if (!sprite || sprite->width < 1 || sprite->width > kPreviewMaxWidth || sprite->height < 1 ||
            sprite->height > kPreviewMaxHeight)
            std::abort();
        if (!SpriteRowsValid(sprite->rows, sprite->rowBytes, sprite->width, sprite->height)) std::abort();
        if (std::strlen(PreviewHeader().description) > 255 || std::strlen(PreviewHeader().dateStamp) > 255) std::abort();
    }
    FreePreviewBuffer();
    return 0;
}
