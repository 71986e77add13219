// The full-size blitters outside the three families (whose members are
// generated in rle_effect_members.h): the save without the draw, the outlined draw
// and the image-bank copy-through.
#include "sprite/rle_blit.h"

#include "sprite/image_bank.h"
#include "sprite/rle_port.h"

using rle::ClipL;
using rle::ClipLR;
using rle::ClipR;
using rle::Dispatcher;
using Full = rle::FullScale;

// ---- The save without the draw -----------------------------------------------------
// The port's pixels are taken as they are, without a lock.
namespace {
void SaveUnderOn(Port* port, const Sprite* sprite, int32_t x, int32_t y, const rle::Where& w) {
    if (!port || !sprite || !sprite->saveUnder) return;
    rle::SaveUnderOp op(sprite->saveUnder);
    rle::DrawOn(rle::UnlockedTarget(port), sprite, x, y, Full{}, w, op);
}
}  // namespace

void RleSaveUnder(Port* port, const Sprite* sprite, int32_t x, int32_t y) {
    SaveUnderOn(port, sprite, x, y, Dispatcher());
}
void RleSaveUnder_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right) {
    SaveUnderOn(port, sprite, x, y, ClipLR(left, right));
}
void RleSaveUnder_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left) {
    SaveUnderOn(port, sprite, x, y, ClipL(left));
}
void RleSaveUnder_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right) {
    SaveUnderOn(port, sprite, x, y, ClipR(right));
}

// ---- The outlined draw -------------------------------------------------------------
void RleDrawOutlinedLocked(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour) {
    if (!port || !sprite) return;
    rle::OutlineOp op(uint8_t(colour), sprite->width);
    rle::Draw<Full>(rle::UnlockedTarget(port), rle::CurrentClip(), sprite, x, y, op);
}

// A sprite cut at a side is drawn by the mode-1 walk, without outline.
namespace {
void OutlineVariant(Port* port, const Sprite* sprite, int32_t x, int32_t y, const rle::Where& w) {
    if (!port) return;
    rle::DrawOp<rle::PlainRule> op;
    rle::DrawOn(rle::UnlockedTarget(port), sprite, x, y, Full{}, w, op);
}
}  // namespace

void RleDrawOutlinedLocked_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                  int32_t right) {
    OutlineVariant(port, sprite, x, y, ClipLR(left, right));
}
void RleDrawOutlinedLocked_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left) {
    OutlineVariant(port, sprite, x, y, ClipL(left));
}
void RleDrawOutlinedLocked_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right) {
    OutlineVariant(port, sprite, x, y, ClipR(right));
}

// ---- The image-bank copy-through ---------------------------------------------------
void ImageBankCopyThrough(Port* source, Port* dest, const uint8_t* bank, int64_t bankSize, uint16_t n, int16_t x,
                          int16_t y) {
    if (!source || !dest) return;
    uint8_t* from = PortLock(source);
    if (!from) return;
    uint8_t* to = PortLock(dest);
    if (!to) {
        PortUnlock(source);
        return;
    }
    const PixelView src{from, source->pitch, PortDrawWidth(source), PortDrawHeight(source)};
    const PixelView dst{to, dest->pitch, PortDrawWidth(dest), PortDrawHeight(dest)};
    rle::ImageBankCopy(src, dst, bank, bankSize, n, x, y, rle::CurrentClip());
    PortUnlock(dest);
    PortUnlock(source);
}
