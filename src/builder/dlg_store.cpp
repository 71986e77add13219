// The dialogs' store steps. This file reaches only the map engine and the
// game data (no dialog, window or frame), so a tool that makes maps by code
// links it without the rest of the builder.
#include "builder/dlg_store.h"

#include <algorithm>

#include "builder/dlg_template.h"
#include "builder/map_dialogs.h"
#include "core/log.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/engine_reset.h"
#include "map/map.h"
#include "map/tokens.h"
#include "map/vehicles.h"
#include "records/packed_cell.h"
#include "records/pools.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mapfiles.h"
#include "rules/mission.h"

NewMapBounds g_NewMapBounds;

namespace {
constexpr int16_t kLockerPool = 0;
// Lives for the whole run, starting at 0.
int16_t g_canisterCounter = 0;
}

// ---- New map --------------------------------------------------------------------------------
bool SetNewMapSize(int32_t width, int32_t length) {
    if (width < 20 || width > 130 || length < 20 || length > 100) {
        LOG_ERR("Map size invalid, Map Range is from 20x20 to 130x100.");
        return false;
    }
    g_NewMapBounds.left = int16_t((130 - width) / 2);
    g_NewMapBounds.top = int16_t((100 - length) / 2);
    g_NewMapBounds.right = int16_t(g_NewMapBounds.left + width);
    g_NewMapBounds.bottom = int16_t(g_NewMapBounds.top + length);
    return true;
}

void ApplyNewMapChoice(const char* setName) {
    g_MapBounds.x_min = g_NewMapBounds.left;
    g_MapBounds.y_min = g_NewMapBounds.top;
    g_MapBounds.x_max = g_NewMapBounds.right;
    g_MapBounds.y_max = g_NewMapBounds.bottom;
    if (setName) SetMapName(setName);
}

void StartNewMapTables() {
    const MapBounds chosen = g_MapBounds;
    // The reset lays new ground but marks the other slots empty without
    // clearing their tile numbers: the new map would save the last one's
    // walls and objects in them. It starts from cells as the builder's
    // start finds them.
    ClearMapCells();
    ResetEngineWithName();
    g_MapBounds = chosen;
    // The texts belong to the map they were read with or typed for: kept,
    // the new map would be saved with the old title, description and token
    // messages.
    ClearMissionText();
}

// ---- Information token ------------------------------------------------------------------
void StoreInfoToken(int16_t n, int16_t x, int16_t y, int16_t level, const InfoTokenChoice& c) {
    if (n < 0) return;
    if (c.radiusGiven) SetInfoTokenRange(n, int16_t(std::clamp(c.radius, int32_t(INT16_MIN), int32_t(INT16_MAX))));
    int32_t location = -1;
    if (c.binding == kTokenModeCell) {
        location = PackCellIndex(x, y, level);
    } else if (c.binding == kTokenModeCharacter) {
        location = FindCharacterAtCell(x, y, level);
    } else if (c.binding == kTokenModeItem) {
        // The canister's places are counted on the current cell.
        SetCurrentCell(x, y, level);
        location = c.place >= 0 ? GetNthCanisterItem(int16_t(c.place), nullptr, nullptr) : -1;
    }
    if (location >= 0) SetInfoTokenLocation(n, c.binding, location);
    SetInfoTokenCondition(n, c.condition);
    SetInfoTokenCause(n, c.cause);
}

void StorePopupMessage(int16_t n, const std::string& edited) {
    if (n >= 0 && n < kMissionTokenTexts) g_MissionText.tokenText[n] = MissionTextOfEdit(edited, kDialogTextLimit);
}

// ---- Canister -------------------------------------------------------------------------------
void StoreCanisterLook(int16_t x, int16_t y, int16_t level, int16_t group) {
    SetCellCodeGroup(x, y, level, group, g_canisterCounter);
    g_canisterCounter = int16_t((g_canisterCounter + 1) & 7);
}

int16_t CanisterVariantCounter() { return g_canisterCounter; }
void ResetCanisterVariantCounter() { g_canisterCounter = 0; }

// ---- Reinforcements ----------------------------------------------------------------------------
int16_t ReinforcementDialogNation(int32_t dialogId) {
    switch (dialogId) {
    case 114: return 1;
    case 167: return 2;
    case 168: return 4;
    default: return 0;
    }
}

bool ReinforcementTakesValue(int16_t kind) { return kind == 5 || kind == 6; }

void StoreReinforcement(int16_t point, int32_t dialogId, const ReinforcementChoice& c) {
    if (point < 0) return;
    const int32_t value = ReinforcementTakesValue(c.kind) ? c.value : 0;
    const int16_t role = c.role == kReinforcementRoleFirst ? kReinforcementRoleFirst : kReinforcementRoleOther;
    SetReinforcement(point, ReinforcementDialogNation(dialogId), c.type, int16_t(std::clamp(c.presence, 0, 100)),
                     c.controller, role, c.kind, int16_t(std::clamp(value, 0, 100)),
                     int16_t(std::clamp(c.amount, 0, 100)));
}

// ---- Mission Setup and Completion ----------------------------------------------------------
int16_t ShownHalfOfDay(int16_t hour, int16_t firstHalf) { return hour == 12 ? int16_t(!firstHalf) : firstHalf; }

