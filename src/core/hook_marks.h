// Every entry of the hook tables through which a lower layer reaches a higher
// one, once, with who must fill it: the game (G), the builder (B), both (GB),
// or nobody (O, optional, with the reason a null entry is right). Each
// program's wiring check (src/game/wiring.cpp, src/builder/wiring.cpp) walks
// the lists of the tables it links after the program filled them, and a
// static check there holds each list to its table's size, so an entry added
// to a table without a mark here does not build.
//
// X(table variable, entry, mark, why optional)
#pragma once

// Each list is a macro that applies X to its rows, so one list serves several uses: with
// KEZ_HOOK_COUNT it gives the number of entries, with KEZ_HOOK_ENTRY the code that records their
// state. The first argument is the table variable, not its type, because KEZ_HOOK_ENTRY reads the
// entry through it. Every row but the last ends in a backslash; a // comment inside the list would
// swallow the rows after it. This list has 23 rows, so its table must be 23 pointers in size, 184
// bytes where a pointer has 8.
#define KEZ_CORE_HOOKS(X)                                                                 \
    X(CoreHooks, StormEffectsTick, G, "")                                                 \
    X(CoreHooks, NetPumpTick, G, "")                                                      \
    X(CoreHooks, CyclePaletteTick, GB, "")                                                \
    X(CoreHooks, SoundPumpTick, GB, "")                                                   \
    X(CoreHooks, MovieTick, G, "")                                                        \
    X(CoreHooks, MovieIdleMs, G, "")                                                      \
    X(CoreHooks, ExitGame, GB, "")                                                        \
    X(CoreHooks, PaintWindow, GB, "")                                                     \
    X(CoreHooks, ShowCurrentCursor, GB, "")                                               \
    X(CoreHooks, ForceCursorRedraw, GB, "")                                               \
    X(CoreHooks, MovieRealizePalette, G, "")                                              \
    X(CoreHooks, IsSoundReady, GB, "")                                                    \
    X(CoreHooks, OnMIDINotify, GB, "")                                                    \
    X(CoreHooks, OnSoundDone, GB, "")                                                     \
    X(CoreHooks, CdRestart, GB, "")                                                       \
    X(CoreHooks, DrawHotspot, GB, "")                                                     \
    X(CoreHooks, HotZoneScreenRefresh, GB, "")                                            \
    X(CoreHooks, DisplayModeSwitched, GB, "")                                             \
    X(CoreHooks, FullScreenSetMode, GB, "")                                               \
    X(CoreHooks, MessageBoxTyped, GB, "")                                                 \
    X(CoreHooks, SetErrorFileName, GB, "")                                                \
    X(CoreHooks, TerminationSignalled, B, "")                                             \
    X(CoreHooks, TestPumpPass, O, "tests only")

// The lock is required of the game but the unlock is optional, so a filled LockMinimapPort does
// not promise a filled UnlockMinimapPort: a caller has to allow for null there. A row marked O is
// never reported as missing, but it still counts towards the table's size and so cannot be left
// out.
#define KEZ_SOUND_HOOKS(X)                                                                \
    X(SoundHooks, ComputeMinimapViewBox, G, "")                                           \
    X(SoundHooks, GetZoomScale, G, "")                                                    \
    X(SoundHooks, LockMinimapPort, G, "")                                                 \
    X(SoundHooks, UnlockMinimapPort, O, "the game's minimap port is plain memory")

// The second argument must be spelled exactly like the table's member, capitals included, since it
// is pasted in as a member name; a misspelt row does not compile. With all five rows marked G, a
// check for the builder reports none of them, even if it walks this list.
#define KEZ_OPTIONS_HOOKS(X)                                                              \
    X(OptionsHooks, GetScreenMusicTrack, G, "")                                           \
    X(OptionsHooks, ApplyDaylight, G, "")                                                 \
    X(OptionsHooks, settingsToggle4, G, "")                                               \
    X(OptionsHooks, settingsToggle8, G, "")                                               \
    X(OptionsHooks, animPacing, G, "")

