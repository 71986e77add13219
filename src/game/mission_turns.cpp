// The mission's turn loop: every side in play takes its turn in side order,
// a side's turn is a sequence of orders, and every order, whoever gives it,
// is an ACTION code in the acting side's record that ExecuteAction runs.
#include <cstring>
#include <string>

#include "ai/ai.h"
#include "anim/anim.h"
#include "combat/ammo.h"
#include "combat/anim_slots.h"
#include "combat/primitives.h"
#include "combat/sight.h"
#include "core/chance.h"
#include "core/core.h"
#include "core/log.h"
#include "core/texts.h"
#include "display/cycle.h"
#include "display/palette.h"
#include "display/ports.h"
#include "game/control_panel.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "map/characters.h"
#include "map/cells.h"
#include "map/minimap.h"
#include "map/renderer.h"
#include "map/tokens.h"
#include "map/view.h"
#include "menu/game_dialog.h"
#include "menu/menu.h"
#include "net/net.h"
#include "platform/platform.h"
#include "records/game_tables.h"
#include "records/mission.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/mesh.h"
#include "rules/mission.h"
#include "rules/predicates.h"
#include "rules/upward.h"
#include "rules/rules.h"
#include "rules/turns.h"
#include "sound/ambient.h"

std::FILE* g_ActionLogFile = nullptr;
std::FILE* g_ActionLogFile2 = nullptr;
int16_t g_MissionResumeFlag = 0;
int16_t g_FullRedrawRequest = 0;
int32_t& g_GameTurnCounter = g_TurnState.turn;
int16_t g_NewEnemySighted = 0;