MissionSetupChoice CurrentMissionSetup() {
    MissionSetupChoice c;
    for (int k = 0; k < 4; ++k) c.weather[k] = std::max<int16_t>(0, GetWeatherChance(int16_t(k)));
    for (int16_t kind = 0; kind < 3; ++kind) {
        GetSideSupport(1, kind, &c.allied[kind].percent, &c.allied[kind].attacks);
        GetSideSupport(2, kind, &c.axis[kind].percent, &c.axis[kind].attacks);
    }
    c.month = GetMissionMonth();
    c.year = GetMissionYear();
    int16_t hour = 1, firstHalf = 1;
    GetTimeOfDay(&hour, &firstHalf);
    c.hour = hour;
    c.firstHalf = ShownHalfOfDay(hour, firstHalf ? 1 : 0);
    c.title = g_MissionText.title;
    c.description = g_MissionText.briefing == " " ? std::string() : g_MissionText.briefing;
    return c;
}

void StoreMissionSetup(const MissionSetupChoice& c) {
    for (int k = 0; k < 4; ++k) SetWeatherChance(int16_t(k), c.weather[k]);
    for (int16_t kind = 0; kind < 3; ++kind) {
        SetSideSupport(2, kind, c.axis[kind].percent, c.axis[kind].attacks);
        SetSideSupport(1, kind, c.allied[kind].percent, c.allied[kind].attacks);
    }
    const int16_t hour = std::clamp<int16_t>(c.hour, 1, 12);
    SetTimeOfDay(hour, ShownHalfOfDay(hour, c.firstHalf));
    SetMissionMonth(std::clamp<int16_t>(c.month, 1, 12));
    SetMissionYear(c.year);
    g_MissionText.title = MissionTextOfEdit(c.title, kDialogTitleLimit);
    const std::string d = MissionTextOfEdit(c.description, kDialogTextLimit);
    // The file keeps a blank line for "no description".
    g_MissionText.briefing = d.empty() ? " " : d;
}

void StoreMissionCompletion(int16_t nation, bool limitOn, int32_t limit, int32_t killAll, int32_t exitCondition) {
    SetPlayerNation(nation);
    SetTurnLimit(int16_t(limitOn ? std::clamp(limit, 0, 1000) : 0));
    SetKillAllCondition(killAll);
    SetExitCondition(exitCondition);
}

// ---- Character Stats, Weapons Locker, Tank Settings ------------------------------------------
CharacterStatsChoice CurrentCharacterStats(int16_t c) {
    CharacterStatsChoice s;
    s.nation = GetCharNation(c);
    s.controller = GetCharPlayerControlled(c);
    s.rank = GetCharRank(c);
    s.ai = GetCharAIType(c);
    s.primary = GetCharPrimaryClass(c);
    s.secondary = GetCharSecondaryClass(c);
    s.presence = GetCharPresenceChance(c);
    s.slotMark = GetCharPlayerSlot(c) ? 1 : 0;
    s.medic = GetCharMedic(c) ? 1 : 0;
    return s;
}

void StoreCharacterStats(int16_t c, const CharacterStatsChoice& s) {
    // A nation outside the five would lose the soldier's side: kept.
    if (s.nation >= 0 && s.nation <= 4) SetCharNation(c, s.nation);
    SetCharPlayerControlled(c, s.controller);
    SetCharRank(c, s.rank);
    SetCharAIType(c, s.ai);
    SetCharPrimaryClass(c, s.primary);
    SetCharSecondaryClass(c, s.secondary);
    SetCharPresenceChance(c, int16_t(std::clamp(s.presence, 0, 100)));
    SetCharPlayerSlot(c, s.slotMark);
    SetCharMedic(c, s.medic);
}

bool LockerFirearmAmmo(int16_t category, int16_t def, int16_t* ammo) {
    if (category != kCatFirearms) return false;
    *ammo = GetFirearmAmmoDef(def);
    return *ammo >= 0 && EquipDefAt(kCatAmmo, *ammo) != nullptr;
}

namespace {
// Adds or removes single items until the pool holds want of them; a full
// pool or one that gives nothing back ends it.
void SetPoolCount(int16_t category, int16_t def, int32_t want) {
    for (int guard = 0; guard < 200; ++guard) {
        const int16_t have = PoolGetCount(kLockerPool, category, def);
        if (have == want) return;
        if (have < want) {
            if (PoolAdd(kLockerPool, category, def) < 0) return;
        } else {
            PoolRemove(kLockerPool, category, def);
            if (PoolGetCount(kLockerPool, category, def) >= have) return;
        }
    }
}
}  // namespace

void SetLockerCounts(int16_t category, int16_t def, int32_t quantity, int32_t ammo) {
    if (category < 0) return;
    SetPoolCount(category, def, std::clamp(quantity, 0, 100));
    int16_t rounds = -1;
    if (LockerFirearmAmmo(category, def, &rounds)) SetPoolCount(kCatAmmo, rounds, std::clamp(ammo, 0, 100));
}

void StoreTankSettings(int16_t v, int32_t crewPercent, int32_t ammo, int32_t crew) {
    if (v < 0) return;
    SetVehicleCrewPercent(v, int16_t(crewPercent));
    SetVehicleAmmo(v, int16_t(ammo));
    CreateVehicleCrew(v, int16_t(crew));
}
