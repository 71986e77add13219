// The cell inspector.
#include "map/cell_dialog.h"

#include <imgui.h>

#include <cstdio>
#include <cstring>

#include "map/cells.h"
#include "map/characters.h"
#include "map/upward.h"
#include "map/queries.h"
#include "map/switches.h"
#include "map/view.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "records/game_tables.h"

// Bottom, middle and top layer; N, NE, E, NW, M, SE, W, SW, S in bit order.
const int kInspMaskBox[27] = {
    1267, 1268, 1263, 1265, 1262, 1266, 1260, 1261, 1264,
    1249, 1250, 1245, 1247, 1244, 1248, 1242, 1243, 1246,
    1276, 1277, 1272, 1274, 1271, 1275, 1269, 1270, 1273,
};

// Drawn left to right in this order, and each id comes back through CellInspectorDialogProc as a
// command, so a new button needs a case there too.
const CellInspectorButton kCellInspectorButtons[4] = {
    {"Set", kInspSet}, {"Refresh", kInspRefresh}, {"Go-Go!", kInspGoGo}, {"Exit", kInspExit}};

// The one record the window draws and edits. Refresh, apply and go-to take a pointer and work on
// any record, but the drawing functions below use this one directly.
CellInspectorDialog g_CellInspector;
// Nonzero makes CellInspectorGoTo redraw with RefreshViewNoBlit; CellInspectorApply does not look
// at it.
int16_t g_CellInspectorNoBlit = 0;

namespace {

struct FlagBox {
    int id;
    uint32_t bit;
};
// Boxes that stand for exactly one bit of the cell's flags. Refresh reads and apply writes through
// this same table, so a row added here works in both directions.
constexpr FlagBox kFlagBoxes[] = {
    {kInspBuilding, CELL_BUILDING}, {kInspCanister, CELL_CANISTER}, {kInspInfoTok, CELL_INFO_TOK},
    {kInspMsnExit, CELL_MSN_EXIT},  {kInspMine, CELL_MINE},         {kInspTrack, CELL_TRACK},
    {kInspReinforce, CELL_REINFORCE},
};

// A negative value wraps to 32 bits: -1 is shown as 4294967295, which ReadNumber accepts and
// narrows back to -1.
std::string Unsigned(int32_t v) { return std::to_string(uint32_t(v)); }

// An unsigned decimal of at most 32 bits, blanks around it allowed; its low
// 16 bits as the signed value the fields stand for.
bool ReadNumber(const CellInspectorDialog& d, int id, int16_t* out) {
    const auto it = d.text.find(id);
    if (it == d.text.end()) return false;
    const char* p = it->second.c_str();
    while (*p == ' ') ++p;
    // An empty or all-blank field fails here, and so does a minus sign; -1 has to be typed as
    // 65535 or 4294967295.
    if (*p < '0' || *p > '9') return false;
    uint64_t v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + uint64_t(*p++ - '0');
        // Tested after every digit, so v never exceeds 32 bits before the next multiplication and
        // the 64-bit sum cannot overflow however long the text is.
        if (v > 0xFFFFFFFFull) return false;
    }
    while (*p == ' ') ++p;
    // Anything left after the trailing blanks, as in "12 3", refuses the whole field, and *out
    // keeps its old value.
    if (*p) return false;
    *out = int16_t(uint16_t(v));
    return true;
}

// Looks up with find because the record is const; an id never stored counts as unticked.
bool Checked(const CellInspectorDialog& d, int id) {
    const auto it = d.check.find(id);
    return it != d.check.end() && it->second;
}

// The order matters: callers pass uninitialised variables, and CellAt is reached only once all
// three numbers have been read. A position for which CellAt returns null is refused like a bad
// number.
bool ReadCell(const CellInspectorDialog& d, int16_t* x, int16_t* y, int16_t* level) {
    return ReadNumber(d, kInspX, x) && ReadNumber(d, kInspY, y) && ReadNumber(d, kInspZ, level) &&
           CellAt(*x, *y, *level) != nullptr;
}

