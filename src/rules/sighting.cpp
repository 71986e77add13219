// Team sighting from the sight matrix, the drawing marks it feeds, and the
// rules that take soldiers off the map. Combat, the computer opponent and
// game flow are reached through the rules' interfaces (rules/upward.h),
// so the builder and the tools run this without them.
#include <cstring>

#include "core/texts.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/queries.h"
#include "map/tokens.h"
#include "map/view.h"
#include "platform/platform.h"
#include "records/game_state.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/mission.h"
#include "rules/predicates.h"
#include "rules/rules.h"
#include "rules/upward.h"
#include "rules/tactical_screen.h"
#include "sound/voices.h"

// Turns the sight matrix into seen masks, one bit per mission slot, and brings the team records,
// occupant bits and minimap into line with them. For the viewing side and for the current side a
// compute step leaves its masks in these globals, and a second step stores or draws them; the
// second uses whatever the globals hold, so the compute step must come first. The remaining
// methods apply mission events to soldiers: shots, blocked body sub-cells, information tokens,
// evacuation and the removal of the dead.
uint64_t g_ViewSeenMask = 0;
uint64_t g_SideSeenMask = 0;
uint64_t g_SelectedSeenMask = 0;
int32_t g_EnemyInSight = 0;

namespace {

constexpr int32_t kEnemySpottedVoice = 3;

// Holds the slot of the soldier who speaks, not of the one he spotted; -1 when nobody does.
int16_t g_pendingVoice = -1;

// Has no range check: callers pass loop indexes or a slot that IsSoldierAlive has accepted.
int16_t Sight(int16_t viewer, int16_t target) {
    return SightMatrix[viewer][target];
}

bool OfSide(int16_t slot, int32_t side) { return g_MsnChar[slot].team == side; }

// Gives a newly spotted soldier the side's next sighting number; true when
// he had none before.
bool NoteSighting(TeamRecord& t, int16_t j) {
    // -1 means not sighted yet. A number once given is kept, so the order is that of first
    // sightings: with nextSighting at 4, the next new soldier gets 4 and the one after him 5.
    if (t.sightingOrder[j] != -1) return false;
    t.sightingOrder[j] = t.nextSighting;
    t.nextSighting = int16_t(t.nextSighting + 1);
    return true;
}

// Who is alive, once per pass: the pair loops ask 1,600 times.
uint64_t AliveMask() {
    uint64_t m = 0;
    // The shifted 1 has to be 64 bits wide, since slots run up to 39.
    for (int16_t j = 0; j < kMissionSlots; ++j)
        if (IsSoldierAlive(j)) m |= 1ULL << j;
    return m;
}

// The view is redrawn only on request, but the minimap cell follows each change of the occupant
// bit.
void RedrawMarks(int16_t slot, int16_t x, int16_t y, int16_t redraw) {
    if (redraw) RulesCombat().RedrawAnimSlotArea(slot, redraw);
    DrawMinimapCell(x, y);
}

}  // namespace

int16_t PendingSightVoice() { return g_pendingVoice; }

void PlayPendingSightVoice() {
    const int16_t slot = g_pendingVoice;
    g_pendingVoice = -1;
    if (slot >= 0) PlayVoice(slot, kEnemySpottedVoice);
}

void ComputeTeamSighting() {
    g_ViewSeenMask = 0;
    g_pendingVoice = -1;
    TeamRecord* t = TeamAt(ViewingSide);
    if (!t) return;
    bool voiced = false;
    const uint64_t alive = AliveMask();
    for (int16_t i = 0; i < kMissionSlots; ++i) {
        // A viewer only has to be present, so he also sees while carried or in a vehicle; the
        // target must be alive on the map.
        if (!OfSide(i, ViewingSide) || !IsSoldierPresent(i)) continue;
        for (int16_t j = 0; j < kMissionSlots; ++j) {
            if (Sight(i, j) <= 0 || !(alive & (1ULL << j))) continue;
            g_ViewSeenMask |= 1ULL << j;
            // Teammates enter the mask but get no sighting number. NoteSighting stands before the
            // voice test so that later sightings are still numbered once a voice has been chosen.
            if (OfSide(j, ViewingSide) || !NoteSighting(*t, j)) continue;
            if (!voiced && IsSeenAsEnemy(j, i)) {
                g_pendingVoice = i;
                voiced = true;
            }
        }
    }
}

