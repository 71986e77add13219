/*
 * Keeps, beside the animation engine's objects, one record per slot (cells covered, last
 * rectangle, draw key, visibility) and a queue of slot numbers waiting to be played.
 * CreateCharAnims has to run first, because SetCharAnim does nothing for a slot whose animId is
 * below 0. SetCharAnim then picks what a soldier plays, and the two queue functions fill in the
 * slot's record and append it for SortAnimQueue to put in draw order. The redraw functions work
 * from the rectangle that UpdateAnimSlotRect stored last. Some calls hand the engine the slot
 * number and others animId, so the two must stay equal.
 */
#include "combat/anim_slots.h"

#include <algorithm>
#include <string>

#include "anim/anim.h"
#include "combat/sight.h"
#include "core/texts.h"
#include "core/types.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/view.h"
#include "platform/platform.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/rules.h"
#include "rules/tactical_screen.h"
#include "sprite/sprite.h"
#include "startup/options.h"

AnimSlot AnimSlotTable[kAnimSlots];
// Only the first entry starts as -1; the rest start as 0, which is a valid slot number. Whoever
// appends must therefore write a new end mark behind the entry.
int32_t AnimQueue[kAnimQueueEntries] = {-1};

namespace {

constexpr int32_t kSoldierGroupBase = 1;   // a soldier's group is his sprite type + 1
constexpr int32_t kEffectGroup = 23;


// GetFollowScrollStep tests for the same three keys on its own, so a key added here has to be
// added there too.
bool WalkingKey(int16_t a) { return a == 1 || a == 33 || a == 47; }
// Keys whose sequences restart from their start frame (-1) rather than 0.
bool RestartsFromStart(int16_t a) {
    switch (a) {
        case 1: case 2: case 3: case 4: case 8: case 10: case 13: case 14: case 15: case 16: case 17: case 20:
        case 33: case 47: case 50: return true;
        default: return false;
    }
}

// A slot already queued keeps its place, so no slot appears twice. As the callers check the slot
// number, at most 70 of the 100 entries are ever filled.
void AppendToQueue(int32_t slot) {
    for (int32_t i = 0; i < kAnimQueueEntries; ++i) {
        if (AnimQueue[i] == slot) return;
        if (AnimQueue[i] == -1) {
            // The last entry stays the end mark.
            if (i + 1 >= kAnimQueueEntries) return;
            AnimQueue[i] = slot;
            AnimQueue[i + 1] = -1;
            return;
        }
    }
}

// Only the new animation advances to its first frame.
void UpdateOnly(int32_t slot) {
    int32_t others[kAnimSlots];
    int32_t n = 0;
    for (int32_t i = 0; i < kAnimSlots; ++i)
        if (i != slot) others[n++] = i;
    // The engine update has no slot argument, so the other slots are paused around it. Afterwards
    // they are all unpaused, whatever their state was before.
    AnimEngineAnimObjSetPaused(n, others, 1);
    AnimEngineUpdate();
    AnimEngineAnimObjSetPaused(n, others, 0);
}

void PlaceAt(int32_t slot, int32_t x, int32_t y) {
    const AnimTriple pos{x, y, 0};
    AnimEngineAnimObjSetPos(slot, 1, &pos);
}

}  // namespace

void ShowAnimTextBox(int16_t text, int16_t caption, const char* fallbackText, const char* fallbackCaption) {
    // A text keeps its line end in the table; a box shows none.
    auto read = [](int16_t n, const char* fallback) {
        const std::string s = TextLine(n);
        return s.empty() ? std::string(fallback) : s;
    };
    plat::MessageBox(read(text, fallbackText), read(caption, fallbackCaption), 0);
}

void ReportMissingAnimFrame() { ShowAnimTextBox(94, 93, "Animation frame missing", "Animation Error"); }

AnimSlot* AnimSlotAt(int32_t slot) { return slot >= 0 && slot < kAnimSlots ? &AnimSlotTable[slot] : nullptr; }

// The mask also wraps negative differences: facing 0 gives (-4 & 7) + 1 = 5, facing 4 gives 1 and
// facing 7 gives 4.
int16_t AnimDirectionKey(int16_t facing) { return int16_t(((facing - 4) & 7) + 1); }

