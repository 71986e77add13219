// The mission on the tactical screen: the turn loop that asks each side for
// its orders and runs them, the tactical input loop and keyboard, the popup
// and direction menus, and the view services they share.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "records/action_code.h"
#include "records/game_state.h"
#include "rules/map_rules.h"
#include "rules/mission_start.h"
#include "rules/turns.h"
#include "rules/victory.h"

struct Rect16;

// ---- The turn loop and the orders ---------------------------------------------------
// The mission's result: the player nation's bit (+ 256 when lost), or 7 / 99
// when the mission is suspended.
int16_t MissionTurnLoop();
// Runs the current side's pending order: 0 done, 1 the side's turn is over,
// 2 a reaction turn is over, 7 or 99 the mission is to be suspended.
int16_t ExecuteAction();
void BeginSideTurn();
void RunSideTurn();
void EndRound();
void RunDueSupportActions();
void PrepareDueSupport(int16_t request);
void PickSupportTarget();
void LogAction(int16_t code);
// The name text of a code; "UNDOC ACTION" for a code without one. The
// buffer holds at least 32 characters.
void ActionName(int16_t code, char* buffer);
// 1 when every field of the side's order names what exists (soldiers, cells,
// direction, definitions); an order that fails runs as "no order".
int16_t IsOrderValid(int16_t side);

// The resume flag: set when the mission is suspended; the next side turn
// keeps its action points.
void SetMissionResumeFlag();
void ClearMissionResumeFlag();
extern int16_t g_MissionResumeFlag;
// Set by the look, animation and exchange code: the view is redrawn whole
// after the order.
extern int16_t g_FullRedrawRequest;
// The full turns played in the mission: the rules' MissionTurnCount (set to
// 0 by the mission set-up, kept in saved games), which the turn limit and
// the reinforcements read; shown in the turn announcement and on the panel.
extern int32_t& g_GameTurnCounter;
// Set by the visibility update when the side spots a new enemy.
extern int16_t g_NewEnemySighted;
// The second action-log stream (the first is g_ActionLogFile); nothing opens them.
extern std::FILE* g_ActionLogFile2;

// ---- The tactical input loop ---------------------------------------------------------
struct TacticalInputBlock {
    int16_t rightDown = 0, leftDown = 0, x = 0, y = 0, buttons = 0, typed = 0;
};
extern TacticalInputBlock g_TacticalInput;
// The key code of the last sample (0 none), until the keyboard handler takes it.
extern uint8_t g_TacticalKeyCode;
extern int16_t g_RightTracker, g_LeftTracker;
extern int16_t g_PressCell[3];
extern int16_t g_MoveClickCounter;
extern int16_t g_LastPathTarget[3];
// The panel item pressed and not yet let go: a click spans several frames,
// of the input loop or of a network wait alike.
extern int16_t g_PanelMenu, g_PanelItem;
extern Rect16 g_PanelClipRect;
constexpr uint32_t kIdleActionMs = 21000;

int16_t TacticalInputLoop();
void TacticalFrame();
int16_t TacticalEdgeScroll();
// The edge scroll's amount (1) when the pointer asks for one the view can
// make; 0 with dx = dy = 0 otherwise, and while the pointer stays in the
// edge zone it rested in when a popup or a screen closed.
int16_t EdgeScrollAmount(int16_t* dx, int16_t* dy);
// Holds the edge scroll while the pointer stays in the edge zone it rests in
// now: a popup or a screen closed by a button near the screen's edge leaves
// it there, and the view is not to run off from under the player.
void HoldEdgeScroll();
void UpdateTargetCursor();
// The map cell the player points at: the cursor's cell, or, while the
// cursor is parked between passes of the input loop, the cell under the
// pointer on the cursor's level.
void GetPointedCell(int16_t* x, int16_t* y, int16_t* level);
// A command of the cell inspector (the ids of its buttons, 2 for closed):
// its refresh takes the cursor's cell, which the screen parks between
// passes, so while it runs the cursor stands on the pointed cell.
int16_t CellInspectorAtPointedCell(int command);
int16_t OpenPopupMenu();
int16_t HandleDoubleClick();
void ResetTacticalInput();
// An order has played out: the left presses made while it played (a press
// during a step stops a walk) are its own, and give the map no click.
void NoteOrderPlayedOut();
// The game showed the view a while of its own, taking no orders (a pan's
// steps, a rest on a soldier who fell): a click made on it is taken by the
// input loop once it runs, read against the picture it was made on. The
// window's press counts when the showing began.
void NoteClicksOnTheView(uint16_t leftPressesBefore, uint16_t rightPressesBefore);
// Program-start state of the input loop, keyboard, popup and view (tests).
void ResetTacticalForTests();

// ---- The keyboard, the console and the cheat dialog ------------------------------------------
void TacticalKeyboard();
void ShowCheatDialog();
int16_t MatchCheatCode(char* text);
void StartEventLog();
void LogEventSelected(int32_t n);
void StopEventLog();
extern int32_t g_ConsoleLocked;
extern int32_t g_DebugKeys;
extern int16_t g_CursorFollowMode;
extern int16_t g_TestEffect;
extern int32_t g_CheatNumber;
extern char g_CheatText[256];