// ---- The window ------------------------------------------------------------------
void Field(const char* label, int id, bool readOnly) {
    // ImGui edits this copy, and the record changes only when InputText reports an edit. The
    // longest number Unsigned makes has 10 digits, so it fits with room for blanks; longer text
    // would be cut.
    char buffer[24];
    std::snprintf(buffer, sizeof(buffer), "%s", g_CellInspector.text[id].c_str());
    ImGui::SetNextItemWidth(readOnly ? 84 : 52);
    // ImGui shows only the part before "##" but identifies the widget by the whole string, so the
    // id keeps widgets apart even if their labels match.
    const std::string name = std::string(label) + "##" + std::to_string(id);
    if (ImGui::InputText(name.c_str(), buffer, sizeof(buffer), readOnly ? ImGuiInputTextFlags_ReadOnly : 0))
        g_CellInspector.text[id] = buffer;
    plat::DialogMarkItem(label);
}

void Box(const char* label, int id) {
    bool on = g_CellInspector.check[id];
    const std::string name = std::string(label) + "##" + std::to_string(id);
    if (ImGui::Checkbox(name.c_str(), &on)) g_CellInspector.check[id] = on;
    plat::DialogMarkItem(label);
}

// Sends the id as a window message instead of calling CellInspectorDialogProc, so drawing code
// does not itself rewrite the record or close the window halfway through a frame.
void PostCommand(int id) {
    plat::PostMessage(plat::kMainWindow, plat::WM_COMMAND, uintptr_t(id), intptr_t(kCellInspectorWindow));
}

void Command(const CellInspectorButton& b) {
    if (ImGui::Button(b.label)) PostCommand(b.id);
    plat::DialogMarkItem(b.label);
}

void Frame(void*) {
    // Position and size apply only on first use, so later frames leave the window where the user
    // has dragged it.
    ImGui::SetNextWindowPos(ImVec2(312, 4), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(324, 472), ImGuiCond_FirstUseEver);
    bool open = true;
    ImGui::Begin("DB", &open, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse);
    plat::DialogMarkCloseBox("DB:close");
    // The buttons first, so they stay in sight above the long list.
    for (const CellInspectorButton& b : kCellInspectorButtons) {
        // Comparing with the array's start finds the first button, which begins the row; the
        // others join it.
        if (&b != kCellInspectorButtons) ImGui::SameLine();
        Command(b);
    }
    ImGui::Separator();
    ImGui::TextUnformatted("Cell Information");
    Field("X", kInspX, false);
    ImGui::SameLine();
    Field("Y", kInspY, false);
    Field("Z", kInspZ, false);
    ImGui::SameLine();
    Field("CellID", kInspCellId, true);
    static const char* const kSlotNames[4] = {"0-Surface", "1-Left", "2-Right", "3-Center"};
    for (int s = 0; s < 4; ++s) {
        Field((std::string("Area") + char('0' + s)).c_str(), kInspArea[s], false);
        ImGui::SameLine();
        Field((std::string("Sprite") + char('0' + s)).c_str(), kInspSprite[s], false);
        ImGui::SameLine();
        Box(kSlotNames[s], kInspPresent0 + s);
    }
    Box("Character", kInspCharacter);
    ImGui::SameLine();
    Field("CharacterNo", kInspCharacterNo, true);
    Box("Building", kInspBuilding);
    ImGui::SameLine();
    Field("Items", kInspItemCount, true);
    Box("Canister", kInspCanister);
    ImGui::SameLine();
    Field("CellCode", kInspCellCode, false);
    Box("InfoTok", kInspInfoTok);
    ImGui::SameLine();
    Box("NetStartTok", kInspNetStart);
    ImGui::SameLine();
    Box("MsnExitTok", kInspMsnExit);
    Box("MineTok", kInspMine);
    ImGui::SameLine();
    Box("SmokeTok", kInspSmoke);
    ImGui::SameLine();
    Box("FlagTok", kInspFlag);
    Box("TrackTok", kInspTrack);
    ImGui::SameLine();
    Box("ReinforceTok", kInspReinforce);
    ImGui::SameLine();
    Box("Selected", kInspSelected);
    Field("Mode", kInspMode, false);
    ImGui::SameLine();
    Field("BrushArea", kInspBrushArea, false);
    ImGui::SameLine();
    Field("BrushSprite", kInspBrushSprite, false);
    ImGui::Separator();
    ImGui::TextUnformatted("Movement StopBits");
    // Ticking this changes nothing by itself: the 27 boxes below are filled again only by the next
    // CellInspectorRefresh, which reads this box to choose what to ask for.
    Box("Visible Bits Instead", kInspVisibleBits);
    // Three diamonds, top layer highest: rows N / NW NE / W M E / SW SE / S.
    static const int kDiamondRows[5][3] = {{0, -1, -1}, {3, 1, -1}, {6, 4, 2}, {7, 5, -1}, {8, -1, -1}};
    // Side by side, top layer first; each row centred in its diamond.
    const float cell = 22.0f, diamond = 3 * cell + 16.0f;
    for (const auto& row : kDiamondRows) {
        // A row ends at its first -1, so {3, 1, -1} gives two boxes.
        int count = 0;
        while (count < 3 && row[count] >= 0) ++count;
        for (int d = 0; d < 3; ++d) {
            const int layer = 2 - d;
            for (int k = 0; k < count; ++k) {
                // For the middle diamond (d = 1), the second box (k = 1) of a two-box row lands at
                // 8 + 82 + 11 + 22 = 123.
                const float x = 8.0f + d * diamond + (3 - count) * cell / 2 + k * cell;
                // Only the leftmost box of the leftmost diamond starts a new line; the rest are
                // placed on that line at their own x.
                if (d == 0 && k == 0)
                    ImGui::SetCursorPosX(x);
                else
                    ImGui::SameLine(x);
                // Nine bits to a layer, bottom first: the top layer's N is 2 * 9 + 0 = 18, box
                // 1276 in kInspMaskBox.
                const int bit = layer * 9 + row[k];
                const std::string label = "Bit" + std::to_string(bit);
                // A local copy that is not stored back, so a click is gone by the next frame;
                // these boxes only display the mask.
                bool on = g_CellInspector.check[kInspMaskBox[bit]];
                ImGui::Checkbox(("##" + label).c_str(), &on);
                plat::DialogMarkItem(label);
            }
        }
    }
    ImGui::End();
    // Begin clears open when the close box is clicked. The command waits until after End, which
    // ImGui requires for every Begin.
    if (!open) PostCommand(kInspClose);
}

}  // namespace

