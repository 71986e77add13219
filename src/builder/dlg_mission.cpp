// Mission Setup, Mission Completion Parameters, Mission Accounting and Land
// Mine Percentages.
#include "builder/dlg_mission.h"

#include <algorithm>
#include <cstdio>

#include "builder/dialogs.h"
#include "builder/dlg_lists.h"
#include "builder/dlg_store.h"
#include "builder/dlg_template.h"
#include "map/cells.h"
#include "map/mine_settings.h"
#include "map/tokens.h"
#include "map/view.h"
#include "rules/item_rules.h"
#include "rules/mapfiles.h"
#include "rules/mission.h"

using namespace dlgt;

namespace {

// ---- Mission Setup ---------------------------------------------------------------------------
struct WeatherCtl {
    // Control ids of one chance. The row in kWeather is the weather kind handed to
    // GetWeatherChance, so the rows must keep their order.
    int32_t edit, upDown;
};
// Kinds 0..3: clear, storm, rain, snow.
constexpr WeatherCtl kWeather[4] = {{1207, 1237}, {1209, 1238}, {1211, 1239}, {1213, 1240}};

// Ties one side's support of one kind to its two pairs of controls: the percentage and the number
// of attacks.
struct SupportCtl {
    // Side 1 is Allied and 2 is Axis. Kinds 0, 1 and 2 are the rows Artillery, Mortar and Air of
    // the dialog, and also index the allied and axis arrays in MissionSetupDone.
    int16_t side, kind;
    int32_t pctEdit, pctUd, attEdit, attUd;
};
// The ids must match those RunMissionSetupDialog gives its controls; a wrong pair would load and
// store another side's or kind's value.
constexpr SupportCtl kSupport[6] = {
    {2, 0, 1195, 1196, 1219, 1220}, {1, 0, 1201, 1202, 1225, 1226}, {2, 1, 1197, 1198, 1221, 1222},
    {1, 1, 1203, 1204, 1227, 1228}, {2, 2, 1199, 1200, 1223, 1224}, {1, 2, 1205, 1206, 1229, 1230}};

struct SetupState {
    // 1 while AM is chosen, 0 for PM. The radio clicks keep it up to date, and MissionSetupDone
    // takes it from here instead of asking the buttons.
    int16_t firstHalf = 1;
};
SetupState g_setup;

int32_t WeatherValue(BuilderDialog* dlg, int k) {
    const DlgControl* ud = DlgItem(dlg, kWeather[k].upDown);
    // The up-down's position is what the user sees now, so it wins over the stored chance. Without
    // the control the stored chance counts, a negative one as 0.
    return ud ? ud->pos : std::max<int16_t>(0, GetWeatherChance(int16_t(k)));
}

// Each chance may rise only as far as the others leave: the four never sum
// above 100, and at exactly 100 none can rise.
void SetWeatherRanges(BuilderDialog* dlg) {
    for (int k = 0; k < 4; ++k) {
        int32_t others = 0;
        for (int j = 0; j < 4; ++j)
            if (j != k) others += WeatherValue(dlg, j);
        // With clear 60, storm 20, rain 10 and snow 0 the tops become 70, 30, 20 and 10. If the
        // other three already sum above 100, say 120, the top is 0 and not -20.
        DlgSpin(dlg, 5, kWeather[k].upDown, kWeather[k].edit, 0, 0, std::max(0, 100 - others));
    }
}

// The stored time runs 1 to 24, 12 being noon (the brightest hour) and 24
// midnight. The dialog shows the 12 o'clock hour as the clock reads it:
// noon is "12 PM", midnight "12 AM".
int16_t ShownHalf(int16_t hour, int16_t firstHalf) { return ShownHalfOfDay(hour, firstHalf); }

bool IsWeatherUpDown(int32_t id) {
    for (const WeatherCtl& w : kWeather)
        if (w.upDown == id) return true;
    return false;
}

void MissionSetupInit(BuilderDialog* dlg) {
    g_setup = SetupState{};
    SetDlgItemText(dlg, 1010, g_MissionText.title);
    // A briefing of a single space stands for no text, so the box opens empty instead of holding a
    // stray blank.
    SetDlgItemText(dlg, 1108, g_MissionText.briefing == " " ? std::string() : g_MissionText.briefing);
    for (int k = 0; k < 4; ++k)
        SetSpin(dlg, kWeather[k].upDown, kWeather[k].edit, 0, 100, std::max<int16_t>(0, GetWeatherChance(int16_t(k))));
    SetSpin(dlg, 1234, 1233, 1, 12, GetMissionMonth());
    SetSpin(dlg, 1236, 1235, 1940, 1945, GetMissionYear());
    int16_t hour = 1, firstHalf = 1;
    GetTimeOfDay(&hour, &firstHalf);
    // At 12 o'clock the stored half and the half on the clock differ, so the radios must follow
    // the converted value, not the one GetTimeOfDay gave.
    g_setup.firstHalf = ShownHalf(hour, firstHalf ? 1 : 0);
    SetSpin(dlg, 1216, 1215, 1, 12, hour);
    // Has to come after the four chances are in their up-downs, since each range is worked out
    // from the positions of the other three.
    SetWeatherRanges(dlg);
    for (const SupportCtl& s : kSupport) {
        int16_t pct = 0, att = 0;
        GetSideSupport(s.side, s.kind, &pct, &att);
        SetSpin(dlg, s.pctUd, s.pctEdit, 0, 100, pct);
        SetSpin(dlg, s.attUd, s.attEdit, 0, 10, att);
    }
    CheckRadio(dlg, g_setup.firstHalf ? 1057 : 1058);
}

// Reads the value from the up-down and its edit, or hands back the old value when the dialog has
// no such up-down. That lets the caller assign the result without a test of its own.
int32_t ReadBack(BuilderDialog* dlg, int32_t ud, int32_t edit, int32_t old) {
    return DlgItem(dlg, ud) ? DlgSpin(dlg, 6, ud, edit, 0, 0, 0) : old;
}

// Every setting whose control the dialog holds is read back; the others
// keep their values.
void MissionSetupDone(BuilderDialog* dlg) {
    // Starts from the settings in force, so a value without a control goes back unchanged when the
    // whole set is stored at the end.
    MissionSetupChoice c = CurrentMissionSetup();
    for (int k = 0; k < 4; ++k) c.weather[k] = int16_t(ReadBack(dlg, kWeather[k].upDown, kWeather[k].edit, c.weather[k]));
    for (const SupportCtl& s : kSupport) {
        // The reference picks the entry to write: side 1 and kind 2, for instance, is c.allied[2],
        // the Allied air support.
        SupportChoice& to = (s.side == 1 ? c.allied : c.axis)[s.kind];
        to.percent = int16_t(ReadBack(dlg, s.pctUd, s.pctEdit, to.percent));
        to.attacks = int16_t(ReadBack(dlg, s.attUd, s.attEdit, to.attacks));
    }
    c.hour = int16_t(std::min(std::max(1, ReadBack(dlg, 1216, 1215, c.hour)), 12));
    // This is the half as the clock reads it, the same form the radios show, not the raw half from
    // GetTimeOfDay.
    c.firstHalf = g_setup.firstHalf;
    c.month = int16_t(std::min(std::max(1, ReadBack(dlg, 1234, 1233, c.month)), 12));
    c.year = int16_t(ReadBack(dlg, 1236, 1235, c.year));
    if (DlgItem(dlg, 1010)) c.title = GetDlgItemText(dlg, 1010);
    if (DlgItem(dlg, 1108)) c.description = GetDlgItemText(dlg, 1108);
    // Everything is handed over in one call after the last control is read; closing the window
    // instead skips this function, so no setting changes.
    StoreMissionSetup(c);
}

}  // namespace

