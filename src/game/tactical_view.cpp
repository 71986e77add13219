// The tactical screen's view services: the control panel sliding in and
// out, refreshing and scrolling the view with the panel kept intact,
// panning to a cell, the viewing side, the path display behind the
// confirm-move option, the whole-map overview and the soldier queries of
// the cursor.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "combat/path_display.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "core/log.h"
#include "core/texts.h"
#include "display/ports.h"
#include "game/control_panel.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "game/screen_support.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/engine_reset.h"
#include "map/minimap.h"
#include "map/renderer.h"
#include "map/view.h"
#include "menu/game_dialog.h"
#include "menu/menu.h"
#include "net/net.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/predicates.h"
#include "rules/rules.h"
#include "sound/ambient.h"
#include "startup/options.h"

Rect16 g_PanelClipRect{};
int16_t g_PathShown = 0;
int16_t g_ScrolledFlag = 0;

namespace {

constexpr int16_t kPanelMenu = 2;
constexpr int16_t kPanelSmallMenu = 3;
constexpr int16_t kSwitchMenu = 4;
constexpr int16_t kChatRows = 5;
constexpr int16_t kSlideSteps = 12;
constexpr int16_t kTextPanelMissing = 171;
constexpr int16_t kMenuFolder = 10;
constexpr int16_t kTextErrorCaption = 96;
constexpr int16_t kTextPathCost = 265;

Rect16 g_MinimapViewFrame{};
int16_t g_WatchComputer = 0;
// The cells the path display marked, kept apart from the search pool: the
// computer opponent's searches reuse the pool between a shown path and the
// next order.
std::vector<int32_t> g_MarkedCells;

bool NetworkGame() { return g_GameMode == kModeNetwork; }

int16_t Attr(int16_t menu, int16_t item, int16_t code) {
    int16_t v = 0;
    MenuGetAttr(menu, item, code, &v);
    return v;
}

bool PointInRect(const Rect16& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void MovePanelMenus(int16_t dx) {
    for (int16_t menu : {kPanelMenu, kPanelSmallMenu, kSwitchMenu, kMenuListChatKey}) {
        MenuSetAttr(menu, 0, kMenuAttrX, int16_t(Attr(menu, 0, kMenuAttrX) + dx));
    }
}

void CopyPanelToDisplay() {
    PortCopyRect(&ScreenPort, &DisplayPort, &g_PanelClipRect, &g_PanelClipRect);
}

// The minimap item's place on the screen.
Rect16 MinimapItemRect() {
    const int16_t x = Attr(kPanelMenu, 1, kAttrX), y = Attr(kPanelMenu, 1, kAttrY);
    return Rect16{x, y, int16_t(x + Attr(kPanelMenu, 1, kAttrWidth)), int16_t(y + Attr(kPanelMenu, 1, kAttrHeight))};
}

// The minimap is drawn from its origin in the GENERAL port; the panel
// shows it at its minimap item, as far as the item reaches. The whole item
// goes to the screen from the port it is put together in, so the part a
// smaller map leaves free is cleared as the minimap clears its own
// rectangle: what an earlier screen drew in that port never shows there.
void CopyMinimapToItem(Port* to) {
    const Rect16 item = MinimapItemRect();
    const Rect16 map = GetMinimapRect();
    const int16_t w = int16_t(std::min(item.right - item.left, map.right - map.left));
    const int16_t h = int16_t(std::min(item.bottom - item.top, map.bottom - map.top));
    if (w <= 0 || h <= 0) return;
    PortFillRect(to, &item, 0);
    PortCopyBlock(&GeneralPort, to, w, h, map.left, map.top, item.left, item.top);
}

// Clock ticks each step of a smooth pan stays on the screen: with the
// clock's tick of 50 ms (and its second count every 100 ms), a pan across
// the whole view takes about half a second.
constexpr int32_t kPanStepTicks = 1;

}  // namespace

std::string GameText(int16_t n) { return TextLine(n); }

int16_t ConfirmMoveOn() { return GameOptions.toggle3; }
int16_t WatchComputerOn() { return int16_t(GameOptions.toggle4 || g_WatchComputer); }
void SetWatchComputer(int16_t on) {
    g_WatchComputer = on;
    GameOptions.toggle4 = on;
}
int16_t SmoothPanOn() { return GameOptions.toggle6; }
int16_t WeatherEffectOn() { return GameOptions.toggle8; }

void MinimapFrameSprites(int16_t width, int16_t height, int16_t* first, int16_t* second) {
    struct Size {
        int16_t w, h, first;
    };
    static const Size kSizes[] = {{104, 80, 3}, {78, 60, 5}, {52, 40, 7}, {26, 20, 9}};
    int16_t f = 1;
    for (const Size& s : kSizes)
        if (width <= s.w && height <= s.h) f = s.first;
    *first = f;
    *second = int16_t(f + 1);
}

void DrawMapUnderPanel() {
    const ViewBlock& v = g_ViewState.view;
    const Rect16& p = g_PanelClipRect;
    const Rect16 keep = ClipRect;
    const int16_t l = std::max<int16_t>(p.left, v.left), r = std::min<int16_t>(p.right, v.right);
    const int16_t t = std::max<int16_t>(p.top, v.top), b = std::min<int16_t>(p.bottom, v.bottom);
    if (l < r && t < b && SetDirtyRect(l, t, r, b) > 0) RedrawView();
    ClipRect = keep;
}

void InterfaceMenuRefresh(int16_t slide) {
    if (!NetworkGame() && CurrentSide != ViewingSide) return;
    // One message let through on the way: the panel is not kept waiting
    // for a tick.
    CorePumpPass();
    ClearScreenInput();
    ResetTacticalInput();
    const bool loaded = MenuLoad("IntrFace.mnu") != 0;
    auto has = [](int16_t id) {
        for (int16_t n = 0; n <= MenuLastIndex(); ++n)
            if (g_MenuTable[n].id == id) return true;
        return false;
    };
    if (!loaded || !has(kPanelMenu) || !has(kPanelSmallMenu)) {
        // No mission is played without its control panel: the file and why
        // it is refused are said, and the program ends.
        const std::string why = loaded ? DataFile("IntrFace.mnu", kMenuFolder).shown() +
                                             ": damaged: the control panel's menus are missing."
                                       : MenuLoadReport();
        const std::string text = GameText(kTextPanelMissing) + "\n" + why;
        plat::MessageBox(text, GameText(kTextErrorCaption), plat::MB_OK | plat::MB_ICONERROR);
        CoreExitWithCode(kExitFatal);
    }
    MenuBuildDrawStack();
    if (!MenuSetSpriteArea(0, InterfaceSprites())) LogErr("Could not set Popupmenu memory pointer", __FILE__, __LINE__);
    PresentFrame();
    FlipView();
    MenuCenterAll();
    const int16_t displayWidth = int16_t(PortDrawWidth(&ScreenPort));
    const int16_t width2 = Attr(kPanelMenu, 0, kMenuAttrWidth), top2 = Attr(kPanelMenu, 0, kMenuAttrY), height2 = Attr(kPanelMenu, 0, kMenuAttrHeight);
    const int16_t width3 = Attr(kPanelSmallMenu, 0, kMenuAttrWidth);
    g_PanelClipRect = Rect16{int16_t(displayWidth - width2 - 7), top2, displayWidth, int16_t(top2 + height2)};
    // The screen is kept as what lies under the panel, which the slide and
    // the hide put back. Where the panel goes the screen need not show the
    // map: a load while the panel is in (the next side's turn in a network
    // game, a dialog or sub-screen closed over it) finds the panel itself
    // there, and a hide would leave a copy of it on the map.
    DrawMapUnderPanel();
    PortCopyBlock(&ScreenPort, &PicPort, int16_t(PortDrawWidth(&ScreenPort)), int16_t(PortDrawHeight(&ScreenPort)),
                  0, 0, 0, 0);
    const int16_t start = int16_t(displayWidth - (width3 + 7));
    const int16_t travel = int16_t(width2 - width3 - 7);
    // The menus start slid out at the right edge.
    MovePanelMenus(int16_t(start - Attr(kPanelMenu, 0, kMenuAttrX)));
    g_PanelState = 2;
    RefreshInterfacePanel();
    if (TeamRecord* t = TeamAt(CurrentSide); t && t->reactionTurn) HideInterruptCommands();
    if (slide) {
        SetMinimapOrigin(0, 0);
        DrawMinimap(&GeneralPort);
    }
    int16_t first = 1, second = 2;
    MinimapFrameSprites(GetMinimapWidth(), GetMinimapHeight(), &first, &second);
    MenuSetAttr(kPanelMenu, 1, kAttrSprite2, first);
    MenuSetAttr(kPanelMenu, 1, kAttrSprite, second);
    MenuWrapSetHangingIndent(2);
    AddHeldChatLines();
    MenuListShowLast(kMenuListChatKey, kChatRows);
    g_MinimapViewFrame = Rect16{};
    if (slide) PlayEffectSound(107);
    const int16_t step = int16_t(travel / kSlideSteps);
    for (int16_t k = 0; k < kSlideSteps; ++k) {
        MovePanelMenus(int16_t(-step));
        const int16_t inputOn = Attr(4, 53, kAttrEnabled);
        if (NetworkGame() || inputOn) SetPanelInputEnabled(1);
        if (slide) {
            int16_t menu = 0, item = 0;
            MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
            CopyPanelToDisplay();
        }
    }
    // Draw the panel whole where it came to rest.
    MenuInvalidate(-99, -99);
    int16_t menu = 0, item = 0;
    MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
    MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
    MenuClipToMenu(kPanelMenu, 0);
    g_MinimapViewFrame = MinimapItemRect();
    RedrawPanelMinimap();
    CopyPanelToDisplay();
}

void SlideInterfacePanelOut(int16_t sound) {
    if (g_PanelState != 2) return;
    g_MinimapViewFrame = Rect16{};
    PresentFrame();
    FlipView();
    DrawMinimap(&GeneralPort);
    if (sound) PlayEffectSound(108);
    const int16_t step = int16_t((Attr(kPanelMenu, 0, kMenuAttrWidth) + 7) / kSlideSteps);
    for (int16_t k = 0; k < kSlideSteps; ++k) {
        MovePanelMenus(step);
        // The strip the panel leaves shows what lies under it again: without
        // this each step left the panel's edge behind, and the screen kept
        // the stripes wherever the panel was slid out and not hidden (the
        // mission's end, the save screen's preview, the game menu).
        PortCopyRect(&PicPort, &ScreenPort, &g_PanelClipRect, &g_PanelClipRect);
        MenuInvalidate(-99, -99);
        int16_t menu = 0, item = 0;
        MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
        CopyPanelToDisplay();
    }
    MenuWrapSetHangingIndent(0);
    MenuUnload();
    g_PanelState = 1;
}

void HideInterfacePanel(int16_t sound) {
    if (g_PanelState == 2) SlideInterfacePanelOut(sound);
    PortCopyRect(&PicPort, &ScreenPort, &g_PanelClipRect, &g_PanelClipRect);
}

// The minimap item is a hit area the menus never draw: the panel's
// background covers it whenever the panel is drawn, so whoever draws the
// panel puts the minimap back with this.
void RedrawPanelMinimap() {
    if (g_PanelState != 2) return;
    FillSpottedEnemyList();
    CopyMinimapToItem(&PristinePort);
    DrawMinimapViewFrame(&PristinePort, &g_MinimapViewFrame, 0, 0);
    const Rect16 item = MinimapItemRect();
    PortCopyRect(&PristinePort, &ScreenPort, &item, &item);
    PortCopyRect(&ScreenPort, &DisplayPort, &item, &item);
}

int16_t PanelCoversPoint(int32_t x, int32_t y) { return g_PanelState == 2 && PointInRect(g_PanelClipRect, x, y) ? 1 : 0; }

void CopyPanelOverFrame(int16_t x, int16_t y, int16_t w, int16_t h) {
    if (g_PanelState != 2 || w <= 0 || h <= 0) return;
    // Any overlap counts, not only a corner inside: a frame can cross the
    // panel's edge with all four corners outside it.
    const Rect16& p = g_PanelClipRect;
    if (x >= p.right || x + w <= p.left || y >= p.bottom || y + h <= p.top) return;
    // The map is drawn into the port the panel lives in, so there is no
    // clean copy of the panel to put back: it is put together again from
    // what the view held under it when it was last drawn whole and its
    // items drawn over that.
    PortCopyRect(&PicPort, &ScreenPort, &g_PanelClipRect, &g_PanelClipRect);
    RepaintInterfacePanel();
}

void CopyPanelMenuToScreen() {
    if (g_PanelState == 2) MenuBlitClipRect(2, &DisplayPort, &ScreenPort);
}

void TacticalRefreshView(int16_t blit) {
    PresentFrame();
    FlipView();
    // The view may be redrawn only in part (a soldier's or a marker's box):
    // what it leaves untouched under the panel must be the map kept from
    // the last whole drawing, not the panel itself, or the panel's picture
    // becomes the map under it and a scroll carries it onto the map.
    if (g_PanelState == 2) PortCopyRect(&PicPort, &ScreenPort, &g_PanelClipRect, &g_PanelClipRect);
    RedrawView();
    if (g_PanelState == 2) {
        RefreshPanelActionPoints();
        RedrawInterfacePanel();
    }
    if (blit) BlitView();
}

void RefreshViewIfViewingSide(int16_t blit) {
    if (CurrentSide == ViewingSide) TacticalRefreshView(blit);
}

namespace {
// The map that a scroll brings out from under the panel is drawn afresh: the
// picture kept under the panel need not be the map (a panel loaded again
// while it was in, as a network game does for the next side's turn, kept the
// old panel there), and a copy of the panel would stay on the map.
void RedrawMapFromUnderPanel(int16_t dx, int16_t dy) {
    const ViewBlock& v = g_ViewState.view;
    const Rect16& p = g_PanelClipRect;
    const int32_t sl = std::max<int32_t>(p.left - dx, v.left), sr = std::min<int32_t>(p.right - dx, v.left + v.width);
    const int32_t st = std::max<int32_t>(p.top - dy, v.top), sb = std::min<int32_t>(p.bottom - dy, v.top + v.height);
    if (sl >= sr || st >= sb) return;
    const int32_t il = std::max<int32_t>(sl, p.left), ir = std::min<int32_t>(sr, p.right);
    const int32_t bands[4][4] = {{sl, st, std::min<int32_t>(sr, p.left), sb},
                                 {std::max<int32_t>(sl, p.right), st, sr, sb},
                                 {il, st, ir, std::min<int32_t>(sb, p.top)},
                                 {il, std::max<int32_t>(st, p.bottom), ir, sb}};
    for (const auto& b : bands)
        if (b[0] < b[2] && b[1] < b[3] && SetDirtyRect(int16_t(b[0]), int16_t(b[1]), int16_t(b[2]), int16_t(b[3])) > 0)
            RedrawView();
    // The whole view again, as the scroll left it for the blit.
    SetDirtyRect(v.left, v.top, v.right, v.bottom);
}
}  // namespace

void TacticalScrollView(int16_t dx, int16_t dy) {
    if (g_PanelState == 2) {
        PresentFrame();
        FlipView();
        PortCopyRect(&PicPort, &ScreenPort, &g_PanelClipRect, &g_PanelClipRect);
    }
    ScrollViewBy(dx, dy);
    if (g_PanelState == 2) {
        RedrawMapFromUnderPanel(dx, dy);
        PresentFrame();
        FlipView();
        RedrawInterfacePanel();
        UpdateMinimapViewFrame();
    }
}

void TacticalScrollViewAndBlit(int16_t dx, int16_t dy) {
    TacticalScrollView(dx, dy);
    BlitView();
    g_ScrolledFlag = 1;
}

void UpdateMapCursor() {
    if (g_PanelState == 2 && PointInRect(g_PanelClipRect, CoreInput.mouseX, CoreInput.mouseY)) return;
    // The cursor hugs the ground while the player's option allows it (never
    // in a network game) and the c key has not switched it to the plain rule.
    const bool hug = g_CursorFollowMode && GetTerrainHuggingOption();
    const int16_t moved = hug ? UpdateCursorFromMouseHugging() : UpdateCursorFromMouse();
    if (!moved) return;
    if (g_ScrolledFlag && g_PanelState == 2) {
        RedrawView();
        RedrawCursor(0);
        RedrawInterfacePanel();
        g_ScrolledFlag = 0;
    } else {
        RedrawCursor(0);
        if (g_PanelState == 2) {
            // Only the cursor's cells were drawn again, the box it left and
            // the one it drew: wherever either reaches into the panel, even
            // with the cell's middle outside it, the panel goes back on top.
            Rect16 box;
            GetCursorBox(&box);
            const Rect16& p = g_PanelClipRect;
            if (box.left < p.right && box.right > p.left && box.top < p.bottom && box.bottom > p.top)
                RedrawInterfacePanelOverMap();
        }
    }
    // The cursor is drawn into the map's port: the player sees it (and the
    // marker flag over the selected soldier, which the cursor's redraw puts
    // back), and no longer the pieces taken off where it stood, once the view
    // reaches the display.
    BlitView();
    const TeamRecord* t = TeamAt(CurrentSide);
    if (t && t->soldier >= 0 && t->action == 0 && GetCursorShape() != 2) SetCursorShape(7);
}

void UpdateMinimapViewFrame() {
    if (g_PanelState != 2) return;
    RedrawPanelMinimap();
    int16_t menu = 0, item = 0;
    MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
}

void PanViewToPoint(int32_t px, int32_t py, int16_t speed, int16_t blit) {
    const ViewBlock& v = g_ViewState.view;
    const int32_t cx = v.originX + v.width / 2, cy = v.originY + v.height / 2;
    const int32_t dx = px - cx, dy = py - cy;
    if (speed <= 0 || !SmoothPanOn()) {
        blit ? TacticalScrollViewAndBlit(int16_t(dx), int16_t(dy)) : TacticalScrollView(int16_t(dx), int16_t(dy));
        return;
    }
    const int32_t d = int32_t(std::sqrt(double(dx) * dx + double(dy) * dy));
    if (d < speed) return;
    const int32_t n = d / speed;
    const uint16_t leftPresses = CoreInput.leftPresses, rightPresses = CoreInput.rightPresses;
    int32_t doneX = 0, doneY = 0;
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t x = dx * k / n, y = dy * k / n;
        const int16_t sx = int16_t(x - doneX), sy = int16_t(y - doneY);
        blit ? TacticalScrollViewAndBlit(sx, sy) : TacticalScrollView(sx, sy);
        doneX = x;
        doneY = y;
        // Each step stays on the screen a moment: drawn as fast as this
        // machine draws, the whole pan would be one jump, and the player
        // could not follow the view from a shooter to where his shot struck.
        if (k < n) WaitTicks(kPanStepTicks);
    }
    NoteClicksOnTheView(leftPresses, rightPresses);
}

