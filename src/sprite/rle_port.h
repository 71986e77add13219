// How the named blitters reach ports: the walker's view of a port, the clip
// rectangle a dispatcher or a clip variant draws in, the two-port lock of
// the copy-through, and one template per draw mode over the scale, the
// place and the pixel rule. Every named member of every scale and family
// is one line over these.
#pragma once
#include <algorithm>
#include <cstdint>

#include "display/ports.h"
#include "sprite/rle_scaled.h"
#include "sprite/rle_walk.h"

namespace rle {

inline uint8_t* LockPort(void* port) { return PortLock(static_cast<Port*>(port)); }
inline void UnlockPort(void* port) { PortUnlock(static_cast<Port*>(port)); }

// A port as the walker sees it: never beyond its pixel buffer.
inline Target TargetOf(Port* port) {
    Target t;
    if (!port) return t;
    t.width = PortDrawWidth(port);
    t.height = PortDrawHeight(port);
    t.pitch = port->pitch;
    t.lock = LockPort;
    t.unlock = UnlockPort;
    t.context = port;
    return t;
}

// The same port, its pixels taken as they are, without a lock.
inline uint8_t* PixelsOf(void* port) { return static_cast<Port*>(port)->pixels; }
inline Target UnlockedTarget(Port* port) {
    Target t = TargetOf(port);
    t.lock = PixelsOf;
    t.unlock = nullptr;
    return t;
}

inline Clip CurrentClip() { return Clip{ClipRect.left, ClipRect.top, ClipRect.right, ClipRect.bottom}; }

// The whole port, for the draws that do not consult ClipRect.
inline Clip PortClip(const Target& t) { return Clip{0, 0, t.width, t.height}; }

// Where a call draws: a dispatcher classifies the sprite against ClipRect
// itself; a clip variant draws between the column limits it is given (a
// side it does not cut is the port's edge) and the rows of ClipRect. The
// classification runs again for a variant, so one called with limits that
// do not cut the sprite as its name says still draws exactly the visible
// pixels.
struct Where {
    bool variant = false;
    Cut cut = Cut::None;
    int32_t left = 0, right = 0;
};
inline Where Dispatcher() { return Where{}; }
inline Where ClipLR(int32_t left, int32_t right) { return Where{true, Cut::Both, left, right}; }
inline Where ClipL(int32_t left) { return Where{true, Cut::Left, left, 0}; }
inline Where ClipR(int32_t right) { return Where{true, Cut::Right, 0, right}; }

inline Clip ClipOf(const Target& t, const Where& w) {
    if (!w.variant) return CurrentClip();
    Clip clip = CurrentClip();
    clip.left = w.cut == Cut::Right ? 0 : w.left;
    clip.right = w.cut == Cut::Left ? t.width : w.right;
    return clip;
}

template <class Scale, class Op>
void DrawOn(const Target& t, const Sprite* sprite, int32_t x, int32_t y, Scale scale, const Where& w, Op& op) {
    Draw(t, ClipOf(t, w), sprite, x, y, op, scale);
}

template <class Scale, class Op>
void DrawOn(Port* port, const Sprite* sprite, int32_t x, int32_t y, Scale scale, const Where& w, Op& op) {
    if (port) DrawOn(TargetOf(port), sprite, x, y, scale, w, op);
}

// Mode 8 locks the port, then the source, and releases them the other way
// round; it draws only where both ports have pixels.
template <class Rule>
struct CopyPorts {
    Port* port;
    Port* source;
    CopyThroughOp<Rule>* op;

