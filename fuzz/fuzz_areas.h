// The memories the sprite-area loaders fill, for fuzz targets that load
// sprite files without opening a display: the object, misc and sprite area
// memories and the PIC port the loaders use as scratch.
#pragma once
#include <cstdint>
#include <vector>

#include "display/palette.h"
#include "display/ports.h"
#include "sprite/sprite.h"

namespace fuzzsupport {

inline void GiveSpriteAreaMemories() {
    static std::vector<uint64_t> obj, misc, sprites, pic;
    obj.resize(size_t(WorkBufferSize(kWorkObjAreas)) / 8);
    misc.resize(size_t(WorkBufferSize(kWorkMiscAreas)) / 8);
    sprites.resize(size_t(WorkBufferSize(kWorkSpriteAreas)) / 8);
    pic.resize(1024 * 768 / 8);
    g_WorkBuffers[kWorkObjAreas] = obj.data();
    g_WorkBuffers[kWorkMiscAreas] = misc.data();
    g_WorkBuffers[kWorkSpriteAreas] = sprites.data();
    PicPort.pixels = reinterpret_cast<uint8_t*>(pic.data());
    PicPort.width = PicPort.pitch = 1024;
    PicPort.height = PicPort.rows = 768;
    PaletteShown = 1;   // the reports fade nothing in
    InitSpriteTables();
}

}  // namespace fuzzsupport
