// Recording doubles for the interfaces through which a lower library reaches
// the layers above it, for the tests of a library that runs without the layer
// that implements them in a program. Record<Interface>Calls({"Method", ...})
// installs a recorder in the interface's seat: each named method records its
// call in Calls() as "Method" or "Method:a,b,c" (numbers and texts; any other
// argument as "?", or as DescribeHookArg gives it) and does nothing else: a
// method with an answer answers what SetHookAnswer (SetHookTextAnswer) gave
// for it, else what the headless implementation answers. Every other method
// goes on to the implementation that was installed before. The answers go with ResetAll, the recorders with
// the seats' resets.
//
// A name that is not a method of the interface fails the test that asked for
// it.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "core/shell.h"
#include "map/upward.h"
#include "menu/game_dialog.h"
#include "net/net.h"
#include "records/soldier.h"
#include "rules/upward.h"
#include "rules/tactical_screen.h"
#include "startup/options.h"
#include "support/test_support.h"

// A computer opponent's event as the doubles record it, every field:
// "priority,state,side,sideHigh,soldier,p0,p1,p2,p3,p4".
inline std::string DescribeHookArg(const AIEvent& e) {
    // Gives one flat run of ten numbers, as std::to_string prints even narrow integers as digits.
    // An event with priority 2, state 1, side 0, sideHigh 0, soldier 7 and params 1 to 5 reads
    // "2,1,0,0,7,1,2,3,4,5", so a recorded PostCharacterEvent is that text after
    // "PostCharacterEvent:". The order is part of what tests compare against, and changing it
    // changes every expected line.
    std::string s = std::to_string(e.priority) + "," + std::to_string(e.state) + "," + std::to_string(e.side) + "," +
                    std::to_string(e.sideHigh) + "," + std::to_string(e.soldier);
    // The comma goes in front of each parameter, so the text ends without one.
    for (int32_t p : e.params) s += "," + std::to_string(p);
    return s;
}

