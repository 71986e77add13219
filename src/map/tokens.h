// Information tokens (the mission's goals and triggers), reinforcement
// points, the four multiplayer start lists and the medical entry list.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kInfoTokens = 40;
constexpr int kReinforcementPoints = 40;
constexpr int kStartPlayers = 4;
constexpr int kPointsPerList = 8;

constexpr int16_t kTokenModeCell = 0;
constexpr int16_t kTokenModeCharacter = 5;
constexpr int16_t kTokenModeItem = 9;

// 28 bytes, the saved game's image.
struct InfoToken {
    int32_t location;    // packed cell (mode 0), character (5), item (9)
    int16_t mode;
    int16_t range;
    int16_t spare;
    int16_t condition;
    int16_t cause;
    uint8_t reserved0[2];
    int32_t tokenCell;   // where the token stands; -1 free
    int16_t reached;
    int16_t met;
    int16_t done;
    uint8_t reserved1[2];
};
static_assert(sizeof(InfoToken) == 28);
static_assert(offsetof(InfoToken, tokenCell) == 16 && offsetof(InfoToken, done) == 24);

// 8 bytes.
struct ReinforcementPoint {
    int32_t cell;   // -1 free
    int16_t side;   // token sprite: 7 American, 8 German, 9 neutral
    uint8_t reserved[2];
};
static_assert(sizeof(ReinforcementPoint) == 8);

// 8 bytes.
struct MapPoint {
    int32_t cell;
    int16_t used;
    uint8_t reserved[2];
};
static_assert(sizeof(MapPoint) == 8);

extern InfoToken g_InfoTokens[kInfoTokens];
extern ReinforcementPoint g_ReinforcementPoints[kReinforcementPoints];
extern MapPoint g_StartLists[kStartPlayers][kPointsPerList];
extern MapPoint g_MedicalList[kPointsPerList];

inline InfoToken* InfoTokenAt(int32_t n) { return n >= 0 && n < kInfoTokens ? &g_InfoTokens[n] : nullptr; }

// ---- Information tokens (n outside 0..39: getters -1, setters nothing) ------
int16_t FindInfoTokenAtCell(int16_t x, int16_t y, int16_t level);
int16_t FindFreeInfoToken();
int32_t SetInfoTokenLocation(int16_t n, int16_t mode, int32_t value);
// The mode, and as result the location's low 16 bits; the 32-bit output
// gets the item's ordinal on the current cell (mode 9) or the whole location
// (modes 0 and 5).
int16_t GetInfoTokenTarget(int16_t n, int16_t* mode, int32_t* value);
int16_t GetInfoTokenRaw(int16_t n, int16_t* mode, int32_t* value);
int16_t GetInfoTokenMode(int16_t n);
int32_t GetInfoTokenLocation(int16_t n);
int16_t GetInfoTokenRange(int16_t n);
int16_t SetInfoTokenRange(int16_t n, int16_t r);
int16_t GetInfoTokenCondition(int16_t n);
int16_t SetInfoTokenCondition(int16_t n, int16_t c);
int16_t GetInfoTokenCause(int16_t n);
int16_t SetInfoTokenCause(int16_t n, int16_t c);
int16_t IsInfoTokenReached(int16_t n);
int16_t SetInfoTokenReached(int16_t n, int16_t f);
int16_t IsInfoTokenMet(int16_t n);
int16_t SetInfoTokenMet(int16_t n, int16_t f);
int16_t IsInfoTokenDone(int16_t n);
int16_t SetInfoTokenDone(int16_t n, int16_t f);
int16_t SetInfoTokenSpare(int16_t n, int16_t v);

// ---- Reinforcement points ------------------------------------------------------
int16_t FindReinforcementPointAtCell(int16_t x, int16_t y, int16_t level);
int16_t FindFreeReinforcementPoint();
int16_t GetReinforcementPointCell(int16_t n, int16_t* x, int16_t* y, int16_t* level);
int16_t GetReinforcementPointTool(int16_t n);
int16_t CountReinforcementPoints(int16_t tool);

// ---- Start points and medical entries --------------------------------------------
int16_t CountStartPoints(int16_t player);
int16_t FindNthStartPoint(int16_t player, int16_t k);
int16_t GetStartPoint(int16_t player, int16_t i, int16_t* x, int16_t* y, int16_t* level);
int16_t CountMedicalEntries();
int16_t FindNthMedicalEntry(int16_t k);
int16_t GetMedicalEntry(int16_t i, int16_t* x, int16_t* y, int16_t* level);
// count is limited to the list's 8 entries.
int16_t FindPointInList(const MapPoint (&list)[kPointsPerList], int16_t count, int16_t x, int16_t y, int16_t level);
int16_t FindFreePointInList(const MapPoint (&list)[kPointsPerList], int16_t count);

// ---- Reset steps ---------------------------------------------------------------
void ClearInfoToken(int16_t n);
// The builder's deletes: a token bound to a character or an item that is no
// longer there goes back to the cell it lies on. Left bound it would name
// an empty slot or item number (an objective nobody can meet) and pass to
// the next character or item that takes it.
void ReleaseTokensOfRemovedTargets();
void ClearInfoTokens();
void ClearReinforcementPoints();
void ClearMapPointLists();
// Every token, reinforcement point and map point list emptied (tests).
void ResetMapTokensForTests();
