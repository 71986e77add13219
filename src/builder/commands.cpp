// The builder's menu commands.
#include "builder/commands.h"

#include <vector>

#include "builder/devtools.h"
#include "builder/dialogs.h"
#include "builder/frame.h"
#include "builder/map_dialogs.h"
#include "builder/menu_model.h"
#include "builder/menu_state.h"
#include "builder/palettes.h"
#include "builder/dlg_cells.h"
#include "builder/dlg_mission.h"
#include "builder/dlg_stats.h"
#include "core/core.h"
#include "core/display.h"
#include "core/filedialog.h"
#include "core/texts.h"
#include "map/cell_dialog.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/engine_reset.h"
#include "map/map.h"
#include "map/map_body.h"
#include "map/object_sets.h"
#include "map/switches.h"
#include "map/tokens.h"
#include "map/undo.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "core/arch.h"
#include "core/files.h"
#include "platform/box_hold.h"
#include "platform/latin1.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "rules/mapfiles.h"

namespace {

BuilderDocument g_doc;
// What the map held when it was last started, opened or saved, as
// MapContent gives it; empty until the builder has started.
std::vector<uint8_t> g_savedContent;
void QuitProgram() { plat::PostQuitMessage(0); }
void (*g_exit)() = QuitProgram;

void UseMapFilter() { SetFileFilter(TextLine(273).c_str(), 1); }

// The delete step with another tool in place of the current one.
void DeleteWithTool(int16_t tool) {
    const int16_t keep = GetEditMode();
    SetEditMode(tool);
    DeleteInSelection();
    SetEditMode(keep);
}

// The palette windows' commands by window number; the mini map last.
constexpr int16_t kTanks = 2, kTurrets = 3, kCharacters = 4, kMiniMap = 5;
constexpr uint16_t kWindowCommands[6] = {40327, 40328, 40451, 40452, 40453, 40028};

void DestroyToolWindows() {
    DestroyPaletteWindows(true);
    for (uint16_t id : kWindowCommands) CheckMenuItem(id, false);
}

// What a save writes of the designer's work: the map body without what
// only shows it, and the mission text without the stamp each save draws.
void MapContent(std::vector<uint8_t>* out) {
    EncodeMapBodyContent(out);
    const std::string text = FormatMissionText(0);
    out->insert(out->end(), text.begin(), text.end());
}

bool SaveTo(const std::string& path) {
    if (SaveMAP(path.c_str()) != 1) return false;
    NoteMapUnchanged();
    // The document is the file written: the name with the map's extension,
    // spelt as it lies on disk.
    g_doc.named = true;
    g_doc.path = ArchShownPath(MapFileNameFor(path));
    SetBuilderTitle(260);
    return true;
}

// The save dialog; true when a path came back and the map was written
// there. *cancelled tells a cancelled dialog from a failed write. It offers
// the map in the builder by its own name and folder (an untitled map none),
// never the name of another file saved before: two Enters would write this
// map over that one.
bool SaveAsDialog(bool* cancelled) {
    UseMapFilter();
    *cancelled = false;
    // The dialog asks about the files the save writes: the map under its
    // extension and its mission text beside it.
    if (!SaveFileDialogFor(g_MainWindow, g_doc.named ? g_doc.path : std::string(), MapSaveFiles)) {
        *cancelled = true;
        return false;
    }
    return SaveTo(g_FileDialogPath);
}

// The question Exit asks, before the map in the builder is given up: true
// when the builder may go on (No, or Yes and the map saved); false when the
// save dialog was cancelled or the save failed, and the map stays.
bool OfferToSave() {
    if (plat::MessageBox(TextLine(259), "", plat::MB_YESNO) != plat::IDYES) return true;
    bool cancelled = false;
    return SaveAsDialog(&cancelled);
}

// New and Open ask only when there is something to lose.
bool MayReplaceMap() { return !BuilderMapChanged() || OfferToSave(); }

void NewCommand() {
    if (!MayReplaceMap()) return;
    const BuilderDocument noted = g_doc;
    g_doc.named = false;
    g_doc.path.clear();
    if (!BuilderNewMap()) {
        g_doc = noted;
        return;
    }
    DestroyToolWindows();
    SetBuilderTitle(261);
    NoteMapUnchanged();
}

void OpenCommand() {
    if (!MayReplaceMap()) return;
    UseMapFilter();
    if (!OpenFileDialog(g_MainWindow)) return;
    const std::string path = g_FileDialogPath;
    DestroyToolWindows();
    // What the loader has to say comes in one box with the file's name.
    plat::HoldOkBoxes();
    const bool loaded = LoadMAP(path.c_str()) == 1;
    const std::vector<plat::BoxRecord> said = plat::TakeHeldOkBoxes();
    if (!loaded) {
        // The document keeps its old name: a Save now must not write over
        // the file that did not load.
        std::string text = TextLine(218) + "\n\n" + path;
        for (const plat::BoxRecord& b : said) text += "\n" + b.text;
        plat::MessageBox(text, "", plat::MB_OK);
    } else {
        // A loaded file's notices (an older version converted) are shown
        // as they came.
        for (const plat::BoxRecord& b : said) plat::MessageBox(b.text, b.caption, b.flags);
        g_doc.named = true;
        g_doc.path = path;
        SetBuilderTitle(219);
        NoteMapUnchanged();
    }
    // The file brings the view size it was saved with: the window's own
    // size comes back, as after New.
    int w = 0, h = 0;
    plat::GetClientSize(g_MainWindow, &w, &h);
    BuilderLayoutScreen(w, h);
    CentreViewOnCell(65, 50, 0);
    RefreshView();
}

void SaveCommand() {
    UseMapFilter();
    bool cancelled = false;
    if (!g_doc.named) SaveAsDialog(&cancelled);
    else if (SaveMAP(g_doc.path.c_str()) == 1) NoteMapUnchanged();
}

void ExitCommand() {
    // A cancelled save dialog or a failed save keeps the builder open with
    // the map: the designer said he wanted it kept.
    if (!OfferToSave()) return;
    g_exit();
}

void CloseDocumentCommand() {
    if (plat::MessageBox(TextLine(220), "", plat::MB_YESNO) != plat::IDYES) return;
    g_doc.named = false;
    g_doc.path.clear();
    SetBuilderTitle(219);
    ResetEngineWithName();
    RefreshView();
    NoteMapUnchanged();
}

void ToggleEntry(uint16_t id, bool* nowOn) {
    *nowOn = !IsMenuItemChecked(id);
    CheckMenuItem(id, *nowOn);
}

void StatusBarCommand() {
    bool on = false;
    ToggleEntry(40101, &on);
    StatusBarShow(on);
    int w = 0, h = 0;
    plat::GetClientSize(g_MainWindow, &w, &h);
    plat::SendMessage(g_MainWindow, plat::WM_SIZE, 0, intptr_t((uint32_t(h) << 16) | uint32_t(w & 0xFFFF)));
}

void CheckOnly(uint16_t id, uint16_t first, uint16_t last) {
    for (uint16_t i = first; i <= last; ++i) CheckMenuItem(i, i == id);
}

void ViewLevelCommand(uint16_t id) {
    const int16_t level = id == 40418 ? 6 : int16_t(id - 40004);
    SetViewLevel(level);
    CheckViewLevelEntry();
    RefreshView();
}

void VideoModeCommand(uint16_t id) {
    const int16_t mode = int16_t(id - 40164);
    FitToolWindowToScreen(mode);
    CoreSetDisplayMode(mode);
    if (g_Builder.menuHidden) {
        plat::ConfinePointer(true);
        RefreshMenuState();
    }
    CheckOnly(id, 40165, 40167);
}

int16_t CharacterImage(uint16_t id) {
    if (id >= 40059 && id <= 40066) return int16_t(1 + 8 * (id - 40059));
    switch (id) {
    case 40067: return 65;
    case 40068: return 73;
    case 40069: return 81;
    case 40070: return 89;
    case 40071: return 97;
    case 40072: return 105;
    case 40073: return 113;
    case 40074: return 121;
    case 40075: return 129;
    case 40076: return 137;
    case 40077: return 145;
    case 40078: return 153;
    case 40397: return 161;
    default: return -1;
    }
}

void CharacterCommand(uint16_t id, int16_t image) {
    CheckPlacementEntry(id);
    // The tool first, as for the items: a tile tool would hold the index to
    // the people set's tile images.
    SetEditMode(5);
    SetBrushTileSet(GetPeopleSetNumber());
    SetBrushTileIndex(image);
    // The Characters window turns to the page that holds the chosen image
    // (8 images a kind, one kind a page), so the map maker sees the kind
    // just chosen rather than the one after it.
    const int16_t page = int16_t(image / 8);
    SetPaletteScrollPos(kCharacters, page, 0);
    if (PaletteWindowExists(kCharacters)) RedrawCharacterPalette(0, page);
}

void ScrollVehicleWindows(int16_t k) {
    if (PaletteWindowExists(kTanks)) SetPaletteScrollPos(kTanks, k, 0);
    if (PaletteWindowExists(kTurrets)) SetPaletteScrollPos(kTurrets, k, 0);
}

void TankBodyCommand(uint16_t id) {
    const int16_t k = int16_t(id - 40081);
    // The last four centre sets hold the tank bodies; without four there is
    // no tank to paint.
    if (GetCenterSetCount() < 4) return;
    CheckPlacementEntry(id);
    const int16_t set =
        int16_t(GetSurfaceSetCount() + GetLeftSetCount() + GetRightSetCount() + GetCenterSetCount() - 4 + k);
    SetBrushTileSet(set);
    SetBrushTileIndex(1);
    SetEditMode(3);
    ScrollVehicleWindows(k);
}

void TurretCommand(uint16_t id) {
    const int16_t k = int16_t(id - 40455);
    CheckPlacementEntry(id);
    SelectTurretTool(int16_t(1 + 80 * k));
    ScrollVehicleWindows(k);
}

void PlacementToolCommand(uint16_t id, int16_t tool) {
    CheckPlacementEntry(id);
    SelectPlacementTool(tool);
}

// A window's command: its check mark says whether it opens or closes it.
void WindowCommand(int16_t window) {
    const uint16_t id = kWindowCommands[window];
    if (IsMenuItemChecked(id)) {
        CheckMenuItem(id, false);
        DestroyPaletteWindow(window);
    } else {
        CheckMenuItem(id, true);
        CreatePaletteWindow(window);
    }
}

int16_t ReinforcementToolHere() {
    const CursorBlock& c = g_ViewState.cursor;
    const int16_t n = FindReinforcementPointAtCell(c.x, c.y, c.level);
    return n >= 0 ? GetReinforcementPointTool(n) : int16_t(-1);
}

int16_t CharacterHere() {
    const CursorBlock& c = g_ViewState.cursor;
    int16_t n = FindCharacterAtCell(c.x, c.y, c.level);
    if (n < 0) n = FindCharacterBySecondCell(c.x, c.y, c.level);
    return n;
}

bool IsViewLayerCommand(uint16_t id) {
    switch (id) {
    case 40001: case 40127: case 40128: case 40130: case 40131: case 40133: case 40135: case 40160: case 40265:
    case 40333: case 40336: case 40440: case 40442: case 40479: case 40480: case 40482: case 40485:
        return true;
    default:
        return id >= 40400 && id <= 40409;
    }
}

struct IdTool {
    uint16_t id;
    int16_t tool;
};
constexpr IdTool kDeleteTools[] = {{40349, 0},  {40351, 1},  {40352, 2},  {40350, 3},  {40353, 18},
                                   {40354, 10}, {40355, 5},  {40358, 11}, {40360, 12}, {40444, 13},
                                   {40441, 21}, {40474, 23}, {40483, 24}, {40359, 17}};
constexpr IdTool kSelectKinds[] = {{40420, 0},  {40422, 1},  {40423, 2},  {40421, 3},  {40424, 18}, {40425, 5},
                                   {40426, 8},  {40427, 20}, {40428, 10}, {40429, 11}, {40432, 12}, {40433, 13},
                                   {40443, 21}, {40475, 23}, {40484, 24}, {40430, 17}};
constexpr IdTool kTokenTools[] = {{40016, 10}, {40315, 11}, {40027, 12}, {40085, 14}, {40093, 15},
                                  {40098, 16}, {40340, 17}, {40435, 21}, {40472, 23}, {40481, 24},
                                  {40489, 25}, {40486, 26}, {40487, 27}, {40488, 28}};

const IdTool* FindIn(const IdTool* first, const IdTool* last, uint16_t id) {
    for (const IdTool* p = first; p != last; ++p)
        if (p->id == id) return p;
    return nullptr;
}
#define FIND(table, id) FindIn(std::begin(table), std::end(table), id)

// Runs the command; false when the id has no command.
bool RunCommand(uint16_t id) {
    switch (id) {
    case 40141: NewCommand(); return true;
    case 40142: OpenCommand(); return true;
    case 40143: CloseDocumentCommand(); return true;
    case 40144: SaveCommand(); return true;
    case 40145: {
        bool cancelled = false;
        SaveAsDialog(&cancelled);
        return true;
    }
    case 40146: ExitCommand(); return true;
    case 40147:
    case 40148:
        if (id == 40147) Undo();
        else Redo();
        RefreshViewNoBlit();
        ClearSelectionAnchor();
        return true;
    case 40150: DeleteInSelection(); RefreshView(); return true;
    case 40469: RunGotoDialog(); return true;
    case 40101: StatusBarCommand(); return true;
    case 40264: {
        bool on = false;
        ToggleEntry(40264, &on);
        if (on) EnableTileOverlay();
        else DisableTileOverlay();
        RefreshView();
        return true;
    }
    case 40419: ToggleCursorItems(); return true;
    case 40437: {
        bool on = false;
        ToggleEntry(40437, &on);
        if (on) TerrainHuggingOn();
        else TerrainHuggingOff();
        return true;
    }
    case 40470: ShowZoomWindow(); return true;
    case 40318: SelectItemTool(4, 1, 40318); return true;
    case 40106: RunMissionSetupDialog(); return true;
    case 40022: RunMissionCompletionDialog(); return true;
    case 40396: RunWeaponsLockerDialog(); return true;
    case 40151: RunMissionAccountingDialog(); return true;
    case 40024:
        CheckPlacementEntry(40315);
        SetEditMode(11);
        RunLandMineDialog();
        return true;
    case 40297:
        for (int16_t w = 0; w < kMiniMap; ++w) CheckMenuItem(kWindowCommands[w], false);
        DestroyPaletteWindows(false);
        return true;
    case 40330: ShowCellInspector(); return true;
    case 40366: RunCanisterDialog(); return true;
    case 40367:
        RunInfoTokenDialog();
        // The tool is the Utilities entry's: the entry says so.
        PlacementToolCommand(40016, 10);
        return true;
    case 40368: RunCharacterStatsDialog(); return true;
    case 40369: RunTankSettingsDialog(); return true;
    case 40371: RunLandMineDialog(); return true;
    case 40370:
        switch (ReinforcementToolHere()) {
        case 14: RunReinforcementDialog(114); break;
        case 15: RunReinforcementDialog(167); break;
        case 16: RunReinforcementDialog(168); break;
        default: break;
        }
        return true;
    case 40356: {
        const CursorBlock& c = g_ViewState.cursor;
        RemoveVehicleAt(c.x, c.y, c.level);
        RefreshView();
        return true;
    }
    case 40357: {
        const int16_t tool = ReinforcementToolHere();
        if (tool >= 14 && tool <= 16) DeleteWithTool(tool);
        RefreshView();
        return true;
    }
    case 40156:
    case 40158: {
        const int16_t n = CharacterHere();
        if (n >= 0) {
            // A tool no Utilities entry names: none stays checked.
            UncheckToolMenus();
            if (id == 40156) SelectRelocateTool(n);
            else SelectSecondCellTool(n);
        }
        return true;
    }
    case 40438: RunSpriteEncoderDialog(); return true;
    case 40471: RunFontEncoderDialog(); return true;
    case 40439: RunFlicPlayerDialog(); return true;
    case 40463: RunSpriteViewerDialog(); return true;
    default: break;
    }
    if ((id >= 40004 && id <= 40009) || id == 40418) {
        ViewLevelCommand(id);
        return true;
    }
    if (IsViewLayerCommand(id)) {
        ClearSelectionAnchor();
        ToggleViewLayer(id);
        return true;
    }
    if (id >= 40165 && id <= 40167) {
        VideoModeCommand(id);
        return true;
    }
    if (id >= 40464 && id <= 40468) {
        SetScrollSpeed(int16_t(id - 40463));
        CheckOnly(id, 40464, 40468);
        return true;
    }
    for (const ItemEntry& e : GameItemEntries())
        if (e.id == id) {
            SelectItemTool(e.category, e.index, id);
            return true;
        }
    if (const int16_t image = CharacterImage(id); image >= 0) {
        CharacterCommand(id, image);
        return true;
    }
    if (id >= 40081 && id <= 40084) {
        TankBodyCommand(id);
        return true;
    }
    if (id >= 40455 && id <= 40458) {
        TurretCommand(id);
        return true;
    }
    if (const IdTool* t = FIND(kTokenTools, id)) {
        PlacementToolCommand(id, t->tool);
        return true;
    }
    for (int16_t w = 0; w <= kMiniMap; ++w)
        if (kWindowCommands[w] == id) {
            WindowCommand(w);
            return true;
        }
    if (const IdTool* t = FIND(kDeleteTools, id)) {
        DeleteWithTool(t->tool);
        RefreshView();
        return true;
    }
    if (const IdTool* t = FIND(kSelectKinds, id)) {
        PickToolFromCell(t->tool);
        return true;
    }
    return false;
}

}  // namespace

