// Mission start and soldier placement, and the reinforcements.
#include "rules/mission_start.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/chance.h"
#include "core/dataroot.h"
#include "core/texts.h"
#include "platform/platform.h"
#include "display/palette.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/upward.h"
#include "map/mine_roll.h"
#include "map/queries.h"
#include "map/switches.h"
#include "map/tokens.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "records/game_state.h"
#include "records/items.h"
#include "records/mission.h"
#include "records/roster.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mapfiles.h"
#include "rules/mission.h"
#include "rules/mission_slots.h"
#include "rules/predicates.h"
#include "rules/upward.h"
#include "rules/stats.h"
#include "rules/tactical_screen.h"
#include "rules/teams.h"
#include "rules/transfers.h"
#include "rules/turns.h"
#include "sound/ambient.h"
#include "sound/voices.h"
#include "startup/options.h"

// Prepares a loaded map for play and brings in soldiers during it. StartMission resolves and loads
// a map, while StartMultiplayerMission shares a seed, hands out start points and passes the
// mission state from machine to machine; both end in SetupMission. That resets the team records,
// runs PlaceSoldier over the slots, and then readies items, view, clock, weather and sound.
// RunReinforcements checks the table's triggers and uses PlaceSoldier again for each arrival, so
// late soldiers follow the same rules. Random draws are shared between machines, so their number
// and order matter.
int32_t& MissionTurnCount = g_TurnState.turn;
// Another name for the turn state's flags, not a copy. Its five places match trigger kinds 0 to 4.
int16_t (&g_ReinforcementEvents)[5] = g_TurnState.objectiveFlags;

namespace {

constexpr int16_t kCustomMissionsFolder = 16;
constexpr int16_t kStanding = 4;

bool NetworkGame() { return g_GameMode == kModeNetwork; }

int16_t CampaignMission() { return g_CampaignStage; }

int16_t OwnSlot() { return int16_t(g_NetOwnSlot); }

int16_t PlayerNationBit() { return NationToBit(GetPlayerNation()); }

// Allied mask, team when player-controlled, team otherwise, by nationality.
struct NationTeams {
    int16_t alliedMask, playerTeam, otherTeam;
};
// The masks are sums of nation bits: 13 is 1 + 4 + 8, 22 is 2 + 4 + 16, and 31 is all five. A
// nation's computer team is its player team plus 8, so bit 16 gives 4 or 12.
NationTeams TeamsOfNation(int16_t bit) {
    switch (bit) {
    case 1: return {13, 0, 8};
    case 2: return {22, 1, 9};
    case 8: return {13, 3, 11};
    case 16: return {22, 4, 12};
    default: return {31, 2, 10};
    }
}

void SetName(MsnChar& c, const char* title) {
    std::snprintf(c.name, sizeof c.name, "%s", title);
}

// A created soldier (no roster link) is named by his nation's rank title;
// the other nationalities become neutral.
void AssignCreatedSoldierSide(int16_t slot, MsnChar& c) {
    if (c.nationBit != 1 && c.nationBit != 2 && c.nationBit != 8 && c.nationBit != 16) {
        c.nationBit = 4;
        const int16_t mode = g_GameMode;
        // One slot in one campaign mission borrows the title of nation 1, rank 17; his nation bit
        // stays 4, so his team is still the neutral one.
        if (slot == 24 && (mode == kModeCampaign || mode == kModeScenario) && CampaignMission() == 14)
            SetName(c, StatRecordFor(1, 17).title);
        else
            SetName(c, StatRecordFor(NationNumberOfBit(c.nationBit), c.rank).title);
    } else {
        SetName(c, StatRecordFor(NationNumberOfBit(c.nationBit), c.rank).title);
    }
    // Must follow the step above, which has reduced unknown nation bits to 4.
    const NationTeams t = TeamsOfNation(c.nationBit);
    c.alliedMask = t.alliedMask;
    c.team = c.playerControlled ? t.playerTeam : t.otherTeam;
}

bool CarriesOpenObjective(int16_t slot) {
    for (int16_t t = 0; t < kInfoTokens; ++t)
        // Word 11 of a token is its done flag.
        if (GetInfoTokenMode(t) == kTokenModeCharacter && GetInfoTokenLocation(t) == slot && IsInfoTokenMet(t) == 0)
            return true;
    return false;
}

// Outside network games a soldier standing on the map may start on his
// second cell; that cell is freed otherwise.
void MaybeMoveToSecondCell(int16_t slot, MsnChar& c) {
    // The result is dropped, but the draw still uses up a number; taking it out would shift the
    // rolls that follow. Both draws are also spent on soldiers without a second cell.
    RandomRange(100);
    const int16_t roll = RandomRange(100);
    int16_t x, y, l;
    if (GetCharacterSecondCell(slot, &x, &y, &l) != 1) return;
    if (roll < 50) {
        // The old cell is released while the record still holds it; the lines below overwrite it.
        SetCellOccupied(c.cell[0], c.cell[1], c.cell[2], 0);
        PlaceCharacterAtCell(slot, x, y, l);
        c.cell[0] = x;
        c.cell[1] = y;
        c.cell[2] = l;
    } else {
        SetCellOccupied(x, y, l, 0);
    }
}

void SetPerMissionValues(int16_t slot, MsnChar& c, bool* dies) {
    // The previous cell starts equal to the current one, so this has to come after any move to the
    // second cell.
    std::memcpy(c.prevCell, c.cell, sizeof c.prevCell);
    c.posture = kStanding;
    c.heldItem = -1;
    c.penalty = 0;
    c.woundPenalty = 0;
    const int16_t mission = CampaignMission();
    *dies = g_GameMode == kModeCampaign && (mission == 4 || mission == 10 || mission == 13) &&
            c.rosterLink != -1 && c.damage >= 100;
    c.damage = *dies ? 100 : 0;
    c.moveMode = 1;
    c.mayAct = 1;
    c.busy = 0;
    c.removed = 0;
    // Roster soldiers carry their warnings and sanctions from mission to
    // mission; only soldiers of the map start afresh.
    if (c.rosterLink < 0) {
        c.misconductState[2] = -1;
        c.misconductState[1] = -1;
        c.misconductState[0] = 0;
    }
    c.baseAP = GetSoldierSkillBand(slot);
    // Takes the base just computed, so the turn starts with full points.
    SetTurnPoints(c, c.baseAP);
    c.pointSave = 0;
    for (int16_t& r : c.reactedTo) r = 0;
}

}  // namespace

