// The side (team) records: one per side of a mission, the hand-over point of
// every order and what the side knows. The record is the payload of the
// network ACTION packet and the saved game holds the whole table, so its
// byte image is fixed.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kSides = 40;
constexpr int kSideMembers = 40;
constexpr int kLockedDoors = 64;

// 12 bytes: an entry of the computer opponent's member list.
struct SideMember {
    int32_t priority;   // -1 in a free entry
    int32_t soldier;    // -1 in a free entry
    int32_t active;
};
static_assert(sizeof(SideMember) == 12);

// Who plays a side (`control`).
enum SideControl : int16_t {
    kControlComputer = 0,
    kControlHuman = 1,    // a player at this machine
    kControlRemote = 2,   // a player at another machine of a network game
};

// 952 bytes.
struct TeamRecord {
    int16_t inPlay;                          // 0
    int16_t control;                         // 2: SideControl
    int16_t soldier;                         // 4: acting soldier, -1 none
    int16_t action;                          // 6: pending ACTION code
    int16_t direction;                       // 8
    int16_t targetX;                         // 10
    int16_t targetY;                         // 12
    int16_t targetZ;                         // 14
    int16_t targetSoldier;                   // 16
    int16_t reserved18;                      // 18
    int16_t reactionTurn;                    // 20
    int16_t reserved22;                      // 22
    int16_t explosive;                       // 24: EXPLOSIVES definition index
    int16_t fuse;                            // 26
    int16_t number;                          // 28
    uint8_t pad30[2];                        // 30
    int32_t memberCount;                     // 32
    SideMember members[kSideMembers];        // 36
    int32_t lockedDoors[kLockedDoors];       // 516: packed cells, -1 free
    int16_t identified[kSides];              // 772
    int16_t nextSighting;                    // 852
    int16_t sightingOrder[kSides];           // 854
    uint8_t pad934[2];                       // 934
    uint64_t seenMask;                       // 936
    uint64_t noticedMask;                    // 944
};
static_assert(sizeof(TeamRecord) == 952);
static_assert(offsetof(TeamRecord, memberCount) == 32 && offsetof(TeamRecord, members) == 36);
static_assert(offsetof(TeamRecord, lockedDoors) == 516 && offsetof(TeamRecord, identified) == 772);
static_assert(offsetof(TeamRecord, nextSighting) == 852 && offsetof(TeamRecord, sightingOrder) == 854);
static_assert(offsetof(TeamRecord, seenMask) == 936 && offsetof(TeamRecord, noticedMask) == 944);

extern TeamRecord g_TeamTable[kSides];
// The side whose turn it is, and the side whose view this machine shows.
extern int16_t CurrentSide;
extern int16_t ViewingSide;
// The player's own view: the viewing side as it stands when the view does
// not go with the computer's soldiers through their turns. What a step does
// depends on whether the player sees it, never on where the view follows.
extern int16_t g_PlayerViewSide;

// Null for a side outside 0..39.
inline TeamRecord* TeamAt(int32_t side) { return side >= 0 && side < kSides ? &g_TeamTable[side] : nullptr; }
// True when the computer plays the side; false for a side outside the table.
inline bool ComputerSide(int32_t side) {
    const TeamRecord* t = TeamAt(side);
    return t && t->control == kControlComputer;
}

constexpr int32_t kTeamRecordBytes = 952;
constexpr int32_t kTeamTableBytes = kSides * kTeamRecordBytes;   // 38,080
// ACTION payload (behind the 16-byte packet header): the side (s32), four
// bytes not set (written as zero), the record.
constexpr int32_t kActionPayloadBytes = 8 + kTeamRecordBytes;

void EncodeTeamRecord(const TeamRecord& t, uint8_t* out);
void DecodeTeamRecord(const uint8_t* in, TeamRecord* t);
// 1 when the acting and target soldiers, the order code, the direction, the
// target cell, the explosive, a support order's queue entry, the member list
// and the locked doors (used entries first) name what exists, and the masks
// name only the 40 slots; 0 otherwise (RecordRefusal names the field).
int16_t ValidateTeamRecord(const TeamRecord& t, int32_t side);
// Whether a side's order travels to the other machines of a network game:
// the orders its turn loop carries out on every machine. The exchange
// screens' orders (21, 22, 23, 57) travel as remote events; the debug
// orders (80-82) are never given in one; the screen and flow codes (save
// 7, end game 56, load 58, restart 60, next mission 97, game over 98, game
// menu 99, popup closed 100) concern only the machine whose player gave
// them.
bool ActionTravels(int16_t code);
// 1 when a side's record orders only that side's own soldiers (the acting
// soldier and every member, by the teams of the mission soldier records; a
// soldier of no side is nobody's); 0 otherwise, the field named as
// ValidateTeamRecord does.
int16_t TeamRecordOrdersOwnSoldiers(const TeamRecord& t, int32_t side);

// The saved game's table. Decoding checks all 40 first: 1 applied, 0
// refused (nothing changes; reported once).
void EncodeTeamTable(uint8_t* out);
int16_t DecodeTeamTable(const uint8_t* in);

// ACTION payload of one side (0 for a side outside 0..39).
int16_t EncodeActionPayload(int32_t side, uint8_t* out);
// Copies a received record over its side's: 1, or 0 when the length is not
// kActionPayloadBytes, the side is outside 0..39 or the record is refused.
int16_t ApplyActionPayload(const uint8_t* payload, int32_t length);

// Program-start state: every record zero, both sides 0.
void ResetTeamRecordsForTests();
