// The side records' byte images and checks.
#include "records/team.h"

#include <memory>
#include <cstring>

#include "records/action_code.h"
#include "records/bytes.h"
#include "records/game_tables.h"
#include "records/packed_cell.h"
#include "records/refusal.h"
#include "records/soldier.h"
#include "platform/platform.h"

// Holds the table of side records and converts it to and from bytes for the saved table and the
// ACTION packet. Both readers decode into a temporary record, run ValidateTeamRecord on it and
// then overwrite g_TeamTable, so a refusal leaves the table as it was. Two further questions stand
// apart from that check: whether an action code may travel, and whether a record orders soldiers
// of another side. The second depends on the live soldier slots, not just on the record.
TeamRecord g_TeamTable[kSides];
// These three selections are not part of the table's image, so decoding a table leaves them alone.
int16_t CurrentSide = 0;
int16_t ViewingSide = 0;
int16_t g_PlayerViewSide = 0;

static_assert(offsetof(SideMember, soldier) == 4 && offsetof(SideMember, active) == 8);
template <>
inline constexpr bool recbytes::kRecordIsImage<SideMember> = true;

template <RecordOf<SideMember> R, class F>
constexpr void VisitFields(R& m, const F& f) {
    f(0, m.priority);
    f(4, m.soldier);
    f(8, m.active);
}

template <RecordOf<TeamRecord> R, class F>
constexpr void VisitFields(R& t, const F& f) {
    f(0, t.inPlay);
    f(2, t.control);
    f(4, t.soldier);
    f(6, t.action);
    f(8, t.direction);
    f(10, t.targetX);
    f(12, t.targetY);
    f(14, t.targetZ);
    f(16, t.targetSoldier);
    f(18, t.reserved18);
    f(20, t.reactionTurn);
    f(22, t.reserved22);
    f(24, t.explosive);
    f(26, t.fuse);
    f(28, t.number);
    // Two unused bytes put memberCount at a multiple of four, and the gap at 934 puts seenMask at
    // 936, a multiple of eight. The reserved fields at 18 and 22 are real members and are carried
    // along.
    f(30, recbytes::Gap<2>{});
    f(32, t.memberCount);
    f(36, t.members);
    f(516, t.lockedDoors);
    f(772, t.identified);
    f(852, t.nextSighting);
    f(854, t.sightingOrder);
    f(934, recbytes::Gap<2>{});
    f(936, t.seenMask);
    f(944, t.noticedMask);
}

static_assert(recbytes::Tiles<TeamRecord>(kTeamRecordBytes));

void EncodeTeamRecord(const TeamRecord& t, uint8_t* out) { recbytes::Encode(t, out, kTeamRecordBytes); }
void DecodeTeamRecord(const uint8_t* in, TeamRecord* t) { recbytes::Decode(in, t); }

namespace {

constexpr const char* kRecord = "TeamRecord";
constexpr uint64_t kSlotBits = (uint64_t(1) << 40) - 1;
constexpr int32_t kSlots = 40;
constexpr int32_t kExplosiveDefs = 100;

// The orders the action dispatch knows.
bool KnownAction(int16_t code) {
    // Three separate ranges: a code between them is unknown. The test relies on the numeric order
    // of the action codes, so a new one must fall inside a range or extend it.
    return FieldInRange(code, ACTION_NONE, ACTION_TOGGLE_TOF) || FieldInRange(code, ACTION_DEBUG_AP, ACTION_DEBUG_UNIFORM) ||
           FieldInRange(code, ACTION_NEXTMSN, ACTION_EXIT_POPUP);
}

// The support initiations name the queue entry they carry out in `number`.
bool InitiatesSupport(int16_t code) { return FieldInRange(code, ACTION_INITIATE_ARTILLERY_1, ACTION_INITIATE_MEDIC); }

}  // namespace

// Accepts what is left of KnownAction's first range after the eight codes listed here. It is
// narrower than ValidateTeamRecord, which lets every known action pass, including the debug and
// popup ranges.
bool ActionTravels(int16_t code) {
    switch (code) {
    case ACTION_ITEM: case ACTION_MAN_TO_MAN: case ACTION_MAN_TO_CAN: case ACTION_INSPECT: return false;
    case ACTION_SAVEGAME: case ACTION_ENDGAME: case ACTION_LOADGAME: case ACTION_RESTART_MISSION: return false;
    default:
        return KnownAction(code) && !FieldInRange(code, ACTION_DEBUG_AP, ACTION_DEBUG_UNIFORM) &&
               !FieldInRange(code, ACTION_NEXTMSN, ACTION_EXIT_POPUP);
    }
}

int16_t TeamRecordOrdersOwnSoldiers(const TeamRecord& t, int32_t side) {
    auto foreign = [&](int32_t soldier) {
        // A soldier counts as foreign when its slot exists and belongs to a different side. For
        // side 2, a soldier with team 3 is refused, while one with team -1 passes, as does a
        // number without a slot.
        const MsnChar* c = MsnCharAt(soldier);
        return c && c->team >= 0 && c->team != side;
    };
    if (foreign(t.soldier)) return RefuseRecord(kRecord, side, "soldier of another side", t.soldier);
    // The second bound keeps the loop inside members even when memberCount has not been validated.
    for (int32_t i = 0; i < t.memberCount && i < kSideMembers; ++i)
        if (foreign(t.members[i].soldier))
            return RefuseRecord(kRecord, side, "member of another side", t.members[i].soldier);
    return 1;
}