namespace {

constexpr int16_t kDeadlyDamage = 80;
constexpr int16_t kTextTurnAnnouncement = 256;
constexpr int16_t kTextInspect = 179;
constexpr int16_t kChatList = 600;
constexpr int16_t kChatRows = 5;
constexpr int16_t kChatValue = 249;
constexpr int16_t kMeshLocationCount = 8;
constexpr int16_t kCategoryExplosive = 2;

// The name texts of codes 0..63 and 97..100.
const char* const kActionNames[] = {
    "ACTION_NONE", "ACTION_STAND", "ACTION_KNEEL", "ACTION_PRONE", "ACTION_AIMSHOT", "ACTION_PNTSAVE",
    "ACTION_WAYPNT", "ACTION_SAVEGAME", "ACTION_ENDTURN", "ACTION_MOVE", "ACTION_MT_RUN", "ACTION_MT_WALK",
    "ACTION_MT_CRAWL", "ACTION_GRENADE", "ACTION_LOAD", "ACTION_UNLOAD", "ACTION_UNJAM", "ACTION_FIRSTAID",
    "ACTION_LOOK", "ACTION_DOOR", "ACTION_CUTWIRE", "ACTION_ITEM", "ACTION_MAN_TO_MAN", "ACTION_MAN_TO_CAN",
    "ACTION_EXPLODE", "ACTION_PICKUP", "ACTION_DROPOFF", "ACTION_RADIO", "ACTION_MACHINE", "ACTION_MOTIVATE",
    "ACTION_SURRENDER", "ACTION_SECURE_TNK", "ACTION_ENTER_TNK", "ACTION_EXIT_TNK", "ACTION_LOAD_TNK",
    "ACTION_TURN_TNK", "ACTION_FIRE_TNK", "ACTION_TURN", "ACTION_ATTACK", "ACTION_CENTERSCRN", "ACTION_LEAVE_MAP",
    "ACTION_CALL_ARTILLERY_1", "ACTION_CALL_ARTILLERY_2", "ACTION_CALL_MORTAR_1", "ACTION_CALL_MORTAR_2",
    "ACTION_CALL_AIR_1", "ACTION_CALL_AIR_2", "ACTION_CALL_MEDIC", "ACTION_INITIATE_ARTILLERY_1",
    "ACTION_INITIATE_ARTILLERY_2", "ACTION_INITIATE_MORTAR_1", "ACTION_INITIATE_MORTAR_2", "ACTION_INITIATE_AIR_1",
    "ACTION_INITIATE_AIR_2", "ACTION_INITIATE_MEDIC", "ACTION_TARGET_ATTACK", "ACTION_ENDGAME", "ACTION_INSPECT",
    "ACTION_LOADGAME", "ACTION_CHANGE_WEAPON", "ACTION_RESTART_MISSION", "ACTION_FIRE_GUN", "ACTION_FIRE_TANK",
    "ACTION_HAND_TO_HAND"};
const char* const kOuterNames[] = {"ACTION_NEXTMSN", "ACTION_GAMEOVER", "ACTION_GAMEMENU", "ACTION_EXIT_POPUP"};
constexpr const char* kUndocumented = "UNDOC ACTION";

bool NetworkGame() { return g_GameMode == kModeNetwork; }

// The network game has ended on this machine (a difference found or told,
// the others gone): its box is shown, once, and the mission goes no further.
bool NetworkGameOver() { return NetworkGame() && NetShowEnd(); }

// How a mission that ends with the network game ends: lost, no debriefing.
int16_t EndedWithTheNetworkGame() {
    ResumeAmbientSound();
    return int16_t(NationToBit(g_MissionRecord.playerNation) + 256);
}

TeamRecord* Side() { return TeamAt(CurrentSide); }

MsnChar* SelectedSoldier() {
    TeamRecord* t = Side();
    return t ? MsnCharAt(t->soldier) : nullptr;
}

bool CellInMap(int16_t x, int16_t y, int16_t level) {
    return x >= 0 && x < 130 && y >= 0 && y < 100 && level >= 0 && level < 7;
}

// The slot of a side in a network game, null when the side has none.
NetPlayerSlot* SlotOfSide(int32_t side) { return side >= 0 && side < kNetSlots ? &g_NetPlayerSlot[side] : nullptr; }

bool SlotDropped(int32_t side) {
    const NetPlayerSlot* slot = SlotOfSide(side);
    return slot && slot->dropped != 0;
}

void MarkLeftInPlay(int32_t side) {
    if (NetPlayerSlot* slot = SlotOfSide(side)) slot->leftInPlay = 1;
}

// Text 256 with the game turn and the player's name, onto the panel's
// message list (and, in a network game, to the acting player in a box).
void AnnounceSide(int32_t side, bool boxOnOwnMachine) {
    const std::string format = GameText(kTextTurnAnnouncement);
    std::string text;
    const NetPlayerSlot* slot = SlotOfSide(side);
    std::string name = slot ? std::string(slot->name, strnlen(slot->name, sizeof slot->name)) : std::string();
    FormatText(&text, format.c_str(), {int(g_GameTurnCounter), name});
    if (boxOnOwnMachine && NetworkGame() && side == g_NetOwnSlot)
        step::ShowGameDialog(text.c_str(), 0, 1);
    SetPanelInputEnabled(1);
    step::HandleChatMacro(kChatList, kChatRows, text.c_str(), kChatValue, 0);
}

// The view centred on the side's selected soldier (or on another to be
// shown first, one who fell), the selected one marked.
void CentreOnSelected(const TeamRecord& t, int16_t shown = -1) {
    const int16_t n = shown >= 0 ? shown : t.soldier;
    const MsnChar* c = MsnCharAt(n);
    if (!c) return;
    SetViewLevelToCharacter(n);
    CentreViewOnCellPanel(c->cell[0], c->cell[1], c->cell[2]);
    SetRedrawSprite(t.soldier);
}

// The minimap drawn afresh into the shown panel, at a side's start and when
// a side resumes after a reaction turn. The panel is drawn into the screen
// port and put on the display from there; the PRISTINE port holds the
// palette picture, which a copy of it would put in the panel's place.
void DrawPanelMinimap() {
    DrawMinimap(&GeneralPort);
    RedrawPanelMinimap();
}

// The soldier the side's orders go to fell in the order just played (shot
// down by a reaction while he walked, caught in a blast): the next soldier
// of the side who can be selected takes his place, as the panel's portrait
// would pick him. With nobody left the side keeps the fallen one, whose
// orders are refused, until the round's end sees the side out.
bool ReplaceFallenSoldier(int16_t side) {
    TeamRecord* t = TeamAt(side);
    if (!t || t->soldier < 0 || t->soldier >= kMissionSlots || IsSoldierSelectable(t->soldier, side, 0)) return false;
    for (int16_t k = 1; k < kMissionSlots; ++k) {
        const int16_t candidate = int16_t((t->soldier + k) % kMissionSlots);
        if (!IsSoldierSelectable(candidate, side, 0)) continue;
        t->soldier = candidate;
        return true;
    }
    return false;
}

// The soldier the side's orders go to is out of action (down with his
// wounds, or dead and no longer to be selected).
bool SelectedDown(int16_t side) {
    const TeamRecord* t = TeamAt(side);
    const MsnChar* c = t ? MsnCharAt(t->soldier) : nullptr;
    return c && (c->damage >= kDeadlyDamage || !IsSoldierSelectable(t->soldier, side, 0));
}

// Whether the player at this machine watches the side's orders given.
bool PlayerWatches(int16_t side) {
    const TeamRecord* t = TeamAt(side);
    return t && !NetworkGame() && side == ViewingSide && t->control == kControlHuman;
}

// The time the fallen soldier and his record stay on the screen, as long as
// the view rests on a soldier hit by a shot.
constexpr int32_t kFallenShownTicks = 24;

// The view brought to the selected soldier's cell when it lies off the view
// or under the panel (panned while "Follow my soldier" is on), the view and
// the panel drawn for him.
void BringSelectedIntoView(int16_t side) {
    const TeamRecord& t = g_TeamTable[side];
    const MsnChar* c = MsnCharAt(t.soldier);
    if (!c) return;
    if (c->cell[2] > GetViewLevel()) SetViewLevelToCharacter(t.soldier);
    EnsureCellVisible(c->cell[0], c->cell[1], c->cell[2]);
    SetRedrawSprite(t.soldier);
    TacticalRefreshView(1);
}

// The soldier the side's orders went to fell in the order just played, or
// in the reaction turn that broke into it (shot down while he walked, a mine
// under him, caught in a blast): the player sees him where he lies, and the
// panel with his record, for a moment; then the soldier the orders go to
// now (the next one who can be selected when the fallen is dead, the
// fallen himself when he is down with his wounds or nobody is left), to
// whom the view travels. The side's records are as they would be without
// the showing: the fallen was replaced before it, as the turn loop does.
void ShowFallenThenNext(int16_t side, int16_t fallen) {
    if (const MsnChar* c = MsnCharAt(fallen)) {
        if (c->cell[2] > GetViewLevel()) SetViewLevelToCharacter(fallen);
        EnsureCellVisible(c->cell[0], c->cell[1], c->cell[2]);
        ShowPanelRecordOf(fallen);
        TacticalRefreshView(1);
        const uint16_t leftPresses = CoreInput.leftPresses, rightPresses = CoreInput.rightPresses;
        WaitTicks(kFallenShownTicks);
        NoteClicksOnTheView(leftPresses, rightPresses);
    }
    ShowPanelRecordOf(-1);
    BringSelectedIntoView(side);
}

// The interrupted side has its turn again after a reaction turn.
void ResumeInterruptedSide(int16_t side) {
    CurrentSide = side;
    const int16_t down = SelectedDown(side) ? g_TeamTable[side].soldier : int16_t(-1);
    ReplaceFallenSoldier(side);
    AnnounceSide(side, false);
    UpdateViewingSide();
    // The player is first shown the soldier who fell, as the turn comes back
    // to him.
    const int16_t fallen = down >= 0 && PlayerWatches(side) ? down : int16_t(-1);
    TeamRecord& t = g_TeamTable[side];
    if (t.control == kControlComputer && t.soldier >= 0) AIPostWakeEvent(t.soldier);
    const bool viewing = side == ViewingSide;
    if (viewing) CentreOnSelected(t, fallen);
    UpdateTeamVisibility(0);
    UpdateLocalTeamVisibility();
    SetLayerFilter(GetNationOfTeam(ViewingSide));
    if (!NetworkGame()) HideInterfacePanel(1);
    if (viewing) {
        FlipView();
        RedrawView();
        RedrawCursor(0);
        BlitView();
    }
    // The panel slides in with the fallen man's record.
    if (fallen >= 0) ShowPanelRecordOf(fallen);
    if (!NetworkGame()) InterfaceMenuRefresh(1);
    if (viewing) {
        if (g_PanelState == 2) RefreshPanelActionPoints();
        DrawPanelMinimap();
    }
    if (fallen >= 0) ShowFallenThenNext(side, fallen);
}

// The codes ExecuteAction knows; any other is no order.
bool KnownCode(int16_t code) { return code >= 0 && code <= ACTION_EXIT_POPUP; }

bool UsesTargetCell(int16_t code) {
    switch (code) {
        case ACTION_GRENADE:
        case ACTION_DROPOFF:
        case ACTION_ENTER_TNK:
        case ACTION_EXIT_TNK:
        case ACTION_FIRE_GUN:
        case ACTION_FIRE_TANK:
            return true;
        default:
            return code >= ACTION_CALL_ARTILLERY_1 && code <= ACTION_CALL_MEDIC;
    }
}

bool UsesTargetSoldier(int16_t code) {
    return code == ACTION_FIRSTAID || code == ACTION_MAN_TO_MAN || code == ACTION_PICKUP ||
           code == ACTION_HAND_TO_HAND;
}

// The explosive of a throw: the first inventory location holding an item of
// the side record's explosive definition; -1 when he carries none.
int16_t FindThrownExplosive(int16_t soldier, int16_t definition) {
    for (int16_t location = 0; location < kMeshLocationCount; ++location) {
        const int16_t item = FindMeshItemOfCategory(soldier, location, kCategoryExplosive, definition);
        if (item >= 0) return item;
    }
    return -1;
}

void LeaveMap(int16_t side, int16_t soldier) {
    const int16_t link = GetCharacterLink(soldier);
    if (MsnChar* carried = MsnCharAt(link)) {
        carried->removed = 1;
        SetCharacterPlacementType(link, kPlacementDead);
    }
    MsnChar* c = MsnCharAt(soldier);
    if (!c) return;
    c->removed = 1;
    SetSoldierBodyCells(soldier, 0);
    SetCellOccupied(c->cell[0], c->cell[1], c->cell[2], 0);
    SetCharacterPlacementType(soldier, kPlacementDead);
    g_TeamTable[side].soldier = FindActiveTeamMember(side);
    RefreshViewIfViewingSide(0);
}

// Runs the primitive of a code; the result of the order (0 unless it ends
// a turn or suspends the mission).
int16_t Dispatch(int16_t code, TeamRecord& t, int16_t s) {
    const int16_t side = CurrentSide;
    switch (code) {
        case ACTION_STAND:
        case ACTION_KNEEL:
        case ACTION_PRONE:
            step::ChangeStance(s, code == ACTION_STAND ? 4 : code == ACTION_KNEEL ? 2 : 1);
            RefreshPanelActionPoints();
            return 0;
        case ACTION_AIMSHOT:
            SetSoldierAimShot(s, GetSoldierAimShot(s) ? 0 : 1);
            return 0;
        case ACTION_PNTSAVE:
            SetSoldierPointSave(s, GetSoldierPointSave(s) ? 0 : 1);
            return 0;
        case ACTION_SAVEGAME:
        case ACTION_GAMEMENU:
            if (g_PanelState != 0) MenuUnload();
            g_PanelState = 1;
            return code;
        case ACTION_ENDTURN: {
            int16_t result = 1;
            if (t.reactionTurn) {
                t.reactionTurn = 0;
                for (MsnChar& c : g_MsnChar) c.mayAct = 1;
                result = 2;
            }
            if (NetworkGame() && g_PanelState == 1) InterfaceMenuRefresh(1);
            return result;
        }
        case ACTION_MOVE: step::MoveCharacter(); return 0;
        case ACTION_MT_RUN: SetSoldierMoveMode(s, 2); return 0;
        case ACTION_MT_WALK: SetSoldierMoveMode(s, 1); return 0;
        case ACTION_MT_CRAWL: SetSoldierMoveMode(s, 0); return 0;
        case ACTION_GRENADE: {
            // No explosive of that kind carried: nothing is thrown.
            const int16_t item = FindThrownExplosive(s, t.explosive);
            if (item >= 0) step::ThrowGrenade(s, item, t.targetX, t.targetY, t.targetZ);
            return 0;
        }
        case ACTION_LOAD: step::Load(s); return 0;
        case ACTION_UNLOAD: step::Unload(s); return 0;
        case ACTION_UNJAM: step::Unjam(s); return 0;
        case ACTION_FIRSTAID:
            step::FirstAid(s, t.targetSoldier);
            RefreshInterfacePanel();
            return 0;
        case ACTION_LOOK: step::Look(s); return 0;
        case ACTION_DOOR: step::UseDoor(s); return 0;
        case ACTION_CUTWIRE: step::CutWire(s); return 0;
        case ACTION_ITEM:
        case ACTION_MAN_TO_CAN: step::UseItem(s); return 0;
        case ACTION_MAN_TO_MAN: step::ManToMan(s, t.targetSoldier); return 0;
        case ACTION_EXPLODE: step::Explode(s, t.explosive, t.fuse); return 0;
        case ACTION_PICKUP: step::PickUp(s, t.targetSoldier); return 0;
        case ACTION_DROPOFF: step::DropOff(s, t.targetX, t.targetY, t.targetZ); return 0;
        case ACTION_MACHINE: step::UseMachine(s); return 0;
        case ACTION_MOTIVATE: step::Motivate(s); return 0;
        case ACTION_SURRENDER:
            step::Surrender(s);
            step::SelectNextSoldier(1);
            return 0;
        case ACTION_SECURE_TNK: step::SecureTank(s, t.explosive); return 0;
        case ACTION_ENTER_TNK: step::EnterTank(s, t.targetX, t.targetY, t.targetZ); return 0;
        case ACTION_EXIT_TNK: step::ExitTank(s, t.targetX, t.targetY, t.targetZ); return 0;
        case ACTION_LOAD_TNK: step::LoadTank(s); return 0;
        case ACTION_TURN:
            if (GetCharacterPlacementType(s) == kPlacementInVehicle)
                step::TurnVehicle(int16_t(GetCharacterCell(s)), t.direction);
            else
                step::TurnCharacter(s, t.direction);
            return 0;
        case ACTION_LEAVE_MAP:
            // Without a soldier there is nobody to take off the map.
            if (s >= 0) LeaveMap(side, s);
            return 0;
        case ACTION_INSPECT: {
            std::string text;
            GetTextString(kTextInspect, &text);
            step::ShowGameDialog(text.c_str(), 4, 1);
            return 0;
        }
        case ACTION_CHANGE_WEAPON: step::ChangeWeapon(side); return 0;
        case ACTION_FIRE_GUN: step::FireGun(s, t.targetX, t.targetY, t.targetZ); return 0;
        case ACTION_FIRE_TANK: step::FireTank(s, t.targetX, t.targetY, t.targetZ); return 0;
        case ACTION_HAND_TO_HAND: step::HandToHandCombat(s, t.targetSoldier); return 0;
        case ACTION_COLLAPSE: step::Collapse(s); return 0;
        case ACTION_STAND_IDLE: step::ResetStandAnim(s); return 0;
        case ACTION_TOGGLE_TOF: step::ToggleFireMode(s); return 0;
        case ACTION_DEBUG_AP: step::DebugAP(); return 0;
        case ACTION_DEBUG_AMMO: step::DebugAmmo(); return 0;
        case ACTION_DEBUG_UNIFORM: step::DebugUniform(); return 0;
        default:
            if (code >= ACTION_CALL_ARTILLERY_1 && code <= ACTION_CALL_MEDIC)
                step::CallSupport(code, side, t.targetX, t.targetY, t.targetZ);
            else if (code >= ACTION_INITIATE_ARTILLERY_1 && code <= ACTION_INITIATE_MEDIC)
                step::InitiateSupport(side);
            return 0;
    }
}

// Codes that go on without an able soldier.
bool RunsWithoutAbleSoldier(int16_t code, bool hasSoldier) {
    if (code == ACTION_SAVEGAME || code == ACTION_ENDTURN || code == ACTION_LEAVE_MAP || code == ACTION_GAMEMENU)
        return true;
    if (code >= ACTION_INITIATE_ARTILLERY_1 && code <= ACTION_INITIATE_MEDIC) return true;
    return code == ACTION_COLLAPSE && hasSoldier;
}

}  // namespace

