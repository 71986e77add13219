// Sprite files of the sample data root, made with the system's own
// sprite-file builder: each sprite is drawn into a frame of its own and cut
// to its content, as the builder does with the frames of an animation.
#include <cmath>
#include <cstdlib>

#include "mkdata/equipment.h"
#include "mkdata/mkdata.h"
#include "sprite/rle_encode.h"

namespace mkdata {
namespace {

// Colours of the sample palette.
constexpr uint8_t kClear = 0;
constexpr size_t kItemCursorFirst = 88;   // the cursor of master item i is 88 + i
const uint8_t kBlack = Shade(Ramp::Grey, 0);
const uint8_t kWhite = Shade(Ramp::Grey, 31);
const uint8_t kGrey = Shade(Ramp::Grey, 19);
const uint8_t kRed = Shade(Ramp::Blood, 13);
const uint8_t kYellow = Shade(Ramp::Yellow, 13);
const uint8_t kSand = Shade(Ramp::Sand, 9);

using FrameList = std::vector<mkdata::Frame>;

// Hands the frames to the sprite builder one at a time. The view points into pixels_, so it holds
// only until the next call of Frame or the end of this object.
class Frames : public SpriteFrameSource {
public:
    explicit Frames(const FrameList& frames) : frames_(frames) {}
    bool Frame(int32_t frame, PixelView* view) override {
        if (frame < 0 || size_t(frame) >= frames_.size()) return false;
        // The qualifier is needed because the method Frame hides the type of that name inside the
        // class.
        const mkdata::Frame& f = frames_[size_t(frame)];
        pixels_ = f.pixels;
        *view = PixelView{pixels_.data(), f.width, f.width, f.height};
        return true;
    }

private:
    // Only a reference is kept, so the list must outlive this object.
    const FrameList& frames_;
    Bytes pixels_;
};

// A frame with a 4-pixel clear border around a w x h drawing area.
struct Canvas {
    mkdata::Frame f;
    // Valid coordinates run from -4 to w + 3 and -4 to h + 3; the border leaves room for the
    // outline of pixels at the edge of the drawing area.
    Canvas(int w, int h) {
        f.width = w + 8;
        f.height = h + 8;
        f.pixels.assign(size_t(f.width) * size_t(f.height), kClear);
    }
    // Points outside the buffer are ignored, so shapes may run over the edge.
    void Set(int x, int y, uint8_t v) {
        x += 4;
        y += 4;
        if (x >= 0 && y >= 0 && x < f.width && y < f.height) f.pixels[size_t(y) * size_t(f.width) + size_t(x)] = v;
    }
    // Unlike Set it checks no bounds; the caller must stay within the border.
    uint8_t Get(int x, int y) const {
        x += 4;
        y += 4;
        return f.pixels[size_t(y) * size_t(f.width) + size_t(x)];
    }
    // Draws a black outline around every drawn pixel.
    void Outline() {
        // Neighbours are read from the copy; reading the canvas itself would let fresh black
        // pixels spread the outline further.
        Canvas copy = *this;
        for (int y = -4; y < f.height - 4; ++y)
            for (int x = -4; x < f.width - 4; ++x) {
                if (copy.Get(x, y) != kClear) continue;
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx + 4, ny = y + dy + 4;
                        if (nx >= 0 && ny >= 0 && nx < f.width && ny < f.height &&
                            copy.f.pixels[size_t(ny) * size_t(f.width) + size_t(nx)] != kClear)
                            near = true;
                    }
                if (near) Set(x, y, kBlack);
            }
    }
};

// The head widens by two pixels every three rows, up to 12 in row 17. The tail is three wide and
// moves right one pixel every two rows.
Frame Arrow() {
    Canvas c(16, 24);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x <= y * 2 / 3; ++x) c.Set(x, y, kWhite);
    for (int y = 14; y < 23; ++y)
        for (int x = 4 + (y - 14) / 2; x < 7 + (y - 14) / 2; ++x) c.Set(x, y, kWhite);
    c.Outline();
    return c.f;
}

Frame Hourglass() {
    Canvas c(16, 24);
    for (int x = 0; x < 16; ++x) c.Set(x, 0, kSand), c.Set(x, 23, kSand);
    for (int y = 1; y < 23; ++y) {
        // The half width shrinks to 1 at row 11 and grows to 7 at row 1 and 8 at row 22.
        const int half = std::abs(11 - y) * 7 / 11 + 1;
        for (int x = 8 - half; x < 8 + half; ++x) c.Set(x, y, y > 12 || y < 5 ? kYellow : kGrey);
    }
    c.Outline();
    return c.f;
}

Frame Crosshair() {
    Canvas c(25, 25);
    for (int i = 0; i < 25; ++i)
        if (i < 10 || i > 14) c.Set(i, 12, kWhite), c.Set(12, i, kWhite);
    // A ring of radius 9 is about 57 pixels round, so 64 steps leave no gaps. It is drawn after
    // the arms and covers them where they cross.
    for (int a = 0; a < 64; ++a) {
        const double t = a * 6.283185307179586 / 64;
        c.Set(12 + int(std::lround(9 * std::cos(t))), 12 + int(std::lround(9 * std::sin(t))), kRed);
    }
    c.Set(12, 12, kRed);
    c.Outline();
    return c.f;
}

Frame NoEntry() {
    Canvas c(21, 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) {
            // Squared distances avoid a root: 56 to 100 is the ring, about 7.5 to 10 pixels from
            // the centre, and the slash fills only the inside.
            const int dx = x - 10, dy = y - 10, d2 = dx * dx + dy * dy;
            if (d2 <= 100 && d2 >= 56) c.Set(x, y, kRed);
            if (d2 < 56 && std::abs(dx - dy) <= 1) c.Set(x, y, kRed);
        }
    c.Outline();
    return c.f;
}

Frame MoveTarget() {
    Canvas c(20, 20);
    for (int i = 0; i < 6; ++i) {
        c.Set(i, 0, kYellow), c.Set(0, i, kYellow);
        c.Set(19 - i, 0, kYellow), c.Set(19, i, kYellow);
        c.Set(i, 19, kYellow), c.Set(0, 19 - i, kYellow);
        c.Set(19 - i, 19, kYellow), c.Set(19, 19 - i, kYellow);
    }
    c.Set(9, 9, kYellow), c.Set(10, 9, kYellow), c.Set(9, 10, kYellow), c.Set(10, 10, kYellow);
    c.Outline();
    return c.f;
}

}  // namespace

// The builder takes an inclusive last index, so an empty list is turned away before it would
// become -1. Empty bytes mean failure.
Bytes SpriteFileFromFrames(const std::vector<Frame>& frames) {
    Frames source(frames);
    Bytes file;
    if (frames.empty() ||
        !SpriteBuildFromFrames(source, 0, int32_t(frames.size()) - 1, kClear, false, nullptr, nullptr, &file))
        return {};
    return file;
}

// A cursor's number is its position in the list, so the five drawn ones must keep their order.
// Arrows fill 5 to 87, which puts the picture of master item 3 at 91.
Bytes CursorSprites() {
    std::vector<Frame> frames = {Arrow(), Hourglass(), Crosshair(), NoEntry(), MoveTarget()};
    while (frames.size() < kItemCursorFirst) frames.push_back(Arrow());
    for (int m = 0; m < kSampleMasterCount; ++m) frames.push_back(ItemPicture(m));
    return SpriteFileFromFrames(frames);
}

}  // namespace mkdata