namespace testsupport {

// The answer of every double of `method` from now on: a number, or (for a
// method that answers one) a text.
inline void SetHookAnswer(const std::string& method, int64_t value) { Hooks().answers[method] = value; }
// Number and text answers sit in separate maps, and Recorder::Call picks the map by the method's
// return type: a text set for a method that returns a number is not looked at, nor the other way
// round. Setting the same method again replaces its answer. The name is not checked here, and it
// has an effect only while a recorder records that method.
inline void SetHookTextAnswer(const std::string& method, const char* text) { Hooks().textAnswers[method] = text; }
// The calls of `method` that Calls() holds, in order, and how many.
inline std::vector<std::string> HookCalls(std::string_view method) {
    std::vector<std::string> out;
    for (const std::string& c : Calls()) {
        // The prefix alone is not enough, since one method's name can begin another's:
        // "RefreshPanelWeapon" also starts "RefreshPanelWeaponModes". The next test therefore
        // wants the line to end after the name or go on with the ':' that opens the arguments.
        const bool named = std::string_view(c).substr(0, method.size()) == method;
        // Reading c[method.size()] stays inside the string: the prefix matched, so the line is at
        // least as long as the name, and the equal length is handled first.
        if (named && (c.size() == method.size() || c[method.size()] == ':')) out.push_back(c);
    }
    return out;
}
// A name that was never recorded, or is misspelled, counts as 0 here without a failure. A test
// that expects no calls should take care that the method is among those it asked to record.
inline int CountHookCalls(std::string_view method) { return int(HookCalls(method).size()); }

namespace hookdouble {

// Turns one argument into its part of the recorded line, the kind chosen at compile time. A is
// deduced without references or outer const, so an int16_t parameter arrives as plain int16_t and
// a text as const char*. The order of the branches matters: texts come first, as a pointer would
// otherwise end as "?".
template <class A>
std::string ArgText(const A& a) {
    if constexpr (std::is_same_v<A, const char*> || std::is_same_v<A, char*>) {
        // Building a std::string from a null pointer is undefined, so null becomes an empty text.
        // In the recorded line a null and an empty text therefore look the same.
        return a ? std::string(a) : std::string();
    } else if constexpr (std::is_arithmetic_v<A>) {
        // The unary plus widens small types to int, so that a bool prints as 1 or 0 and a char as
        // its code, not as a letter.
        return std::to_string(+a);
    } else if constexpr (requires { DescribeHookArg(a); }) {
        // The condition asks only whether such a call compiles. A new argument type gets readable
        // text from an overload of DescribeHookArg for it, declared above this template or in the
        // type's own namespace, with no change here.
        return DescribeHookArg(a);
    } else {
        // Pointers to results end here, such as the last argument of GetCellOccupantFlags,
        // recorded as "GetCellOccupantFlags:3,4,0,?" for cell 3,4,0. An address would differ from
        // run to run and could not be compared, and what it points to is not read.
        return "?";
    }
}

// What every recorder shares: the methods it records, the implementation it
// stands in front of, and the headless one whose answers the recorded
// methods give unless the test set one.
template <class I, class Headless>
class Recorder : public I {
public:
    // Installs this recorder in the seat (in front of what is there) and
    // records the named methods too.
    void Install(ImplSeat<I>& seat, std::initializer_list<std::string_view> methods,
                 std::initializer_list<const char*> known, const char* what) {
        // Two cases meet here. When the seat already holds this recorder, a further call only adds
        // names: seating it again would make it its own inner_, and an unrecorded method would
        // then call itself without end. When the seat holds something else, as on first use or
        // after a reset, the recorder starts afresh.
        if (&seat.Get() != this) {
            // The recorder is a static object that outlives a single test, so names asked for by
            // an earlier test are still in the set once its seat has been reset. Without clearing
            // them, the next test would silently record, and cut off, methods it never named.
            recorded_.clear();
            // The seat gives back the implementation it held, which becomes the target of the
            // unrecorded methods. The pointer is not owned, so that implementation must live as
            // long as the recorder may forward to it.
            inner_ = seat.Use(this);
        }
        // Names add up while the recorder stays seated: RecordMapRulesCalls({"RemoveCellItems"})
        // followed by RecordMapRulesCalls({"PlayAmbientByTime"}) records both. A name given twice
        // does no harm in a set, and an empty list on a fresh recorder lets every method through
        // to inner_.
        for (std::string_view m : methods) {
            // A string_view against a const char* compares the characters, not the addresses, and
            // the match is exact, case included.
            const bool found = std::any_of(known.begin(), known.end(), [&](const char* k) { return m == k; });
            // ADD_FAILURE marks the test as failed without leaving the function, so the loop goes
            // on: each wrong name is reported and the right ones are still recorded. The set keeps
            // its own std::string, as the view may refer to text that ends with the caller's
            // statement.
            if (!found) ADD_FAILURE() << what << ": no method " << m << " to record";
            else recorded_.insert(std::string(m));
        }
    }

protected:
    // Every generated override ends up here. Inner and neutral are passed as callables, not as
    // results, so that only the one chosen runs and the other has no side effects. The tuple holds
    // references to the override's parameters, which is sound because it is used only during this
    // call. R cannot be deduced from the arguments and is named by the caller.
    template <class R, class Inner, class Neutral, class... A>
    R Call(const char* name, Inner inner, Neutral neutral, const std::tuple<A...>& args) {
        // A method not asked for leaves no line in Calls(), and an answer set for it is ignored:
        // what inner_ returns goes straight back.
        if (!recorded_.count(name)) return inner();
        std::string line = name;
        const char* sep = ":";
        // The comma fold handles the arguments strictly from left to right, and sep turns from ":"
        // to "," after the first. DrawHotspot(3, 1) gives "DrawHotspot:3,1", while a method
        // without arguments keeps its bare name with no colon. Commas inside a text are not
        // escaped, so ChatLine("a,b", 1) reads "ChatLine:a,b,1".
        std::apply([&](const auto&... a) { ((line += sep, line += ArgText(a), sep = ","), ...); }, args);
        Record(line);
        // A recorded void method is finished once its line is written: neither the inner nor the
        // headless implementation runs. Results it would hand back through pointers, as
        // BrushVariant does, stay as the caller left them.
        if constexpr (std::is_void_v<R>) {
            return;
        } else {
            // Answers are looked up by the bare method name, without the interface, so methods of
            // the same name in two interfaces would share one. The lookup happens at each call,
            // which lets a test change the answer between calls.
            if constexpr (std::is_arithmetic_v<R>) {
                const auto answer = Hooks().answers.find(name);
                // The stored number is converted to the method's own type: for a bool anything but
                // 0 is true, and for an int16_t 70000 would come out as 4464. No implementation
                // runs in this case, so pointer results such as the event of TakeCharacterEvent
                // are not filled in.
                if (answer != Hooks().answers.end()) return R(answer->second);
            } else if constexpr (std::is_same_v<R, const char*>) {
                const auto answer = Hooks().textAnswers.find(name);
                // The caller gets a pointer into the stored answer, not a copy of its own. It must
                // not be used after the answer is replaced or ResetAll has dropped it.
                if (answer != Hooks().textAnswers.end()) return answer->second.c_str();
            }
            // With no answer set, the result comes from the headless implementation even if a
            // fuller one sits in inner_, so a recorded method never reaches what was installed
            // before.
            return neutral();
        }
    }

