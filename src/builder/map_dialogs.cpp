// Map Size, the set chooser, Goto, Zoom and the progress window.
#include "builder/map_dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "builder/dialogs.h"
#include "builder/dlg_store.h"
#include "builder/frame.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "core/log.h"
#include "core/texts.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/view.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

// Describes each map dialog as a list of controls and a procedure, and runs it either modally from
// the stack or, for Zoom and progress, modelessly from a global that outlives the call. A new
// map's size goes out through SetNewMapSize and its set through ApplyNewMapChoice. The chooser
// lists what the last EnumSetFiles left in g_setFiles, so that has to run first. Goto and Zoom act
// on the view directly. The progress window belongs to its caller, which opens, advances and
// closes it, with g_progressOpen telling whether there is a bar to move.
constexpr int16_t kFolderSets = 13;

DlgControl Control(int32_t id, CtlKind kind, const char* text, int32_t group = 0) {
    return MakeDlgControl(id, kind, text, group);
}
DlgControl MapEdit(int32_t id, const char* label) { return MakeDlgEdit(id, label); }
DlgControl MapUpDown(int32_t id, int32_t buddy, int32_t lo, int32_t hi) { return MakeDlgUpDown(id, buddy, lo, hi); }

// ---- Map Size ---------------------------------------------------------------------------
struct Preset {
    int32_t radio;
    int16_t width, length;
};
// Row 0 is the free size: its index is what enables the edits, and its 0 x 0 is not written
// anywhere. The other rows are shares of 130 x 100, so 60 % is 78 x 60.
constexpr Preset kPresets[] = {{1264, 0, 0},      {1258, 130, 100}, {1259, 104, 80},
                               {1260, 78, 60},    {1261, 52, 40},   {1262, 26, 20}};

// Lives in RunMapSizeDialog's stack frame and reaches the procedure through dlg->user. preset is
// an index into kPresets, not a radio id.
struct MapSizeState {
    int preset = 1;
    bool done = false;
};

// Switches the width pair (1164 with edit 1163) and the length pair (1162 with edit 1161)
// together, by DlgSpin operation 4 for on and 3 for off.
void SetSizeEditsEnabled(BuilderDialog* dlg, bool on) {
    DlgSpin(dlg, on ? 4 : 3, 1164, 1163, 0, 0, 0);
    DlgSpin(dlg, on ? 4 : 3, 1162, 1161, 0, 0, 0);
}

// A preset radio writes its size into the edits and disables them, while Other enables them with
// the last size still in place. The Done button reads the edits in both cases, so they are the
// single source of the size.
intptr_t MapSizeDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    auto* st = static_cast<MapSizeState*>(dlg->user);
    switch (msg) {
    case plat::WM_INITDIALOG:
        // Index 1 is the full map. It has to agree with the 130 and 100 put into the edits, the
        // checked radio 1258 and the disabled edits below.
        st->preset = 1;
        DlgSpin(dlg, 5, 1164, 1163, 0, 0, 130);
        DlgSpin(dlg, 2, 1164, 1163, 0, 130, 0);
        DlgSpin(dlg, 5, 1162, 1161, 0, 0, 100);
        DlgSpin(dlg, 2, 1162, 1161, 0, 100, 0);
        CheckRadio(dlg, 1258);
        SetSizeEditsEnabled(dlg, false);
        return 1;
    case plat::WM_VSCROLL:
        // lparam holds the id of the up-down that moved, which selects the edit it is paired with.
        if (lparam == 1164) DlgSpin(dlg, 6, 1164, 1163, 0, 0, 0);
        if (lparam == 1162) DlgSpin(dlg, 6, 1162, 1161, 0, 0, 0);
        return 1;
    case plat::WM_CLOSE:
        EndBuilderDialog(dlg, 0);
        return 1;
    case plat::WM_COMMAND: {
        const int32_t id = int32_t(wparam & 0xFFFF);
        const uint16_t code = uint16_t(wparam >> 16);
        for (int p = 0; p < 6; ++p) {
            if (kPresets[p].radio != id) continue;
            // Stored before the edits are written: an EN_CHANGE that comes from that write then
            // finds a preset other than 0 and is not handled as typing.
            st->preset = p;
            if (p == 0) {
                SetSizeEditsEnabled(dlg, true);
            } else {
                DlgSpin(dlg, 2, 1164, 1163, 0, kPresets[p].width, 0);
                DlgSpin(dlg, 2, 1162, 1161, 0, kPresets[p].length, 0);
                SetSizeEditsEnabled(dlg, false);
            }
            return 1;
        }
        // Returns for every notification of the edits, since the catch-all at the end would
        // otherwise close the dialog on a keystroke.
        if (id == 1163 || id == 1161) {
            if (code == EN_CHANGE && st->preset == 0) DlgSpin(dlg, 8, id == 1163 ? 1164 : 1162, id, 0, 0, 0);
            return 1;
        }
        if (id == 1241) {
            bool okW = false, okL = false;
            const int32_t w = GetDlgItemInt(dlg, 1163, &okW);
            const int32_t l = GetDlgItemInt(dlg, 1161, &okL);
            // A text that is no number is as invalid as a size out of range.
            if (!SetNewMapSize(okW ? w : 0, okL ? l : 0)) return 1;
            // Reached only when SetNewMapSize accepted the size. A refusal has returned above and
            // leaves the dialog open for another try.
            st->done = true;
            EndBuilderDialog(dlg, 1);
            return 1;
        }
        // Any other command (Esc, Enter among them) closes without computing.
        EndBuilderDialog(dlg, 0);
        return 1;
    }
    default:
        return 0;
    }
}

