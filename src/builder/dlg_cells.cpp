// Information token, popup text, reinforcements, canister, "How many?" and
// tank settings.
#include "builder/dlg_cells.h"

#include <algorithm>
#include <cstdio>

#include "builder/dialogs.h"
#include "builder/dlg_lists.h"
#include "builder/dlg_template.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/switches.h"
#include "map/tokens.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "records/mission.h"
#include "records/packed_cell.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mapfiles.h"
#include "platform/platform.h"

using namespace dlgt;

namespace {

// Shows and changes what lies on a map cell, or asks how often the Item tool repeats, through
// modal dialogs. A Run function lists the controls and passes them with a procedure to RunDialog.
// WM_INITDIALOG finds the object and fills the controls, combo choices wait in file-scope state,
// and "&Done" writes them back; the canister radios write at once. Commands rely on what
// WM_INITDIALOG left in that state, so it has to come first. The counter below is the number given
// to the next cell code change, and it outlives the dialogs.
int16_t g_canisterCounter = 0;

// The shown number and the looked-up place are separate: callers pass place 2 with n 3 to get "3.
// name". The line cannot be cut short: a number takes at most 6 characters, the dot and blank 2
// and the name 127, which fits in 160.
std::string NumberedItem(int16_t n, int16_t place) {
    char name[128] = "";
    GetCanisterItemName(place, name, sizeof name);
    char line[160];
    std::snprintf(line, sizeof line, "%d. %s", int(n), name);
    return line;
}

// ---- Information token ------------------------------------------------------------------
struct TokenState {
    // -1 means that the cell has no token; InfoTokenDone then stores nothing.
    int16_t n = -1;
    int16_t x = 0, y = 0, level = 0;
    int16_t mode = -1;
    // Zero-based place in the item combo, -1 while the cell has no items to choose from.
    int32_t place = -1;
    int16_t condition = 0, cause = 0;
};
// The choices made so far, from InfoTokenInit until InfoTokenDone. There is one copy, so only one
// such dialog can be open at a time.
TokenState g_token;

// A cause can be chosen only with a condition above 0. The label 1118 goes along as the second
// control, so that it changes with the combo.
void EnableCauses(BuilderDialog* dlg) { DlgCombo(dlg, g_token.condition > 0 ? 3 : 2, 1010, 1118, 0, nullptr); }

// Fills the dialog from the token on the cell. The controls and g_token are set to the same
// values, so "&Done" without any change writes back the condition and cause that were read.
void InfoTokenInit(BuilderDialog* dlg) {
    // Clears the choices of the previous opening before the early return below, which leaves n at
    // -1.
    g_token = TokenState{};
    DialogCell(&g_token.x, &g_token.y, &g_token.level);
    g_token.n = FindInfoTokenAtCell(g_token.x, g_token.y, g_token.level);
    FillInfoList(dlg);
    if (g_token.n < 0) {
        // Without a token only "&Done" stays usable, and it just closes the dialog.
        DisableAllBut(dlg, 1114);
        return;
    }
    const int16_t n = g_token.n;
    // The Character radio needs a character on this cell, as InfoTokenDone makes the same lookup
    // to get the target's location.
    EnableDlgItem(dlg, 1060, FindCharacterAtCell(g_token.x, g_token.y, g_token.level) >= 0);
    const int16_t items = CountCanisterItems();
    EnableDlgItem(dlg, 1062, items > 0);
    DlgEditInt(dlg, 3, 1033, 0, n);
    g_token.condition = GetInfoTokenCondition(n);
    g_token.cause = GetInfoTokenCause(n);
    DlgCombo(dlg, 1, 1009, 0, g_token.condition, nullptr);
    DlgCombo(dlg, 1, 1010, 0, g_token.cause, nullptr);
    EnableCauses(dlg);
    SetDlgItemText(dlg, 1014, std::to_string(GetInfoTokenRange(n)));
    // Preset to -1, so that a target that is not read matches no radio below.
    int32_t value = -1;
    int16_t mode = -1;
    GetInfoTokenTarget(n, &mode, &value);
    g_token.mode = mode;
    if (mode == kTokenModeCell) CheckRadio(dlg, 1061);
    else if (mode == kTokenModeCharacter) CheckRadio(dlg, 1060);
    else if (mode == kTokenModeItem) CheckRadio(dlg, 1062);
    // The item combo can be used only while the Item radio is the chosen one; the radio commands
    // in InfoTokenDlgProc keep to the same rule.
    DlgCombo(dlg, mode == kTokenModeItem ? 3 : 2, 1008, 0, 0, nullptr);
    for (int16_t i = 0; i < items; ++i) DlgCombo(dlg, 4, 1008, 0, 0, NumberedItem(int16_t(i + 1), i).c_str());
    if (items > 0) {
        // The stored value is used as a place only in item mode and inside the list. With 3 items,
        // 2 selects the third entry, while 3 or -1 falls back to the first.
        g_token.place = mode == kTokenModeItem && value > 0 && value < items ? value : 0;
        DlgCombo(dlg, 1, 1008, 0, g_token.place, nullptr);
    }
}

// Writes the dialog back to the token. The radius and the radios are read from the controls now;
// condition, cause and item place come from g_token, where the commands put them.
void InfoTokenDone(BuilderDialog* dlg) {
    const int16_t n = g_token.n;
    if (n < 0) return;
    bool ok = false;
    const int32_t radius = GetDlgItemInt(dlg, 1014, &ok);
    // Text that is not a number leaves the old radius alone. A number is clamped before it is
    // narrowed: 40000 becomes 32767 instead of wrapping to a negative value.
    if (ok) SetInfoTokenRange(n, int16_t(std::clamp(radius, int32_t(INT16_MIN), int32_t(INT16_MAX))));
    // Stays -1 when no radio is checked or the chosen target is not found.
    int32_t location = -1;
    int16_t mode = -1;
    if (IsDlgButtonChecked(dlg, 1061)) {
        mode = kTokenModeCell;
        location = PackCellIndex(g_token.x, g_token.y, g_token.level);
    } else if (IsDlgButtonChecked(dlg, 1060)) {
        mode = kTokenModeCharacter;
        location = FindCharacterAtCell(g_token.x, g_token.y, g_token.level);
    } else if (IsDlgButtonChecked(dlg, 1062)) {
        mode = kTokenModeItem;
        // The combo gives a place in the list; GetNthCanisterItem turns it into the location to
        // store.
        location = g_token.place >= 0 ? GetNthCanisterItem(int16_t(g_token.place), nullptr, nullptr) : -1;
    }
    // Without a valid location the token keeps its old target, but condition and cause are still
    // stored below.
    if (location >= 0) SetInfoTokenLocation(n, mode, location);
    SetInfoTokenCondition(n, g_token.condition);
    SetInfoTokenCause(n, g_token.cause);
}

int16_t TokenAtDialogCell() {
    int16_t x = 0, y = 0, level = 0;
    DialogCell(&x, &y, &level);
    return FindInfoTokenAtCell(x, y, level);
}

}  // namespace

