// The soldier record (mission slots) with its byte layout, the two side
// tables kept after the 40 mission slots, and the record-level reset.
// What the game does with a soldier lives above, in the rules.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kMissionSlots = 40;
constexpr int kMeshLocations = 8;
constexpr int kMeshColumns = 4;
constexpr int kMeshRows = 6;
constexpr int kMeshCells = kMeshLocations * kMeshColumns * kMeshRows;   // 192
constexpr int kRosterRecords = 89;
constexpr int kAIEvents = 20;
constexpr int kRanks = 20;   // rank 0..19; -1 none

// One entry of a soldier's AI state queue, 36 bytes. The side is a 16-bit
// value; the 16 bits after it are read by nothing but kept, so a saved game
// gives back every byte.
struct AIEvent {
    uint32_t priority;     // 0
    int32_t state;         // 4
    int16_t side;          // 8
    uint16_t sideHigh;     // 10
    int32_t soldier;       // 12
    int32_t params[5];     // 16
};
static_assert(sizeof(AIEvent) == 36);

// The computer opponent's state ids (`AIEvent::state`). The rules and the
// actions post some of them, so they live beside the event.
enum AIStateId : int32_t {
    kAIPlanTurn = 0,
    kAIReplan = 1,
    kAIUnderFire = 2,       // parameter 0: the shooter
    kAIUnjam = 3,
    kAIReload = 4,
    kAIOutOfAmmo = 5,
    kAIReact = 6,           // parameter 0: the mover
    kAIEndSideTurn = 9,     // 7, 8 and 10 have no handler
    kAIMoveToGoal = 11,
    kAIChangeStance = 12,   // parameter 4: the posture
    kAIPatrolStep = 13,
    kAIEnemySighted = 14,
    kAIChooseTarget = 15,
    kAIAttack = 16,
    kAISurrender = 17,
    kAIDone = 18,
    kAIPursue = 19,
    kAITakeCover = 20,
    kAIPathBlocked = 21,
    kAIChooseEnemy = 22,
    kAINoEffect = 23,       // no effect in role 4, dropped elsewhere
    kAIFirstAid = 24,       // parameter 4: the soldier treated
    kAIWander = 25,
    kAISetUpMachineGun = 26,
    kAITurn = 27,           // parameter 4: the direction
    kAILook = 28,
    kAIFollow = 29,
    kAIResume = 30,
    kAIGrenadeSearch = 31,
    kAIThrowGrenade = 32,
    kAIReadyWeapon = 33,
    kAIDoor = 34,
};

// Priorities of the events posted at fixed levels (a queue takes its highest
// first); follow-up states are posted relative to the handled event's.
enum AIPriority : uint32_t {
    kAIPriorityDirect = 0,       // handed straight to a handler, never queued
    kAIPriorityLast = 1,         // ends a reaction turn once the queue is empty
    kAIPriorityPlan = 2,         // a turn's plan; "done" at the bottom of it
    kAIPriorityReaction = 150,   // under fire, a reaction turn began
    kAIPriorityBlocked = 200,    // no path; out of action in a reaction turn
    kAIPriorityWeapon = 250,     // reload, or set the machine gun up
    kAIPriorityUnjam = 255,
    kAIPriorityOutOfAmmo = 275,
    kAIPriorityWatchZone = 300,  // an enemy came into a watch zone
};

// Postures (`posture`, `restorePosture`): each is also the body's height in
// sub-levels and the path search's move type.
enum SoldierPosture : int16_t { kPostureProne = 1, kPostureKneeling = 2, kPostureStanding = 4 };