// Nothing is stored while the user edits. "&Done" stores and ends with 1, closing ends with 0.
// Scrolling and typing both lead back to SetWeatherRanges, because a change of one chance moves
// the limits of the other three.
intptr_t MissionSetupDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    switch (msg) {
    case plat::WM_INITDIALOG:
        MissionSetupInit(dlg);
        return 1;
    case plat::WM_CLOSE:
        EndBuilderDialog(dlg, 0);
        return 1;
    case plat::WM_VSCROLL: {
        // ShowScrolledSpin comes first so that the ranges are worked out from the new position. A
        // result of 0 means the scroll belonged to no up-down and the message is left unhandled.
        const int32_t ud = ShowScrolledSpin(dlg, lparam);
        if (!ud) return 0;
        if (IsWeatherUpDown(ud)) SetWeatherRanges(dlg);
        return 1;
    }
    case plat::WM_COMMAND: {
        const int32_t id = CommandId(wparam);
        if (id == 1057 || id == 1058) {
            g_setup.firstHalf = id == 1057 ? 1 : 0;
            return 1;
        }
        if (id == 1114) {
            MissionSetupDone(dlg);
            EndBuilderDialog(dlg, 1);
            return 1;
        }
        if (const int32_t ud = CheckTypedSpin(dlg, wparam)) {
            // The ranges follow changes of the text alone; other notifications of the edit are
            // reported as handled without new ranges.
            if (CommandCode(wparam) == EN_CHANGE && IsWeatherUpDown(ud)) SetWeatherRanges(dlg);
            return 1;
        }
        return 0;   // Esc does nothing
    }
    default:
        return 0;
    }
}