// An objective a player's soldier carries (the squad leader's own: the
// mission is lost when he falls) is near him wherever he stands, so it is
// told as the mission begins, as the player is first asked for orders, not
// at the first step he takes. Told, it counts as reached, as it would after
// that step.
void TellCarriedObjectives(int16_t side) {
    const int16_t nation = GetPlayerNation();
    const TeamRecord* t = TeamAt(side);
    if (NetworkGame() || nation < 0 || nation > 4 || g_GameTurnCounter != 0 || !t || t->control != kControlHuman ||
        side != ViewingSide || t->reactionTurn)
        return;
    for (int16_t token = 0; token < kInfoTokens; ++token) {
        if (GetInfoTokenMode(token) != kTokenModeCharacter || GetInfoTokenRange(token) < 0 ||
            IsInfoTokenReached(token) == 1)
            continue;
        const int32_t carrier = GetInfoTokenLocation(token);
        if (carrier < 0 || carrier >= kMissionSlots) continue;
        const MsnChar& c = g_MsnChar[carrier];
        if (c.team != side || !IsSoldierAlive(int16_t(carrier)) || c.nationBit != (1 << nation)) continue;
        SetInfoTokenReached(token, 1);
        const char* text = GetMissionTokenText(token);
        if (text && *text) GameFlow().RunDialog1(0, 1, -1, text);
    }
}


