// The builder's start-up, key loop, mouse step, message pre-filter, status
// bar and accelerator table.
#include "builder/frame.h"
#include "builder/wiring.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "builder/builder.h"
#include "builder/commands.h"
#include "builder/dialogs.h"
#include "builder/map_dialogs.h"
#include "builder/menu_model.h"
#include "builder/menu_state.h"
#include "builder/minimap.h"
#include "builder/outline.h"
#include "builder/palettes.h"
#include "builder/dlg_cells.h"
#include "builder/dlg_mission.h"
#include "builder/dlg_stats.h"
#include "builder/dlg_store.h"
#include "core/arch.h"
#include "core/commands.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "core/filedialog.h"
#include "core/files.h"
#include "core/log.h"
#include "core/texts.h"
#include "display/cycle.h"
#include "display/pcx.h"
#include "display/ports.h"
#include "map/tokens.h"
#include "map/cell_dialog.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/engine_reset.h"
#include "map/map.h"
#include "map/upward.h"
#include "map/object_sets.h"
#include "map/occlusion.h"
#include "map/renderer.h"
#include "map/switches.h"
#include "map/tiles.h"
#include "map/undo.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "menu/menu.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "records/items.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/mapfiles.h"
#include "rules/rules.h"
#include "sprite/sprite_sets.h"

BuilderState g_Builder;

namespace {

constexpr int kMenuBarWindow = 9100;
constexpr int kStatusBarWindow = 9101;
constexpr int16_t kFolderData = 3, kFolderObj = 1;
constexpr int kPortWidth = 1024, kPortHeight = 768;
constexpr int kMinClientWidth = 320, kMinClientHeight = 240;

StatusBarState g_status;
// Left and right of a status part's text: the inset and the border.
constexpr int kStatusTextMargin = 7;
// The view redraw that the last blit showed: a command, key or dialog that
// redraws without a blit is shown by the next pass of the loop, not only once
// the mouse moves the cursor.
uint32_t g_blittedRedraw = 0;

struct AccelEntry {
    int vk;
    uint8_t shift, ctrl, alt;
    uint16_t command;
};
// Table 151.
const AccelEntry kAccel151[] = {
#include "builder/accel151.inc"
#include "platform/platform.h"
};

plat::AccelTable MakeAcceleratorTable() {
    plat::AccelTable t;
    for (const AccelEntry& a : kAccel151)
        t.entries.push_back(plat::Accel{a.vk, a.command,
                                        uint8_t(plat::FVIRTKEY | (a.shift ? plat::FSHIFT : 0) |
                                                (a.ctrl ? plat::FCONTROL : 0) | (a.alt ? plat::FALT : 0))});
    return t;
}


// ---- The persistent windows: menu bar and status bar ---------------------------------------
void MenuBarFrame(void*) { DrawBuilderMenuBar(); }

void StatusBarFrame(void*) {
    if (!g_status.created || g_status.hidden) return;
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x, vp->Pos.y + vp->Size.y - kStatusBarHeight));
    ImGui::SetNextWindowSize(ImVec2(vp->Size.x, kStatusBarHeight));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(2, 2));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    const ImGuiWindowFlags f = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                               ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                               ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (ImGui::Begin("##statusbar", nullptr, f)) {
        if (g_status.simple) {
            ImGui::TextUnformatted(Latin1ToUtf8(g_status.simpleText).c_str());
        } else {
            ImDrawList* dl = ImGui::GetWindowDrawList();
            const ImVec2 o = ImGui::GetWindowPos();
            int32_t left = 0;
            for (int i = 0; i < kStatusParts; ++i) {
                const int32_t right = g_status.rightEdges[i];
                dl->AddRect(ImVec2(o.x + float(left), o.y + 1), ImVec2(o.x + float(right) - 2, o.y + kStatusBarHeight - 1),
                            ImGui::GetColorU32(ImGuiCol_Border));
                dl->PushClipRect(ImVec2(o.x + float(left), o.y), ImVec2(o.x + float(right) - 3, o.y + kStatusBarHeight), true);
                const std::string text = Latin1ToUtf8(g_status.parts[i]);
                // Seven equal parts of a 640-pixel window are narrow: a
                // text the font makes wider than its part is drawn smaller.
                ImFont* font = ImGui::GetFont();
                const float room = float(right - left - kStatusTextMargin);
                if (ImGui::CalcTextSize(text.c_str()).x > room && plat::DialogSmallFont()) font = plat::DialogSmallFont();
                const float y = o.y + (kStatusBarHeight - font->FontSize) / 2;
                dl->AddText(font, font->FontSize, ImVec2(o.x + float(left) + 4, y), ImGui::GetColorU32(ImGuiCol_Text),
                            text.c_str());
                dl->PopClipRect();
                left = right;
            }
        }
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
}

