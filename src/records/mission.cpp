// The mission record and the reinforcement table: resets, the table
// operations, byte images and checks.
#include "records/mission.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "records/bytes.h"
#include "records/refusal.h"
#include "records/soldier.h"
#include "platform/platform.h"

// Keeps the mission record and the reinforcement table, and turns both into byte images and back.
// Visitors list fields with their offsets and serve both directions; the mission record has a full
// layout and a shorter one for the map body. The block and table decoders fill a local copy,
// validate it and then replace the global, so a refused image changes nothing. A validator stops
// at the first bad field and hands it to RefuseRecord, after which the decoder calls
// ReportRecordRefusal. Operations on a single entry find it through EntryAt and do nothing when
// the number is out of range.
MissionRecord g_MissionRecord;
// A nation of -1 marks a cleared entry. Entries are not kept packed, so cleared ones may lie
// between used ones.
Reinforcement g_ReinforcementTable[kReinforcements];

namespace {

Reinforcement* EntryAt(int32_t e) { return e >= 0 && e < kReinforcements ? &g_ReinforcementTable[e] : nullptr; }

}  // namespace

// The values set here pass ValidateMissionRecord, which a zeroed record would not: timeCode and
// month start at 1. The fields reserved and reserved88 are not written and keep what they held.
void InitMissionRecord() {
    MissionRecord& m = g_MissionRecord;
    m.timeCode = 1;
    m.hourNow = 0;
    m.minutesNow = 0;
    m.turnLimit = 0;
    m.exitCondition = 0;
    m.killAllCondition = 0;
    m.playerNation = 0;
    m.month = 1;
    m.year = 1940;
    m.reserved94 = 3;
    m.weatherChance[0] = 100;
    m.weatherChance[1] = m.weatherChance[2] = m.weatherChance[3] = 0;
    m.weather = kWeatherClear;
    for (auto& entry : m.sideSupport)
        for (int16_t& w : entry) w = 0;
    m.percentA = m.percentB = m.percentC = 100;
}

// triggerValue is not written, so it keeps its old number; the kind of -1 is what says that the
// entry has no trigger.
void ClearReinforcement(int16_t e) {
    Reinforcement* r = EntryAt(e);
    if (!r) return;
    r->nation = r->squadIndex = r->presence = r->playerControlled = r->word8 = -1;
    r->triggerKind = -1;
    r->remaining = 0;
    r->triggered = 0;
}

void ClearAllReinforcements() {
    for (int16_t e = 0; e < kReinforcements; ++e) ClearReinforcement(e);
}

int16_t SetReinforcementDefaults(int16_t e, int16_t type) {
    Reinforcement* r = EntryAt(e);
    if (!r) return -1;
    // Types 7, 8 and 9 stand for nation codes 1, 2 and 4. Another type leaves the nation as it
    // was, so on a cleared entry it stays -1 while the fields below are filled in.
    switch (type) {
        case 7: r->nation = 1; break;
        case 8: r->nation = 2; break;
        case 9: r->nation = 4; break;
        default: break;
    }
    // Offset 0 from the nation's base in SquadBase: type 8 gives nation 2 and so roster record 72.
    r->squadIndex = 0;
    r->presence = 50;
    r->playerControlled = 0;
    r->word8 = 5;
    r->triggerValue = 1;
    r->triggerKind = 4;
    r->remaining = 1;
    r->triggered = 0;
    // Success gives the entry number, which is 0 for the first entry; callers must test for a
    // negative result, not for zero.
    return e;
}

// Stores the values without range checks; ValidateReinforcement is applied when a table is
// decoded, not here. The trigger kind comes before its value in the parameters, the reverse of
// their order in the record, and both are int16_t, so swapped arguments compile.
int16_t SetReinforcement(int16_t e, int16_t nation, int16_t squadIndex, int16_t presence, int16_t playerControlled,
                         int16_t word8, int16_t triggerKind, int16_t triggerValue, int16_t remaining) {
    Reinforcement* r = EntryAt(e);
    if (!r) return -1;
    r->nation = nation;
    r->squadIndex = squadIndex;
    r->presence = presence;
    r->playerControlled = playerControlled;
    r->word8 = word8;
    r->triggerKind = triggerKind;
    r->triggerValue = triggerValue;
    r->remaining = remaining;
    r->triggered = 0;
    return e;
}

