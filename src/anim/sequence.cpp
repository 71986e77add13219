// CAnim: one sequence of frames at one position, drawn with a save-under
// area into the engine's drawing port while drawing is enabled.
#include <cstring>

#include "anim/anim_internal.h"
#include "display/ports.h"
#include "sprite/rle_remap.h"
#include "sprite/sprite.h"

CAnim::CAnim(int32_t animId, int32_t group, int32_t linked, const AnimBuffer& frames, const AnimBuffer& idle,
             const AnimBuffer& save, int32_t frameCount, const AnimTriple& pos, const AnimTriple& cell, uint8_t port) {
    Init(animId, group, linked, frames, idle, save, frameCount, pos, cell, port);
    // Init clears active_, so this has to follow it.
    active_ = 1;
}

int32_t CAnim::Init(int32_t animId, int32_t group, int32_t linked, const AnimBuffer& frames, const AnimBuffer& idle,
                    const AnimBuffer& save, int32_t frameCount, const AnimTriple& pos, const AnimTriple& cell,
                    uint8_t port) {
    animId_ = animId;
    group_ = group;
    active_ = 0;
    linked_ = linked;
    port_ = port;
    frames_ = frames;
    idleBuf_ = idle;
    save_ = save;
    std::memset(spareWords_, 0, sizeof spareWords_);
    frameCount_ = frameCount;
    // Step increments before drawing, so the first frame played is 0.
    currFrame_ = -1;
    pos_ = pos;
    prevPos_ = {-1, -1, -1};
    cell_ = cell;
    spareTriple_ = {-1, -1, -1};
    spareByte_ = 0;
    looping_ = 0;
    return 1;
}

CAnim::~CAnim() {
    // All three buffers are treated as the sequence's own. A sequence of a shared object must
    // therefore hold empty frame and idle tables.
    FreeAnimBuffer(&frames_);
    FreeAnimBuffer(&idleBuf_);
    FreeAnimBuffer(&save_);
}

int32_t CAnim::GetSpareWords(int16_t out[4]) const {
    std::memcpy(out, spareWords_, sizeof spareWords_);
    return 1;
}

int32_t CAnim::SetSpareWords(const int16_t in[4]) {
    std::memcpy(spareWords_, in, sizeof spareWords_);
    return 1;
}

int32_t CAnim::GetAnimInfo(AnimInfo* info) const {
    if (!info) return 0;
    info->animId = animId_;
    info->group = group_;
    info->frames = frames_;
    info->idle = idleBuf_;
    info->save = save_;
    info->startPos = pos_;
    info->startCell = cell_;
    return 1;
}

int32_t CAnim::SetAnimInfo(const AnimInfo& info) {
    // The id guards against giving one sequence another's buffers. Frame count and current frame
    // aren't part of the info; the object sets them separately.
    if (info.animId != animId_) return 0;
    group_ = info.group;
    frames_ = info.frames;
    idleBuf_ = info.idle;
    save_ = info.save;
    pos_ = info.startPos;
    cell_ = info.startCell;
    return 1;
}

int32_t CAnim::Offset(const MovDelta& d) {
    pos_.x += d.x;
    pos_.y += d.y;
    pos_.z += d.z;
    return 1;
}

Sprite* CAnim::FrameOf(const AnimBuffer& table, int32_t i) const {
    // Only the frames the sequence plays are handed out: an index past them
    // would reach the table's closing null slot or memory after it.
    if (!table.ptr || i < 0 || i > frameCount_ - 2) return nullptr;
    // A size of -1 means the length isn't known and skips this check. Otherwise the table must
    // reach past slot i: index 2 needs room for three pointers.
    if (table.size != -1 && int64_t(i + 1) * int64_t(sizeof(Sprite*)) > table.size) return nullptr;
    return static_cast<Sprite**>(table.ptr)[i];
}

Sprite* CAnim::IdleOf(const AnimBuffer& table) {
    // The idle table is used for its first slot alone, so a known size has to cover one pointer.
    if (!table.ptr || (table.size != -1 && table.size < int32_t(sizeof(Sprite*)))) return nullptr;
    return static_cast<Sprite**>(table.ptr)[0];
}

int32_t CAnim::DrawSprite(Sprite* s, const AnimBuffer& save, bool lock, bool) {
    // The position goes to the blitter directly: the sprite headers keep the
    // offsets of the file, which the game's own drawing computes from.
    const int32_t x = HasPos() ? int16_t(pos_.x) : s->x;
    const int32_t y = HasPos() ? int16_t(pos_.y) : s->y;
    // The save buffer must be attached before the draw, which stores the covered pixels there for
    // the later erase.
    SetSpriteSaveBuffer(s, static_cast<uint8_t*>(save.ptr), save.size);
    drawn_ = 1;
    Port* port = AnimDrawPort();
    if (port) {
        if (lock) PortLock(port);
        RleRemapDrawSave(port, s, x, y);
        if (lock) PortUnlock(port);
    }
    // Frames may be shared: no header keeps a buffer that is not its own.
    s->saveUnder = nullptr;
    // Kept apart from pos_, which may move before the erase.
    drawnX_ = x;
    drawnY_ = y;
    return 1;
}