// ---- Set files ----------------------------------------------------------------------------
std::vector<std::string> g_setFiles;

// The length test comes first because s.size() - n would wrap for a shorter name. The casts to
// unsigned char are needed as tolower is undefined for negative values other than EOF.
bool EndsWithNoCase(const std::string& s, const char* end) {
    const size_t n = std::char_traits<char>::length(end);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != std::tolower(static_cast<unsigned char>(end[i])))
            return false;
    return true;
}

// Names that differ only in case compare as equal here, so the stable sort in EnumSetFiles keeps
// them in the order the folder listed them.
bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

intptr_t SetChooserDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t) {
    switch (msg) {
    case plat::WM_INITDIALOG:
        for (const std::string& n : g_setFiles) DlgList(dlg, 4, 1227, 0, 0, n.c_str());
        SetDlgItemText(dlg, 1247, "");
        return 1;
    case plat::WM_CLOSE:
        EndBuilderDialog(dlg, 0);
        return 1;
    case plat::WM_COMMAND: {
        const int32_t id = int32_t(wparam & 0xFFFF);
        // Read anew for each command. A negative value means that no row is selected, hence the
        // tests before it is used as an index.
        const int32_t sel = DlgList(dlg, 3, 1227, 0, 0, nullptr);
        if (id == 1227) {
            if (sel >= 0) SetDlgItemText(dlg, 1247, SetFileDescription(DlgItem(dlg, 1227)->items[size_t(sel)]));
            return 1;
        }
        if (id == 1114) {
            // Without a selected row the choice goes out as a null name, and the dialog still ends
            // with 1.
            ApplyNewMapChoice(sel >= 0 ? DlgItem(dlg, 1227)->items[size_t(sel)].c_str() : nullptr);
            EndBuilderDialog(dlg, 1);
            return 1;
        }
        if (id == 1226 || id == plat::IDCANCEL) {
            EndBuilderDialog(dlg, 0);
            return 1;
        }
        return 0;
    }
    default:
        return 0;
    }
}

// ---- Goto -------------------------------------------------------------------------------------
using CellOf = int16_t (*)(int16_t, int16_t*, int16_t*, int16_t*);

// Character numbers run from 0 to 39. When the number is out of range or cellOf returns 0, the
// view stays where it was and the caller learns it from the false.
bool CentreOnCharacter(CellOf cellOf, int32_t n) {
    if (n < 0 || n >= 40) return false;
    int16_t x = 0, y = 0, level = 0;
    if (!cellOf(int16_t(n), &x, &y, &level)) return false;
    CentreViewOnCell(x, y, level);
    // Redraws without showing: the blit follows in BuilderPumpPass, the pump that modal dialogs
    // run on.
    RefreshViewNoBlit();
    return true;
}

// Tries each of the 40 numbers once, starting after the one in the edit and wrapping past 39. With
// 12 entered it tries 13 to 39, then 0 to 12. The number found is written back, so the next press
// goes on from there; if none has a cell, the edit and the view stay unchanged.
void GotoNext(BuilderDialog* dlg, CellOf cellOf) {
    bool ok = false;
    int32_t n = GetDlgItemInt(dlg, 1211, &ok);
    if (!ok || n < 0 || n >= 40) n = 40;   // the next one tried is 0
    for (int tries = 0; tries < 40; ++tries) {
        n = n + 1 >= 40 ? 0 : n + 1;
        if (CentreOnCharacter(cellOf, n)) {
            SetDlgItemText(dlg, 1211, std::to_string(n));
            return;
        }
    }
}