void ClearReinforcementEvents() {
    for (int16_t& e : g_ReinforcementEvents) e = 0;
}

int16_t PresenceDifficultyBonus(int16_t difficulty) {
    switch (difficulty) {
    // The bonus is added to the presence chance: a chance of 60 becomes 80 at level 3. At level 4
    // the 100 alone covers a percent roll.
    case 2: return 10;
    case 3: return 20;
    case 4: return 100;
    default: return 0;
    }
}

int16_t ReinforcementRosterIndex(int16_t nation, int16_t squadIndex) {
    int32_t base = -1;
    if (nation == 1) base = 64;
    if (nation == 2) base = 72;
    if (nation == 4) base = 77;
    // The bases are where a nation's block starts in the roster: nation 2 with squad index 3 gives
    // 75. Nations without a base and indexes past the roster give -1.
    const int32_t index = base + squadIndex;
    return base >= 0 && squadIndex >= 0 && index < kRosterRecords ? int16_t(index) : -1;
}

void RemoveSoldierByChance(int16_t slot) {
    MsnChar* c = MsnCharAt(slot);
    if (!c) return;
    // Drawn before the roster check, so a roster soldier uses up a number too although he is never
    // removed here.
    const int16_t roll = RandomRange(100);
    if (c->rosterLink != -1) return;
    const int16_t difficulty = g_DifficultyLevel;
    // With a chance of 60 and a bonus of 10 he stays on a roll up to 70 and is removed from 71 on.
    // The sum is made in 32 bits so that it cannot wrap.
    if (int32_t(g_PresenceChance[slot]) + PresenceDifficultyBonus(difficulty) >= roll) return;
    // A soldier tied to an objective not yet met stays whatever the roll, since removing him would
    // take the objective's target off the map.
    if (CarriesOpenObjective(slot)) return;
    SetSoldierBodyCells(slot, 0);
    SetCellOccupied(c->cell[0], c->cell[1], c->cell[2], 0);
    RemoveCharacterFromMap(slot);
}

