// The fixed key sequences of the common weapon actions: drawing the weapon,
// aiming, firing and the idle fidget, each played entry by entry.
#include "anim/anim.h"
#include "combat/anim_slots.h"
#include "core/chance.h"
#include "display/ports.h"
#include "records/soldier.h"
#include "rules/predicates.h"

namespace {

// Appends to the caller's array and counts in n. Keys beyond kMaxSequenceKeys are dropped without
// notice.
struct KeyList {
    AnimKeys* out;
    int16_t n = 0;
    void Add(int16_t action, int16_t weapon, int16_t mode) {
        if (n < kMaxSequenceKeys) out[n++] = AnimKeys{action, weapon, mode};
    }
};

// Class 2 weapons have two ways of being handled, taken by the parity of
// the soldier's cell, his number and the turn, never lying down.
bool SecondWay(const MsnChar& c, int16_t slot, int16_t postureIndex) {
    if (postureIndex == 3) return false;
    // Cell (10,7), slot 3 and turn 4 add up to 24, which is even, so the second way is taken. The
    // answer holds while the soldier stays put during a turn, so drawing, aiming and firing agree.
    // The wide type keeps the sum from overflowing.
    const int64_t sum = int64_t(c.cell[0]) + c.cell[1] + slot + MissionTurnCount;
    return (sum & 1) == 0;
}

// Plays the keys one after another; AnimateCharacter returns when a key's animation is idle, so
// the next starts from its end. The wait comes once, before the first key. No keys means nothing
// is touched.
void Play(int16_t slot, int16_t sequence) {
    MsnChar* c = MsnCharAt(slot);
    AnimKeys keys[kMaxSequenceKeys];
    int16_t wait = 0;
    const int16_t n = GetAnimSequenceKeys(sequence, slot, keys, &wait);
    if (!c || n == 0) return;
    AnimEngineSetIdleState(slot, 0, 0);
    if (wait > 0) WaitTicks(wait);
    for (int16_t i = 0; i < n; ++i) {
        SetCharAnim(slot, keys[i].action, keys[i].weapon, c->facing, keys[i].mode, 1);
        // Cleared for each key, so a drift left from an earlier animation does not move the
        // sprite.
        c->animDrift = 0;
        AnimateCharacter(slot, 0);
    }
}

bool SoldierSlot(int16_t slot) { return AnimSlotAt(slot) && slot < kFirstEffectSlot && MsnCharAt(slot); }

}  // namespace

// Writes the keys for the soldier's weapon class and posture to out and returns their number;
// entries past it are left unset. It returns 0 for a slot without a character, an effect slot or
// an unknown sequence.
int16_t GetAnimSequenceKeys(int16_t sequence, int16_t slot, AnimKeys out[kMaxSequenceKeys], int16_t* waitTicks) {
    *waitTicks = 0;
    const MsnChar* c = MsnCharAt(slot);
    if (!c || slot >= kFirstEffectSlot) return 0;
    KeyList k{out};
    const int16_t wc = GetSoldierWeaponClass(slot);
    const int16_t pi = GetSoldierPostureIndex(slot);
    const bool standing = c->posture == kPostureStanding, kneeling = c->posture == kPostureKneeling, prone = c->posture == kPostureProne;
    const bool second = wc == 2 && SecondWay(*c, slot, pi);
    switch (sequence) {
        case kSeqUnholster:
            if (wc == 2) second ? k.Add(12, 2, pi) : k.Add(19, 0, pi);
            else if (wc == 3) {
                // Posture keys come before the draw itself: class 3 standing gives (4,3,0),
                // (12,3,2), and kneeling just (12,3,2).
                if (standing) k.Add(4, 3, 0);
                if (prone) k.Add(9, 3, 0);
                k.Add(12, 3, 2);
            } else if (wc == 4) {
                if (prone) k.Add(9, 4, 0), k.Add(5, 4, 0);
                if (kneeling) k.Add(5, 4, 0);
                k.Add(12, 4, 1);
            } else if (wc == 5) k.Add(12, 5, 2);
            else k.Add(12, wc, pi);
            break;
        case kSeqAim:
            if (wc == 2) second ? k.Add(14, 2, pi) : k.Add(50, 0, pi);
            else if (wc == 3) *waitTicks = 15, k.Add(14, 3, 2);
            else if (wc == 4) k.Add(14, 4, 1);
            else if (wc == 5) k.Add(14, 5, 2);
            else k.Add(14, wc, pi);
            break;
        case kSeqFire:
            if (wc == 2) second ? k.Add(13, 2, pi) : k.Add(20, 0, pi);
            else if (wc == 3) {
                *waitTicks = 15;
                // Here the posture keys follow the shot, with 4 and 5 and also 8 and 9 exchanged
                // against the unholster case. Class 4 prone draws with 9, 5, 12 and fires with 13,
                // 4, 8, so a change to one list needs its match in the other.
                k.Add(13, 3, 2);
                if (standing) k.Add(5, 3, 0);
                if (prone) k.Add(8, 3, 0);
            } else if (wc == 4) {
                k.Add(13, 4, 1);
                if (kneeling) k.Add(4, 4, 0);
                if (prone) k.Add(4, 4, 0), k.Add(8, 4, 0);
            } else if (wc == 5) k.Add(12, 5, 2);
            else k.Add(13, wc, pi);
            break;
        case kSeqIdle:
            // Other postures get no keys, and Play then does nothing.
            if (pi != 1) break;
            if (wc == 1) k.Add(15, 0, 0), k.Add(16, 0, 0), k.Add(17, 0, 0);
            else k.Add(10, wc, 0);
            break;
        default: break;
    }
    return k.n;
}

void AnimateUnholster(int16_t slot) {
    RandomSetTag("AnimateUnholster");
    if (!SoldierSlot(slot)) return;
    RedrawCharAnimArea(slot, 0);
    Play(slot, kSeqUnholster);
}

void AnimateAim(int16_t slot) {
    if (!SoldierSlot(slot)) return;
    UpdateAnimSlotRect(slot);
    RedrawCharAnimArea(slot, 0);
    Play(slot, kSeqAim);
}

void AnimateFire(int16_t slot) {
    RandomSetTag("AnimateFire");
    if (!SoldierSlot(slot)) return;
    RedrawCharAnimArea(slot, 0);
    UpdateAnimSlotRect(slot);
    Play(slot, kSeqFire);
}

// Unlike the three above, it does not redraw the soldier's area first.
void AnimateIdle(int16_t slot) {
    if (SoldierSlot(slot)) Play(slot, kSeqIdle);
}