// Combo commands only note the choice in g_token; the map's token is written by command 1114
// alone. A new control needs its own case here, because the default case closes the dialog.
intptr_t InfoTokenDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t) {
    switch (msg) {
    case plat::WM_INITDIALOG:
        InfoTokenInit(dlg);
        return 1;
    case plat::WM_CLOSE:
        EndBuilderDialog(dlg, 0);
        return 1;
    case plat::WM_COMMAND: {
        const int32_t id = CommandId(wparam);
        switch (id) {
        case 1008: {
            const int32_t sel = DlgCombo(dlg, 8, 1008, 0, 0, nullptr);
            // A negative selection means none, and the last valid choice stays.
            if (sel >= 0) g_token.place = sel;
            return 1;
        }
        case 1009: {
            const int32_t sel = DlgCombo(dlg, 8, 1009, 0, 0, nullptr);
            if (sel >= 0) g_token.condition = int16_t(sel);
            // Runs on each change of the condition: going from 0 to 2 opens the causes, going back
            // to 0 greys them. The chosen cause itself is kept.
            EnableCauses(dlg);
            return 1;
        }
        case 1010: {
            const int32_t sel = DlgCombo(dlg, 8, 1010, 0, 0, nullptr);
            if (sel >= 0) g_token.cause = int16_t(sel);
            return 1;
        }
        case 1060:
        case 1061:
        case 1062:
            // Only the Item radio opens the item combo; the other two grey it without losing the
            // chosen place.
            DlgCombo(dlg, id == 1062 ? 3 : 2, 1008, 0, 0, nullptr);
            return 1;
        // These need a case of their own: in the default case the first typed character would
        // close the dialog.
        case 1014:
        case 1033:
            return 1;   // typing in the edits waits for "&Done"
        case 1054:
            // The popup text belongs to the token; its dialog finds it again
            // on the same cell.
            RunNestedModal(dlg, [] {
                // The copy is taken when the step runs, between frames, and not when the button is
                // pressed. Putting it back keeps choices that "&Done" has not stored yet.
                const TokenState keep = g_token;
                RunPopupMessageDialog();
                g_token = keep;
            });
            return 1;
        case 1114:
            // Stores before ending; closing by any other way skips this call.
            InfoTokenDone(dlg);
            EndBuilderDialog(dlg, 1);
            return 1;
        default:
            // Any other command, Esc among them, closes without storing.
            EndBuilderDialog(dlg, 0);
            return 1;
        }
    }
    default:
        return 0;
    }
}