// Both pairs of buttons share their code and differ in the lookup passed: GetRegCharCell for 1256
// and 1258, GetCharacterSecondCell for 1257 and 1259. The two Next buttons keep the dialog open
// for stepping.
intptr_t GotoDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t) {
    switch (msg) {
    case plat::WM_INITDIALOG:
        return 1;
    case plat::WM_CLOSE:
        EndBuilderDialog(dlg, 0);
        return 1;
    case plat::WM_COMMAND: {
        const int32_t id = int32_t(wparam & 0xFFFF);
        bool ok = false;
        const int32_t n = GetDlgItemInt(dlg, 1211, &ok);
        switch (id) {
        case 1256:
        case 1257:
            // Closes only once the view has moved. Text that is no number, a number out of range
            // or a character without a cell leaves the dialog open.
            if (ok && CentreOnCharacter(id == 1256 ? GetRegCharCell : GetCharacterSecondCell, n))
                EndBuilderDialog(dlg, 1);
            return 1;
        case 1258:
            GotoNext(dlg, GetRegCharCell);
            return 1;
        case 1259:
            GotoNext(dlg, GetCharacterSecondCell);
            return 1;
        case 1226:
            EndBuilderDialog(dlg, 0);
            return 1;
        default:
            return 0;
        }
    }
    default:
        return 0;
    }
}

// ---- Zoom -------------------------------------------------------------------------------------
constexpr struct {
    int32_t radio;
    // Handed to SetZoomScale as a divisor, not a percentage: 4 belongs to the 25 % radio and 10 to
    // the 10 % one.
    int16_t divisor;
} kZooms[] = {{1057, 1}, {1058, 2}, {1059, 4}, {1060, 10}};

// Global because the modeless window goes on using it after ShowZoomWindow has returned.
BuilderDialog g_zoom;
constexpr int kZoomMargin = 4;

// Writes all four radios, so the old mark goes as the new one comes. A scale that is not in kZooms
// leaves them all unchecked.
void CheckZoomRadio(BuilderDialog* dlg) {
    const int16_t z = GetZoomScale();
    for (const auto& k : kZooms) CheckDlgButton(dlg, k.radio, k.divisor == z);
}

intptr_t ZoomDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t) {
    switch (msg) {
    case plat::WM_INITDIALOG:
        CheckZoomRadio(dlg);
        return 1;
    case plat::WM_CLOSE:
        EndBuilderDialog(dlg, 0);
        return 1;
    case plat::WM_COMMAND: {
        const int32_t id = int32_t(wparam & 0xFFFF);
        for (const auto& k : kZooms) {
            if (k.radio != id) continue;
            SetZoomScale(k.divisor);
            // Cell 65, 50 is the middle of the full 130 x 100 map, so a change of zoom gives up
            // the previous view position.
            CentreViewOnCell(65, 50, 0);
            RefreshViewNoBlit();
            return 1;
        }
        if (id == 1241 || id == plat::IDCANCEL) {
            EndBuilderDialog(dlg, 0);
            return 1;
        }
        return 0;
    }
    default:
        return 0;
    }
}

// ---- Progress -----------------------------------------------------------------------------
BuilderDialog g_progress;
// Cleared by ProgressClose and also by the window's own WM_CLOSE, so it stays right when the user
// closes the window.
bool g_progressOpen = false;
// Starts with the low end and gains an entry for each ProgressAdvance on an open window, even when
// clamping left the bar where it was.
std::vector<int32_t> g_progressPositions;

// A user may close the window while loading goes on. Clearing the flag makes the loader's later
// ProgressAdvance calls return at once.
intptr_t ProgressDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t, intptr_t) {
    if (msg == plat::WM_CLOSE) {
        EndBuilderDialog(dlg, 0);
        g_progressOpen = false;
        return 1;
    }
    return msg == plat::WM_INITDIALOG ? 1 : 0;
}

}  // namespace