// ---- The popup and direction menus -------------------------------------------------------------
int16_t PopupMenuRun();
void PreparePopupMenu();
int16_t PopupSelectionToAction(int16_t x, int16_t y, int16_t* menu, int16_t* item);
void PopupShowMenu(int16_t menu, int16_t shown);
void PopupShiftItemSprite(int16_t menu, int16_t item, int16_t delta);
void ToggleItemSprite(int16_t menu, int16_t item);
void MarkItemSprite(int16_t menu, int16_t item);
void PlacePopupMenu();
void UpdateLoadItem();
int16_t DirectionMenuRun();
int16_t DirectionMenuClick(int16_t x, int16_t y, int16_t* menu, int16_t* item);
void MarkCurrentFacing();
void OpenDirectionMenu();
// Set while the left button is down inside the popup loop.
extern int32_t g_PopupButtonDown;

// ---- The view, the panel slide and the path display -----------------------------------------------
void InterfaceMenuRefresh(int16_t slide);
void SlideInterfacePanelOut(int16_t sound);
void HideInterfacePanel(int16_t sound);
void RedrawPanelMinimap();
// The map drawn afresh in the panel's rectangle of the screen, the clip
// rectangle of the view's drawing left as it was.
void DrawMapUnderPanel();
void TacticalRefreshView(int16_t blit);
// Shows a newly selected soldier (the next-soldier command): with the panel
// up the view goes to his level, is centred on him beside the panel, and the
// panel shows his fields.
void ShowSelectedSoldier(int16_t slot);
// The objectives the side's soldiers carry, told once as its first turn asks
// for orders (a human side the view shows, outside network games).
void TellCarriedObjectives(int16_t side);
void RefreshViewIfViewingSide(int16_t blit);
void TacticalScrollView(int16_t dx, int16_t dy);
void TacticalScrollViewAndBlit(int16_t dx, int16_t dy);
void UpdateMapCursor();
void UpdateMinimapViewFrame();
void PanViewToCell(int16_t x, int16_t y, int16_t level, int16_t speed, int16_t blit);
void PanViewToPoint(int32_t px, int32_t py, int16_t speed, int16_t blit);
int16_t EnsureCellVisible(int16_t x, int16_t y, int16_t level);
int16_t EnsurePointVisible(int32_t px, int32_t py);
void UpdateViewingSide();
int16_t ShowPathToTarget(int16_t showCost);
void ClearPathMarks();
// The whole map at the smallest scale into the GENERAL port (kOverviewWidth x
// kOverviewHeight), soldiers left out; the view comes back as it was.
constexpr int16_t kOverviewWidth = 1024, kOverviewHeight = 768;
int16_t RenderZoomedOutMap();
int16_t ShowOverviewMap();
// 1 when the shown control panel covers the point (screen port coordinates).
int16_t PanelCoversPoint(int32_t x, int32_t y);
// A sprite frame and the cells redrawn around it may have painted over the
// shown panel: the panel is drawn again where the frame reached into it.
void CopyPanelOverFrame(int16_t x, int16_t y, int16_t w, int16_t h);
// The panel's menu rectangle, as the screen port holds it, to the display.
void CopyPanelMenuToScreen();
// -1 when nothing is shown (another side's or a computer's turn).
int16_t ShowLocalMessage(const char* text, int16_t type, int16_t flag);
int16_t CellsWithinRange(int16_t x1, int16_t y1, int16_t l1, int16_t x2, int16_t y2, int16_t l2, int16_t range);
int16_t CharacterAtCell(int16_t x, int16_t y, int16_t level);
int16_t VisibleCharacterAtCell(int16_t x, int16_t y, int16_t level);
int16_t EnemyCharacterAtCell(int16_t x, int16_t y, int16_t level);

// What the fire-mode cursors (shapes 5 and 7) show over a cell: the target
// piece (41 an empty aim, 42 a visible soldier, -1 none) and the selected
// soldier's hit estimate written beside it (-1 none; at most 99), in its
// palette colour, into the box of piece `box`.
struct CursorTarget {
    int16_t piece = -1;
    int16_t chance = -1;
    int16_t colour = 0;
    int16_t box = 41;
};
CursorTarget CursorTargetAt(int16_t shape, int16_t x, int16_t y, int16_t level);
// The frame sprites (attributes 7 and 1) of the panel's minimap item for a
// minimap of that size.
void MinimapFrameSprites(int16_t width, int16_t height, int16_t* first, int16_t* second);
// Marks the cells of a found path (node 0 first, links to the end) that the
// soldier's points reach; the number marked.
struct PathNode;
int16_t MarkPathCells(const PathNode* pool, int16_t poolSize, int16_t actionPoints);
// The cells the path display marked (the last path shown).
int16_t PathMarkCount();
extern int16_t g_PathShown;
extern int16_t g_ScrolledFlag;

// A text of the table without its line end ("" when missing).
std::string GameText(int16_t n);

