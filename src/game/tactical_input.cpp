// The tactical screen's input loop: while a human side has the turn on this
// machine, the frame samples the input, runs the panel, scrolls at the
// screen edge, moves the map cursor, opens the popup on a right-button
// release and turns a left click on the map into a target, a selection, a
// move or an attack, until the side's pending order is set.
#include <cstdlib>
#include <string>

#include "combat/anim_slots.h"
#include "combat/primitives.h"
#include "core/core.h"
#include "core/texts.h"
#include "display/ports.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "game/screen_support.h"
#include "map/cell_dialog.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/minimap.h"
#include "map/renderer.h"
#include "map/view.h"
#include "menu/menu.h"
#include "net/net.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/predicates.h"
#include "platform/platform.h"
#include "sprite/sprite.h"

TacticalInputBlock g_TacticalInput;
int16_t g_RightTracker = 0, g_LeftTracker = 0;
int16_t g_PressCell[3] = {-1, -1, -1};
int16_t g_MoveClickCounter = 0;
int16_t g_LastPathTarget[3] = {-1, -1, -1};
// The panel's pressed ids, kept from the press to the release pass.
int16_t g_PanelMenu = 0, g_PanelItem = 0;
uint8_t g_TacticalKeyCode = 0;

namespace {

// Set when the popup closes with the pointer in a screen-edge zone: it
// rests on the row just chosen, and the view is not to run off from under
// the order the player just gave. The zone's direction (the signs of the
// scroll it asks for) is kept; the hold ends once the pointer stands outside
// every zone or in a zone that scrolls another way.
struct EdgeScrollHold {
    int16_t held = 0, dx = 0, dy = 0;
} g_EdgeScrollHold;

// A right click on the map made while this machine's side waits for its
// soldier's order to play out (a walk, a turn, a shot) is the player asking
// for the popup of orders. The waiting loop pumps messages of its own and
// samples the input only now and then, so the click is told by the window's
// count of right presses, counted from the moment the order was given; it is
// noted with the side and game turn it was made in and opened by the frame
// once the order is over. A click made while another side acts is dropped
// whole.
struct BusyRightClick {
    int32_t side = -1, turn = -1;   // side -1: none waiting
} g_BusyRightClick;
uint16_t g_RightPressesSeen = 0;

// A left click on the map means what the picture showed when the button
// went down: the press is read against the view the display showed then
// (the view may have moved before the frame samples the press, or while the
// button is held), and so is the release. The left presses the window had
// taken when the last order played out: those are the order's.
uint16_t g_OrderPresses = 0;
// The press being read: the picture it was made on, and where the release
// came.
ViewPicture g_PressPicture;
int16_t g_ReleaseX = 0, g_ReleaseY = 0;
// A press of an order's, still held when the frame samples it: its release
// gives nothing.
struct HeldOrderPress {
    bool held = false;
    uint16_t serial = 0;
} g_HeldOrderPress;
// The latest left press made while the game showed the view of its own (a
// pan, a rest; -1 none): a whole click made on those pictures is the
// frame's to take.
int32_t g_ShownClickSerial = -1;

bool OrdersTakenHere() {
    if (!TeamAt(CurrentSide) || ComputerSide(CurrentSide)) return false;
    return g_GameMode != kModeNetwork || CurrentSide == g_NetOwnSlot;
}

int16_t Sign(int16_t v) { return int16_t((v > 0) - (v < 0)); }

constexpr int16_t kEdgeMargin = 64;
constexpr int16_t kTextLeaveMap = 169;
constexpr int16_t kTextSurrender = 272;
constexpr int16_t kDoubleClickTicks = 5;
constexpr int kDoubleClickClock = 0;

TeamRecord* Side() { return TeamAt(CurrentSide); }


void Sample() {
    EngineInputRecord in;
    SampleInput(&in);
    // The sample takes the key code; the typed character is taken here.
    const int16_t typed = int16_t(CoreInput.lastChar);
    CoreInput.lastChar = 0;
    g_TacticalInput = TacticalInputBlock{in.rightDown, in.leftDown, in.x, in.y, in.hotZone, typed};
    if (in.key != 0) g_TacticalKeyCode = uint8_t(in.key);
}

void Track(int16_t* tracker, int16_t down) {
    if (down)
        *tracker = -1;
    else if (*tracker == -1)
        *tracker = 1;
    else
        *tracker = 0;
}

bool InPanel(int16_t x, int16_t y) {
    return g_PanelState == 2 && x >= g_PanelClipRect.left && x < g_PanelClipRect.right &&
           y >= g_PanelClipRect.top && y < g_PanelClipRect.bottom;
}

// The cell under the mouse on the cursor's level (the cursor's own cell is
// reset each pass so that it is drawn again).
void CellUnderMouse(int16_t* x, int16_t* y, int16_t* level) {
    const ViewBlock& v = g_ViewState.view;
    *level = g_ViewState.cursor.level;
    ViewToCell(g_TacticalInput.x - v.left + v.originX, g_TacticalInput.y - v.top + v.originY, x, y, *level);
}

bool SameCell(const int16_t a[3], int16_t x, int16_t y, int16_t level) {
    return a[0] == x && a[1] == y && a[2] == level;
}

// A press serial the window took while an order played.
bool OrdersPress(uint16_t serial) { return int16_t(serial - g_OrderPresses) <= 0; }

// The latest left press, read against the picture it was made on.
void ReadPress() {
    g_PressPicture = ViewShownAtLeftPress();
    g_PressCell[2] = g_ViewState.cursor.level;
    PickCellInPicture(g_PressPicture, CoreInput.leftPressX, CoreInput.leftPressY, g_PressCell[2], &g_PressCell[0],
                      &g_PressCell[1]);
}

void TakeRelease() {
    g_ReleaseX = CoreInput.leftReleaseX;
    g_ReleaseY = CoreInput.leftReleaseY;
    g_LeftTracker = 1;
}

// The left button's tracker for this pass: held (-1), just released (1: a
// click to read), or idle (0).
void TrackLeft() {
    const uint16_t serial = CoreInput.leftPresses;
    const bool down = g_TacticalInput.leftDown != 0;
    if (g_HeldOrderPress.held) {
        if (down && serial == g_HeldOrderPress.serial) {
            g_LeftTracker = 0;
            return;
        }
        g_HeldOrderPress = HeldOrderPress{};
    }
    if (down) {
        if (g_LeftTracker != -1) {
            if (OrdersPress(serial)) {
                g_HeldOrderPress = HeldOrderPress{true, serial};
                g_LeftTracker = 0;
                return;
            }
            ReadPress();
        }
        g_LeftTracker = -1;
        return;
    }
    if (g_LeftTracker == -1) {
        TakeRelease();
        return;
    }
    // A whole click made while the game showed the view, taken once.
    const bool shownClick = g_ShownClickSerial == int32_t(serial) && !OrdersPress(serial);
    g_ShownClickSerial = -1;
    if (shownClick) {
        ReadPress();
        TakeRelease();
        return;
    }
    g_LeftTracker = 0;
}

// The release point as a point of the view as it stands now (the picture the
// press was made on may have scrolled since): false when the zoom changed.
bool ReleaseViewPoint(int32_t* vx, int32_t* vy) {
    const ViewBlock& v = g_ViewState.view;
    if (g_PressPicture.steps.zoom != g_Projection.zoom) return false;
    *vx = g_ReleaseX - g_PressPicture.left + g_PressPicture.originX - v.originX;
    *vy = g_ReleaseY - g_PressPicture.top + g_PressPicture.originY - v.originY;
    return true;
}

void SelectSoldier(TeamRecord& t, int16_t soldier) {
    ClearPathMarks();
    SetRedrawSprite(soldier);
    t.soldier = soldier;
    UpdateLocalTeamVisibility();
    RefreshViewNoBlit();
    if (g_PanelState == 2) {
        PresentFrame();
        FlipView();
        RefreshPanelActionPoints();
        RedrawInterfacePanel();
    }
    BlitView();
}

// The soldier the side may select whose figure, as the map draws it, has
// a pixel at the view point; of figures over one another the one drawn
// last. -1 when the point is on none. A standing soldier's figure rises
// over the cells behind his own: what a player clicks is the man, and the
// cell under the pointer there is empty ground.
int16_t SelectableFigureAt(int32_t px, int32_t py) {
    // With the characters' display option off the map draws none.
    if (!((DisplayOptions >> 2) & 1)) return -1;
    int16_t found = -1;
    int32_t foundKey = -1;
    const int32_t zoom = g_Projection.zoom > 0 ? g_Projection.zoom : 1;
    for (int16_t n = 0; n < kMissionSlots; ++n) {
        int16_t x = 0, y = 0, level = 0;
        if (!IsSoldierSelectable(n, int16_t(CurrentSide), 0) || GetCharacterPlacementType(n) != kPlacementOnMap ||
            !GetRegCharCell(n, &x, &y, &level))
            continue;
        // The map draws a soldier whose cell's occupied bit is set, on the
        // levels the view shows.
        const Sprite* frame = GetSoldierSlotFrame(n);
        if (!frame || !IsCellOccupied(x, y, level) || level > g_ViewState.view.topLevel) continue;
        int32_t sx = 0, sy = 0;
        CellToView(x, y, level, &sx, &sy);
        const int32_t fx = sx + (frame->x - 210) / zoom;
        int32_t fy = sy - g_Projection.level + CharacterLift(x, y, level) + (frame->y - 321) / zoom;
        if (zoom >= 3) --fy;
        if (px < fx || py < fy || !SpritePixelDrawn(frame, (px - fx) * zoom, (py - fy) * zoom)) continue;
        const int32_t key = CellDrawKey(x, y, level);
        if (key > foundKey) found = n, foundKey = key;
    }
    return found;
}

// A left click on a cell with no order chosen.
void ClickWithoutOrder(TeamRecord& t, int16_t x, int16_t y, int16_t level) {
    int16_t clicked = t.targetSoldier;
    if (clicked >= 0 && !IsCellOccupied(x, y, level)) clicked = -1;
    // A click on empty ground that lands on a figure of the side's own is a
    // click on that soldier, standing in his own cell.
    int32_t vx = 0, vy = 0;
    if (clicked < 0 && ReleaseViewPoint(&vx, &vy)) {
        const int16_t figure = SelectableFigureAt(vx, vy);
        if (figure >= 0 && GetRegCharCell(figure, &x, &y, &level)) {
            clicked = figure;
            t.targetSoldier = figure;
            t.targetX = x;
            t.targetY = y;
            t.targetZ = level;
        }
    }
    if (clicked >= 0) {
        if (IsSoldierSelectable(clicked, CurrentSide, 1)) {
            SelectSoldier(t, clicked);
            if (IsCellMsnExit(x, y, level)) {
                const std::string text = GameText(kTextLeaveMap);
                if (ShowLocalMessage(text.c_str(), 1, 1) != -1) t.action = ACTION_LEAVE_MAP;
            } else if (const MsnChar* c = MsnCharAt(t.soldier); c && c->damage >= 80) {
                t.action = ACTION_COLLAPSE;
            }
        } else {
            t.action = Target_ChooseAttackAction();
        }
        return;
    }
    if (GetCharacterPlacementType(t.soldier) == kPlacementInVehicle) {
        t.action = ACTION_FIRE_TANK;
        return;
    }
    if (!ConfirmMoveOn()) {
        t.action = ACTION_MOVE;
        return;
    }
    if (g_MoveClickCounter != 0 && SameCell(g_LastPathTarget, x, y, level)) {
        t.action = ACTION_MOVE;
        g_MoveClickCounter = 0;
        ClearPathMarks();
        return;
    }
    g_MoveClickCounter = g_MoveClickCounter != 0 ? 0 : 1;
    ShowPathToTarget(0);
    TacticalRefreshView(1);
    g_LastPathTarget[0] = x;
    g_LastPathTarget[1] = y;
    g_LastPathTarget[2] = level;
}

// The pending order's answer to a click that named a target.
void ClickWithOrder(TeamRecord& t) {
    const int16_t target = t.targetSoldier;
    const MsnChar* other = MsnCharAt(target);
    switch (t.action) {
        case ACTION_FIRSTAID:
            if (target < 0) t.action = 0;
            break;
        case ACTION_MAN_TO_MAN:
            if (target < 0)
                t.action = ACTION_MAN_TO_CAN;
            else if (other && other->team != CurrentSide)
                t.action = 0;
            break;
        case ACTION_PICKUP:
            if (target < 0)
                t.action = ACTION_DROPOFF;
            else if (GetCharacterLink(target) >= 0)
                t.action = 0;
            break;
        case ACTION_EXIT_TNK:
            if (target >= 0) t.action = 0;
            break;
        case ACTION_TARGET_ATTACK:
            t.action = Target_ChooseAttackAction();
            break;
        default:
            break;
    }
}

// 1 when the frame should return.
bool HandleLeftClick(TeamRecord& t) {
    // Only a second press within the wait makes this click a double click: a
    // double click made earlier, while a soldier walked or a message was
    // shown, is over and would swallow this click.
    CoreInput.doubleClick = 0;
    CountdownClocks[kDoubleClickClock] = kDoubleClickTicks;
    // A key typed while waiting is kept for the keyboard handler.
    int16_t typed = 0;
    while (CountdownClocks[kDoubleClickClock] > 0) {
        Sample();
        if (g_TacticalInput.typed != 0) typed = g_TacticalInput.typed;
        if (CoreInput.doubleClick) break;
    }
    if (typed != 0) CoreInput.lastChar = uint8_t(typed);
    if (CoreInput.doubleClick) {
        CoreInput.leftDown = CoreInput.leftPressed = CoreInput.leftReleased = 0;
        g_TacticalInput.leftDown = 0;
        HandleDoubleClick();
        return false;
    }
    if (InPanel(g_ReleaseX, g_ReleaseY)) return true;
    // The release is read against the picture the press was made on: a view
    // that moved under a still pointer leaves the click on its cell.
    int16_t x = 0, y = 0;
    const int16_t level = g_PressCell[2];
    PickCellInPicture(g_PressPicture, g_ReleaseX, g_ReleaseY, level, &x, &y);
    if (!SameCell(g_PressCell, x, y, level)) return true;
    int16_t target = FindCharacterAtCell(x, y, level);
    if (target >= 0 && !IsSoldierPresent(target)) target = -1;
    if (target < 0) target = -1;
    t.targetSoldier = target;
    t.targetX = x;
    t.targetY = y;
    t.targetZ = level;
    if (t.soldier < 0) return false;
    if (t.action == 0)
        ClickWithoutOrder(t, x, y, level);
    else
        ClickWithOrder(t);
    if (t.action == 0) return false;
    g_LeftTracker = 0;
    CoreWaitForMessage(plat::WM_LBUTTONUP);
    CoreInput.doubleClick = 0;
    return true;
}

}  // namespace