// 1,760 bytes; every field at the offset the saved game, the map body and
// the CHARACTER packet use.
struct MsnChar {
    int32_t animAction;           // 0
    int32_t animWeapon;           // 4
    int32_t animMode;             // 8
    int32_t spriteType;           // 12
    double animDrift;             // 16
    char name[128];               // 24
    char note[128];               // 152
    int16_t nationBit;            // 280
    int16_t alliedMask;           // 282
    int16_t rank;                 // 284
    int16_t mayAct;               // 286
    int16_t team;                 // 288
    int16_t playerControlled;     // 290
    int16_t aiType;               // 292
    int16_t baseAP;               // 294
    int16_t ap;                   // 296
    int16_t damage;               // 298
    int32_t medic;                // 300
    int16_t captured;             // 304
    int16_t mapWord;              // 306: carried by map files only
    int16_t portrait;             // 308
    int16_t aimShot;              // 310
    int16_t pointSave;            // 312
    int16_t busy;                 // 314
    int16_t moveMode;             // 316
    int16_t primaryClass;         // 318
    int16_t PT;                   // 320
    int16_t secondaryClass;       // 322
    int16_t ST;                   // 324
    int16_t mesh[kMeshLocations][kMeshColumns][kMeshRows];   // 326
    int16_t heldItem;             // 710
    int16_t removed;              // 712
    int16_t selected;             // 714
    int16_t rosterLink;           // 716
    int16_t MR;                   // 718
    int16_t placeFacing;          // 720
    int16_t squad;                // 722
    int16_t ENC;                  // 724
    char voice[64];               // 726
    int16_t restorePosture;       // 790
    int16_t posture;              // 792
    int16_t vehicleHeading;       // 794
    int16_t facing;               // 796
    int16_t prevCell[3];          // 798
    int16_t cell[3];              // 804: x, y, level
    int16_t bandaged;             // 810
    int16_t treated;              // 812
    int16_t hitAreas;             // 814
    int16_t treatedAreas;         // 816
    int16_t BS;                   // 818
    int16_t INT;                  // 820
    int16_t AG;                   // 822
    int16_t ER;                   // 824
    int16_t penalty;              // 826
    int16_t woundPenalty;         // 828
    int16_t BSINT;                // 830
    int16_t rosterWord;           // 832
    int16_t misconductState[3];   // 834
    int16_t promotionPoints;      // 840
    int16_t bonusPoints;          // 842
    int16_t awards[20];           // 844
    int16_t misconduct;           // 884
    int16_t misconductBase;       // 886
    int16_t reactedTo[40];        // 888
    int32_t aiEventCount;         // 968
    AIEvent aiEvents[kAIEvents];  // 972
    int32_t aiGoalState;          // 1692
    int32_t aiGoal[3];            // 1696
    int32_t aiHome[3];            // 1708
    int32_t aiHomeFacing;         // 1720
    int32_t aiHomePosture;        // 1724
    int32_t aiRange;              // 1728
    int32_t aiTarget;             // 1732
    int32_t aiTurns;              // 1736
    int32_t aiValue;              // 1740
    uint8_t turnMoveMode;         // 1744
    uint8_t acted;                // 1745
    uint8_t padding[6];           // 1746
    uint64_t seenMask;            // 1752
};
static_assert(sizeof(MsnChar) == 1760);
static_assert(offsetof(MsnChar, animDrift) == 16 && offsetof(MsnChar, nationBit) == 280);
static_assert(offsetof(MsnChar, medic) == 300 && offsetof(MsnChar, mesh) == 326);
static_assert(offsetof(MsnChar, heldItem) == 710 && offsetof(MsnChar, voice) == 726);
static_assert(offsetof(MsnChar, facing) == 796 && offsetof(MsnChar, cell) == 804);
static_assert(offsetof(MsnChar, misconductState) == 834 && offsetof(MsnChar, reactedTo) == 888);
static_assert(offsetof(MsnChar, aiEvents) == 972 && offsetof(MsnChar, aiGoalState) == 1692);
static_assert(offsetof(MsnChar, turnMoveMode) == 1744 && offsetof(MsnChar, seenMask) == 1752);

