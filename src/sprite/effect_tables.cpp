/*
 * Holds the one installed table pointer of each effect family; setting replaces it, clearing makes
 * it null, and the test reset clears both.
 */
#include "sprite/effect_tables.h"
#include "platform/platform.h"

const uint8_t* ActiveSpriteRemap = nullptr;
const uint8_t* ActiveBlendTable = nullptr;

void SetSpriteRemap(const uint8_t* table) { ActiveSpriteRemap = table; }
void ClearSpriteRemap() { ActiveSpriteRemap = nullptr; }
void SetBlendTable(const uint8_t* table) { ActiveBlendTable = table; }
void ClearBlendTable() { ActiveBlendTable = nullptr; }

KEZ_REGISTER_TEST_RESET(g_effectTablesResetRegistered, Graphics, [] { ClearSpriteRemap(); ClearBlendTable(); });
