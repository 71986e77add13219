// Turn bookkeeping.
#include "rules/turns.h"

#include "map/characters.h"
#include "map/upward.h"
#include "records/game_tables.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/predicates.h"
#include "rules/rules.h"
#include "rules/upward.h"

namespace {

// Keeps the per-turn numbers of soldiers and sides: action points cut by wounds and load, the
// choice of the acting or selected soldier, and a byte-packed queue of support requests. A wound
// raises woundPenalty, which PenaltySum and Scaled turn into a smaller share of action points.
// Support requests are counted down once per tick and found by side when due.
MsnChar* Slot(int16_t slot) { return slot >= 0 && slot < kMissionSlots ? &g_MsnChar[slot] : nullptr; }

int32_t PenaltySum(const MsnChar& c) {
    // The cap at 10 keeps the share in Scaled from going negative: 7 + 5 counts as 10, which
    // leaves no points at all.
    const int32_t p = int32_t(c.penalty) + c.woundPenalty;
    return p > 10 ? 10 : p;
}

// ((10 - p) * 10 / 100) * value in double, truncated: the order matters
// (base 90 at p 3 gives 62, as on every machine of a network game).
int16_t Scaled(int32_t p, int32_t value) {
    const double factor = double((10 - p) * 10) / 100.0;
    return int16_t(int32_t(factor * double(value)));
}

// The load thresholds of a carrying capacity: high 95 %, low 88 %, rounded.
int32_t High(const MsnChar& c) { return int32_t(double(c.ENC) * 0.95 + 0.5); }
// Adding 0.5 before the cast rounds to the nearest unit: a capacity of 60 gives 57 for high and 53
// for low.
int32_t Low(const MsnChar& c) { return int32_t(double(c.ENC) * 0.88 + 0.5); }

constexpr SupportRequest kCleared = {0, -1, -1, -1, -1, -1, -1};

}  // namespace

int16_t GetNationOfTeam(int16_t side) {
    for (int16_t n = 0; n < kMissionSlots; ++n)
        if (g_MsnChar[n].team == side) return GetCharNation(n);
    return -1;
}

bool IsActiveTeamMember(int16_t slot, int16_t side) {
    return slot >= 0 && slot < kMissionSlots && g_MsnChar[slot].team == side && g_MsnChar[slot].captured != 1 &&
           IsSoldierPresent(slot);
}

int16_t FirstActiveTeamMember(int16_t side) {
    for (int16_t n = 0; n < kMissionSlots; ++n)
        if (IsActiveTeamMember(n, side)) return n;
    return -1;
}

int16_t FindActiveTeamMember(int16_t side) {
    const int16_t n = FirstActiveTeamMember(side);
    if (n < 0)
        if (TeamRecord* t = TeamAt(side)) t->inPlay = 0;
    return n;
}

int16_t GetDamageLevel(int16_t slot) {
    const MsnChar* c = Slot(slot);
    if (!c) return -1;
    const int16_t d = c->damage;
    return d <= 10 ? 0 : d <= 20 ? 1 : d <= 49 ? 2 : d <= 79 ? 3 : d <= 99 ? 4 : 5;
}

void AddWoundPenalty(int16_t slot, int16_t level) {
    MsnChar* c = Slot(slot);
    if (!c) return;
    // Indexed by the scale of GetDamageLevel: level 2 adds 3, while levels 0, 4 and 5 add nothing.
    static const int16_t kAdd[6] = {0, 1, 3, 5, 0, 0};
    if (level >= 0 && level <= 5) c->woundPenalty = int16_t(c->woundPenalty + kAdd[level]);
}

void StartTurnActionPoints(int16_t slot) {
    MsnChar* c = Slot(slot);
    if (!c) return;
    const int16_t n = Scaled(PenaltySum(*c), c->baseAP);
    // Unused points are dropped, but a debt carries over: 62 new points on an old -5 give 57.
    SetTurnPoints(*c, c->ap >= 0 ? n : int16_t(c->ap + n));
    const int32_t load = GetCharLoad(slot);
    // The load cut comes after the wound cut and works on its truncated result: 62 points become
    // 50 at the high threshold, 56 at the low one.
    if (load >= High(*c)) SetTurnPoints(*c, int16_t(int32_t(double(c->ap) * 0.8 + 0.5)));
    else if (load >= Low(*c)) SetTurnPoints(*c, int16_t(int32_t(double(c->ap) * 0.9 + 0.5)));
}