// Fills the record from the cell under the cursor and from the brush, overwriting any edits not
// yet applied.
void CellInspectorRefresh(CellInspectorDialog* d) {
    int16_t x = 0, y = 0, level = 0;
    GetCursorCell(&x, &y, &level);
    // The GetCur and IsCur calls below answer for the current cell, so it has to be set before
    // them.
    SetCurrentCell(x, y, level);
    int16_t picked = 0, tool = 0, set = 0, index = 0;
    GetBrushState(&picked, &tool, &set, &index);
    d->text[kInspX] = Unsigned(x);
    d->text[kInspY] = Unsigned(y);
    d->text[kInspZ] = Unsigned(level);
    d->text[kInspCellId] = Unsigned(PackCellIndex(x, y, level));
    for (int16_t s = 0; s < 4; ++s) {
        d->text[kInspArea[s]] = Unsigned(GetCurCellSlotSet(s));
        d->text[kInspSprite[s]] = Unsigned(GetCurCellSlotIndex(s));
        d->check[kInspPresent0 + s] = IsCurCellSlotPresent(s) == 1;
    }
    d->text[kInspMode] = Unsigned(tool);
    d->text[kInspBrushArea] = Unsigned(set);
    d->text[kInspBrushSprite] = Unsigned(index);
    // A negative result means no character; the box is cleared and the number field shows the
    // wrapped value.
    const int16_t n = FindCharacterAtCell(x, y, level);
    d->check[kInspCharacter] = n >= 0;
    d->text[kInspCharacterNo] = Unsigned(n);
    const uint32_t flags = CellFlagsAt(x, y, level);
    for (const FlagBox& b : kFlagBoxes) d->check[b.id] = (flags & b.bit) != 0;
    d->check[kInspNetStart] = false;
    d->check[kInspSelected] = picked != 0;
    d->text[kInspItemCount] = Unsigned(CountCanisterItems(x, y, level));
    d->text[kInspCellCode] = Unsigned(GetCurCellCode());
    const uint32_t mask = MapCombat().GetGridStopBlock(x, y, level, Checked(*d, kInspVisibleBits) ? 1 : 0);
    for (int bit = 0; bit < 27; ++bit) d->check[kInspMaskBox[bit]] = (mask >> bit) & 1;
    d->shown = true;
    // Only the shared record brings up the window; any other record is just filled.
    if (d == &g_CellInspector) ShowCellInspector();
}

