// The named full-size blitters: thin functions over the walker templates.
#include "sprite/rle_blit.h"

#include <algorithm>

#include "display/ports.h"
#include "sprite/image_bank.h"
#include "sprite/rle_walk.h"

namespace {

using Plain = rle::PlainRule;

uint8_t* LockPort(void* port) { return PortLock(static_cast<Port*>(port)); }
void UnlockPort(void* port) { PortUnlock(static_cast<Port*>(port)); }

// A port as the walker sees it: never beyond its pixel buffer.
rle::Target TargetOf(Port* port) {
    rle::Target t;
    if (!port) return t;
    t.width = PortDrawWidth(port);
    t.height = PortDrawHeight(port);
    t.pitch = port->pitch;
    t.lock = LockPort;
    t.unlock = UnlockPort;
    t.context = port;
    return t;
}

rle::Clip CurrentClip() { return rle::Clip{ClipRect.left, ClipRect.top, ClipRect.right, ClipRect.bottom}; }

// The whole port, for the draws that do not consult ClipRect.
rle::Clip PortClip(const rle::Target& t) { return rle::Clip{0, 0, t.width, t.height}; }

template <class Op>
void Dispatch(Port* port, const Sprite* sprite, int32_t x, int32_t y, Op& op) {
    if (!port) return;
    rle::Draw<rle::FullScale>(TargetOf(port), CurrentClip(), sprite, x, y, op);
}

// A clip variant: the column limits it is given (a side it does not cut is
// the port's edge), the rows of ClipRect. The classification runs again, so
// a variant called with limits that do not cut the sprite as its name says
// still draws exactly the visible pixels.
rle::Clip VariantClip(const rle::Target& t, rle::Cut cut, int32_t left, int32_t right) {
    rle::Clip clip = CurrentClip();
    clip.left = cut == rle::Cut::Right ? 0 : left;
    clip.right = cut == rle::Cut::Left ? t.width : right;
    return clip;
}

template <rle::Cut kCut, class Op>
void Variant(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right, Op& op) {
    if (!port) return;
    const rle::Target t = TargetOf(port);
    rle::Draw<rle::FullScale>(t, VariantClip(t, kCut, left, right), sprite, x, y, op);
}

// Mode 8 locks the port, then the source, and releases them the other way
// round; it draws only where both ports have pixels.
struct CopyPorts {
    Port* port;
    Port* source;
    rle::CopyThroughOp<Plain>* op;
};

uint8_t* LockBoth(void* context) {
    auto* c = static_cast<CopyPorts*>(context);
    uint8_t* pixels = PortLock(c->port);
    if (!pixels) return nullptr;
    const uint8_t* src = PortLock(c->source);
    if (!src) {
        PortUnlock(c->port);
        return nullptr;
    }
    c->op->source = src;
    c->op->sourcePitch = c->source->pitch;
    return pixels;
}

void UnlockBoth(void* context) {
    auto* c = static_cast<CopyPorts*>(context);
    PortUnlock(c->source);
    PortUnlock(c->port);
}

rle::Target CopyTarget(CopyPorts* ports) {
    rle::Target t = TargetOf(ports->port);
    t.width = std::min(t.width, PortDrawWidth(ports->source));
    t.height = std::min(t.height, PortDrawHeight(ports->source));
    t.lock = LockBoth;
    t.unlock = UnlockBoth;
    t.context = ports;
    return t;
}

template <rle::Cut kCut>
void CopyVariant(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right) {
    if (!port || !source) return;
    rle::CopyThroughOp<Plain> op;
    CopyPorts ports{port, source, &op};
    const rle::Target t = CopyTarget(&ports);
    rle::Draw<rle::FullScale>(t, VariantClip(t, kCut, left, right), sprite, x, y, op);
}

int64_t PeriodOf(int32_t step) { return int64_t(step) + 1; }

// The outlined draw takes the pixels without a lock.
uint8_t* PixelsOf(void* port) { return static_cast<Port*>(port)->pixels; }

rle::Target UnlockedTarget(Port* port) {
    rle::Target t = TargetOf(port);
    t.lock = PixelsOf;
    t.unlock = nullptr;
    return t;
}

template <rle::Cut kCut>
void OutlineVariant(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right) {
    if (!port) return;
    const rle::Target t = UnlockedTarget(port);
    rle::DrawOp<Plain> op;
    rle::Draw<rle::FullScale>(t, VariantClip(t, kCut, left, right), sprite, x, y, op);
}

}  // namespace

// ---- Mode 1 -------------------------------------------------------------------
void RleDraw(Port* port, const Sprite* sprite, int32_t x, int32_t y) {
    rle::DrawOp<Plain> op;
    Dispatch(port, sprite, x, y, op);
}
void RleDraw_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right) {
    rle::DrawOp<Plain> op;
    Variant<rle::Cut::Both>(port, sprite, x, y, left, right, op);
}
void RleDraw_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left) {
    rle::DrawOp<Plain> op;
    Variant<rle::Cut::Left>(port, sprite, x, y, left, 0, op);
}
void RleDraw_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right) {
    rle::DrawOp<Plain> op;
    Variant<rle::Cut::Right>(port, sprite, x, y, 0, right, op);
}

