// Playing the queue: one step draws every queued slot's frame with its
// save-under, redraws the cells in front of it, presents, erases the
// frames again and advances the engine.
#include <algorithm>
#include <string>

#include "anim/anim.h"
#include "combat/anim_slots.h"
#include "core/chance_shown.h"
#include "core/core.h"
#include "core/texts.h"
#include "core/types.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/renderer.h"
#include "map/view.h"
#include "platform/platform.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/rules.h"
#include "rules/tactical_screen.h"
#include "sprite/rle_scaled.h"
#include "sprite/sprite.h"


namespace {

// The queue has its own step time, apart from the one the single players use. At 0 the first step
// need not wait.
uint32_t g_NextQueueStep = 0;
// While 1, each real step of the queue ends with a random scroll of the view.
int16_t g_ViewShake = 0;
// Kept by RememberViewLevel and read by the players when they choose the view's level.
int16_t g_RememberedLevel = 6;

// The whole wait of one real step: a clock that never reaches the step time
// must not hang the game.
constexpr int32_t kMaxWaitPasses = 1000000;
// Real steps one RunAnimQueue call may take before it makes the whole queue idle.
constexpr int32_t kMaxQueueSteps = 10000;

using FramePlace = SlotFramePlace;

// Indexes the slot table before ReadSlotFramePlace checks the slot, so callers must have passed it
// through AnimSlotAt first.
bool CurrentFrame(int32_t slot, FramePlace* out) { return ReadSlotFramePlace(slot, AnimSlotTable[slot].vOffset, out); }
bool InView(const FramePlace& f) { return SlotFrameInView(f); }

void ClipToUnion(const AnimSlot& s, const FramePlace& f) {
    int16_t ox = 0, oy = 0;
    ViewPointToMap(s.rectX, s.rectY, &ox, &oy);
    const int16_t left = std::min<int16_t>(ox, f.vx), top = std::min<int16_t>(oy, f.vy);
    const int16_t right = std::max<int16_t>(int16_t(ox + s.rectW), int16_t(f.vx + f.w));
    const int16_t bottom = std::max<int16_t>(int16_t(oy + s.rectH), int16_t(f.vy + f.h));
    SetDirtyRect(int16_t(left - 1), int16_t(top - 1), int16_t(right + 1), int16_t(bottom + 1));
}

void ViewClip() {
    const ViewBlock& v = g_ViewState.view;
    ClipRect = Rect16{v.left, v.top, v.right, v.bottom};
}

// Closes the gap by moving later entries down until the -1 that ends the queue: removing index 1
// from 3, 5, 7, -1 gives 3, 7, -1. Writing -1 to the last entry ends a queue that was full.
void RemoveFromQueue(int32_t index) {
    for (int32_t i = index; i < kAnimQueueEntries - 1; ++i) {
        AnimQueue[i] = AnimQueue[i + 1];
        if (AnimQueue[i] == -1) break;
    }
    AnimQueue[kAnimQueueEntries - 1] = -1;
}

// Leaves the sprite on the drawing surface. Presenting and erasing are left to StepAnimQueue,
// which does both once for all slots.
void DrawSlotFrame(AnimSlot& s, const FramePlace& f, bool* drewAny) {
    ClipToUnion(s, f);
    RleDrawSaveScaled(MapPort(), f.sprite, f.vx, f.vy, FrameScaleIndex());
    RedrawWallsAlong(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, 0);
    RedrawAroundSprite(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2);
    TacticalView().CopyPanelOver(f.vx, f.vy, f.w, f.h);
    *drewAny = true;
}

}  // namespace

// Fills in where and how large the slot's frame is: x and y before ViewPointToMap, vx and vy after
// it, w and h divided by the zoom. On false, for a bad slot or a missing frame, nothing has been
// written to out.
bool ReadSlotFramePlace(int32_t slot, double offset, SlotFramePlace* out) {
    Sprite* sprite = nullptr;
    int32_t count = 1;
    AnimTriple pos{};
    if (!AnimSlotAt(slot) || !AnimEngineGetAnim(slot, &count, &sprite, nullptr, &pos) || !sprite) return false;
    out->sprite = sprite;
    out->x = sprite->x - 210 + pos.x;
    // The offset loses its fraction before it is added, towards zero: -2.7 moves the frame by -2.
    out->y = int32_t(sprite->y - 321 + pos.y + int32_t(offset));
    ViewPointToMap(out->x, out->y, &out->vx, &out->vy);
    const int16_t zoom = std::max<int16_t>(1, GetZoomScale());
    out->w = int16_t(sprite->width / zoom);
    out->h = int16_t(sprite->height / zoom);
    return true;
}