void ShowMenuBar(bool on) {
    if (on) plat::OpenModelessWindow(kMenuBarWindow, MenuBarFrame, nullptr);
    else plat::CloseModelessWindow(kMenuBarWindow);
}

void SetPartEdges(int32_t width) {
    for (int i = 0; i < kStatusParts; ++i) g_status.rightEdges[i] = width / kStatusParts * (i + 1);
}

int LoadedObjectAreaCount() {
    int n = 0;
    for (int16_t s = 0; s < 256; ++s)
        if (TileSetImageCount(s) > 0) ++n;
    return n;
}

int LoadedMiscAreaCount() {
    int n = 0;
    for (int16_t a = 0; a < 8; ++a)
        if (MiscAreaSet(a).count > 0) ++n;
    return n;
}

// ---- Digits turn what stands on the cursor cell -------------------------------------------
// Keys 8, 9, 6, 3, 2, 1, 4, 7 give directions 0..7; 5 and 0 nothing.
int16_t DirectionOfDigit(char c) {
    static const char kOrder[] = "89632147";
    for (int16_t d = 0; d < 8; ++d)
        if (kOrder[d] == c) return d;
    return -1;
}

void TurnOnCursorCell(char key) {
    const int16_t d = DirectionOfDigit(key);
    if (d < 0) return;
    const CursorBlock& c = g_ViewState.cursor;
    const int16_t n = PlacedCharacterAtCell(c.x, c.y, c.level);
    if (n >= 0 && n < kMissionSlots) {
        g_MsnChar[n].facing = d;
        CharacterPlacement& p = g_CharacterPlacements[n];
        p.classCode = int16_t((p.classCode & ~7) | ((d + 4) & 7));
        RefreshViewNoBlit();
        return;
    }
    // A vehicle centred here: its turret takes the sprites that face the
    // digit's way, on the vehicle's own kind of sprites.
    const int16_t v = FindVehicleAtCell(c.x, c.y, c.level);
    int16_t vx = -1, vy = -1, vl = -1;
    if (v < 0 || !GetVehicleCell(v, &vx, &vy, &vl) || vx != c.x || vy != c.y || vl != c.level) return;
    const int16_t quadrant = GetVehicleQuadrant(v);
    if (quadrant < 0) return;
    static const int16_t kOffsetOf[8] = {41, 51, 61, 71, 1, 11, 21, 31};   // directions 0..7
    UncheckToolMenus();
    SelectTurretTool(int16_t(80 * quadrant + kOffsetOf[d]));
    PlaceVehicleAt(c.x, c.y, c.level);
    RefreshViewNoBlit();
}

void SendClientSize() {
    int w = 0, h = 0;
    plat::GetClientSize(g_MainWindow, &w, &h);
    plat::SendMessage(g_MainWindow, plat::WM_SIZE, 0, intptr_t((uint32_t(h) << 16) | uint32_t(w & 0xFFFF)));
}

