// The game's versions of the hook routines that shared code calls by name.
#include <algorithm>
#include <cstdio>

#include "anim/anim.h"
#include "combat/anim_slots.h"
#include "combat/attack_choice.h"
#include "combat/combat.h"
#include "combat/combat_hooks.h"
#include "combat/exchange_hook.h"
#include "combat/install.h"
#include "combat/prim_common.h"
#include "combat/sight.h"
#include "core/commands.h"
#include "core/core.h"
#include "core/display.h"
#include "core/hooks.h"
#include "core/worker.h"
#include "display/display.h"
#include "display/ports.h"
#include "game/control_panel.h"
#include "game/encyclopedia.h"
#include "game/gameflow.h"
#include "game/man2man.h"
#include "game/manflag.h"
#include "game/mission.h"
#include "game/tactical_hooks.h"
#include "game/wiring.h"
#include "map/cell_dialog.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/install.h"
#include "map/map_hooks.h"
#include "map/object_sets.h"
#include "map/renderer.h"
#include "map/sprite_access.h"
#include "map/tiles.h"
#include "map/view.h"
#include "menu/game_dialog.h"
#include "menu/menu.h"
#include "net/install.h"
#include "net/net.h"
#include "records/game_tables.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/install.h"
#include "rules/rules.h"
#include "rules/rules_hooks.h"
#include "sound/hooks.h"
#include "sprite/cursor.h"
#include "sprite/save_list.h"
#include "startup/options.h"

namespace {
// The three characters that, held down together, open the cheat-code dialog.
constexpr uint8_t kChord[3] = {'k', 'e', 'z'};
int32_t g_chordFlags[3] = {0, 0, 0};
int32_t g_vscrollPos = 0;

void ChordStep(uint8_t ch) {
    for (int i = 0; i < 3; ++i)
        if (ch == kChord[i]) g_chordFlags[i] = 1;
    if (g_chordFlags[0] && g_chordFlags[1] && g_chordFlags[2]) {
        g_chordFlags[0] = g_chordFlags[1] = g_chordFlags[2] = 0;
        ShowCheatDialog();
    }
}
}  // namespace

int32_t GameWindowCreated() { return 1; }

int32_t GameMessageFilter(plat::Wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam, int32_t* useDefault,
                          intptr_t* result) {
    switch (msg) {
        case plat::WM_SIZE:
            if (IsEngineReady() == 1) {
                int16_t w, h;
                CoreReadClientRect(&w, &h);
                SetScreenPortSize(w, h);
            }
            *useDefault = 0;
            *result = 0;
            return 1;
        case plat::WM_KEYUP:
            g_chordFlags[0] = g_chordFlags[1] = g_chordFlags[2] = 0;
            *useDefault = 0;
            *result = 0;
            return 1;
        case plat::WM_CHAR:
            if (g_EventLogOn) LogEventSelected(int32_t(wparam & 0xFF));
            ChordStep(uint8_t(wparam & 0xFF));
            return 0;
        case plat::WM_SYSCHAR:
            if (g_EventLogOn) LogEventSelected(int32_t(wparam & 0xFF));
            if ((wparam & 0xFF) == '2') StopEventLog();
            return 0;
        case plat::WM_COMMAND:
            // The cell inspector's buttons are its own: in a window of
            // their own they would never reach this filter.
            if (IsCellInspectorCommand(lparam)) {
                CellInspectorAtPointedCell(int(wparam & 0xFFFF));
                NoteCommandTaken(uint16_t(wparam), "CellInspectorDialogProc");
            } else {
                g_SelectionAnchorSet = 0;
                DisplayModeCommand(uint32_t(wparam));
                NoteCommandTaken(uint16_t(wparam), "DisplayModeCommand");
            }
            *useDefault = 0;
            *result = 0;
            return 1;
        case plat::WM_HSCROLL:
            *useDefault = 0;
            *result = 0;
            return 1;
        case plat::WM_VSCROLL:
            switch (int(plat::LoWord(wparam))) {
                case plat::SB_LINEUP:
                    if (g_vscrollPos > 0) --g_vscrollPos;
                    *result = 1;
                    break;
                case plat::SB_LINEDOWN:
                    if (g_vscrollPos < 50) ++g_vscrollPos;
                    *result = 1;
                    break;
                case plat::SB_PAGEUP:
                case plat::SB_PAGEDOWN:
                case plat::SB_THUMBPOSITION:
                    *result = 1;
                    break;
                default:
                    *result = 0;
                    break;
            }
            *useDefault = 0;
            return 1;
        case plat::WM_MOUSEMOVE:
            CoreHandleMouseMove(wparam, lparam);
            ShowCurrentCursor();
            *useDefault = 0;
            *result = 0;
            return 1;
        case plat::WM_LBUTTONDBLCLK:
            CoreHandleDoubleClick(lparam);
            *useDefault = 0;
            *result = 0;
            return 1;
        case plat::WM_SIZING:
            *useDefault = 0;
            *result = 1;
            return 1;
        default:
            return 0;
    }
}