void ShowSelectedSoldier(int16_t slot) {
    RefreshViewNoBlit();
    const MsnChar* c = MsnCharAt(slot);
    if (c && g_PanelState == 2) {
        SetViewLevel(c->cell[2]);
        CentreViewOnCellPanel(c->cell[0], c->cell[1], c->cell[2]);
        PresentFrame();
        FlipView();
        RedrawView();
        RedrawCursor(0);
        // The panel's fields (name, points, weapon) are the new soldier's.
        RedrawInterfacePanel();
    }
    BlitView();
}

void ResetTacticalInput() {
    g_TacticalInput.rightDown = g_TacticalInput.leftDown = 0;
    g_TacticalInput.buttons = 0;
    g_TacticalInput.typed = 0;
    g_RightTracker = g_LeftTracker = 0;
    g_BusyRightClick = BusyRightClick{};
    g_ShownClickSerial = -1;
}

void NoteOrderPlayedOut() { g_OrderPresses = CoreInput.leftPresses; }

void NoteClicksOnTheView(uint16_t leftPressesBefore, uint16_t rightPressesBefore) {
    if (CoreInput.leftPresses != leftPressesBefore) g_ShownClickSerial = CoreInput.leftPresses;
    // A right click made there is the player asking for the popup of
    // orders, as one made while his order plays out.
    if (CoreInput.rightPresses != rightPressesBefore && CoreInput.rightPresses != g_RightPressesSeen) {
        g_RightPressesSeen = CoreInput.rightPresses;
        if (!InPanel(CoreInput.mouseX, CoreInput.mouseY) && OrdersTakenHere())
            g_BusyRightClick = BusyRightClick{CurrentSide, g_GameTurnCounter};
    }
}