void KeyCharacter(uint8_t ch) {
    switch (ch) {
    case ' ':
        g_Builder.menuHidden = int16_t(!g_Builder.menuHidden);
        if (g_Builder.menuHidden) {
            ShowMenuBar(false);
            plat::ConfinePointer(true);
            EnableEdgeScroll();
        } else {
            LoadBuilderMenu();
            ShowMenuBar(true);
            plat::ConfinePointer(false);
            DisableEdgeScroll();
        }
        RefreshMenuState();
        // The menu bar's rows go to the view or come back from it: the
        // client area changed, and the view is laid out for it again.
        SendClientSize();
        RefreshView();
        break;
    case '+':
        // The picture filter of start-up: Open, Save and the developer tools
        // leave theirs behind, and a screen shot chosen among maps would be
        // written over a map.
        SetFileFilter(TextLine(274).c_str(), 1);
        if (SaveFileDialog(g_MainWindow))
            SaveScreenShotPcx(g_FileDialogPath, &ScreenPort, g_Builder.screenWidth, g_Builder.screenHeight);
        break;
    case ',':
        ClearSelectionMarks();
        break;
    case 'i':
        RevealMap();
        break;
    case '-':
        DecreaseScrollSpeed();
        break;
    case '=':
        IncreaseScrollSpeed();
        break;
    case '[':
        Undo();
        RefreshViewNoBlit();
        break;
    case ']':
        Redo();
        RefreshViewNoBlit();
        break;
    case 'a':
        CursorLevelUp();
        RefreshView();
        break;
    case 'z':
        CursorLevelDown();
        RefreshView();
        break;
    case 'c': {
        const std::string text = TextLine(217), caption = TextLine(159);
        if (plat::MessageBox(text, caption, plat::MB_YESNO) == plat::IDYES) {
            ClearAllItems();
            ReleaseTokensOfRemovedTargets();
            for (int n = 0; n < kMissionSlots; ++n)
                for (auto& loc : g_MsnChar[n].mesh)
                    for (auto& col : loc)
                        for (int16_t& cell : col) cell = -1;
        }
        break;
    }
    case 'g':
        ShowEditCursor();
        SetZoomScale(1);
        ZoomWindowFollowScale();
        RefreshView();
        break;
    case 'l':
        SetEditMode(23);
        CheckPlacementEntry(40472);
        break;
    case 'm':
    case 'n': {
        char text[64];
        std::snprintf(text, sizeof text, "objareas: %d\nmiscareas: %d", LoadedObjectAreaCount(), LoadedMiscAreaCount());
        plat::MessageBox(text, "MEMORY", plat::MB_OK);
        break;
    }
    case 'r': {
        plat::MessageBox("starting...", "RefreshDisplay() 1000 sec run", plat::MB_OK);
        const auto t0 = std::chrono::steady_clock::now();
        BuilderRedrawBenchmark();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
        // The editor goes on afterwards: nothing unsaved is lost to a key.
        char text[64];
        std::snprintf(text, sizeof text, "120 redraws: %lld ms", static_cast<long long>(ms.count()));
        plat::MessageBox(text, "RefreshDisplay() 1000 sec run", plat::MB_OK);
        break;
    }
    case 'u':
        RefreshCellInspector();
        break;
    case 'v':
        ToggleCursorItems();
        break;
    default:
        if (ch >= '1' && ch <= '9') TurnOnCursorCell(char(ch));
        break;
    }
}

}  // namespace

void ViewBlitted() {
    g_blittedRedraw = ViewRedrawCount();
    // Raising the cursor past the top visible level (the "a" key, terrain
    // hugging) raises that level too: the View menu follows what the status
    // bar is about to show.
    CheckViewLevelEntry();
    StatusBarUpdate();
}

// ---- The selected character's highlight ---------------------------------------------------
namespace {
uint8_t g_highlight[256];
bool g_highlightLoaded = false;
}  // namespace