void PlaceSoldier(int16_t slot) {
    MsnChar* cp = MsnCharAt(slot);
    if (!cp) return;
    MsnChar& c = *cp;
    // Reset even for an unused slot, so a slot nobody stands in holds no team from an earlier
    // mission.
    c.team = -1;
    c.turnMoveMode = 255;
    c.acted = 0;
    if (!IsPlacementSlotUsed(slot)) return;
    int16_t x, y, l;
    if (!GetRegCharCell(slot, &x, &y, &l)) {
        ShowErrorBox("ERROR", "GetRegCharCell returned False");
        // Without a cell he cannot be put anywhere.
        RemoveCharacterFromMap(slot);
        return;
    }
    c.cell[0] = x;
    c.cell[1] = y;
    c.cell[2] = l;
    const bool network = NetworkGame();
    // Soldiers who are carried or in a vehicle keep their place and are not rolled for, and in a
    // network game nobody is.
    if (!network && GetCharacterPlacementType(slot) == kPlacementOnMap) {
        MaybeMoveToSecondCell(slot, c);
        RemoveSoldierByChance(slot);
        // The presence roll may just have taken him off the map, in which case nothing more may be
        // set up for him.
        if (!IsPlacementSlotUsed(slot)) return;
    }
    SetCharacterSecondCell(slot, -1);
    bool dies = false;
    SetPerMissionValues(slot, c, &dies);
    // Marked again here because the steps above may have changed his cell; a dead soldier does not
    // block it.
    if (IsSoldierAlive(slot)) SetCellOccupied(c.cell[0], c.cell[1], c.cell[2], 1);
    if (c.playerControlled != 1) c.playerControlled = 0;

    TeamRecord* side = nullptr;
    if (network && c.rosterLink != -1) {
        // Keeps the player number below within 0 to 3, the size of the table of bits.
        if (slot >= 32) {
            ShowErrorBox("Error", "Houston! We have a Problem.");
            RemoveCharacterFromMap(slot);
            return;
        }
        // Each player owns eight slots in a row, so slot 19 belongs to player 2 and gets nation
        // bit 8. StartMultiplayerMission fills the slots by the same rule.
        const int16_t player = int16_t(slot / 8);
        const int16_t bits[4] = {1, 2, 8, 16};
        c.playerControlled = 1;
        c.team = player;
        c.nationBit = bits[player];
        c.alliedMask = bits[player];
        side = TeamAt(c.team);
        side->control = player == OwnSlot() ? 1 : 2;
    } else {
        // Outside network games a roster soldier is put on the American team under human control,
        // whatever nation his record held.
        if (c.rosterLink != -1) {
            c.team = 0;
            c.nationBit = 1;
            c.alliedMask = 13;
            c.playerControlled = 1;
        } else {
            AssignCreatedSoldierSide(slot, c);
        }
        side = TeamAt(c.team);
        if (c.playerControlled) {
            side->control = kControlHuman;
            if (c.nationBit == PlayerNationBit()) PlayerNationPresent() = 1;
        } else {
            side->control = kControlComputer;
        }
    }
    side->action = 0;
    side->inPlay = 1;
    SelectBestWeapon(slot);
    // Left to the end so that his team, cell and weapon are already settled when he is killed.
    if (dies) {
        RulesCombat().KillSoldier(slot);
        SetCellCanister(c.cell[0], c.cell[1], c.cell[2], 0);
    }
}

void RefreshMissionView() {
    EnableEdgeScroll();
    SetViewRect(0, 0, g_ViewState.view.width, g_ViewState.view.height);
    RulesCombat().VisRebuildGrid();
    RulesCombat().SB_RebuildGrid();
    MarkSideWalls();
    for (int16_t n = 0; n < kMissionSlots; ++n)
        if (IsPlacementSlotUsed(n)) RefreshSoldierSprite(n);
    // Comes after the grids and side walls have been rebuilt, and before the team visibility that
    // is worked out from here on.
    RulesCombat().RefreshSightMatrix();
    UpdateTeamVisibility(0);
    UpdateLocalTeamVisibility();
}