// ---- Popup Message Text ---------------------------------------------------------------------
namespace {
// The token whose text is being edited, looked up when the dialog opens; -1 when the cell has
// none.
int16_t g_popupToken = -1;
}

// Edits the text in place of the token on the dialog's cell. It looks that token up itself instead
// of reading g_token, so it does not depend on the dialog that opened it.
intptr_t PopupMessageDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t) {
    switch (msg) {
    case plat::WM_INITDIALOG:
        g_popupToken = TokenAtDialogCell();
        // With no token the edit is greyed and "&Done" closes without writing.
        if (g_popupToken < 0) DisableAllBut(dlg, 1114);
        else SetDlgItemText(dlg, 1108, g_MissionText.tokenText[g_popupToken]);
        return 1;
    case plat::WM_CLOSE:
        EndBuilderDialog(dlg, 0);
        return 1;
    case plat::WM_COMMAND: {
        const int32_t id = CommandId(wparam);
        // Only "&Done" copies the edit into g_MissionText; until then the text lives in the
        // control.
        if (id == 1114) {
            if (g_popupToken >= 0 && g_popupToken < kMissionTokenTexts)
                g_MissionText.tokenText[g_popupToken] = MissionTextOfEdit(GetDlgItemText(dlg, 1108), kDialogTextLimit);
            EndBuilderDialog(dlg, 1);
            return 1;
        }
        return EndIfCancel(dlg, id);
    }
    default:
        return 0;
    }
}

