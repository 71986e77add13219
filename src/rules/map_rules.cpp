// Per-turn map rules: daylight, captives, watch zones, objective soldiers
// joining the player, and the per-soldier byte flags.
#include "rules/map_rules.h"

#include <cstdlib>
#include <cstring>

#include "core/texts.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/tokens.h"
#include "records/game_state.h"
#include "records/game_tables.h"
#include "records/mission.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/mission.h"
#include "rules/predicates.h"
#include "rules/rules.h"
#include "map/upward.h"
#include "rules/upward.h"
#include "startup/options.h"
#include "platform/platform.h"

int16_t DarknessLevel = 0;
// Whether the screen shows a mission, whose colours then follow its hour:
// from its set-up or a saved game's load until the front end takes over.
static bool g_MissionColoursShown = false;
int32_t& g_PlayerNationPresent = g_TurnState.playerNationPresent;

namespace {

constexpr int16_t kComputer = 0;
constexpr int16_t kHumanHere = 1;
constexpr int16_t kJoinedText = 235;
constexpr uint32_t kWatchPriority = kAIPriorityWatchZone;
constexpr int32_t kWatchState = kAISurrender;

int16_t ControlOf(int16_t slot) {
    const MsnChar* c = MsnCharAt(slot);
    const TeamRecord* t = c ? TeamAt(c->team) : nullptr;
    return t ? t->control : int16_t(-1);
}

bool WithinRange(const int16_t a[3], const int16_t b[3], int32_t range) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(int32_t(a[k]) - b[k]) > range) return false;
    return true;
}

bool SoldierCell(int16_t slot, int16_t cell[3]) { return SoldierMapCell(slot, &cell[0], &cell[1], &cell[2]) != 0; }

// An objective soldier of kind 1 whose goal is still open: the soldier's
// slot, else -1. The done flag is the token's "met" word.
int16_t OpenSoldierObjective(int16_t token) {
    if (GetInfoTokenMode(token) != kTokenModeCharacter || GetInfoTokenCondition(token) != 1) return -1;
    if (IsInfoTokenMet(token) != 0) return -1;
    const int32_t location = GetInfoTokenLocation(token);
    return location >= 0 && location < kMissionSlots ? int16_t(location) : int16_t(-1);
}

// A guard of captive c: another present soldier, free, fit, his enemy; in
// a network game only one who sees him.
bool Guards(int16_t i, int16_t c, bool network) {
    const MsnChar& g = g_MsnChar[i];
    if (i == c || !IsSoldierPresent(i) || g.captured != 0 || g.damage >= 80 || g.removed != 0) return false;
    if (!AreEnemies(i, c)) return false;
    return !network || RulesSight(i, c) > 0;
}

}  // namespace

int16_t DarknessForHour(int16_t hour) {
    if (hour >= 1 && hour <= 11) return int16_t(12 - hour);
    if (hour >= 14 && hour <= 24) return int16_t(hour - 13);
    return 0;
}

void SetDaylightByTime() {
    g_MissionColoursShown = true;
    DarknessLevel = GameOptions.toggle1 ? DarknessForHour(g_MissionRecord.hourNow) : int16_t(0);
    // The dark palettes exist once the engine has been set up; before that
    // (the options applied at start-up) there is nothing to install.
    if (IsEngineReady() == 1) SelectDarkPalette(DarknessLevel);
}

void PlayAmbientByTime() {
    SetDaylightByTime();
    // The view loops start again for what the view now shows.
    if (GameOptions.toggle1 && IsEngineReady() == 1) MapMission().UpdateAmbientSound();
}

void ApplyDaylightOption() {
    // In the front end the last mission's hour no longer counts: its screens
    // keep their own colours, and no view loops start behind them.
    if (g_MissionColoursShown) PlayAmbientByTime();
}

void LeaveMissionColours() { g_MissionColoursShown = false; }

int16_t ReleaseUnguardedCaptives() {
    RulesCombat().RefreshSightMatrix();
    const bool network = g_GameMode == kModeNetwork;
    for (int16_t c = 0; c < kMissionSlots; ++c) {
        if (!IsSoldierPresent(c) || g_MsnChar[c].captured == 0) continue;
        bool guarded = false;
        for (int16_t i = 0; i < kMissionSlots && !guarded; ++i) guarded = Guards(i, c, network);
        if (guarded) continue;
        g_MsnChar[c].captured = 0;
        RulesCombat().ModifyCharAnim(c);
    }
    return 1;
}

