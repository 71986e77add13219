// The sprite-file builder over ports, FLC animations and files.
#include "sprite/sprite_build.h"

#include <cstdint>

#include "core/files.h"
#include "display/display.h"
#include "display/ports.h"
#include "sprite/rle_encode.h"

namespace {

// A port's pixels as a view; empty when the port has none.
PixelView ViewOf(Port* port, uint8_t* pixels) {
    if (!port || !pixels) return PixelView{};
    // Rows lie pitch bytes apart, while the width and height are the port's draw size, so code
    // using the view must step by pitch and not by width.
    return PixelView{pixels, port->pitch, PortDrawWidth(port), PortDrawHeight(port)};
}

// Frames of the open FLC, played into the screen port and shown on the
// display as each is encoded.
class FlcFrames : public SpriteFrameSource {
public:
    // The file handle is only borrowed: both users below close it themselves once this object is
    // gone.
    explicit FlcFrames(int32_t file) : file_(file) {}
    ~FlcFrames() override {
        // Pairs with the single lock Frame takes; if no call got that far, there is nothing to
        // unlock.
        if (pixels_) PortUnlock(&ScreenPort);
    }
    bool Frame(int32_t frame, PixelView* view) override {
        // The player is passed frame + 1, so frame 0 asks for 1. INT32_MAX is refused first
        // because adding 1 to it would overflow.
        if (frame < 0 || frame == INT32_MAX || !FlcPlayFrames(file_, frame + 1)) return false;
        // Locked at the first frame that plays and held until the destructor, so later calls reuse
        // the same pointer. A failed lock leaves it null, and the next call tries again.
        if (!pixels_) pixels_ = PortLock(&ScreenPort);
        *view = ViewOf(&ScreenPort, pixels_);
        return view->pixels != nullptr;
    }
    void Show(const Rect16& box) override { PortCopyRect(&ScreenPort, &DisplayPort, &box, &box); }

private:
    int32_t file_;
    uint8_t* pixels_ = nullptr;
};

}  // namespace

int64_t RleEncodeRect(Port* port, const Rect16& box, uint8_t T, uint8_t* dest, int64_t destSize) {
    if (!port) return 0;
    uint8_t* pixels = PortLock(port);
    if (!pixels) return 0;
    const int64_t n = RleEncodeBox(ViewOf(port, pixels), box, T, dest, destSize);
    PortUnlock(port);
    return n;
}

int16_t FindContentBox(Port* port, Rect16* box, uint8_t key) {
    if (!port) return 0;
    uint8_t* pixels = PortLock(port);
    if (!pixels) return 0;
    const int16_t found = FindContentBoxView(ViewOf(port, pixels), box, key);
    PortUnlock(port);
    return found;
}

// Sizes above INT32_MAX are refused because the write takes its byte count as an int32_t.
int16_t WriteSpriteFile(const char* path, const std::vector<uint8_t>& bytes) {
    if (!path || bytes.size() > size_t(INT32_MAX)) return 0;
    int32_t file = kCoreFileNone;
    if (!CoreFileOpen(path, &file, kFileWrite | kFileCreate)) return 0;
    int32_t count = int32_t(bytes.size());
    // The write reports back through count, so a short write fails here even if the call itself
    // succeeds.
    const bool written = CoreFileWrite(file, bytes.data(), &count) && count == int32_t(bytes.size());
    // The close runs whether or not the write succeeded, and its own failure also makes the result
    // 0.
    const bool closed = CoreFileClose(file) != 0;
    return written && closed ? 1 : 0;
}

int16_t FlcToSpriteFile(const char* flc, const char* out, int32_t first, int32_t last, uint8_t T, int16_t shrink,
                        const int16_t* valuesA, const int16_t* valuesB) {
    if (!flc || !out || last < first) return 0;
    int32_t file = -1;
    if (!FlcOpen(flc, &file)) return 0;
    std::vector<uint8_t> bytes;
    int16_t built;
    {
        // The inner scope ends the port lock before the FLC is closed. The output file is opened
        // only after that, and only if the build succeeded.
        FlcFrames frames(file);
        built = SpriteBuildFromFrames(frames, first, last, T, shrink != 0, valuesA, valuesB, &bytes);
    }
    FlcClose(file);
    return built && WriteSpriteFile(out, bytes) ? 1 : 0;
}

int16_t FlcToSpriteFileInPlace(const char* flc, const char* out, int32_t frame, int32_t count, uint8_t bandKey,
                               uint8_t cellKey) {
    if (!flc || !out || count < 1) return 0;
    int32_t file = -1;
    if (!FlcOpen(flc, &file)) return 0;
    std::vector<uint8_t> bytes;
    int16_t built = 0;
    {
        FlcFrames frames(file);
        PixelView sheet;
        // The sheet view points into the locked screen port, so the build must finish while frames
        // is alive.
        if (frames.Frame(frame, &sheet)) built = SpriteBuildFromSheet(sheet, count, bandKey, cellKey, &bytes);
    }
    FlcClose(file);
    return built && WriteSpriteFile(out, bytes) ? 1 : 0;
}

int16_t SpriteFileMerge(const char* out, const char* const* inputs, int32_t count) {
    if (!out || !inputs || count < 1) return 0;
    SpriteFileImage image;
    for (int32_t i = 0; i < count; ++i) {
        int16_t slot = -1;
        int32_t n = 0;
        if (!inputs[i] || !SpriteFileOpen(inputs[i], &slot, &n)) return 0;
        bool ok = SpriteFileReadIndex(slot, nullptr, 0, nullptr) != 0;
        std::vector<uint64_t> block;
        for (int32_t k = 0; ok && k < n; ++k) {
            int64_t size = 0;
            ok = SpriteFileRangeSize(slot, k, k, &size) != 0;
            if (!ok) break;
            // Rounds up to whole 8-byte words, which also align the block for a Sprite: a size of
            // 100 gives 13 words, 104 bytes.
            block.assign(size_t(size / 8 + 1), 0);
            ok = SpriteFileReadOne(slot, k, block.data(), size, nullptr) &&
                 image.AddSprite(*reinterpret_cast<const Sprite*>(block.data()));
        }
        // Closed before ok is tested, so a failed input does not keep its slot. With one slot in
        // use at a time, count may exceed the 30 slots.
        SpriteFileClose(slot);
        if (!ok) return 0;
    }
    // The output is opened only after every input has been read and closed, so a refused input
    // leaves an existing output file untouched.
    return WriteSpriteFile(out, image.Finish());
}

// Both ends are included: low 10 and high 12 recolour 10, 11 and 12. With low above high nothing
// changes.
void ReplaceColorRange(Port* port, uint8_t low, uint8_t high, uint8_t colour) {
    if (!port) return;
    uint8_t* pixels = PortLock(port);
    if (!pixels) return;
    const int w = PortDrawWidth(port), h = PortDrawHeight(port);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = pixels + int64_t(y) * port->pitch;
        for (int x = 0; x < w; ++x)
            if (row[x] >= low && row[x] <= high) row[x] = colour;
    }
    PortUnlock(port);
}