// ---- Reinforcements ------------------------------------------------------------------------------
namespace {

// What differs between the three reinforcement dialogs, which share one procedure. nation is
// stored with the point, and tool is the edit tool whose points are counted as the family's own.
struct Family {
    int32_t dialog;
    const char* caption;
    const char* file;
    int16_t nation;
    int16_t tool;
    const char* tokensLabel;
};
// The order matters: the three procedures below pick their row by index. The tools 14 to 16 are
// also the range that ReinforceInit sums for the total.
constexpr Family kFamilies[3] = {
    {114, "American Reinforcements", "reinfora.txt", 1, 14, "AmericanTokens "},
    {167, "German Reinforcements", "reinforg.txt", 2, 15, "GermanTokens "},
    {168, "Non-Player Character Reinforcements", "reinforn.txt", 4, 16, "Non-Player Tokens "}};

// The two stored roles behind combo entries 0 and 1. A role other than 5 is shown as entry 1 and
// becomes 7 when stored.
constexpr int16_t kRoleFirst = 5, kRoleOther = 7;

// Holds the combo choices until ReinforceStore. Amount, percentage and trigger value are not kept
// here, as they are read from their up-downs when storing.
struct ReinforceState {
    int16_t point = -1;
    int16_t type = 0, controller = 0, role = kRoleFirst, kind = 0;
};
// One copy for all three families, reset whenever one of their dialogs opens.
ReinforceState g_reinforce;

// Only entry conditions 5 and 6 come with a turn or token number; for the others the number is 0
// and its field is greyed.
bool TriggerTakesValue(int16_t kind) { return kind == 5 || kind == 6; }

// Switches the up-down, its edit and the label 1121 together.
void EnableTrigger(BuilderDialog* dlg, bool on) { DlgSpin(dlg, on ? 4 : 3, 1212, 1211, 1121, 0, 0); }

// Fills the dialog in two passes: first defaults that hold even without a point, then the values
// of the point on the cell, if there is one and it can be read.
void ReinforceInit(BuilderDialog* dlg, const Family& f) {
    g_reinforce = ReinforceState{};
    int16_t x = 0, y = 0, level = 0;
    DialogCell(&x, &y, &level);
    FillReinforceList(dlg, f.file);
    // Sets range and value of the up-downs before the lookup, so that they are valid without a
    // point: amount 0, percentage 100, trigger number 0.
    SetSpin(dlg, 1216, 1215, 0, 100, 0);
    SetSpin(dlg, 1214, 1213, 0, 100, 100);
    SetSpin(dlg, 1212, 1211, 0, 100, 0);
    g_reinforce.point = FindReinforcementPointAtCell(x, y, level);
    // These defaults match the ones just put in the up-downs and go into the combos when no point
    // is found.
    int16_t nation = 0, type = 0, presence = 100, controller = 0, role = kRoleFirst, kind = 0, value = 0, amount = 0;
    if (g_reinforce.point >= 0 &&
        GetReinforcement(g_reinforce.point, &nation, &type, &presence, &controller, &role, &kind, &value, &amount) >= 0) {
        SetSpin(dlg, 1216, 1215, 0, 100, amount);
        SetSpin(dlg, 1214, 1213, 0, 100, presence);
        // A trigger that takes no turn or token number has 0, as "&Done"
        // will store it: the greyed field does not show a number it drops.
        SetSpin(dlg, 1212, 1211, 0, 100, TriggerTakesValue(kind) ? value : 0);
    }
    g_reinforce.type = type;
    g_reinforce.controller = controller;
    // Brings the role down to the two values the combo can show, so that state and combo agree.
    g_reinforce.role = role == kRoleFirst ? kRoleFirst : kRoleOther;
    g_reinforce.kind = kind;
    DlgCombo(dlg, 1, 1014, 0, type, nullptr);
    DlgCombo(dlg, 1, 1017, 0, controller, nullptr);
    DlgCombo(dlg, 1, 1018, 0, role == kRoleFirst ? 0 : 1, nullptr);
    DlgCombo(dlg, 1, 1019, 0, kind, nullptr);
    // The family's own points against those of all three: with 2 American, 3 German and 1 other
    // point, the American dialog shows 2 and 6.
    const int16_t own = CountReinforcementPoints(f.tool);
    int32_t all = 0;
    for (int16_t t = 14; t <= 16; ++t) all += CountReinforcementPoints(t);
    DlgEditInt(dlg, 3, 1239, 0, own);
    DlgEditInt(dlg, 3, 1241, 0, all);
    EnableTrigger(dlg, TriggerTakesValue(kind));
    // With no point the defaults stay visible but greyed, and "&Done" closes without storing.
    if (g_reinforce.point < 0) DisableAllBut(dlg, 1);
}

void ReinforceStore(BuilderDialog* dlg, const Family& f) {
    if (g_reinforce.point < 0) return;
    const int32_t amount = DlgSpin(dlg, 6, 1216, 1215, 0, 0, 0);
    const int32_t presence = DlgSpin(dlg, 6, 1214, 1213, 0, 0, 0);
    // Uses the condition chosen last, not the one the dialog opened with. The number is read only
    // if that condition takes one.
    const int32_t value = TriggerTakesValue(g_reinforce.kind) ? DlgSpin(dlg, 6, 1212, 1211, 0, 0, 0) : 0;
    // The nation comes from the family and not from the point as read, so storing always gives the
    // point the nation of the dialog that edited it.
    SetReinforcement(g_reinforce.point, f.nation, g_reinforce.type, int16_t(presence), g_reinforce.controller,
                     g_reinforce.role, g_reinforce.kind, int16_t(value), int16_t(amount));
}

// Shared by the three families. SpinDialogMessage sees each message first, and what it handles
// goes no further, so the up-downs need no case below.
intptr_t ReinforceProc(const Family& f, BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    if (SpinDialogMessage(dlg, msg, wparam, lparam)) return 1;
    switch (msg) {
    case plat::WM_INITDIALOG:
        ReinforceInit(dlg, f);
        return 1;
    case plat::WM_COMMAND: {
        const int32_t id = CommandId(wparam);
        // Only the four combos have a selection to read; for other ids -1 keeps the state
        // unchanged.
        const int32_t sel = (id == 1014 || id == 1017 || id == 1018 || id == 1019) ? DlgCombo(dlg, 8, id, 0, 0, nullptr) : -1;
        switch (id) {
        case 1014:
            if (sel >= 0) g_reinforce.type = int16_t(sel);
            return 1;
        case 1017:
            if (sel >= 0) g_reinforce.controller = int16_t(sel);
            return 1;
        case 1018:
            // The combo position is not the stored value: entry 0 stands for 5, the other entry
            // for 7.
            if (sel >= 0) g_reinforce.role = sel == 0 ? kRoleFirst : kRoleOther;
            return 1;
        case 1019:
            if (sel >= 0) g_reinforce.kind = int16_t(sel);
            // Clears the number before greying the field. Changing from condition 5 with 12 to
            // condition 2 shows 0, and going back to 5 starts from 0, not from 12.
            if (!TriggerTakesValue(g_reinforce.kind)) DlgSpin(dlg, 2, 1212, 1211, 0, 0, 0);
            EnableTrigger(dlg, TriggerTakesValue(g_reinforce.kind));
            return 1;
        case 1:
        case plat::IDCANCEL:
            // Esc stores as "&Done" does.
            ReinforceStore(dlg, f);
            EndBuilderDialog(dlg, 1);
            return 1;
        default:
            return 0;
        }
    }
    default:
        return 0;
    }
}

}  // namespace