int16_t HandleDoubleClick() {
    CoreWaitForMessage(plat::WM_LBUTTONUP);
    CoreInput.doubleClick = 0;
    int16_t x = 0, y = 0, level = 0;
    GetCursorCell(&x, &y, &level);
    return 0;
}

void GetPointedCell(int16_t* x, int16_t* y, int16_t* level) {
    GetCursorCell(x, y, level);
    // The cursor's cell is parked at the end of every pass so that it is
    // drawn again; the cell it is about to take is the one under the pointer.
    if (*x < 0 || *y < 0) CellUnderMouse(x, y, level);
}

int16_t CellInspectorAtPointedCell(int command) {
    CursorBlock& c = g_ViewState.cursor;
    const CursorBlock keep = c;
    const bool parked = c.x < 0 || c.y < 0;
    if (parked) GetPointedCell(&c.x, &c.y, &c.level);
    const int16_t handled = CellInspectorDialogProc(command);
    if (parked) c.x = keep.x, c.y = keep.y, c.level = keep.level;
    return handled;
}

void UpdateTargetCursor() {
    const TeamRecord* t = Side();
    if (!t) return;
    switch (t->action) {
        case ACTION_NONE:
            if (GetCursorShape() != 0 && GetCursorShape() != 7) SetCursorShape(0);
            break;
        case ACTION_GRENADE: {
            // The cell under the pointer is the target a click would give.
            int16_t x = 0, y = 0, level = 0;
            GetPointedCell(&x, &y, &level);
            const bool inRange =
                t->explosive == 7 ||
                Target_IsInThrowRange(t->soldier, GetItemArea(2, t->explosive), x, y, level);
            const int16_t shape = inRange ? 6 : 0;
            if (GetCursorShape() != shape) {
                SetCursorShape(shape);
                RedrawCursor(0);
            }
            break;
        }
        case ACTION_TARGET_ATTACK:
            SetCursorShape(5);
            break;
        default:
            break;
    }
}

