// "Platoon.dat" on any content, against a small set of definitions: the
// result is 0 or 1, names and notes stay ended, and every roster mesh cell
// is empty or names a master-list entry within its location.
#include <cstring>

#include "fuzz_support.h"
#include "fuzz_soldier_files.h"
#include "rules/platoon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsoldiers::Enter("platoon");
    const char defs[] =
        "FIREARMS\nNAME=Rifle\nW=1 H=4 WC=3\nNAME=Wide\nW=2 H=1\nEXPLOSIVES\nNAME=Grenade\nW=1 H=1\n"
        "NAME=Flat\nW=0 H=1\nEND\n";
    const std::string path =
        fuzzsoldiers::Put("equip.def", reinterpret_cast<const uint8_t*>(defs), sizeof defs - 1);
    ReadInEquipDefs(path.c_str());
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    PLATOON_ResetRoster();
    fuzzsoldiers::Put("Platoon.dat", data, size);
    const int16_t r = ReadPlatoonData();
    if (r != 0 && r != 1) std::abort();
    for (const MsnChar& c : g_Platoon) {
        if (strnlen(c.name, sizeof c.name) >= sizeof c.name || strnlen(c.note, sizeof c.note) >= sizeof c.note)
            std::abort();
        for (int loc = 0; loc < kMeshLocations; ++loc)
            for (int x = 0; x < kMeshColumns; ++x)
                for (int y = 0; y < kMeshRows; ++y) {
                    const int16_t v = c.mesh[loc][x][y];
                    if (v == kRosterMeshEmpty) continue;
                    const bool inside = x < kMeshWidth[loc] && y < kMeshHeight[loc];
                    if (!inside || v == 0 || v > 4 || v < -4) std::abort();
                }
    }
    return 0;
}
