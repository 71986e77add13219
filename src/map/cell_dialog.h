// The cell inspector: a modeless window that shows one map cell raw (its
// four tile slots, flag bits, the brush and the 27-bit sub-cell mask) and
// lets a developer set it, or centre the view on a typed cell. Numbers are
// shown and read as unsigned decimals (-1 shows as 4294967295).
//
// Field 1141 shows the number of items lying in the cell, read-only; field
// 1142 shows the cell code, and only the code is written back. "Set" and
// "Go-Go!" refuse a cell outside the map and any field that holds no number.
#pragma once
#include <cstdint>
#include <map>
#include <string>

// Controls by id.
enum CellInspectorId : int {
    kInspX = 1128, kInspY = 1129, kInspZ = 1130, kInspCellId = 1157,
    kInspPresent0 = 1124,                       // 1124..1127
    kInspCharacter = 1158, kInspCharacterNo = 1160,
    kInspBuilding = 1139, kInspItemCount = 1141, kInspCanister = 1140, kInspCellCode = 1142,
    kInspInfoTok = 1143, kInspNetStart = 1148, kInspMsnExit = 1149, kInspMine = 1150, kInspSmoke = 1146,
    kInspFlag = 1145, kInspTrack = 1144, kInspReinforce = 1162, kInspSelected = 1151,
    kInspMode = 1154, kInspBrushArea = 1152, kInspBrushSprite = 1153, kInspVisibleBits = 1000,
    kInspSet = 1147, kInspRefresh = 1155, kInspGoGo = 1163, kInspExit = 1156,
};
// "Area" (tile set) and "Sprite" (tile index) fields of slots 0..3.
constexpr int kInspArea[4] = {1131, 1133, 1135, 1137};
constexpr int kInspSprite[4] = {1132, 1134, 1136, 1138};
// The 27 mask boxes, bit order (layer x 9 + row x 3 + column).
extern const int kInspMaskBox[27];

struct CellInspectorDialog {
    std::map<int, std::string> text;   // edit fields
    std::map<int, bool> check;         // check boxes
    bool shown = false;
};
extern CellInspectorDialog g_CellInspector;
// The builder's "Go-Go!" redraws the view without copying it to the window
// ("Set" copies it in both programs).
extern int16_t g_CellInspectorNoBlit;

void CellInspectorRefresh(CellInspectorDialog* d);
// 1 written; 0 when a field holds no number or the cell is outside the map.
int16_t CellInspectorApply(CellInspectorDialog* d);
int16_t CellInspectorGoTo(CellInspectorDialog* d);
// The window's commands (the ids of its buttons; 2 = closed): 1 handled.
int16_t CellInspectorDialogProc(int command);
// Opens the modeless window (id kCellInspectorWindow) over the program's
// picture; a click on one of its buttons, or on its close box, is posted to
// the main window as WM_COMMAND with the button's id (2 for the close box)
// and the window's id as lparam, as a control names itself in its command.
constexpr int kCellInspectorWindow = 144;
constexpr int kInspClose = 2;
void ShowCellInspector();
// The buttons in the order the window shows them.
struct CellInspectorButton {
    const char* label;
    int id;
};
extern const CellInspectorButton kCellInspectorButtons[4];
// Whether a WM_COMMAND the main window received is the inspector's: each
// program's window procedure hands those to CellInspectorDialogProc.
inline bool IsCellInspectorCommand(intptr_t lparam) { return lparam == kCellInspectorWindow; }

void ResetCellInspectorForTests();