// A dialog procedure is a plain function pointer and cannot carry its family along, so each family
// has a small function that adds its row.
intptr_t AmericanReinforceDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    return ReinforceProc(kFamilies[0], dlg, msg, wparam, lparam);
}
intptr_t GermanReinforceDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    return ReinforceProc(kFamilies[1], dlg, msg, wparam, lparam);
}
intptr_t NpcReinforceDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    return ReinforceProc(kFamilies[2], dlg, msg, wparam, lparam);
}

// ---- Canister --------------------------------------------------------------------------------------
namespace {
// The cell the dialog was opened on. Radios and removal work on it without asking DialogCell
// again.
struct CanisterState {
    int16_t x = 0, y = 0, level = 0;
};
CanisterState g_canister;
// The index is the cell code group: radio 1059 stands for group 2. Both directions use it, from
// group to radio when opening and from radio to group on a click.
constexpr int32_t kCanisterRadios[4] = {1057, 1058, 1059, 1060};
}  // namespace

intptr_t CanisterDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t) {
    switch (msg) {
    case plat::WM_INITDIALOG: {
        DialogCell(&g_canister.x, &g_canister.y, &g_canister.level);
        if (!CellAt(g_canister.x, g_canister.y, g_canister.level)) {
            DisableAllBut(dlg, 1114);
            return 1;
        }
        const int16_t items = CountCanisterItems();
        // The list keeps the items' own order, so an entry's index is the place that the removal
        // below passes on.
        for (int16_t i = 0; i < items; ++i) DlgList(dlg, 4, 1172, 0, 0, NumberedItem(int16_t(i + 1), i).c_str());
        const int16_t group = GetCellCodeGroup(g_canister.x, g_canister.y, g_canister.level);
        // A group outside 0 to 3 has no radio, and none gets checked.
        if (group >= 0 && group < 4) CheckRadio(dlg, kCanisterRadios[group]);
        return 1;
    }
    case plat::WM_CLOSE:
        EndBuilderDialog(dlg, 0);
        return 1;
    case plat::WM_COMMAND: {
        const int32_t id = CommandId(wparam);
        // A radio changes the cell at once and redraws the view; closing the dialog afterwards
        // does not undo it.
        for (int16_t g = 0; g < 4; ++g) {
            if (kCanisterRadios[g] != id) continue;
            SetCellCodeGroup(g_canister.x, g_canister.y, g_canister.level, g, g_canisterCounter);
            // The counter moves on after its value was used and runs from 0 to 7: after 7, 8 & 7
            // gives 0.
            g_canisterCounter = int16_t((g_canisterCounter + 1) & 7);
            RefreshViewNoBlit();
            return 1;
        }
        DlgControl* list = DlgItem(dlg, 1172);
        if (id == 1115 && list) {
            // The button works both ways. With 2 of 3 entries selected it selects all 3, and
            // pressed again it clears them. An empty list counts as not fully selected, and
            // filling it changes nothing.
            const bool all = !list->selMask.empty() &&
                             std::all_of(list->selMask.begin(), list->selMask.end(), [](bool b) { return b; });
            std::fill(list->selMask.begin(), list->selMask.end(), !all);
            return 1;
        }
        if (id == 1114) {
            int16_t removed = 0;
            // TakeNthCanisterItem gets a place but no cell, so the current cell is set before the
            // first item is taken.
            SetCurrentCell(g_canister.x, g_canister.y, g_canister.level);
            for (size_t place = 0; list && place < list->selMask.size(); ++place) {
                if (!list->selMask[place]) continue;
                // Each item taken moves the later ones up by one. With places 1 and 3 selected,
                // the second call asks for 3 - 1 = 2. A failed take moves nothing and is not
                // counted.
                if (TakeNthCanisterItem(int16_t(int16_t(place) - removed)) >= 0) ++removed;
            }
            // The flag, the tokens and the view are brought up to date once, after the last item
            // is gone, and only if something was removed.
            if (removed > 0) {
                UpdateCanisterFlag(g_canister.x, g_canister.y, g_canister.level, 0);
                ReleaseTokensOfRemovedTargets();
                RefreshViewNoBlit();
            }
            EndBuilderDialog(dlg, 1);
            return 1;
        }
        return EndIfCancel(dlg, id);
    }
    default:
        return 0;
    }
}

