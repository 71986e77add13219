// The synchronous players: one soldier's animation to its end, and the
// explosions around a cell.
#include <algorithm>
#include <string>

#include "anim/anim.h"
#include "combat/anim_slots.h"
#include "core/core.h"
#include "core/texts.h"
#include "core/types.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/queries.h"
#include "map/renderer.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "platform/platform.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/event_sounds.h"
#include "rules/tactical_screen.h"
#include "sprite/rle_scaled.h"
#include "sprite/sprite.h"
#include "startup/options.h"

namespace {

// An animation that never becomes idle ends after this many engine passes.
constexpr int32_t kMaxIdlePasses = 10000;
// Shared by the character and vehicle players, so the first frame of one animation still waits out
// the step begun by the last frame of the one before. It is compared by signed difference, not by
// size.
uint32_t g_NextFrameTime = 0;

// A frame was shown: the next is due one pacing step from now.
void PaceNextFrame() { g_NextFrameTime = plat::GetTime() + uint32_t(g_AnimPacing); }

// The pace of a played animation's frames: a frame off the view is not
// paced; one in it waits until its time, and each one shown sets the time
// of the next. The pump's idle wait is told when the next frame is due.
class FramePace {
public:
    FramePace() { pump_.DueNow(); }
    void Unpaced() { pump_.DueNow(); }
    // True while the next frame's time has not come (the pass only idles).
    bool Waiting() {
        // The unsigned difference read as signed stays right when the clock wraps: with the next
        // frame due at 5 and the clock at 0xFFFFFFFB the difference is -10, so the pass waits. A
        // plain less-than test would take the frame for due.
        if (int32_t(plat::GetTime() - g_NextFrameTime) >= 0) return false;
        CoreEmptyStep();
        pump_.DueAt(g_NextFrameTime);
        return true;
    }
    void Shown() {
        PaceNextFrame();
        pump_.DueAt(g_NextFrameTime);
    }

private:
    CorePumpPacing pump_;
};

// Puts the slot's animation object where its character's cell now is. The players call it once the
// animation has ended, so the object rests on the cell and not where the last frame left it.
void PlaceAtCell(int16_t slot) {
    int32_t sx = 0, sy = 0;
    GetCharacterScreenPos(slot, &sx, &sy);
    const AnimTriple pos{sx, sy, 0};
    AnimEngineAnimObjSetPos(slot, 1, &pos);
}

// Without an engine (or with nothing in it) no animation can ever end:
// waiting for one would only repeat the engine's refusal pass after pass.
bool NoAnimations() { return AnimEngineObjectCount() == 0; }

// Advances the engine without drawing until the slot is idle. With an empty engine it returns at
// once and leaves the idle state as it was; otherwise the slot is idle on return, if need be
// because the cap forced it.
void RunUntilIdle(int16_t slot) {
    if (NoAnimations()) return;
    for (int32_t i = 0; i < kMaxIdlePasses && !AnimEngineGetIdleState(slot); ++i) AnimEngineUpdate();
    if (!AnimEngineGetIdleState(slot)) AnimEngineSetIdleState(slot, 1, 0);
}

// The actions that sound footsteps at the walking gait; action 2 also sounds them but at the other
// gait, so it is tested separately.
bool Walking(int32_t a) { return a == 1 || a == 33 || a == 47; }

// The view's level before the soldier's animation is shown.
void ChooseViewLevel(const MsnChar& c) {
    // The view rises to a soldier above its top level, and goes back to the remembered level when
    // a soldier of the viewing side comes from that level or one of another side stands on it.
    // With top 4 and level 2 remembered, an enemy on level 2 brings the view down to 2; one on
    // level 3 leaves it at 4.
    const int16_t level = c.cell[2], top = GetViewLevel(), remembered = RememberedViewLevel();
    int16_t want = top;
    if (c.team == ViewingSide) {
        if (level > top) want = level;
        else if (c.prevCell[2] == remembered && top != remembered) want = remembered;
    } else {
        if (level > top) want = level;
        else if (level == remembered) want = remembered;
    }
    const bool changed = want != top;
    if (changed) SetViewLevel(want);
    // Soldiers of the viewing side never recentre the view here. For the others the refresh after
    // centring also covers a changed level, so the level alone needs a refresh only in the other
    // branch.
    if (c.team != ViewingSide && !IsCellNearViewCentre(c.cell[0], c.cell[1], c.cell[2])) {
        CentreViewOnCell(c.cell[0], c.cell[1], c.cell[2]);
        TacticalView().RefreshView(0);
    } else if (changed) {
        TacticalView().RefreshView(0);
    }
}

}  // namespace