void PanViewToCell(int16_t x, int16_t y, int16_t level, int16_t speed, int16_t blit) {
    // A cell beyond the playable area (a stray bullet's end on a smaller
    // map) would take the view off the map.
    if (speed <= 0 || !InPlayableArea(x, y) || level < 0 || level > 6) return;
    int32_t sx = 0, sy = 0;
    CellToScreen(x, y, level, &sx, &sy);
    const ViewBlock& v = g_ViewState.view;
    const int32_t dx = sx - (v.originX + v.width / 2), dy = sy - (v.originY + v.height / 2);
    const int32_t d = int32_t(std::sqrt(double(dx) * dx + double(dy) * dy));
    if (d < speed) return;
    if (!SmoothPanOn()) {
        CentreViewOnCellPanel(x, y, level);
        TacticalRefreshView(blit);
        return;
    }
    PanViewToPoint(sx, sy, speed, blit);
}

int16_t EnsureCellVisible(int16_t x, int16_t y, int16_t level) {
    int32_t vx = 0, vy = 0;
    CellToView(x, y, level, &vx, &vy);
    const ViewBlock& v = g_ViewState.view;
    bool visible = vx >= 0 && vy >= 0 && vx < v.width && vy < v.height;
    if (visible && g_PanelState == 2) {
        const int32_t corners[4][2] = {{vx, vy}, {vx + 64, vy}, {vx, vy + 32}, {vx + 64, vy + 32}};
        for (const auto& c : corners)
            if (PointInRect(g_PanelClipRect, c[0], c[1])) visible = false;
    }
    if (visible) return 0;
    PanViewToCell(x, y, level, int16_t(std::min(v.width, v.height) / 8), 1);
    return 1;
}

