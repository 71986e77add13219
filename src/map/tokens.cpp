// Information tokens, reinforcement points, start and medical lists.
#include "map/tokens.h"

#include <cstring>

#include "map/cells.h"
#include "map/characters.h"
#include "map/field_access.h"
#include "platform/platform.h"
#include "records/items.h"

// Keeps the mission's tokens, reinforcement points, start lists and medical list in fixed global
// tables, with lookups by cell, checked access and resets. Tokens and points are free while their
// cell is negative, whereas list entries go by their used flag. Cell searches pack the coordinates
// once through MapCellOf and compare packed values. A token holds two places: location, read
// according to mode, and tokenCell, the cell it is found at. Failed lookups answer -1.
InfoToken g_InfoTokens[kInfoTokens];
ReinforcementPoint g_ReinforcementPoints[kReinforcementPoints];
MapPoint g_StartLists[kStartPlayers][kPointsPerList];
MapPoint g_MedicalList[kPointsPerList];

namespace {

// A cell inside the map, or -1: searches never match the "no cell" value.
int32_t MapCellOf(int16_t x, int16_t y, int16_t level) { return CellAt(x, y, level) ? PackCellIndex(x, y, level) : -1; }

// An n outside the table falls back to -1. ClearInfoToken also stores -1 in mode, range,
// condition, cause and reached, so there a -1 can mean a bad number or a cleared token.
int16_t GetField(int16_t n, int16_t InfoToken::*field) { return FieldOr(InfoTokenAt(n), field, int16_t(-1)); }
int16_t SetField(int16_t n, int16_t InfoToken::*field, int16_t value) { return SetFieldOf(InfoTokenAt(n), field, value); }

int16_t CountUsed(const MapPoint (&list)[kPointsPerList]) {
    int16_t n = 0;
    for (const MapPoint& p : list)
        if (p.used) ++n;
    return n;
}

// k counts from 1 and the result is a position in the list: with entries 0, 3 and 5 used, k = 2
// gives 3. A k below 1 or above the number used gives -1.
int16_t FindNthUsed(const MapPoint (&list)[kPointsPerList], int16_t k) {
    int16_t seen = 0;
    for (int16_t i = 0; i < kPointsPerList; ++i)
        if (list[i].used && ++seen == k) return i;
    return -1;
}

int16_t UnpackEntry(const MapPoint (&list)[kPointsPerList], int16_t i, int16_t* x, int16_t* y, int16_t* level) {
    if (i < 0 || i >= kPointsPerList || !list[i].used || list[i].cell < 0) return -1;
    return UnpackCellIndex(list[i].cell, x, y, level) ? 1 : -1;
}

bool ValidPlayer(int16_t p) { return p >= 0 && p < kStartPlayers; }

}  // namespace

// Compares tokenCell, not location, so a token bound to a character or item is found at the cell
// kept for it. If several share a cell, the lowest number wins.
int16_t FindInfoTokenAtCell(int16_t x, int16_t y, int16_t level) {
    const int32_t p = MapCellOf(x, y, level);
    if (p < 0) return -1;
    for (int16_t n = 0; n < kInfoTokens; ++n)
        if (g_InfoTokens[n].tokenCell == p) return n;
    return -1;
}

int16_t FindFreeInfoToken() {
    for (int16_t n = 0; n < kInfoTokens; ++n)
        if (g_InfoTokens[n].tokenCell < 0) return n;
    return -1;
}

// The result is value itself, even when n is bad or the mode is unknown and nothing gets stored.
int32_t SetInfoTokenLocation(int16_t n, int16_t mode, int32_t value) {
    InfoToken* t = InfoTokenAt(n);
    if (!t) return value;
    switch (mode) {
        case kTokenModeCell:
            t->mode = mode;
            t->location = value;
            t->tokenCell = value;
            break;
        // tokenCell keeps what an earlier call put there. A freshly cleared token bound only to a
        // character still has -1 and counts as free, so its cell has to be set first.
        case kTokenModeCharacter:
            t->mode = mode;
            t->location = value;
            break;
        case kTokenModeItem:
            t->mode = mode;
            t->location = value;
            // The item's location is copied at binding time; a later move of the item does not
            // change it here.
            t->tokenCell = GetItemLocation(int16_t(value));
            break;
        default:
            break;
    }
    return value;
}