void ResetMissionForTests() {
    g_MissionResumeFlag = 0;
    g_FullRedrawRequest = 0;
    g_GameTurnCounter = 0;
    g_NewEnemySighted = 0;
    g_ActionLogFile = g_ActionLogFile2 = nullptr;
}
KEZ_REGISTER_TEST_RESET(g_missionResetRegistered, Game, &ResetMissionForTests);

void SetMissionResumeFlag() { g_MissionResumeFlag = 1; }

void ClearMissionResumeFlag() { g_MissionResumeFlag = 0; }

void ActionName(int16_t code, char* buffer) {
    const char* name = kUndocumented;
    if (code >= 0 && code <= ACTION_HAND_TO_HAND)
        name = kActionNames[code];
    else if (code >= ACTION_NEXTMSN && code <= ACTION_EXIT_POPUP)
        name = kOuterNames[code - ACTION_NEXTMSN];
    std::strcpy(buffer, name);
}

void LogAction(int16_t code) {
    if (!g_ActionLogFile || !g_ActionLogFile2) return;
    char name[32];
    if (code == ACTION_TOGGLE_TOF)
        std::strcpy(name, "ACTION_TOGGLE_TOF");
    else
        ActionName(code, name);
    std::string line = name;
    const TeamRecord* t = Side();
    const MsnChar* c = SelectedSoldier();
    if (t && c) {
        char details[160];
        std::snprintf(details, sizeof details, " : play=%d char=%d ap= %d X=%d Y=%d Z=%d dX=%d dY=%d dZ=%d",
                      int(CurrentSide), int(t->soldier), int(c->ap), int(c->cell[0]), int(c->cell[1]),
                      int(c->cell[2]), int(t->targetX), int(t->targetY), int(t->targetZ));
        line += details;
    }
    line += "\n";
    std::fputs(line.c_str(), g_ActionLogFile);
    std::fputs(line.c_str(), g_ActionLogFile2);
}