// ---- Map Size -------------------------------------------------------------------------------
int32_t RunMapSizeDialog() {
    BuilderDialog dlg;
    dlg.id = 194;
    dlg.caption = "Map Size";
    MapSizeState st;
    // A pointer to a local is enough, because RunBuilderDialog returns only after the dialog has
    // ended.
    dlg.user = &st;
    dlg.proc = MapSizeDlgProc;
    dlg.controls = {Control(1258, CtlKind::Radio, "&100 %", 1),
                    Control(1259, CtlKind::Radio, "&80 %", 1),
                    Control(1260, CtlKind::Radio, "&60 %", 1),
                    Control(1261, CtlKind::Radio, "&40 %", 1),
                    Control(1262, CtlKind::Radio, "&20 % ", 1),
                    Control(1264, CtlKind::Radio, "Other", 1),
                    MapEdit(1163, "Width"),
                    MapUpDown(1164, 1163, 0, 130),
                    MapEdit(1161, "Length"),
                    MapUpDown(1162, 1161, 0, 100),
                    Control(1241, CtlKind::Button, "&Done")};
    RunBuilderDialog(&dlg);
    return st.done ? 1 : 0;
}

// ---- Set files ----------------------------------------------------------------------------
void EnumSetFiles() {
    // The sets are opened from the data root's Sets folder, so that is what
    // is listed: a set found elsewhere could not be opened.
    g_setFiles.clear();
    // The places a set is opened from, in the order the opening looks.
    std::vector<std::string> prefixes;
    if (!g_StartDirectory.empty()) prefixes.push_back(g_StartDirectory);
    // A zero drive letter means there is no data drive, and its prefix is left out of the search.
    if (g_DataDriveLetter) prefixes.push_back(g_DataDrivePrefix[0]);
    prefixes.push_back(plat::CurrentDirectory());
    for (const std::string& prefix : prefixes) {
        std::string folder;
        if (!plat::ResolvePath(prefix + g_DataDirectory + "Sets", plat::Resolve::Existing, &folder)) continue;
        std::vector<plat::FolderEntry> entries;
        if (!plat::ListFolder(folder, &entries)) continue;
        // "Town.SET" is listed as "Town". A file called just ".set" would leave an empty name and
        // is skipped.
        for (const plat::FolderEntry& e : entries)
            if (!e.folder && EndsWithNoCase(e.name, ".set") && e.name.size() > 4)
                g_setFiles.push_back(e.name.substr(0, e.name.size() - 4));
        // The first folder that holds a set ends the search, so sets of different folders are not
        // mixed. A folder without any lets the next prefix have its turn.
        if (!g_setFiles.empty()) break;
    }
    std::stable_sort(g_setFiles.begin(), g_setFiles.end(), LessNoCase);
}

const std::vector<std::string>& FoundSetFiles() { return g_setFiles; }

std::string SetFileDescription(const std::string& name) {
    DataFile data(name + ".Set", kFolderSets);
    char text[256];
    // f is null both when the set was not found and when it could not be opened. Only in the
    // second case does the open failure have to be recorded before Refusal is read.
    std::FILE* f = data.found() ? CoreOpenTextFile(data.path()) : nullptr;
    if (!f) {
        // The description says which file, as it lies, and why.
        if (data.found()) data.Refuse(CoreOpenFailure());
        return "Could not open: " + data.Refusal();
    }
    char line[81];
    const bool got = ReadConfigLine(line, sizeof line, f) != nullptr;
    // Closed before the result is tested, so that both returns below leave no open file behind.
    std::fclose(f);
    if (!got) {
        std::snprintf(text, sizeof text, "Could not parse file: %s", data.shown().c_str());
        return text;
    }
    return line;
}

int32_t RunSetChooserDialog() {
    BuilderDialog dlg;
    dlg.id = 175;
    dlg.caption = "Choose Tile & Object Set";
    dlg.proc = SetChooserDlgProc;
    dlg.controls = {Control(1227, CtlKind::List, ""), Control(1247, CtlKind::Static, "Description"),
                    Control(1114, CtlKind::Button, "&OK"), Control(1226, CtlKind::Button, "&Cancel")};
    return RunBuilderDialog(&dlg);
}

// ---- Goto -------------------------------------------------------------------------------------
void RunGotoDialog() {
    BuilderDialog dlg;
    dlg.id = 190;
    dlg.caption = "Goto...";
    dlg.proc = GotoDlgProc;
    dlg.controls = {MapEdit(1211, "Enter Character ID Number"),
                    Control(1256, CtlKind::Button, "C&haracter"),
                    Control(1257, CtlKind::Button, "&Other Start"),
                    Control(1258, CtlKind::Button, "&Next Character"),
                    Control(1259, CtlKind::Button, "Next Other &Start"),
                    Control(1226, CtlKind::Button, "&Done")};
    RunBuilderDialog(&dlg);
}