int16_t OpenPopupMenu() {
    TeamRecord* t = Side();
    if (!t) return 1;
    if (g_PanelState == 2) {
        MenuUnload();
        PresentFrame();
        PortCopyBlock(&ScreenPort, &ButtonPort, int16_t(PortDrawWidth(&ScreenPort)),
                      int16_t(PortDrawHeight(&ScreenPort)), 0, 0, 0, 0);
        PortCopyRect(&ScreenPort, &PicPort, &g_PanelClipRect, &g_PanelClipRect);
        t->action = PopupMenuRun();
        FlipView();
        PortCopyBlock(&ButtonPort, &ScreenPort, int16_t(PortDrawWidth(&ScreenPort)),
                      int16_t(PortDrawHeight(&ScreenPort)), 0, 0, 0, 0);
        // The saved screen still shows the panel; the panel's reload keeps
        // the screen as what lies under the panel, which the slide and the
        // hide restore from. The view drawn again, it holds the map there
        // (as after every other screen opened over the panel).
        RedrawView();
        InterfaceMenuRefresh(0);
        PortCopyBlock(&ScreenPort, &DisplayPort, int16_t(PortDrawWidth(&ScreenPort)),
                      int16_t(PortDrawHeight(&ScreenPort)), 0, 0, 0, 0);
        g_TacticalInput.rightDown = 0;
        if (t->action == ACTION_SURRENDER) {
            const std::string text = GameText(kTextSurrender);
            if (step::ShowGameDialog(text.c_str(), 1, 1) == -1) t->action = 0;
        }
    } else {
        t->action = PopupMenuRun();
    }
    HoldEdgeScroll();
    switch (t->action) {
        case ACTION_TARGET_ATTACK: SetCursorShape(5); return 0;
        case ACTION_FIRSTAID: SetCursorShape(3); return 0;
        case ACTION_MAN_TO_MAN:
        case ACTION_PICKUP:
        case ACTION_DROPOFF:
        case ACTION_EXIT_TNK: SetCursorShape(1); return 0;
        case ACTION_CALL_ARTILLERY_1:
        case ACTION_CALL_ARTILLERY_2:
        case ACTION_CALL_MORTAR_1:
        case ACTION_CALL_MORTAR_2: SetCursorShape(2); return 0;
        case ACTION_GRENADE: SetCursorShape(6); return 0;
        case ACTION_CENTERSCRN:
            if (const MsnChar* c = MsnCharAt(t->soldier)) {
                SetViewLevelToCharacter(t->soldier);
                CentreViewOnCellPanel(c->cell[0], c->cell[1], c->cell[2]);
            }
            RedrawView();
            if (g_PanelState == 2) {
                RefreshPanelActionPoints();
                DrawMinimap(&GeneralPort);
                RedrawInterfacePanel();
            }
            BlitView();
            return 1;
        default:
            return 1;
    }
}

