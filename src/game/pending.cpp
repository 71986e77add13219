// Stand-ins for the game's screens until they are built.
#include "core/core.h"
#include "display/palette.h"
#include "display/ports.h"
#include "game/gameflow.h"
#include "game/screens.h"
#include "game/screens_between.h"

int16_t g_DifficultyLevel = 1;
int32_t g_SettingsToggle4 = 0;
int16_t g_SettingsToggle8 = 0;

void StormEffectsTick() {}

void ManFlag_InitAll() {}
void ManFlag_Set(int16_t, int16_t, int16_t, int16_t) {}
int16_t ManFlag_Create(const char*, const char*, Port*, int16_t, int16_t, int16_t, int16_t) { return 1; }
void ManFlag_Free(int32_t) {}

// ---- The control panel and the tactical sub-screens, until they are built.
#include "game/mission.h"
#include "records/team.h"

int16_t g_ChatEntryFlag = 0;

// The panel's one live command: the game-menu button (menu 2 item 5).
int16_t InterfacePanelCommand(int16_t, int16_t, int16_t* menu, int16_t* item) {
    if (!menu || !item || (*menu == 0 && *item == 0)) return 0;
    if (*menu == 2 && *item == 5) {
        if (TeamRecord* t = TeamAt(CurrentSide)) t->action = ACTION_GAMEMENU;
    }
    *menu = *item = 0;
    return 1;
}
int16_t InterfacePanelRightClick(int16_t, int16_t, int16_t* menu, int16_t* item) {
    if (menu) *menu = 0;
    if (item) *item = 0;
    return 1;
}
int16_t RefreshInterfacePanel() { return 1; }
void RefreshPanelActionPoints() {}
void RedrawInterfacePanel() {}
void FillSpottedEnemyList() {}
int16_t NextUnactedSoldier() { return -1; }
void UpdateNextUnactedEntry() {}
void HideInterruptCommands() {}
void SetPanelInputEnabled(int16_t) {}
int16_t HandleChatMacro(int16_t, int16_t, const char*, int16_t, int16_t) { return 1; }
int16_t PlayEffectSound(int16_t) { return 0; }

// Map steps of the turn loop not built yet.
void DrawSelectionMarker(int16_t) {}
void UpdateCellTerrain(int16_t, int16_t, int16_t) {}