void CreateCharAnims() {
    for (int32_t slot = 0; slot < kAnimSlots; ++slot) {
        IDXENTRY key;
        key.a = slot >= kFirstEffectSlot ? 61 : 7;
        key.w = 0;
        key.d = 1;
        key.m = 0;
        // Soldier slots start with the group of sprite type 0 as a placeholder; SetCharAnim passes
        // the soldier's own group with each new entry.
        const int32_t group = slot >= kFirstEffectSlot ? kEffectGroup : kSoldierGroupBase;
        const AnimTriple pos{0, 0, 0}, cell{0, 0, 0};
        int32_t id = -1;
        if (!AnimEngineAddAnim(-1, group, &key, &pos, &cell, &id) || id < 0) {
            ReportMissingAnimFrame();
            // A failed slot is marked and the loop goes on, so one missing animation does not keep
            // the remaining slots from being made.
            AnimSlotTable[slot].animId = -1;
            continue;
        }
        AnimSlotTable[slot].animId = id;
        AnimEngineSetCurrFrame(id, AnimEngineGetTotalFrames(id) - 2);
    }
    AnimEngineUpdate();
    for (int32_t slot = 0; slot < kAnimSlots; ++slot)
        if (AnimSlotTable[slot].animId >= 0) AnimEngineSetIdleState(AnimSlotTable[slot].animId, 1, 0);
}

void SetCharAnim(int16_t slot, int16_t action, int16_t weapon, int16_t direction, int16_t mode, int16_t loops) {
    MsnChar* c = MsnCharAt(slot);
    AnimSlot* s = AnimSlotAt(slot);
    if (!c || !s || s->animId < 0) return;
    const int32_t group = c->spriteType + 1;
    // The keys are compared with the soldier's record, not with what the engine shows. The two
    // differ while restPose is set, hence the separate branch below.
    if (c->animAction == action && c->animWeapon == weapon && c->animMode == mode && c->facing == direction) {
        if (s->restPose) {
            // The idle pose is shown: the step follows it at once, as a new
            // animation does, rather than after loops of the idle one.
            s->restPose = 0;
            AnimEngineSetNumLoops(s->animId, 0);
            AnimEngineAddIdxEntry(s->animId, 1, &group, action, weapon, AnimDirectionKey(direction), mode, loops);
            return;
        }
        // With loops 2, a walking key gets 4, action 3 gets 8 and the others get 2. This scaling
        // applies only to a restart; a new entry passes loops as given.
        const int32_t count = WalkingKey(action) ? loops * 2 : action == 3 ? loops * 4 : loops;
        AnimEngineSetNumLoops(s->animId, count);
        AnimEngineSetCurrFrame(s->animId, RestartsFromStart(action) ? -1 : 0);
        return;
    }
    c->animAction = action;
    c->animWeapon = weapon;
    c->animMode = mode;
    c->facing = direction;
    s->restPose = 0;
    AnimEngineAddIdxEntry(s->animId, 1, &group, action, weapon, AnimDirectionKey(direction), mode, loops);
}

void KillCharAnim(int16_t slot) {
    AnimSlot* s = AnimSlotAt(slot);
    if (!s) return;
    if (s->animId >= 0) AnimEngineKillAnim(-1, s->animId);
    // With -1 here a second call does nothing, and SetCharAnim and GetSoldierSlotFrame skip the
    // slot. An entry in AnimQueue is not taken out.
    s->animId = -1;
}

// Orders cells by y, then x, then level: x 5, y 2, level 1 gives 2080 + 40 + 1 = 2121. The order
// holds while level stays below 8 and x below 130, since 130 * 8 = 1040.
int32_t CellDrawKey(int16_t x, int16_t y, int16_t level) { return int32_t(y) * 1040 + int32_t(x) * 8 + level; }

void AnimQueueAdd(int16_t slot, int16_t group, int16_t action, int16_t weapon, int16_t direction, int16_t mode,
                  int16_t loops, int32_t x, int32_t y, int16_t x1, int16_t y1, int16_t z1, int16_t x2, int16_t y2,
                  int16_t z2) {
    AnimSlot* s = AnimSlotAt(slot);
    if (!s) return;
    const int32_t g = group;
    AnimEngineSetIdleState(slot, 0, 0);
    // The direction goes to the engine unchanged, so the caller passes a direction key here, not a
    // facing as SetCharAnim takes.
    AnimEngineAddIdxEntry(slot, 1, &g, action, weapon, direction, mode, loops);
    PlaceAt(slot, x, y);
    // Has to follow PlaceAt, because the rectangle is computed from the position read back from
    // the engine.
    UpdateAnimSlotRect(slot);
    s->vSpeed = s->vOffset = 0;
    s->x1 = x1, s->y1 = y1, s->z1 = z1, s->x2 = x2, s->y2 = y2, s->z2 = z2;
    s->visible = group == kEffectGroup ? 1 : (IsCellSeenByViewingSide(x1, y1, z1) || IsCellSeenByViewingSide(x2, y2, z2));
    // The larger key places the sprite after both end cells in the ascending draw order.
    s->drawKey = std::max(CellDrawKey(x1, y1, z1), CellDrawKey(x2, y2, z2));
    AppendToQueue(slot);
    // Brings the new animation to its first frame without moving on those already queued.
    UpdateOnly(slot);
}