extern MsnChar g_MsnChar[kMissionSlots];
extern int16_t g_PresenceChance[kMissionSlots];
extern int16_t g_PlayerRosterFlags[kMissionSlots];

// The columns and rows each mesh location uses (of 4 and 6).
extern const int16_t kMeshWidth[kMeshLocations];
extern const int16_t kMeshHeight[kMeshLocations];

// Null for a slot outside 0..39.
inline MsnChar* MsnCharAt(int32_t slot) {
    return slot >= 0 && slot < kMissionSlots ? &g_MsnChar[slot] : nullptr;
}

// Sets a soldier's action points outright: the set-up of his points for a
// turn (mission start, turn start, their scaling by wounds and load, the
// allowance a follower is lent) and the debug command. What an action costs
// or gives in play is paid through PrimPayPoints, never set here.
inline void SetTurnPoints(MsnChar& c, int16_t points) { c.ap = points; }

// Empties a slot: the reset values of its state words, every item it
// carries freed, its mesh emptied. A slot outside 0..39 is left alone.
void ResetMsnChar(int16_t slot);
void ResetAllMsnChars();

// ---- Field accessors ---------------------------------------------------------
// Each reads or writes one field of a mission slot (or of a side table) and
// does nothing else. A slot outside 0..39: getters answer -1, setters change
// nothing.
int16_t GetCharPrimaryClass(int16_t n);
void SetCharPrimaryClass(int16_t n, int16_t v);
int16_t GetCharSecondaryClass(int16_t n);
void SetCharSecondaryClass(int16_t n, int16_t v);
int16_t GetCharPlayerControlled(int16_t n);
void SetCharPlayerControlled(int16_t n, int16_t v);
int16_t GetCharRank(int16_t n);
void SetCharRank(int16_t n, int16_t v);
int16_t GetCharNationBit(int16_t n);
void SetCharNationBit(int16_t n, int16_t v);
// The nation number 0..4 of the nationality bit; -1 for a bit that is none
// of the five.
int16_t GetCharNation(int16_t n);
// A number outside 0..4 changes nothing.
void SetCharNation(int16_t n, int16_t nation);
int16_t GetCharPlayerSlot(int16_t n);               // PlayerRosterFlags
void SetCharPlayerSlot(int16_t n, int16_t v);
int16_t GetCharPresenceChance(int16_t n);           // PresenceChance
void SetCharPresenceChance(int16_t n, int16_t v);
int16_t GetCharAIType(int16_t n);
void SetCharAIType(int16_t n, int16_t v);
// The setter stores the value sign-extended to 32 bits; the getter answers
// the low 16 bits.
int16_t GetCharMedic(int16_t n);
void SetCharMedic(int16_t n, int16_t v);
int16_t GetCharENC(int16_t n);
void SetCharENC(int16_t n, int16_t v);
int16_t GetCharPortrait(int16_t n);
void SetCharPortrait(int16_t n, int16_t v);
int16_t GetSoldierFacing(int16_t n);
int16_t GetSoldierPosture(int16_t n);
int16_t GetSoldierMoveMode(int16_t n);
void SetSoldierMoveMode(int16_t n, int16_t v);
int16_t GetSoldierAimShot(int16_t n);
int16_t SetSoldierAimShot(int16_t n, int16_t v);    // 1
int16_t GetSoldierPointSave(int16_t n);
int16_t SetSoldierPointSave(int16_t n, int16_t v);  // 1
void SetCharHeldItem(int16_t n, int16_t item);
// 0..4 give the bits 1, 2, 4, 8, 16; any other value comes back unchanged.
int16_t NationToBit(int16_t nation);
// The other way: the bits 1, 2, 4, 8, 16 give the nation numbers 0..4
// (American, German, Neutral, French, Italian); -1 for any other value.
int16_t NationNumberOfBit(int16_t bit);

// Program-start state: every record zero, the game's reset.
void ResetSoldierRecordsForTests();