void TacticalFrame() {
    const uint32_t now0 = CoreGetTime();
    uint32_t idleRef = now0;
    int16_t idleX = CoreInput.mouseX, idleY = CoreInput.mouseY;
    for (;;) {
        Sample();
        TeamRecord* t = Side();
        if (!t) return;
        // The idle action: a standing soldier left alone shifts his weight.
        const uint32_t now = CoreGetTime();
        if (uint32_t(now - idleRef) > kIdleActionMs) {
            const ViewBlock& v = g_ViewState.view;
            const int16_t x = g_TacticalInput.x, y = g_TacticalInput.y;
            const bool still = x == idleX && y == idleY;
            const bool inside = x > v.left + kEdgeMargin && x < v.left + v.width - kEdgeMargin &&
                                y > v.top + kEdgeMargin && y < v.top + v.height - kEdgeMargin;
            const MsnChar* c = MsnCharAt(t->soldier);
            if (still && inside && c && c->posture == kPostureStanding && CanSoldierAct(t->soldier)) {
                t->action = ACTION_STAND_IDLE;
                return;
            }
            idleRef = now;
            idleX = x;
            idleY = y;
        }
        if (g_TacticalInput.typed != 0 && !g_ChatEntryFlag) return;
        if (g_TacticalKeyCode != 0 && !g_ChatEntryFlag) {
            g_TacticalInput.typed = -1;
            return;
        }
        if (g_TacticalInput.typed != 0) CoreInput.lastChar = uint8_t(g_TacticalInput.typed);
        g_TacticalInput.typed = 0;

        Track(&g_RightTracker, g_TacticalInput.rightDown);
        if (g_BusyRightClick.side >= 0) {
            if (g_RightTracker == 0 && g_BusyRightClick.side == CurrentSide &&
                g_BusyRightClick.turn == g_GameTurnCounter)
                g_RightTracker = 1;
            g_BusyRightClick = BusyRightClick{};
        }
        TrackLeft();
        UpdateTargetCursor();

        if (g_PanelState == 2) {
            MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &g_PanelMenu, &g_PanelItem);
            if (CoreInput.leftReleased) InterfacePanelCommand(g_TacticalInput.x, g_TacticalInput.y, &g_PanelMenu, &g_PanelItem);
            if (CoreInput.rightReleased)
                InterfacePanelRightClick(g_TacticalInput.x, g_TacticalInput.y, &g_PanelMenu, &g_PanelItem);
            const int16_t a = t->action;
            if (a == ACTION_TOGGLE_TOF || a == ACTION_TURN || a == ACTION_CHANGE_WEAPON || a == ACTION_SAVEGAME ||
                a == ACTION_GAMEMENU)
                return;
        }
        if (g_RightTracker == 1 && !InPanel(g_TacticalInput.x, g_TacticalInput.y)) {
            if (OpenPopupMenu() == 1) return;
        }
        int16_t dx = 0, dy = 0;
        if (EdgeScrollAmount(&dx, &dy))
            TacticalScrollViewAndBlit(dx, dy);
        else
            UpdateMapCursor();
        if (g_LeftTracker == 1 && HandleLeftClick(*t)) return;
        g_ViewState.cursor.x = g_ViewState.cursor.y = -1;
        g_TacticalInput.leftDown = 0;
        CoreInput.leftPressed = CoreInput.leftReleased = 0;
    }
}