int16_t LoadHighlightRemap(const std::string& path) {
    g_highlightLoaded = false;
    // Said once, with the file as it lies and why; the selected character
    // is then drawn like the others.
    const auto refused = [&path](const std::string& why) {
        const std::string text = "Could not read the highlight table\n" + ArchShownPath(path) + ": " + why +
                                 ".\nThe selected character is drawn without its highlight.";
        LogErr(text.c_str(), "Tovpz", 0);
        return int16_t(0);
    };
    int32_t h = kCoreFileNone;
    if (!CoreFileOpen(path, &h, kFileRead)) return refused(plat::FileErrorText());
    const int64_t size = CoreFileSize64(h);
    int32_t count = sizeof g_highlight;
    const bool ok = size == count && CoreFileRead(h, g_highlight, &count) && count == int32_t(sizeof g_highlight);
    CoreFileClose(h);
    if (!ok) return refused("it holds " + std::to_string(size) + " bytes, not the 256 of a colour table");
    // A table of nothing but zeros is a disk's damage: it would draw the
    // character as one black shape.
    if (std::all_of(std::begin(g_highlight), std::end(g_highlight), [](uint8_t b) { return b == 0; }))
        return refused("it holds nothing but zeros");
    g_highlightLoaded = true;
    return 1;
}

const uint8_t* HighlightRemap() { return g_highlightLoaded ? g_highlight : nullptr; }

int16_t BuilderSelectedCharacter() {
    const int16_t tool = GetEditMode();
    return tool == 6 || tool == 7 ? g_ViewState.cursor.brushIndex : int16_t(-1);
}

// The developer's cell inspector: opened once, then filled from the cursor cell.
void RefreshCellInspector() {
    if (!g_CellInspector.shown) ShowCellInspector();
    CellInspectorRefresh(&g_CellInspector);
}

// ---- Status bar ------------------------------------------------------------------------------
const StatusBarState& GetStatusBar() { return g_status; }

void StatusBarCreate() {
    int w = 0, h = 0;
    plat::GetDesktopSize(&w, &h);
    g_status.created = true;
    SetPartEdges(w);
    StatusBarClear();
    plat::OpenModelessWindow(kStatusBarWindow, StatusBarFrame, nullptr);
}

void StatusBarShow(bool on) {
    g_status.hidden = !on;
    plat::RefreshModelessWindows();
}

bool StatusBarVisible() { return g_status.created && !g_status.hidden; }

void StatusBarClear() {
    for (std::string& p : g_status.parts) p.assign(49, ' ');
}

void StatusBarUpdate() {
    if (!g_status.created) return;
    StatusBarClear();
    g_status.simple = false;
    SetPartEdges(g_Builder.screenWidth);
    const CursorBlock& c = g_ViewState.cursor;
    int w = 0, h = 0;
    plat::GetDesktopSize(&w, &h);
    const int16_t tool = g_EditTool;
    const char* name = tool >= 0 && tool <= 23 ? GetEditToolName(tool) : "-";
    char buf[8][64];
    std::snprintf(buf[0], sizeof buf[0], "Zoom: 1/%d", int(GetZoomScale()));
    std::snprintf(buf[1], sizeof buf[1], "Res: %dx%d", w, h);
    std::snprintf(buf[2], sizeof buf[2], "Mode: %s", name && *name ? name : "-");
    std::snprintf(buf[3], sizeof buf[3], "Hug: %s", g_Builder.terrainHugging ? "ON" : "Off");
    std::snprintf(buf[4], sizeof buf[4], "Level: %d", int(g_ViewState.view.topLevel) + 1);
    std::snprintf(buf[5], sizeof buf[5], "%d,%d,%d", int(c.x), int(c.y), int(c.level));
    std::snprintf(buf[6], sizeof buf[6], "%dx%dx7", int(g_MapBounds.x_max - g_MapBounds.x_min),
                  int(g_MapBounds.y_max - g_MapBounds.y_min));
    for (int i = 0; i < kStatusParts; ++i) g_status.parts[i] = buf[i];
    RefreshMiniMapWindow();
    plat::RefreshModelessWindows();
}