// Writes the record to the cell named in its X, Y and Z fields, which need not be the cursor's
// cell. Every number is parsed before the first write, so one bad field returns 0 with the cell
// and the brush untouched.
int16_t CellInspectorApply(CellInspectorDialog* d) {
    int16_t x, y, level, area[4], sprite[4], code, mode, brushArea, brushSprite;
    if (!ReadCell(*d, &x, &y, &level)) return 0;
    for (int s = 0; s < 4; ++s)
        if (!ReadNumber(*d, kInspArea[s], &area[s])) return 0;
    for (int s = 0; s < 4; ++s)
        if (!ReadNumber(*d, kInspSprite[s], &sprite[s])) return 0;
    if (!ReadNumber(*d, kInspCellCode, &code) || !ReadNumber(*d, kInspMode, &mode) ||
        !ReadNumber(*d, kInspBrushArea, &brushArea) || !ReadNumber(*d, kInspBrushSprite, &brushSprite))
        return 0;
    // Chooses the cell that all the SetCur calls below write to.
    SetCurrentCell(x, y, level);
    for (int16_t s = 0; s < 4; ++s) {
        SetCurCellSlotSet(s, area[s]);
        SetCurCellSlotIndex(s, sprite[s]);
    }
    SetCurCellCode(code);
    for (int16_t s = 0; s < 4; ++s) SetCurCellSlotPresent(s, Checked(*d, kInspPresent0 + s) ? 1 : 0);
    // Unticked boxes clear their bits, so the cell ends up with exactly what the boxes show for
    // these flags.
    for (const FlagBox& b : kFlagBoxes) SetCurCellBit(b.bit, Checked(*d, b.id) ? 1 : 0);
    SetCurCellNetStart(Checked(*d, kInspNetStart) ? 1 : 0);
    SetBrushState(Checked(*d, kInspSelected) ? 1 : 0, mode, brushArea, brushSprite);
    // The cell written is shown at once, in both programs.
    RefreshView();
    return 1;
}

// Needs only X, Y and Z to be valid; otherwise it returns 0 and the view stays where it is.
int16_t CellInspectorGoTo(CellInspectorDialog* d) {
    int16_t x, y, level;
    if (!ReadCell(*d, &x, &y, &level)) return 0;
    CentreViewOnCell(x, y, level);
    if (g_CellInspectorNoBlit)
        RefreshViewNoBlit();
    else
        RefreshView();
    return 1;
}

// Returns 1 for a command it knows and 0 for the rest. The results of apply and go-to are dropped,
// so a field that does not parse leaves the window open and nothing changed.
int16_t CellInspectorDialogProc(int command) {
    switch (command) {
    case kInspSet:
        CellInspectorApply(&g_CellInspector);
        return 1;
    case kInspRefresh:
        CellInspectorRefresh(&g_CellInspector);
        return 1;
    case kInspGoGo:
        CellInspectorGoTo(&g_CellInspector);
        return 1;
    // The Exit button and the window's close box end the same way.
    case kInspExit:
    case kInspClose:
        g_CellInspector.shown = false;
        plat::CloseModelessWindow(kCellInspectorWindow);
        return 1;
    default:
        return 0;
    }
}

// Opens the window on whatever the record holds, without reading the cell again;
// CellInspectorRefresh calls this once it has filled it. Frame needs no user pointer because it
// draws the shared record.
void ShowCellInspector() {
    g_CellInspector.shown = true;
    plat::OpenModelessWindow(kCellInspectorWindow, Frame, nullptr);
    plat::RefreshModelessWindows();
}

// A fresh record has no entries at all, which the drawing code shows as empty fields and clear
// boxes.
void ResetCellInspectorForTests() {
    g_CellInspector = CellInspectorDialog{};
    g_CellInspectorNoBlit = 0;
}
KEZ_REGISTER_TEST_RESET(g_cellInspectorResetRegistered, Map, &ResetCellInspectorForTests);

uint32_t CellStopMask(int16_t x, int16_t y, int16_t level) { return GetCellBlockMask(x, y, level, 0); }
