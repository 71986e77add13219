// The tactical screen's keys: view scrolling, turning the selected soldier
// with the numeric pad, view and cursor levels, the panel toggle, path cost,
// screen shots, the overview and a keyword console; the cheat-code dialog
// the console and the key chord share; the event log.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "combat/anim_slots.h"
#include "combat/sight.h"
#include "core/chance.h"
#include "core/core.h"
#include "core/filedialog.h"
#include "core/log.h"
#include "display/pcx.h"
#include "display/ports.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "map/cell_dialog.h"
#include "map/edit.h"
#include "map/minimap.h"
#include "map/renderer.h"
#include "map/queries.h"
#include "map/view.h"
#include "menu/menu.h"
#include "net/net.h"
#include "platform/dialog.h"
#include "records/team.h"
#include "rules/rules.h"
#include "rules/victory.h"

// Nonzero until the console is given OPENSESAMEFRIEND. While it is nonzero, RunConsole drops any
// other keyword, though the dialog has already stored and matched it.
int32_t g_ConsoleLocked = 1;
// Switched by the console's DEBUGON and DEBUGOFF. The letters s, u, d, f and t do nothing in
// TacticalKeyboard while it is 0.
int32_t g_DebugKeys = 0;
int16_t g_CursorFollowMode = 1;
// The effect that "t" plays. "y" steps it through kFirstEffect to kLastEffect, and it does so even
// with the debug keys off.
int16_t g_TestEffect = 52;
// The result of the last accepted dialog: 1 to 5 for a cheat code, 0 for any other text.
int32_t g_CheatNumber = 0;
// The last text accepted with OK, in capitals because MatchCheatCode converts it in place. A
// cancelled dialog leaves it alone, so callers must test the dialog's result before reading it.
char g_CheatText[256] = {};
int32_t g_EventLogOn = 0;

// The debug key "f": the cursor cell's fire state recomputed from its tiles,
// as a flame sets it.
void UpdateCellTerrain(int16_t x, int16_t y, int16_t level) { SetCellBurning(x, y, level); }