std::string CommandHelpText(int32_t id) {
    switch (id) {
    case 40141: return "Creates a new document";
    case 40150: return "Deletes the selection";
    case 40297: return "Hides all Windows";
    case 40437: return "Causes cursor to hug terrain while scrolling";
    case 40489: return "Place Multi-player Start Tokens for One Player";
    default: break;
    }
    // The other help texts follow the command's menu text.
    return MenuItemLabel(uint16_t(id));
}

void TerrainHuggingOn() { g_Builder.terrainHugging = 1; }
void TerrainHuggingOff() { g_Builder.terrainHugging = 0; }
int16_t GetTerrainHugging() { return g_Builder.terrainHugging; }

const plat::AccelTable& BuilderAccelerators() {
    static const plat::AccelTable table = MakeAcceleratorTable();
    return table;
}

uint16_t BuilderAccelerator(int vk, bool shift, bool ctrl, bool alt) {
    const uint8_t held = uint8_t((shift ? plat::kModShift : 0) | (ctrl ? plat::kModCtrl : 0) | (alt ? plat::kModAlt : 0));
    return plat::AcceleratorCommand(&BuilderAccelerators(), vk, held);
}

// ---- Layout --------------------------------------------------------------------------------
void BuilderLayoutScreen(int width, int height) {
    // The ports hold 1024 x 768: a larger window shows black beyond.
    const int top = g_Builder.menuHidden ? 0 : kMenuBarHeight;
    const int statusHeight = g_status.created && !g_status.hidden ? kStatusBarHeight : 0;
    const int w = std::min(width, kPortWidth);
    const int h = std::min(height - statusHeight - 1, kPortHeight);
    if (w <= 0 || h <= top) return;
    g_Builder.screenWidth = int16_t(w);
    g_Builder.screenHeight = int16_t(h);
    // The picture copied to the window covers the client, as far as the
    // ports reach; the view lies within it.
    SetScreenPortSize(int16_t(w), int16_t(std::min(height, kPortHeight)));
    ScreenRect = Rect16{0, 0, int16_t(w), int16_t(h)};
    SetViewRect(0, int16_t(top), int16_t(w), int16_t(h));
}