    // Null until Install has run. Calls arrive through the seat, which holds the recorder only
    // from then on, so the generated overrides use it without a check.
    I* inner_ = nullptr;
    // The recorder's own instance, separate from whatever the seat falls back to. It lives as long
    // as the recorder, across tests.
    Headless neutral_;

private:
    // The transparent comparison std::less<> lets Call look up its const char* name without
    // building a std::string each time.
    std::set<std::string, std::less<>> recorded_;
};

}  // namespace hookdouble

// One recorder method: R Name(Params) forwarding Args.
#define KEZ_RECORDED(R, Name, Params, Args)                                                             \
    R Name Params override {                                                                            \
        return this->template Call<R>(                                                                  \
            #Name, [&]() -> R { return this->inner_->Name Args; },                                       \
            [&]() -> R { return this->neutral_.Name Args; }, std::forward_as_tuple Args);               \
    }
// Reads the same method list a second time, keeping just the name as a text. The list for Daylight
// becomes "ApplyDaylight", with a trailing comma that a braced list allows. As overrides and known
// names come from one list, a method cannot be recordable yet unknown to Install.
#define KEZ_RECORDED_NAME(R, Name, Params, Args) #Name,

// A recorder class for an interface whose methods METHODS lists, and the
// Record<Name>Calls that installs it.
#define KEZ_RECORDER(Name, Interface, Headless, Seat, METHODS)                                        \
    class Name##Recorder final : public hookdouble::Recorder<Interface, Headless> {                     \
    public:                                                                                             \
        METHODS(KEZ_RECORDED)                                                                           \
    };                                                                                                  \
    inline void Record##Name##Calls(std::initializer_list<std::string_view> methods) {                  \
        static Name##Recorder recorder;                                                                 \
        recorder.Install(Seat, methods, {METHODS(KEZ_RECORDED_NAME)}, "Record" #Name "Calls");          \
    }

// Each X entry gives the return type, name, parameters and the arguments to pass on. The
// parentheses around the last two keep their commas from splitting the macro's arguments, and the
// argument names must repeat those of the parameters in the same order. Since the generated
// methods are marked override, an entry that does not match a virtual method of the interface
// fails to compile.
#define KEZ_PROGRAM_EXIT_METHODS(X)                                                                     \
    X(void, ExitGame, (), ())                                                                           \
    X(void, CdRestart, (), ())
// Makes ProgramExitRecorder and RecordProgramExitCalls. After
// RecordProgramExitCalls({"ExitGame"}), an ExitGame through the seat only adds "ExitGame" to
// Calls(), while CdRestart still goes to the earlier implementation. The static recorder sits in
// an inline function, so all source files of a test program share the one object.
KEZ_RECORDER(ProgramExit, IProgramExit, HeadlessProgramExit, g_ProgramExitSeat, KEZ_PROGRAM_EXIT_METHODS)

#define KEZ_SHELL_METHODS(X)                                                                            \
    X(void, StormEffectsTick, (), ())                                                                   \
    X(void, NetPumpTick, (), ())                                                                        \
    X(void, MovieTick, (), ())                                                                          \
    X(uint32_t, MovieIdleMs, (), ())                                                                    \
    X(int32_t, MovieRealizePalette, (), ())                                                             \
    X(void, TerminationSignalled, (int sig), (sig))
KEZ_RECORDER(Shell, IShell, HeadlessShell, g_ShellSeat, KEZ_SHELL_METHODS)

