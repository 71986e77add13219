// Movement along a searched path, one paid step at a time.
#include "combat/movement.h"

#include <string>

#include "anim/anim.h"
#include "combat/anim_slots.h"
#include "combat/mines.h"
#include "combat/path.h"
#include "combat/prim_common.h"
#include "combat/reactions.h"
#include "combat/sight.h"
#include "combat/stance.h"
#include "combat/step_tests.h"
#include "combat/traces.h"
#include "core/texts.h"
#include "map/block_index.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/queries.h"
#include "map/view.h"
#include "platform/platform.h"
#include "records/game_state.h"
#include "records/game_tables.h"
#include "records/net_slots.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/mesh.h"
#include "rules/rules.h"
#include "rules/upward.h"
#include "rules/tactical_screen.h"

namespace {

constexpr int16_t kPathPool = 4000;
constexpr int16_t kEquipmentCategory = 5;
constexpr int16_t kDoorKey = 10;
// A network game's reaction line in the control panel's message list.
constexpr int16_t kReactionLineColour = 249;
// A step costs the cell's move cost times the factor of the move mode.
constexpr int16_t kCrawlStepFactor = 3, kWalkStepFactor = 2, kRunStepFactor = 1;

// The move's path: memory only, used by one move at a time on the main thread.
PathNode g_pool[kPathPool];

void RefreshView(int16_t blit) {
    TacticalView().RefreshView(blit);
}

void SetInStep(int16_t s, int16_t v) {
    if (AnimSlot* slot = AnimSlotAt(s)) slot->inStep = v;
}

void TextBox(int16_t text, int16_t caption) {
    std::string t, c;
    GetTextString(text, &t);
    GetTextString(caption, &c);
    plat::MessageBox(t, c, 0);
}

// The side has seen somebody it had not noticed: noticed from now on, and
// the move ends.
bool NewlySighted(TeamRecord& side) {
    if (!(side.seenMask & ~side.noticedMask)) return false;
    side.noticedMask |= side.seenMask;
    return true;
}

// A locked door met without the key is remembered once (nothing more when
// the list is full).
void RememberLockedDoor(TeamRecord& side, int32_t packed) {
    for (int32_t& d : side.lockedDoors) {
        if (d == packed) return;
        if (d == -1) {
            d = packed;
            return;
        }
    }
}

int16_t IsNetworkGame() { return g_GameMode == kModeNetwork ? 1 : 0; }

// The machine that owns the current side decides a step's result.
bool OwnsCurrentSide() {
    const TeamRecord* side = TeamAt(CurrentSide);
    return !side || side->control != kControlRemote;
}

// A computer soldier who sees a new enemy stops, his top event coming back
// as an interrupt.
void PostInterrupt(int16_t s) {
    AIEvent e{};
    const bool have = ComputerOpponent().TakeCharacterEvent(&e, s, 0);
    if (!have) e = AIEvent{};
    e.priority = have ? e.priority + 1 : kAIPriorityPlan;
    e.state = kAIEnemySighted;
    e.side = CurrentSide;
    e.sideHigh = 0;
    e.soldier = s;
    ComputerOpponent().PostCharacterEvent(e);
}

void ShowReactionInChat() {
    std::string format;
    GetTextString(256, &format);
    // The full turn under way.
    const int16_t turn = int16_t(g_TurnState.turn);
    const std::string name = NetSlotName(CurrentSide);
    // The wording comes from the text file: formatted only with a turn
    // number and a name, in that order.
    std::string line;
    if (!FormatText(&line, format.c_str(), {int(turn), name.c_str()})) line = std::to_string(turn) + " " + name;
    TacticalView().SetPanelInputEnabled(1);
    TacticalView().ChatLine(line.c_str(), kReactionLineColour);
}

int16_t StepAction(int16_t posture, MsnChar& c) {
    if (posture == kPostureProne) return 3;
    if (posture == kPostureStanding) {
        if (c.moveMode == 2) return 2;
        c.moveMode = 1;
        return 1;
    }
    // The move changes a kneeling soldier's stance before each step, so this
    // is a fault of the caller: reported, then walked.
    plat::MessageBox("Error in char height for animation queue", "error", 0);
    return 1;
}

}  // namespace

