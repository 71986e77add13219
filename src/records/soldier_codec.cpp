// The soldier record's byte images and their checks.
#include "records/soldier_codec.h"

#include <cstring>
#include <memory>

#include "records/bytes.h"
#include "records/refusal.h"

// Turns soldier records into fixed byte images and back, for saved games, map bodies and packets.
// A list of offsets and fields describes each image, and compile-time checks hold the lists to
// their image sizes. The block and CHARACTER readers decode into temporary records, validate
// those, and then write to g_MsnChar. Validators note the reason with RefuseRecord and return 0;
// the outer reader then calls ReportRecordRefusal. In a block the two side tables follow the forty
// slots and are read after the slots have passed.
static_assert(offsetof(AIEvent, state) == 4 && offsetof(AIEvent, side) == 8 && offsetof(AIEvent, sideHigh) == 10 &&
              offsetof(AIEvent, soldier) == 12 && offsetof(AIEvent, params) == 16);
// Marks AIEvent as having the same layout in memory as in its byte image, which the offsets
// asserted above back up. Moving a field means changing those asserts and the list below as well.
template <>
inline constexpr bool recbytes::kRecordIsImage<AIEvent> = true;

template <RecordOf<AIEvent> R, class F>
constexpr void VisitFields(R& e, const F& f) {
    f(0, e.priority);
    f(4, e.state);
    f(8, e.side);
    f(10, e.sideHigh);
    f(12, e.soldier);
    f(16, e.params);
}

// The offsets are the stored format, so a moved or resized field changes every saved record.
// Widths follow from the next entry: name runs from 24 to 152, which is 128 bytes, and the mesh
// from 326 to 710, which is 192 cells of two bytes.
template <RecordOf<MsnChar> R, class F>
constexpr void VisitFields(R& c, const F& f) {
    f(0, c.animAction);
    f(4, c.animWeapon);
    f(8, c.animMode);
    f(12, c.spriteType);
    f(16, c.animDrift);
    f(24, c.name);
    f(152, c.note);
    f(280, c.nationBit);
    f(282, c.alliedMask);
    f(284, c.rank);
    f(286, c.mayAct);
    f(288, c.team);
    f(290, c.playerControlled);
    f(292, c.aiType);
    f(294, c.baseAP);
    f(296, c.ap);
    f(298, c.damage);
    f(300, c.medic);
    f(304, c.captured);
    f(306, c.mapWord);
    f(308, c.portrait);
    f(310, c.aimShot);
    f(312, c.pointSave);
    f(314, c.busy);
    f(316, c.moveMode);
    f(318, c.primaryClass);
    f(320, c.PT);
    f(322, c.secondaryClass);
    f(324, c.ST);
    f(326, c.mesh);
    f(710, c.heldItem);
    f(712, c.removed);
    f(714, c.selected);
    f(716, c.rosterLink);
    f(718, c.MR);
    f(720, c.placeFacing);
    f(722, c.squad);
    f(724, c.ENC);
    f(726, c.voice);
    f(790, c.restorePosture);
    f(792, c.posture);
    f(794, c.vehicleHeading);
    f(796, c.facing);
    f(798, c.prevCell);
    f(804, c.cell);
    f(810, c.bandaged);
    f(812, c.treated);
    f(814, c.hitAreas);
    f(816, c.treatedAreas);
    f(818, c.BS);
    f(820, c.INT);
    f(822, c.AG);
    f(824, c.ER);
    f(826, c.penalty);
    f(828, c.woundPenalty);
    f(830, c.BSINT);
    f(832, c.rosterWord);
    f(834, c.misconductState);
    f(840, c.promotionPoints);
    f(842, c.bonusPoints);
    f(844, c.awards);
    f(884, c.misconduct);
    f(886, c.misconductBase);
    f(888, c.reactedTo);
    f(968, c.aiEventCount);
    f(972, c.aiEvents);
    f(1692, c.aiGoalState);
    f(1696, c.aiGoal);
    f(1708, c.aiHome);
    f(1720, c.aiHomeFacing);
    f(1724, c.aiHomePosture);
    f(1728, c.aiRange);
    f(1732, c.aiTarget);
    f(1736, c.aiTurns);
    f(1740, c.aiValue);
    f(1744, c.turnMoveMode);
    f(1745, c.acted);
    // acted is a single byte at 1745, so six bytes stay unused before the 8-byte seenMask at 1752,
    // a multiple of eight. Naming the gap keeps the list continuous.
    f(1746, recbytes::Gap<6>{});
    f(1752, c.seenMask);
}

