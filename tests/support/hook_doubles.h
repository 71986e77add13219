// Recording doubles for the entries of the hook tables, for the tests of a
// layer that runs without the layer above it (the one that fills the entry in
// a program). Record<Table>Calls({"Entry", ...}) puts a double in each named
// entry: it records its call in Calls() as "Entry" or "Entry:a,b,c" (numbers
// and texts; any other argument as "?", or as DescribeHookArg gives it) and
// answers what SetHookAnswer (SetHookTextAnswer) gave for the entry, else
// what the table's own neutral entry answers. The answers go with ResetAll,
// with the tables.
//
// A name that is not an entry of the table fails the test that asked for it.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "combat/anim_slots.h"
#include "combat/combat_hooks.h"
#include "combat/exchange_hook.h"
#include "combat/prim_common.h"
#include "core/hook_marks.h"
#include "core/hooks.h"
#include "map/map_hooks.h"
#include "menu/game_dialog.h"
#include "net/net.h"
#include "records/soldier.h"
#include "rules/rules_hooks.h"
#include "sound/hooks.h"
#include "startup/options.h"
#include "support/test_support.h"

// A computer opponent's event as the doubles record it, every field:
// "priority,state,side,sideHigh,soldier,p0,p1,p2,p3,p4".
inline std::string DescribeHookArg(const AIEvent& e) {
    std::string s = std::to_string(e.priority) + "," + std::to_string(e.state) + "," + std::to_string(e.side) + "," +
                    std::to_string(e.sideHigh) + "," + std::to_string(e.soldier);
    for (int32_t p : e.params) s += "," + std::to_string(p);
    return s;
}

namespace testsupport {

// The answer of every double of `entry` from now on: a number, or (for an
// entry that answers one) a text.
inline void SetHookAnswer(const std::string& entry, int64_t value) { Hooks().answers[entry] = value; }
inline void SetHookTextAnswer(const std::string& entry, const char* text) { Hooks().textAnswers[entry] = text; }
// The calls of `entry` that Calls() holds, in order, and how many.
inline std::vector<std::string> HookCalls(std::string_view entry) {
    std::vector<std::string> out;
    for (const std::string& c : Calls()) {
        const bool named = std::string_view(c).substr(0, entry.size()) == entry;
        if (named && (c.size() == entry.size() || c[entry.size()] == ':')) out.push_back(c);
    }
    return out;
}
inline int CountHookCalls(std::string_view entry) { return int(HookCalls(entry).size()); }

namespace hookdouble {

template <size_t N>
struct EntryName {
    char text[N];
    constexpr EntryName(const char (&s)[N]) { std::copy_n(s, N, text); }
};

template <class A>
std::string ArgText(const A& a) {
    if constexpr (std::is_same_v<A, const char*> || std::is_same_v<A, char*>) {
        return a ? std::string(a) : std::string();
    } else if constexpr (std::is_arithmetic_v<A>) {
        return std::to_string(+a);
    } else if constexpr (requires { DescribeHookArg(a); }) {
        return DescribeHookArg(a);
    } else {
        return "?";
    }
}

template <class F>
bool Present(F f) {
    return f != nullptr;
}

template <class Table, EntryName Name, auto Member, class F>
struct Double;

template <class Table, EntryName Name, auto Member, class R, class... A>
struct Double<Table, Name, Member, R (*)(A...)> {
    static R Call(A... a) {
        std::string line = Name.text;
        [[maybe_unused]] const char* sep = ":";
        ((line += sep, line += ArgText(a), sep = ","), ...);
        Record(line);
        if constexpr (!std::is_void_v<R>) {
            if constexpr (std::is_arithmetic_v<R>) {
                const auto answer = Hooks().answers.find(Name.text);
                if (answer != Hooks().answers.end()) return R(answer->second);
            } else if constexpr (std::is_same_v<R, const char*>) {
                const auto answer = Hooks().textAnswers.find(Name.text);
                if (answer != Hooks().textAnswers.end()) return answer->second.c_str();
            }
            // (Most tables start every entry as a neutral answer; some leave
            // an entry null.)
            const auto neutral = Table{}.*Member;
            return Present(neutral) ? neutral(a...) : R{};
        }
    }
};

template <EntryName Name, auto Member, class Table>
void Install(Table& table, std::string_view wanted, bool& found) {
    using F = std::remove_reference_t<decltype(table.*Member)>;
    if constexpr (std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>) {
        if (wanted == Name.text) {
            table.*Member = Double<Table, Name, Member, F>::Call;
            found = true;
        }
    }
}

}  // namespace hookdouble

#define KEZ_RECORDING_DOUBLE(t, e, m, w) \
    ::testsupport::hookdouble::Install<#e, &std::decay_t<decltype(t)>::e>(t, wanted, found);

#define KEZ_RECORD_CALLS_OF(Name, LIST)                                                         \
    inline void Name(std::initializer_list<std::string_view> entries) {                         \
        for (std::string_view wanted : entries) {                                               \
            bool found = false;                                                                 \
            LIST(KEZ_RECORDING_DOUBLE)                                                          \
            if (!found) ADD_FAILURE() << #Name ": no entry " << wanted << " to record";          \
        }                                                                                       \
    }

KEZ_RECORD_CALLS_OF(RecordCoreCalls, KEZ_CORE_HOOKS)
KEZ_RECORD_CALLS_OF(RecordSoundCalls, KEZ_SOUND_HOOKS)
KEZ_RECORD_CALLS_OF(RecordOptionsCalls, KEZ_OPTIONS_HOOKS)
KEZ_RECORD_CALLS_OF(RecordGameDialogCalls, KEZ_GAME_DIALOG_HOOKS)
KEZ_RECORD_CALLS_OF(RecordMapCalls, KEZ_MAP_HOOKS)
KEZ_RECORD_CALLS_OF(RecordRulesCalls, KEZ_RULES_HOOKS)
KEZ_RECORD_CALLS_OF(RecordAnimViewCalls, KEZ_ANIM_VIEW_HOOKS)
// The combat table with the primitives' and the exchange's.
KEZ_RECORD_CALLS_OF(RecordCombatCalls, KEZ_COMBAT_HOOKS)
KEZ_RECORD_CALLS_OF(RecordNetCalls, KEZ_NET_HOOKS)

#undef KEZ_RECORD_CALLS_OF
#undef KEZ_RECORDING_DOUBLE

}  // namespace testsupport
