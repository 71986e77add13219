// The mission record (the mission's global settings) and the reinforcement
// table, with their byte images for the map body, the saved game and their
// checks, and the table operations the map engine and the builder call.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kReinforcements = 40;
constexpr int kSupportEntries = 8;
constexpr int kWeatherKinds = 4;

// Weather kinds.
constexpr int16_t kWeatherClear = 0;
constexpr int16_t kWeatherStorm = 1;
constexpr int16_t kWeatherRain = 2;
constexpr int16_t kWeatherSnow = 3;

// 208 bytes.
struct MissionRecord {
    struct Reserved {
        int32_t a;
        int16_t b;
        int16_t c;
    };
    int16_t timeCode;           // 0: start hour 1..24 (13..24 the second half of the day)
    int16_t hourNow;            // 2
    float minutesNow;           // 4
    int16_t turnLimit;          // 8
    uint8_t gap[2];             // 10
    int32_t exitCondition;      // 12
    int32_t killAllCondition;   // 16
    int16_t playerNation;       // 20: nation number 0..4
    uint8_t pad[2];             // 22
    Reserved reserved[8];       // 24: carried by the map file only
    int16_t reserved88;         // 88
    int16_t month;              // 90
    int16_t year;               // 92
    int16_t reserved94;         // 94
    int16_t weatherChance[kWeatherKinds];            // 96
    int16_t weather;                                 // 104
    int16_t sideSupport[kSupportEntries][6];         // 106: 3 percentages, 3 attack counts
    int16_t percentA;                                // 202
    int16_t percentB;                                // 204
    int16_t percentC;                                // 206
};
static_assert(sizeof(MissionRecord) == 208);
static_assert(offsetof(MissionRecord, exitCondition) == 12 && offsetof(MissionRecord, reserved) == 24);
static_assert(offsetof(MissionRecord, month) == 90 && offsetof(MissionRecord, weatherChance) == 96);
static_assert(offsetof(MissionRecord, sideSupport) == 106 && offsetof(MissionRecord, percentC) == 206);

// 18 bytes; entry e belongs to the map's reinforcement point e.
struct Reinforcement {
    int16_t nation;             // 0: nation code 1 American, 2 German, 4 Neutral; -1 free
    int16_t squadIndex;         // 2: the soldier within that nation's reinforcement squad
    int16_t presence;           // 4
    int16_t playerControlled;   // 6
    int16_t word8;              // 8: kept for the builder, read by no rule
    int16_t triggerValue;       // 10
    int16_t triggerKind;        // 12: 0..6
    int16_t remaining;          // 14
    int16_t triggered;          // 16
};
static_assert(sizeof(Reinforcement) == 18);

extern MissionRecord g_MissionRecord;
// The hour of a time code on the 12-hour clock (codes 13..24 are the
// second half of the day).
inline int16_t ClockHourOf(int16_t timeCode) { return timeCode <= 12 ? timeCode : int16_t(timeCode - 12); }
extern Reinforcement g_ReinforcementTable[kReinforcements];

// Byte sizes.
constexpr int32_t kMissionRecordBytes = 208;
constexpr int32_t kMissionRecordMapBytes = 198;
constexpr int32_t kReinforcementBytes = 18;
constexpr int32_t kReinforcementTableBytes = kReinforcements * kReinforcementBytes;   // 720

// ---- Resets and the table operations ---------------------------------------
// The mission record's start values; the reserved words at 24..89 are kept.
void InitMissionRecord();
// The entry's cleared values (triggerValue kept); e outside 0..39 is left
// alone.
void ClearReinforcement(int16_t e);
void ClearAllReinforcements();
// The defaults of a new reinforcement point of a type: 7 American (nation 1),
// 8 German (2), 9 Neutral (4); any other type keeps the nation. -1 for e
// outside 0..39, else e.
int16_t SetReinforcementDefaults(int16_t e, int16_t type);
// Writes the fields and clears triggered: e, or -1 for e outside 0..39.
int16_t SetReinforcement(int16_t e, int16_t nation, int16_t squadIndex, int16_t presence, int16_t playerControlled,
                         int16_t word8, int16_t triggerKind, int16_t triggerValue, int16_t remaining);
// Reads them: e, or -1 (outputs untouched) for e outside 0..39.
int16_t GetReinforcement(int16_t e, int16_t* nation, int16_t* squadIndex, int16_t* presence,
                         int16_t* playerControlled, int16_t* word8, int16_t* triggerKind, int16_t* triggerValue,
                         int16_t* remaining);
int16_t CountReinforcementsOfNation(int16_t code);
// The entry where the count of entries of the code reaches n (from 1), in
// entry order; -1 when there are fewer.
int16_t FindNthReinforcementOfNation(int16_t code, int16_t n);
// Clears that entry: 1, or -1 when there is none.
int16_t RemoveNthReinforcementOfNation(int16_t code, int16_t n);
// Information token `token` is gone: every entry in use that waits for it
// (trigger kind 6 with that number) is left without a trigger (kind -1,
// value 0), so that it does not wait for whatever token takes the number
// next. The number of entries changed.
int16_t DropTokenTriggers(int16_t token);

// ---- Byte images -----------------------------------------------------------
void EncodeMissionRecord(const MissionRecord& m, uint8_t* out);
void DecodeMissionRecord(const uint8_t* in, MissionRecord* m);
// 1 when the hour, clock, nation, month and weather are in their ranges; 0
// otherwise (RecordRefusal names the field).
int16_t ValidateMissionRecord(const MissionRecord& m);
// The map body's 198 bytes: timeCode, hourNow, turnLimit, the two
// conditions, playerNation, the 8 reserved entries, the words at 88 to 94,
// the weather chances, the support entries, the percentages. The clock's
// minutes and the rolled weather are not stored: decoding keeps them.
void EncodeMissionRecordMap(const MissionRecord& m, uint8_t* out);
void DecodeMissionRecordMap(const uint8_t* in, MissionRecord* m);

void EncodeReinforcement(const Reinforcement& r, uint8_t* out);
void DecodeReinforcement(const uint8_t* in, Reinforcement* r);
// 1 when the trigger kind is -1..6 and an entry in use names a record inside
// the roster; 0 otherwise.
int16_t ValidateReinforcement(const Reinforcement& r, int32_t e);

// The globals as blocks (the saved game's and the map body's images).
// Decoding checks the whole block first: 1 applied, 0 refused (nothing
// changes; reported once).
void EncodeMissionBlock(uint8_t* out);                 // 208 bytes
int16_t DecodeMissionBlock(const uint8_t* in);
void EncodeMissionMapBlock(uint8_t* out);              // 198 bytes
int16_t DecodeMissionMapBlock(const uint8_t* in);
void EncodeReinforcementTable(uint8_t* out);           // 720 bytes, map and save alike
int16_t DecodeReinforcementTable(const uint8_t* in);

// Program-start state: both zero.
void ResetMissionRecordsForTests();