int32_t GamePauseFilter() { return 0; }
int32_t GameDisplayModeChanged(int32_t) { return 1; }

namespace {

// What the sound code reads of the view: the colours under the view on the
// minimap for the ambient mix (the map engine's zoom and view box).
void FillSoundHooks() {
    InstallMapInto(SoundHooks);
    // The minimap is drawn in the general port (the control panel's picture).
    SoundHooks.LockMinimapPort = [] {
        return SoundPortPixels{GeneralPort.pixels, GeneralPort.width, GeneralPort.rows, GeneralPort.pitch};
    };
}

}  // namespace

static void FillGameHooks() {
    CoreHooks.StormEffectsTick = StormEffectsTick;
    // Received network notices and chat reach the main thread once per pass.
    InstallNetInto(CoreHooks);
    // The item orders run the exchange screen over the tactical view; what
    // a peer's exchange changed is done here too.
    ExchangeHooks.Open = Man2Man_Open;
    ExchangeHooks.Step = Man2Man_Step;
    FillRemoteEventHooks();
    // The information tokens' dialog, and the view and panel after a dialog.
    FillTacticalDialogHooks();
    // Game packets seed and compare the chance draws; the game dialog takes
    // packets on each pass of a network game.
    NetHooks.SeedRandom = SeedGameRandom;
    NetHooks.MainDrawCount = RandomMainDrawCount;
    InstallNetInto(GameDialogHooks);
    // The network waits redraw the view after an edge scroll.
    // A wait's scrolled view is blitted over the whole screen: the shown
    // panel is drawn again over it.
    NetHooks.BlitView = [] {
        BlitView();
        if (g_PanelState == 2) RedrawInterfacePanel();
    };
    GameDialogHooks.RunWeaponsEncyclopedia = [](int16_t definition, int16_t category) {
        RunWeaponsEncyclopedia(definition, category, 1);
    };
    // The options reach the game's own state through these, the day/night
    // switch through the rules and the pace through the animations.
    OptionsHooks.GetScreenMusicTrack = GetScreenMusicTrack;
    OptionsHooks.settingsToggle4 = &g_SettingsToggle4;
    OptionsHooks.settingsToggle8 = &g_SettingsToggle8;
    InstallRulesInto(OptionsHooks);
    InstallCombatInto(OptionsHooks);
    FillSoundHooks();
    // Shots, hits and flames bring what happens into the view.
    CombatHooks.EnsureCellVisible = EnsureCellVisible;
    CombatHooks.EnsurePointVisible = [](int32_t px, int32_t py) { EnsurePointVisible(px, py); };
    // A mission is never played without its texts.
    RulesHooks.MissionTextRequired = [] { return int16_t(1); };
    // The soldiers' bodies in the grids, the sight matrix and the computer
    // opponent: what a turn is played with.
    FillTurnRulesHooks();
    // The step's sight work is handed to the game's worker.
    g_SightWorkerRecord = &g_SightWorker;
    // Mission start, reinforcements and the victory check reach combat, the
    // game flow's state and the network through these.
    RulesHooks.RandomResetDrawCounts = RandomResetDrawCounts;
    InstallNetInto(RulesHooks);
    InstallTurnLoopHooks();
    // The vehicle test asks the grenade menu's own rule.
    PrimHooks.HasUsableGrenade = [](int16_t s) -> int16_t { return HasUsableGrenade(s); };
    // A network game exchanges each step's result.
    AnimViewHooks.NetSendStepResult = [](int32_t r) { NetSendEventAll(11, r, 0, 0, 0, 0); };
    AnimViewHooks.NetWaitStepResult = [] { return NetWaitReplyInLoop(); };
    // A newly selected soldier is shown: with the control panel up the view
    // goes to his level and is centred on him beside the panel.
    RulesHooks.ShowSelectedSoldier = ShowSelectedSoldier;
    // The tactical screen's own view refresh keeps the control panel intact;
    // a saved game is written without the marks of a shown path; the
    // network waits scroll the view at the edge.
    RulesHooks.TacticalRefreshView = TacticalRefreshView;
    MapHooks.ClearPathMarks = ClearPathMarks;
    NetHooks.TacticalEdgeScroll = [] { return int32_t(TacticalEdgeScroll()); };
    // While a network wait runs, the control panel still answers: its menus,
    // a redraw when they changed, and the clicked command (chat included).
    // The pressed item is kept from pass to pass, as the input loop keeps
    // it: a click's release comes in a later pass than its press, and only
    // an item pressed and let go is clicked (a waiting player's chat field).
    NetHooks.RunControlPanel = [] {
        if (g_PanelState != 2) return;
        if (MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &g_PanelMenu, &g_PanelItem))
            RedrawInterfacePanel();
        if (CoreInput.leftReleased)
            InterfacePanelCommand(int16_t(CoreInput.mouseX), int16_t(CoreInput.mouseY), &g_PanelMenu, &g_PanelItem);
    };
    // The control panel: its fields follow the actions, the message list
    // takes the network's lines, the marker flag floats over the soldier.
    CombatHooks.RefreshPanelWeaponModes = RefreshPanelWeaponModes;
    CombatHooks.RefreshPanelActionPoints = RefreshPanelActionPoints;
    CombatHooks.RefreshPanelAmmo = RefreshPanelAmmo;
    CombatHooks.RefreshPanelWeapon = RefreshPanelWeapon;
    NetHooks.HandleChatMacro = [](const char* line) { HandleChatMacro(600, 5, line, -1, 0); };
    NetHooks.SetPanelInputEnabled = [](int32_t on) { SetPanelInputEnabled(int16_t(on)); };
    AnimViewHooks.SetPanelInputEnabled = SetPanelInputEnabled;
    MapHooks.ControlPanelShown = ControlPanelShown;
    MapHooks.DrawMarkerFlag = DrawGameMarkerFlag;
    ResetStormSteps();
}