int16_t IsOrderValid(int16_t side) {
    const TeamRecord* t = TeamAt(side);
    if (!t) return 0;
    const int16_t code = t->action;
    if (!KnownCode(code)) return 0;
    if (t->soldier < -1 || t->soldier >= kMissionSlots) return 0;
    if (UsesTargetSoldier(code) && (t->targetSoldier < -1 || t->targetSoldier >= kMissionSlots)) return 0;
    if (UsesTargetCell(code) && !CellInMap(t->targetX, t->targetY, t->targetZ)) return 0;
    if (code == ACTION_TURN && (t->direction < 0 || t->direction > 7)) return 0;
    if ((code == ACTION_GRENADE || code == ACTION_SECURE_TNK || code == ACTION_EXPLODE) && t->explosive < 0) return 0;
    if (code >= ACTION_INITIATE_ARTILLERY_1 && code <= ACTION_INITIATE_MEDIC && (t->number < 0 || t->number >= kSides))
        return 0;
    return 1;
}

int16_t ExecuteAction() {
    TeamRecord* tp = Side();
    if (!tp) return 0;
    TeamRecord& t = *tp;
    g_NewEnemySighted = 0;
    LogAction(t.action);
    // An order whose fields name nothing that exists (a peer's or a saved
    // game's) runs as no order.
    if (!IsOrderValid(CurrentSide)) t.action = ACTION_NONE;
    int16_t code = t.action;
    if (code == ACTION_EXIT_POPUP) return 0;
    MsnChar* c = MsnCharAt(t.soldier);
    if (c && c->damage < 0) {
        // A box would stop this machine's network waits: an order from
        // another machine is only noted.
        const char* text =
            "Character had less than zero DamagePnts.  Testers, Try to Determine Cause that lead up to this. "
            "Resetting...";
        if (NetworkGame() && CurrentSide != g_NetOwnSlot)
            LOG_MSG(text);
        else
            plat::MessageBox(text, "Warning", plat::MB_OK | plat::MB_ICONEXCLAMATION);
        c->damage = 0;
    }
    if ((!c || c->damage >= kDeadlyDamage) && !RunsWithoutAbleSoldier(code, c != nullptr)) return 0;
    if (code == ACTION_NONE) return 0;

    const int16_t s = c ? t.soldier : int16_t(-1);
    if (c) {
        std::memcpy(c->prevCell, c->cell, sizeof c->prevCell);
        if (t.control == kControlComputer) {
            const int16_t level = GetViewLevel();
            SetViewLevel(c->cell[2]);
            RememberViewLevel();
            SetViewLevel(level);
        } else {
            RememberViewLevel();
        }
    }
    HideEditCursor();
    SetRedrawSpriteFlag(0);
    DrawSelectionMarker(1);
    int16_t apBefore = 0;
    if (c) {
        UpdateAnimSlotRect(s);
        RedrawCharAnimArea(s, 0);
        apBefore = c->ap;
        if (c->busy && code == ACTION_MOVE) code = ACTION_NONE;
    }

    const int16_t result = Dispatch(code, t, s);

    RefreshSightMatrix();
    c = MsnCharAt(s);
    if (c) {
        if (c->ap != apBefore) c->acted = 1;
        if (AnimSlot* slot = AnimSlotAt(s)) slot->inStep = 0;
    }
    UpdateTeamVisibility(0);
    UpdateLocalTeamVisibility();
    SetDirtyRect(0, 0, g_ViewState.view.width, g_ViewState.view.height);
    ShowEditCursor();
    SetRedrawSpriteFlag(1);
    DrawSelectionMarker(0);
    if (c) {
        AnimEngineSetIdleState(s, 1, 0);
        int32_t sx = 0, sy = 0;
        GetCharacterScreenPos(s, &sx, &sy);
        const AnimTriple at{sx, sy, 0};
        AnimEngineAnimObjSetPos(s, 1, &at);
    }
    if (g_PanelState == 2) FillSpottedEnemyList();

    if (g_FullRedrawRequest) {
        g_FullRedrawRequest = 0;
        TacticalRefreshView(1);
    } else if (c && CurrentSide == ViewingSide) {
        UpdateAnimSlotRect(s);
        if (g_PanelState == 2) {
            RedrawAnimSlotArea(s, 0);
            RedrawInterfacePanelOverMap();
            BlitView();
        } else {
            RedrawAnimSlotArea(s, 1);
        }
    } else if (c) {
        RedrawAnimSlotArea(s, 0);
    }
    NoteOrderPlayedOut();
    return result;
}

