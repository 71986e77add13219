// The game's versions of the hook routines that shared code calls by name.
#include "core/core.h"
#include "core/display.h"
#include "core/hooks.h"
#include "display/display.h"
#include "core/worker.h"
#include "game/screens.h"
#include "game/gameflow.h"
#include "map/map.h"
#include "map/map_hooks.h"
#include "menu/menu.h"
#include "net/net.h"
#include "net/qndplay.h"
#include "rules/rules.h"
#include "rules/rules_hooks.h"
#include "anim/anim.h"
#include "combat/combat.h"
#include "startup/options.h"

namespace {
// The three characters that, held down together, open the cheat-code dialog.
constexpr uint8_t kChord[3] = {'k', 'e', 'z'};
int32_t g_chordFlags[3] = {0, 0, 0};
int32_t g_vscrollPos = 0;

void ChordStep(uint8_t ch) {
    for (int i = 0; i < 3; ++i)
        if (ch == kChord[i]) g_chordFlags[i] = 1;
    if (g_chordFlags[0] && g_chordFlags[1] && g_chordFlags[2]) {
        g_chordFlags[0] = g_chordFlags[1] = g_chordFlags[2] = 0;
        ShowCheatDialog();
    }
}
}  // namespace

int32_t GameWindowCreated() { return 1; }

int32_t GameMessageFilter(plat::Wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam, int32_t* useDefault,
                          intptr_t* result) {
    switch (msg) {
        case plat::WM_SIZE:
            if (IsEngineReady()) {
                int16_t w, h;
                CoreReadClientRect(&w, &h);
                SetScreenPortSize(w, h);
            }
            *useDefault = 0;
            *result = 0;
            return 1;
        case plat::WM_KEYUP:
            g_chordFlags[0] = g_chordFlags[1] = g_chordFlags[2] = 0;
            *useDefault = 0;
            *result = 0;
            return 1;
        case plat::WM_CHAR:
            if (g_EventLogOn) LogEventSelected(int32_t(wparam & 0xFF));
            ChordStep(uint8_t(wparam & 0xFF));
            return 0;
        case plat::WM_SYSCHAR:
            if (g_EventLogOn) LogEventSelected(int32_t(wparam & 0xFF));
            if ((wparam & 0xFF) == '2') StopEventLog();
            return 0;
        case plat::WM_COMMAND:
            g_SelectionAnchorSet = 0;
            DisplayModeCommand(uint32_t(wparam));
            *useDefault = 0;
            *result = 0;
            return 1;
        case plat::WM_HSCROLL:
            *useDefault = 0;
            *result = 0;
            return 1;
        case plat::WM_VSCROLL:
            switch (int(plat::LoWord(wparam))) {
                case plat::SB_LINEUP:
                    if (g_vscrollPos > 0) --g_vscrollPos;
                    *result = 1;
                    break;
                case plat::SB_LINEDOWN:
                    if (g_vscrollPos < 50) ++g_vscrollPos;
                    *result = 1;
                    break;
                case plat::SB_PAGEUP:
                case plat::SB_PAGEDOWN:
                case plat::SB_THUMBPOSITION:
                    *result = 1;
                    break;
                default:
                    *result = 0;
                    break;
            }
            *useDefault = 0;
            return 1;
        case plat::WM_MOUSEMOVE:
            CoreHandleMouseMove(wparam, lparam);
            ShowCurrentCursor();
            *useDefault = 0;
            *result = 0;
            return 1;
        case plat::WM_LBUTTONDBLCLK:
            CoreHandleDoubleClick(lparam);
            *useDefault = 0;
            *result = 0;
            return 1;
        case plat::WM_SIZING:
            *useDefault = 0;
            *result = 1;
            return 1;
        default:
            return 0;
    }
}

int32_t GamePauseFilter() { return 0; }
int32_t GameDisplayModeChanged(int32_t) { return 1; }

void RunGame() {
    CoreHooks.StormEffectsTick = StormEffectsTick;
    // Received network notices and chat reach the main thread once per pass.
    CoreHooks.NetPumpTick = QNDPlayPumpTick;
    // The options reach the game's own state through these.
    OptionsHooks.GetScreenMusicTrack = GetScreenMusicTrack;
    OptionsHooks.PlayAmbientByTime = PlayAmbientByTime;
    OptionsHooks.difficultyLevel = &g_DifficultyLevel;
    OptionsHooks.gameMode = &g_GameMode;
    OptionsHooks.settingsToggle4 = &g_SettingsToggle4;
    OptionsHooks.settingsToggle8 = &g_SettingsToggle8;
    OptionsHooks.animPacing = &g_AnimPacing;
    OptionsHooks.networkGameOpen = &g_NetGameOpen;
    // The map engine reaches the soldier rules through these.
    MapHooks.InitSoldierByClass = InitSoldierByClass;
    MapHooks.SetSoldierFacing = SetSoldierFacing;
    MapHooks.GetCellOccupantFlags = GetCellOccupantFlags;
    // The soldier rules reach game flow through these.
    RulesHooks.GameMode = [] { return g_GameMode; };
    GameStartup();
}

void GameShutdown() {
    // The sight worker reads the grids and tables freed below.
    WorkerKill(&g_SightWorker);
    FreeGlobalSprites();
    MenuUnload();
    if (g_NetGameOpen) {
        g_NetGameOpen = 0;
        NetClose();
    }
    ManFlag_Free(-1);
    DestroyVisibility();
    StopBitsDestroy();
    DestroyHitTable();
    AnimEngineCloseSprites();
    AnimEngineDestroy();
    FreeFilterBuffer();
    MovieClosePlayer();
    if (g_ActionLogFile) {
        std::fclose(g_ActionLogFile);
        g_ActionLogFile = nullptr;
    }
    if (g_RandomLogFile) {
        std::fclose(g_RandomLogFile);
        g_RandomLogFile = nullptr;
    }
}