// ---- The tactical view as the animations, the soldier orders and the map reach it -----
namespace {

void FillTacticalViewHooks() {
    // The animations refresh and scroll the view the tactical screen's way,
    // keeping the control panel, scroll at the screen edge, and repair the
    // panel where a frame and the cells redrawn around it reached into it.
    AnimViewHooks.RefreshView = TacticalRefreshView;
    AnimViewHooks.ScrollView = TacticalScrollViewAndBlit;
    AnimViewHooks.EdgeScroll = TacticalEdgeScroll;
    AnimViewHooks.CopyPanelOver = CopyPanelOverFrame;
    AnimViewHooks.PanelCovers = [](int32_t x, int32_t y) { return PanelCoversPoint(x, y); };
    // A reaction turn: the viewing side follows the reacting side, the panel
    // slides out and in again for it and is shown at once.
    AnimViewHooks.UpdateViewingSide = UpdateViewingSide;
    AnimViewHooks.HideInterfacePanel = HideInterfacePanel;
    AnimViewHooks.InterfaceMenuRefresh = InterfaceMenuRefresh;
    AnimViewHooks.CopyPanelMenuToScreen = CopyPanelMenuToScreen;
    // A reaction in a network game is told in the panel's message list with
    // the game turn (the turn loop's hook) and the reacting player's name.
    AnimViewHooks.ChatLine = [](const char* text) { HandleChatMacro(600, 5, text, 249, 0); };
    // A look that uncovered cells has the whole view redrawn after the order.
    AnimViewHooks.RequestAfterActionRefresh = [] { g_FullRedrawRequest = 1; };
    // The panel's state, and its minimap after stance changes and looks.
    AnimViewHooks.ControlPanelState = [] { return g_PanelState; };
    AnimViewHooks.RedrawPanelMinimap = RedrawPanelMinimap;
    // A loaded map or saved game draws the overview picture the m key and
    // the panel's map button show.
    MapHooks.RenderZoomedOutMap = [] { RenderZoomedOutMap(); };
}

}  // namespace