void BeginSideTurn() {
    TeamRecord* tp = Side();
    if (!tp) return;
    TeamRecord& t = *tp;
    const int16_t side = CurrentSide;
    // A turn resumed after a save or the game menu (or loaded from a save)
    // goes on where it stopped: its action points, the soldier it had
    // selected while he can still act, and the enemies it had noticed stay
    // as they were, so that saving changes nothing of the game.
    const bool resumed = g_MissionResumeFlag != 0;
    if (resumed) {
        g_MissionResumeFlag = 0;
    } else {
        for (int16_t n = 0; n < kMissionSlots; ++n) {
            MsnChar& c = g_MsnChar[n];
            if (c.team != side) continue;
            c.mayAct = 1;
            std::memset(c.reactedTo, 0, sizeof c.reactedTo);
            StartTurnActionPoints(n);
        }
    }
    UpdateViewingSide();
    if (t.control == kControlComputer) {
        ShowHiddenMovement(1);
        AIAlertSideMembers(side);
    }
    SetLayerFilter(GetNationOfTeam(ViewingSide));
    const int16_t kept = t.soldier;
    t.soldier = FindActiveTeamMember(side);
    if (resumed && t.soldier >= 0 && IsActiveTeamMember(kept, side)) t.soldier = kept;
    if (t.soldier < 0) {
        t.soldier = -1;
        return;
    }
    if (side == ViewingSide) {
        CentreOnSelected(t);
        RefreshSightMatrix();
        UpdateTeamVisibility(0);
        UpdateLocalTeamVisibility();
        if (!resumed) t.noticedMask = t.seenMask;
        FlipView();
        RedrawView();
        RedrawCursor(0);
        if (g_PanelState == 2) {
            RefreshPanelActionPoints();
            DrawPanelMinimap();
        }
        BlitView();
        // In a network game the panel stays out between turns; the view just
        // blitted over it, so it is drawn again.
        if (!NetworkGame() || g_PanelState != 2)
            InterfaceMenuRefresh(1);
        else
            RedrawInterfacePanel();
    } else {
        // What the side sees as its turn begins, and so what its moves stop
        // for, is the game's, not the view's: a side nobody watches (the
        // computer's while the view stays with the player, another player's
        // on this machine) takes the same sighting and noticed soldiers as
        // the side that is shown. That includes what its selected soldier
        // sees, a field of his record that every machine keeps alike.
        RefreshSightMatrix();
        UpdateLocalTeamVisibility();
        if (!resumed) t.noticedMask = t.seenMask;
    }
}

void RunSideTurn() {
    TeamRecord* t = Side();
    if (!t) return;
    const int32_t side = CurrentSide;
    if (NetworkGame()) {
        if (side == g_NetOwnSlot) {
            NetSetOwnOrderOpen(true);
            if (t->control == kControlComputer)
                step::RunAITurn(side);
            else
                step::TacticalInputLoop();
            NetSetOwnOrderOpen(false);
            NetSendActionAll(1);
        } else if (NetWaitRemoteAction(1) == 0) {
            t->action = ACTION_ENDTURN;
            MarkLeftInPlay(side);
        }
        return;
    }
    if (t->control == kControlComputer)
        step::RunAITurn(side);
    else
        step::TacticalInputLoop();
}

