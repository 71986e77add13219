// The engine state the map and saved-game targets start from: the map model,
// the mission's soldiers and items and the game tables reset as a program
// holds them before its first load, with the view fitted to the screen
// buffers, so the file encoded from it is one the loaders accept.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/ports.h"
#include "map/cells.h"
#include "map/map_body.h"
#include "map/view.h"
#include "records/game_tables.h"
#include "records/items.h"
#include "records/soldier.h"

namespace fuzzmap {

inline void ResetForLoad() {
    ResetMapModelForTests();
    ResetAllMsnChars();
    ResetItemRecordsForTests();
    ResetGameTablesForTests();
    // A saved game carries the view rectangle, which must lie in the screen
    // buffers: they are made once, as start-up makes them.
    static const bool buffers = CoreAllocScreenBuffers() != 0;
    if (!buffers) std::abort();
    SetViewRect(0, 0, 640, 480);
}

// The files a load looks for after the tables are in (the engine's own
// sprites, the map's object sets), present and empty in the work folder's
// data root: the loads report them as damaged, as they do a real root's
// broken files, rather than search every folder for them on every input.
inline void MakeEmptyDataRoot() {
    std::filesystem::create_directories("tarrow/Obj");
    std::filesystem::create_directories("tarrow/Sets");
    for (const char* f : {"tarrow/Obj/specials.obj", "tarrow/Sets/.set"}) std::ofstream(f, std::ios::binary);
}

// A target whose base the decoder refuses fuzzes nothing but the refusal:
// it stops at once and says why.
using Decode = int16_t (*)(const uint8_t*, size_t, std::string*);
inline void RequireAccepted(const char* what, const std::vector<uint8_t>& base, Decode check) {
    std::string why;
    if (!check(base.data(), base.size(), &why)) {
        std::fprintf(stderr, "%s: the base input is refused: %s\n", what, why.c_str());
        std::abort();
    }
}

}  // namespace fuzzmap