void SetupMission() {
    PlayerNationPresent() = 0;
    SetViewLevel(6);
    SetGameDisplayOptions();
    ApplyGameOptionFlags();
    ClearReinforcementEvents();
    ClearSupportQueue();
    // Must come before the soldiers are placed: PlaceSoldier marks the teams in play and sets who
    // controls them, and a later reset would lose that.
    for (int16_t side = 0; side < kSides; ++side) InitTeamRecord(side);
    InitSoldierRatings();
    for (int16_t slot = 0; slot < kMissionSlots; ++slot) PlaceSoldier(slot);
    // A separate loop, because a side's members can be gathered only when all the slots have been
    // placed and the side's control is known.
    for (int16_t n = 0; n < kMissionSlots; ++n) {
        const TeamRecord& side = g_TeamTable[n];
        if (side.inPlay && side.control == kControlComputer) ComputerOpponent().AIBuildSideMembers(n);
        if (!IsSoldierPresent(n)) continue;
        const MsnChar& c = g_MsnChar[n];
        // The filter and current side are switched to each soldier's team before his view is
        // marked; both are set back to the viewer's values after the item loop.
        SetLayerFilter(GetNationOfTeam(c.team));
        CurrentSide = c.team;
        // A standing soldier looks from one level above his cell: on level 2 he sees from 3, in
        // any other posture from 2.
        RulesCombat().VisMarkViewAround(c.cell[0], c.cell[1], int16_t(c.cell[2] + (c.posture == kStanding ? 1 : 0)),
                                     c.facing, 16);
    }
    // Ammunition is filled and fire modes are set before LoadAllWeapons, so that weapons are
    // loaded from full stocks. An item without a definition keeps its values.
    for (ItemInstance& it : g_ItemTable) {
        if (it.category == kCatAmmo) {
            if (const EquipDef* def = EquipDefAt(kCatAmmo, it.def)) it.rounds = def->CAPACITY;
        } else if (it.category == kCatFirearms) {
            if (const EquipDef* def = EquipDefAt(kCatFirearms, it.def)) it.fireMode = def->TOF;
        }
        it.startFireMode = it.fireMode;
    }
    LoadAllWeapons();
    ViewingSide = g_PlayerViewSide = NetworkGame() ? OwnSlot() : 0;
    SetLayerFilter(GetNationOfTeam(ViewingSide));
    CurrentSide = 0;
    MissionTurnCount = 0;
    RefreshMissionView();
    // The clock starts on the hour chosen for the mission, and has to be set before the daylight
    // is worked out from the time.
    g_MissionRecord.hourNow = g_MissionRecord.timeCode;
    g_MissionRecord.minutesNow = 0.0f;
    SetDaylightByTime();
    // Rolled before the weather sound is started, so the sound matches this mission's weather and
    // not the last one's.
    SetWeatherByChance();
    InitAmbientSound();
    UpdateWeatherSound(1);
    SetActiveMinesByChance();
    PaletteFadeIn(1);
    g_PlayOnAfterVictory = 0;
    GameFlow().ClearTurnLoopResume();
    GameFlow().LoadVehicleGuns();
    if (NetworkGame()) DrawMinimapAll();
}