int16_t GetReinforcement(int16_t e, int16_t* nation, int16_t* squadIndex, int16_t* presence,
                         int16_t* playerControlled, int16_t* word8, int16_t* triggerKind, int16_t* triggerValue,
                         int16_t* remaining) {
    const Reinforcement* r = EntryAt(e);
    // The outputs keep their old values on this path. Past it they are written without a null
    // test, so the caller must pass eight valid pointers.
    if (!r) return -1;
    *nation = r->nation;
    *squadIndex = r->squadIndex;
    *presence = r->presence;
    *playerControlled = r->playerControlled;
    *word8 = r->word8;
    *triggerKind = r->triggerKind;
    *triggerValue = r->triggerValue;
    *remaining = r->remaining;
    return e;
}

// Code -1 counts the cleared entries.
int16_t CountReinforcementsOfNation(int16_t code) {
    int16_t n = 0;
    for (const Reinforcement& r : g_ReinforcementTable)
        if (r.nation == code) ++n;
    return n;
}

// n counts from 1. With entries 2, 5 and 9 of the nation, n = 2 gives 5; n = 0 or less gives -1,
// because seen is already 1 at the first comparison.
int16_t FindNthReinforcementOfNation(int16_t code, int16_t n) {
    int16_t seen = 0;
    for (int16_t e = 0; e < kReinforcements; ++e)
        if (g_ReinforcementTable[e].nation == code && ++seen == n) return e;
    return -1;
}

int16_t RemoveNthReinforcementOfNation(int16_t code, int16_t n) {
    const int16_t e = FindNthReinforcementOfNation(code, n);
    if (e < 0) return -1;
    // Later entries do not move up, but their ordinals drop by one. With entries 2, 5 and 9,
    // removing the second clears 5 and makes 9 the second, so remove several from the highest n
    // down.
    ClearReinforcement(e);
    return 1;
}

// Takes the trigger off the entries of kind 6 that wait on this token and gives their number. The
// entries stay in the table with their nation, squad and remaining count.
int16_t DropTokenTriggers(int16_t token) {
    int16_t n = 0;
    for (Reinforcement& r : g_ReinforcementTable) {
        if (r.nation < 0 || r.triggerKind != 6 || r.triggerValue != token) continue;
        r.triggerKind = -1;
        r.triggerValue = 0;
        ++n;
    }
    return n;
}

// ---- Byte images -------------------------------------------------------------

template <RecordOf<MissionRecord::Reserved> R, class F>
constexpr void VisitFields(R& r, const F& f) {
    // These offsets count from the start of a Reserved, which the mission record's own visitor
    // places from byte 24 on.
    f(0, r.a);
    f(4, r.b);
    f(6, r.c);
}

template <RecordOf<MissionRecord> R, class F>
constexpr void VisitFields(R& m, const F& f) {
    f(0, m.timeCode);
    f(2, m.hourNow);
    f(4, m.minutesNow);
    f(8, m.turnLimit);
    // turnLimit ends at 10 and the four-byte exitCondition starts at 12; the gap names the two
    // bytes between so that the layout has no hole. The one at 22 does the same before reserved.
    f(10, recbytes::Gap<2>{});
    f(12, m.exitCondition);
    f(16, m.killAllCondition);
    f(20, m.playerNation);
    f(22, recbytes::Gap<2>{});
    f(24, m.reserved);
    f(88, m.reserved88);
    f(90, m.month);
    f(92, m.year);
    f(94, m.reserved94);
    f(96, m.weatherChance);
    f(104, m.weather);
    f(106, m.sideSupport);
    f(202, m.percentA);
    f(204, m.percentB);
    f(206, m.percentC);
}

