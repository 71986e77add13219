// The builder's dialogs: a model of their controls that the dialog
// procedures work on (they never draw), the routines that run a modal
// dialog or a modeless window over the platform's dialog layer, and the
// per-dialog scripts that tests answer them with.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/messages.h"

enum class CtlKind : uint8_t { Static, Edit, UpDown, Check, Radio, Combo, List, Button, Progress };

struct DlgControl {
    int32_t id = 0;
    CtlKind kind = CtlKind::Static;
    std::string text;           // 8-bit text: a label, an edit's content
    std::string label;          // edits, combos, lists: the text shown before them
    bool enabled = true;
    bool visible = true;
    bool readOnly = false;
    bool multiLine = false;
    bool sorted = false;        // a combo that keeps its entries in order
    bool multiSelect = false;   // a list box that selects several entries
    int32_t maxLen = 0;         // edits: most characters (0: no limit)
    int32_t lo = 0, hi = 100, pos = 0;   // up-downs and progress bars
    int32_t buddy = 0;          // up-downs: the edit beside them
    bool checked = false;
    int32_t group = 0;          // radios of one group exclude each other
    std::vector<std::string> items;
    int32_t sel = -1;
    int32_t hot = -1;            // an open drop-down list: the entry the arrow keys are on
    std::vector<bool> selMask;   // multi-select lists
    // Edits: the text as last typed, kept while the keyboard stays in the
    // edit (a procedure may refuse it and show another); empty when none.
    std::optional<std::string> typed;
    // Layout: drawn on the line of the control before it; the label to the
    // left of the control instead of above it; a width in pixels (0: the
    // kind's own); list boxes: tab stops every tabStep character widths
    // (0: tabs are shown as they are).
    bool sameLine = false;
    bool labelLeft = false;
    float width = 0.0f;
    int32_t tabStep = 0;
};

struct BuilderDialog;
// The dialog's procedure: WM_INITDIALOG, WM_COMMAND (control id in the low
// 16 bits, notification code in the high 16), WM_VSCROLL (lparam: the
// up-down's id), WM_CLOSE (the close box). Returns 1 when it handled the
// message.
using BuilderDlgProc = intptr_t (*)(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);

struct BuilderDialog {
    int32_t id = 0;
    std::string caption;
    std::vector<DlgControl> controls;
    BuilderDlgProc proc = nullptr;
    void* user = nullptr;
    bool ended = false;
    int32_t result = 0;
    bool running = false;                 // inside RunBuilderDialog
    bool hidden = false;                  // runs on without being drawn
    int32_t keyFocus = 0;                 // the list or combo box the arrow keys move (0: none)
    bool typingLines = false;             // a multi-line edit has the keys: Enter breaks its line
    int32_t typingIn = 0;                 // the edit being typed in (0: none)
    std::function<void()> nested;         // asked for by the procedure, run between frames
    // Modeless windows: where the window first appears, in client pixels,
    // and which of its points lies there (0, 0 its top left, 1, 1 its
    // bottom right). Without a place ImGui chooses one.
    bool placed = false;
    float placeX = 0, placeY = 0, pivotX = 0, pivotY = 0;
};

// Messages the procedures receive are the platform's (plat::WM_INITDIALOG,
// WM_COMMAND, WM_VSCROLL, WM_CLOSE; plat::IDOK, IDCANCEL); the notification
// codes:
constexpr uint16_t BN_CLICKED = 0;
constexpr uint16_t CBN_SELCHANGE = 1;
constexpr uint16_t LBN_SELCHANGE = 1;
constexpr uint16_t EN_CHANGE = 0x0300;
inline uintptr_t MakeCommand(int32_t id, uint16_t code) { return uintptr_t(uint16_t(id)) | (uintptr_t(code) << 16); }

// ---- Templates -------------------------------------------------------------------------
DlgControl MakeDlgControl(int32_t id, CtlKind kind, const char* text, int32_t group = 0);
DlgControl MakeDlgEdit(int32_t id, const char* label);
DlgControl MakeDlgUpDown(int32_t id, int32_t buddy, int32_t lo, int32_t hi);

