// "Data/minimap.col": the minimap's colour of each ground class per level.
// Ordinary ground (class 0) on level 0 and the wire and vehicle classes use
// the three colours the ambient sound counts in the view box; upper floors
// shade from dark to light stone as they rise.
#include <string>

#include "mkdata/mkdata.h"

namespace mkdata {
namespace {

std::string Row(int cls, int level0, Ramp upper, int from) {
    std::string line = std::to_string(cls) + " " + std::to_string(level0);
    for (int level = 1; level < 7; ++level) line += " " + std::to_string(Shade(upper, from + level));
    return line + "\n";
}

}  // namespace

bool MakeMinimapColours(std::vector<NamedFile>* out) {
    // The ambient sound's ground colours 166..168 are the sixth to eighth
    // shades of the grass ramp in the sample palette.
    const int ground = Shade(Ramp::Grass, 6), wire = Shade(Ramp::Grass, 7), vehicle = Shade(Ramp::Grass, 5);
    std::string text = "# minimap.col: class, then the colour at levels 0..6\n3\n";
    text += Row(0, ground, Ramp::Stone, 4);
    text += Row(35, wire, Ramp::Earth, 4);
    text += Row(37, vehicle, Ramp::Grey, 10);
    out->push_back({"Data/minimap.col", Bytes(text.begin(), text.end())});
    return true;
}

}  // namespace mkdata