// ---- How many? --------------------------------------------------------------------------------------
intptr_t HowManyDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    // A change of tool while the dialog is open ends it at its next message, before a count could
    // be applied with another tool. WM_INITDIALOG has its own check below.
    if (g_EditTool != 9 && msg != plat::WM_INITDIALOG) {
        EndBuilderDialog(dlg, 0);
        return 1;
    }
    if (SpinDialogMessage(dlg, msg, wparam, lparam)) return 1;
    switch (msg) {
    case plat::WM_INITDIALOG: {
        if (g_EditTool != 9) {
            EndBuilderDialog(dlg, 0);
            return 1;
        }
        int16_t picked = 0, tool = 0, set = 0, index = 0;
        GetBrushState(&picked, &tool, &set, &index);
        char name[128] = "";
        GetItemName(set, index, name, sizeof name);
        SetDlgItemText(dlg, 1161, name);
        // Starts at 1, which adds nothing, so "&Done" without a change leaves the map as it is.
        SetSpin(dlg, 1192, 1010, 0, 10, 1);
        return 1;
    }
    case plat::WM_COMMAND: {
        const int32_t id = CommandId(wparam);
        if (id == 1114) {
            const int32_t count = DlgSpin(dlg, 6, 1192, 1010, 0, 0, 0);
            // Starts at 1 because the first item is not placed here: a count of 3 applies the tool
            // twice, 10 nine times, and 1 or 0 not at all.
            for (int32_t i = 1; i < std::clamp(count, 0, 10); ++i) ApplyToolToSelection();
            // Redraws once after the loop, and only when the loop did something.
            if (count > 1) RefreshViewNoBlit();
            EndBuilderDialog(dlg, 1);
            return 1;
        }
        return EndIfCancel(dlg, id);
    }
    default:
        return 0;
    }
}

