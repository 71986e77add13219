// "Misc/Test.flt": a colour-filter file of the sample data root, with a
// single remap table "DARKER" (every ramp colour one shade darker) and a
// stack "SHADOW" of four levels (level n: n + 1 shades darker). Colours
// outside the ramps, and black, stay as they are.
#include <cstring>

#include "mkdata/mkdata.h"

namespace mkdata {
namespace {

constexpr Ramp kRamps[] = {Ramp::Grey,  Ramp::Olive, Ramp::FieldGrey, Ramp::Earth, Ramp::Sand,
                           Ramp::Skin,  Ramp::Blood, Ramp::Water,     Ramp::Sky,   Ramp::Fire,
                           Ramp::Grass, Ramp::Stone, Ramp::Violet,    Ramp::Yellow};

Bytes DarkerBy(int steps) {
    Bytes table(256);
    for (int i = 0; i < 256; ++i) table[size_t(i)] = uint8_t(i);
    for (Ramp r : kRamps)
        for (int level = 0; level < RampSize(r); ++level) table[size_t(RampFirst(r) + level)] = Shade(r, level - steps);
    return table;
}

void Put16(Bytes* b, size_t at, int v) {
    (*b)[at] = uint8_t(v & 0xFF);
    (*b)[at + 1] = uint8_t((v >> 8) & 0xFF);
}
void Put32(Bytes* b, size_t at, int64_t v) {
    for (int i = 0; i < 4; ++i) (*b)[at + size_t(i)] = uint8_t((v >> (8 * i)) & 0xFF);
}

struct Filter {
    const char* name;
    int16_t type;
    std::vector<Bytes> levels;
};

}  // namespace

bool MakeFilters(std::vector<NamedFile>* out) {
    const std::vector<Filter> filters = {
        {"DARKER", 1, {DarkerBy(1)}},
        {"SHADOW", 2, {DarkerBy(1), DarkerBy(2), DarkerBy(3), DarkerBy(4)}},
    };
    Bytes file(4 + 72 * filters.size(), 0);
    Put32(&file, 0, int64_t(filters.size()));
    for (size_t i = 0; i < filters.size(); ++i) {
        const size_t h = 4 + 72 * i;
        std::memcpy(&file[h], filters[i].name, std::strlen(filters[i].name));
        Put16(&file, h + 64, filters[i].type);
        Put16(&file, h + 66, int(filters[i].levels.size()));
        Put32(&file, h + 68, int64_t(file.size()));
        for (const Bytes& level : filters[i].levels) file.insert(file.end(), level.begin(), level.end());
    }
    out->push_back({"Misc/Test.flt", file});
    return true;
}

}  // namespace mkdata