// ---- Mission Completion -------------------------------------------------------------------------
namespace {

// The choices made so far while the dialog is open. WM_INITDIALOG loads them from the mission, the
// clicks change them here, and "&Done" passes them to StoreMissionCompletion.
struct CompletionState {
    int16_t nation = 0;
    bool limitOn = false;
    // Loaded as stored and turned into 0 or 1 when their box is clicked, so a box left alone hands
    // its old value back as it was.
    int32_t killAll = 0, exitCond = 0;
};
CompletionState g_completion;

// Switches the turn limit's edit and up-down on (command 4) or off (command 3) as a pair, to
// follow the Turn Limit box.
void EnableLimit(BuilderDialog* dlg, bool on) { DlgSpin(dlg, on ? 4 : 3, 1162, 1161, 0, 0, 0); }

}  // namespace

// Lists the information tokens in use, one line each, and returns how many lines it added; any
// list id but 1182 gives 0. FillInfoList must have run before, or conditions and causes appear as
// numbers such as "#3".
int32_t FillInfoTokenList(BuilderDialog* dlg, int32_t listId) {
    if (listId != 1182) return 0;
    DlgList(dlg, 5, 1182, 0, 0, nullptr);
    int32_t lines = 0;
    for (int16_t n = 0; n < kInfoTokens; ++n) {
        const InfoToken* t = InfoTokenAt(n);
        // A token needs a cell, a condition and a cause to be listed. The line still starts with
        // the token's own number, so the numbers may have gaps: 0, 3, 7.
        if (t->tokenCell < 0 || t->condition <= 0 || t->cause <= 0) continue;
        const std::string cond = DlgListText(1009, t->condition);
        const std::string cause = DlgListText(1010, t->cause);
        char line[512];
        if (t->mode == kTokenModeItem) {
            // The name starts empty and stays so when the item has none or its location does not
            // fit 16 bits. That range is tested before the cast, which would otherwise turn 65537
            // into item 1.
            char name[128] = "";
            // A negative location names no item instance, so the raw number is shown, for example
            // "isSel = -1".
            if (t->location < 0) std::snprintf(name, sizeof name, "isSel = %d", int(t->location));
            else if (t->location > INT16_MAX || GetItemInstanceName(int16_t(t->location), name, sizeof name) < 0) name[0] = '\0';
            std::snprintf(line, sizeof line, "%d. %s, %s, %s=%s Rad=%d", int(n), cond.c_str(), cause.c_str(), "ITEM", name,
                          int(t->range));
        } else {
            // Modes other than item and character are shown as TILE, for example "3. <condition>,
            // <cause>, Mode=TILE Rad=2".
            std::snprintf(line, sizeof line, "%d. %s, %s, Mode=%s Rad=%d", int(n), cond.c_str(), cause.c_str(),
                          t->mode == kTokenModeCharacter ? "CHARACTER" : "TILE", int(t->range));
        }
        DlgList(dlg, 4, 1182, 0, 0, line);
        ++lines;
    }
    return lines;
}