// The map body's subset, packed field after field without the record's gaps.
template <RecordOf<MsnChar> R, class F>
constexpr void VisitMapFields(R& c, const F& f) {
    f(0, c.nationBit);
    f(2, c.rank);
    f(4, c.playerControlled);
    f(6, c.aiType);
    f(8, c.medic);
    f(12, c.mapWord);
    f(14, c.primaryClass);
    f(16, c.secondaryClass);
    f(18, c.ENC);
    f(20, c.facing);
    // The order differs from the full record: facing comes before the animation words here. At
    // offset 22 these four-byte values are not aligned, so the image cannot be overlaid with a
    // struct and has to go field by field.
    f(22, c.animAction);
    f(26, c.animWeapon);
    f(30, c.animMode);
    f(34, c.spriteType);
    f(38, c.portrait);
    f(40, c.mesh);
}

// The build stops here when a list no longer matches its image size. In the map list, for example,
// the mesh starts at 40 and takes 384 bytes, which ends it at 424.
static_assert(recbytes::Tiles<MsnChar>(kMsnCharBytes));
static_assert(recbytes::Tiles<AIEvent>(sizeof(AIEvent)));
static_assert(recbytes::Tiles<MsnChar>(kMsnCharMapBytes, [](auto& c, const auto& f) { VisitMapFields(c, f); }));

void EncodeMsnChar(const MsnChar& c, uint8_t* out) { recbytes::Encode(c, out, kMsnCharBytes); }
void DecodeMsnChar(const uint8_t* in, MsnChar* c) { recbytes::Decode(in, c); }

// Records are packed at a stride of 1,760 bytes, so out needs count times that much room. A count
// of zero or less writes nothing.
void EncodeMsnChars(const MsnChar* c, int32_t count, uint8_t* out) {
    for (int32_t i = 0; i < count; ++i) EncodeMsnChar(c[i], out + i * kMsnCharBytes);
}

// Overwrites the destination records directly and checks nothing, so a caller that must be able to
// refuse the data passes a temporary array, as DecodeSoldierBlock does.
void DecodeMsnChars(const uint8_t* in, int32_t count, MsnChar* c) {
    for (int32_t i = 0; i < count; ++i) DecodeMsnChar(in + i * kMsnCharBytes, &c[i]);
}

namespace {

constexpr const char* kRecord = "MsnChar";

// Returns 1 for a usable mesh; otherwise it refuses the record with the first bad cell's value.
int16_t ValidateMesh(const MsnChar& c, int32_t slot, int32_t itemLimit) {
    const int16_t* cells = &c.mesh[0][0][0];
    // A cell is -1 or an item below the limit: cell + 1 from 0 to the limit,
    // one unsigned compare. Checked over the whole mesh without an early
    // exit, the loop runs in whole vectors; the first fault is looked for
    // only in a mesh that has one.
    if (itemLimit > 0 && itemLimit < 0x8000) {
        // With a limit of 500, cell -1 becomes 0 and 499 becomes 500, which both pass; 500 becomes
        // 501 and -2 wraps to 65535, which both fail. A limit below 0x8000 is needed because
        // wrapped negative cells start at 32769 and must stay above it.
        const uint16_t limit = uint16_t(itemLimit);
        uint16_t over = 0;
        for (int i = 0; i < kMeshCells; ++i) over |= uint16_t(uint16_t(cells[i] + 1) > limit);
        if (!over) return 1;
    }
    // Reached when the fast pass found a fault, or when the limit is outside its range. With a
    // limit of 0 any cell other than -1 is refused.
    for (int i = 0; i < kMeshCells; ++i)
        if (cells[i] != -1 && !FieldInRange(cells[i], 0, itemLimit - 1)) return RefuseRecord(kRecord, slot, "mesh cell", cells[i]);
    return 1;
}

// One of the five nationality bits, or none: -1 in a slot emptied by its
// reset, 0 in a slot no map or mission has used since the program started.
bool ValidNationBit(int16_t bit) {
    return bit == -1 || bit == 0 || bit == 1 || bit == 2 || bit == 4 || bit == 8 || bit == 16;
}

// Nationality and rank choose the rows of the rating and title tables.
int16_t ValidateNationAndRank(const MsnChar& c, int32_t slot) {
    // A combination of bits, such as 3, is refused: a soldier has one nationality at most.
    if (!ValidNationBit(c.nationBit)) return RefuseRecord(kRecord, slot, "nationBit", c.nationBit);
    if (!FieldInRange(c.rank, -1, kRanks - 1)) return RefuseRecord(kRecord, slot, "rank", c.rank);
    return 1;
}

// An AI goal or home cell: each coordinate inside the 130 x 100 x 7 map, or
// -1 (none).
bool ValidAICell(const int32_t* cell) {
    return FieldInRange(cell[0], -1, 129) && FieldInRange(cell[1], -1, 99) && FieldInRange(cell[2], -1, 6);
}

// Sight masks name the 40 mission slots only.
constexpr uint64_t kSlotBits = (uint64_t(1) << kMissionSlots) - 1;

}  // namespace

