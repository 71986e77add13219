// Saved slots made the way the save screen makes them: a picture of the
// screen port captured, a description, then the saved game, its text and
// the preview written into the current directory's save folder.
#pragma once
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/arch.h"
#include "display/ports.h"
#include "game/preview.h"
#include "game/saveload.h"
#include "map/cells.h"
#include "rules/mapfiles.h"
#include "support/test_support.h"

namespace slotfixture {

// A picture that tells slots apart: bands in the slot's colours.
inline void PaintScreen(int slot) {
    for (int y = 0; y < ScreenPort.height; ++y) {
        uint8_t* row = ScreenPort.pixels + size_t(y) * size_t(ScreenPort.pitch);
        for (int x = 0; x < ScreenPort.width; ++x) row[x] = uint8_t(1 + (slot * 17 + y / 40 + x / 64) % 200);
    }
}

// 1 when the three files were written. The map's set file is made in the
// test's data root, so the game loads again.
inline int16_t MakeSlot(int16_t slot, const char* description) {
    if (!AllocPreviewBuffer()) return 0;
    testsupport::WriteEmptySetFile(MapName());
    PaintScreen(slot);
    if (CaptureSlotPreview(&ScreenPort, ScreenRect) <= 0) return 0;
    std::memset(PreviewHeader().description, 0, sizeof PreviewHeader().description);
    std::snprintf(PreviewHeader().description, kPreviewDescriptionChars + 1, "%s", description);
    const int16_t saved = SaveIntoSlot(slot);
    FreePreviewBuffer();
    return saved == 1 ? 1 : 0;
}

// The engine's saved-game bytes as a save would write them.
inline std::vector<uint8_t> SavedState() {
    std::vector<uint8_t> plain;
    EncodeSaveFile(&plain);
    return plain;
}

// A preview file with the given header and picture bytes, written as is.
inline bool WritePreviewFile(const std::string& path, const SlotPreviewHeader& header,
                             const std::vector<uint8_t>& picture) {
    uint8_t raw[kPreviewHeaderBytes];
    EncodePreviewHeader(header, raw);
    ArchStream* s = ArchOpen(path, "wb");
    if (!s) return false;
    bool ok = ArchWrite(raw, kPreviewHeaderBytes, s) != 0;
    if (!picture.empty()) ok = ArchWrite(picture.data(), int32_t(picture.size()), s) != 0 && ok;
    return ArchClose(s) != 0 && ok;
}

}  // namespace slotfixture