void HoldEdgeScroll() {
    int16_t dx = 0, dy = 0;
    g_EdgeScrollHold = EdgeScrollHold{};
    if (CallScrollHandler(&dx, &dy) < 0 || (dx == 0 && dy == 0)) return;
    g_EdgeScrollHold = EdgeScrollHold{1, Sign(dx), Sign(dy)};
}

int16_t TacticalInputLoop() {
    TeamRecord* t = Side();
    if (!t) return 0;
    TellCarriedObjectives(int16_t(CurrentSide));
    t->action = 0;
    SetCursorShape(0);
    for (;;) {
        TacticalFrame();
        if (g_TacticalInput.typed != 0 || g_TacticalKeyCode != 0) TacticalKeyboard();
        if (t->action != 0 && g_TacticalInput.typed == 0) {
            g_RightPressesSeen = CoreInput.rightPresses;
            return 0;
        }
    }
}

int16_t EdgeScrollAmount(int16_t* dx, int16_t* dy) {
    *dx = *dy = 0;
    if (CallScrollHandler(dx, dy) < 0 || (*dx == 0 && *dy == 0)) {
        *dx = *dy = 0;
        g_EdgeScrollHold = EdgeScrollHold{};
        return 0;
    }
    if (g_EdgeScrollHold.held) {
        if (Sign(*dx) == g_EdgeScrollHold.dx && Sign(*dy) == g_EdgeScrollHold.dy) {
            *dx = *dy = 0;
            return 0;
        }
        g_EdgeScrollHold = EdgeScrollHold{};
    }
    // Against the map's border the view cannot move: scrolling anyway would
    // redraw the whole view and the panel every frame for the same picture
    // while the pointer rests in the edge zone.
    if (ViewOriginCanMove(*dx, *dy)) return 1;
    *dx = *dy = 0;
    return 0;
}