// ---- Pre-filter ------------------------------------------------------------------------------
int32_t BuilderMessageFilter(plat::Wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam, int32_t* useDefault,
                             intptr_t* result) {
    *useDefault = 0;
    *result = 0;
    switch (msg) {
    case plat::WM_CREATE:
        // The window's creation message is taken by the key loop's first
        // pass, after start-up made and filled the status bar: it is filled
        // again, not emptied, so it shows its parts before the mouse moves.
        if (!g_status.created) StatusBarCreate();
        if (IsEngineReady() == 1) StatusBarUpdate();
        UncheckToolMenus();
        return 1;
    case plat::WM_SIZE: {
        const int w = int(uint16_t(lparam & 0xFFFF)), h = int(uint16_t((lparam >> 16) & 0xFFFF));
        if (IsEngineReady() == 1) {
            BuilderLayoutScreen(w, h);
            RefreshViewNoBlit();
            if (g_Builder.sizing || g_Builder.restore) {
                CentreViewOnCell(g_ViewState.cursor.x, g_ViewState.cursor.y, g_ViewState.cursor.level);
                RefreshView();
                g_Builder.sizing = g_Builder.restore = 0;
            }
        }
        SetPartEdges(g_Builder.screenWidth ? g_Builder.screenWidth : w);
        return 1;
    }
    case plat::WM_SIZING:
        g_Builder.sizing = 1;
        *result = 1;
        return 1;
    case plat::WM_SYSCOMMAND:
        if ((wparam & 0xFFF0) != 0xF120) return 0;   // SC_RESTORE
        g_Builder.restore = 1;
        *useDefault = 1;
        return 1;
    case plat::WM_CLOSE:
        // Closing the window is the Exit command, with its question.
        plat::PostMessage(plat::kMainWindow, plat::WM_COMMAND, 40146, 0);
        return 1;
    case plat::WM_COMMAND: {
        const uint16_t id = uint16_t(wparam & 0xFFFF);
        // The cell inspector's buttons are its own, not menu commands: in a
        // window of their own they would never reach this filter.
        if (IsCellInspectorCommand(lparam)) {
            CellInspectorDialogProc(id);
            NoteCommandTaken(id, "CellInspectorDialogProc");
            return 1;
        }
        CursorBlock& c = g_ViewState.cursor;
        const bool putBack = g_Builder.savedAnchor && !c.anchorSet;
        c.anchorSet = g_Builder.savedAnchor ? 1 : c.anchorSet;
        g_Builder.savedAnchor = 0;
        NoteCommandTaken(id, BuilderMenuCommand(id) ? "BuilderMenuCommand" : "unknown command");
        // The rectangle a menu closed on was the command's to use. Its button
        // came up on the menu, so the drag is over: left set, the next mouse
        // step would lay the tool over it unasked.
        if (putBack && c.anchorSet && !CoreInput.leftDown) DropSelectionRectangle();
        // A command that chose a tool or switched terrain hugging draws
        // nothing: without this the status bar would name the old ones
        // until the cursor next moves to another cell.
        if (IsEngineReady() == 1) StatusBarUpdate();
        return 1;
    }
    case plat::WM_MENUSELECT:
        if (uint16_t(wparam >> 16) == 0xFFFF && lparam == 0) {
            g_status.simple = false;
            g_status.parts[0] = " Ready ";
            g_Builder.savedAnchor = g_ViewState.cursor.anchorSet;
            g_ViewState.cursor.anchorSet = 0;
        } else {
            g_status.simple = true;
            // A submenu is named by its position, which no help text has.
            const bool submenu = ((wparam >> 16) & MF_POPUP) != 0;
            g_status.simpleText = submenu ? "" : CommandHelpText(int32_t(wparam & 0xFFFF)).substr(0, 260);
        }
        plat::RefreshModelessWindows();
        return 1;
    case plat::WM_HSCROLL:
        return 1;
    case plat::WM_VSCROLL: {
        const int code = int(wparam & 0xFFFF);
        if (code == 0 && g_Builder.vScroll > 0) --g_Builder.vScroll;   // line up
        if (code == 1 && g_Builder.vScroll < 50) ++g_Builder.vScroll;  // line down
        *result = 1;
        return 1;
    }
    case plat::WM_MOUSEMOVE:
        if (!g_CorePauseFlag) {
            CoreInput.mouseX = int16_t(lparam & 0xFFFF);
            CoreInput.mouseY = int16_t((lparam >> 16) & 0xFFFF);
            CoreInput.leftDown = (wparam & plat::MK_LBUTTON) ? 1 : 0;
            if (!g_Builder.popupOpen) CoreInput.rightDown = (wparam & plat::MK_RBUTTON) ? 1 : 0;
            CoreInput.mouseMoved = 1;
        }
        return 1;
    case plat::WM_LBUTTONDBLCLK:
        CoreInput.mouseX = int16_t(lparam & 0xFFFF);
        CoreInput.mouseY = int16_t((lparam >> 16) & 0xFFFF);
        CoreInput.doubleClick = 1;
        RunHowManyDialog();
        return 1;
    case plat::WM_KEYUP:
        // Table 151 is the pump's accelerator table: keys that are commands
        // never get here, and a key going up leaves the key loop's key.
        return 1;
    default:
        return 0;
    }
}

