// Reactions to a mover and the worker's two cell checks.
#include "combat/reactions.h"

#include <cstdlib>

#include "combat/anim_slots.h"
#include "combat/prim_common.h"
#include "combat/sight.h"
#include "combat/stance.h"
#include "core/chance.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/mine_settings.h"
#include "map/tokens.h"
#include "map/view.h"
#include "platform/platform.h"
#include "records/game_state.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/mission.h"
#include "rules/rules.h"
#include "rules/upward.h"
#include "rules/tactical_screen.h"

namespace {

// Set by a pass (possibly on the worker; published with the end of the
// pass), shown and cleared by the main thread after its wait.
int32_t g_detectionError = 0;

const MsnChar* CurrentMover() {
    const TeamRecord* side = TeamAt(CurrentSide);
    return side ? MsnCharAt(side->soldier) : nullptr;
}

}  // namespace

int32_t ReactionDistance(int16_t ax, int16_t ay, int16_t bx, int16_t by) {
    const int32_t dx = int32_t(ax) - bx, dy = int32_t(ay) - by;
    const int64_t sq = int64_t(dx) * dx + int64_t(dy) * dy;
    // The whole part of the square root, exactly.
    int64_t r = 0;
    while ((r + 1) * (r + 1) <= sq) ++r;
    return int32_t(r);
}

int32_t DetectReaction(int16_t m) {
    RandomSetTag("DetectReaction");
    RefreshSightMatrix();
    const TeamRecord* side = TeamAt(CurrentSide);
    const MsnChar* mc = MsnCharAt(m);
    if (side && side->reactionTurn) return -1;
    if (!mc || mc->captured) return -1;
    int32_t reactor = -1;
    for (int16_t i = 0; i < kMissionSlots; ++i) {
        if (!CanSoldierReact(i) || !AreEnemies(m, i) || !IsSeenAsEnemy(m, i)) continue;
        const MsnChar& ic = g_MsnChar[i];
        const int32_t r = Random(100);
        const int32_t d = ReactionDistance(mc->cell[0], mc->cell[1], ic.cell[0], ic.cell[1]);
        if (!(r < 100 - 4 * d)) continue;
        if (i == m) g_detectionError = 1;
        if (!IsPlacementSlotUsed(i) || ic.reactedTo[m] != 0 || SightMatrix[i][m] <= 0 || ic.ap < 1 ||
            ic.damage >= 80 || GetCharacterPlacementType(i) != kPlacementOnMap)
            continue;
        if (reactor == -1) reactor = i;
    }
    return reactor;
}

int32_t CheckReactionCell() {
    const MsnChar* c = CurrentMover();
    if (!c) return -1;
    const int16_t x = c->cell[0], y = c->cell[1], l = c->cell[2];
    return IsCellMine(x, y, l) && !IsCellMineFound(x, y, l) ? 1 : -1;
}

int32_t CheckReactionArea() {
    const MsnChar* c = CurrentMover();
    if (!c) return -1;
    if (c->nationBit != NationToBit(GetPlayerNation())) return -1;
    for (int16_t t = 0; t < kInfoTokens; ++t) {
        int16_t x = -1, y = -1, l = -1;
        GetMapObjectCell(t, &x, &y, &l);
        if (x < 0 || y < 0 || l < 0) continue;
        const InfoToken& k = g_InfoTokens[t];
        // The area's half width is the token's range; a token already
        // reached has no area any more.
        const int16_t range = k.range, reached = k.reached;
        if (reached == 1 || range < 0) continue;
        if (std::abs(c->cell[0] - x) <= range && std::abs(c->cell[1] - y) <= range) return 1;
    }
    return -1;
}

void prim_StartReaction(int16_t m, int16_t r) {
    MsnChar* rc = MsnCharAt(r);
    if (!rc) return;
    if (m >= 0 && m < kMissionSlots) rc->reactedTo[m] = 1;
    for (MsnChar& c : g_MsnChar) c.mayAct = 0;
    rc->mayAct = 1;
    CurrentSide = rc->team;
    TacticalView().UpdateViewingSide();
    TeamRecord* side = TeamAt(CurrentSide);
    if (side) {
        side->reactionTurn = 1;
        side->soldier = r;
        if (side->control == kControlComputer) RulesPostAIEvent(kAIPriorityReaction, kAIReact, CurrentSide, r, m);
    }
    MarkCharacterForRedraw(r);
    const int16_t nation = GetCharNation(r);
    if (nation >= 0) SetLayerFilter(nation);
    PrimShowText(143);
    const bool network = g_GameMode == kModeNetwork;
    // In a network game every machine starts the reaction, but only the
    // reactor's own player is shown it. The others keep their view: moved
    // without a redraw (nothing is drawn for a side they do not view), it
    // would put the next partial drawings (their own soldiers, the
    // reactor's shots) at the reactor's place over the old picture, and
    // it would point them at a man they may not see.
    const bool viewMoved = !network || CurrentSide == ViewingSide;
    if (viewMoved) {
        SetViewLevelToCharacter(r);
        CentreViewOnCellPanel(rc->cell[0], rc->cell[1], rc->cell[2]);
    }
    UpdateTeamVisibility(0);
    UpdateLocalTeamVisibility();
    if (!network) TacticalView().HideInterfacePanel(1);
    // A moved view is drawn again whoever reacts: the player watching the
    // computer's soldier react to his move would otherwise keep the picture
    // of the place the view left, and the reactor's aim and shots would be
    // drawn over it where the view now is.
    if (viewMoved) TacticalView().RefreshView(1);
    if (!network) {
        TacticalView().InterfaceMenuRefresh(1);
        FlipView();
        TacticalView().CopyPanelMenuToScreen();
    }
}

void ReportPendingReactionError() {
    if (!g_detectionError) return;
    g_detectionError = 0;
    plat::MessageBox("DETECTION ERROR", "DETECTION ERROR", 0);
}

void ResetReactionsForTests() { g_detectionError = 0; }

KEZ_REGISTER_TEST_RESET(g_reactionsResetRegistered, Combat, &ResetReactionsForTests);