// Returns 1 when the cell's view point lies in a box about the view's centre and the panel covers
// neither that point nor the one 96 right and 64 below it. ChooseViewLevel recentres on a 0.
int16_t IsCellNearViewCentre(int16_t x, int16_t y, int16_t z) {
    int32_t vx = 0, vy = 0;
    CellToView(x, y, z, &vx, &vy);
    if (TacticalView().PanelCovers(vx, vy) || TacticalView().PanelCovers(vx + 96, vy + 64)) return 0;
    const ViewBlock& v = g_ViewState.view;
    const int32_t cx = (v.left + v.right) / 2, cy = (v.top + v.bottom) / 2;
    const bool follow = FollowMoves();
    // While moves are followed the box is tighter than the view, so the view recentres before the
    // soldier reaches the edge. For a view of 640 by 480 from 0,0 it spans x 160 to 480 and y 144
    // to 336; otherwise it is the whole view.
    const int32_t hx = follow ? 160 : (v.right - v.left) / 2, hy = follow ? 96 : (v.bottom - v.top) / 2;
    return (vx >= cx - hx && vx <= cx + hx && vy >= cy - hy && vy <= cy + hy) ? 1 : 0;
}

// Redraws the neighbours on the +x, +y and diagonal sides of an end whose base class is 1, 2 or 8.
// It returns 1 when either end has such a class, even if each neighbour was then skipped;
// AnimateCharacter adds that 1 to the levels it hands to RedrawAroundSprite.
int16_t RedrawCornerCells(int16_t x1, int16_t y1, int16_t z1, int16_t x2, int16_t y2, int16_t z2) {
    struct Cell {
        int16_t x, y, z;
    };
    // Room for three neighbours of each of the two ends, the most the loop below can add.
    Cell cells[6];
    int n = 0;
    const Cell ends[2] = {{x1, y1, z1}, {x2, y2, z2}};
    for (const Cell& e : ends) {
        const int16_t k = GetCellBaseClass(e.x, e.y, e.z);
        const int16_t px = int16_t(e.x + 1), py = int16_t(e.y + 1), pz = int16_t(e.z + 1);
        // The class decides which neighbours are taken one level up; the diagonal one is in all
        // three cases. Class 2 at (10,10,1) gives (11,10,1), (10,11,2) and (11,11,2).
        if (k == 1) cells[n++] = {px, e.y, e.z}, cells[n++] = {e.x, py, e.z}, cells[n++] = {px, py, pz};
        else if (k == 2) cells[n++] = {px, e.y, e.z}, cells[n++] = {e.x, py, pz}, cells[n++] = {px, py, pz};
        else if (k == 8) cells[n++] = {px, e.y, pz}, cells[n++] = {e.x, py, e.z}, cells[n++] = {px, py, pz};
    }
    if (n == 0) return 0;
    // Sorting gives the drawing order and also brings equal keys together, which the duplicate
    // test below relies on.
    std::stable_sort(cells, cells + n, [](const Cell& a, const Cell& b) {
        return CellDrawKey(a.x, a.y, a.z) < CellDrawKey(b.x, b.y, b.z);
    });
    for (int i = 0; i < n; ++i) {
        const Cell& c = cells[i];
        // Both ends can name the same neighbour: class 1 at (10,11,1) and at (11,10,1) each add
        // (11,11,1), which is drawn once.
        if (i > 0 && CellDrawKey(c.x, c.y, c.z) == CellDrawKey(cells[i - 1].x, cells[i - 1].y, cells[i - 1].z)) continue;
        // An end can itself be the other's neighbour, as (11,10,1) is for a class 1 cell at
        // (10,10,1). The ends are left out here.
        if ((c.x == x1 && c.y == y1 && c.z == z1) || (c.x == x2 && c.y == y2 && c.z == z2)) continue;
        // A neighbour has coordinates one higher than its end, so it can fall where there is no
        // cell.
        if (!CellAt(c.x, c.y, c.z)) continue;
        DrawCellColumn(c.x, c.y, c.z);
    }
    return 1;
}