namespace {
std::string g_chosenCustomMap;

std::string LeafOf(const std::string& path) {
    // The colon counts as a separator too, so a drive prefix without a slash is cut off as well.
    const size_t slash = path.find_last_of("/\\:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

void SetChosenCustomMap(const std::string& path) { g_chosenCustomMap = path; }
KEZ_REGISTER_TEST_RESET(g_chosenCustomMapResetRegistered, Rules, [] { g_chosenCustomMap.clear(); });

int16_t StartMission(const char* name) {
    std::string path = name ? name : "";
    // The map the chooser found plays from where it was found; any other
    // name is a map of the custom missions folder. A name that is absolute
    // or climbs out of the folder (a saved game carries it) is never
    // opened, and neither is one that is not there.
    const bool chosen = !path.empty() && !g_chosenCustomMap.empty() && path == LeafOf(g_chosenCustomMap);
    if (chosen) {
        path = g_chosenCustomMap;
    } else if (const DataFile map(path, kCustomMissionsFolder); !map.found()) {
        // The texts without their line ends: a caption is one line.
        const std::string caption = TextLine(204), format = TextLine(205);
        std::string text;
        FormatText(&text, format.c_str(), {map.shown()});
        ShowErrorBox(caption.c_str(), (text + "\n" + map.Refusal() + ".").c_str());
        return -1;
    } else {
        path = map.path();
    }
    // A map that does not load leaves nothing to set up.
    if (LoadMAP(path.c_str()) != 1) return -1;
    SetupMission();
    return 1;
}

int16_t StartMultiplayerMission() {
    const int16_t groups = CountMapStartGroups();
    if (groups < 2) {
        plat::MessageBox("Not Enough Network Players", "Warning", plat::MB_OK | plat::MB_ICONEXCLAMATION);
        return -1;
    }
    // The counts go back to zero before the seed is shared, so that the machines count their draws
    // from the same point.
    RandomResetDrawCounts();
    if (NetLink().NetBroadcastSeed() == 0) ShowErrorBox("Error", "Net Seed Error");
    NetLink().NetBarrier();
    // A joiner past the barrier without the seed would draw other numbers
    // than everybody else from here on.
    if (NetLink().NetSeedArrived() == 0) return -1;
    for (int16_t v = 0; v < kVehicleSlots; ++v) CreateVehicleCrew(v, 0);
    // Clears the map's own soldiers, as the slots are handed out to the players below.
    for (int16_t s = 0; s < kMissionSlots; ++s) RemoveCharacterFromMap(s);

    // The lists with points come first, in their order, so that the groups
    // counted are the lists handed out.
    int16_t order[kStartPlayers] = {0, 1, 2, 3};
    std::stable_partition(order, order + kStartPlayers, [](int16_t list) { return CountStartPoints(list) > 0; });
    RandomSetTag("StartMultiplayerMission");
    // Shuffles from the back, but swaps only lists with equally many points, so no player's share
    // changes. With counts 8, 4, 8 and i = 2, drawing 0 swaps and drawing 1 leaves the order
    // alone. The draw is spent in both cases.
    for (int16_t i = int16_t(std::min<int16_t>(groups, kStartPlayers) - 1); i >= 1; --i) {
        int16_t j = int16_t(Random(i + 1));
        if (CountStartPoints(order[j]) != CountStartPoints(order[i])) j = i;
        std::swap(order[i], order[j]);
    }
    for (int16_t p = 0; p < kStartPlayers; ++p) {
        const int16_t list = order[p];
        for (int16_t k = 1; k <= kPointsPerList; ++k) {
            const int16_t point = FindNthStartPoint(list, k);
            if (point < 0) break;
            int16_t x, y, l;
            if (GetStartPoint(list, point, &x, &y, &l) != 1) {
                ShowErrorBox("Error", "Error in Multiplayer Init");
                continue;
            }
            // Points are counted from 1 and slots from 0: the third point of player 2 gives slot
            // 18.
            const int16_t slot = int16_t(8 * p + k - 1);
            if (IsPlacementSlotUsed(slot)) {
                ShowErrorBox("Error", "Error No Slot Available");
                continue;
            }
            // The list number serves as the class code. Codes 0 to 3 all fall in sprite type 0, so
            // the soldier gets the first row's defaults and only his facing differs.
            InitSoldierByClass(slot, list);
            g_PlayerRosterFlags[slot] = 1;
            SetCellOccupied(x, y, l, 1);
            PlaceCharacterAtCell(slot, x, y, l);
            SetCharacterClassCode(slot, 1);
            SetCharacterLink(slot, -1);
        }
    }
    const int16_t own = OwnSlot();
    // The machines take turns: each waits for the one before it, adds its own selected soldiers,
    // then passes the state on. Slot 0 has nobody to wait for.
    if (own > 0) NetLink().NetWaitStatePassed(int16_t(own - 1));
    for (int16_t n = 1; n <= 8; ++n) {
        const int16_t index = PLATOON_FindNthSelected(n);
        if (index >= 0) TransferPlatoonToMsnCharMulti(index);
    }
    // Machines that do not hold the same mission do not start it.
    if (NetLink().NetPassMissionState() == 0) return -1;
    NetLink().NetBarrier();
    for (int16_t s = 0; s < kMissionSlots; ++s)
        if (g_PlayerRosterFlags[s]) RemoveCharacterFromMap(s);
    SetupMission();
    return 1;
}

void BringInReinforcement(int16_t rosterIndex, int16_t playerControlled, int16_t x, int16_t y, int16_t level,
                          int16_t entry) {
    // A blocked cell ends the call before anything is taken from the roster. The caller counts the
    // attempt all the same.
    if (!IsCellWalkable(x, y, level) || IsCellOccupied(x, y, level) || FindCharacterAtCell(x, y, level) >= 0 ||
        CellBit(x, y, level, CELL_VEHICLE))
        return;
    const int16_t slot = TransferPlatoonCharToFreeSlot(rosterIndex);
    MsnChar* c = MsnCharAt(slot);
    if (!c) return;
    // Without a roster link PlaceSoldier treats him as a soldier of the map: his nation decides
    // his team, and the presence roll applies to him.
    c->rosterLink = -1;
    c->playerControlled = playerControlled;
    SetCellOccupied(x, y, level, 1);
    PlaceCharacterAtCell(slot, x, y, level);
    SetCharacterLink(slot, -1);
    SetCharacterClassCode(slot, int16_t(8 * c->placeFacing));
    c->aiType = 5;
    int16_t px, py, pl;
    if (GetRegCharCell(slot, &px, &py, &pl)) {
        c->cell[0] = px;
        c->cell[1] = py;
        c->cell[2] = pl;
    }
    if (const Reinforcement* e = (entry >= 0 && entry < kReinforcements) ? &g_ReinforcementTable[entry] : nullptr)
        g_PresenceChance[slot] = e->presence;
    PlaceSoldier(slot);
    // He may have failed the presence roll; the steps below are only for a soldier who is really
    // there.
    if (!IsPlacementSlotUsed(slot)) return;
    SetSoldierBodyCells(slot, 1);
    // The team is the one PlaceSoldier has just given him, so this cannot move up.
    ComputerOpponent().AIAddSideMember(c->team, slot);
    RulesCombat().RefreshSightMatrix();
    UpdateTeamVisibility(0);
    UpdateLocalTeamVisibility();
    RulesCombat().ModifyCharAnim(slot);
    AssignCharacterVoice(slot);
    TacticalView().RefreshView(1);
}

void RunReinforcements() {
    if (NetworkGame()) return;
    for (int16_t e = 0; e < kReinforcements; ++e) {
        Reinforcement& r = g_ReinforcementTable[e];
        if (r.nation < 0) continue;
        // Word 11 of a token is its done flag, word 12 its state word.
        if (IsInfoTokenMet(e) != 0) {
            r.triggered = 1;
        } else if (r.triggerKind >= 0 && r.triggerKind <= 4) {
            if (g_ReinforcementEvents[r.triggerKind]) r.triggered = 1;
        } else if (r.triggerKind == 5) {
            if (r.triggerValue <= MissionTurnCount) r.triggered = 1;
        } else if (r.triggerKind == 6) {
            const int16_t t = r.triggerValue;
            if (t >= 0 && t < kInfoTokens && GetInfoTokenLocation(t) != -1 && IsInfoTokenDone(t) != 0) r.triggered = 1;
        }
        // One soldier per entry and run: a triggered entry with 3 remaining makes its attempts
        // over three runs.
        if (!r.triggered || r.remaining == 0) continue;
        int16_t x, y, l;
        if (GetReinforcementPointCell(e, &x, &y, &l) == 1) {
            const int16_t index = ReinforcementRosterIndex(r.nation, r.squadIndex);
            if (index >= 0) BringInReinforcement(index, r.playerControlled, x, y, l, e);
        }
        // Counted down even when no point was found or the cell was blocked, so a failed attempt
        // is used up.
        r.remaining = int16_t(r.remaining - 1);
    }
    // Events and done marks are cleared only after the whole table has been checked, so several
    // entries can answer the same event, and it counts for this run alone.
    ClearReinforcementEvents();
    for (int16_t t = 0; t < kInfoTokens; ++t) SetInfoTokenDone(t, 0);
}