void RedrawTeamSighting(int16_t redraw) {
    if (TeamRecord* t = TeamAt(ViewingSide)) t->seenMask = g_ViewSeenMask;
    for (int16_t i = 0; i < kMissionSlots; ++i) {
        const MsnChar& c = g_MsnChar[i];
        const int16_t x = c.cell[0], y = c.cell[1], l = c.cell[2];
        if (g_ViewSeenMask & (1ULL << i)) {
            MarkCellLayer(x, y, l);
            // A standing body reaches into the level above; the test keeps that level at 6 or
            // below.
            if (c.posture == kPostureStanding && l < 6) MarkCellLayer(x, y, int16_t(l + 1));
            // While his step plays, a seen soldier's missing occupant bit is left clear.
            const bool stepping = RulesCombat().IsSoldierInStep(i) != 0;
            if (!IsCellOccupied(x, y, l) && !stepping) {
                SetCellOccupied(x, y, l, 1);
                RedrawMarks(i, x, y, redraw);
            }
        } else if (IsSoldierAlive(i) && IsCellOccupied(x, y, l)) {
            // Only a soldier alive on the map clears the bit, so the recorded cell of a dead or
            // carried one cannot wipe out a mark there.
            SetCellOccupied(x, y, l, 0);
            RedrawMarks(i, x, y, redraw);
        }
    }
}

void UpdateTeamVisibility(int16_t redraw) {
    ComputeTeamSighting();
    PlayPendingSightVoice();
    RedrawTeamSighting(redraw);
}

// The current side's counterpart of ComputeTeamSighting, with a second mask for the team's
// selected soldier alone. New sightings are numbered but ask for no voice.
void ComputeLocalTeamSeenMask() {
    g_SideSeenMask = g_SelectedSeenMask = 0;
    TeamRecord* t = TeamAt(CurrentSide);
    if (!t) return;
    const uint64_t alive = AliveMask();
    for (int16_t i = 0; i < kMissionSlots; ++i) {
        if (!OfSide(i, CurrentSide) || !IsSoldierPresent(i)) continue;
        for (int16_t j = 0; j < kMissionSlots; ++j) {
            if (Sight(i, j) <= 0 || !(alive & (1ULL << j))) continue;
            g_SideSeenMask |= 1ULL << j;
            if (i == t->soldier) g_SelectedSeenMask |= 1ULL << j;
            if (!OfSide(j, CurrentSide)) NoteSighting(*t, j);
        }
    }
}

void StoreLocalTeamSeenMask() {
    TeamRecord* t = TeamAt(CurrentSide);
    if (!t) return;
    t->seenMask = g_SideSeenMask;
    MsnChar* s = MsnCharAt(t->soldier);
    if (!s) return;
    // The old mask is compared before it is overwritten below. If it held slots 3 and 7 and the
    // new one holds 7 and 9, only 7 is examined; an unchanged mask raises nothing.
    if (s->seenMask != g_SelectedSeenMask) {
        // Raised for an enemy seen before and still seen, as the interrupt
        // of the computer's move expects.
        const uint64_t both = s->seenMask & g_SelectedSeenMask;
        for (int16_t i = 0; i < kMissionSlots; ++i) {
            if (!(both & (1ULL << i))) continue;
            if (!OfSide(i, CurrentSide) && g_MsnChar[i].nationBit != s->nationBit) {
                // Only raised here, never cleared, so it outlasts later calls.
                g_EnemyInSight = 1;
                break;
            }
        }
    }
    s->seenMask = g_SelectedSeenMask;
}