// Plays the slot's current animation until it is idle and returns only then. The result is 1 if a
// mouse button was seen pressed during a shown animation, else 0; a press does not cut the
// animation short. Slots from kFirstEffectSlot up are refused, since the work needs a character
// record.
int16_t AnimateCharacter(int16_t slot, int16_t follow) {
    MsnChar* c = MsnCharAt(slot);
    AnimSlot* s = AnimSlotAt(slot);
    if (!c || !s || slot >= kFirstEffectSlot) return 0;
    const Rect16 saved = ClipRect;
    const TeamRecord* view = TeamAt(ViewingSide);
    bool shown = view && ((view->seenMask >> slot) & 1u);
    // With this option at 0, the viewing side's own soldiers take these five actions as if unseen:
    // the animation is run to its end without a frame being drawn.
    if (shown && c->team == ViewingSide && GameOptions.audioScreenSwitch == 0) {
        const int32_t a = c->animAction;
        if (a == 1 || a == 2 || a == 3 || a == 33 || a == 47) shown = false;
    }
    if (!shown) {
        RunUntilIdle(slot);
        PlaceAtCell(slot);
        return 0;
    }
    // The level and centre must be settled before the slot's rectangle is taken and the first
    // frame is placed, because both depend on the view.
    ChooseViewLevel(*c);
    bool following = follow && FollowMoves();
    // Cleared so that the off-view branch below presents for a request raised from here on, not
    // for an older one.
    g_ViewRefreshRequest = 0;
    AnimEngineUpdate();
    UpdateAnimSlotRect(slot);
    int16_t result = 0;
    double offset = 0;
    const int16_t zoom = std::max<int16_t>(1, GetZoomScale());
    // The loop's passes wait for the next frame time, not for a tick (and
    // the first for nothing: whether its frame is paced is not yet known).
    FramePace pace;
    // Passes that merely wait for the frame time count too, so the cap is a hundred times the
    // engine's: 1,000,000 passes. After it the slot is forced idle and the normal ending still
    // runs.
    for (int32_t passes = 0; !AnimEngineGetIdleState(slot); ++passes) {
        if (passes >= kMaxIdlePasses * 100) {
            AnimEngineSetIdleState(slot, 1, 0);
            break;
        }
        const bool scrolled = TacticalView().EdgeScroll() > 0;
        // Once the player scrolls by the edge, the view stops following for the rest of this
        // animation, or the two scrolls would pull against each other.
        if (scrolled) following = false;
        CorePumpMessage();
        if (CoreInput.leftPressed || CoreInput.rightPressed) result = 1;
        Sprite* sprite = nullptr;
        int32_t count = 1;
        AnimTriple pos{};
        // Without a frame the loop could not go on, so the slot is made idle after one report; the
        // break still leads to the placing and the restored clip below.
        if (!AnimEngineGetAnim(slot, &count, &sprite, nullptr, &pos) || !sprite) {
            ReportMissingAnimFrame();
            AnimEngineSetIdleState(slot, 1, 0);
            break;
        }
        offset += c->animDrift;
        const int32_t fx = sprite->x - 210 + pos.x, fy = int32_t(sprite->y - 321 + pos.y + offset);
        int16_t vx = 0, vy = 0;
        ViewPointToMap(fx, fy, &vx, &vy);
        const int16_t w = int16_t(sprite->width / zoom), h = int16_t(sprite->height / zoom);
        const ViewBlock& v = g_ViewState.view;
        const bool inView = vx + w > v.left && vx < v.right && vy + h > v.top && vy < v.bottom;
        if (!inView) {
            // Off the view the frames are not paced.
            if (scrolled || g_ViewRefreshRequest) BlitView();
            AnimEngineUpdate();
            pace.Unpaced();
            continue;
        }
        // The engine is not advanced while waiting, so the next pass gets the same frame again.
        // Messages and edge scrolling are still served in the meantime.
        if (pace.Waiting()) continue;
        const int32_t frame = AnimEngineGetCurrFrame(slot);
        // Standing after the pacing wait, this sounds a step once per shown frame and not on each
        // waiting pass. Frames 0 and 8 give foot 1, frames 4 and 12 foot 2.
        if ((Walking(c->animAction) || c->animAction == 2) && frame % 4 == 0) {
            // Every 8th frame the one foot, every other 4th the other; the
            // gait is the run's or the walk's.
            const int16_t ground = GetCellSlotSound(c->cell[0], c->cell[1], c->cell[2], 0);
            PlayCharacterEventSound(ground, frame % 8 == 0 ? 1 : 2, c->animAction == 2 ? 1 : 2);
        }
        if (following) {
            int32_t dx = 0, dy = 0;
            GetFollowScrollStep(slot, &dx, &dy);
            TacticalView().ScrollView(int16_t(dx), int16_t(dy));
        }
        int16_t ox = 0, oy = 0;
        // The slot keeps its last corner as it was before ViewPointToMap, so it is converted here;
        // its width and height are stored already divided by the zoom.
        ViewPointToMap(s->rectX, s->rectY, &ox, &oy);
        // The rectangle covers the last and the new frame with a margin of one, so the place the
        // soldier has left is presented clean as well. A frame going from 100..140 to 104..144
        // gives 99..145.
        SetDirtyRect(int16_t(std::min(ox, vx) - 1), int16_t(std::min(oy, vy) - 1),
                     int16_t(std::max<int32_t>(ox + s->rectW, vx + w) + 1),
                     int16_t(std::max<int32_t>(oy + s->rectH, vy + h) + 1));
        // The order matters: the sprite is drawn and the pixels under it saved, the cells and the
        // panel in front go over it, the result is presented, and then the saved pixels are put
        // back. Without the erase the next frame would save this sprite as part of the ground.
        RleDrawSaveScaled(MapPort(), sprite, vx, vy, FrameScaleIndex());
        const int16_t raised = RedrawCornerCells(c->cell[0], c->cell[1], c->cell[2], c->prevCell[0], c->prevCell[1],
                                                 c->prevCell[2]);
        RedrawWallsAlong(c->cell[0], c->cell[1], c->cell[2], c->prevCell[0], c->prevCell[1], c->prevCell[2], 0);
        RedrawAroundSprite(c->cell[0], c->cell[1], int16_t(c->cell[2] + raised), c->prevCell[0], c->prevCell[1],
                           int16_t(c->prevCell[2] + raised));
        TacticalView().CopyPanelOver(vx, vy, w, h);
        BlitView();
        RleEraseScaled(MapPort(), sprite, vx, vy, FrameScaleIndex());
        // This frame becomes the old half of the next union.
        s->rectX = fx, s->rectY = fy, s->rectW = w, s->rectH = h;
        AnimEngineUpdate();
        pace.Shown();
    }
    PlaceAtCell(slot);
    ClipRect = saved;
    return result;
}