void RecomputeActionPoints(int16_t slot) {
    MsnChar* c = Slot(slot);
    // Scales the points still left, not baseAP, so every call cuts again: at penalty 2, 50 become
    // 40 and a second call leaves 32.
    if (c) SetTurnPoints(*c, Scaled(PenaltySum(*c), c->ap));
}

void LimitMoveModeByLoad(int16_t slot) {
    MsnChar* c = Slot(slot);
    if (c && c->moveMode == 2 && GetCharLoad(slot) >= High(*c)) c->moveMode = 1;
}

void SelectNextSoldier(int16_t direction) {
    MapMission().ClearPathMarks();
    TeamRecord* t = TeamAt(CurrentSide);
    if (!t) return;
    // Going back is a step of 39 modulo 40, so the remainder is never taken of a negative number:
    // from slot 0 it reaches 39.
    const int32_t step = direction == 1 ? 1 : kMissionSlots - 1;
    // A selected soldier outside the slots (none after a surrender, or a
    // value from a file or a peer) starts the round so that every slot is
    // still tried once: forward from 0, backward from 39.
    int32_t from = t->soldier;
    if (from < 0 || from >= kMissionSlots) from = direction == 1 ? kMissionSlots - 1 : 0;
    int16_t chosen = -1;
    for (int32_t k = 1; k <= kMissionSlots && chosen < 0; ++k) {
        const int16_t candidate = int16_t((from + k * step) % kMissionSlots);
        if (IsSoldierSelectable(candidate, CurrentSide, 0)) chosen = candidate;
    }
    if (chosen < 0) return;
    if (GetCharacterPlacementType(chosen) != kPlacementInVehicle) MarkCharacterForRedraw(chosen);
    t->soldier = chosen;
    UpdateLocalTeamVisibility();
    GameFlow().ShowSelectedSoldier(chosen);
}

SupportRequest GetSupportRequest(int16_t index) {
    if (index < 0 || index >= kSupportRequests) return kCleared;
    const uint8_t* e = g_SupportQueue.image + index * kSupportRequestBytes;
    int16_t v[7];
    // Low byte first, whatever the machine's byte order; the cast restores the sign, so bytes 255
    // and 255 give -1.
    for (int i = 0; i < 7; ++i) v[i] = int16_t(e[2 * i] | e[2 * i + 1] << 8);
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
}

void SetSupportRequest(int16_t index, const SupportRequest& r) {
    if (index < 0 || index >= kSupportRequests) return;
    uint8_t* e = g_SupportQueue.image + index * kSupportRequestBytes;
    const int16_t v[7] = {r.active, r.code, r.x, r.y, r.level, r.turnsLeft, r.side};
    for (int i = 0; i < 7; ++i) {
        e[2 * i] = uint8_t(v[i]);
        e[2 * i + 1] = uint8_t(uint16_t(v[i]) >> 8);
    }
}

void ClearSupportQueue() {
    for (int16_t i = 0; i < kSupportRequests; ++i) SetSupportRequest(i, kCleared);
}

int16_t SupportTickTurn() {
    for (int16_t i = 0; i < kSupportRequests; ++i) {
        SupportRequest r = GetSupportRequest(i);
        if (!r.active) continue;
        r.turnsLeft = int16_t(r.turnsLeft - 1);   // may pass below 0: due since an earlier turn
        SetSupportRequest(i, r);
    }
    return 1;
}

int16_t FindDueSupport(int16_t side) {
    for (int16_t i = 0; i < kSupportRequests; ++i) {
        const SupportRequest r = GetSupportRequest(i);
        // The lowest due index wins, and the entry stays active, so the same one is found again
        // until the caller clears it.
        if (r.active && r.side == side && r.turnsLeft <= 0) return i;
    }
    return -1;
}