int16_t EnsurePointVisible(int32_t px, int32_t py) {
    const ViewBlock& v = g_ViewState.view;
    const int32_t vx = px - v.originX, vy = py - v.originY;
    bool visible = vx >= 0 && vy >= 0 && vx < v.width && vy < v.height;
    if (visible && g_PanelState == 2 && PointInRect(g_PanelClipRect, vx, vy)) visible = false;
    if (visible) return 0;
    PanViewToPoint(px, py, 0, 1);
    return 1;
}

void UpdateViewingSide() {
    if (NetworkGame()) {
        ViewingSide = g_PlayerViewSide = int16_t(g_NetOwnSlot);
        return;
    }
    const TeamRecord* t = TeamAt(CurrentSide);
    if (!t) return;
    if (t->control != kControlComputer) g_PlayerViewSide = CurrentSide;
    if (t->control != kControlComputer || WatchComputerOn()) ViewingSide = CurrentSide;
}

int16_t ShowLocalMessage(const char* text, int16_t type, int16_t flag) {
    const TeamRecord* t = TeamAt(CurrentSide);
    if (CurrentSide != ViewingSide || !t || t->control == kControlComputer) return -1;
    return step::ShowGameDialog(text, type, flag);
}

void ClearPathMarks() {
    if (!g_PathShown) return;
    for (int32_t cell : g_MarkedCells)
        SetCellBit(int16_t(cell % 130), int16_t(cell / 130 % 100), int16_t(cell / 13000), CELL_PATH_SHOWN, 0);
    g_MarkedCells.clear();
    g_PathShown = 0;
}

