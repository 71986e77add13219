// The named full-size blitters: thin functions over the walker templates.
#include "sprite/rle_blit.h"

#include "sprite/image_bank.h"
#include "sprite/rle_port.h"

using rle::ClipL;
using rle::ClipLR;
using rle::ClipR;
using rle::Dispatcher;
using Full = rle::FullScale;

// ---- Mode 1 -------------------------------------------------------------------
void RleDraw(Port* port, const Sprite* sprite, int32_t x, int32_t y) {
    rle::ModeDraw(port, sprite, x, y, Full{}, Dispatcher());
}
void RleDraw_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right) {
    rle::ModeDraw(port, sprite, x, y, Full{}, ClipLR(left, right));
}
void RleDraw_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left) {
    rle::ModeDraw(port, sprite, x, y, Full{}, ClipL(left));
}
void RleDraw_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right) {
    rle::ModeDraw(port, sprite, x, y, Full{}, ClipR(right));
}

// ---- Mode 2 -------------------------------------------------------------------
void RleDrawSave(Port* port, const Sprite* sprite, int32_t x, int32_t y) {
    rle::ModeDrawSave(port, sprite, x, y, Full{}, Dispatcher());
}
void RleDrawSave_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right) {
    rle::ModeDrawSave(port, sprite, x, y, Full{}, ClipLR(left, right));
}
void RleDrawSave_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left) {
    rle::ModeDrawSave(port, sprite, x, y, Full{}, ClipL(left));
}
void RleDrawSave_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right) {
    rle::ModeDrawSave(port, sprite, x, y, Full{}, ClipR(right));
}

// ---- Mode 3 -------------------------------------------------------------------
void RleErase(Port* port, const Sprite* sprite, int32_t x, int32_t y) {
    rle::ModeErase(port, sprite, x, y, Full{}, Dispatcher());
}
void RleErase_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right) {
    rle::ModeErase(port, sprite, x, y, Full{}, ClipLR(left, right));
}
void RleErase_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left) {
    rle::ModeErase(port, sprite, x, y, Full{}, ClipL(left));
}
void RleErase_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right) {
    rle::ModeErase(port, sprite, x, y, Full{}, ClipR(right));
}

// ---- Mode 4 -------------------------------------------------------------------
void RleSilhouette(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour) {
    rle::ModeSilhouette(port, sprite, x, y, colour, Full{}, Dispatcher());
}
void RleSilhouette_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                          int32_t colour) {
    rle::ModeSilhouette(port, sprite, x, y, colour, Full{}, ClipLR(left, right));
}
void RleSilhouette_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t colour) {
    rle::ModeSilhouette(port, sprite, x, y, colour, Full{}, ClipL(left));
}
void RleSilhouette_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t colour) {
    rle::ModeSilhouette(port, sprite, x, y, colour, Full{}, ClipR(right));
}

// ---- Mode 5 -------------------------------------------------------------------
int32_t RleSilhouetteCount(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour) {
    return rle::ModeSilhouette(port, sprite, x, y, colour, Full{}, Dispatcher());
}
int32_t RleSilhouetteCount_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                  int32_t colour) {
    return rle::ModeSilhouette(port, sprite, x, y, colour, Full{}, ClipLR(left, right));
}
int32_t RleSilhouetteCount_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                 int32_t colour) {
    return rle::ModeSilhouette(port, sprite, x, y, colour, Full{}, ClipL(left));
}
int32_t RleSilhouetteCount_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right,
                                 int32_t colour) {
    return rle::ModeSilhouette(port, sprite, x, y, colour, Full{}, ClipR(right));
}

// ---- Mode 6 -------------------------------------------------------------------
void RleDrawOnKey(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key) {
    rle::ModeOnKey(port, sprite, x, y, key, Full{}, Dispatcher());
}
void RleDrawOnKey_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                         int32_t key) {
    rle::ModeOnKey(port, sprite, x, y, key, Full{}, ClipLR(left, right));
}
void RleDrawOnKey_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t key) {
    rle::ModeOnKey(port, sprite, x, y, key, Full{}, ClipL(left));
}
void RleDrawOnKey_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t key) {
    rle::ModeOnKey(port, sprite, x, y, key, Full{}, ClipR(right));
}

// ---- Mode 7 -------------------------------------------------------------------
void RleDrawOnKeyBudget(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key, int32_t* budget) {
    rle::ModeOnKeyBudget(port, sprite, x, y, key, budget, Full{}, Dispatcher());
}
void RleDrawOnKeyBudget_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                               int32_t key, int32_t* budget) {
    rle::ModeOnKeyBudget(port, sprite, x, y, key, budget, Full{}, ClipLR(left, right));
}
void RleDrawOnKeyBudget_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t key,
                              int32_t* budget) {
    rle::ModeOnKeyBudget(port, sprite, x, y, key, budget, Full{}, ClipL(left));
}
void RleDrawOnKeyBudget_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t key,
                              int32_t* budget) {
    rle::ModeOnKeyBudget(port, sprite, x, y, key, budget, Full{}, ClipR(right));
}

// ---- Mode 8 -------------------------------------------------------------------
void RleCopyThrough(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y) {
    rle::ModeCopyThrough(port, source, sprite, x, y, Full{}, Dispatcher());
}
void RleCopyThrough_ClipLR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                           int32_t right) {
    rle::ModeCopyThrough(port, source, sprite, x, y, Full{}, ClipLR(left, right));
}
void RleCopyThrough_ClipL(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left) {
    rle::ModeCopyThrough(port, source, sprite, x, y, Full{}, ClipL(left));
}
void RleCopyThrough_ClipR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t right) {
    rle::ModeCopyThrough(port, source, sprite, x, y, Full{}, ClipR(right));
}

// ---- Mode 9 -------------------------------------------------------------------
void RleStipple(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t step, int32_t restart) {
    if (step <= 0) {
        RleDraw(port, sprite, x, y);
        return;
    }
    rle::ModeStipple(port, sprite, x, y, int64_t(step) + 1, restart, Full{}, Dispatcher());
}
void RleStipple_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                       int32_t period, int32_t restart) {
    rle::ModeStipple(port, sprite, x, y, period, restart, Full{}, ClipLR(left, right));
}
void RleStipple_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t period,
                      int32_t restart) {
    rle::ModeStipple(port, sprite, x, y, period, restart, Full{}, ClipL(left));
}
void RleStipple_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t period,
                      int32_t restart) {
    rle::ModeStipple(port, sprite, x, y, period, restart, Full{}, ClipR(right));
}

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

// ---- Whole-sprite draws ------------------------------------------------------------
void RleDrawAtNoClip(Port* port, const Sprite* sprite, int32_t x, int32_t y) {
    if (!port) return;
    const rle::Target t = rle::TargetOf(port);
    rle::DrawOp<rle::PlainRule> op;
    rle::Draw<Full>(t, rle::PortClip(t), sprite, x, y, op);
}

void RleDrawWhole(Port* port, const Sprite* sprite) {
    if (sprite) RleDrawAtNoClip(port, sprite, sprite->x, sprite->y);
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
