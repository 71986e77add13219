// "Obj/ManFlag.obj": the marker flag over the soldier being moved (sprite
// 0, a pennant on a short pole) and the label box (sprite 1), whose place
// relative to the flag is where the label is written.
#include "mkdata/mkdata.h"

namespace mkdata {

namespace {
constexpr int kW = 30, kH = 26;
constexpr int kBoxX = 3, kBoxY = 2, kBoxW = 24, kBoxH = 16;

void Fill(Frame* f, int x, int y, int w, int h, uint8_t v) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (xx >= 0 && yy >= 0 && xx < f->width && yy < f->height) f->pixels[size_t(yy * f->width + xx)] = v;
}
}  // namespace

Bytes ManFlagSprites() {
    Frame flag{kW, kH, Bytes(size_t(kW * kH), 0)};
    // The pennant: a dark plate with a light rim, the pole down its left side.
    Fill(&flag, 0, 0, kW, 20, Shade(Ramp::Olive, 12));
    Fill(&flag, 1, 1, kW - 2, 18, Shade(Ramp::Olive, 2));
    Fill(&flag, 0, 0, 2, kH, Shade(Ramp::Stone, 9));
    Frame box{kW, kH, Bytes(size_t(kW * kH), 0)};
    Fill(&box, kBoxX, kBoxY, kBoxW, kBoxH, Shade(Ramp::Grey, 4));
    Fill(&box, kBoxX + 1, kBoxY + 1, kBoxW - 2, kBoxH - 2, Shade(Ramp::Olive, 1));
    return SpriteFileFromFrames({flag, box});
}

bool MakeManFlag(std::vector<NamedFile>* out) {
    const Bytes set = ManFlagSprites();
    if (set.empty()) return false;
    out->push_back({"Obj/ManFlag.obj", set});
    return true;
}

}  // namespace mkdata