const BuilderDocument& GetBuilderDocument() { return g_doc; }

void SetBuilderTitle(int32_t textId) {
    const std::string format = TextLine(int16_t(textId));
    std::string title = format;
    const size_t at = format.find("%s");
    if (at != std::string::npos) FormatText(&title, format.c_str(), {g_doc.path});
    g_doc.title = title;
    // The window's title is UTF-8: the text table's Latin-1 is converted,
    // the path (the system's own name, UTF-8 already) goes in as it is.
    const std::string shown = at == std::string::npos ? Latin1ToUtf8(format)
                                                       : Latin1ToUtf8(format.substr(0, at)) +
                                                             plat::Utf8FromName(g_doc.path) +
                                                             Latin1ToUtf8(format.substr(at + 2));
    plat::SetWindowTitle(g_MainWindow, shown);
}

void PickToolFromCell(int16_t kind) {
    const CursorBlock& c = g_ViewState.cursor;
    const int16_t x = c.x, y = c.y, l = c.level;
    if (!CellAt(x, y, l)) return;
    // The tool now comes from the cell: no placement entry stays checked
    // for the one chosen before.
    UncheckToolMenus();
    SetEditMode(kind);
    switch (kind) {
    case 0: case 1: case 2: case 3:
        PickBrushFromCell(kind, x, y, l);
        g_ViewState.cursor.brushSetFlag = 1;
        break;
    case 5: {
        const int16_t n = FindCharacterAtCell(x, y, l);
        if (n >= 0) g_ViewState.cursor.brushIndex = GetCharacterClassCode(n);
        break;
    }
    case 10: case 24: g_ViewState.cursor.brushIndex = 5; break;
    case 11: g_ViewState.cursor.brushIndex = 4; break;
    case 12: g_ViewState.cursor.brushIndex = 6; break;
    case 17: g_ViewState.cursor.brushIndex = 10; break;
    case 23: g_ViewState.cursor.brushIndex = 12; break;
    case 18: g_ViewState.cursor.brushIndex = GetCellCode(x, y, l); break;
    case 13: {
        // A cell without a start group keeps the start tool: group 0 would
        // otherwise turn it into the fog tool.
        const int16_t group = int16_t(CellFieldAt(x, y, l, CELL_START_PLAYER, CELL_START_PLAYER_SHIFT));
        if (group >= 1 && group <= 4) {
            SetEditMode(int16_t(24 + group));
            g_ViewState.cursor.brushIndex = 0;
        }
        break;
    }
    case 20: {
        const int16_t tool = ReinforcementToolHere();
        if (tool >= 14 && tool <= 16) SetEditMode(tool);
        break;
    }
    default: break;
    }
}

void ToggleCursorItems() {
    ToggleShowCursorItems();
    ToggleSpareViewFlag();
    CheckMenuItem(40419, g_BrushPreview != 0);
    RefreshView();
}

int16_t BuilderMenuCommand(uint16_t id) {
    if (id >= 40001 && id <= 40489 && RunCommand(id)) return 1;
    // Unknown commands: the delete step with the tool that deletes nothing,
    // which only forgets a pending anchor.
    DeleteWithTool(19);
    return 0;
}

void NoteMapUnchanged() { MapContent(&g_savedContent); }

bool BuilderMapChanged() {
    if (g_savedContent.empty()) return false;
    std::vector<uint8_t> now;
    MapContent(&now);
    return now != g_savedContent;
}

void SetBuilderExitForTests(void (*exitFn)()) { g_exit = exitFn ? exitFn : QuitProgram; }

void ResetCommandsForTests() {
    g_doc = BuilderDocument{};
    g_exit = QuitProgram;
    g_savedContent.clear();
    g_savedContent.shrink_to_fit();
}
KEZ_REGISTER_TEST_RESET(g_commandsResetRegistered, Builder, &ResetCommandsForTests);
