// The game's window-message pre-filter: the client area's size, the cheat-key
// chord, the event log's keys, the commands of the display mode and the cell
// inspector, the scroll bars and the pointer.
#include "core/commands.h"
#include "core/core.h"
#include "core/display.h"
#include "display/ports.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "game/wiring.h"
#include "map/cell_dialog.h"
#include "map/map.h"
#include "sprite/cursor.h"

namespace {
// The three characters that, held down together, open the cheat-code dialog.
constexpr uint8_t kChord[3] = {'k', 'e', 'z'};
// One flag per entry of kChord at the same index; 1 means that character has arrived since the
// last key release.
int32_t g_chordFlags[3] = {0, 0, 0};
// Stays within 0 to 50; only the line-up and line-down codes move it.
int32_t g_vscrollPos = 0;

// Latches the characters in whatever order they come; a repeat changes nothing and other
// characters leave the flags alone. Because WM_KEYUP clears all three flags, the chord completes
// only when k, e and z arrive with no key released in between. The match is for lower case only.
void ChordStep(uint8_t ch) {
    for (int i = 0; i < 3; ++i)
        if (ch == kChord[i]) g_chordFlags[i] = 1;
    if (g_chordFlags[0] && g_chordFlags[1] && g_chordFlags[2]) {
        // Cleared before the dialog opens, so one completed chord opens it once and the next needs
        // all three characters again.
        g_chordFlags[0] = g_chordFlags[1] = g_chordFlags[2] = 0;
        ShowCheatDialog();
    }
}
}  // namespace

// Returns 1 when the message is dealt with, and then both *useDefault and *result are set. On a
// return of 0 neither is written, so the caller must not rely on them.
int32_t GameProgram::GameMessageFilter(plat::Wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam,
                                       int32_t* useDefault, intptr_t* result) {
    switch (msg) {
        case plat::WM_SIZE:
            // A size message that comes before the engine is ready is still answered, but the port
            // keeps its size.
            if (IsEngineReady() == 1) {
                int16_t w, h;
                CoreReadClientRect(&w, &h);
                SetScreenPortSize(w, h);
            }
            *useDefault = 0;
            *result = 0;
            return 1;
        case plat::WM_KEYUP:
            // The release of any key breaks the chord, not just that of k, e or z.
            g_chordFlags[0] = g_chordFlags[1] = g_chordFlags[2] = 0;
            *useDefault = 0;
            *result = 0;
            return 1;
        case plat::WM_CHAR:
            if (g_EventLogOn) LogEventSelected(int32_t(wparam & 0xFF));
            ChordStep(uint8_t(wparam & 0xFF));
            // Characters are only observed here: returning 0 leaves them unhandled for the caller.
            return 0;
        case plat::WM_SYSCHAR:
            if (g_EventLogOn) LogEventSelected(int32_t(wparam & 0xFF));
            // Alt+2 ends the event log; the key itself is logged first, while the log is still on.
            if ((wparam & 0xFF) == '2') StopEventLog();
            return 0;
        case plat::WM_COMMAND:
            // The cell inspector's buttons are its own: in a window of
            // their own they would never reach this filter.
            if (IsCellInspectorCommand(lparam)) {
                CellInspectorAtPointedCell(int(wparam & 0xFFFF));
                NoteCommandTaken(uint16_t(wparam), "CellInspectorDialogProc");
            } else {
                // Only display commands drop the selection anchor; the cell inspector's commands
                // leave it set.
                g_SelectionAnchorSet = 0;
                DisplayModeCommand(uint32_t(wparam));
                NoteCommandTaken(uint16_t(wparam), "DisplayModeCommand");
            }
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
                    // Stops at the ends: a line up at 0 or a line down at 50 leaves the position
                    // but still answers 1.
                    if (g_vscrollPos > 0) --g_vscrollPos;
                    *result = 1;
                    break;
                case plat::SB_LINEDOWN:
                    if (g_vscrollPos < 50) ++g_vscrollPos;
                    *result = 1;
                    break;
                // Paging and dropping the thumb are answered as handled without moving the
                // position.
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
