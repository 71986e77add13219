// The victory check.
#include "rules/victory.h"

#include <string>

#include "core/texts.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/queries.h"
#include "map/tokens.h"
#include "platform/platform.h"
#include "records/game_state.h"
#include "records/items.h"
#include "records/net_slots.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/mission.h"
#include "rules/mission_start.h"
#include "rules/predicates.h"
#include "rules/rules.h"
#include "rules/upward.h"

// Decides whether the mission goes on (0), is lost (-1) or ends (1). A network game only asks
// which players still have soldiers. Otherwise the checks run in a fixed order: a player soldier
// to derive the enemies from, the turn limit, the kill-all and exit conditions, then the map's
// objectives, some of which end the mission at once. Unmet conditions clear a shared win flag that
// is judged last. The check also changes state: it marks objectives, sets reinforcement events and
// may bring a soldier over to the player's side.
int32_t VictoryReport = 0;
// Set when the win is first announced, so later checks keep the mission going instead of asking
// again; defeats and objectives that decide at once still end it.
int32_t g_PlayOnAfterVictory = 0;

namespace {

constexpr int16_t kGroundSlot = 0;
constexpr int16_t kCentreSlot = 3;

// Object kinds and outcomes.
constexpr int16_t kCapture = 1, kDestroy = 2, kHold = 3, kReach = 4;
constexpr int16_t kWins = 1, kLoses = 2;

std::string Formatted(int16_t n, std::initializer_list<TextArg> args) {
    std::string out;
    FormatText(&out, TextLine(n).c_str(), args);
    return out;
}

int16_t Dialog(const std::string& text, int16_t type = 0) { return RulesShowGameDialog(text.c_str(), type, 1); }

// The report boxes; their texts are looked up only while they are shown.
void Report(const std::string& text, int16_t caption) { plat::MessageBox(text, TextLine(caption), plat::MB_OK); }
void ReportText(int16_t text, int16_t caption) {
    if (VictoryReport && text > 0) Report(TextLine(text), caption);
}
void ReportDialog(int16_t text) {
    if (VictoryReport) Dialog(TextLine(text));
}

bool Used(int16_t s) { return IsPlacementSlotUsed(s) == 1; }

bool Fit(const MsnChar& c) { return c.damage < 80 && c.captured == 0 && c.removed == 0; }

// The turn loop marks a leave at the same point of the game on every
// machine, not when the news arrives, so every machine decides alike.
bool PlayerLeft(int16_t team) { return team >= 0 && team < kNetSlots && g_NetPlayerSlot[team].leftInPlay != 0; }

// The last player still in the game with soldiers on the map wins. The
// soldiers of a player who left stay on the map but no longer count: he
// cannot win, and the players who stay need not hunt them down.
int16_t CheckNetworkEnd() {
    // One bit per player still in the game: players 0 and 2 give 5, which equals no single bit, so
    // play goes on.
    int16_t mask = 0;
    for (int16_t s = 0; s < kMissionSlots; ++s) {
        if (!IsSoldierPresent(s)) continue;
        const int16_t team = g_MsnChar[s].team;
        if (team >= 0 && team <= 3) {
            if (!PlayerLeft(team)) mask = int16_t(mask | (1 << team));
        } else {
            plat::MessageBox("Warning: This Player shouldn't be in multiplayer game", "Warning", plat::MB_OK);
        }
    }
    if (mask == 0) {
        Dialog(TextLine(255));
        return 1;
    }
    for (int16_t p = 0; p < 4; ++p)
        if (mask == (1 << p)) {
            Dialog(Formatted(254, {int(p)}));
            return 1;
        }
    return 0;
}

// The texts of an object's report by mode and kind (0: none).
int16_t ObjectText(int16_t mode, int16_t kind, bool fulfilled) {
    if (mode == kTokenModeCell) return kind == kDestroy ? 123 : kind == kHold ? 125 : kind == kReach ? 126 : 0;
    if (mode == kTokenModeCharacter) return kind >= 1 && kind <= 4 ? int16_t(126 + kind) : 0;
    if (mode == kTokenModeItem)
        return kind == kCapture ? 131 : kind == kHold ? (fulfilled ? 133 : 132) : kind == kReach ? 134 : 0;
    return 0;
}

const int16_t kNationTexts[5] = {227, 228, 229, 230, 231};

}  // namespace