// Shows the slot's present frame a single time, without loop, pacing or engine pass. For a soldier
// the viewing side does not see, it instead runs the animation to its end and places him.
void ShowCharAnimEnd(int16_t slot) {
    MsnChar* c = MsnCharAt(slot);
    AnimSlot* s = AnimSlotAt(slot);
    if (!c || !s || slot >= kFirstEffectSlot) return;
    const TeamRecord* view = TeamAt(ViewingSide);
    if (!view || !((view->seenMask >> slot) & 1u)) {
        RunUntilIdle(slot);
        PlaceAtCell(slot);
        return;
    }
    Sprite* sprite = nullptr;
    int32_t count = 1;
    AnimTriple pos{};
    // A missing frame simply ends the call here; unlike AnimateCharacter it is neither reported
    // nor made idle.
    if (!AnimEngineGetAnim(slot, &count, &sprite, nullptr, &pos) || !sprite) return;
    const int16_t zoom = std::max<int16_t>(1, GetZoomScale());
    const int32_t fx = sprite->x - 210 + pos.x, fy = sprite->y - 321 + pos.y;
    int16_t vx = 0, vy = 0;
    ViewPointToMap(fx, fy, &vx, &vy);
    const int16_t w = int16_t(sprite->width / zoom), h = int16_t(sprite->height / zoom);
    const ViewBlock& v = g_ViewState.view;
    if (!(vx + w > v.left && vx < v.right && vy + h > v.top && vy < v.bottom)) return;
    SetDirtyRect(int16_t(vx - 1), int16_t(vy - 1), int16_t(vx + w + 1), int16_t(vy + h + 1));
    RleDrawSaveScaled(MapPort(), sprite, vx, vy, FrameScaleIndex());
    RedrawWallsAlong(c->cell[0], c->cell[1], c->cell[2], c->prevCell[0], c->prevCell[1], c->prevCell[2], 0);
    RedrawAroundSprite(c->cell[0], c->cell[1], c->cell[2], c->prevCell[0], c->prevCell[1], c->prevCell[2]);
    TacticalView().CopyPanelOver(vx, vy, w, h);
    BlitView();
    // Off the drawing surface again; it stays on the screen until the next
    // present.
    RleEraseScaled(MapPort(), sprite, vx, vy, FrameScaleIndex());
    // The clip is set to the whole view, not to what it was on entry.
    ClipRect = Rect16{v.left, v.top, v.right, v.bottom};
}

