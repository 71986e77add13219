// Slot previews: any file is either refused (not listed, nothing to draw)
// or gives a picture whose every row decodes to its width, which the
// one-third draw then covers inside the screen.
//
// The first byte picks the input's form: bit 1 set, the rest patches a
// preview the game's own writer made at start (see fuzz_body_patch.h), so
// the header, the picture's sprite header and its rows are reached; clear,
// the rest is the file itself. Bit 0 writes the file as a gzip stream.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/arch.h"
#include "display/ports.h"
#include "fuzz_body_patch.h"
#include "fuzz_support.h"
#include "game/preview.h"
#include "sprite/rle_scaled.h"
#include "sprite/sprite.h"

namespace {
std::vector<uint8_t> g_base;

void Write(const uint8_t* data, size_t size, bool packed) {
    if (packed) {
        ArchStream* s = ArchOpen("KEZS1.SAP", "wb");
        if (!s) std::abort();
        if (size) ArchWrite(data, int32_t(size), s);
        ArchClose(s);
    } else {
        fuzzsupport::WriteBytes("KEZS1.SAP", data, size);
    }
}

void Check(int16_t read) {
    const Sprite* sprite = PreviewSprite();
    if (!read && sprite) std::abort();
    if (read) {
        if (!sprite || sprite->width < 1 || sprite->width > kPreviewMaxWidth || sprite->height < 1 ||
            sprite->height > kPreviewMaxHeight)
            std::abort();
        if (!SpriteRowsValid(sprite->rows, sprite->rowBytes, sprite->width, sprite->height)) std::abort();
        if (std::strlen(PreviewHeader().description) > 255 || std::strlen(PreviewHeader().dateStamp) > 255) std::abort();
        // The load screen draws every third column and row: that picture
        // lies inside the screen, and drawing it reads only its rows.
        const int32_t shownW = (sprite->width + 2) / 3, shownH = (sprite->height + 2) / 3;
        if (shownW > ScreenPort.width || shownH > ScreenPort.height) std::abort();
        RleDrawScaled(&ScreenPort, sprite, 0, 0, 2);
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterWorkFolder("preview");
    // A picture of runs and single colours, saved as the save screen does.
    if (!CoreAllocScreenBuffers() || !AllocPreviewBuffer()) std::abort();
    uint8_t* pixels = ScreenPort.pixels;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) pixels[y * ScreenPort.pitch + x] = uint8_t(x < 20 ? y : (x * 7 + y * 3) % 5);
    std::strcpy(PreviewHeader().description, "Bridge, turn 3");
    std::strcpy(PreviewHeader().dateStamp, "01/02/44 10:00");
    if (CaptureSlotPreview(&ScreenPort, Rect16{0, 0, 64, 48}) <= 0 || !WriteSlotPreview(1)) std::abort();
    ArchStream* s = ArchOpen(SlotPreviewPath(1), "rb");
    g_base.resize(kPreviewHeaderBytes + size_t(PreviewPictureSize()));
    if (!s || !ArchRead(g_base.data(), int32_t(g_base.size()), s)) std::abort();
    ArchClose(s);
    FreePreviewBuffer();
    Write(g_base.data(), g_base.size(), true);
    if (ReadSlotPreview("KEZS1.SAP", 1) != 1) {
        std::fprintf(stderr, "preview: the base file is refused\n");
        std::abort();
    }
    FreePreviewBuffer();
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    uint8_t mode = 0;
    if (!fuzzsupport::TakeMode(&data, &size, &mode)) return 0;
    if (mode & 2) {
        static std::vector<uint8_t> input;
        fuzzbody::PatchInto(g_base, data, size, &input);
        Write(input.data(), input.size(), mode & 1);
    } else {
        Write(data, size, mode & 1);
    }
    Check(ReadSlotPreview("KEZS1.SAP", 1));
    FreePreviewBuffer();
    return 0;
}