// ---- The options these screens read --------------------------------------------------------------
int16_t ConfirmMoveOn();
int16_t WatchComputerOn();
void SetWatchComputer(int16_t on);
int16_t SmoothPanOn();
int16_t WeatherEffectOn();

// ---- Outside calls the turn loop makes: the order primitives, the sides'
// turns and the end of the mission. Each goes straight to the routine of the
// same name (for an order, the combat primitive prim_<name>; a grenade,
// Target_ThrowGrenade); they are defined in game/steps.cpp, a library of its
// own, so that the game's test program can link versions that record or
// script the call in its place.
namespace step {
int16_t ChangeStance(int16_t s, int16_t stance);
int16_t MoveCharacter();
int16_t ThrowGrenade(int16_t soldier, int16_t item, int16_t x, int16_t y, int16_t level);
int16_t Load(int16_t s);
int16_t Unload(int16_t s);
int16_t Unjam(int16_t s);
int16_t FirstAid(int16_t s, int16_t t);
int16_t Look(int16_t s);
int16_t UseDoor(int16_t s);
int16_t CutWire(int16_t s);
int16_t UseItem(int16_t s);
int16_t ManToMan(int16_t s, int16_t t);
int16_t Explode(int16_t s, int16_t def, int16_t fuse);
int16_t PickUp(int16_t s, int16_t t);
int16_t DropOff(int16_t s, int16_t x, int16_t y, int16_t z);
int16_t UseMachine(int16_t s);
int16_t Motivate(int16_t s);
void Surrender(int16_t s);
int16_t SecureTank(int16_t s, int16_t def);
int16_t EnterTank(int16_t s, int16_t x, int16_t y, int16_t z);
int16_t ExitTank(int16_t s, int16_t x, int16_t y, int16_t z);
int16_t LoadTank(int16_t s);
int16_t TurnVehicle(int16_t v, int16_t direction);
int16_t TurnCharacter(int16_t s, int16_t direction);
int16_t CallSupport(int16_t code, int16_t side, int16_t x, int16_t y, int16_t z);
int16_t InitiateSupport(int16_t side);
void ChangeWeapon(int16_t side);
int16_t FireGun(int16_t s, int16_t x, int16_t y, int16_t z);
int16_t FireTank(int16_t s, int16_t x, int16_t y, int16_t z);
int16_t HandToHandCombat(int16_t s, int16_t t);
int16_t Collapse(int16_t s);
int16_t ResetStandAnim(int16_t s);
int16_t ToggleFireMode(int16_t s);
void DebugAP();
void DebugAmmo();
void DebugUniform();
// The sides' orders, the messages they answer and the end of the mission.
int16_t ShowGameDialog(const char* text, int16_t type, int16_t tactical);
void RunAITurn(int32_t side);
int16_t TacticalInputLoop();
int16_t CheckMissionEnd();
int16_t HandleChatMacro(int16_t menu, int16_t rows, const char* text, int16_t value, int16_t value2);
void SelectNextSoldier(int16_t direction);
}  // namespace step
// Program-start state of the turn loop's own values (tests).
void ResetMissionForTests();

// ---- Built by "Control panel" -------------------------------------------------------------------
int16_t InterfacePanelCommand(int16_t x, int16_t y, int16_t* menu, int16_t* item);
int16_t InterfacePanelRightClick(int16_t x, int16_t y, int16_t* menu, int16_t* item);
int16_t RefreshInterfacePanel();
void RefreshPanelActionPoints();
void RedrawInterfacePanel();
// The panel drawn again after the view was drawn only in part: the map kept
// from the last whole drawing goes back under it first, so that the panel's
// own picture is never kept as the map there (a scroll would carry it onto
// the map).
void RedrawInterfacePanelOverMap();
// Every panel item drawn again over the screen port, on the background saved
// when the panel was last drawn whole (the fields keep their values).
void RepaintInterfacePanel();
void FillSpottedEnemyList();
int16_t NextUnactedSoldier();
void UpdateNextUnactedEntry();
void HideInterruptCommands();
void SetPanelInputEnabled(int16_t on);
int16_t HandleChatMacro(int16_t menu, int16_t rows, const char* text, int16_t value, int16_t value2);
extern int16_t g_ChatEntryFlag;

// ---- Built by "Support, grenade and charge menus and the hidden-movement screen"
int16_t ShowHiddenMovement(int16_t on);
int16_t RunSupportMenu();
int16_t RunGrenadeMenu();
int16_t RunChargeMenu();
int16_t ResumeAmbientSound();

// ---- The game data and rules' steps of the turn loop: rules/victory.h
// (CheckMissionEnd), rules/map_rules.h (ReleaseUnguardedCaptives,
// RestoreSoldierByteFlags, CheckAIWatchZones, PlayerHasActiveSoldier),
// rules/mission_start.h (RunReinforcements), rules/turns.h
// (SelectNextSoldier); the map engine's still to be built:
void DrawSelectionMarker(int16_t blit);
void UpdateCellTerrain(int16_t x, int16_t y, int16_t level);
