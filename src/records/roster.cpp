// The roster table.
#include "records/roster.h"
#include "platform/platform.h"

#include <cstring>

MsnChar g_Platoon[kRosterRecords];

// Mesh cells become 0 here, which differs from the empty mark kRosterMeshEmpty (-999).
void ResetRosterRecordsForTests() { std::memset(g_Platoon, 0, sizeof(g_Platoon)); }
KEZ_REGISTER_TEST_RESET(g_rosterRecordsResetRegistered, Records, &ResetRosterRecordsForTests);