int16_t TacticalEdgeScroll() {
    EngineInputRecord in;
    SampleInput(&in);
    if (g_GameMode == kModeNetwork && in.key != 0) MenuTextFieldKey();
    if (CoreInput.rightPresses != g_RightPressesSeen) {
        g_RightPressesSeen = CoreInput.rightPresses;
        if (!InPanel(in.x, in.y) && OrdersTakenHere()) g_BusyRightClick = BusyRightClick{CurrentSide, g_GameTurnCounter};
    }
    int16_t dx = 0, dy = 0;
    if (!EdgeScrollAmount(&dx, &dy)) return 0;
    TacticalScrollViewAndBlit(dx, dy);
    return 1;
}

void ResetTacticalForTests() {
    g_TacticalInput = TacticalInputBlock{};
    g_RightTracker = g_LeftTracker = 0;
    g_PressCell[0] = g_PressCell[1] = g_PressCell[2] = -1;
    g_MoveClickCounter = 0;
    g_LastPathTarget[0] = g_LastPathTarget[1] = g_LastPathTarget[2] = -1;
    g_PanelState = 0;
    g_PanelMenu = g_PanelItem = 0;
    g_TacticalKeyCode = 0;
    g_PanelClipRect = Rect16{};
    g_ChatEntryFlag = 0;
    ClearPathMarks();
    g_ConsoleLocked = 1;
    g_DebugKeys = 0;
    g_CursorFollowMode = 1;
    g_TestEffect = 52;
    g_CheatNumber = 0;
    g_CheatText[0] = 0;
    g_EventLogOn = 0;
    g_PopupButtonDown = 0;
    g_EdgeScrollHold = EdgeScrollHold{};
    g_BusyRightClick = BusyRightClick{};
    g_RightPressesSeen = 0;
    g_OrderPresses = 0;
    g_PressPicture = ViewPicture{};
    g_ReleaseX = g_ReleaseY = 0;
    g_HeldOrderPress = HeldOrderPress{};
    g_ShownClickSerial = -1;
    SetWatchComputer(0);
}
KEZ_REGISTER_TEST_RESET(g_tacticalResetRegistered, Game, &ResetTacticalForTests);