// The zoom counted from 0: zoom 1 gives index 0, zoom 2 index 1, and a zoom below 1 counts as 1.
int32_t FrameScaleIndex() { return std::max<int16_t>(1, GetZoomScale()) - 1; }

// True if part of the frame lies inside the view. Touching the edge is not enough: with the left
// edge at 0, a frame 20 wide at -20 is out.
bool SlotFrameInView(const SlotFramePlace& f) {
    const ViewBlock& v = g_ViewState.view;
    return f.vx + f.w > v.left && f.vx < v.right && f.vy + f.h > v.top && f.vy < v.bottom;
}

void SetViewShake(int16_t on) { g_ViewShake = on ? 1 : 0; }
void RememberViewLevel() { g_RememberedLevel = g_ViewState.view.topLevel; }
int16_t RememberedViewLevel() { return g_RememberedLevel; }

// Redraws the wall between two neighbouring cells from the cell with the higher coordinate: slot 2
// for a step in y, slot 1 for a step in x. From (5,3) to (5,4) that is slot 2 of (5,4). Equal
// cells redraw both slots, a diagonal step none. The last argument is ignored.
void RedrawWallsAlong(int16_t x1, int16_t y1, int16_t z1, int16_t x2, int16_t y2, int16_t z2, int16_t) {
    if (x1 == x2) {
        const bool second = y2 >= y1;
        RedrawCellSlot(x1, second ? y2 : y1, second ? z2 : z1, 2);
    }
    if (y1 == y2) {
        const bool second = x2 >= x1;
        RedrawCellSlot(second ? x2 : x1, y1, second ? z2 : z1, 1);
    }
}

void ShakeView(int16_t dx, int16_t dy) {
    // A pending full refresh is served before the view is scrolled.
    if (g_ViewRefreshRequest) {
        g_ViewRefreshRequest = 0;
        TacticalView().RefreshView(1);
    }
    int16_t a = RandomRangeShown(int16_t(2 * dx));
    int16_t b = RandomRangeShown(int16_t(2 * dy));
    // Folds the upper half of the draw into negative steps, so the view goes both ways: with dx 16
    // a draw of 10 stays 10 and one of 20 becomes -4.
    if (a > dx) a = int16_t(dx - a);
    if (b > dy) b = int16_t(dy - b);
    TacticalView().ScrollView(a, b);
}