// ---- Tank Settings ---------------------------------------------------------------------------------
namespace {
// The vehicle being edited, -1 for none; "&Done" stores only when it is set.
int16_t g_tank = -1;
// Edit, up-down, upper bound and starting value for crew, ammo and crew percentage. The bounds are
// repeated in TankSettingsDlgProc and RunTankSettingsDialog and have to agree.
constexpr struct {
    int32_t edit, upDown, hi, first;
} kTankSpins[3] = {{1211, 1212, 3, 0}, {1209, 1210, 100, 0}, {1207, 1208, 100, 100}};
}  // namespace

void TankSettingsDefaults(BuilderDialog* dlg) {
    for (const auto& s : kTankSpins) SetSpin(dlg, s.upDown, s.edit, 0, s.hi, s.first);
}

intptr_t TankSettingsDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    if (SpinDialogMessage(dlg, msg, wparam, lparam)) return 1;
    switch (msg) {
    case plat::WM_INITDIALOG: {
        int16_t x = 0, y = 0, level = 0;
        DialogCell(&x, &y, &level);
        g_tank = FindVehicleAtCell(x, y, level);
        // Comes before the check, so that the greyed fields show defaults when there is no
        // vehicle.
        TankSettingsDefaults(dlg);
        if (g_tank < 0 || !VehicleInUse(g_tank)) {
            // An index can be found for a vehicle that is not in use; dropping it here keeps
            // "&Done" from writing to it.
            g_tank = -1;
            DisableAllBut(dlg, 1114);
            return 1;
        }
        SetSpin(dlg, 1212, 1211, 0, 3, GetVehicleCrewCount(g_tank));
        SetSpin(dlg, 1210, 1209, 0, 100, GetVehicleAmmo(g_tank));
        SetSpin(dlg, 1208, 1207, 0, 100, GetVehicleCrewPercent(g_tank));
        return 1;
    }
    case plat::WM_COMMAND: {
        const int32_t id = CommandId(wparam);
        if (id == 1114) {
            if (g_tank >= 0) {
                // Percentage and ammo are already set on the vehicle when its crew is created
                // last.
                SetVehicleCrewPercent(g_tank, int16_t(DlgSpin(dlg, 6, 1208, 1207, 0, 0, 0)));
                SetVehicleAmmo(g_tank, int16_t(DlgSpin(dlg, 6, 1210, 1209, 0, 0, 0)));
                CreateVehicleCrew(g_tank, int16_t(DlgSpin(dlg, 6, 1212, 1211, 0, 0, 0)));
            }
            EndBuilderDialog(dlg, 1);
            return 1;
        }
        return EndIfCancel(dlg, id);
    }
    default:
        return 0;
    }
}

// ---- Building them ---------------------------------------------------------------------------------
int32_t RunInfoTokenDialog() {
    // The causes have a separate label control, as EnableCauses switches it by id; the combo then
    // goes on the same line.
    DlgControl causesLabel = Ctl(1118, CtlKind::Static, "Causes   ");
    DlgControl causes = Combo(1010, "");
    causes.sameLine = true;
    return RunDialog(118, "Information Token", InfoTokenDlgProc,
                     {Radio(1061, "Cell", 1), Radio(1060, "Character", 1, true), Radio(1062, "Item", 1, true),
                      Combo(1008, "Item     "),
                      Combo(1009, "Condition"),
                      causesLabel, causes,
                      ReadOnly(Edit(1033, "Token ID", 40.0f)), Edit(1014, "Token Radius", 40.0f, true),
                      Button(1054, "&Text Message"), Button(1114, "&Done", true)});
}