void InstallGameHooks() {
    FillGameHooks();
    FillTacticalViewHooks();
}

void RunGame() {
    InstallGameHooks();
    CheckGameHooks();
    GameStartup();
}

void GameShutdown() {
    // The sight worker reads the grids and tables freed below.
    WorkerKill(&g_SightWorker);
    FreeGlobalSprites();
    MenuUnload();
    if (g_NetGameOpen) {
        g_NetGameOpen = 0;
        NetClose();
    }
    ManFlag_Free(-1);
    DestroyVisibility();
    StopBitsDestroy();
    DestroyHitTable();
    AnimEngineCloseSprites();
    AnimEngineDestroy();
    FreeFilterBuffer();
    MovieClosePlayer();
    if (g_ActionLogFile) {
        std::fclose(g_ActionLogFile);
        g_ActionLogFile = nullptr;
    }
    RandomCloseTrace();
}

// ---- What stands on the map: soldiers, network markers, the cursor shape -----

namespace {
// Soldier n's current animation frame: that of his animation slot.
const Sprite* SoldierFrame(int16_t n) { return GetSoldierSlotFrame(n); }

int16_t GroundClass(int16_t x, int16_t y, int16_t level) {
    const uint16_t g = CellSlotAt(x, y, level, 0);
    if (!SlotPresent(g)) return 0;
    const int16_t set = SlotSet(g), index = SlotIndex(g);
    if (set >= kTileSets || index >= kTilesPerSet) return 0;
    return g_TileDefinitions[set][index].type;
}
}  // namespace

void DrawCharacterAtCell(int16_t x, int16_t y, int16_t level, int32_t sx, int32_t sy) {
    if (!g_CharacterDrawing) return;
    const int32_t lift = CharacterLift(x, y, level);
    const int16_t n = PlacedCharacterAtCell(x, y, level);
    if (n < 0) {
        DrawTileSprite(GetTokenSetNumber(), 11, sx, sy + lift);
        return;
    }
    const Sprite* frame = SoldierFrame(n);
    const MsnChar* c = MsnCharAt(n);
    if (!frame || !c) return;
    const int32_t fy = sy + lift;
    DrawCharacterFrame(frame, sx, fy, c->damage > 79);
    if (GroundClass(x, y, level) == 3) {
        const int16_t base = c->posture == kPostureStanding   ? 20
                             : c->posture == kPostureKneeling ? 28
                             : c->posture == kPostureProne    ? 36
                                                              : -1;
        if (base >= 0) DrawTileSprite(GetTokenSetNumber(), int16_t(base + ((c->facing - 4) & 7)), sx, fy);
    }
}

void DrawNetPlayerMarker(int32_t sx, int32_t sy, int16_t set, int16_t index, int16_t x, int16_t y, int16_t level) {
    if (g_GameMode != 7) return;
    const int16_t n = FindCharacterAtCell(x, y, level);
    const MsnChar* c = n >= 0 ? MsnCharAt(n) : nullptr;
    if (!c) return;
    const int32_t colour = NetPlayerSideColour(c->team);
    if (colour >= 0) DrawSlopeMarkerSilhouette(sx, sy, set, index, colour);
}

