// What the builder's dialogs write into the map when they close with
// "&Done" (or apply with "&Set", "&OK"), as functions of the values their
// controls hold. Each dialog procedure reads its controls and calls these;
// a map made by code (the sample data root) takes the same steps, so both
// hold exactly what the dialogs store.
#pragma once
#include <cstdint>
#include <string>

// ---- New map: Map Size (194) and the set chooser (175) ---------------------------------
// "&Done" of Map Size: a size of 20 x 20 to 130 x 100 becomes the new-map
// bounds, centred in the 130 x 100 map; any other size is reported and
// changes nothing (false).
bool SetNewMapSize(int32_t width, int32_t length);
// "&OK" of the set chooser: the new-map bounds become the playable bounds;
// a chosen set (not null) becomes the map's name.
void ApplyNewMapChoice(const char* setName);
// File New after both: the engine reset with the chosen map's sets, the
// chosen bounds kept, the old map's texts gone.
void StartNewMapTables();

// ---- Information Token (118) and its popup text (139) -------------------------------------
struct InfoTokenChoice {
    int16_t binding = -1;         // the checked radio: kTokenModeCell, -Character, -Item; -1 none
    int32_t place = -1;           // the chosen item of the cell's canister (0 first), -1 none
    bool radiusGiven = false;     // the radius edit holds a number
    int32_t radius = 0;
    int16_t condition = 0, cause = 0;   // entries of the condition and cause lists
};
// Token n of the cell (x, y, level), which the dialog made the current cell.
void StoreInfoToken(int16_t n, int16_t x, int16_t y, int16_t level, const InfoTokenChoice& c);
// The popup text as the edit holds it (line breaks become blanks; too long
// a text is stored empty).
void StorePopupMessage(int16_t n, const std::string& edited);

// ---- Canister (153) ---------------------------------------------------------------------
// A click on one of the four radios: the cell's canister is drawn with the
// group 0..3 (American, German, generic body, canister) and the run's
// display variant counter, which then moves on, from 7 back to 0.
void StoreCanisterLook(int16_t x, int16_t y, int16_t level, int16_t group);
// The canister display variant 0..7 the next radio click uses.
int16_t CanisterVariantCounter();
void ResetCanisterVariantCounter();

// ---- Reinforcements (114, 167, 168) -----------------------------------------------------
// The AI roles the "Artifical Intelligence" box offers: its first entry
// stores role 5, any other role 7.
constexpr int16_t kReinforcementRoleFirst = 5, kReinforcementRoleOther = 7;
struct ReinforcementChoice {
    int16_t type = 0;          // entry of the character-type list
    int32_t presence = 100;    // 0..100
    int16_t controller = 0;    // entry of the controller list
    int16_t role = kReinforcementRoleFirst;
    int16_t kind = 0;          // entry of the entry-condition list
    int32_t value = 0;         // the Turn/Token value, kept only for kinds 5 and 6
    int32_t amount = 0;        // 0..100
};
// The dialog of a point's side: 114 American, 167 German, 168 non-player;
// the nation code it writes (1, 2, 4), 0 for any other id.
int16_t ReinforcementDialogNation(int32_t dialogId);
bool ReinforcementTakesValue(int16_t kind);
// Entry `point` as the dialog of dialogId writes it; nothing for a point below 0.
void StoreReinforcement(int16_t point, int32_t dialogId, const ReinforcementChoice& c);

// ---- Mission Setup (119) and Mission Completion Parameters (122) ---------------------------
struct SupportChoice {
    int16_t percent = 0, attacks = 0;
};
struct MissionSetupChoice {
    int16_t hour = 1;           // 1..12 as the dialog shows it
    int16_t firstHalf = 1;      // "AM" checked
    int16_t weather[4] = {};    // clear, storm, rain, snow
    SupportChoice allied[3], axis[3];   // artillery, mortar, air
    int16_t month = 1, year = 1940;
    std::string title, description;     // as the edits hold them
};
// The stored hour shown as the clock reads it: noon is "12 PM", midnight "12 AM".
int16_t ShownHalfOfDay(int16_t hour, int16_t firstHalf);
// What the dialog shows when it opens.
MissionSetupChoice CurrentMissionSetup();
void StoreMissionSetup(const MissionSetupChoice& c);
// "&Done" of Mission Completion: the limit counts only while "Turn Limit" is checked.
void StoreMissionCompletion(int16_t nation, bool limitOn, int32_t limit, int32_t killAll, int32_t exitCondition);

// ---- Character Stats (102), Weapons Locker (136), Tank Settings (112) ---------------------
struct CharacterStatsChoice {
    int16_t nation = 0, controller = 0, rank = 0, ai = 0, primary = 0, secondary = 0;
    int32_t presence = 100;
    int16_t slotMark = 0, medic = 0;
};
// What the dialog shows for soldier c when it opens.
CharacterStatsChoice CurrentCharacterStats(int16_t c);
void StoreCharacterStats(int16_t c, const CharacterStatsChoice& s);
// A firearm whose ammunition the catalogue holds: its definition in *ammo.
bool LockerFirearmAmmo(int16_t category, int16_t def, int16_t* ammo);
// "&Set": the locker (pool 0) holds quantity of the item and, for a
// firearm, ammo of its ammunition (each 0..100).
void SetLockerCounts(int16_t category, int16_t def, int32_t quantity, int32_t ammo);
// "&Done" of Tank Settings for vehicle v: crew percentage, ammunition and a
// new crew of that many.
void StoreTankSettings(int16_t v, int32_t crewPercent, int32_t ammo, int32_t crew);