// Moves the position by the delta and advances one frame. An idle sequence does neither.
int32_t CAnim::Step(const MovDelta* delta, bool looping) {
    if (!idle_) {
        prevPos_ = pos_;
        if (HasPos() && delta) {
            pos_.x += delta->x;
            pos_.y += delta->y;
            pos_.z += delta->z;
        }
        ++currFrame_;
        // The last playable index is frameCount_ - 2. With a count of 5, reaching 4 is an overrun:
        // it wraps to 0 if both the caller and the sequence allow looping, and fails otherwise.
        if (currFrame_ > frameCount_ - 2) {
            if (looping && looping_) {
                currFrame_ = 0;
            } else {
                ANIM_ERR("CAnim - Update - %d - Frame Overrun!", animId_);
                return 0;
            }
        }
        advanced_ = 1;
    } else {
        idle_ = 1;
    }
    return 1;
}

int32_t CAnim::Update(const MovDelta* delta, int32_t) {
    if (!Step(delta, false)) return 0;
    return DrawCurrent(frames_, idleBuf_, false);
}

int32_t CAnim::UpdateLooping(const MovDelta* delta, int32_t, const AnimBuffer& frameTable, const AnimBuffer& idleTable,
                             int32_t) {
    // A sequence that is still drawn must be erased first. Drawing again would save pixels that
    // already contain the old frame and lose the true background.
    if (drawn_) return 0;
    if (!Step(delta, true)) return 0;
    return DrawCurrent(frameTable, idleTable, true);
}

int32_t CAnim::DrawCurrent(const AnimBuffer& frameTable, const AnimBuffer& idleTable, bool detach) {
    // With engine drawing off the step still counts as done, so frames and positions advance and
    // the game can fetch the sprite itself.
    if (!AnimDrawEnabled()) return 1;
    Sprite* s = idle_ ? IdleOf(idleTable) : FrameOf(frameTable, currFrame_);
    if (!s) return 0;
    // Without a save area the background couldn't be put back, so nothing is drawn.
    if (!save_.ptr) {
        ANIM_ERR("Trying to ENGINE draw with no save area - Anim %d", animId_);
        return 0;
    }
    return DrawSprite(s, save_, !idle_, detach);
}

int32_t CAnim::EraseWith(const AnimBuffer& frameTable, const AnimBuffer& idleTable, bool) {
    // Nothing on screen to remove; the caller sees this as 0.
    if (!drawn_) return 0;
    if (!AnimDrawEnabled()) return 1;
    Port* port = AnimDrawPort();
    if (idle_) {
        Sprite* s = IdleOf(idleTable);
        if (!s) {
            ANIM_ERR("CAnim->Erase() - SpritePtr is NULL!");
            return 0;
        }
        if (!save_.ptr) {
            ANIM_ERR("Trying to ENGINE erase with no save area - Anim %d", animId_);
            return 0;
        }
    }
    // FrameOf refuses -1, so a counter that was reset falls back to frame 0.
    Sprite* s = idle_ ? IdleOf(idleTable) : FrameOf(frameTable, currFrame_ == -1 ? 0 : currFrame_);
    // The pixels go back at the place they were taken from, whatever moved
    // since.
    if (!s || !save_.ptr) return 1;
    // DrawSprite detached the buffer from the header after drawing, so it is attached again for
    // the erase and detached once more below.
    SetSpriteSaveBuffer(s, static_cast<uint8_t*>(save_.ptr), save_.size);
    if (port) {
        PortLock(port);
        RleRemapErase(port, s, drawnX_, drawnY_);
        PortUnlock(port);
    }
    s->saveUnder = nullptr;
    // Lets UpdateLooping draw the sequence again.
    drawn_ = 0;
    return 1;
}

int32_t CAnim::Erase() { return EraseWith(frames_, idleBuf_, false); }

int32_t CAnim::EraseEngine(const AnimBuffer& frameTable, const AnimBuffer& idleTable, int32_t) {
    return EraseWith(frameTable, idleTable, true);
}

int32_t CAnim::GetFrameSprite(Sprite** out, const MovDelta* delta, AnimTriple* pos) {
    // The empty last argument makes the shared version use the sequence's own save area.
    return GetFrameSpriteShared(out, delta, pos, frames_, idleBuf_, AnimBuffer{nullptr, -1});
}

int32_t CAnim::GetFrameSpriteShared(Sprite** out, const MovDelta* delta, AnimTriple* pos,
                                    const AnimBuffer& frameTable, const AnimBuffer& idleTable,
                                    const AnimBuffer& save) {
    Sprite* s = nullptr;
    // An idle sequence ignores the delta and stays where it is.
    if (idle_) {
        s = IdleOf(idleTable);
    } else {
        if (delta) {
            pos_.x += delta->x;
            pos_.y += delta->y;
            pos_.z += delta->z;
        }
        s = FrameOf(frameTable, currFrame_);
    }
    // The position is written even when no sprite is found and 0 is returned.
    if (pos) *pos = pos_;
    if (out) *out = s;
    if (!s) return 0;
    // A save area passed by the object takes precedence over the sequence's own.
    const AnimBuffer& area = save.ptr ? save : save_;
    // The buffer is attached if it can hold what this sprite covers; otherwise the header is
    // cleared so that it carries no pointer from an earlier use.
    if (area.ptr && area.size >= SpriteSaveBytes(s)) SetSpriteSaveBuffer(s, static_cast<uint8_t*>(area.ptr), area.size);
    else s->saveUnder = nullptr;
    return 1;
}