intptr_t MissionCompletionDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    // The shared spin handling sees each message first; what it takes does not reach the switch
    // below.
    if (SpinDialogMessage(dlg, msg, wparam, lparam)) return 1;
    switch (msg) {
    case plat::WM_INITDIALOG: {
        g_completion = CompletionState{};
        // Must run before FillEndingList: it clears the table, and in the other order the slot of
        // the nation box 1014 would be lost. It also supplies the texts FillInfoTokenList looks
        // up.
        FillInfoList(dlg);
        FillEndingList(dlg);
        g_completion.nation = GetPlayerNation();
        const int16_t limit = GetTurnLimit();
        g_completion.killAll = GetKillAllCondition();
        g_completion.exitCond = GetExitCondition();
        CheckDlgButton(dlg, 1104, g_completion.killAll != 0);
        CheckDlgButton(dlg, 1103, g_completion.exitCond != 0);
        SetSpin(dlg, 1162, 1161, 0, 1000, limit);
        // The nation is the entry's index in the box, so the order of the lines in Ending.txt
        // decides which nation each one means.
        DlgCombo(dlg, 1, 1014, 0, g_completion.nation, nullptr);
        FillInfoTokenList(dlg, 1182);
        // A stored limit of 0 means no limit: the box opens unchecked and the number is disabled.
        g_completion.limitOn = limit != 0;
        CheckDlgButton(dlg, 1102, g_completion.limitOn);
        EnableLimit(dlg, g_completion.limitOn);
        return 1;
    }
    case plat::WM_COMMAND: {
        const int32_t id = CommandId(wparam);
        switch (id) {
        case 1014: {
            const int32_t sel = DlgCombo(dlg, 8, 1014, 0, 0, nullptr);
            // A negative selection means that nothing is chosen and must not become the nation.
            if (sel >= 0) g_completion.nation = int16_t(sel);
            return 1;
        }
        case 1102:
            g_completion.limitOn = IsDlgButtonChecked(dlg, 1102);
            EnableLimit(dlg, g_completion.limitOn);
            return 1;
        case 1103:
            g_completion.exitCond = IsDlgButtonChecked(dlg, 1103) ? 1 : 0;
            return 1;
        case 1104:
            g_completion.killAll = IsDlgButtonChecked(dlg, 1104) ? 1 : 0;
            return 1;
        case 1114: {
            // Nothing chosen (an empty list) keeps the stored nation.
            const int32_t sel = DlgCombo(dlg, 8, 1014, 0, 0, nullptr);
            if (sel >= 0) g_completion.nation = int16_t(sel);
            // The number is read even while the limit is switched off; limitOn goes along with it,
            // so StoreMissionCompletion is told both.
            StoreMissionCompletion(g_completion.nation, g_completion.limitOn, DlgSpin(dlg, 6, 1162, 1161, 0, 0, 0),
                                   g_completion.killAll, g_completion.exitCond);
            EndBuilderDialog(dlg, 1);
            return 1;
        }
        default:
            return 0;
        }
    }
    default:
        return 0;
    }
}