#define KEZ_WINDOW_SCREEN_METHODS(X)                                                                    \
    X(void, CyclePaletteTick, (), ())                                                                   \
    X(void, PaintWindow, (), ())                                                                        \
    X(void, ShowCurrentCursor, (), ())                                                                  \
    X(void, ForceCursorRedraw, (), ())                                                                  \
    X(void, DrawHotspot, (int zone, int state), (zone, state))                                          \
    X(void, HotZoneScreenRefresh, (), ())                                                               \
    X(void, DisplayModeSwitched, (int16_t width, int16_t height), (width, height))                      \
    X(int32_t, FullScreenSetMode, (int32_t width, int32_t height, int32_t bits), (width, height, bits)) \
    X(int32_t, MessageBoxTyped, (const char* text, const char* suffix, int16_t type), (text, suffix, type)) \
    X(int16_t, SetErrorFileName, (const char* name), (name))
KEZ_RECORDER(WindowScreen, IWindowScreen, HeadlessWindowScreen, g_WindowScreenSeat, KEZ_WINDOW_SCREEN_METHODS)

#define KEZ_DAYLIGHT_METHODS(X) X(void, ApplyDaylight, (), ())
KEZ_RECORDER(Daylight, IDaylight, HeadlessDaylight, g_DaylightSeat, KEZ_DAYLIGHT_METHODS)

#define KEZ_DIALOG_HOST_METHODS(X)                                                                      \
    X(void, SettleTacticalView, (), ())                                                                 \
    X(void, RestoreTacticalView, (), ())                                                                \
    X(void, RunWeaponsEncyclopedia, (int16_t definition, int16_t category), (definition, category))     \
    X(void, NetReceivePacket, (), ())
KEZ_RECORDER(DialogHost, IDialogHost, HeadlessDialogHost, g_DialogHostSeat, KEZ_DIALOG_HOST_METHODS)

#define KEZ_MAP_COMBAT_METHODS(X)                                                                       \
    X(bool, KeepsGrids, (), ())                                                                         \
    X(void, RefreshBlockingCell, (int16_t x, int16_t y, int16_t l), (x, y, l))                          \
    X(void, RefreshVisibilityCell, (int16_t x, int16_t y, int16_t l), (x, y, l))                        \
    X(uint32_t, GetGridStopBlock, (int16_t x, int16_t y, int16_t l, int16_t visible), (x, y, l, visible)) \
    X(void, MarkCharsToRedraw, (), ())                                                                  \
    X(void, RedrawMarkedChars, (), ())                                                                  \
    X(void, RedrawCell, (int16_t x, int16_t y, int16_t l), (x, y, l))                                   \
    X(void, KillObjectCrew, (int16_t kind, int16_t vehicle), (kind, vehicle))                           \
    X(void, AnimateBlastCells, (int16_t x, int16_t y, int16_t l), (x, y, l))
KEZ_RECORDER(MapCombat, IMapCombat, HeadlessMapCombat, g_MapCombatSeat, KEZ_MAP_COMBAT_METHODS)

#define KEZ_MAP_PROGRAM_METHODS(X)                                                                      \
    X(void, ResetGameData, (), ())                                                                      \
    X(void, DrawCharacterAtCell, (int16_t x, int16_t y, int16_t l, int32_t sx, int32_t sy), (x, y, l, sx, sy)) \
    X(void, DrawNetPlayerMarker, (int32_t sx, int32_t sy, int16_t set, int16_t index, int16_t x, int16_t y, \
                                  int16_t l), (sx, sy, set, index, x, y, l))                            \
    X(void, DrawCursorShape, (), ())
KEZ_RECORDER(MapProgram, IMapProgram, HeadlessMapProgram, g_MapProgramSeat, KEZ_MAP_PROGRAM_METHODS)

#define KEZ_MAP_EDITOR_METHODS(X)                                                                       \
    X(void, ProgressOpen, (const char* text, int32_t range), (text, range))                             \
    X(void, ProgressAdvance, (int32_t delta), (delta))                                                  \
    X(void, ProgressClose, (), ())                                                                      \
    X(void, StatusBarUpdate, (), ())                                                                    \
    X(void, RefreshMenuState, (), ())                                                                   \
    X(void, LoadMapSets, (const char* name), (name))                                                    \
    X(void, LoadMiscSprites, (), ())                                                                    \
    X(int16_t, BrushVariantCount, (), ())                                                               \
    X(void, BrushVariant, (int16_t k, int16_t* set, int16_t* index, int16_t* tool), (k, set, index, tool)) \
    X(void, InfoTokenDeleted, (int16_t n), (n))                                                         \
    X(void, MinimapWindowRepaint, (), ())