int16_t ValidateMsnCharMap(const MsnChar& c, int32_t slot) {
    // ValidateMesh has already noted the cell at fault, so this returns 0 without a second
    // RefuseRecord. ValidateNationAndRank below is passed through in the same way.
    if (!ValidateMesh(c, slot, kItemLimitMap)) return 0;
    if (!FieldInRange(c.facing, 0, 7)) return RefuseRecord(kRecord, slot, "facing", c.facing);
    return ValidateNationAndRank(c, slot);
}

// Stops at the first fault, so the order of the checks decides which field is named when several
// are bad. The slot number goes into the refusal and is not checked here.
int16_t ValidateMsnChar(const MsnChar& c, int32_t slot, int32_t itemLimit) {
    using recbytes::Terminated;
    if (!Terminated(c.name, sizeof c.name)) return RefuseRecord(kRecord, slot, "name without its end", 0);
    if (!Terminated(c.note, sizeof c.note)) return RefuseRecord(kRecord, slot, "note without its end", 0);
    if (!Terminated(c.voice, sizeof c.voice)) return RefuseRecord(kRecord, slot, "voice without its end", 0);
    if (!ValidateMesh(c, slot, itemLimit)) return 0;
    if (c.heldItem != -1 && !FieldInRange(c.heldItem, 0, itemLimit - 1)) return RefuseRecord(kRecord, slot, "heldItem", c.heldItem);
    if (!FieldInRange(c.team, -1, kMissionSlots - 1)) return RefuseRecord(kRecord, slot, "team", c.team);
    if (!FieldInRange(c.rosterLink, -1, kRosterRecords - 1)) return RefuseRecord(kRecord, slot, "rosterLink", c.rosterLink);
    if (!ValidateNationAndRank(c, slot)) return 0;
    if (!FieldInRange(c.facing, 0, 7)) return RefuseRecord(kRecord, slot, "facing", c.facing);
    if (!FieldInRange(c.placeFacing, 0, 7)) return RefuseRecord(kRecord, slot, "placeFacing", c.placeFacing);
    // Has to come before the loop below, which uses the count as its bound on aiEvents. A count
    // equal to kAIEvents is a full queue and passes; entries beyond the count are not examined.
    if (!FieldInRange(c.aiEventCount, 0, kAIEvents)) return RefuseRecord(kRecord, slot, "aiEventCount", c.aiEventCount);
    if (!FieldInRange(c.aiTarget, -1, kMissionSlots - 1)) return RefuseRecord(kRecord, slot, "aiTarget", c.aiTarget);
    // Queued AI events name the side whose record their order is written to
    // and the soldier whose queue holds them.
    for (int32_t i = 0; i < c.aiEventCount; ++i) {
        const AIEvent& e = c.aiEvents[i];
        if (!FieldInRange(e.side, 0, kMissionSlots - 1)) return RefuseRecord(kRecord, slot, "aiEvent side", e.side);
        if (!FieldInRange(e.soldier, 0, kMissionSlots - 1)) return RefuseRecord(kRecord, slot, "aiEvent soldier", e.soldier);
    }
    if (!ValidAICell(c.aiGoal)) return RefuseRecord(kRecord, slot, "aiGoal", c.aiGoal[0]);
    if (!ValidAICell(c.aiHome)) return RefuseRecord(kRecord, slot, "aiHome", c.aiHome[0]);
    // Bits 40 to 63 are the forbidden ones and lie in the upper half of the mask, so that half is
    // reported: a stray bit 40 shows up as 256.
    if (c.seenMask & ~kSlotBits) return RefuseRecord(kRecord, slot, "seenMask", int64_t(c.seenMask >> 32));
    return 1;
}

// The same list serves both directions: Put visits a const record and writes to out, while Get
// visits a mutable one and fills it from in.
void EncodeMsnCharMap(const MsnChar& c, uint8_t* out) { VisitMapFields(c, recbytes::Put{out}); }
void DecodeMsnCharMap(const uint8_t* in, MsnChar* c) { VisitMapFields(*c, recbytes::Get{in}); }

namespace {

constexpr int32_t kSlotsBytes = kMissionSlots * kMsnCharBytes;
constexpr int32_t kMapSlotsBytes = kMissionSlots * kMsnCharMapBytes;

// Writes 160 bytes: forty presence chances of two bytes each, then forty roster flags.
// DecodeSideTables must keep the same order. The tables start at byte 70,400 of a saved block and
// at 16,960 of a map block.
void EncodeSideTables(uint8_t* out) {
    recbytes::PutS16s(out, g_PresenceChance, kMissionSlots);
    recbytes::PutS16s(out + kSideTableBytes, g_PlayerRosterFlags, kMissionSlots);
}

void DecodeSideTables(const uint8_t* in) {
    recbytes::GetS16s(in, g_PresenceChance, kMissionSlots);
    recbytes::GetS16s(in + kSideTableBytes, g_PlayerRosterFlags, kMissionSlots);
}

}  // namespace