int16_t PathMarkCount() { return int16_t(g_MarkedCells.size()); }

int16_t ShowPathToTarget(int16_t showCost) {
    ClearPathMarks();
    const TeamRecord* t = TeamAt(CurrentSide);
    if (!t || !IsSoldierAlive(t->soldier)) return -1;
    const MsnChar* c = MsnCharAt(t->soldier);
    const int16_t length = FindPathForCharacter(t->soldier, t->targetX, t->targetY, t->targetZ);
    // The search takes the soldiers off the map and puts them back with
    // their drawing marks cleared; a shown path is looked at with no order
    // and no new sighting after it, so the marks go back to what the
    // screen's side saw before, or every soldier vanishes from the view.
    RedrawTeamSighting(0);
    if (length <= 0) return 0;
    const PathNode* pool = PathDisplayPool();
    if (showCost) {
        int32_t total = 0;
        for (int16_t n = 0, k = 0; n >= 0 && n < kPathPoolNodes && k < kPathPoolNodes; n = pool[n].link, ++k)
            total += pool[n].terrain + pool[n].turn;
        std::string text;
        FormatText(&text, GameText(kTextPathCost).c_str(), {int(total)});
        step::ShowGameDialog(text.c_str(), 0, 1);
        return 1;
    }
    MarkPathCells(pool, kPathPoolNodes, c->ap);
    return 1;
}