    static uint8_t* Lock(void* context) {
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
    static void Unlock(void* context) {
        auto* c = static_cast<CopyPorts*>(context);
        PortUnlock(c->source);
        PortUnlock(c->port);
    }
    Target target() {
        Target t = TargetOf(port);
        t.width = std::min(t.width, PortDrawWidth(source));
        t.height = std::min(t.height, PortDrawHeight(source));
        t.lock = Lock;
        t.unlock = Unlock;
        t.context = this;
        return t;
    }
};

// The scale entry of every scaled dispatcher: n of 0 or less is the
// full-size member, 1 the half-size one, 2 to 17 the reduced walk with the
// divisor n + 1, anything above nothing at all (a count of 0).
template <class Full, class HalfSize, class Smaller>
auto ByScale(int32_t n, Full full, HalfSize half, Smaller reduced) -> decltype(full()) {
    if (n <= 0) return full();
    if (n == 1) return half();
    if (n <= kLargestScale) return reduced(ReducedScale(n + 1));
    return decltype(full())();
}

// A scaled clip variant's divisor: 1 to 18, the rows the tables hold.
template <class F>
auto AtDivisor(int32_t d, F draw) -> decltype(draw(ReducedScale(1))) {
    if (d < 1 || d > kScaleDivisors) return decltype(draw(ReducedScale(1)))();
    return draw(ReducedScale(d));
}

// ---- The nine modes over any scale, place and pixel rule ----------------------
// The mode's own tests that every scale makes before drawing are here; the
// scale entry of the scaled members is theirs.

template <class Scale, class Rule = PlainRule>
void ModeDraw(Port* port, const Sprite* s, int32_t x, int32_t y, Scale scale, const Where& w, Rule rule = {}) {
    DrawOp<Rule> op(rule);
    DrawOn(port, s, x, y, scale, w, op);
}

template <class Scale, class Rule = PlainRule>
void ModeDrawSave(Port* port, const Sprite* s, int32_t x, int32_t y, Scale scale, const Where& w, Rule rule = {}) {
    if (!s || !s->saveUnder) return;
    SaveOp<Rule> op(s->saveUnder, rule);
    DrawOn(port, s, x, y, scale, w, op);
}

template <class Scale>
void ModeErase(Port* port, const Sprite* s, int32_t x, int32_t y, Scale scale, const Where& w) {
    if (!s || !s->saveUnder) return;
    EraseOp op(s->saveUnder);
    DrawOn(port, s, x, y, scale, w, op);
}

// Modes 4 and 5; the count of pixels written.
template <class Scale, class Rule = PlainRule>
int32_t ModeSilhouette(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t colour, Scale scale,
                       const Where& w, Rule rule = {}) {
    SilhouetteOp<Rule> op(uint8_t(colour), rule);
    DrawOn(port, s, x, y, scale, w, op);
    return op.count;
}

template <class Scale, class Rule = PlainRule>
void ModeOnKey(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t key, Scale scale, const Where& w,
               Rule rule = {}) {
    OnKeyOp<Rule> op(uint8_t(key), rule);
    DrawOn(port, s, x, y, scale, w, op);
}

template <class Scale, class Rule = PlainRule>
void ModeOnKeyBudget(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t key, int32_t* budget, Scale scale,
                     const Where& w, Rule rule = {}) {
    if (!budget || *budget <= 0) return;
    BudgetOp<Rule> op(uint8_t(key), budget, rule);
    DrawOn(port, s, x, y, scale, w, op);
}

template <class Scale, class Rule = PlainRule>
void ModeCopyThrough(Port* port, Port* source, const Sprite* s, int32_t x, int32_t y, Scale scale, const Where& w,
                     Rule rule = {}) {
    if (!port || !source) return;
    CopyThroughOp<Rule> op(rule);
    CopyPorts<Rule> ports{port, source, &op};
    DrawOn(ports.target(), s, x, y, scale, w, op);
}

// The stipple proper, with its period (step + 1); a period below 1 draws
// nothing (the dispatchers turn a step of 0 or less into a plain draw).
template <class Scale, class Rule = PlainRule>
void ModeStipple(Port* port, const Sprite* s, int32_t x, int32_t y, int64_t period, int32_t restart, Scale scale,
                 const Where& w, Rule rule = {}) {
    if (period < 1) return;
    StippleOp<Rule> op(period, restart != 0, rule);
    DrawOn(port, s, x, y, scale, w, op);
}

}  // namespace rle
