// Ports as the run-length walker sees them, shared by the named blitters of
// every family (plain, colour-remap, translucency): the target of a port,
// the columns a dispatcher or a clip variant draws within, and the two-port
// target of the copy-through.
#pragma once
#include <algorithm>
#include <cstdint>

#include "display/ports.h"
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

inline Clip CurrentClip() { return Clip{ClipRect.left, ClipRect.top, ClipRect.right, ClipRect.bottom}; }

// The whole port, for the draws that do not consult ClipRect.
inline Clip PortClip(const Target& t) { return Clip{0, 0, t.width, t.height}; }

// The columns a member draws within. A dispatcher (Cut::None) takes
// ClipRect. A clip variant takes the limits it is given (a side it does
// not cut is the port's edge) and the rows of ClipRect; the classification
// runs again, so a variant called with limits that do not cut the sprite
// as its name says still draws exactly the visible pixels.
template <Cut kCut>
Clip MemberClip(const Target& t, int32_t left, int32_t right) {
    Clip clip = CurrentClip();
    if constexpr (kCut != Cut::None) {
        clip.left = kCut == Cut::Right ? 0 : left;
        clip.right = kCut == Cut::Left ? t.width : right;
    }
    return clip;
}

// One member of one clip case: the port's target, the member's columns,
// the walk.
template <Cut kCut, class Scale = FullScale, class Op>
void Blit(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right, Op& op,
          Scale scale = Scale{}) {
    if (!port) return;
    const Target t = TargetOf(port);
    Draw<Scale>(t, MemberClip<kCut>(t, left, right), sprite, x, y, op, scale);
}

// The copy-through locks the port, then the source, and releases them the
// other way round; it draws only where both ports have pixels.
template <class Op>
struct CopyPorts {
    Port* port;
    Port* source;
    Op* op;
};

template <class Op>
uint8_t* LockBoth(void* context) {
    auto* c = static_cast<CopyPorts<Op>*>(context);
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

template <class Op>
void UnlockBoth(void* context) {
    auto* c = static_cast<CopyPorts<Op>*>(context);
    PortUnlock(c->source);
    PortUnlock(c->port);
}

template <class Op>
Target CopyTarget(CopyPorts<Op>* ports) {
    Target t = TargetOf(ports->port);
    t.width = std::min(t.width, PortDrawWidth(ports->source));
    t.height = std::min(t.height, PortDrawHeight(ports->source));
    t.lock = LockBoth<Op>;
    t.unlock = UnlockBoth<Op>;
    t.context = ports;
    return t;
}

// One copy-through member (Op is a CopyThroughOp of some rule).
template <Cut kCut, class Scale = FullScale, class Op>
void BlitThrough(Port* port, Port* source, const Sprite* sprite, int32_t x, int32_t y, int32_t left, int32_t right,
                 Op& op, Scale scale = Scale{}) {
    if (!port || !source) return;
    CopyPorts<Op> ports{port, source, &op};
    const Target t = CopyTarget(&ports);
    Draw<Scale>(t, MemberClip<kCut>(t, left, right), sprite, x, y, op, scale);
}

// The whole-sprite draws: no ClipRect, cut to the port.
template <class Op>
void BlitWhole(Port* port, const Sprite* sprite, int32_t x, int32_t y, Op& op) {
    if (!port) return;
    const Target t = TargetOf(port);
    Draw<FullScale>(t, PortClip(t), sprite, x, y, op);
}

}  // namespace rle