// Returns 2 if the step time has not come and nothing was drawn, 1 if some slot was not yet idle,
// and 0 if all were, or the queue was empty. RunAnimQueue steers its loop by these values.
int16_t StepAnimQueue() {
    const bool scrolled = TacticalView().EdgeScroll() > 0;
    const uint32_t now = plat::GetTime();
    if (int32_t(now - g_NextQueueStep) < 0) return 2;

    int16_t result = 0;
    bool drewAny = false;
    // The index is advanced in the body, because after a removal the next entry already stands at
    // i.
    for (int32_t i = 0; i < kAnimQueueEntries && AnimQueue[i] != -1;) {
        const int32_t slot = AnimQueue[i];
        AnimSlot* s = AnimSlotAt(slot);
        if (!s) {
            RemoveFromQueue(i);
            continue;
        }
        // An idle slot stays in the queue, and a soldier's is set back on his cell and redrawn on
        // each step while others still run. An idle effect draws nothing.
        if (AnimEngineGetIdleState(slot)) {
            s->drawn = 0;
            if (slot < kFirstEffectSlot) {
                int32_t sx = 0, sy = 0;
                GetCharacterScreenPos(int16_t(slot), &sx, &sy);
                const AnimTriple pos{sx, sy, 0};
                AnimEngineAnimObjSetPos(slot, 1, &pos);
                if (s->visible) RedrawSoldierVisibility(ViewingSide, int16_t(slot), 1);
                s->vOffset += s->vSpeed;
                // The idle state is lifted just to read the frame and set again at once, so the
                // slot still counts as finished.
                AnimEngineSetIdleState(slot, 0, 0);
                FramePlace f;
                const bool have = CurrentFrame(slot, &f);
                AnimEngineSetIdleState(slot, 1, 0);
                // The final pose stays on the screen: it is not marked drawn.
                if (have && s->visible && InView(f)) {
                    DrawSlotFrame(*s, f, &drewAny);
                    s->drawn = 0;
                }
            }
            ++i;
            continue;
        }
        result = 1;
        s->vOffset += s->vSpeed;
        FramePlace f;
        if (!CurrentFrame(slot, &f)) {
            // One report; the slot is then treated as finished.
            ReportMissingAnimFrame();
            AnimEngineSetIdleState(slot, 1, 0);
            RemoveFromQueue(i);
            continue;
        }
        if (s->visible && InView(f)) {
            DrawSlotFrame(*s, f, &drewAny);
            s->drawn = 1;
        }
        // Kept even when the frame was not drawn, so the next union starts from where the slot
        // really was.
        s->rectX = f.x;
        s->rectY = f.y;
        s->rectW = f.w;
        s->rectH = f.h;
        ++i;
    }
    if (drewAny || scrolled) BlitView();
    // The clip is still the last slot's rectangle; without widening it to the view, the erasing
    // below would be cut off for the other slots.
    ViewClip();
    // Erased in the reverse of the drawing order. If B was drawn over A, B saved A's pixels:
    // putting B's back first and then A's gives clean ground, while the other way round leaves
    // part of A.
    for (int32_t i = AnimQueueLength() - 1; i >= 0; --i) {
        const int32_t slot = AnimQueue[i];
        AnimSlot* s = AnimSlotAt(slot);
        if (!s || !s->drawn) continue;
        FramePlace f;
        if (CurrentFrame(slot, &f)) RleEraseScaled(MapPort(), f.sprite, f.vx, f.vy, FrameScaleIndex());
        s->drawn = 0;
    }
    // Comes after the erasing, which reads each frame again and must find the very sprite that was
    // drawn.
    AnimEngineUpdate();
    if (g_ViewShake) ShakeView(16, 32);
    // Counted from the end of this step, so a slow one delays the next and no steps are caught up.
    g_NextQueueStep = plat::GetTime() + uint32_t(g_AnimPacing);
    return result;
}

// With single set it takes one real step, otherwise it steps until all slots are idle or a cap is
// reached. An empty queue still gets a pending view refresh.
void RunAnimQueue(int16_t single) {
    const Rect16 saved = ClipRect;
    const int32_t n = AnimQueueLength();
    for (int32_t i = 0; i < n; ++i) {
        const int32_t slot = AnimQueue[i];
        // Clears the occupied mark of the cells of queued soldiers; effect slots have no character
        // cell.
        if (slot < kFirstEffectSlot) {
            int16_t x = 0, y = 0, l = 0;
            if (GetRegCharCell(int16_t(slot), &x, &y, &l)) SetCellOccupied(x, y, l, 0);
        }
    }
    if (g_ViewRefreshRequest) {
        g_ViewRefreshRequest = 0;
        TacticalView().RefreshView(1);
    }
    if (n == 0) return;
    SortAnimQueue();
    int32_t passes = 0, steps = 0;
    // Every pass of the queue (the step's edge scroll samples the input too)
    // waits for the step time at most, not for the clock's tick.
    CorePumpPacing pacing;
    for (;;) {
        // Set again on each pass, because a real step moves the time.
        pacing.DueAt(g_NextQueueStep);
        const int16_t r = StepAnimQueue();
        if (r == 2) {
            if (++passes > kMaxWaitPasses) break;
            CorePumpMessage();
            continue;
        }
        if (single || r == 0) break;
        // A sequence that never becomes idle ends with the cap.
        if (++steps >= kMaxQueueSteps) {
            // Leaves no slot running, so later callers do not meet the same endless sequence.
            for (int32_t i = 0; i < AnimQueueLength(); ++i) AnimEngineSetIdleState(AnimQueue[i], 1, 0);
            break;
        }
    }
    ClipRect = saved;
}

void ResetAnimQueueForTests() {
    g_NextQueueStep = 0;
    g_ViewShake = 0;
    g_RememberedLevel = 6;
    g_ViewRefreshRequest = 0;
}

KEZ_REGISTER_TEST_RESET(g_animQueueResetRegistered, Combat, &ResetAnimQueueForTests);