void UpdateLocalTeamVisibility() {
    ComputeLocalTeamSeenMask();
    StoreLocalTeamSeenMask();
}

uint64_t SideSightMask(int16_t side) {
    // Row by row, a byte a target: the rows are read whole and in order.
    uint8_t seen[kMissionSlots] = {};
    for (int16_t i = 0; i < kMissionSlots; ++i) {
        if (!OfSide(i, side) || !IsSoldierPresent(i)) continue;
        const int16_t* row = SightMatrix[i];
        for (int16_t j = 0; j < kMissionSlots; ++j) seen[j] |= uint8_t(row[j] > 0);
    }
    uint64_t mask = 0;
    // Each byte is 0 or 1, so the shift sets just the target's own bit; the cast comes first
    // because slots above 31 need 64 bits.
    for (int16_t j = 0; j < kMissionSlots; ++j) mask |= uint64_t(seen[j]) << j;
    return mask;
}

namespace {

// RedrawSoldierVisibility's work on a soldier alive.
int16_t ShowSighting(int16_t slot, bool seen, int16_t redraw) {
    const MsnChar& c = g_MsnChar[slot];
    const int16_t x = c.cell[0], y = c.cell[1], l = c.cell[2];
    // A bit found set is cleared, and stays so even when he is seen.
    const bool wasSet = IsCellOccupied(x, y, l) != 0;
    if (wasSet) SetCellOccupied(x, y, l, 0);
    if (seen) {
        if (!wasSet) {
            SetCellOccupied(x, y, l, 1);
            RedrawMarks(slot, x, y, redraw);
        }
        return 1;
    }
    if (wasSet) RedrawMarks(slot, x, y, redraw);
    return 0;
}

}  // namespace

// Gives -1 for a soldier not alive on the map, else 1 or 0 for seen or not. The scan stops at the
// first member of the side who sees him.
int16_t RedrawSoldierVisibility(int16_t side, int16_t slot, int16_t redraw) {
    if (!IsSoldierAlive(slot)) return -1;
    bool seen = false;
    for (int16_t i = 0; i < kMissionSlots && !seen; ++i)
        // The matrix first: it rules out most of the side at a glance.
        seen = OfSide(i, side) && Sight(i, slot) > 0 && IsSoldierPresent(i);
    return ShowSighting(slot, seen, redraw);
}

int16_t RedrawSoldierVisibilitySeen(int16_t slot, bool seen, int16_t redraw) {
    // The unsigned comparison checks both ends at once: slot -1 becomes 4294967295 and fails.
    return uint32_t(slot) < uint32_t(kMissionSlots) ? ShowSighting(slot, seen, redraw) : int16_t(-1);
}

// A shot gives the shooter away to each team in play, but the target only to the shooter's own
// team. IsSeenAsEnemy then goes by nation instead of uniform for them.
void MarkShotSeen(int16_t shooter, int16_t target) {
    const MsnChar* s = MsnCharAt(shooter);
    if (!s) return;
    for (TeamRecord& t : g_TeamTable)
        if (t.inPlay) t.identified[shooter] = 1;
    TeamRecord* own = TeamAt(s->team);
    if (own && MsnCharAt(target)) own->identified[target] = 1;
}

// The sub-cells come from the soldier's current cell and posture, so they have to be cleared
// before either changes, or other ones would be cleared.
void SetSoldierBodyCells(int16_t slot, int16_t on) {
    const MsnChar* c = MsnCharAt(slot);
    if (!c) return;
    const int16_t x = c->cell[0], y = c->cell[1], l = c->cell[2];
    // Starts at the middle sub-cell of the level: level 2 gives 7, or 8 on a non-zero base class.
    // The posture value is the number of sub-cells upwards, at most 4, so a value of 2 from 7
    // takes 7 and 8.
    int32_t z = 3 * int32_t(l) + 1;
    if (GetCellBaseClass(x, y, l) != 0) ++z;
    for (int16_t k = 0; k < c->posture && k < 4; ++k)
        RulesCombat().SB_SetStopBit(int16_t(3 * x + 1), int16_t(3 * y + 1), int16_t(z + k), on ? 1 : 0);
}