CursorTarget CursorTargetAt(int16_t shape, int16_t x, int16_t y, int16_t level) {
    CursorTarget r;
    const TeamRecord* t = TeamAt(CurrentSide);
    const int16_t p = t && MsnCharAt(t->soldier) ? t->soldier : int16_t(-1);
    // The estimate only reads the map and the soldiers: it draws no random
    // number, so drawing the cursor keeps the machines of a network game
    // in step.
    const auto estimate = [&](int16_t colour, int16_t box) {
        if (!GameOptions.toggle5 || p < 0) return;
        const int16_t chance = Target_CheckLineOfFire(p, x, y, level);
        if (chance < 0) return;
        r.chance = std::min<int16_t>(chance, 99);
        r.colour = colour;
        r.box = box;
    };
    if (shape == 5) {
        r.piece = VisibleCharacterAtCell(x, y, level) >= 0 ? 42 : 41;
        estimate(249, 41);
    } else if (shape == 7 && p >= 0) {
        int16_t v = VisibleCharacterAtCell(x, y, level);
        if (v >= 0) {
            r.piece = 42;
        } else if (GetCharacterPlacementType(p) == 8) {
            // From inside a vehicle the gun may aim at anyone not of his side.
            v = CharacterAtCell(x, y, level);
            if (v < 0 || MsnCharAt(v)->team != CurrentSide) r.piece = 41;
        } else {
            v = EnemyCharacterAtCell(x, y, level);
            if (v >= 0) r.piece = 41;
        }
        if (v >= 0) estimate(246, 42);
    }
    return r;
}

namespace {
// The estimate in the box of the target piece, 4 pixels down, on the flag
// set's label box. Full-size view only: the label font does not scale.
void DrawCursorCaption(const CursorTarget& r) {
    if (r.chance < 0 || GetZoomScale() != 1) return;
    const SpriteSet set = MiscAreaSet(0);
    const int16_t w = GetSpriteWidth(&set, r.box), h = GetSpriteHeight(&set, r.box);
    if (w <= 0 || h <= 0) return;
    const CursorBlock& c = g_ViewState.cursor;
    Rect16 box;
    box.left = int16_t(c.editViewX + GetSpriteOffsetX(&set, r.box));
    box.top = int16_t(c.editViewY + GetSpriteOffsetY(&set, r.box) + 4);
    box.right = int16_t(box.left + w);
    box.bottom = int16_t(box.top + h);
    // What lies under the label box goes onto the cursor's save list, so
    // the next move of the cursor takes the caption off with the pieces.
    if (Sprite* label = ManFlag_Sprite(1)) {
        const int16_t lx = int16_t(box.left + (w / 2 - label->width / 2));
        if (ScaledSaveListAdd(MapPort(), label, lx, box.top, 1, 0)) ++ScaledSaveCount;
    }
    char text[8];
    std::snprintf(text, sizeof text, "%d", int(r.chance));
    ManFlag_DrawCaption(MapPort(), &box, text, r.colour, 1);
}
}  // namespace

void DrawCursorShape() {
    const CursorBlock& c = g_ViewState.cursor;
    const int16_t s = c.shape;
    if (s >= 1 && s <= 4) {
        DrawEditCursor(int16_t(36 + s));
    } else if (s == 5 || s == 7) {
        const CursorTarget r = CursorTargetAt(s, c.editX, c.editY, c.editLevel);
        if (r.piece >= 0) DrawEditCursor(r.piece);
        DrawCursorCaption(r);
    } else if (s == 6) {
        const uint16_t o = CellSlotAt(c.editX, c.editY, c.editLevel, 3);
        bool vehicle = VisibleCharacterAtCell(c.editX, c.editY, c.editLevel) >= 0;
        if (!vehicle && SlotPresent(o) && SlotIndex(o) < kTilesPerSet)
            vehicle = g_TileDefinitions[SlotSet(o)][SlotIndex(o)].type == 37;
        DrawEditCursor(vehicle ? 44 : 43);
    }
}