int16_t MarkPathCells(const PathNode* pool, int16_t poolSize, int16_t actionPoints) {
    ClearPathMarks();
    // The marks stop where the soldier's points run out: a step's own cost
    // first, its extra cost only once he has made it.
    int32_t total = 0;
    for (int16_t n = 0, k = 0; n >= 0 && n < poolSize && k < poolSize; n = pool[n].link, ++k) {
        total += pool[n].terrain;
        if (total >= actionPoints) break;
        SetCellBit(pool[n].x, pool[n].y, pool[n].level, CELL_PATH_SHOWN, 1);
        g_MarkedCells.push_back(int32_t(pool[n].x) + 130 * pool[n].y + 13000 * pool[n].level);
        total += pool[n].turn;
    }
    g_PathShown = 1;
    return PathMarkCount();
}

int16_t RenderZoomedOutMap() {
    if (!GeneralPort.pixels) return 1;
    const ViewState saved = g_ViewState;
    const Rect16 savedClip = ClipRect;
    const int16_t zoom = GetZoomScale();
    Port* const surface = g_MapPort;
    const int16_t drawing = g_CharacterDrawing, marker = g_RedrawSpriteFlag;
    // The map engine draws into the GENERAL port with a view of the whole
    // picture (no larger than the port): every cell at the smallest scale,
    // no soldiers and no marker flag over them.
    const int16_t width = std::min<int16_t>(kOverviewWidth, GeneralPort.width);
    const int16_t height = std::min<int16_t>(kOverviewHeight, GeneralPort.height);
    SetViewSurface(&GeneralPort);
    ViewBlock& v = g_ViewState.view;
    v.left = v.top = 0;
    v.right = v.width = width;
    v.bottom = v.height = height;
    v.topLevel = 6;
    ClipRect = Rect16{0, 0, width, height};
    SetZoomScale(16);
    PortClear(&GeneralPort, 0);
    g_CharacterDrawing = 0;
    g_RedrawSpriteFlag = 0;
    // Centred on the map's middle cell at the top level; straight from the
    // projection, so that a pointer resting at a screen edge does not shift
    // the picture and a map whose playable area leaves that cell out is
    // still drawn whole.
    int32_t sx = 0, sy = 0;
    CellToScreen(65, 50, 6, &sx, &sy);
    v.originX = sx - (width / 2 - g_Projection.half);
    v.originY = sy - (height / 2 - g_Projection.halfHeight);
    RedrawView();
    // The work port is everyone's scratch: the panel draws its minimap at
    // the port's corner and pictures are decoded there. The finished picture
    // is kept in the port that nothing else draws into, or the corner that
    // a 1024 x 768 screen shows would carry the minimap.
    PortCopyBlock(&GeneralPort, &ScreenBufferPort, width, height, 0, 0, 0, 0);
    g_CharacterDrawing = drawing;
    g_RedrawSpriteFlag = marker;
    SetZoomScale(zoom);
    g_ViewState = saved;
    ClipRect = savedClip;
    SetViewSurface(surface);
    CentreViewOnCell(65, 50, 0);
    return 1;
}