// *value is left alone when the mode is none of the three, as on a cleared token. For an item it
// depends on g_CurrentCell at the time of the call.
int16_t GetInfoTokenTarget(int16_t n, int16_t* mode, int32_t* value) {
    const InfoToken* t = InfoTokenAt(n);
    if (!t) return -1;
    *mode = t->mode;
    if (t->mode == kTokenModeItem) {
        *value = GetCellItemOrdinal(int16_t(t->location), g_CurrentCell.x, g_CurrentCell.y, g_CurrentCell.level);
    } else if (t->mode == kTokenModeCell || t->mode == kTokenModeCharacter) {
        // The whole location: a packed cell above level 2 does not fit the
        // 16-bit result.
        *value = t->location;
    }
    return int16_t(t->location);
}

int16_t GetInfoTokenRaw(int16_t n, int16_t* mode, int32_t* value) {
    const InfoToken* t = InfoTokenAt(n);
    if (!t) return -1;
    *mode = t->mode;
    *value = t->location;
    return 1;
}

int16_t GetInfoTokenMode(int16_t n) { return GetField(n, &InfoToken::mode); }
int32_t GetInfoTokenLocation(int16_t n) { return FieldOr(InfoTokenAt(n), &InfoToken::location, -1); }
int16_t GetInfoTokenRange(int16_t n) { return GetField(n, &InfoToken::range); }
int16_t SetInfoTokenRange(int16_t n, int16_t r) { return SetField(n, &InfoToken::range, r); }
int16_t GetInfoTokenCondition(int16_t n) { return GetField(n, &InfoToken::condition); }
int16_t SetInfoTokenCondition(int16_t n, int16_t c) { return SetField(n, &InfoToken::condition, c); }
int16_t GetInfoTokenCause(int16_t n) { return GetField(n, &InfoToken::cause); }
int16_t SetInfoTokenCause(int16_t n, int16_t c) { return SetField(n, &InfoToken::cause, c); }
int16_t IsInfoTokenReached(int16_t n) { return GetField(n, &InfoToken::reached); }
int16_t SetInfoTokenReached(int16_t n, int16_t f) { return SetField(n, &InfoToken::reached, f); }
int16_t IsInfoTokenMet(int16_t n) { return GetField(n, &InfoToken::met); }
int16_t SetInfoTokenMet(int16_t n, int16_t f) { return SetField(n, &InfoToken::met, f); }
int16_t IsInfoTokenDone(int16_t n) { return GetField(n, &InfoToken::done); }
int16_t SetInfoTokenDone(int16_t n, int16_t f) { return SetField(n, &InfoToken::done, f); }
int16_t SetInfoTokenSpare(int16_t n, int16_t v) { return SetField(n, &InfoToken::spare, v); }

int16_t FindReinforcementPointAtCell(int16_t x, int16_t y, int16_t level) {
    const int32_t p = MapCellOf(x, y, level);
    if (p < 0) return -1;
    for (int16_t n = 0; n < kReinforcementPoints; ++n)
        if (g_ReinforcementPoints[n].cell == p) return n;
    return -1;
}

int16_t FindFreeReinforcementPoint() {
    for (int16_t n = 0; n < kReinforcementPoints; ++n)
        if (g_ReinforcementPoints[n].cell < 0) return n;
    return -1;
}

int16_t GetReinforcementPointCell(int16_t n, int16_t* x, int16_t* y, int16_t* level) {
    if (n < 0 || n >= kReinforcementPoints || g_ReinforcementPoints[n].cell < 0) return -1;
    return UnpackCellIndex(g_ReinforcementPoints[n].cell, x, y, level) ? 1 : -1;
}

int16_t GetReinforcementPointTool(int16_t n) {
    if (n < 0 || n >= kReinforcementPoints) return -1;
    const int16_t side = g_ReinforcementPoints[n].side;
    // Sides 7 to 9 map to tools 14 to 16, so side 8 gives 15; another side is passed through
    // unchanged.
    return side >= 7 && side <= 9 ? int16_t(side + 7) : side;
}

