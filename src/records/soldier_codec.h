// The soldier record's byte images: the whole 1,760-byte record (saved game,
// roster block, CHARACTER packet), the map body's 424-byte subset, the
// blocks of 40 mission slots with their two side tables, and the payloads of
// the CHARACTER packet and of the packet that carries the roster-slot flags.
//
// Every block and payload from a file or a peer is checked whole before any
// of it is applied: a refused one changes nothing and is reported once
// (RecordRefusal says why).
#pragma once
#include <cstdint>

#include "records/soldier.h"

constexpr int32_t kMsnCharBytes = 1760;
constexpr int32_t kSideTableBytes = kMissionSlots * 2;                                    // 80
constexpr int32_t kSoldierBlockBytes = kMissionSlots * kMsnCharBytes + 2 * kSideTableBytes;   // 70,560
constexpr int32_t kRosterBlockBytes = kRosterRecords * kMsnCharBytes;                     // 156,640
constexpr int32_t kMsnCharMapBytes = 424;
constexpr int32_t kSoldierMapBlockBytes = kMissionSlots * kMsnCharMapBytes + 2 * kSideTableBytes;   // 17,120
// CHARACTER payload (behind the 16-byte packet header): the slot (s32), four
// bytes not set (written as zero), the record.
constexpr int32_t kCharacterPayloadBytes = 8 + kMsnCharBytes;
// The largest item number a mission slot's mesh may name: 1700 items in a
// saved game or packet, the first 500 in a map.
constexpr int32_t kItemLimitSaved = 1700;
constexpr int32_t kItemLimitMap = 500;

// One record.
void EncodeMsnChar(const MsnChar& c, uint8_t* out);
void DecodeMsnChar(const uint8_t* in, MsnChar* c);
// Records in a row (the roster block: 89 of them).
void EncodeMsnChars(const MsnChar* c, int32_t count, uint8_t* out);
void DecodeMsnChars(const uint8_t* in, int32_t count, MsnChar* c);

// 1 when every index and text of a mission slot is usable: mesh cells and the
// held item -1 or an item number below itemLimit, side, roster link, AI
// target and AI queue count inside their tables, nationality one of the five
// bits or none (-1 or 0), rank -1..19, facings 0..7, texts terminated,
// sight bits only for the 40 slots. 0 otherwise (RecordRefusal names the
// field; slot only names the record in it).
int16_t ValidateMsnChar(const MsnChar& c, int32_t slot, int32_t itemLimit);
// The same for the fields a map carries: mesh cells -1 or below 500, facing,
// nationality and rank.
int16_t ValidateMsnCharMap(const MsnChar& c, int32_t slot);

// The map body's subset, in its order: nationBit, rank, playerControlled,
// aiType, medic, the word at 306, primaryClass, secondaryClass, ENC, facing,
// the four animation words, portrait, the 192 mesh cells. Decoding writes
// only these fields.
void EncodeMsnCharMap(const MsnChar& c, uint8_t* out);
void DecodeMsnCharMap(const uint8_t* in, MsnChar* c);

// The saved game's block: the 40 mission slots, PresenceChance,
// PlayerRosterFlags.
void EncodeSoldierBlock(uint8_t* out);
// 1 applied; 0 refused (nothing changes).
int16_t DecodeSoldierBlock(const uint8_t* in);

// The map body's block: the 40 subsets, PresenceChance, PlayerRosterFlags.
// Loading sets every slot's rosterLink to -1 and keeps every other field.
void EncodeSoldierMapBlock(uint8_t* out);
int16_t DecodeSoldierMapBlock(const uint8_t* in);

// CHARACTER packet payload of one slot (0..39; 0 for another slot).
int16_t EncodeCharacterPayload(int16_t slot, uint8_t* out);
// Copies a received record over its slot: 1, or 0 when the length is not
// kCharacterPayloadBytes, the slot is outside 0..39 or the record is refused.
int16_t ApplyCharacterPayload(const uint8_t* payload, int32_t length);

// The 80-byte payload of the roster-slot flags.
void EncodeRosterFlagsPayload(uint8_t* out);
// 1, or 0 when the length is not 80.
int16_t ApplyRosterFlagsPayload(const uint8_t* payload, int32_t length);