// ---- Zoom -------------------------------------------------------------------------------------
void ShowZoomWindow() {
    // Closed while g_zoom still describes the old window; only then may the global be overwritten.
    CloseModelessDialog(&g_zoom);
    g_zoom = BuilderDialog{};
    g_zoom.id = 191;
    g_zoom.caption = "Zoom";
    g_zoom.proc = ZoomDlgProc;
    g_zoom.controls = {Control(1057, CtlKind::Radio, "100%", 1), Control(1058, CtlKind::Radio, "50%", 1),
                       Control(1059, CtlKind::Radio, "25%", 1), Control(1060, CtlKind::Radio, "10%", 1),
                       Control(1241, CtlKind::Button, "&Close")};
    // The palettes and the mini map open along the top edges: the Zoom
    // window goes to the bottom right of the view, above the status bar.
    int w = 0, h = 0;
    plat::GetClientSize(g_MainWindow, &w, &h);
    g_zoom.placed = true;
    // With a pivot of 1, 1 the placed point is the window's bottom right corner. A client area of
    // 800 x 600 with the status bar shown gives 796, 576.
    g_zoom.placeX = float(w - kZoomMargin);
    g_zoom.placeY = float(h - (StatusBarVisible() ? kStatusBarHeight : 0) - kZoomMargin);
    g_zoom.pivotX = g_zoom.pivotY = 1.0f;
    ShowModelessDialog(&g_zoom);
}

// Asks by id, so 191 has to match the one ShowZoomWindow sets.
bool ZoomWindowOpen() { return plat::IsModelessOpen(191); }
void ZoomWindowFollowScale() {
    if (ZoomWindowOpen()) CheckZoomRadio(&g_zoom);
}
BuilderDialog* ZoomDialogForTests() { return &g_zoom; }

// ---- Progress -----------------------------------------------------------------------------
void ProgressOpen(int32_t low, int32_t high, const char* text) {
    // An earlier window has to go before g_progress, which it uses, is reset.
    ProgressClose();
    g_progress = BuilderDialog{};
    g_progress.id = 161;
    g_progress.caption = "Progress Indicator";
    g_progress.proc = ProgressDlgProc;
    DlgControl bar = Control(1180, CtlKind::Progress, "");
    bar.lo = low;
    bar.hi = high;
    bar.pos = low;
    g_progress.controls = {Control(1, CtlKind::Static, "Loading..."), bar};
    (void)text;   // the window has no text control to show it in
    // assign also drops the positions of the window before this one.
    g_progressPositions.assign(1, low);
    g_progressOpen = true;
    ShowModelessDialog(&g_progress);
    plat::FlushPresent();
}

void ProgressAdvance(int32_t delta) {
    if (!g_progressOpen) return;
    DlgControl* bar = DlgItem(&g_progress, 1180);
    // The bounds are sorted because low may be above high, and std::clamp requires its lower bound
    // first. On a bar from 0 to 100 standing at 95, a delta of 10 stops at 100.
    bar->pos = std::clamp(bar->pos + delta, std::min(bar->lo, bar->hi), std::max(bar->lo, bar->hi));
    g_progressPositions.push_back(bar->pos);
    // Shown at once: the loader does not pump while it works.
    plat::RefreshModelessWindows();
    plat::FlushPresent();
}

void ProgressSetText(const char*) {}

void ProgressClose() {
    if (!g_progressOpen) return;
    // Cleared before the window is closed, so a call made during the close returns at the test
    // above.
    g_progressOpen = false;
    CloseModelessDialog(&g_progress);
}

bool ProgressWindowOpen() { return g_progressOpen; }
const std::vector<int32_t>& ProgressPositions() { return g_progressPositions; }

void ResetMapDialogsForTests() {
    g_NewMapBounds = NewMapBounds{};
    g_setFiles.clear();
    CloseModelessDialog(&g_zoom);
    g_zoom = BuilderDialog{};
    g_progressOpen = false;
    CloseModelessDialog(&g_progress);
    g_progress = BuilderDialog{};
    g_progressPositions.clear();
}
KEZ_REGISTER_TEST_RESET(g_mapDialogsResetRegistered, Builder, &ResetMapDialogsForTests);