int32_t BuilderWindowCreated() {
    // The cell inspector is created with the window but starts hidden; its
    // Go-Go! redraws the view and leaves the copy to the window to the key
    // loop's pass (Set copies at once). The map popup is part of the menu
    // model.
    g_CellInspectorNoBlit = 1;
    LoadBuilderMenu();
    return 1;
}

int32_t BuilderDisplayModeChanged(int32_t) {
    int w = 0, h = 0;
    plat::GetClientSize(g_MainWindow, &w, &h);
    BuilderLayoutScreen(w, h);
    RefreshViewNoBlit();
    return 1;
}

void BuilderShutdown() {
    FreeGlobalSprites();
    MenuUnload();
}

// ---- Start-up and the loops -------------------------------------------------------------------
int16_t BuilderStartup() {
    InstallBuilderMapProgram();
    LoadCycleText("cycle.cyc");
    SetColorCycling(1);
    LoadLocalisationTexts("Could not load kez.txt for localization file");
    PortFillRect(&ScreenBufferPort, nullptr, 17);
    SetFileFilter(TextLine(274).c_str(), 1);
    LoadPcxToPort("Builder", &PristinePort);
    LoadHighlightRemap(DataFile("Highlite.rmp", kFolderData).where());
    ShowMenuBar(true);
    if (!g_status.created) StatusBarCreate();

    int w = 0, h = 0;
    plat::GetDesktopSize(&w, &h);
    if (w > kPortWidth || h > kPortHeight) {
        const std::string text = TextLine(263), caption = TextLine(93);
        plat::MessageBox(text, caption, plat::MB_OK);
        return 0;
    }
    ReadInEquipDefs(DataFile("equip.def", kFolderData).where().c_str());
    LoadMinimapColours();
    LoadMasterDefs();
    LoadOcclusionList();
    SetDrawModeNormal();
    ResetEngineWithName();

    // The window may grow until the view fills the ports.
    plat::SetClientSizeLimits(g_MainWindow, kMinClientWidth, kMinClientHeight, kPortWidth,
                              kPortHeight + kStatusBarHeight + 1);
    plat::GetClientSize(g_MainWindow, &w, &h);
    plat::SendMessage(g_MainWindow, plat::WM_SIZE, 0, intptr_t((uint32_t(h) << 16) | uint32_t(w & 0xFFFF)));
    if (!LoadPortraitSprites(DataFile("Portrait.obj", kFolderObj).where().c_str()) ||
        !LoadWeaponSprites(DataFile("Weapons.obj", kFolderObj).where().c_str())) {
        // The builder cannot run without them: a failure, not a plain end.
        CoreSetExitCode(kExitFatal);
        return 0;
    }
    RefreshViewNoBlit();
    RefreshView();
    g_Builder.started = 1;
    // The empty map of the start has nothing to lose yet.
    NoteMapUnchanged();
    return 1;
}

void BlitViewIfRedrawn() {
    if (g_Builder.started && ViewRedrawCount() != g_blittedRedraw) BlitView();
}

void BuilderPumpPass() {
    CorePumpMessage();
    BlitViewIfRedrawn();
}

int16_t BuilderMouseStepOnce() {
    BuilderPumpPass();
    if (CoreInput.keyCode != 0 || CoreInput.lastChar != 0) return 1;
    CursorBlock& c = g_ViewState.cursor;
    int16_t dx = 0, dy = 0;
    // A negative answer (or a zero amount) means no scrolling.
    if (CallScrollHandler(&dx, &dy) < 0 || (dx == 0 && dy == 0)) {
        const int16_t ox = c.x, oy = c.y, ol = c.level;
        if (g_Builder.terrainHugging) UpdateCursorFromMouseHugging();
        else UpdateCursorFromMouse();
        if (ox != c.x || oy != c.y || ol != c.level) {
            // The outline comes off before the cursor is redrawn under it
            // and goes on again over the new cursor.
            if (c.anchorSet) EraseSelectionOutline();
            RedrawCursor(0);
            if (c.anchorSet) DrawSelectionOutline();
            BlitView();
        }
    } else {
        if (c.anchorSet) EraseSelectionOutline();
        ScrollViewBy(dx, dy);
        if (c.anchorSet) DrawSelectionOutline();
        BlitView();
    }
    if (!c.anchorSet && CoreInput.leftDown) {
        SetSelectionAnchor();
    } else if (c.anchorSet && !CoreInput.leftDown) {
        ApplyToolToSelection();
        DropSelectionRectangle();
    } else if (CoreInput.rightDown) {
        CoreInput.rightDown = 0;
        MapPopupMenu();
        CorePumpMessage();
    }
    return 0;
}