// Looks at the record alone and stops at the first fault; side serves just to name the record in
// the refusal.
int16_t ValidateTeamRecord(const TeamRecord& t, int32_t side) {
    if (!FieldInRange(t.soldier, -1, kSlots - 1)) return RefuseRecord(kRecord, side, "soldier", t.soldier);
    if (!FieldInRange(t.targetSoldier, -1, kSlots - 1)) return RefuseRecord(kRecord, side, "targetSoldier", t.targetSoldier);
    if (!KnownAction(t.action)) return RefuseRecord(kRecord, side, "action", t.action);
    if (!FieldInRange(t.direction, 0, 7)) return RefuseRecord(kRecord, side, "direction", t.direction);
    if (!FieldInRange(t.targetX, 0, kMapWidth - 1)) return RefuseRecord(kRecord, side, "targetX", t.targetX);
    if (!FieldInRange(t.targetY, 0, kMapHeight - 1)) return RefuseRecord(kRecord, side, "targetY", t.targetY);
    if (!FieldInRange(t.targetZ, 0, kMapLevels - 1)) return RefuseRecord(kRecord, side, "targetZ", t.targetZ);
    // Otherwise the number is a debug keyword's argument, range-checked where
    // it is used.
    if (InitiatesSupport(t.action) && !FieldInRange(t.number, 0, kSupportRequests - 1))
        return RefuseRecord(kRecord, side, "number", t.number);
    if (!FieldInRange(t.explosive, -1, kExplosiveDefs - 1)) return RefuseRecord(kRecord, side, "explosive", t.explosive);
    // Must precede the loop below, which trusts the count. Listed members need a real slot, so -1
    // is refused there, though it is allowed for soldier and targetSoldier.
    if (!FieldInRange(t.memberCount, 0, kSideMembers)) return RefuseRecord(kRecord, side, "memberCount", t.memberCount);
    for (int32_t i = 0; i < t.memberCount; ++i)
        if (!FieldInRange(t.members[i].soldier, 0, kSlots - 1))
            return RefuseRecord(kRecord, side, "member soldier", t.members[i].soldier);
    // Readers stop at the first free entry: a door listed after one would be
    // lost to some of them.
    bool free = false;
    // The list must be doors first, then free entries of -1: 12, 40, -1 passes, while 12, -1, 40
    // is refused at 40.
    for (int32_t door : t.lockedDoors) {
        if (door != -1 && !FieldInRange(door, 0, kMapCellCount - 1)) return RefuseRecord(kRecord, side, "locked door", door);
        if (door != -1 && free) return RefuseRecord(kRecord, side, "locked door after a free entry", door);
        free = free || door == -1;
    }
    // The forbidden bits, 40 to 63, are all in the upper half, so that is the part reported.
    if (t.seenMask & ~kSlotBits) return RefuseRecord(kRecord, side, "seenMask", int64_t(t.seenMask >> 32));
    if (t.noticedMask & ~kSlotBits) return RefuseRecord(kRecord, side, "noticedMask", int64_t(t.noticedMask >> 32));
    return 1;
}

void EncodeTeamTable(uint8_t* out) {
    for (int s = 0; s < kSides; ++s) EncodeTeamRecord(g_TeamTable[s], out + s * kTeamRecordBytes);
}

int16_t DecodeTeamTable(const uint8_t* in) {
    // Collects the whole table first, so a bad last side cannot leave the earlier ones replaced.
    std::unique_ptr<TeamRecord[]> table(new TeamRecord[kSides]());
    for (int s = 0; s < kSides; ++s) {
        DecodeTeamRecord(in + s * kTeamRecordBytes, &table[s]);
        if (!ValidateTeamRecord(table[s], s)) {
            ReportRecordRefusal("Side table");
            return 0;
        }
    }
    std::memcpy(g_TeamTable, table.get(), sizeof g_TeamTable);
    return 1;
}

// The payload is the side number, four zero bytes and the record from byte 8. An unknown side
// returns 0 and writes nothing.
int16_t EncodeActionPayload(int32_t side, uint8_t* out) {
    const TeamRecord* t = TeamAt(side);
    if (!t) return 0;
    recbytes::PutS32(out, side);
    recbytes::PutS32(out + 4, 0);
    EncodeTeamRecord(*t, out + 8);
    return 1;
}

int16_t ApplyActionPayload(const uint8_t* payload, int32_t length) {
    if (length != kActionPayloadBytes) {
        RefuseRecord("ACTION packet", -1, "length", length);
        ReportRecordRefusal("ACTION packet");
        return 0;
    }
    const int32_t side = recbytes::GetS32(payload);
    TeamRecord* target = TeamAt(side);
    TeamRecord t{};
    DecodeTeamRecord(payload + 8, &t);
    // ValidateTeamRecord is skipped when the side is unknown, so the reason has to be noted here
    // for the report below.
    if (!target) RefuseRecord("ACTION packet", -1, "side", side);
    if (!target || !ValidateTeamRecord(t, side)) {
        ReportRecordRefusal("ACTION packet");
        return 0;
    }
    *target = t;
    return 1;
}

// Zeroed records name soldier 0 and door cell 0, not the -1 that stands for none, so a test that
// needs empty entries must set them itself.
void ResetTeamRecordsForTests() {
    std::memset(g_TeamTable, 0, sizeof g_TeamTable);
    CurrentSide = ViewingSide = g_PlayerViewSide = 0;
}
KEZ_REGISTER_TEST_RESET(g_teamRecordsResetRegistered, Records, &ResetTeamRecordsForTests);