// Plays a burst over the cell and its eight neighbours in nine rounds, one effect slot each. A
// round starts the slot at one entry, runs two queue steps, starts it again at the mirrored entry
// and runs one more. As each run is a single step, the call can return before the effects have
// ended.
void AnimateBlastCells(int16_t x, int16_t y, int16_t z) {
    // Walked from both ends at once: round 0 uses entry 8, the centre, then entry 0; round 4 uses
    // entry 4 twice. Changing the order changes how the blast spreads.
    static const int8_t offsets[9][2] = {{-1, 0}, {1, -1}, {1, 1}, {0, -1}, {-1, -1}, {-1, 1}, {0, 1}, {1, 0}, {0, 0}};
    int32_t cx = 0, cy = 0;
    CellToScreenUnzoomed(x, y, z, &cx, &cy);
    auto start = [&](int16_t slot, int entry) {
        const int dx = offsets[entry][0], dy = offsets[entry][1];
        int16_t bx = int16_t(x + dx), by = int16_t(y + dy);
        // For the two offsets that lie level with the centre on the screen, the cell handed over
        // is the nearer neighbour (x+1,y) or (x,y+1), while the picture keeps its true place.
        if (dx == 1 && dy == -1) bx = int16_t(x + 1), by = y;
        if (dx == -1 && dy == 1) bx = x, by = int16_t(y + 1);
        // One cell in x is 32 right and 16 down, one in y 32 left and 16 down. Offset (1,-1)
        // therefore lands 64 right at the same height, and (1,1) 32 straight down.
        AnimQueueAdd(slot, 23, 64, 0, 1, 0, 1, cx + (dx - dy) * 32, cy + (dx + dy) * 16, bx, by, z, bx, by, z);
    };
    for (int n = 0; n < 9; ++n) {
        const int16_t slot = int16_t(kFirstEffectSlot + n);
        start(slot, 8 - n);
        PlayItemSound(3, 2, 4);   // definition 3's explosion
        RunAnimQueue(1);
        RunAnimQueue(1);
        start(slot, n);
        RunAnimQueue(1);
    }
}