void DropSelectionRectangle() {
    ClearSelectionAnchor();
    ForgetSelectionOutline();
    RefreshViewNoBlit();
}

void BuilderMouseStep() {
    while (!BuilderMouseStepOnce()) {
    }
}

void BuilderKeyLoopStep() {
    BuilderMouseStep();
    // The character is taken now: one typed during the wait below (space
    // and Shift end the mouse step with their key code, before their
    // character arrives) waits for the next pass instead of being wiped.
    const uint8_t ch = CoreInput.lastChar;
    CoreInput.lastChar = 0;
    if (CoreInput.keyCode >= KC_UP && CoreInput.keyCode <= KC_RIGHT) EraseSelectionOutline();
    switch (CoreInput.keyCode) {
    case KC_UP: ScrollViewBy(0, -64); BlitView(); break;
    case KC_DOWN: ScrollViewBy(0, 64); BlitView(); break;
    case KC_LEFT: ScrollViewBy(-64, 0); BlitView(); break;
    case KC_RIGHT: ScrollViewBy(64, 0); BlitView(); break;
    default: break;
    }
    CoreInput.keyCode = 0;
    KeyCharacter(ch);
    BlitViewIfRedrawn();
    WaitTicks(2);
}

void RefreshDisplay() {
    if (!BuilderStartup()) return;
    for (;;) BuilderKeyLoopStep();
}

int32_t BuilderRedrawBenchmark() {
    for (int i = 0; i < 120; ++i) {
        RedrawView();
        // At most what both ports hold.
        const int w = std::min({kPortWidth, int(ScreenPort.width), int(DisplayPort.width)});
        const int h = std::min({kPortHeight, int(ScreenPort.height), int(DisplayPort.height)});
        if (w > 0 && h > 0) PortCopyBlock(&ScreenPort, &DisplayPort, int16_t(w), int16_t(h), 0, 0, 0, 0);
    }
    return 120;
}

// ---- New map ----------------------------------------------------------------------------------
bool BuilderNewMap() {
    EnumSetFiles();
    // A Map Size that did not end with "&Done" ends the command: the set
    // chooser would otherwise apply bounds nobody chose.
    if (!RunMapSizeDialog()) return false;
    if (!RunSetChooserDialog()) return false;
    // The palettes and the mini map showed the old sets and bounds.
    DestroyPaletteWindows(true);
    StartNewMapTables();
    int w = 0, h = 0;
    plat::GetClientSize(g_MainWindow, &w, &h);
    BuilderLayoutScreen(w, h);
    RefreshViewNoBlit();
    SetMinimapOrigin(int16_t(g_MapBounds.x_min), int16_t(g_MapBounds.y_min));
    RefreshView();
    return true;
}

void ResetBuilderFrameForTests() {
    g_Builder = BuilderState{};
    g_status = StatusBarState{};
    g_highlightLoaded = false;
    g_blittedRedraw = 0;
    ResetSelectionOutlineForTests();
    plat::CloseModelessWindow(kMenuBarWindow);
    plat::CloseModelessWindow(kStatusBarWindow);
    LoadBuilderMenu();
}
KEZ_REGISTER_TEST_RESET(g_builderFrameResetRegistered, Builder, &ResetBuilderFrameForTests);