int32_t RunPopupMessageDialog() {
    DlgControl text = Ctl(1108, CtlKind::Edit, "");
    text.multiLine = true;
    // The same limit that MissionTextOfEdit gets when the text is stored.
    text.maxLen = int32_t(kDialogTextLimit);
    text.width = 460.0f;
    return RunDialog(139, "Popup Message Text", PopupMessageDlgProc, {text, Button(1114, "&Done")});
}

// Returns 0 without opening anything when the id belongs to no family.
int32_t RunReinforcementDialog(int32_t dialogId) {
    const Family* f = nullptr;
    for (const Family& k : kFamilies)
        if (k.dialog == dialogId) f = &k;
    if (!f) return 0;
    // Unknown ids have already returned, so the last branch is left for 168 alone.
    const BuilderDlgProc proc =
        dialogId == 114 ? AmericanReinforceDlgProc : dialogId == 167 ? GermanReinforceDlgProc : NpcReinforceDlgProc;
    // A control of its own instead of the edit's label, so that EnableTrigger can grey it together
    // with the number.
    DlgControl turn = Ctl(1121, CtlKind::Static, "Turn/Token");
    turn.labelLeft = true;
    return RunDialog(f->dialog, f->caption, proc,
                     {Edit(1215, "Amount     ", 40.0f), UpDown(1216, 1215, 0, 100),
                      Edit(1213, "Percentage", 40.0f, true), UpDown(1214, 1213, 0, 100),
                      Combo(1014, "Character Type         "),
                      Combo(1017, "Controller             "),
                      Combo(1018, "Artifical Intelligence "),
                      Combo(1019, "Entry Condition        "),
                      turn, Edit(1211, "", 40.0f, true), UpDown(1212, 1211, 0, 100),
                      ReadOnly(Edit(1239, f->tokensLabel, 40.0f)), ReadOnly(Edit(1241, "Total Tokens", 40.0f, true)),
                      Button(1, "&Done")});
}

int32_t RunCanisterDialog() {
    DlgControl list = List(1172, "", 0.0f);
    // Gives the list the selection mask that "&Select All" and "&Done" work on.
    list.multiSelect = true;
    return RunDialog(153, "Canister", CanisterDlgProc,
                     {Radio(1057, "American Dead Body", 1), Radio(1058, "German Dead Body", 1, true),
                      Radio(1059, "Generic Dead Body", 1), Radio(1060, "Canister", 1, true),
                      list, Button(1115, "&Select All"), Button(1114, "&Done", true)});
}

void RunHowManyDialog() {
    // Without the Item tool the dialog would end at its first message.
    if (g_EditTool != 9) return;
    RunDialog(158, "How many?", HowManyDlgProc,
              {ReadOnly(Edit(1161, "", 220.0f)), Edit(1010, "Count", 40.0f), UpDown(1192, 1010, 0, 10),
               Button(1114, "&Done")});
}

int32_t RunTankSettingsDialog() {
    return RunDialog(112, "Tank Settings", TankSettingsDlgProc,
                     {Edit(1211, "Tank Crew      ", 40.0f), UpDown(1212, 1211, 0, 3),
                      Edit(1209, "Ammo Amount    ", 40.0f), UpDown(1210, 1209, 0, 100),
                      Edit(1207, "Crew Percentage", 40.0f), UpDown(1208, 1207, 0, 100),
                      Button(1114, "&Done")});
}

// The value that the next radio click will use, not the last one used.
int16_t CanisterVariantCounter() { return g_canisterCounter; }

// Puts all file-scope state back to its starting values, the counter included, so that no test
// sees what an earlier one left.
void ResetCellDialogsForTests() {
    g_canisterCounter = 0;
    g_token = TokenState{};
    g_popupToken = -1;
    g_reinforce = ReinforceState{};
    g_canister = CanisterState{};
    g_tank = -1;
}
KEZ_REGISTER_TEST_RESET(g_cellDialogsResetRegistered, Builder, &ResetCellDialogsForTests);
