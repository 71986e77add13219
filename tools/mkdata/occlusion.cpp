// "Misc/occlusio.lis": the neighbour cells redrawn over a cursor piece. An
// entry belongs in the list when the band a sprite of that cell may cover
// (its 128-pixel column, 48 pixels above its diamond's top to 16 below its
// bottom, at full size) meets either rectangle the cursor redraw clips to.
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "mkdata/mkdata.h"

namespace mkdata {
namespace {

struct Box {
    int l, t, r, b;
};
bool Meets(const Box& a, const Box& b) { return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b; }

}  // namespace

std::vector<std::array<int, 3>> OcclusionEntries() {
    const Box near1{0, -49, 128, 49}, near2{31, 47, 97, 65};
    std::vector<std::array<int, 3>> entries = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}};
    std::vector<std::tuple<int, int, int>> rest;
    for (int dz = 0; dz <= 6; ++dz)
        for (int dy = 0; dy < 16; ++dy)
            for (int dx = 0; dx < 16; ++dx) {
                if (dx == 0 && dy == 0) continue;
                const int sx = (dx - dy) * 64, sy = (dx + dy) * 32 - 48 * dz;
                const Box band{sx, sy - 48, sx + 128, sy + 80};
                if (Meets(band, near1) || Meets(band, near2)) rest.emplace_back(dy, dx, dz);
            }
    // Nearer cells later, so their repaint ends on top.
    std::sort(rest.begin(), rest.end());
    for (const auto& [dy, dx, dz] : rest) entries.push_back({dx, dy, dz});
    return entries;
}

std::string OcclusionListText() {
    const auto entries = OcclusionEntries();
    std::string text = "# Cells redrawn over a cursor piece: dx dy dz\n" + std::to_string(entries.size()) + "\n";
    for (const auto& e : entries)
        text += std::to_string(e[0]) + " " + std::to_string(e[1]) + " " + std::to_string(e[2]) + "\n";
    return text;
}

bool MakeOcclusion(std::vector<NamedFile>* out) {
    const std::string text = OcclusionListText();
    out->push_back({"Misc/occlusio.lis", Bytes(text.begin(), text.end())});
    return true;
}

}  // namespace mkdata