namespace {

constexpr int16_t kScrollStep = 12;
constexpr int16_t kFirstEffect = 52;
constexpr int16_t kLastEffect = 71;

bool NetworkGame() { return g_GameMode == kModeNetwork; }

// An eighth of the view's shorter side, so the speed follows the window size: a 640 by 480 view
// gives 60.
int16_t PanSpeed() {
    const ViewBlock& v = g_ViewState.view;
    return int16_t(std::min(v.width, v.height) / 8);
}

// The cell "e" stores and "w" pans back to, as x, y, level. Until "e" is first pressed, "w" goes
// to 65, 50, 0.
int16_t g_RememberedCell[3] = {65, 50, 0};

// The screen port's client rectangle as a PCX file, when a path is chosen.
void TakeScreenShot() {
    if (SaveFileDialog(g_MainWindow) != 1) return;
    SaveScreenShotPcx(g_FileDialogPath, &ScreenPort, PortDrawWidth(&ScreenPort), PortDrawHeight(&ScreenPort));
}

void ShowPort(Port* port) {
    PortCopyBlock(port, &DisplayPort, int16_t(PortDrawWidth(port)), int16_t(PortDrawHeight(port)), 0, 0, 0, 0);
    // Messages must be pumped here, since CoreInput would otherwise not see the click that ends
    // the wait. The test comes after the pump, so at least one message pass is made even if the
    // button is already down.
    do {
        CorePumpMessage();
    } while (!CoreInput.leftDown);
}

// Converts in place and touches only a to z, so digits, spaces and accented letters stay as typed.
void UpperCase(char* text) {
    for (char* p = text; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = char(*p - 'a' + 'A');
}

// The dialog: 1 OK (the text read), 0 cancelled (the text kept).
int32_t RunCheatDialog() {
    plat::DialogAnswer answer;
    bool ok = false;
    std::string text;
    // An answer already waiting is taken without opening a window. Otherwise the window is shown
    // if asking is possible; failing both, ok stays false and the call ends as a cancel.
    if (plat::TakeDialogAnswer(&answer)) {
        ok = answer.ok;
        text = answer.text;
    } else if (plat::DialogCanAsk("Cheat Codes")) {
        char buffer[256] = {};
        bool focus = true;
        const int r = plat::RunModalDialog(
            [&]() -> int {
                // The lambda runs once per frame; kDialogOpen keeps the dialog up, and 1 or 0
                // becomes the value RunModalDialog returns.
                int result = plat::kDialogOpen;
                ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
                if (ImGui::Begin("Cheat Codes", nullptr,
                                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                                     ImGuiWindowFlags_NoSavedSettings)) {
                    // Focus is requested on the first frame only. Asking on each frame would keep
                    // pulling it back from the buttons.
                    if (focus) ImGui::SetKeyboardFocusHere();
                    focus = false;
                    // With EnterReturnsTrue the field reports true on Enter and not on each edit,
                    // so Enter acts as OK.
                    if (ImGui::InputText("##1258", buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue))
                        result = 1;
                    plat::DialogMarkItem("edit");
                    if (ImGui::Button("OK")) result = 1;
                    plat::DialogMarkItem("OK");
                    ImGui::SameLine();
                    if (ImGui::Button("Cancel")) result = 0;
                    plat::DialogMarkItem("Cancel");
                    // Escape is the dialog's Cancel, as in any dialog box.
                    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) result = 0;
                }
                ImGui::End();
                return result;
            },
            CorePumpMessage, 0);
        ok = r == 1;
        text = buffer;
    } else {
        plat::NoteUnscriptedDialog("Cheat Codes");
    }
    if (!ok) return 0;
    // Room for the terminator: at most 255 characters are kept.
    const size_t n = std::min(text.size(), sizeof g_CheatText - 1);
    std::memcpy(g_CheatText, text.data(), n);
    g_CheatText[n] = 0;
    // This runs for any accepted text, so a console keyword or a uniform number also replaces the
    // cheat number. After "hard as moss" has set it to 2, entering DEBUGON puts it back to 0.
    g_CheatNumber = MatchCheatCode(g_CheatText);
    if (g_CheatNumber > 0) plat::MessageBox("Cheat Mode Enabled", "Cheater!", plat::MB_OK);
    return 1;
}

// Wraps RunCheatDialog for both the console and ShowCheatDialog, so either route turns the event
// log on. The result is passed through unchanged: 1 for OK, 0 for cancel.
int32_t ShowCheatDialogResult() {
    const int32_t r = RunCheatDialog();
    LogMsg("Cheat Enabled", __FILE__, __LINE__);
    StartEventLog();
    return r;
}

void RedrawLevels() {
    RedrawView();
    if (g_PanelState == 2) {
        RedrawPanelMinimap();
        RedrawInterfacePanel();
    }
    // The blit comes last, so that what was redrawn above is what gets shown.
    BlitView();
}

// The keyword console. 1 when the key handler returns at once.
bool RunConsole(TeamRecord* t, const int16_t cursor[3]) {
    // A cancelled dialog runs nothing, not the last keyword again.
    if (!ShowCheatDialogResult()) return false;
    char text[256];
    std::strcpy(text, g_CheatText);
    UpperCase(text);
    // Tested ahead of the lock, since this is the one keyword that must work while the console is
    // locked.
    if (std::strcmp(text, "OPENSESAMEFRIEND") == 0) {
        g_ConsoleLocked = 0;
        return false;
    }
    if (g_ConsoleLocked) return false;
    // The text is already in capitals, so the keyword is raised too; without that a mixed-case one
    // such as ScreenCapture could never match. The buffer limits keywords to 63 characters.
    auto is = [&](const char* keyword) {
        char k[64];
        std::snprintf(k, sizeof k, "%s", keyword);
        UpperCase(k);
        return std::strcmp(text, k) == 0;
    };
    if (is("UNIFORM")) {
        if (!t || NetworkGame()) return false;
        // A second dialog asks for the number and overwrites g_CheatText. Cancelling it leaves the
        // team record untouched.
        if (!ShowCheatDialogResult()) return false;
        // Text that does not start with a number gives 0.
        t->number = int16_t(std::atoi(g_CheatText));
        t->targetX = cursor[0];
        t->targetY = cursor[1];
        t->targetZ = cursor[2];
        t->action = ACTION_DEBUG_UNIFORM;
        // A true result makes TacticalKeyboard return before its own clearing at the end, so the
        // typed character is cleared here.
        g_TacticalInput.typed = 0;
        return true;
    }
    if (is("ScreenCapture")) {
        TakeScreenShot();
    } else if (is("DEBUGON")) {
        g_DebugKeys = 1;
    } else if (is("DEBUGOFF")) {
        g_DebugKeys = 0;
    } else if (is("MOVE")) {
        // Only the target is stored; unlike UNIFORM, no action is set and the handler carries on.
        if (t) {
            t->targetX = cursor[0];
            t->targetY = cursor[1];
            t->targetZ = cursor[2];
        }
    } else if (is("WASTE")) {
        char line[96];
        std::snprintf(line, sizeof line, "What A Waste = %ld", long(SightWaitSpins));
        plat::MessageBox(line, "What A Waste", plat::MB_OK);
    } else if (is("RANDOM")) {
        char line[96];
        std::snprintf(line, sizeof line, "Random Numbers Generated: %d and %d", int(RandomMainDrawCount()),
                      int(RandomWorkerDrawCount()));
        plat::MessageBox(line, "What Are The Odds, Man!", plat::MB_OK);
    } else if (is("ENDMAP")) {
        // The same flag a won mission sets when play goes on: it offers the
        // popup's "End mission" and lasts until the next mission's setup.
        g_PlayOnAfterVictory = g_PlayOnAfterVictory ? 0 : 1;
    } else if (is("WATCHAION")) {
        SetWatchComputer(1);
    } else if (is("WATCHAIOFF")) {
        SetWatchComputer(0);
    } else if (is("AP") || is("AMMO")) {
        // The debug orders change only this machine's map: not in a network game.
        if (!t || NetworkGame()) return false;
        t->action = is("AP") ? ACTION_DEBUG_AP : ACTION_DEBUG_AMMO;
        return true;
    } else if (is("VMSGSON")) {
        VictoryReport = 1;
    } else if (is("VMSGSOFF")) {
        VictoryReport = 0;
    } else if (is("WORK")) {
        ShowPort(&ScreenPort);
    } else if (is("BUTTON")) {
        ShowPort(&ButtonPort);
    } else if (is("GENERAL")) {
        ShowPort(&GeneralPort);
    } else if (is("PRISTINE")) {
        ShowPort(&PristinePort);
    } else if (is("PIC")) {
        ShowPort(&PicPort);
    }
    return false;
}

void PlayTestEffect(const int16_t cursor[3]) {
    // The cursor stays hidden while the effect plays and is shown again on both paths, also when
    // GetEffectCellBox returns false and nothing is queued.
    HideEditCursor();
    AnimQueue[0] = -1;
    int16_t x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
    int32_t sx = 0, sy = 0;
    if (GetEffectCellBox(g_TestEffect, cursor[0], cursor[1], cursor[2], &x1, &y1, &z1, &x2, &y2, &z2, &sx, &sy)) {
        AnimQueueAdd(40, 23, g_TestEffect, 0, 0, 0, 1, sx, sy, x1, y1, z1, x2, y2, z2);
        SetViewShake(1);
        // Three passes run with the shake on; it is switched off before the final pass.
        for (int k = 0; k < 3; ++k) RunAnimQueue(1);
        SetViewShake(0);
        RunAnimQueue(0);
    }
    BlitView();
    ShowEditCursor();
    TacticalRefreshView(1);
}

}  // namespace