void CheckAIWatchZones() {
    for (int16_t s = 0; s < kMissionSlots; ++s) {
        if (!CanSoldierAct(s) || !IsSoldierPresent(s) || ControlOf(s) != kComputer) continue;
        int16_t at[3];
        if (!SoldierCell(s, at)) continue;
        for (int16_t t = 0; t < kInfoTokens; ++t) {
            if (OpenSoldierObjective(t) != s) continue;
            int16_t range = GetInfoTokenRange(t);
            if (range < 1) range = 1;
            for (int16_t k = 0; k < kMissionSlots; ++k) {
                int16_t there[3];
                if (k == s || !IsSoldierPresent(k) || !IsSeenAsEnemy(k, s) || ControlOf(k) != kComputer) continue;
                if (!SoldierCell(k, there) || !WithinRange(at, there, range)) continue;
                RulesPostAIEvent(kWatchPriority, kWatchState, g_MsnChar[k].team, k);
            }
        }
    }
}

int16_t HostileNationsOf(int16_t nationBit) {
    switch (nationBit) {
        case 1:    // American: German and Italian
        case 8:    // French: the same
            return 18;
        case 2:    // German: American and French
        case 16:   // Italian: the same
            return 9;
        default:
            return 0;
    }
}

void CheckObjectTriggersOnMove() {
    if (g_GameMode == kModeNetwork) return;
    const TeamRecord* current = TeamAt(CurrentSide);
    if (!current || current->control == kComputer) return;
    const int16_t playerBit = NationToBit(GetPlayerNation());
    const int16_t hostile = HostileNationsOf(playerBit);
    for (int16_t t = 0; t < kInfoTokens; ++t) {
        const int16_t s = OpenSoldierObjective(t);
        if (s < 0 || (g_MsnChar[s].nationBit & hostile) != 0) continue;
        if (!g_PlayerNationPresent || ControlOf(s) == kHumanHere) continue;
        if (!JoinPlayerSide(s, playerBit, GetInfoTokenRange(t))) continue;
        char text[kTextSlotSize] = "";
        GetTextString(kJoinedText, text, sizeof text);
        RulesShowLocalMessage(text, 0, 1);
    }
}

int16_t JoinPlayerSide(int16_t slot, int16_t nationMask, int16_t range) {
    MsnChar* c = MsnCharAt(slot);
    int16_t at[3];
    if (!c || !SoldierCell(slot, at)) return 0;
    for (int16_t i = 0; i < kMissionSlots; ++i) {
        const MsnChar& g = g_MsnChar[i];
        if (i == slot || !IsPlacementSlotUsed(i) || ControlOf(i) != kHumanHere || !(g.nationBit & nationMask)) continue;
        if (GetCharacterPlacementType(i) != kPlacementOnMap || g.cell[2] != at[2]) continue;
        if (!WithinRange(g.cell, at, range) || RulesSight(i, slot) <= 0) continue;
        if (ControlOf(slot) == kComputer) ComputerOpponent().AIRemoveSideMember(c->team, slot);
        c->nationBit = g.nationBit;
        c->team = g.team;
        c->alliedMask = g.alliedMask;
        for (TeamRecord& side : g_TeamTable)
            if (side.inPlay) side.identified[slot] = 1;
        return 1;
    }
    return 0;
}

int16_t PlayerHasActiveSoldier() {
    const int16_t playerBit = NationToBit(GetPlayerNation());
    for (int16_t i = 0; i < kMissionSlots; ++i) {
        const MsnChar& c = g_MsnChar[i];
        if (!IsPlacementSlotUsed(i) || c.nationBit != playerBit || ControlOf(i) != kHumanHere) continue;
        if (c.captured == 0 && (c.removed != 0 || c.damage < 80)) return 1;
    }
    return 0;
}

void StepInDirection(int16_t direction, int16_t* x, int16_t* y) {
    static const int16_t kDx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
    static const int16_t kDy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
    if (direction < 0 || direction > 7) return;
    *x = int16_t(*x + kDx[direction]);
    *y = int16_t(*y + kDy[direction]);
}

void ClearSoldierByteFlags() {
    std::memset(g_SoldierFlags, 0, sizeof g_SoldierFlags);
    std::memset(g_SoldierFlagsBackup, 0, sizeof g_SoldierFlagsBackup);
}

void RestoreSoldierByteFlags() {
    std::memcpy(g_SoldierFlags, g_SoldierFlagsBackup, sizeof g_SoldierFlags);
    std::memset(g_SoldierFlagsBackup, 0, sizeof g_SoldierFlagsBackup);
}

void ResetMapRulesForTests() {
    DarknessLevel = 0;
    g_MissionColoursShown = false;
}
KEZ_REGISTER_TEST_RESET(g_mapRulesResetRegistered, Rules, &ResetMapRulesForTests);