// Reverses the mapping of GetReinforcementPointTool: tool 15 counts points of side 8. Free points
// have to be skipped by their cell, because clearing a point leaves its side in place.
int16_t CountReinforcementPoints(int16_t tool) {
    if (tool < 14 || tool > 16) return 0;
    const int16_t side = int16_t(tool - 7);
    int16_t count = 0;
    for (const ReinforcementPoint& p : g_ReinforcementPoints)
        if (p.cell >= 0 && p.side == side) ++count;
    return count;
}

int16_t CountStartPoints(int16_t player) { return ValidPlayer(player) ? CountUsed(g_StartLists[player]) : 0; }

int16_t FindNthStartPoint(int16_t player, int16_t k) {
    return ValidPlayer(player) ? FindNthUsed(g_StartLists[player], k) : -1;
}

int16_t GetStartPoint(int16_t player, int16_t i, int16_t* x, int16_t* y, int16_t* level) {
    return ValidPlayer(player) ? UnpackEntry(g_StartLists[player], i, x, y, level) : -1;
}

int16_t CountMedicalEntries() { return CountUsed(g_MedicalList); }
int16_t FindNthMedicalEntry(int16_t k) { return FindNthUsed(g_MedicalList, k); }
int16_t GetMedicalEntry(int16_t i, int16_t* x, int16_t* y, int16_t* level) {
    return UnpackEntry(g_MedicalList, i, x, y, level);
}

int16_t FindPointInList(const MapPoint (&list)[kPointsPerList], int16_t count, int16_t x, int16_t y, int16_t level) {
    const int32_t p = MapCellOf(x, y, level);
    if (p < 0) return -1;
    // The used test is needed because ClearMapPointLists leaves the old cells behind.
    for (int16_t i = 0; i < count && i < kPointsPerList; ++i)
        if (list[i].used && list[i].cell == p) return i;
    return -1;
}

int16_t FindFreePointInList(const MapPoint (&list)[kPointsPerList], int16_t count) {
    for (int16_t i = 0; i < count && i < kPointsPerList; ++i)
        if (!list[i].used) return i;
    return -1;
}

void ReleaseTokensOfRemovedTargets() {
    for (InfoToken& t : g_InfoTokens) {
        if (t.tokenCell < 0) continue;
        // Looked up for every mode, though the result counts only in item mode, where null or a
        // negative locKind means the item is gone.
        const ItemInstance* item = ItemAt(t.location);
        if ((t.mode == kTokenModeCharacter && IsPlacementSlotUsed(int16_t(t.location)) == 0) ||
            (t.mode == kTokenModeItem && (!item || item->locKind < 0))) {
            // Mode and location change together, since location is read according to mode.
            // tokenCell stays, so the token is still found at the same cell.
            t.mode = kTokenModeCell;
            t.location = t.tokenCell;
        }
    }
}

void ClearInfoToken(int16_t n) {
    InfoToken* t = InfoTokenAt(n);
    if (!t) return;
    t->location = -1;
    t->mode = t->range = t->spare = t->condition = t->cause = -1;
    t->tokenCell = -1;
    // Unlike met and done, reached starts at -1, so it is nonzero on a cleared token.
    t->reached = -1;
    t->met = t->done = 0;
}

void ClearInfoTokens() {
    for (int16_t n = 0; n < kInfoTokens; ++n) ClearInfoToken(n);
}

void ClearReinforcementPoints() {
    for (ReinforcementPoint& p : g_ReinforcementPoints) p.cell = -1;
}

void ClearMapPointLists() {
    for (MapPoint& p : g_MedicalList) p.used = 0;
    for (auto& list : g_StartLists)
        for (MapPoint& p : list) p.used = 0;
}

void ResetMapTokensForTests() {
    // Zero is not the free state here: a tokenCell or cell of 0 is not negative, so the two clear
    // calls must follow the zeroing. The point lists need no such step, since used = 0 already
    // means free.
    std::memset(g_InfoTokens, 0, sizeof(g_InfoTokens));
    ClearInfoTokens();
    std::memset(g_ReinforcementPoints, 0, sizeof(g_ReinforcementPoints));
    ClearReinforcementPoints();
    std::memset(g_StartLists, 0, sizeof(g_StartLists));
    std::memset(g_MedicalList, 0, sizeof(g_MedicalList));
}
KEZ_REGISTER_TEST_RESET(g_tokensResetRegistered, Map, &ResetMapTokensForTests);