// The order of the rows has no effect on the size check, which only counts them. It does set the
// order in which unfilled entries are reported, because MissingHooks keeps the order of the list
// it is given.
#define KEZ_GAME_DIALOG_HOOKS(X)                                                          \
    X(GameDialogHooks, GroundItemCount, G, "")                                            \
    X(GameDialogHooks, GroundItem, G, "")                                                 \
    X(GameDialogHooks, CarriedItemCount, G, "")                                           \
    X(GameDialogHooks, CarriedItem, G, "")                                                \
    X(GameDialogHooks, SettleTacticalView, G, "")                                         \
    X(GameDialogHooks, RestoreTacticalView, G, "")                                        \
    X(GameDialogHooks, RunWeaponsEncyclopedia, G, "")                                     \
    X(GameDialogHooks, NetReceivePacket, G, "")

// The most mixed of the lists: of its 34 entries 15 are for the game alone, 11 for the builder
// alone, 7 for both and 1 is optional. The game is therefore held to 22 of them and the builder to
// 18. An entry marked for one program may be null in the other, so code that both run has to allow
// for that before it calls. The reason given in the two grid rows is for the reader: the mark
// alone decides what is checked, and G still makes them required in the game.
#define KEZ_MAP_HOOKS(X)                                                                  \
    X(MapHooks, InitSoldierByClass, GB, "")                                               \
    X(MapHooks, SetSoldierFacing, GB, "")                                                 \
    X(MapHooks, GetCellOccupantFlags, GB, "")                                             \
    X(MapHooks, ProgressOpen, B, "")                                                      \
    X(MapHooks, ProgressAdvance, B, "")                                                   \
    X(MapHooks, ProgressClose, B, "")                                                     \
    X(MapHooks, StatusBarUpdate, B, "")                                                   \
    X(MapHooks, GetPendingViewRefresh, G, "")                                             \
    X(MapHooks, SetPendingViewRefresh, G, "")                                             \
    X(MapHooks, ControlPanelShown, G, "")                                                 \
    X(MapHooks, DrawMarkerFlag, G, "")                                                    \
    X(MapHooks, RefreshBlockingCell, G, "null in the builder: no grids") \
    X(MapHooks, RefreshVisibilityCell, G, "null in the builder: no grids") \
    X(MapHooks, MarkCharsToRedraw, G, "")                                                 \
    X(MapHooks, RedrawMarkedChars, G, "")                                                 \
    X(MapHooks, RedrawCell, G, "")                                                        \
    X(MapHooks, KillObjectCrew, G, "")                                                    \
    X(MapHooks, AnimateBlastCells, G, "")                                                 \
    X(MapHooks, ResetGameData, B, "")                                                     \
    X(MapHooks, RefreshMenuState, B, "")                                                  \
    X(MapHooks, LoadMapSets, B, "")                                                       \
    X(MapHooks, LoadMiscSprites, B, "")                                                   \
    X(MapHooks, BrushVariantCount, B, "")                                                 \
    X(MapHooks, BrushVariant, B, "")                                                      \
    X(MapHooks, DropItemIntoCanister, GB, "")                                              \
    X(MapHooks, TakeItemFromCell, GB, "")                                                  \
    X(MapHooks, RemoveCellItems, GB, "")                                                   \
    X(MapHooks, InfoTokenDeleted, B, "")                                                  \
    X(MapHooks, RenderZoomedOutMap, G, "")                                                \
    X(MapHooks, PlayAmbientByTime, G, "")                                                 \
    X(MapHooks, FirearmFireMode, GB, "")                                                  \
    X(MapHooks, ClearPathMarks, G, "")                                                    \
    X(MapHooks, GetGridStopBlock, G, "")                                                  \
    X(MapHooks, MinimapWindowRepaint, O, "set while the builder's Map window is open")