// ---- Mission Accounting ---------------------------------------------------------------------------
namespace {
// Ties each percentage's controls to its getter and setter, so that opening and "&Done" run over
// the same rows. RunMissionAccountingDialog builds controls for the first and third rows; both
// loops skip the second, and its stored percentage stays.
constexpr struct {
    int32_t edit, upDown;
    int16_t (*get)();
    void (*set)(int16_t);
} kPercents[3] = {{1191, 1192, GetMissionPercentA, SetMissionPercentA},
                  {1193, 1194, GetMissionPercentB, SetMissionPercentB},
                  {1195, 1196, GetMissionPercentC, SetMissionPercentC}};
}  // namespace

intptr_t MissionAccountingDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    if (SpinDialogMessage(dlg, msg, wparam, lparam)) return 1;
    switch (msg) {
    case plat::WM_INITDIALOG:
        for (const auto& p : kPercents)
            if (DlgItem(dlg, p.upDown)) SetSpin(dlg, p.upDown, p.edit, 0, 100, p.get());
        return 1;
    case plat::WM_COMMAND:
        if (CommandId(wparam) == 1114) {
            for (const auto& p : kPercents) {
                bool ok = false;
                const int32_t v = GetDlgItemInt(dlg, p.edit, &ok);
                // A missing control or a text that is no number keeps the stored percentage. Other
                // values are clamped before the cast: 150 is stored as 100, -5 as 0.
                if (DlgItem(dlg, p.edit) && ok) p.set(int16_t(std::clamp(v, 0, 100)));
            }
            EndBuilderDialog(dlg, 1);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

// ---- Land Mine Percentages -------------------------------------------------------------------------
intptr_t LandMineDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    // Typed chances are not checked while typing: "&Done" takes them as they stand.
    if (msg != plat::WM_COMMAND && SpinDialogMessage(dlg, msg, wparam, lparam)) return 1;
    switch (msg) {
    case plat::WM_INITDIALOG:
        // The same ids 1191 to 1194 serve Mission Accounting for other values; they have a meaning
        // within one dialog only.
        SetSpin(dlg, 1192, 1191, 0, 100, GetMineDetonationChance());
        SetSpin(dlg, 1194, 1193, 0, 100, GetMineArmingChance());
        return 1;
    case plat::WM_COMMAND:
        if (CommandId(wparam) == 1114) {
            bool ok = false;
            // The clamp to -1..101 comes before the cast to 16 bits, where 70000 would wrap to
            // 4464. It becomes 101 instead, still out of range for the setter to deal with.
            int32_t v = GetDlgItemInt(dlg, 1191, &ok);
            // A text that is no number keeps the stored chance; the setters
            // clamp the rest to 0..100.
            if (ok) SetMineDetonationChance(int16_t(std::clamp(v, -1, 101)));
            // The call sets ok anew, so a bad text in one box does not keep the other chance from
            // being stored.
            v = GetDlgItemInt(dlg, 1193, &ok);
            if (ok) SetMineArmingChance(int16_t(std::clamp(v, -1, 101)));
            EndBuilderDialog(dlg, 1);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

// ---- Building them ----------------------------------------------------------------------------------
namespace {

// Builds a labelled edit of several lines with a length limit; used for the mission description.
DlgControl Multi(int32_t id, const char* label, int32_t maxLen) {
    DlgControl c = Ctl(id, CtlKind::Edit, "");
    c.label = label;
    c.multiLine = true;
    c.maxLen = maxLen;
    c.width = 460.0f;
    return c;
}

}  // namespace

// The ids and ranges here must agree with kWeather, kSupport and MissionSetupInit. In each support
// row the first two pairs are Axis and the last two Allied, as the heading above them says.
int32_t RunMissionSetupDialog() {
    DlgControl title = Edit(1010, "Title:", 380.0f);
    // Limits the title's length as it is typed; the description gets its own limit through Multi.
    title.maxLen = int32_t(kDialogTitleLimit);
    return RunDialog(119, "Mission Setup", MissionSetupDlgProc,
                     {title,
                      Edit(1215, "Start time:", 40.0f), UpDown(1216, 1215, 1, 12),
                      Radio(1057, "AM", 1, true), Radio(1058, "PM", 1, true),
                      Edit(1233, "Month:", 40.0f, true), UpDown(1234, 1233, 1, 12),
                      Edit(1235, "Year:", 50.0f, true), UpDown(1236, 1235, 1940, 1945),
                      Label("Weather chances"),
                      Edit(1207, "Clear:", 40.0f), UpDown(1237, 1207, 0, 100),
                      Edit(1209, "Storm:", 40.0f, true), UpDown(1238, 1209, 0, 100),
                      Edit(1211, "Rain:", 40.0f, true), UpDown(1239, 1211, 0, 100),
                      Edit(1213, "Snow:", 40.0f, true), UpDown(1240, 1213, 0, 100),
                      Label("Support           Axis: percent, attacks          Allied: percent, attacks"),
                      Edit(1195, "Artillery:", 40.0f), UpDown(1196, 1195, 0, 100),
                      Edit(1219, "", 30.0f, true), UpDown(1220, 1219, 0, 10),
                      Edit(1201, "  ", 40.0f, true), UpDown(1202, 1201, 0, 100),
                      Edit(1225, "", 30.0f, true), UpDown(1226, 1225, 0, 10),
                      Edit(1197, "Mortar:   ", 40.0f), UpDown(1198, 1197, 0, 100),
                      Edit(1221, "", 30.0f, true), UpDown(1222, 1221, 0, 10),
                      Edit(1203, "  ", 40.0f, true), UpDown(1204, 1203, 0, 100),
                      Edit(1227, "", 30.0f, true), UpDown(1228, 1227, 0, 10),
                      Edit(1199, "Air:      ", 40.0f), UpDown(1200, 1199, 0, 100),
                      Edit(1223, "", 30.0f, true), UpDown(1224, 1223, 0, 10),
                      Edit(1205, "  ", 40.0f, true), UpDown(1206, 1205, 0, 100),
                      Edit(1229, "", 30.0f, true), UpDown(1230, 1229, 0, 10),
                      Multi(1108, "Mission Description", int32_t(kDialogTextLimit)),
                      Button(1114, "&Done")});
}

// The limit's up-down runs from 0 to 1000, as in WM_INITDIALOG, which also fills the nation box
// and the token list.
int32_t RunMissionCompletionDialog() {
    return RunDialog(122, "Mission Completion Parameters ", MissionCompletionDlgProc,
                     {Combo(1014, "Victory Perspective"),
                      Check(1102, "Turn Limit"), Edit(1161, "", 50.0f, true), UpDown(1162, 1161, 0, 1000),
                      Check(1104, "Secure Area"), Check(1103, "Leave Map", true),
                      List(1182, "Token ID - Condition - Cause", 460.0f),
                      Button(1114, "&Done")});
}

// Replacements is the first row of kPercents and Weapons Locker the third, hence the jump from
// 1192 to 1195.
int32_t RunMissionAccountingDialog() {
    return RunDialog(143, "Mission Accounting", MissionAccountingDlgProc,
                     {Label("Replacements"), Edit(1191, "Percentage ", 40.0f), UpDown(1192, 1191, 0, 100),
                      Label("Weapons Locker"), Edit(1195, "Percentage ", 40.0f), UpDown(1196, 1195, 0, 100),
                      Button(1114, "&Done")});
}

// "Activation" edits the detonation chance and "Placement" the arming chance, as LandMineDlgProc
// loads and stores them.
int32_t RunLandMineDialog() {
    return RunDialog(126, "Land Mine Percentages", LandMineDlgProc,
                     {Edit(1191, "Activation", 40.0f), UpDown(1192, 1191, 0, 100),
                      Edit(1193, "Placement ", 40.0f), UpDown(1194, 1193, 0, 100), Button(1114, "&Done")});
}