// A frame time left over from an earlier test would make the next one's first frame wait.
void ResetAnimPlayersForTests() { g_NextFrameTime = 0; }

// ---- Vehicles ------------------------------------------------------------------------
namespace {

using SlotFrame = SlotFramePlace;
bool ReadSlotFrame(int16_t slot, double offset, SlotFrame* f) { return ReadSlotFramePlace(slot, offset, f); }
bool FrameInView(const SlotFrame& f) { return SlotFrameInView(f); }

// Draws the frame with its save-under over the union of the slot's last and
// new rectangles, lets `redraw` put back the cells in front of it, presents
// and erases it again.
template <typename Redraw>
void DrawPresentErase(AnimSlot& s, const SlotFrame& f, Redraw redraw) {
    int16_t ox = 0, oy = 0;
    ViewPointToMap(s.rectX, s.rectY, &ox, &oy);
    SetDirtyRect(int16_t(std::min(ox, f.vx) - 1), int16_t(std::min(oy, f.vy) - 1),
                 int16_t(std::max<int32_t>(ox + s.rectW, f.vx + f.w) + 1),
                 int16_t(std::max<int32_t>(oy + s.rectH, f.vy + f.h) + 1));
    RleDrawSaveScaled(MapPort(), f.sprite, f.vx, f.vy, FrameScaleIndex());
    // Runs between drawing and presenting, so what it redraws covers the sprite on the screen. The
    // clip stays narrowed afterwards; the callers put their saved one back.
    redraw();
    TacticalView().CopyPanelOver(f.vx, f.vy, f.w, f.h);
    BlitView();
    RleEraseScaled(MapPort(), f.sprite, f.vx, f.vy, FrameScaleIndex());
    s.rectX = f.x, s.rectY = f.y, s.rectW = f.w, s.rectH = f.h;
}

// Pumps until the frame time has come (bounded: a clock that never gets
// there must not hang the game).
void WaitFrameTime() {
    CorePumpPacing pacing;
    pacing.DueAt(g_NextFrameTime);
    for (int32_t i = 0; i < kMaxIdlePasses * 100 && int32_t(plat::GetTime() - g_NextFrameTime) < 0; ++i) {
        CorePumpMessage();
        CoreEmptyStep();
    }
}

}  // namespace

// Maps the vehicle's quadrant to the body's animation key, -1 for a quadrant outside 0 to 3.
int16_t VehicleAnimKey(int16_t vehicle) {
    static const int16_t keys[4] = {8, 6, 7, 9};
    const int16_t q = GetVehicleQuadrant(vehicle);
    return q >= 0 && q < 4 ? keys[q] : int16_t(-1);
}

// Each key is the body's plus 60: quadrant 1 gives 66 here and 6 in VehicleAnimKey.
int16_t TurretAnimKey(int16_t vehicle) {
    static const int16_t keys[4] = {68, 66, 67, 69};
    const int16_t q = GetVehicleQuadrant(vehicle);
    return q >= 0 && q < 4 ? keys[q] : int16_t(-1);
}

