// The sample palette: black and white at the ends, a grey ramp and ramps of
// the colours a war game needs (olive, field grey, earth, sand, skin, blood,
// water, sky, fire), each from dark to light.
#include <algorithm>

#include "mkdata/mkdata.h"
#include "rules/predicates.h"

namespace mkdata {
namespace {
struct RampSpec {
    int count;
    uint8_t dark[3];
    uint8_t light[3];
};

const RampSpec kRamps[] = {
    {32, {0, 0, 0}, {252, 252, 252}},          // greys 1..32
    {16, {24, 32, 8}, {164, 180, 96}},         // olive drab
    {16, {28, 32, 32}, {150, 160, 156}},       // field grey
    {16, {36, 20, 8}, {200, 150, 96}},         // earth
    {16, {80, 64, 32}, {240, 224, 168}},       // sand
    {16, {60, 32, 20}, {252, 200, 160}},       // skin
    {16, {40, 0, 0}, {255, 72, 56}},           // blood red
    {16, {64, 16, 0}, {255, 240, 96}},         // fire: 142..144 its light end
    {16, {40, 64, 120}, {200, 224, 255}},      // sky
    {16, {8, 36, 8}, {112, 220, 96}},          // grass green: 166..168 mid shades
    {16, {0, 16, 48}, {96, 160, 240}},         // water blue
    {16, {32, 24, 16}, {176, 150, 120}},       // stone
    {16, {48, 24, 48}, {224, 168, 224}},       // violet (markers)
    {16, {48, 48, 0}, {255, 255, 64}},         // yellow (highlights)
};
// The order of Ramp is the order of kRamps. The engine gives some indices a
// meaning of their own: the minimap shows burning ground in 142..144 and the
// ambient sound counts 166..168 as ground in view, so the fire ramp ends on
// 142..144 and grass shades hold 166..168.
static_assert(sizeof(kRamps) / sizeof(kRamps[0]) == size_t(Ramp::Yellow) + 1);
}  // namespace

int RampFirst(Ramp ramp) {
    int first = 1;   // index 0 stays black (and clear in sprites)
    for (int i = 0; i < int(ramp); ++i) first += kRamps[i].count;
    return first;
}

int RampSize(Ramp ramp) { return kRamps[int(ramp)].count; }

uint8_t Shade(Ramp ramp, int level) {
    return uint8_t(RampFirst(ramp) + std::clamp(level, 0, RampSize(ramp) - 1));
}

Ramp SideUniform(int sideGroup) {
    static const Ramp kBySide[3] = {Ramp::Olive, Ramp::FieldGrey, Ramp::Earth};
    return kBySide[std::clamp(sideGroup, 0, 2)];
}

Ramp UniformRamp(int spriteType) { return SideUniform(GetSpriteSideGroup(int16_t(spriteType))); }

Bytes GamePaletteRGB() {
    Bytes rgb(768, 0);
    int index = 1;
    for (const RampSpec& r : kRamps) {
        for (int i = 0; i < r.count && index < 255; ++i, ++index) {
            for (int c = 0; c < 3; ++c) {
                int v = r.dark[c] + (int(r.light[c]) - int(r.dark[c])) * i / std::max(1, r.count - 1);
                rgb[size_t(index) * 3 + c] = uint8_t(v);
            }
        }
    }
    // The rest: a colour cube for everything else.
    for (int i = 0; index < 255; ++i, ++index) {
        rgb[size_t(index) * 3 + 0] = uint8_t((i % 4) * 85);
        rgb[size_t(index) * 3 + 1] = uint8_t(((i / 4) % 4) * 85);
        rgb[size_t(index) * 3 + 2] = uint8_t(((i / 16) % 4) * 85);
    }
    rgb[255 * 3 + 0] = rgb[255 * 3 + 1] = rgb[255 * 3 + 2] = 255;
    // The game's two label colours (list texts, marker-flag and caption
    // labels): a light amber and a light red that read on dark plates.
    const uint8_t kLabel246[3] = {255, 232, 140}, kLabel249[3] = {255, 128, 104};
    for (int c = 0; c < 3; ++c) {
        rgb[246 * 3 + size_t(c)] = kLabel246[c];
        rgb[249 * 3 + size_t(c)] = kLabel249[c];
    }
    return rgb;
}

Bytes PaletteFile(const Bytes& rgb) {
    static const char kHead[8] = {'K', 'E', 'Z', 'P', 'A', 'L', 0, 1};
    Bytes out(8 + rgb.size());
    for (size_t i = 0; i < 8; ++i) out[i] = uint8_t(kHead[i]);
    for (size_t i = 0; i < rgb.size(); ++i) out[8 + i] = rgb[i];
    return out;
}

}  // namespace mkdata