int16_t CheckInfoTokens(int16_t slot) {
    const MsnChar* c = MsnCharAt(slot);
    if (!c || g_GameMode == kModeNetwork) return 0;
    const int16_t nation = GetPlayerNation();
    if (nation < 0 || nation > 4 || c->nationBit != (1 << nation)) return 0;
    int16_t sx, sy, sl;
    if (!SoldierMapCell(slot, &sx, &sy, &sl)) return 0;
    int16_t shown = 0;
    for (int16_t t = 0; t < kInfoTokens; ++t) {
        int16_t x, y, l;
        // The answer can be ignored because a token without a cell leaves negative values, which
        // the test below skips.
        GetMapObjectCell(t, &x, &y, &l);
        const int16_t range = GetInfoTokenRange(t);
        if (x < 0 || y < 0 || l < 0 || IsInfoTokenReached(t) == 1 || range < 0) continue;
        if (sl != l || sx - x > range || x - sx > range || sy - y > range || y - sy > range) continue;
        if (g_PlayerNationPresent) {
            const TeamRecord* side = TeamAt(c->team);
            if (!side || side->control != kControlHuman) continue;
        }
        // Raised before the viewing side is tested, so it also happens where the current side is
        // not the one being viewed; there the token stays unreached.
        if (GetInfoTokenCondition(t) == 4) g_ReinforcementEvents[4] = 1;
        if (CurrentSide != ViewingSide) continue;
        // Set ahead of the text test, so a token without text counts as reached though nothing is
        // shown.
        SetInfoTokenReached(t, 1);
        const char* text = GetMissionTokenText(t);
        if (!text || !*text) continue;
        // Sighting and view are brought up to date first, so the dialog opens over the current
        // scene.
        UpdateTeamVisibility(0);
        TacticalView().RefreshView(1);
        GameFlow().RunDialog1(0, 1, -1, text);
        shown = 1;
    }
    return shown;
}

void EvacuateSoldiers() {
    for (int16_t i = 0; i < kMissionSlots; ++i) {
        if (!IsSoldierPresent(i)) continue;
        MsnChar& c = g_MsnChar[i];
        if (c.captured) {
            // A prisoner is not evacuated but counted as dead, 100 being the limit the living
            // tests use.
            c.damage = 100;
            c.selected = 0;
        } else if (c.damage < 80 || g_PlayOnAfterVictory) {
            c.removed = 1;
            // The linked soldier leaves whatever his own damage is. If his slot comes later in the
            // loop, he is no longer present and is passed over.
            if (MsnChar* carried = MsnCharAt(GetCharacterLink(i))) carried->removed = 1;
        }
    }
}

void RemoveDeadSoldiers() {
    if (g_GameMode == kModeNetwork) return;
    for (int16_t i = 0; i < kMissionSlots; ++i) {
        if (!IsPlacementSlotUsed(i) || g_MsnChar[i].damage < 100) continue;
        // Comes before the roster test, so the computer opponent also drops dead roster soldiers,
        // who themselves stay on the map.
        ComputerOpponent().AIForgetTarget(i);
        if (g_MsnChar[i].rosterLink != -1) continue;
        bool named = false;
        // Word 11 of a token is its done flag: an object soldier whose goal is
        // still open stays on the map.
        for (int16_t t = 0; t < kInfoTokens && !named; ++t)
            named = GetInfoTokenMode(t) == kTokenModeCharacter && GetInfoTokenLocation(t) == i && IsInfoTokenMet(t) == 0;
        if (!named) RemoveCharacterFromMap(i);
    }
}

void ResetSightingForTests() {
    g_ViewSeenMask = g_SideSeenMask = g_SelectedSeenMask = 0;
    g_EnemyInSight = 0;
    g_pendingVoice = -1;
}

KEZ_REGISTER_TEST_RESET(g_sightingResetRegistered, Rules, &ResetSightingForTests);