int32_t AnimQueueAddSoldier(int16_t slot, int16_t atPrevious) {
    MsnChar* c = MsnCharAt(slot);
    AnimSlot* s = AnimSlotAt(slot);
    if (!c || !s) return -1;
    // Taken before any move to the previous cell, so the rectangle covers the place where the
    // sprite stood until now.
    UpdateAnimSlotRect(slot);
    AnimEngineSetIdleState(slot, 0, 0);
    int16_t x = 0, y = 0, l = 0;
    GetRegCharCell(slot, &x, &y, &l);
    const int16_t px = c->prevCell[0], py = c->prevCell[1], pl = c->prevCell[2];
    if (atPrevious) {
        int32_t sx = 0, sy = 0;
        CellToScreenUnzoomed(px, py, pl, &sx, &sy);
        PlaceAt(slot, sx, sy);
    }
    s->vSpeed = s->vOffset = 0;
    s->x1 = x, s->y1 = y, s->z1 = l, s->x2 = px, s->y2 = py, s->z2 = pl;
    const TeamRecord* view = TeamAt(ViewingSide);
    s->visible = view && ((view->seenMask >> slot) & 1u) ? 1 : 0;
    s->drawKey = std::max(CellDrawKey(x, y, l), CellDrawKey(px, py, pl));
    AppendToQueue(slot);
    // The index holds only until SortAnimQueue reorders the queue. A soldier queued earlier gets
    // his old index back.
    for (int32_t i = 0; i < kAnimSlots && AnimQueue[i] != -1; ++i)
        if (AnimQueue[i] == slot) return i;
    return -1;
}

int32_t AnimQueueLength() {
    int32_t n = 0;
    while (n < kAnimSlots && AnimQueue[n] != -1) ++n;
    return n;
}

int32_t CompareSlotDrawKey(int32_t a, int32_t b) {
    const AnimSlot* sa = AnimSlotAt(a);
    const AnimSlot* sb = AnimSlotAt(b);
    const int32_t ka = sa ? sa->drawKey : 0, kb = sb ? sb->drawKey : 0;
    return ka < kb ? -1 : ka > kb ? 1 : 0;
}

void SortAnimQueue() {
    const int32_t n = AnimQueueLength();
    // Only the entries before the end mark are sorted, so the -1 stays last.
    std::stable_sort(AnimQueue, AnimQueue + n, [](int32_t a, int32_t b) { return CompareSlotDrawKey(a, b) < 0; });
}

const Sprite* GetSoldierSlotFrame(int16_t n) {
    const AnimSlot* s = AnimSlotAt(n);
    if (!s || n >= kFirstEffectSlot || s->animId < 0) return nullptr;
    Sprite* sprite = nullptr;
    int32_t count = 1;
    AnimTriple pos{};
    if (!AnimEngineGetAnim(s->animId, &count, &sprite, nullptr, &pos)) return nullptr;
    return sprite;
}

void UpdateAnimSlotRect(int16_t slot) {
    AnimSlot* s = AnimSlotAt(slot);
    if (!s) return;
    Sprite* sprite = nullptr;
    int32_t count = 1;
    AnimTriple pos{};
    if (!AnimEngineGetAnim(slot, &count, &sprite, nullptr, &pos) || !sprite) {
        // The rectangle of the previous frame is kept in this case.
        ShowAnimTextBox(92, 96, "Animation frame missing", "Animation Error");
        return;
    }
    // The corner is the sprite's own offset plus the position, less a fixed 210 across and 321
    // down: offset 190 at position 1000 gives 980.
    s->rectX = sprite->x - 210 + pos.x;
    s->rectY = sprite->y - 321 + pos.y;
    s->rectW = sprite->width;
    s->rectH = sprite->height;
}

namespace {
// Refreshes the view under the slot's stored rectangle when it lies in the
// view, with the clip narrowed to it.
bool RedrawSlotRect(const AnimSlot& s, int16_t blit) {
    int16_t vx = 0, vy = 0;
    ViewPointToMap(s.rectX, s.rectY, &vx, &vy);
    const ViewBlock& v = g_ViewState.view;
    // A rectangle that merely touches an edge of the view counts as outside.
    if (!(vx + s.rectW > v.left && vx < v.right && vy + s.rectH > v.top && vy < v.bottom)) return false;
    // ClipRect is shared by other drawing, so it is narrowed for this refresh alone and then put
    // back.
    const Rect16 saved = ClipRect;
    ClipRect = Rect16{std::max(vx, v.left), std::max(vy, v.top), std::min<int16_t>(int16_t(vx + s.rectW), v.right),
                      std::min<int16_t>(int16_t(vy + s.rectH), v.bottom)};
    TacticalView().RefreshView(blit);
    ClipRect = saved;
    return true;
}
}  // namespace