void EndRound() {
    RemoveDeadSoldiers();
    MissionRecord& m = g_MissionRecord;
    m.minutesNow += 0.5f;
    if (m.minutesNow > 60.0f) {
        m.minutesNow = 0.0f;
        m.hourNow = int16_t(m.hourNow + 1);
        if (m.hourNow > 24) m.hourNow = 1;
        UpdateWeatherSound(1);
        PlayAmbientByTime();
    }
    WorsenWounds();
    RunReinforcements();
    CountDownFuses();
    SupportTickTurn();
    CurrentSide = 0;
    g_GameTurnCounter += 1;
    RestoreSoldierByteFlags();
    for (MsnChar& c : g_MsnChar) {
        c.acted = 0;
        c.aiTurns += 1;
        c.turnMoveMode = 255;
    }
}

namespace {

// Each call's message, the cursor of its target pick (-1: none, the salvo
// falls where it was called) and the order that brings it in.
struct SupportRow {
    int16_t call, text, shape, initiate;
};
constexpr SupportRow kSupportRows[] = {{41, 172, -1, 48}, {42, 173, -1, 49}, {43, 174, -1, 50}, {44, 175, -1, 51},
                                       {45, 176, 2, 52},  {46, 177, 2, 53},  {47, 178, 3, 54}};

const SupportRow* SupportRowOf(int16_t call) {
    for (const SupportRow& row : kSupportRows)
        if (row.call == call) return &row;
    return nullptr;
}

// A due request of a side whose player has left: it comes in where it was
// called, the same on every machine.
void OrderDueSupportAsCalled(int16_t request) {
    TeamRecord* t = Side();
    if (!t) return;
    const SupportRequest r = GetSupportRequest(request);
    const SupportRow* row = SupportRowOf(r.code);
    t->number = request;
    t->targetX = r.x;
    t->targetY = r.y;
    t->targetZ = r.level;
    t->action = row ? row->initiate : int16_t(ACTION_NONE);
}

}  // namespace

void PrepareDueSupport(int16_t request) {
    TeamRecord* t = Side();
    if (!t) return;
    t->number = request;
    const SupportRequest r = GetSupportRequest(request);
    if (const SupportRow* found = SupportRowOf(r.code)) {
        const SupportRow& row = *found;
        ShowLocalMessage(GameText(row.text).c_str(), 0, 1);
        if (row.shape >= 0) {
            SetCursorShape(row.shape);
            // Only a cell picked on the map (marker 1) ends the wait. An
            // order a panel button gives meanwhile (a weapon swap, the fire
            // mode, saving, the game menu) is dropped: taken as the end of
            // the pick it would send the strike to whatever cell the side
            // record held last.
            do {
                t->action = 0;
                PickSupportTarget();
            } while (t->action != 1);
            SetCursorShape(0);
        }
        t->action = row.initiate;
        return;
    }
    // A request of no known call runs no order.
    t->action = ACTION_NONE;
}

void PickSupportTarget() {
    TeamRecord* t = Side();
    if (!t) return;
    int16_t state = 0;   // -1 pressed, 1 released, 0 idle
    int16_t press[3] = {-1, -1, -1};
    int16_t menu = 0, item = 0;
    for (;;) {
        EngineInputRecord in;
        SampleInput(&in);
        if (in.leftDown)
            state = -1;
        else if (state == -1)
            state = 1;
        else
            state = 0;
        if (state == 0) GetCursorCell(&press[0], &press[1], &press[2]);
        if (g_PanelState == 2) {
            MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
            InterfacePanelCommand(in.x, in.y, &menu, &item);
        }
        int16_t dx = 0, dy = 0;
        if (EdgeScrollAmount(&dx, &dy))
            TacticalScrollViewAndBlit(dx, dy);
        else
            UpdateMapCursor();
        if (state != 1) continue;
        if (g_PanelState == 2 && MenuPointInClipRect(in.x, in.y)) return;
        int16_t x = 0, y = 0, level = 0;
        GetCursorCell(&x, &y, &level);
        if (x == press[0] && y == press[1] && level == press[2]) {
            t->targetX = x;
            t->targetY = y;
            t->targetZ = level;
            t->action = 1;
            CoreWaitForMessage(plat::WM_LBUTTONUP);
            CoreInput.leftDown = CoreInput.leftPressed = CoreInput.leftReleased = 0;
            return;
        }
    }
}

void RunDueSupportActions() {
    for (;;) {
        const int16_t request = FindDueSupport(CurrentSide);
        if (request < 0) return;
        if (NetworkGame()) {
            if (CurrentSide == g_NetOwnSlot) {
                NetSendSyncCheckAll(1, RandomMainDrawCount());
                PrepareDueSupport(request);
                NetSendActionAll(1);
            } else {
                const bool ordered = NetWaitRemoteAction(1) != 0;
                if (NetGameEnded()) return;
                if (!ordered) MarkLeftInPlay(CurrentSide);
                // The owner sent its draw count before this order: both
                // machines have drawn the same by now.
                NetCompareRandomCheck(CurrentSide);
                if (!ordered) OrderDueSupportAsCalled(request);
            }
        } else {
            PrepareDueSupport(request);
        }
        SetViewLevel(6);
        ExecuteAction();
        // An order that did not bring the request in (a call of no known
        // kind, a record refused) must not ask for it again for ever.
        SupportRequest r = GetSupportRequest(request);
        if (r.active && FindDueSupport(CurrentSide) == request) {
            r.active = 0;
            SetSupportRequest(request, r);
        }
    }
}