int16_t ShowOverviewMap() {
    const ViewBlock& v = g_ViewState.view;
    int32_t x = (kOverviewWidth - v.width) / 2;
    // The picture is centred on the map's middle both ways; a view shorter
    // than the picture shows its middle rows, or the map would sit low and
    // a large one be cut off at the bottom.
    const int32_t y = std::max(0, (kOverviewHeight - v.height) / 2);
    for (;;) {
        PortCopyBlock(&ScreenBufferPort, &DisplayPort, v.width, v.height, int16_t(x), int16_t(y), v.left, v.top);
        EngineInputRecord in;
        SampleInput(&in);
        if (in.leftDown) break;
        if (in.x < v.left + 5) x = std::max<int32_t>(0, x - 4);
        if (in.x > v.left + v.width - 5) x = std::min<int32_t>(kOverviewWidth - v.width, x + 4);
    }
    // The click that closes the picture and the keys typed over it are the
    // picture's: the map behind it would take the release as a click on the
    // cell pressed before the picture opened, and a typed digit as a level.
    while (CoreInput.leftDown) SampleInput(nullptr);
    CoreInput.leftPressed = CoreInput.leftReleased = CoreInput.doubleClick = 0;
    CoreInput.lastChar = 0;
    CoreInput.keyCode = 0;
    ResetTacticalInput();
    CentreViewOnCell(65, 50, 0);
    TacticalRefreshView(1);
    return 1;
}