// Of the 31 entries two are optional, ShowGameDialog and FitViewAfterLoad; for both, null is a
// choice with a meaning of its own, as their reasons say. Marking such an entry G would stop the
// game at start-up whenever it relied on the null behaviour. The other 29 are required of the game
// and not of the builder.
#define KEZ_RULES_HOOKS(X)                                                                \
    X(RulesHooks, ModifyCharAnim, G, "")                                                  \
    X(RulesHooks, sightMatrix, G, "")                                                     \
    X(RulesHooks, AIForgetTarget, G, "")                                                  \
    X(RulesHooks, SB_SetStopBit, G, "")                                                   \
    X(RulesHooks, IsSoldierInStep, G, "")                                                 \
    X(RulesHooks, RedrawAnimSlotArea, G, "")                                              \
    X(RulesHooks, TacticalRefreshView, G, "")                                             \
    X(RulesHooks, ShowGameDialog, O, "null is the menu system's own dialog")              \
    X(RulesHooks, RunDialog1, G, "")                                                      \
    X(RulesHooks, PostCharacterEvent, G, "")                                              \
    X(RulesHooks, TakeCharacterEvent, G, "")                                              \
    X(RulesHooks, AIAddSideMember, G, "")                                                 \
    X(RulesHooks, AIBuildSideMembers, G, "")                                              \
    X(RulesHooks, AIRemoveSideMember, G, "")                                              \
    X(RulesHooks, SetStopGridBounds, G, "")                                               \
    X(RulesHooks, FitViewAfterLoad, O, "null fits the view to the window's client area") \
    X(RulesHooks, MissionTextRequired, G, "")                                             \
    X(RulesHooks, VisMarkViewAround, G, "")                                               \
    X(RulesHooks, RefreshSightMatrix, G, "")                                              \
    X(RulesHooks, VisRebuildGrid, G, "")                                                  \
    X(RulesHooks, SB_RebuildGrid, G, "")                                                  \
    X(RulesHooks, KillSoldier, G, "")                                                     \
    X(RulesHooks, LoadVehicleGuns, G, "")                                                 \
    X(RulesHooks, ClearTurnLoopResume, G, "")                                             \
    X(RulesHooks, RandomResetDrawCounts, G, "")                                           \
    X(RulesHooks, NetBroadcastSeed, G, "")                                                \
    X(RulesHooks, NetBarrier, G, "")                                                      \
    X(RulesHooks, NetSeedArrived, G, "")                                                  \
    X(RulesHooks, NetWaitStatePassed, G, "")                                              \
    X(RulesHooks, NetPassMissionState, G, "")                                             \
    X(RulesHooks, ShowSelectedSoldier, G, "")

// SetPanelInputEnabled also stands in the net list, as an entry of another table. The two are
// separate pointers, and filling one does not fill the other. The table name in front keeps them
// apart in a report: "AnimViewHooks.SetPanelInputEnabled" against "NetHooks.SetPanelInputEnabled".
#define KEZ_ANIM_VIEW_HOOKS(X)                                                            \
    X(AnimViewHooks, EdgeScroll, G, "")                                                   \
    X(AnimViewHooks, RefreshView, G, "")                                                  \
    X(AnimViewHooks, ScrollView, G, "")                                                   \
    X(AnimViewHooks, CopyPanelOver, G, "")                                                \
    X(AnimViewHooks, PanelCovers, G, "")                                                  \
    X(AnimViewHooks, RedrawPanelMinimap, G, "")                                           \
    X(AnimViewHooks, UpdateViewingSide, G, "")                                            \
    X(AnimViewHooks, HideInterfacePanel, G, "")                                           \
    X(AnimViewHooks, InterfaceMenuRefresh, G, "")                                         \
    X(AnimViewHooks, SetPanelInputEnabled, G, "")                                         \
    X(AnimViewHooks, CopyPanelMenuToScreen, G, "")                                        \
    X(AnimViewHooks, ChatLine, G, "")                                                     \
    X(AnimViewHooks, RequestAfterActionRefresh, G, "")                                    \
    X(AnimViewHooks, ControlPanelState, G, "")                                            \
    X(AnimViewHooks, NetSendStepResult, G, "")                                            \
    X(AnimViewHooks, NetWaitStepResult, G, "")

// This list spans three tables: six entries of CombatHooks, one of PrimHooks and two of
// ExchangeHooks. Its count of 9 is thus the entries of all three together and matches the size of
// no single one. A new entry in any of the three needs its row here, under the right table
// variable.
#define KEZ_COMBAT_HOOKS(X)                                                               \
    X(CombatHooks, EnsureCellVisible, G, "")                                              \
    X(CombatHooks, RefreshPanelWeaponModes, G, "")                                        \
    X(CombatHooks, RefreshPanelActionPoints, G, "")                                       \
    X(CombatHooks, RefreshPanelAmmo, G, "")                                               \
    X(CombatHooks, RefreshPanelWeapon, G, "")                                             \
    X(CombatHooks, EnsurePointVisible, G, "")                                             \
    X(PrimHooks, HasUsableGrenade, G, "")                                                 \
    X(ExchangeHooks, Open, G, "")                                                         \
    X(ExchangeHooks, Step, G, "")