int16_t CheckMissionEnd() {
    if (g_GameMode == kModeNetwork) return CheckNetworkEnd();
    const int16_t nation = GetPlayerNation();
    const int16_t playerBit = NationToBit(nation);
    const bool present = PlayerNationPresent() != 0;
    int16_t won = 1;

    // -1 means not found yet; a found mask lies in 0..31, so the sign is enough to stop the loop.
    int16_t enemyMask = -1;
    for (int16_t s = 0; s < kMissionSlots && enemyMask < 0; ++s) {
        const MsnChar& c = g_MsnChar[s];
        // A soldier who left the map still speaks for his nation. The first match decides:
        // alliedMask 3 makes every nation in 28 an enemy.
        if (Used(s) && c.nationBit == playerBit && !c.captured && (c.removed || c.damage < 80))
            enemyMask = int16_t(~c.alliedMask & 31);
    }
    if (enemyMask < 0) {
        ReportText(113, 96);
        ReportText(114, 96);
        return -1;
    }

    const int16_t limit = GetTurnLimit();
    // A limit of 0 means no limit. With 20, the check fails from turn count 20 on, before
    // objectives are looked at, so one fulfilled too late does not help.
    if (limit != 0 && limit <= MissionTurnCount) {
        if (present) Dialog(TextLine(116));
        return -1;
    }
    if (VictoryReport) Report(Formatted(117, {int(limit), int(MissionTurnCount)}), 118);

    if (GetKillAllCondition()) {
        // Enemies who are captured, removed or at 80 damage or more no longer stand in the way.
        for (int16_t s = 0; s < kMissionSlots; ++s)
            if (Used(s) && Fit(g_MsnChar[s]) && (g_MsnChar[s].nationBit & enemyMask)) won = 0;
        ReportDialog(won ? 203 : 202);
    }

    // Who of the player's soldiers has left the map, and who is still on it.
    int16_t exited = 0, remaining = 0;
    for (int16_t s = 0; s < kMissionSlots; ++s) {
        const MsnChar& c = g_MsnChar[s];
        if (!Used(s) || c.nationBit != playerBit || c.captured || !(c.removed || c.damage < 80)) continue;
        // With the player's nation present, only soldiers of human-controlled sides count; men of
        // the same nation under the computer do not.
        if (present) {
            const TeamRecord* side = TeamAt(c.team);
            if (!side || side->control != kControlHuman) continue;
        }
        if (c.removed) {
            exited = 1;
        } else {
            remaining = 1;
            // One man still on the map already prevents an exit win, so the search can stop, even
            // if exited is then still 0 for a later slot.
            break;
        }
    }
    const bool exitCondition = GetExitCondition() != 0;
    if (exitCondition) {
        if (!exited) won = 0;
        ReportText(exited && !remaining ? 120 : 122, 121);
    }

    for (int16_t t = 0; t < kInfoTokens; ++t) {
        const int32_t location = GetInfoTokenLocation(t);
        // Word 11 of a token is its done flag, word 12 its state word.
        if (location == -1 || IsInfoTokenMet(t) != 0) continue;
        const int16_t mode = GetInfoTokenMode(t), kind = GetInfoTokenCondition(t);
        const int16_t outcome = GetInfoTokenCause(t), range = GetInfoTokenRange(t);
        int16_t x, y, l;
        GetMapObjectCell(t, &x, &y, &l);
        const auto playerNear = [&] {
            return present ? IsTeamNearCell(playerBit, x, y, l, range) != 0 : IsSideNearCell(playerBit, x, y, l, range) != 0;
        };
        bool handled = true, fulfilled = false;
        if (kind == kHold) {
            fulfilled = !IsSideNearCell(enemyMask, x, y, l, range) && playerNear();
            if (fulfilled) g_ReinforcementEvents[2] = 1;
        } else if (kind == kReach) {
            fulfilled = IsInfoTokenReached(t) == 1 || playerNear();
            if (fulfilled) g_ReinforcementEvents[4] = 1;
        } else if (mode == kTokenModeCell && kind == kDestroy) {
            // A tile counts as destroyed when it is there but cannot be destroyed any further; an
            // empty slot proves nothing.
            for (int16_t slot : {kCentreSlot, kGroundSlot})
                if (IsCellSlotPresent(x, y, l, slot) && CanDestroyTileAtSlot(x, y, l, slot) == 0) fulfilled = true;
            if (fulfilled) {
                g_ReinforcementEvents[0] = 1;
                SetInfoTokenMet(t, 1);
            }
        } else if (mode == kTokenModeCharacter && (kind == kCapture || kind == kDestroy) && MsnCharAt(location)) {
            const int16_t s = int16_t(location);
            const MsnChar& c = g_MsnChar[s];
            if (kind == kCapture) {
                if (c.nationBit & enemyMask) {
                    fulfilled = c.captured != 0;
                } else {
                    // Someone who is not an enemy need not be captured: he is won by already being
                    // on a human side, by joining through JoinPlayerSide, or, without the player's
                    // nation present, by its soldiers coming near.
                    const TeamRecord* side = TeamAt(c.team);
                    if (side && side->control == kControlHuman) {
                        fulfilled = true;
                    } else if (present) {
                        fulfilled = JoinPlayerSide(s, playerBit, range) == 1;
                        if (fulfilled) Dialog(TextLine(235));
                    } else {
                        fulfilled = IsSideNearObject(playerBit, x, y, l, range) != 0;
                    }
                    if (fulfilled) SetInfoTokenMet(t, 1);
                }
                if (fulfilled) g_ReinforcementEvents[1] = 1;
            } else {
                fulfilled = c.damage >= 80;
                // From 80 damage he counts as destroyed for this check, but the met mark waits for
                // 100.
                if (c.damage >= 100) SetInfoTokenMet(t, 1);
                if (fulfilled) g_ReinforcementEvents[0] = 1;
            }
        } else if (mode == kTokenModeItem && kind == kCapture) {
            const ItemInstance* it = ItemAt(location);
            // For locKind 5 the location is a soldier's slot; an item lying elsewhere has no
            // carrier and stays unfulfilled.
            const MsnChar* carrier = it && it->locKind == 5 ? MsnCharAt(it->location) : nullptr;
            fulfilled = carrier && carrier->nationBit == playerBit;
            if (fulfilled) g_ReinforcementEvents[1] = 1;
        } else {
            handled = false;
        }
        if (!handled) continue;
        if (fulfilled) {
            // These outcomes end the check at once, past any unmet condition above, so the lower
            // token number decides when two are fulfilled.
            if (outcome == kWins) return 1;
            if (outcome == kLoses) return -1;
            if (mode == kTokenModeCharacter && kind == kDestroy)
                ReportText(137, 138);
            else
                ReportText(ObjectText(mode, kind, true), 124);
            SetInfoTokenDone(t, 1);
        } else if (outcome == 3) {
            // Only outcome 3 is required for the win; other unmet objectives leave the flag alone.
            won = 0;
            ReportText(ObjectText(mode, kind, false), 121);
        }
    }

    // With nobody left on the map the missing conditions can no longer be met, so the mission is
    // lost.
    if (!won) return remaining ? 0 : -1;
    ReportText(135, 136);
    if (g_PlayOnAfterVictory) return 0;
    if (!present) {
        if (exitCondition) return remaining ? 0 : 1;
        g_PlayOnAfterVictory = 1;
        return 1;
    }
    if (exitCondition) return remaining ? 0 : 1;
    // Set before the question, so a player who chooses to go on is not asked again at the next
    // check.
    g_PlayOnAfterVictory = 1;
    if (!remaining) return 0;
    const int16_t n = nation >= 0 && nation <= 4 ? kNationTexts[nation] : kNationTexts[2];
    const std::string question = Formatted(237, {TextLine(n)}) + "\n" + TextLine(236);
    return Dialog(question, 1) == 1 ? 1 : 0;
}

namespace {
void ResetVictoryForTests() {
    VictoryReport = 0;
    g_PlayOnAfterVictory = 0;
}
}  // namespace
KEZ_REGISTER_TEST_RESET(g_victoryResetRegistered, Rules, &ResetVictoryForTests);