// ---- Mode 2 -------------------------------------------------------------------
void RleDrawSave(Port* port, const Sprite* sprite, int32_t x, int32_t y) {
    if (!sprite || !sprite->saveUnder) return;
    rle::SaveOp<Plain> op(sprite->saveUnder);
    Dispatch(port, sprite, x, y, op);
}
void RleDrawSave_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right) {
    if (!sprite || !sprite->saveUnder) return;
    rle::SaveOp<Plain> op(sprite->saveUnder);
    Variant<rle::Cut::Both>(port, sprite, x, y, left, right, op);
}
void RleDrawSave_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left) {
    if (!sprite || !sprite->saveUnder) return;
    rle::SaveOp<Plain> op(sprite->saveUnder);
    Variant<rle::Cut::Left>(port, sprite, x, y, left, 0, op);
}
void RleDrawSave_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right) {
    if (!sprite || !sprite->saveUnder) return;
    rle::SaveOp<Plain> op(sprite->saveUnder);
    Variant<rle::Cut::Right>(port, sprite, x, y, 0, right, op);
}

// ---- Mode 3 -------------------------------------------------------------------
void RleErase(Port* port, const Sprite* sprite, int32_t x, int32_t y) {
    if (!sprite || !sprite->saveUnder) return;
    rle::EraseOp op(sprite->saveUnder);
    Dispatch(port, sprite, x, y, op);
}
void RleErase_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right) {
    if (!sprite || !sprite->saveUnder) return;
    rle::EraseOp op(sprite->saveUnder);
    Variant<rle::Cut::Both>(port, sprite, x, y, left, right, op);
}
void RleErase_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left) {
    if (!sprite || !sprite->saveUnder) return;
    rle::EraseOp op(sprite->saveUnder);
    Variant<rle::Cut::Left>(port, sprite, x, y, left, 0, op);
}
void RleErase_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right) {
    if (!sprite || !sprite->saveUnder) return;
    rle::EraseOp op(sprite->saveUnder);
    Variant<rle::Cut::Right>(port, sprite, x, y, 0, right, op);
}

// ---- Mode 4 -------------------------------------------------------------------
void RleSilhouette(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour) {
    rle::SilhouetteOp<Plain> op{uint8_t(colour)};
    Dispatch(port, sprite, x, y, op);
}
void RleSilhouette_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                          int32_t colour) {
    rle::SilhouetteOp<Plain> op{uint8_t(colour)};
    Variant<rle::Cut::Both>(port, sprite, x, y, left, right, op);
}
void RleSilhouette_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t colour) {
    rle::SilhouetteOp<Plain> op{uint8_t(colour)};
    Variant<rle::Cut::Left>(port, sprite, x, y, left, 0, op);
}
void RleSilhouette_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t colour) {
    rle::SilhouetteOp<Plain> op{uint8_t(colour)};
    Variant<rle::Cut::Right>(port, sprite, x, y, 0, right, op);
}

// ---- Mode 5 -------------------------------------------------------------------
int32_t RleSilhouetteCount(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour) {
    rle::SilhouetteOp<Plain> op{uint8_t(colour)};
    Dispatch(port, sprite, x, y, op);
    return op.count;
}
int32_t RleSilhouetteCount_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                                  int32_t colour) {
    rle::SilhouetteOp<Plain> op{uint8_t(colour)};
    Variant<rle::Cut::Both>(port, sprite, x, y, left, right, op);
    return op.count;
}
int32_t RleSilhouetteCount_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                 int32_t colour) {
    rle::SilhouetteOp<Plain> op{uint8_t(colour)};
    Variant<rle::Cut::Left>(port, sprite, x, y, left, 0, op);
    return op.count;
}
int32_t RleSilhouetteCount_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right,
                                 int32_t colour) {
    rle::SilhouetteOp<Plain> op{uint8_t(colour)};
    Variant<rle::Cut::Right>(port, sprite, x, y, 0, right, op);
    return op.count;
}

// ---- Mode 6 -------------------------------------------------------------------
void RleDrawOnKey(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key) {
    rle::OnKeyOp<Plain> op{uint8_t(key)};
    Dispatch(port, sprite, x, y, op);
}
void RleDrawOnKey_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                         int32_t key) {
    rle::OnKeyOp<Plain> op{uint8_t(key)};
    Variant<rle::Cut::Both>(port, sprite, x, y, left, right, op);
}
void RleDrawOnKey_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t key) {
    rle::OnKeyOp<Plain> op{uint8_t(key)};
    Variant<rle::Cut::Left>(port, sprite, x, y, left, 0, op);
}
void RleDrawOnKey_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t key) {
    rle::OnKeyOp<Plain> op{uint8_t(key)};
    Variant<rle::Cut::Right>(port, sprite, x, y, 0, right, op);
}