KEZ_RECORDER(MapEditor, IMapEditor, HeadlessMapEditor, g_MapEditorSeat, KEZ_MAP_EDITOR_METHODS)

#define KEZ_MAP_MISSION_METHODS(X)                                                                      \
    X(void, DrawMarkerFlag, (), ())                                                                     \
    X(void, RenderZoomedOutMap, (), ())                                                                 \
    X(void, ClearPathMarks, (), ())                                                                     \
    X(void, UpdateAmbientSound, (), ())
KEZ_RECORDER(MapMission, IMapMission, HeadlessMapMission, g_MapMissionSeat, KEZ_MAP_MISSION_METHODS)

#define KEZ_MAP_RULES_METHODS(X)                                                                        \
    X(void, InitSoldierByClass, (int16_t n, int16_t classCode), (n, classCode))                         \
    X(void, SetSoldierFacing, (int16_t n, int16_t facing), (n, facing))                                 \
    X(uint32_t, GetCellOccupantFlags, (int16_t x, int16_t y, int16_t l, int16_t* s), (x, y, l, s))      \
    X(int16_t, FirearmFireMode, (int16_t def, int16_t current), (def, current))                         \
    X(int16_t, DropItemIntoCanister, (int16_t c, int16_t d, int16_t x, int16_t y, int16_t l), (c, d, x, y, l)) \
    X(void, TakeItemFromCell, (int16_t c, int16_t d, int16_t x, int16_t y, int16_t l), (c, d, x, y, l)) \
    X(void, RemoveCellItems, (int16_t x, int16_t y, int16_t l), (x, y, l))                              \
    X(void, PlayAmbientByTime, (), ())
KEZ_RECORDER(MapRules, IMapRules, HeadlessMapRules, g_MapRulesSeat, KEZ_MAP_RULES_METHODS)

#define KEZ_RULES_COMBAT_METHODS(X)                                                                     \
    X(void, ModifyCharAnim, (int16_t n), (n))                                                           \
    X(void, SB_SetStopBit, (int16_t x, int16_t y, int16_t z, int16_t on), (x, y, z, on))                \
    X(void, SB_RebuildGrid, (), ())                                                                     \
    X(void, VisRebuildGrid, (), ())                                                                     \
    X(void, VisMarkViewAround, (int16_t x, int16_t y, int16_t l, int16_t f, int16_t r), (x, y, l, f, r)) \
    X(void, RefreshSightMatrix, (), ())                                                                 \
    X(int16_t, IsSoldierInStep, (int16_t slot), (slot))                                                 \
    X(void, RedrawAnimSlotArea, (int16_t slot, int16_t blit), (slot, blit))                             \
    X(void, KillSoldier, (int16_t slot), (slot))                                                        \
    X(void, SetStopGridBounds, (int16_t x0, int16_t x1, int16_t y0, int16_t y1), (x0, x1, y0, y1))
KEZ_RECORDER(RulesCombat, IRulesCombat, HeadlessRulesCombat, g_RulesCombatSeat, KEZ_RULES_COMBAT_METHODS)

#define KEZ_COMPUTER_OPPONENT_METHODS(X)                                                                \
    X(int32_t, PostCharacterEvent, (AIEvent e), (e))                                                    \
    X(bool, TakeCharacterEvent, (AIEvent* out, int32_t soldier, int32_t mode), (out, soldier, mode)) \
    X(void, AIAddSideMember, (int32_t side, int32_t soldier), (side, soldier))                          \
    X(void, AIBuildSideMembers, (int32_t side), (side))                                                 \
    X(void, AIRemoveSideMember, (int32_t side, int32_t soldier), (side, soldier))                       \
    X(void, AIForgetTarget, (int16_t slot), (slot))
KEZ_RECORDER(ComputerOpponent, IComputerOpponent, HeadlessComputerOpponent, g_ComputerOpponentSeat,
             KEZ_COMPUTER_OPPONENT_METHODS)