// Draws and presents the slot's present frame once, without advancing the engine. The cells to
// redraw and the vertical offset come from the slot, so they must be set beforehand. Returns 1 if
// it drew, 0 without a slot or frame or when the frame is off the view.
int16_t StepSlotFrame(int16_t slot) {
    AnimSlot* s = AnimSlotAt(slot);
    SlotFrame f;
    if (!s || !ReadSlotFrame(slot, s->vOffset, &f) || !FrameInView(f)) return 0;
    const Rect16 saved = ClipRect;
    DrawPresentErase(*s, f, [&] {
        RedrawWallsAlong(s->x1, s->y1, s->z1, s->x2, s->y2, s->z2, 0);
        RedrawAroundSprite(s->x1, s->y1, s->z1, s->x2, s->y2, s->z2);
    });
    ClipRect = saved;
    return 1;
}

// Plays a vehicle's move in place through the slot of its first crew member and returns when it is
// idle. Nothing happens if that slot is not a soldier's or has no animation.
void AnimateVehicle(int16_t vehicle, int16_t direction, int16_t reverse) {
    const int16_t slot = GetVehicleCrewMember(vehicle, 0);
    AnimSlot* s = AnimSlotAt(slot);
    if (!s || slot >= kFirstEffectSlot || s->animId < 0) return;
    int16_t x = -1, y = -1, z = -1;
    if (!GetVehicleCell(vehicle, &x, &y, &z) || x < 0 || y < 0 || z < 0) {
        ShowAnimTextBox(95, 96, "Vehicle has no cell", "Animation Error");
        return;
    }
    const Rect16 saved = ClipRect;
    int32_t sx = 0, sy = 0;
    CellToScreenUnzoomed(x, y, z, &sx, &sy);
    const AnimTriple pos{sx, sy, 0};
    AnimEngineAnimObjSetPos(slot, 1, &pos);
    // The corners on either side of the vehicle's cell, (11,11) and (9,9) for a vehicle at
    // (10,10). They stay in the slot for the closing StepSlotFrame.
    s->x1 = int16_t(x + 1), s->y1 = int16_t(y + 1), s->z1 = z;
    s->x2 = int16_t(x - 1), s->y2 = int16_t(y - 1), s->z2 = z;
    // StepSlotFrame reads the frame with vOffset, the loop below with 0; clearing it keeps both at
    // the same height.
    s->vOffset = s->vSpeed = 0;
    const int32_t group = 22;
    // Must come before the loop, which would end at once on a slot still marked idle.
    AnimEngineSetIdleState(slot, 0, 0);
    AnimEngineAddIdxEntry(slot, 1, &group, 51, VehicleAnimKey(vehicle), AnimDirectionKey(direction),
                          reverse == 0 ? 19 : 18, 1);
    // RedrawWallsAlong is not needed for these corners: they differ in both x and y, and it then
    // draws nothing.
    auto redraw = [&] { RedrawAroundSprite(int16_t(x + 1), int16_t(y + 1), z, int16_t(x - 1), int16_t(y - 1), z); };
    FramePace pace;
    for (int32_t passes = 0; !AnimEngineGetIdleState(slot); ++passes) {
        if (passes >= kMaxIdlePasses * 100) {
            AnimEngineSetIdleState(slot, 1, 0);
            break;
        }
        CorePumpMessage();
        SlotFrame f;
        if (!ReadSlotFrame(slot, 0, &f)) {
            ReportMissingAnimFrame();
            AnimEngineSetIdleState(slot, 1, 0);
            ClipRect = saved;
            return;
        }
        if (!FrameInView(f)) {
            AnimEngineUpdate();
            pace.Unpaced();
            continue;
        }
        if (pace.Waiting()) continue;
        DrawPresentErase(*s, f, redraw);
        AnimEngineUpdate();
        pace.Shown();
    }
    // The last frame of the loop gets its full time before the closing one is drawn, and the step
    // set after that makes a following animation wait in turn.
    WaitFrameTime();
    StepSlotFrame(slot);
    PaceNextFrame();
    ClipRect = saved;
}

KEZ_REGISTER_TEST_RESET(g_animPlayersResetRegistered, Combat, &ResetAnimPlayersForTests);