const PathNode* LastMovePath() { return g_pool; }

int16_t CanStartMove(int16_t s) {
    MsnChar* c = MsnCharAt(s);
    if (!c || c->busy) return 0;
    const int16_t wc = GetSoldierWeaponClass(s);
    if (wc == 4 || wc == 5) c->moveMode = 1;
    return 1;
}

void NoteMoveMode(int16_t s) {
    MsnChar* c = MsnCharAt(s);
    if (!c) return;
    // 255 stands for none and reads as -1.
    if (int8_t(c->turnMoveMode) < c->moveMode) c->turnMoveMode = uint8_t(c->moveMode);
}

int16_t MoveStepCost(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c) return 0;
    const TileAttribute* a = GetCellSlotAttribute(c->cell[0], c->cell[1], c->cell[2], 0);
    const int16_t base = a ? AttributeValue(*a, TA_MOVECOST_SHIFT) : 0;
    const int16_t factor = c->moveMode == 0 ? kCrawlStepFactor : c->moveMode == 2 ? kRunStepFactor : kWalkStepFactor;
    return int16_t(base * factor);
}

double StepVerticalSpeed(int16_t prevClass, int16_t prevLevel, int16_t newClass, int16_t newLevel, int16_t action) {
    const bool pFlat = prevClass == 0, nFlat = newClass == 0;
    double v = 0;
    if (pFlat && !nFlat) {
        if (newLevel == prevLevel) v = -3.0;
        else if (newLevel < prevLevel) v = 3.0;
    } else if (!pFlat && !nFlat) {
        if (newLevel > prevLevel) v = -6.0;
        else if (newLevel < prevLevel) v = 6.0;
    } else if (!pFlat && nFlat) {
        if (newLevel > prevLevel) v = -3.0;
        else if (newLevel == prevLevel) v = 3.0;
    }
    if (action == 1) v /= 2;
    else if (action == 3) v /= 4;
    return v;
}

int16_t StepWallSlot(int16_t x, int16_t y, int16_t level, int16_t dir, int16_t* wx, int16_t* wy, int16_t* wl,
                     int16_t* slot) {
    int16_t cx = x, cy = y, sl = 0;
    switch (dir) {
        case 1: sl = 2; break;
        case 3: cx = int16_t(x + 1), sl = 1; break;
        case 5: cy = int16_t(y + 1), sl = 2; break;
        case 7: sl = 1; break;
        default: return 0;
    }
    if (cx < 0 || cx >= kMapWidth || cy < 0 || cy >= kMapHeight) return 0;
    const int16_t k = GetCellBaseClass(x, y, level);
    const int16_t l = (k == 2 || k == 4 || k == 6 || k == 8) ? int16_t(level + 1) : level;
    if (l < 0 || l >= kMapLevels) return 0;
    *wx = cx, *wy = cy, *wl = l, *slot = sl;
    return 1;
}