void RedrawAnimSlotArea(int16_t slot, int16_t blit) {
    const AnimSlot* s = AnimSlotAt(slot);
    if (s && RedrawSlotRect(*s, blit)) g_ViewRefreshRequest = 1;
}

void RedrawCharAnimArea(int16_t slot, int16_t blit) {
    const AnimSlot* s = AnimSlotAt(slot);
    if (!s || slot >= kFirstEffectSlot) return;
    int16_t x = 0, y = 0, l = 0;
    // The occupied bit must be cleared before the refresh to affect it. It stays cleared on
    // return.
    if (GetRegCharCell(slot, &x, &y, &l)) SetCellOccupied(x, y, l, 0);
    RedrawSlotRect(*s, blit);
}

int16_t GetEffectCellBox(int16_t kind, int16_t x, int16_t y, int16_t z, int16_t* x1, int16_t* y1, int16_t* z1,
                         int16_t* x2, int16_t* y2, int16_t* z2, int32_t* sx, int32_t* sy) {
    if (kind < 52 || kind > 71) return 0;
    struct Row {
        int16_t kind;
        int8_t a[3], b[3];
    };
    static const Row rows[] = {
        {52, {1, 1, 0}, {1, 1, 0}}, {53, {1, 1, 0}, {1, 1, 1}}, {54, {0, 1, 0}, {0, 0, 0}},
        {55, {0, 1, 0}, {1, 0, 1}}, {56, {1, 1, 0}, {1, 1, 1}}, {60, {0, 1, 0}, {1, 0, 1}},
        {70, {1, 1, 0}, {1, 1, 1}}, {71, {0, 1, 0}, {1, 0, 1}},
    };
    // Kinds in the range without a row, such as 57 or 65, keep zero offsets, so both ends are the
    // given cell. Kind 53 at (10, 20, 0) covers (11, 21, 0) to (11, 21, 1).
    Row r{kind, {0, 0, 0}, {0, 0, 0}};
    for (const Row& row : rows)
        if (row.kind == kind) r = row;
    *x1 = int16_t(x + r.a[0]), *y1 = int16_t(y + r.a[1]), *z1 = int16_t(z + r.a[2]);
    *x2 = int16_t(x + r.b[0]), *y2 = int16_t(y + r.b[1]), *z2 = int16_t(z + r.b[2]);
    // The screen position is that of the cell passed in, without the row's offsets.
    CellToScreenUnzoomed(x, y, z, sx, sy);
    return 1;
}

bool FollowMoves() { return GameOptions.toggle6 != 0; }

void GetFollowScrollStep(int16_t slot, int32_t* dx, int32_t* dy) {
    const MsnChar* c = MsnCharAt(slot);
    *dx = *dy = 0;
    if (!c) return;
    // Keeps the divisions below from dividing by zero.
    const int32_t zoom = std::max<int32_t>(1, GetZoomScale());
    const int32_t w = 128 / zoom, h = 64 / zoom;
    const int32_t steps[8][2] = {{0, -h}, {w / 2, -h / 2}, {w, 0}, {w / 2, h / 2},
                                 {0, h}, {-w / 2, h / 2}, {-w, 0}, {-w / 2, -h / 2}};
    const int32_t* s = steps[c->facing & 7];
    const int32_t a = c->animAction;
    // A whole cell's step is spread over the frames of the move. At zoom 1, facing 1 is (64, -32),
    // so walking scrolls (4, -2) per frame. Integer division drops fractions, and an action not
    // listed scrolls the full step at once.
    const int32_t div = (a == 1 || a == 33 || a == 47) ? 16 : a == 2 ? 8 : a == 3 ? 32 : 1;
    *dx = s[0] / div;
    *dy = s[1] / div;
}

int16_t IsCellSeenByViewingSide(int16_t x, int16_t y, int16_t z) {
    for (int16_t i = 0; i < kMissionSlots; ++i) {
        const MsnChar* c = MsnCharAt(i);
        if (!IsSoldierPresent(i) || c->team != ViewingSide) continue;
        // One soldier who sees the cell is enough, so the remaining sight tests are skipped.
        if (CanSeeCell(i, x, y, z) > 0) return 1;
    }
    return 0;
}

void ResetAnimSlotsForTests() {
    // This sets each animId to -1 without killing the engine's objects, so CreateCharAnims is
    // needed before SetCharAnim works again.
    for (AnimSlot& s : AnimSlotTable) s = AnimSlot{};
    for (int32_t& q : AnimQueue) q = -1;
    g_AnimPacing = 0;
}

KEZ_REGISTER_TEST_RESET(g_animSlotsResetRegistered, Combat, &ResetAnimSlotsForTests);