void EncodeSoldierBlock(uint8_t* out) {
    EncodeMsnChars(g_MsnChar, kMissionSlots, out);
    EncodeSideTables(out + kSlotsBytes);
}

int16_t DecodeSoldierBlock(const uint8_t* in) {
    // Read into a copy first: a refused block leaves the slots as they were.
    std::unique_ptr<MsnChar[]> slots(new MsnChar[kMissionSlots]());
    // All forty records are decoded before the first is checked. The copy lives on the heap
    // because it takes about 70 KB.
    DecodeMsnChars(in, kMissionSlots, slots.get());
    for (int32_t s = 0; s < kMissionSlots; ++s)
        if (!ValidateMsnChar(slots[s], s, kItemLimitSaved)) {
            ReportRecordRefusal("Soldier block");
            return 0;
        }
    // From here on nothing can refuse the block, so the slots and the side tables change together.
    std::memcpy(g_MsnChar, slots.get(), sizeof g_MsnChar);
    DecodeSideTables(in + kSlotsBytes);
    return 1;
}

void EncodeSoldierMapBlock(uint8_t* out) {
    for (int32_t s = 0; s < kMissionSlots; ++s) EncodeMsnCharMap(g_MsnChar[s], out + s * kMsnCharMapBytes);
    EncodeSideTables(out + kMapSlotsBytes);
}

int16_t DecodeSoldierMapBlock(const uint8_t* in) {
    // Only the subset's indexes are checked here: the rest of each slot is
    // what the engine's reset left.
    for (int32_t s = 0; s < kMissionSlots; ++s) {
        // Each subset is decoded into a fresh zeroed record, so the check sees the map's values
        // and nothing left in the live slot.
        MsnChar c{};
        DecodeMsnCharMap(in + s * kMsnCharMapBytes, &c);
        if (!ValidateMsnCharMap(c, s)) {
            ReportRecordRefusal("Map soldiers");
            return 0;
        }
    }
    // A second pass decodes straight into the live slots, which keeps the fields outside the
    // subset. Merging it with the first pass would leave earlier slots changed when a later one is
    // refused.
    for (int32_t s = 0; s < kMissionSlots; ++s) {
        DecodeMsnCharMap(in + s * kMsnCharMapBytes, &g_MsnChar[s]);
        // The subset has no roster link, so a link from before the load would otherwise survive
        // and tie the new soldier to an old roster record.
        g_MsnChar[s].rosterLink = -1;
    }
    DecodeSideTables(in + kMapSlotsBytes);
    return 1;
}

// Leaves out untouched and returns 0 when the slot has no record; otherwise it fills
// kCharacterPayloadBytes, which is 1,768 bytes.
int16_t EncodeCharacterPayload(int16_t slot, uint8_t* out) {
    const MsnChar* c = MsnCharAt(slot);
    if (!c) return 0;
    recbytes::PutS32(out, slot);
    recbytes::PutS32(out + 4, 0);
    EncodeMsnChar(*c, out + 8);
    return 1;
}

int16_t ApplyCharacterPayload(const uint8_t* payload, int32_t length) {
    // Comes before any read, since the slot and the record are taken from fixed places in the
    // payload.
    if (length != kCharacterPayloadBytes) {
        RefuseRecord("CHARACTER packet", -1, "length", length);
        ReportRecordRefusal("CHARACTER packet");
        return 0;
    }
    const int32_t slot = recbytes::GetS32(payload);
    MsnChar* target = MsnCharAt(slot);
    MsnChar c{};
    DecodeMsnChar(payload + 8, &c);
    // Notes the bad slot number here because the test below skips ValidateMsnChar when there is no
    // target. Both kinds of failure then share one report.
    if (!target) RefuseRecord("CHARACTER packet", -1, "slot", slot);
    if (!target || !ValidateMsnChar(c, slot, kItemLimitSaved)) {
        ReportRecordRefusal("CHARACTER packet");
        return 0;
    }
    *target = c;
    return 1;
}

void EncodeRosterFlagsPayload(uint8_t* out) { recbytes::PutS16s(out, g_PlayerRosterFlags, kMissionSlots); }

int16_t ApplyRosterFlagsPayload(const uint8_t* payload, int32_t length) {
    // The read below takes forty 16-bit values, so the payload must have exactly 80 bytes; a
    // shorter one would be read past its end.
    if (length != kSideTableBytes) {
        RefuseRecord("Roster flags packet", -1, "length", length);
        ReportRecordRefusal("Roster flags packet");
        return 0;
    }
    recbytes::GetS16s(payload, g_PlayerRosterFlags, kMissionSlots);
    return 1;
}