// Returns the code's position counted from 1, or 0 for no match: "red stony bay" gives 3. The
// whole text must match, spaces included, and the caller's buffer is left in capitals.
int16_t MatchCheatCode(char* text) {
    static const char* const kCodes[] = {"GRANITE FLOWERS", "HARD AS MOSS", "RED STONY BAY", "FALCON MEADOW",
                                         "PAINTS MOST WINDOWS"};
    UpperCase(text);
    int16_t found = 0;
    for (int16_t n = 0; n < 5; ++n)
        if (std::strcmp(text, kCodes[n]) == 0) found = int16_t(n + 1);
    return found;
}

void ShowCheatDialog() { ShowCheatDialogResult(); }

void StartEventLog() {
    g_EventLogOn = 1;
    LogMsg("Event Log Started", __FILE__, __LINE__);
}

void LogEventSelected(int32_t n) {
    char line[48];
    std::snprintf(line, sizeof line, "Event Selected: %d", int(n));
    LogMsg(line, __FILE__, __LINE__);
}

void StopEventLog() {
    // A second stop, or one before any start, writes nothing.
    if (!g_EventLogOn) return;
    LogMsg("Event Log Killed", __FILE__, __LINE__);
    g_EventLogOn = 0;
}

// Handles one key per call from two sources: the key code for arrows, Ctrl and the pad, and the
// typed character for the rest. A nonzero key code wins, except that space is handed on to the
// character switch.
void TacticalKeyboard() {
    const int16_t raw = g_TacticalInput.typed;
    // While chat text is being entered, both the key code and the typed character are left as they
    // are.
    if (g_ChatEntryFlag) return;
    int16_t cursor[3] = {0, 0, 0};
    GetPointedCell(&cursor[0], &cursor[1], &cursor[2]);
    // May be null, which is why each use of t below is guarded.
    TeamRecord* t = TeamAt(CurrentSide);
    const uint8_t key = g_TacticalKeyCode;
    if (key == KC_SPACE) {
        // The space bar's press comes before the character it types: the
        // character slides the panel, so it is left waiting for the next pass.
        g_TacticalKeyCode = 0;
        if (raw != ' ') {
            g_TacticalInput.typed = 0;
            return;
        }
    } else if (key != 0) {
        switch (key) {
            case KC_UP: TacticalScrollView(0, -kScrollStep); TacticalRefreshView(1); break;
            case KC_DOWN: TacticalScrollView(0, kScrollStep); TacticalRefreshView(1); break;
            case KC_LEFT: TacticalScrollView(-kScrollStep, 0); TacticalRefreshView(1); break;
            case KC_RIGHT: TacticalScrollView(kScrollStep, 0); TacticalRefreshView(1); break;
            case KC_CTRL:
                if (t) {
                    t->targetX = cursor[0];
                    t->targetY = cursor[1];
                    t->targetZ = cursor[2];
                    ShowPathToTarget(1);
                }
                break;
            default: {
                // The numeric pad turns the soldier: 0 is up the screen,
                // clockwise in 45-degree steps; pad 5 does nothing.
                static const int16_t kPadDirection[9] = {5, 4, 3, 6, -1, 2, 7, 0, 1};
                if (key >= KC_PAD1 && key <= KC_PAD1 + 8 && t) {
                    // Pad 8 is index 7 and gives 0, up the screen; pad 6 is index 5 and gives 2, a
                    // quarter turn clockwise. Pad 5 gives -1, which the next test rejects.
                    const int16_t d = kPadDirection[key - KC_PAD1];
                    if (d >= 0) {
                        t->direction = d;
                        t->action = ACTION_TURN;
                    }
                }
                break;
            }
        }
        g_TacticalKeyCode = 0;
        g_TacticalInput.typed = 0;
        plat::Msg m;
        // Removes the character message the same key press may have queued. Left there, a pad
        // digit would come back on a later pass as a view level key.
        plat::PeekMessage(&m, g_MainWindow, plat::WM_CHAR, plat::WM_CHAR, true);
        return;
    }
    switch (raw) {
        case ' ':
            // In a network game the panel answers only during the player's own side's turn.
            if (!NetworkGame() || CurrentSide == g_NetOwnSlot) {
                if (g_PanelState == 1)
                    InterfaceMenuRefresh(1);
                else
                    HideInterfacePanel(1);
            }
            break;
        case '1': case '2': case '3': case '4': case '5': case '6': case '7':
            // Keys 1 to 7 become levels 0 to 6.
            g_ViewState.view.topLevel = int16_t(raw - '1');
            RedrawLevels();
            break;
        case 'a':
        case 'z': {
            raw == 'a' ? CursorLevelUp() : CursorLevelDown();
            // A cursor at or above the top visible level needs the view itself redrawn before the
            // cursor is drawn on it.
            if (g_ViewState.cursor.level >= g_ViewState.view.topLevel) RedrawView();
            RedrawCursor(0);
            RedrawLevels();
            break;
        }
        case 'c': g_CursorFollowMode = g_CursorFollowMode ? 0 : 1; break;
        case 'p':
            if (RunConsole(t, cursor)) return;
            break;
        case '#': TakeScreenShot(); break;
        case '=': IncreaseScrollSpeed(); break;
        case '-': DecreaseScrollSpeed(); break;
        case 'i':
            // Inspecting needs a soldier.
            if (t && t->soldier >= 0) step::ShowGameDialog("Inspecting...", 4, 1);
            break;
        case 'e':
            // Stored before the pan, because the cell under the pointer may differ once the view
            // has moved.
            std::memcpy(g_RememberedCell, cursor, sizeof g_RememberedCell);
            PanViewToCell(cursor[0], cursor[1], cursor[2], PanSpeed(), 1);
            break;
        case 'w':
            PanViewToCell(g_RememberedCell[0], g_RememberedCell[1], g_RememberedCell[2], PanSpeed(), 1);
            break;
        case 'o':
            if (t) {
                t->targetX = cursor[0];
                t->targetY = cursor[1];
                t->targetZ = cursor[2];
                ShowPathToTarget(1);
            }
            break;
        case 'y':
            g_TestEffect = int16_t(g_TestEffect + 1);
            // Wraps round: after 71 comes 52.
            if (g_TestEffect > kLastEffect) g_TestEffect = kFirstEffect;
            break;
        case 'm': ShowOverviewMap(); break;
        case 's':
            // CanSeeCell is given the soldier's number, so a team with none selected, marked by a
            // negative value, must be kept out. A zero result shows no message.
            if (g_DebugKeys && t && t->soldier >= 0) {
                const int16_t r = CanSeeCell(t->soldier, cursor[0], cursor[1], cursor[2]);
                if (r) {
                    char line[96];
                    std::snprintf(line, sizeof line, "result:%d -> Character could see Cell %d,%d,%d", int(r),
                                  int(cursor[0]), int(cursor[1]), int(cursor[2]));
                    plat::MessageBox(line, "Sight Test", plat::MB_OK);
                }
            }
            break;
        case 'u':
            // The inspector's window is made on first use and shown by the
            // refresh, which fills it from the cursor cell.
            if (g_DebugKeys) CellInspectorAtPointedCell(kInspRefresh);
            break;
        case 'd':
            // Changes the map on this machine alone, so it is refused in a network game, as are
            // "f" and "t".
            if (g_DebugKeys && !NetworkGame()) {
                // All four slots of the cell are destroyed first, then the sound and the refresh
                // follow once for the lot.
                for (int16_t slot = 0; slot < 4; ++slot) DestroyTileStack(cursor[0], cursor[1], cursor[2], slot, 6);
                PlayPendingTileSound();
                TacticalRefreshView(1);
            }
            break;
        case 'f':
            if (g_DebugKeys && !NetworkGame()) {
                UpdateCellTerrain(cursor[0], cursor[1], cursor[2]);
                TacticalRefreshView(1);
            }
            break;
        case 't':
            if (g_DebugKeys && !NetworkGame()) PlayTestEffect(cursor);
            break;
        default:
            break;
    }
    // Marks the character as used; otherwise the next call would act on it again.
    g_TacticalInput.typed = 0;
}
