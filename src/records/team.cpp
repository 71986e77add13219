// The side table.
#include "records/team.h"

#include <cstring>

TeamRecord g_TeamTable[kSides];
int32_t g_CurrentSide = 0;
int32_t g_ViewingSide = 0;

void ResetTeamRecordsForTests() {
    std::memset(g_TeamTable, 0, sizeof(g_TeamTable));
    g_CurrentSide = g_ViewingSide = 0;
}