// Pins the member order before the record is declared to be its own image below; a field moved or
// inserted stops the build instead of shifting the stored bytes.
static_assert(offsetof(Reinforcement, squadIndex) == 2 && offsetof(Reinforcement, word8) == 8 &&
              offsetof(Reinforcement, triggerValue) == 10 && offsetof(Reinforcement, triggered) == 16);
template <>
inline constexpr bool recbytes::kRecordIsImage<Reinforcement> = true;

template <RecordOf<Reinforcement> R, class F>
constexpr void VisitFields(R& r, const F& f) {
    f(0, r.nation);
    f(2, r.squadIndex);
    f(4, r.presence);
    f(6, r.playerControlled);
    f(8, r.word8);
    f(10, r.triggerValue);
    f(12, r.triggerKind);
    f(14, r.remaining);
    f(16, r.triggered);
}

void EncodeMissionRecord(const MissionRecord& m, uint8_t* out) { recbytes::Encode(m, out, kMissionRecordBytes); }
void DecodeMissionRecord(const uint8_t* in, MissionRecord* m) { recbytes::Decode(in, m); }
void EncodeReinforcement(const Reinforcement& r, uint8_t* out) { recbytes::Encode(r, out, kReinforcementBytes); }
void DecodeReinforcement(const uint8_t* in, Reinforcement* r) { recbytes::Decode(in, r); }

// The map body's subset, packed field after field without the record's gaps.
template <RecordOf<MissionRecord> R, class F>
constexpr void VisitMapFields(R& m, const F& f) {
    f(0, m.timeCode);
    f(2, m.hourNow);
    // minutesNow is left out, so turnLimit follows hourNow at once. Without it, weather and the
    // two gaps the map form is 4 + 2 + 4 = 10 bytes shorter than the full one.
    f(4, m.turnLimit);
    f(6, m.exitCondition);
    f(10, m.killAllCondition);
    f(14, m.playerNation);
    f(16, m.reserved);
    f(80, m.reserved88);
    f(82, m.month);
    f(84, m.year);
    f(86, m.reserved94);
    f(88, m.weatherChance);
    f(96, m.sideSupport);
    f(192, m.percentA);
    f(194, m.percentB);
    f(196, m.percentC);
}

static_assert(recbytes::Tiles<MissionRecord>(kMissionRecordBytes));
static_assert(recbytes::Tiles<Reinforcement>(kReinforcementBytes));
static_assert(recbytes::Tiles<MissionRecord>(kMissionRecordMapBytes, [](auto& m, const auto& f) { VisitMapFields(m, f); }));

void EncodeMissionRecordMap(const MissionRecord& m, uint8_t* out) { VisitMapFields(m, recbytes::Put{out}); }
void DecodeMissionRecordMap(const uint8_t* in, MissionRecord* m) { VisitMapFields(*m, recbytes::Get{in}); }

namespace {

constexpr const char* kMissionName = "MissionRecord";

// The fields the map body stores.
int16_t ValidateMissionMapFields(const MissionRecord& m) {
    // The -1 stands where a record number would go, as there is a single mission record. A refusal
    // comes back as 0, which the callers test.
    if (!FieldInRange(m.timeCode, 1, 24)) return RefuseRecord(kMissionName, -1, "timeCode", m.timeCode);
    if (!FieldInRange(m.hourNow, 0, 24)) return RefuseRecord(kMissionName, -1, "hourNow", m.hourNow);
    if (!FieldInRange(m.playerNation, 0, 4)) return RefuseRecord(kMissionName, -1, "playerNation", m.playerNation);
    if (!FieldInRange(m.month, 1, 12)) return RefuseRecord(kMissionName, -1, "month", m.month);
    return 1;
}

// The roster record a reinforcement of a nation code starts from (the
// nation's reinforcement squad), -1 for a code that has none.
int32_t SquadBase(int16_t nation) {
    // Code 3 has no base and falls to the default, like the -1 of a cleared entry.
    switch (nation) {
        case 1: return 64;
        case 2: return 72;
        case 4: return 77;
        default: return -1;
    }
}

}  // namespace