// ---- Controls by id ------------------------------------------------------------
DlgControl* DlgItem(BuilderDialog* dlg, int32_t id);   // null when absent
void SetDlgItemText(BuilderDialog* dlg, int32_t id, const std::string& text);
std::string GetDlgItemText(BuilderDialog* dlg, int32_t id);
// A signed 32-bit decimal number with optional blanks and sign; *ok false
// (and 0) for empty text, other characters or an overflow.
int32_t GetDlgItemInt(BuilderDialog* dlg, int32_t id, bool* ok);
bool ParseDlgNumber(const std::string& text, int32_t* value);
void CheckDlgButton(BuilderDialog* dlg, int32_t id, bool on);
bool IsDlgButtonChecked(BuilderDialog* dlg, int32_t id);
// A radio of a group checked, the others of its group cleared.
void CheckRadio(BuilderDialog* dlg, int32_t id);
void EnableDlgItem(BuilderDialog* dlg, int32_t id, bool on);
void EndBuilderDialog(BuilderDialog* dlg, int32_t result);
// Adds an entry to a combo or list box (a sorted box keeps the entries in
// ASCII case-insensitive order, ties after the ones already there); its index.
int32_t AddDlgEntry(DlgControl* c, const std::string& text);

// ---- The four control routines ------------------------------------------------------
int32_t DlgCombo(BuilderDialog* dlg, int32_t op, int32_t id, int32_t second, int32_t index, const char* text);
int32_t DlgSpin(BuilderDialog* dlg, int32_t op, int32_t id, int32_t buddy, int32_t third, int32_t a, int32_t b);
int32_t DlgEditInt(BuilderDialog* dlg, int32_t op, int32_t id, int32_t second, int32_t value);
int32_t DlgList(BuilderDialog* dlg, int32_t op, int32_t id, int32_t second, int32_t index, const char* text);

// ---- Running them ------------------------------------------------------------------
// What a user does to a dialog, for tests (one action per frame).
struct DlgAction {
    // Leave: the keyboard leaves an edit; a number edit then shows the
    // value its up-down holds.
    enum Kind { SetText, Select, SelectText, Check, Click, UpDown, Close, Esc, Enter, Shot, Leave } kind = Click;
    int32_t id = 0;
    int32_t value = 0;
    std::string text;   // SetText, SelectText; Shot: the PNG's path
};
// Queues a script for the next opening of dialog id.
void SetBuilderDialogScript(int32_t id, const std::vector<DlgAction>& actions);
bool BuilderDialogScriptsEmpty();
// The ids of the dialogs opened since the last reset, in order.
const std::vector<int32_t>& OpenedBuilderDialogs();
// The modal dialog on the screen (the innermost), null when none is.
BuilderDialog* ShownBuilderDialog();

// Sends WM_INITDIALOG, then runs the dialog until its procedure ends it; the
// close box sends WM_CLOSE (a procedure that does not handle it ends the
// dialog with 0). Returns the result. A dialog without a script and nobody
// to answer it is noted as unanswered and ends like its close box.
int32_t RunBuilderDialog(BuilderDialog* dlg);
// What a procedure runs in its own modal loop (another dialog, a screen):
// the dialog's frame ends first and its loop goes on afterwards, as one
// modal loop runs at a time. At once when the dialog is not running.
void RunNestedModal(BuilderDialog* dlg, std::function<void()> step);
// Delivers one message to the procedure (the way a control notifies).
intptr_t SendDlgMessage(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
// Applies one user action: the control changes as the user would change it
// and the procedure gets its notification.
void ApplyDlgAction(BuilderDialog* dlg, const DlgAction& a);

// Draws the dialog's controls with ImGui inside an already begun window;
// the user's changes become notifications. Never called by procedures.
void DrawDialogControls(BuilderDialog* dlg);
// Modeless windows: shown through the platform layer's modeless windows.
bool ShowModelessDialog(BuilderDialog* dlg);
void CloseModelessDialog(BuilderDialog* dlg);

// 8-bit texts shown through ImGui's UTF-8, and a field's text back: letters
// Latin-1 lacks are dropped, the control characters the text held stay.
std::string Latin1ToUtf8(const std::string& s);
std::string Utf8ToLatin1(const std::string& s);

void ResetBuilderDialogsForTests();
