// The sample palette: "Tarrow.pal" of the data root (8 bytes, then 256 RGB
// triples) installed as the game's colours, as start-up installs them. For
// tests that draw pictures and write them as PNGs.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/dataroot.h"
#include "core/files.h"
#include "display/palette.h"

namespace testsupport {

inline void LoadSamplePalette() {
    std::string path = "Tarrow.pal";
    ASSERT_EQ(MakeDataPath(&path, 27), 1);
    std::vector<uint8_t> bytes(8 + 768);
    int32_t handle = kCoreFileNone, count = int32_t(bytes.size());
    ASSERT_EQ(CoreFileOpen(path, &handle, kFileRead), 1);
    ASSERT_EQ(CoreFileRead(handle, bytes.data(), &count), 1);
    CoreFileClose(handle);
    for (int i = 0; i < 256; ++i)
        GamePalette[i] = PalEntry{bytes[size_t(8 + 3 * i)], bytes[size_t(9 + 3 * i)], bytes[size_t(10 + 3 * i)], 1};
    FillGodPalette(GamePalette);
}

}  // namespace testsupport