int16_t prim_StepCharacter(int16_t s, int16_t x, int16_t y, int16_t level) {
    MsnChar* c = MsnCharAt(s);
    if (!c || !CellAt(x, y, level)) return 0;
    SetInStep(s, 1);
    const int16_t action = StepAction(c->posture, *c);
    const int16_t wc = GetSoldierWeaponClass(s);
    SetCellOccupied(c->cell[0], c->cell[1], c->cell[2], 0);
    SetSoldierBodyCells(s, 0);
    for (int i = 0; i < 3; ++i) c->prevCell[i] = c->cell[i];
    c->cell[0] = x, c->cell[1] = y, c->cell[2] = level;
    // Sight is computed from the placement, so it moves before the pass.
    PlaceCharacterAtCell(s, x, y, level);
    const double speed =
        StepVerticalSpeed(GetCellBaseClass(c->prevCell[0], c->prevCell[1], c->prevCell[2]), c->prevCell[2],
                          GetCellBaseClass(x, y, level), level, action);
    // The animation entry is set before the pass starts: nothing the pass
    // reads changes while it runs.
    const AnimSlot* slot = AnimSlotAt(s);
    AnimEngineSetIdleState(slot ? slot->animId : -1, 0, 0);
    if (c->captured) {
        SetCharAnim(s, 33, 0, c->facing, 0, 2);
        if (c->moveMode != 1) TextBox(194, 141);
        if (c->posture != kPostureStanding) TextBox(195, 141);
    } else if (GetCharacterLink(s) >= 0) {
        SetCharAnim(s, 47, 0, c->facing, 0, 1);
        if (c->moveMode != 1) TextBox(196, 141);
        if (c->posture != kPostureStanding) TextBox(197, 141);
    } else {
        SetCharAnim(s, action, wc, c->facing, 0, 1);
    }
    // Shown on the player's own view: following the computer's soldiers
    // shows their steps but changes nothing that happens in them.
    const TeamRecord* view = TeamAt(g_PlayerViewSide);
    const bool handOver = (view && ((view->seenMask >> s) & 1u)) || IsNetworkGame();
    SightHandOffBegin(s, handOver);
    c->animDrift = speed;
    int16_t r = AnimateCharacter(s, 1);
    SightHandOffEnd();
    ReportPendingReactionError();
    PlayPendingSightVoice();
    SetSoldierBodyCells(s, 1);
    if (g_PanelState == 2) {
        DrawMinimapCell(c->prevCell[0], c->prevCell[1]);
        DrawMinimapCell(x, y);
    }
    RedrawTeamSighting(1);
    StoreLocalTeamSeenMask();
    SetInStep(s, 0);
    if (g_ViewRefreshRequest) {
        const TeamRecord* local = TeamAt(CurrentSide);
        const bool seen = local && ((local->seenMask >> s) & 1u);
        if (seen) {
            SetCellOccupied(x, y, level, 1);
            UpdateAnimSlotRect(s);
            RefreshView(0);
        }
        BlitView();
        g_ViewRefreshRequest = 0;
        SetCellOccupied(x, y, level, 0);
        if (seen) RedrawCharAnimArea(s, 0);
    }
    if (IsNetworkGame()) {
        if (OwnsCurrentSide()) {
            NetLink().NetSendStepResult(r);
        } else {
            r = int16_t(NetLink().NetWaitStepResult() ? 1 : 0);
        }
    }
    const TeamRecord* own = TeamAt(c->team);
    return own && own->control != kControlComputer ? r : 0;
}