int16_t MissionTurnLoop() {
    g_StormEffectFlag = WeatherEffectOn();
    TacticalRefreshView(1);
    PaletteFadeIn(0);
    SetColorCycling(1);
    if (NetworkGame()) {
        NetBarrier();
        if (NetworkGameOver()) return EndedWithTheNetworkGame();
        for (int32_t slot = 1; slot < kNetSlots; ++slot) {
            const NetPlayerSlot& p = g_NetPlayerSlot[slot];
            if (p.state == kSlotOccupied && !p.dropped && slot == g_NetOwnSlot) InterfaceMenuRefresh(1);
        }
    }
    // A suspended mission resumes at its side; a side from a saved game
    // outside the table starts the game turn afresh.
    if (CurrentSide < 0 || CurrentSide >= kSides) CurrentSide = 0;
    for (;;) {
        int16_t sidesPlayed = 0;
        for (int16_t side = CurrentSide; side < kSides; ++side) {
            TeamRecord& t = g_TeamTable[side];
            if (!t.inPlay) continue;
            CurrentSide = side;
            ++sidesPlayed;
            // A side whose player has left still has its turn: every machine
            // hears of the leave at its own moment, so nothing the tables hold
            // may hang on it. The turn starts as any other (action points,
            // fuses, support) and ends where its orders do: the wait for an
            // order of a side whose player left and sent no more ends the turn,
            // and that point lies at the same place in the order stream on
            // every machine (the leave is queued after the player's last
            // packet).
            // A side with nobody left to play leaves play as its turn
            // begins: its player is not told it is his turn (his box would
            // stand over a game that runs on without him).
            if (NetworkGame() && !SlotDropped(side) && FirstActiveTeamMember(int16_t(side)) >= 0)
                AnnounceSide(side, true);
            // The start of a resumed turn has been played already: its
            // charges gone off, its support come in.
            const bool resumed = g_MissionResumeFlag != 0;
            BeginSideTurn();
            if (t.soldier < 0) continue;
            if (!resumed) {
                DetonateExplosives();
                RunDueSupportActions();
            }
            if (NetworkGameOver()) return EndedWithTheNetworkGame();
            for (;;) {
                RunSideTurn();
                if (NetworkGameOver()) return EndedWithTheNetworkGame();
                TeamRecord& acting = g_TeamTable[CurrentSide];
                // Saving and the game menu are refused during a reaction
                // turn, and in a network game, whose other machines go on
                // waiting for this side's next order.
                if ((acting.reactionTurn || NetworkGame()) &&
                    (acting.action == ACTION_SAVEGAME || acting.action == ACTION_GAMEMENU))
                    acting.action = ACTION_NONE;
                const int16_t code = acting.action;
                if (code == ACTION_SAVEGAME || code == ACTION_GAMEMENU || code == ACTION_ENDGAME) {
                    if (g_PanelState == 2) SlideInterfacePanelOut(1);
                    if (code == ACTION_ENDGAME) {
                        EvacuateSoldiers();
                        return NationToBit(g_MissionRecord.playerNation);
                    }
                    SetMissionResumeFlag();
                    return code;
                }
                const int16_t actor = int16_t(CurrentSide);
                const bool ableBefore = !SelectedDown(actor);
                const int16_t result = ExecuteAction();
                if (NetworkGameOver()) return EndedWithTheNetworkGame();
                if (result == 1) break;
                if (result == 2) {
                    ResumeInterruptedSide(side);
                } else if (CurrentSide == actor && ableBefore && SelectedDown(actor) && PlayerWatches(actor)) {
                    const int16_t fallen = g_TeamTable[actor].soldier;
                    ReplaceFallenSoldier(actor);
                    ShowFallenThenNext(actor, fallen);
                } else if (ReplaceFallenSoldier(int16_t(CurrentSide)) && CurrentSide == ViewingSide &&
                           g_TeamTable[CurrentSide].control == kControlHuman) {
                    // The player is shown whom his orders go to now.
                    ShowSelectedSoldier(g_TeamTable[CurrentSide].soldier);
                }
            }
            if (!NetworkGame()) HideInterfacePanel(1);
            CheckAIWatchZones();
            if (!NetworkGame()) ResumeAmbientSound();
        }
        ReleaseUnguardedCaptives();
        EndRound();
        // Every machine compares the tables and the players it ends the turn
        // with; machines that no longer play one game all stop here, with the
        // same box.
        if (NetworkGame() && NetCompareTables(NET_CHECK_TURN) == 0) return EndedWithTheNetworkGame();
        int16_t end = step::CheckMissionEnd();
        // A game turn in which no side was in play can never end the
        // mission by play: it is lost rather than turning for ever.
        if (end == 0 && sidesPlayed == 0) end = -1;
        if (end == 0) continue;
        ResumeAmbientSound();
        const int16_t bit = NationToBit(g_MissionRecord.playerNation);
        return end == 1 ? bit : int16_t(bit + 256);
    }
}