// ---- Mode 7 -------------------------------------------------------------------
void RleDrawOnKeyBudget(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t key, int32_t* budget) {
    if (!budget || *budget <= 0) return;
    rle::BudgetOp<Plain> op(uint8_t(key), budget);
    Dispatch(port, sprite, x, y, op);
}
void RleDrawOnKeyBudget_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                               int32_t key, int32_t* budget) {
    if (!budget || *budget <= 0) return;
    rle::BudgetOp<Plain> op(uint8_t(key), budget);
    Variant<rle::Cut::Both>(port, sprite, x, y, left, right, op);
}
void RleDrawOnKeyBudget_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t key,
                              int32_t* budget) {
    if (!budget || *budget <= 0) return;
    rle::BudgetOp<Plain> op(uint8_t(key), budget);
    Variant<rle::Cut::Left>(port, sprite, x, y, left, 0, op);
}
void RleDrawOnKeyBudget_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t key,
                              int32_t* budget) {
    if (!budget || *budget <= 0) return;
    rle::BudgetOp<Plain> op(uint8_t(key), budget);
    Variant<rle::Cut::Right>(port, sprite, x, y, 0, right, op);
}

// ---- Mode 8 -------------------------------------------------------------------
void RleCopyThrough(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y) {
    if (!port || !source) return;
    rle::CopyThroughOp<Plain> op;
    CopyPorts ports{port, source, &op};
    rle::Draw<rle::FullScale>(CopyTarget(&ports), CurrentClip(), sprite, x, y, op);
}
void RleCopyThrough_ClipLR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                           int32_t right) {
    CopyVariant<rle::Cut::Both>(port, source, sprite, x, y, left, right);
}
void RleCopyThrough_ClipL(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left) {
    CopyVariant<rle::Cut::Left>(port, source, sprite, x, y, left, 0);
}
void RleCopyThrough_ClipR(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t right) {
    CopyVariant<rle::Cut::Right>(port, source, sprite, x, y, 0, right);
}

// ---- Mode 9 -------------------------------------------------------------------
void RleStipple(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t step, int32_t restart) {
    if (step <= 0) {
        RleDraw(port, sprite, x, y);
        return;
    }
    rle::StippleOp<Plain> op(PeriodOf(step), restart != 0);
    Dispatch(port, sprite, x, y, op);
}
void RleStipple_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                       int32_t period, int32_t restart) {
    if (period < 1) return;
    rle::StippleOp<Plain> op(period, restart != 0);
    Variant<rle::Cut::Both>(port, sprite, x, y, left, right, op);
}
void RleStipple_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t period,
                      int32_t restart) {
    if (period < 1) return;
    rle::StippleOp<Plain> op(period, restart != 0);
    Variant<rle::Cut::Left>(port, sprite, x, y, left, 0, op);
}
void RleStipple_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right, int32_t period,
                      int32_t restart) {
    if (period < 1) return;
    rle::StippleOp<Plain> op(period, restart != 0);
    Variant<rle::Cut::Right>(port, sprite, x, y, 0, right, op);
}

// ---- Whole-sprite draws ------------------------------------------------------------
void RleDrawAtNoClip(Port* port, const Sprite* sprite, int32_t x, int32_t y) {
    if (!port) return;
    const rle::Target t = TargetOf(port);
    rle::DrawOp<Plain> op;
    rle::Draw<rle::FullScale>(t, PortClip(t), sprite, x, y, op);
}

void RleDrawWhole(Port* port, const Sprite* sprite) {
    if (sprite) RleDrawAtNoClip(port, sprite, sprite->x, sprite->y);
}

// ---- The outlined draw -------------------------------------------------------------
void RleDrawOutlinedLocked(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour) {
    if (!port || !sprite) return;
    rle::OutlineOp op(uint8_t(colour), sprite->width);
    rle::Draw<rle::FullScale>(UnlockedTarget(port), CurrentClip(), sprite, x, y, op);
}
void RleDrawOutlinedLocked_ClipLR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left,
                                  int32_t right) {
    OutlineVariant<rle::Cut::Both>(port, sprite, x, y, left, right);
}
void RleDrawOutlinedLocked_ClipL(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left) {
    OutlineVariant<rle::Cut::Left>(port, sprite, x, y, left, 0);
}
void RleDrawOutlinedLocked_ClipR(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t right) {
    OutlineVariant<rle::Cut::Right>(port, sprite, x, y, 0, right);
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
    rle::ImageBankCopy(src, dst, bank, bankSize, n, x, y, CurrentClip());
    PortUnlock(dest);
    PortUnlock(source);
}