#define KEZ_NET_LINK_METHODS(X)                                                                         \
    X(int16_t, NetBroadcastSeed, (), ())                                                                \
    X(void, NetBarrier, (), ())                                                                         \
    X(int16_t, NetSeedArrived, (), ())                                                                  \
    X(void, NetWaitStatePassed, (int16_t slot), (slot))                                                 \
    X(int16_t, NetPassMissionState, (), ())                                                             \
    X(void, NetSendStepResult, (int32_t value), (value))                                                \
    X(int32_t, NetWaitStepResult, (), ())
KEZ_RECORDER(NetLink, INetLink, HeadlessNetLink, g_NetLinkSeat, KEZ_NET_LINK_METHODS)

#define KEZ_GAME_FLOW_METHODS(X)                                                                        \
    X(int16_t, ShowGameDialog, (const char* text, int16_t type, int16_t tactical), (text, type, tactical)) \
    X(int16_t, RunDialog1, (int16_t a, int16_t b, int16_t c, const char* text), (a, b, c, text))        \
    X(void, FitViewAfterLoad, (), ())                                                                   \
    X(int16_t, MissionTextRequired, (), ())                                                             \
    X(void, LoadVehicleGuns, (), ())                                                                    \
    X(void, ClearTurnLoopResume, (), ())                                                                \
    X(void, ShowSelectedSoldier, (int16_t slot), (slot))
KEZ_RECORDER(GameFlow, IGameFlow, HeadlessGameFlow, g_GameFlowSeat, KEZ_GAME_FLOW_METHODS)

#define KEZ_TACTICAL_VIEW_METHODS(X)                                                                    \
    X(void, RefreshView, (int16_t blit), (blit))                                                        \
    X(void, BlitView, (), ())                                                                           \
    X(void, ScrollView, (int16_t dx, int16_t dy), (dx, dy))                                             \
    X(int16_t, EdgeScroll, (), ())                                                                      \
    X(void, CopyPanelOver, (int16_t x, int16_t y, int16_t w, int16_t h), (x, y, w, h))                  \
    X(int16_t, PanelCovers, (int32_t x, int32_t y), (x, y))                                             \
    X(int16_t, EnsureCellVisible, (int16_t x, int16_t y, int16_t l), (x, y, l))                         \
    X(void, EnsurePointVisible, (int32_t px, int32_t py), (px, py))                                     \
    X(void, RequestAfterActionRefresh, (), ())                                                          \
    X(void, UpdateViewingSide, (), ())                                                                  \
    X(void, RedrawPanelMinimap, (), ())                                                                 \
    X(void, HideInterfacePanel, (int16_t sound), (sound))                                               \
    X(void, InterfaceMenuRefresh, (int16_t on), (on))                                                   \
    X(void, SetPanelInputEnabled, (int16_t on), (on))                                                   \
    X(void, CopyPanelMenuToScreen, (), ())                                                              \
    X(void, RefreshPanelWeaponModes, (), ())                                                            \
    X(void, RefreshPanelActionPoints, (), ())                                                           \
    X(void, RefreshPanelAmmo, (), ())                                                                   \
    X(void, RefreshPanelWeapon, (), ())                                                                 \
    X(void, ChatLine, (const char* text, int16_t colour), (text, colour))                               \
    X(void, RunControlPanel, (), ())                                                                    \
    X(void, ShowAwaited, (const char* line), (line))
KEZ_RECORDER(TacticalView, ITacticalView, HeadlessTacticalView, g_TacticalViewSeat, KEZ_TACTICAL_VIEW_METHODS)

#define KEZ_EXCHANGE_SCREEN_METHODS(X)                                                                  \
    X(int16_t, OpenExchange, (int16_t a, int16_t b), (a, b))                                            \
    X(int16_t, StepExchange, (), ())                                                                    \
    X(void, PlaceCanister, (int32_t item, int32_t x, int32_t y, int32_t l), (item, x, y, l))
KEZ_RECORDER(ExchangeScreen, IExchangeScreen, HeadlessExchangeScreen, g_ExchangeScreenSeat,
             KEZ_EXCHANGE_SCREEN_METHODS)

#undef KEZ_RECORDER
#undef KEZ_RECORDED_NAME
#undef KEZ_RECORDED

}  // namespace testsupport