int16_t CellsWithinRange(int16_t x1, int16_t y1, int16_t l1, int16_t x2, int16_t y2, int16_t l2, int16_t range) {
    return std::abs(x1 - x2) <= range && std::abs(y1 - y2) <= range && std::abs(l1 - l2) <= range ? 1 : 0;
}

int16_t CharacterAtCell(int16_t x, int16_t y, int16_t level) {
    const TeamRecord* t = TeamAt(CurrentSide);
    if (!t || t->soldier < 0 || !IsCellOccupied(x, y, level)) return -1;
    const int16_t n = FindCharacterAtCell(x, y, level);
    const MsnChar* c = MsnCharAt(n);
    if (!c || GetCharacterPlacementType(n) != kPlacementOnMap || c->damage >= 100 || c->removed) return -1;
    return n;
}

int16_t VisibleCharacterAtCell(int16_t x, int16_t y, int16_t level) {
    const int16_t n = CharacterAtCell(x, y, level);
    if (n < 0) return -1;
    const TeamRecord* t = TeamAt(CurrentSide);
    return IsSeenAsEnemy(n, t->soldier) ? n : int16_t(-1);
}

int16_t EnemyCharacterAtCell(int16_t x, int16_t y, int16_t level) {
    const int16_t n = VisibleCharacterAtCell(x, y, level);
    if (n < 0) return -1;
    return MsnCharAt(n)->team != CurrentSide ? n : int16_t(-1);
}