// All eight entries are the game's. To let the builder require one as well, change its mark from G
// to GB; to excuse both programs, use O and give the reason in the last argument, which is empty
// for required rows.
#define KEZ_NET_HOOKS(X)                                                                  \
    X(NetHooks, SeedRandom, G, "")                                                        \
    X(NetHooks, MainDrawCount, G, "")                                                     \
    X(NetHooks, TacticalEdgeScroll, G, "")                                                \
    X(NetHooks, BlitView, G, "")                                                          \
    X(NetHooks, RunControlPanel, G, "")                                                   \
    X(NetHooks, Man2Man_PlaceCanister, G, "")                                             \
    X(NetHooks, HandleChatMacro, G, "")                                                   \
    X(NetHooks, SetPanelInputEnabled, G, "")

#include <string>
#include <type_traits>
#include <vector>

// Who must fill an entry: bit 0 the game, bit 1 the builder.
namespace hookmarks {
// The values are bit sets: GB is 3, that is 1 + 2, and O has no bit, so no program is ever asked
// for it. The rows can use the short names because KEZ_HOOK_ENTRY puts hookmarks:: in front of
// them; a mark that is not declared here does not compile.
constexpr unsigned O = 0, G = 1, B = 2, GB = 3;
// The same bits seen from the other side, naming the program that asks. MissingHooks expects one
// of these two as its program argument.
constexpr unsigned kGame = G, kBuilder = B;
}  // namespace hookmarks

// One entry as a program's tables hold it.
struct HookEntryState {
    // Made from the row's first argument by the preprocessor. It is a string literal, as are entry
    // and why when a row of the lists supplies them, so the pointers stay valid for the whole run
    // and nobody has to free them.
    const char* table;
    // The member's name as written in the row; MissingHooks joins it to the table name with a dot.
    const char* entry;
    unsigned mark;     // hookmarks::G, B, GB or O
    // Worked out when the row is recorded and not followed afterwards. The records therefore have
    // to be made after the program has filled its tables; an entry filled later would still be
    // reported as missing.
    bool set;
    const char* why;   // why a null entry is right (optional entries)
};

// "Table.entry" of every entry that the program (hookmarks::kGame or
// kBuilder) must fill and left null.
inline std::vector<std::string> MissingHooks(const std::vector<HookEntryState>& entries, unsigned program) {
    // Stays empty when the wiring is complete, which StopOnMissingHooks takes as leave to go on.
    std::vector<std::string> out;
    // The mark and the program are compared bit by bit. For the game (1), an unfilled entry marked
    // GB gives 3 & 1 = 1 and is named; one marked B gives 2 & 1 = 0 and is passed over, as is O
    // with 0 & 1 = 0.
    for (const HookEntryState& e : entries)
        if ((e.mark & program) && !e.set) out.push_back(std::string(e.table) + "." + e.entry);
    return out;
}

// The start-up check, in every build: every entry the program must fill and
// left null is named on standard error and in the log, and the program ends
// with the fatal exit code before it runs on with a hole in its wiring.
void StopOnMissingHooks(std::vector<std::string> (*missingHooks)());

// Ignores its arguments and leaves "+1", so a list of three rows after the leading 0 in
// KEZ_HOOK_LIST_COVERS reads 0 +1 +1 +1, a constant 3 that static_assert can use. The leading 0
// also keeps the expression valid for a list without rows. Only the number is compared: a row
// written twice in place of another would still give the right size.
#define KEZ_HOOK_COUNT(t, e, m, w) +1
// An entry counts as filled when the program changed it: a table may start an
// entry as a neutral answer (so a library's own tests run without the game),
// and an entry left at that start is as missing as a null one.
#define KEZ_HOOK_ENTRY(t, e, m, w) \
    out.push_back(HookEntryState{#t, #e, hookmarks::m, t.e != nullptr && t.e != std::decay_t<decltype(t)>{}.e, w});
// Every entry of a table is a pointer: the list must name them all.
#define KEZ_HOOK_LIST_COVERS(Type, LIST) \
    static_assert(sizeof(Type) == (0 LIST(KEZ_HOOK_COUNT)) * sizeof(void*), #Type " has an entry without a mark")