namespace {

// The steps of the searched path, until it ends, the points run out, a
// sighting or a reaction stops him, or he dies on the way.
int16_t FollowPath(TeamRecord& side, int16_t s, bool computer) {
    MsnChar* c = MsnCharAt(s);
    int16_t n = g_pool[0].link;
    while (n >= 0 && n < kPathPool) {
        const PathNode node = g_pool[n];
        const int16_t dir = PathNodeDirection(node);
        if (dir != c->facing) {
            if (prim_TurnCharacter(s, dir) < 0) return -1;
            if (NewlySighted(side)) return 1;
        }
        const int16_t height = PathNodeHeight(node);
        if (height != c->posture) {
            if (prim_ChangeStance(s, height) < 0) return -1;
            UpdateAnimSlotRect(s);
            RedrawCharAnimArea(s, 0);
            if (NewlySighted(side)) return 1;
        }
        int16_t wx, wy, wl, slot;
        if ((dir & 1) && StepWallSlot(c->cell[0], c->cell[1], c->cell[2], dir, &wx, &wy, &wl, &slot) &&
            IsSlotDoor(wx, wy, wl, slot)) {
            const bool locked = IsCellLockedDoor(wx, wy, wl);
            if (!locked || FindCarriedItemOfCategory(s, kEquipmentCategory, kDoorKey) >= 0) {
                if (prim_UseDoor(s) <= 0) return -1;
            } else {
                PrimShowText(142);
                RememberLockedDoor(side, PackCellIndex(wx, wy, wl));
                return -1;
            }
        }
        if (PrimExhausted(s, 1)) return -1;
        const int16_t cost = MoveStepCost(s);
        if (PrimPointSaveRefuses(s, cost, 1)) return -1;
        NoteMoveMode(s);
        Target_MarkCharsToRedraw();
        if (IsCellOccupied(node.x, node.y, node.level) == 1) {
            // The marks go back as they were before the move gives up.
            Target_RedrawMarkedChars();
            return -1;
        }
        NoteMoveMode(s);
        Target_RedrawMarkedChars();
        const int16_t r = prim_StepCharacter(s, node.x, node.y, node.level);
        PrimPayPoints(s, cost);
        int16_t mine = MineCellResult >= 0 ? CheckAndDetonateLandMines(s) : 0;
        if (prim_IgniteCharacter(s)) return 1;
        if (!IsSoldierPresent(s)) return 1;
        if (TokenAreaResult >= 0 && !c->captured) mine = int16_t(mine | CheckInfoTokens(s));
        if (ReactingSoldier >= 0) {
            SetInStep(s, 0);
            prim_StartReaction(s, int16_t(ReactingSoldier));
            if (IsNetworkGame()) ShowReactionInChat();
            return 1;
        }
        if (computer && g_EnemyInSight) {
            PostInterrupt(s);
            g_EnemyInSight = 0;
            return 1;
        }
        if (NewlySighted(side)) break;
        n = node.link;
        if (r || mine) break;
    }
    CheckObjectTriggersOnMove();
    return 1;
}

}  // namespace

int16_t prim_MoveCharacter() {
    TeamRecord* side = TeamAt(CurrentSide);
    if (!side) return -1;
    const int16_t s = side->soldier;
    RebuildBlockIndex();
    if (IsSoldierAlive(s) <= 0) return -1;
    MsnChar* c = MsnCharAt(s);
    if (!CanStartMove(s)) {
        TextBox(140, 141);
        return -1;
    }
    const bool viewing = CurrentSide == ViewingSide;
    if (FollowMoves() && viewing) {
        CentreViewOnCellPanel(c->cell[0], c->cell[1], c->cell[2]);
        g_ViewRefreshRequest = 1;
    }
    SetCellOccupied(c->cell[0], c->cell[1], c->cell[2], 0);
    const bool computer = side->control == kControlComputer;
    if (computer) {
        if (!FollowMoves() && viewing) {
            CentreViewOnCellPanel(c->cell[0], c->cell[1], c->cell[2]);
            g_ViewRefreshRequest = 1;
        }
        if (g_ViewRefreshRequest) RefreshView(0);
    } else {
        if (viewing) RefreshView(0);
        g_ViewRefreshRequest = 0;
    }

    const int16_t moveType = c->moveMode == 0 ? 1 : 4;
    const int16_t wc = GetSoldierWeaponClass(s);
    const bool simple = c->captured || GetCharacterLink(s) >= 0 || wc == 4 || wc == 5;
    auto search = simple ? (computer ? FindPathSimpleEx : FindPathSimple) : (computer ? FindPathEx : FindPath);
    const int16_t found = search(g_pool, kPathPool, c->cell[0], c->cell[1], c->cell[2], c->facing, side->targetX,
                                 side->targetY, side->targetZ, moveType, s);
    if (found <= 0) {
        if (computer) RulesPostAIEvent(kAIPriorityBlocked, kAIPathBlocked, CurrentSide, s);
        return -1;
    }

    const int16_t r = FollowPath(*side, s, computer);
    // The last frame of a step is a stride (or a crawl's reach), and the map
    // draws a soldier with his animation's current frame: he is shown in his
    // idle pose again wherever the move ended.
    if (IsSoldierAlive(s) > 0 && IsSoldierPresent(s)) ShowRestPose(s);
    return r;
}
