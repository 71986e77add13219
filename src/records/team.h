// The side (team) records: one per side 0..39, the hand-over point of every
// order and what the side knows (whom it sees, has identified, spotted in
// which order). A record is a wire and save format of 952 bytes.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kSides = 40;

struct SideMember {
    int32_t priority;
    int32_t soldier;
    int32_t active;
};
static_assert(sizeof(SideMember) == 12);

struct TeamRecord {
    int16_t inPlay;              // 0
    int16_t control;             // 2: 0 computer, 1 human here, 2 human elsewhere
    int16_t soldier;             // 4
    int16_t action;              // 6
    int16_t direction;           // 8
    int16_t targetX;             // 10
    int16_t targetY;             // 12
    int16_t targetZ;             // 14
    int16_t targetSoldier;       // 16
    int16_t reserved18;          // 18
    int16_t reactionTurn;        // 20
    int16_t reserved22;          // 22
    int16_t explosive;           // 24
    int16_t fuse;                // 26
    int16_t number;              // 28
    uint8_t padding0[2];         // 30
    int32_t memberCount;         // 32
    SideMember members[40];      // 36
    int32_t lockedDoors[64];     // 516
    int16_t identified[40];      // 772
    int16_t nextSighting;        // 852
    int16_t sightingOrder[40];   // 854
    uint8_t padding1[2];         // 934
    uint64_t seenMask;           // 936
    uint64_t noticedMask;        // 944
};
static_assert(sizeof(TeamRecord) == 952);
static_assert(offsetof(TeamRecord, lockedDoors) == 516 && offsetof(TeamRecord, identified) == 772);
static_assert(offsetof(TeamRecord, nextSighting) == 852 && offsetof(TeamRecord, seenMask) == 936);

extern TeamRecord g_TeamTable[kSides];
extern int32_t g_CurrentSide;
extern int32_t g_ViewingSide;

// Null for a side outside 0..39.
inline TeamRecord* TeamAt(int32_t side) { return side >= 0 && side < kSides ? &g_TeamTable[side] : nullptr; }

// Program-start state: every record zero, sides 0.
void ResetTeamRecordsForTests();