int16_t ValidateMissionRecord(const MissionRecord& m) {
    // The map fields come first, then the two that the map body lacks, minutesNow and weather. A
    // NaN fails both comparisons with 0 and 60, hence the separate finite test, and the value is
    // reported as its bits because it may have no integer form. Exactly 60 passes.
    if (!ValidateMissionMapFields(m)) return 0;
    // The clock adds half a minute a turn and starts a new hour past 60.
    if (!std::isfinite(m.minutesNow) || m.minutesNow < 0 || m.minutesNow > 60)
        return RefuseRecord(kMissionName, -1, "minutesNow bits", std::bit_cast<uint32_t>(m.minutesNow));
    if (!FieldInRange(m.weather, 0, kWeatherKinds - 1)) return RefuseRecord(kMissionName, -1, "weather", m.weather);
    return 1;
}

int16_t ValidateReinforcement(const Reinforcement& r, int32_t e) {
    if (!FieldInRange(r.triggerKind, -1, 6)) return RefuseRecord("Reinforcement", e, "triggerKind", r.triggerKind);
    const int32_t base = SquadBase(r.nation);
    // The sum is checked, not squadIndex by itself: nation 4 with squadIndex 2 means roster record
    // 79, and a negative index passes while the sum is 0 or more. For a nation without a base the
    // index is not looked at.
    if (base >= 0 && !FieldInRange(base + r.squadIndex, 0, kRosterRecords - 1))
        return RefuseRecord("Reinforcement", e, "squadIndex", r.squadIndex);
    return 1;
}

void EncodeMissionBlock(uint8_t* out) { EncodeMissionRecord(g_MissionRecord, out); }

int16_t DecodeMissionBlock(const uint8_t* in) {
    MissionRecord m{};
    DecodeMissionRecord(in, &m);
    if (!ValidateMissionRecord(m)) {
        ReportRecordRefusal("Mission record");
        return 0;
    }
    g_MissionRecord = m;
    return 1;
}

void EncodeMissionMapBlock(uint8_t* out) { EncodeMissionRecordMap(g_MissionRecord, out); }

int16_t DecodeMissionMapBlock(const uint8_t* in) {
    // Starts from the live record because the map body lacks minutesNow and weather; with an empty
    // record here, loading a map would zero them.
    MissionRecord m = g_MissionRecord;
    DecodeMissionRecordMap(in, &m);
    // The full check is not used, since minutesNow and weather come from the live record and say
    // nothing about the image.
    if (!ValidateMissionMapFields(m)) {
        ReportRecordRefusal("Map mission record");
        return 0;
    }
    g_MissionRecord = m;
    return 1;
}

void EncodeReinforcementTable(uint8_t* out) { recbytes::Put{out}(0, g_ReinforcementTable); }

int16_t DecodeReinforcementTable(const uint8_t* in) {
    Reinforcement table[kReinforcements];
    recbytes::Get{in}(0, table);
    for (int e = 0; e < kReinforcements; ++e) {
        // One bad entry refuses the whole table; e goes along so that the refusal can name it.
        if (!ValidateReinforcement(table[e], e)) {
            ReportRecordRefusal("Reinforcement table");
            return 0;
        }
    }
    std::memcpy(g_ReinforcementTable, table, sizeof table);
    return 1;
}

void ResetMissionRecordsForTests() {
    std::memset(&g_MissionRecord, 0, sizeof g_MissionRecord);
    std::memset(g_ReinforcementTable, 0, sizeof g_ReinforcementTable);
}

// The order matters: zeroing comes first because InitMissionRecord skips the reserved fields and
// ClearReinforcement skips triggerValue, which would otherwise carry over from one test to the
// next.
KEZ_REGISTER_TEST_RESET(g_missionRecordsResetRegistered, Records, [] { ResetMissionRecordsForTests(); InitMissionRecord(); ClearAllReinforcements(); });
