// Character Stats with its outfitting window, and the Weapons Locker.
#include "builder/dlg_stats.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "builder/dialogs.h"
#include "builder/dlg_lists.h"
#include "builder/dlg_store.h"
#include "builder/dlg_template.h"
#include "builder/equipmnu.h"
#include "builder/outfit_window.h"
#include "map/cells.h"
#include "map/characters.h"
#include "platform/platform.h"
#include "records/pools.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/mesh.h"
#include "sprite/cursor.h"

using namespace dlgt;

namespace {

// Runs two modal dialogs: one edits the soldier on the current cell, the other the item counts of
// pool 0. Each keeps its working choice in one file-level state object, which its init message
// resets before the controls are filled. Most soldier edits wait in the controls and g_stats until
// button 1114 stores them together, but the encumbrance goes to the soldier at once. The locker
// writes its counts on button 1117, then rebuilds its list, because list lines and box entries are
// turned into master indexes by position.
constexpr int16_t kMostENC = 30;
constexpr int16_t kLockerPool = 0;

// ---- Character Stats ------------------------------------------------------------------------
struct StatsState {
    // Stays -1 when the cell holds no soldier; the paths that write to a soldier test it first.
    int32_t c = -1;
    // The cell the soldier was looked up on. RunOutfitting makes it current again before opening
    // its window.
    int16_t x = 0, y = 0, level = 0;
    // Combo choices by index. They are also the fallback Selected returns when a box has no
    // selection, so an unset box stores the old value back.
    int16_t controller = 0, nation = 0, rank = 0, ai = 0, primary = 0, secondary = 0;
    // These follow each click on their check boxes, and StatsDone stores them from here without
    // reading the boxes again.
    int16_t slotMark = 0, medic = 0;
};
StatsState g_stats;

// Fills x, y and level with the dialog's cell even when it returns -1. A soldier standing on the
// cell wins over one who only has it as his second cell.
int32_t SoldierOnCursorCell(int16_t* x, int16_t* y, int16_t* level) {
    DialogCell(x, y, level);
    int32_t c = FindCharacterAtCell(*x, *y, *level);
    if (c < 0) c = FindCharacterBySecondCell(*x, *y, *level);
    return c >= 0 && MsnCharAt(c) ? c : -1;
}

// Held to 0..30 so it can serve as the low end of the encumbrance range: a load of 34 gives 30,
// and the range becomes 30..30.
int16_t Load(int32_t c) { return std::clamp<int16_t>(GetCharLoad(int16_t(c)), 0, kMostENC); }

// The range starts at what he carries, so the capacity offered does not go below his present load.
// Call it again whenever load or capacity changes.
void ShowEncumbrance(BuilderDialog* dlg, int32_t c) {
    SetSpin(dlg, 1214, 1213, Load(c), kMostENC, GetCharENC(int16_t(c)));
}

// In this file DlgCombo's operation 8 reads the selection, 1 selects, 4 appends and 6 empties. A
// negative selection means none and keeps old.
int16_t Selected(BuilderDialog* dlg, int32_t combo, int16_t old) {
    const int32_t sel = DlgCombo(dlg, 8, combo, 0, 0, nullptr);
    return sel >= 0 ? int16_t(sel) : old;
}

void StatsInit(BuilderDialog* dlg) {
    // Must come before FillCharacterControl, which writes the cell into g_stats.
    g_stats = StatsState{};
    FillSoldierList(dlg);
    const int32_t c = FillCharacterControl(dlg, 1161, 0);
    g_stats.c = c;
    // With no soldier only the "&Done" button stays usable, and StatsDone then returns without
    // storing.
    if (c < 0) {
        DisableAllBut(dlg, 1114);
        return;
    }
    const int16_t n = int16_t(c);
    ShowEncumbrance(dlg, c);
    const CharacterStatsChoice shown = CurrentCharacterStats(n);
    g_stats.nation = shown.nation;
    g_stats.controller = shown.controller;
    g_stats.rank = shown.rank;
    g_stats.ai = shown.ai;
    g_stats.primary = shown.primary;
    g_stats.secondary = shown.secondary;
    g_stats.slotMark = shown.slotMark;
    g_stats.medic = shown.medic;
    CheckDlgButton(dlg, 1012, g_stats.medic != 0);
    CheckDlgButton(dlg, 1011, g_stats.slotMark != 0);
    // Puts the ranks of his nation in box 1047. It must precede the rank selection below, whose
    // index counts within that group.
    FillCharacterControl(dlg, 1045, g_stats.nation);
    SetSpin(dlg, 1212, 1211, 0, 100, shown.presence);
    DlgCombo(dlg, 1, 1014, 0, g_stats.controller, nullptr);
    DlgCombo(dlg, 1, 1045, 0, g_stats.nation, nullptr);
    DlgCombo(dlg, 1, 1047, 0, g_stats.rank, nullptr);
    DlgCombo(dlg, 1, 1015, 0, g_stats.ai, nullptr);
    DlgCombo(dlg, 1, 1017, 0, g_stats.primary, nullptr);
    DlgCombo(dlg, 1, 1018, 0, g_stats.secondary, nullptr);
    DlgSpin(dlg, 4, 1212, 1211, 0, 0, 0);
}

// Reads the combos afresh, with g_stats as fallback, and stores everything in one call. The
// presence is clamped to 0..100 by StoreCharacterStats.
void StatsDone(BuilderDialog* dlg) {
    if (g_stats.c < 0) return;
    CharacterStatsChoice s;
    s.nation = Selected(dlg, 1045, g_stats.nation);
    s.controller = Selected(dlg, 1014, g_stats.controller);
    s.rank = Selected(dlg, 1047, g_stats.rank);
    s.ai = Selected(dlg, 1015, g_stats.ai);
    s.primary = Selected(dlg, 1017, g_stats.primary);
    s.secondary = Selected(dlg, 1018, g_stats.secondary);
    s.presence = DlgSpin(dlg, 6, 1212, 1211, 0, 0, 0);
    s.slotMark = g_stats.slotMark;
    s.medic = g_stats.medic;
    StoreCharacterStats(int16_t(g_stats.c), s);
}

void RunOutfitting(BuilderDialog* dlg) {
    // The lambda captures this copy by value, so the cell, the soldier and the pending choices do
    // not depend on what happens to g_stats while the window is up.
    const StatsState keep = g_stats;
    RunNestedModal(dlg, [keep, dlg] {
        SetCurrentCell(keep.x, keep.y, keep.level);
        RunOutfittingWindow(int16_t(keep.c));
        // Brings back the choices made before the window opened; they have not been stored on the
        // soldier yet.
        g_stats = keep;
        // The kit may weigh more now: the encumbrance's low end follows.
        if (keep.c >= 0) ShowEncumbrance(dlg, keep.c);
    });
}

}  // namespace

// Whatever the control id, this looks the soldier up again and updates the cell in g_stats. It
// does not set g_stats.c; StatsInit does that from the result.
int32_t FillCharacterControl(BuilderDialog* dlg, int32_t controlId, int32_t value) {
    int16_t x = 0, y = 0, level = 0;
    const int32_t c = SoldierOnCursorCell(&x, &y, &level);
    g_stats.x = x;
    g_stats.y = y;
    g_stats.level = level;
    if (controlId == 1161) {
        SetDlgItemText(dlg, 1161, c >= 0 ? std::to_string(c) : std::string());
    } else if (controlId == 1045) {
        DlgCombo(dlg, 6, 1047, 0, 0, nullptr);
        // Without a list slot for 1047 the rank box stays empty.
        const int32_t slot = FindDlgList(1047);
        if (slot >= 0) {
            const DlgListSlot& ranks = DlgListTable[slot];
            int32_t group = 0;
            // The rank list holds all groups in a row, parted by entries of a single space. With
            // "A", "B", " ", "C" and value 1, the separator raises group to 1 and only "C" is
            // added.
            for (int i = 0; i < ranks.count && i <= 200; ++i) {
                if (std::strcmp(ranks.entries[i].text, " ") == 0) {
                    ++group;
                    continue;
                }
                if (group == value) DlgCombo(dlg, 4, 1047, 0, 0, ranks.entries[i].text);
            }
        }
    }
    return c;
}

intptr_t CharacterStatsDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    switch (msg) {
    case plat::WM_INITDIALOG:
        StatsInit(dlg);
        return 1;
    case plat::WM_CLOSE:
        return 1;   // "&Done" is the only way out
    case plat::WM_VSCROLL:
        if (g_stats.c < 0) return 1;
        if (lparam == 1212) DlgSpin(dlg, 6, 1212, 1211, 0, 0, 0);
        if (lparam == 1214) {
            // Written straight to the soldier, then shown again from the stored value with the low
            // end worked out anew.
            SetCharENC(int16_t(g_stats.c), int16_t(DlgSpin(dlg, 6, 1214, 1213, 0, 0, 0)));
            ShowEncumbrance(dlg, g_stats.c);
        }
        return 1;
    case plat::WM_COMMAND: {
        const int32_t id = CommandId(wparam);
        switch (id) {
        case 1014:
            g_stats.controller = Selected(dlg, 1014, g_stats.controller);
            return 1;
        case 1047:
            g_stats.rank = Selected(dlg, 1047, g_stats.rank);
            return 1;
        case 1045: {
            const int16_t nation = Selected(dlg, 1045, g_stats.nation);
            // Picking the same nation again must not disturb the rank. For a new one the old rank
            // index would point into another group, so the box is refilled and the rank goes back
            // to its first entry.
            if (nation != g_stats.nation) {
                g_stats.nation = nation;
                FillCharacterControl(dlg, 1045, nation);
                DlgCombo(dlg, 1, 1047, 0, 0, nullptr);
                g_stats.rank = 0;
            }
            return 1;
        }
        case 1011:
            g_stats.slotMark = IsDlgButtonChecked(dlg, 1011) ? 1 : 0;
            return 1;
        case 1012:
            g_stats.medic = IsDlgButtonChecked(dlg, 1012) ? 1 : 0;
            return 1;
        case 1211:
            if (CommandCode(wparam) == EN_CHANGE) ValidateSpinBothEnds(dlg, 1212, 1211);
            return 1;
        case 1213:
            if (CommandCode(wparam) == EN_CHANGE && g_stats.c >= 0) {
                // A typed capacity counts as a scroll to it would: the only
                // other way in is the up-down, and "&Done" does not store it.
                ValidateSpinBothEnds(dlg, 1214, 1213);
                // Reads the position only after the validation above has dealt with the typed
                // text.
                SetCharENC(int16_t(g_stats.c), int16_t(DlgItem(dlg, 1214)->pos));
            }
            return 1;
        case 1115:
            if (g_stats.c >= 0) RunOutfitting(dlg);
            return 1;
        case 1114:
            // Stores before the redraw, so the screen is drawn from the new values.
            StatsDone(dlg);
            CursorRefreshScreen();
            EndBuilderDialog(dlg, 1);
            return 1;
        default:
            return 0;   // Esc does nothing
        }
    }
    default:
        return 0;
    }
}

// ---- Weapons Locker -----------------------------------------------------------------------------
namespace {

struct LockerState {
    // Negative until an item is chosen; LockerSet does nothing while category is.
    int16_t category = -1, def = -1;
    int32_t chosen = -1;                // entry of the item box
    std::vector<int16_t> boxMasters;    // item box entry -> master index
    std::vector<int16_t> lineMasters;   // locker line -> master index
};
LockerState g_locker;

// Use ammo only when this returns true: a category other than firearms leaves it untouched, and a
// firearm whose ammunition has no definition may still write it.
bool IsFirearmWithAmmo(int16_t category, int16_t def, int16_t* ammo) { return LockerFirearmAmmo(category, def, ammo); }

std::string MasterName(int16_t category, int16_t def) {
    // Starts empty, so a lookup that writes nothing yields an empty name.
    char name[kEquipNameSize] = "";
    GetItemName(category, def, name, sizeof name);
    return name;
}

// Shows the counts from the pool, held to the spin's 0..100: 130 items show as 100. An item
// without ammunition shows 0 rounds.
void ShowChoice(BuilderDialog* dlg) {
    const int16_t q = PoolGetCount(kLockerPool, g_locker.category, g_locker.def);
    int16_t ammo = -1;
    const bool firearm = IsFirearmWithAmmo(g_locker.category, g_locker.def, &ammo);
    DlgSpin(dlg, 2, 1192, 1191, 0, std::clamp<int16_t>(q, 0, 100), 0);
    DlgSpin(dlg, 2, 1194, 1193, 0, firearm ? std::clamp<int16_t>(PoolGetCount(kLockerPool, kCatAmmo, ammo), 0, 100) : 0, 0);
    // Operation 4 enables the ammunition spin and its label 1120, 3 disables them.
    DlgSpin(dlg, firearm ? 4 : 3, 1194, 1193, 1120, 0, 0);
}

// Both the item box and the locker list end up here. An entry outside the box, such as -1 for no
// selection, changes nothing.
void Choose(BuilderDialog* dlg, int32_t entry) {
    if (entry < 0 || size_t(entry) >= g_locker.boxMasters.size()) return;
    // Set before the combo selection moves, so a 1049 command arriving for that entry finds it
    // already chosen and stops.
    g_locker.chosen = entry;
    GetMasterListEntry(g_locker.boxMasters[size_t(entry)], &g_locker.category, &g_locker.def);
    DlgCombo(dlg, 1, 1049, 0, entry, nullptr);
    ShowChoice(dlg);
}

void LockerSet(BuilderDialog* dlg) {
    if (g_locker.category < 0) return;
    // The ammunition value is passed for every item; SetLockerCounts uses it only for a firearm
    // with ammunition.
    SetLockerCounts(g_locker.category, g_locker.def, DlgSpin(dlg, 6, 1192, 1191, 0, 0, 0),
                    DlgSpin(dlg, 6, 1194, 1193, 0, 0, 0));
    // A count that reached or left 0 removes or adds a line. ShowChoice then reads the pool again,
    // since a full pool may have taken fewer than asked.
    FillLockerControl(dlg, 1184);
    ShowChoice(dlg);
}

}  // namespace

std::string LockerLine(int16_t master) {
    int16_t category = -1, def = -1;
    if (GetMasterListEntry(master, &category, &def) != 1 || category == kCatAmmo || category <= 0) return {};
    const int16_t q = PoolGetCount(kLockerPool, category, def);
    const std::string name = MasterName(category, def);
    char qty[32];
    std::snprintf(qty, sizeof qty, "[Qty %2hd]", q);
    int16_t ammo = -1;
    if (IsFirearmWithAmmo(category, def, &ammo)) {
        const int16_t n = PoolGetCount(kLockerPool, kCatAmmo, ammo);
        // A firearm stays listed while either the weapon or its rounds are in stock, so rounds
        // without a weapon can still be seen.
        if (q == 0 && n == 0) return {};
        char rounds[300];
        std::snprintf(rounds, sizeof rounds, "[%s X %3hd]", MasterName(kCatAmmo, ammo).c_str(), n);
        // With tab stops every 8 characters the quantity starts at column 24: a 5-letter name
        // takes three tabs (8, 16, 24), a 10-letter one two (16, 24), a 20-letter one a single
        // tab.
        return name + "\t" + (name.size() < 8 ? "\t" : "") + (name.size() < 16 ? "\t" : "") + qty + "\t" + rounds;
    }
    if (q == 0) return {};
    return name + "\t" + (name.size() < 8 ? "\t" : "") + (name.size() < 18 ? "\t" : "") + qty;
}

int32_t FillLockerControl(BuilderDialog* dlg, int32_t controlId) {
    int32_t lines = 0;
    const int16_t count = GetMasterCount();
    if (controlId == 1049) {
        DlgCombo(dlg, 6, 1049, 0, 0, nullptr);
        g_locker.boxMasters.clear();
        // Reuses the slot already holding 1049, else takes the first with id 0. With none free the
        // box is still filled and only the table is skipped.
        int32_t slot = FindDlgList(1049);
        for (int s = 0; slot < 0 && s < kDlgListSlots; ++s)
            if (DlgListTable[s].id == 0) slot = s;
        if (slot >= 0) {
            DlgListTable[slot].id = 1049;
            DlgListTable[slot].count = 0;
        }
        for (int16_t m = 0; m < count; ++m) {
            int16_t category = -1, def = -1;
            if (GetMasterListEntry(m, &category, &def) != 1 || category == kCatAmmo) continue;
            const std::string name = MasterName(category, def);
            DlgCombo(dlg, 4, 1049, 0, 0, name.c_str());
            // Pushed once for each entry added, so the position in the box is the position here.
            // Skipped master entries make the two numberings differ.
            g_locker.boxMasters.push_back(m);
            // The table stops at its capacity while the box goes on filling.
            if (slot >= 0 && DlgListTable[slot].count < kDlgListEntries) {
                DlgListEntry& e = DlgListTable[slot].entries[DlgListTable[slot].count++];
                std::snprintf(e.text, sizeof e.text, "%s", name.c_str());
                e.category = category;
                e.definition = def;
            }
            ++lines;
        }
    } else if (controlId == 1184) {
        DlgList(dlg, 5, 1184, 0, 0, nullptr);
        g_locker.lineMasters.clear();
        for (int16_t m = 0; m < count; ++m) {
            const std::string line = LockerLine(m);
            if (line.empty()) continue;
            DlgList(dlg, 4, 1184, 0, 0, line.c_str());
            g_locker.lineMasters.push_back(m);
            ++lines;
        }
    }
    // One more than the lines added, so an unknown control id gives 1.
    return lines + 1;
}

intptr_t WeaponsLockerDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    // The spin handling sees each message first; what it handles does not reach the switch.
    if (SpinDialogMessage(dlg, msg, wparam, lparam)) return 1;
    switch (msg) {
    case plat::WM_INITDIALOG:
        g_locker = LockerState{};
        FillLockerControl(dlg, 1049);
        FillLockerControl(dlg, 1184);
        SetSpin(dlg, 1192, 1191, 0, 100, 0);
        SetSpin(dlg, 1194, 1193, 0, 100, 0);
        DlgSpin(dlg, 4, 1192, 1191, 0, 0, 0);
        // Nothing chosen yet: no firearm whose rounds could be set.
        DlgSpin(dlg, 3, 1194, 1193, 1120, 0, 0);
        return 1;
    case plat::WM_COMMAND: {
        const int32_t id = CommandId(wparam);
        switch (id) {
        case 1049: {
            const int32_t sel = DlgCombo(dlg, 8, 1049, 0, 0, nullptr);
            // Choosing the current entry again leaves quantities that were typed but not yet set.
            if (sel != g_locker.chosen) Choose(dlg, sel);
            return 1;
        }
        case 1184: {
            const int32_t line = DlgList(dlg, 3, 1184, 0, 0, nullptr);
            if (line < 0 || size_t(line) >= g_locker.lineMasters.size()) return 1;
            // Goes from line to master index to box entry, as the list shows only what is in stock
            // while the box offers every item.
            const auto at = std::find(g_locker.boxMasters.begin(), g_locker.boxMasters.end(),
                                      g_locker.lineMasters[size_t(line)]);
            if (at != g_locker.boxMasters.end()) Choose(dlg, int32_t(at - g_locker.boxMasters.begin()));
            return 1;
        }
        case 1117:
            LockerSet(dlg);
            return 1;
        case 1114:
        // Esc closes like "&Done" here. Counts go to the pool only through "&Set", so unset edits
        // are dropped.
        case plat::IDCANCEL:
            EndBuilderDialog(dlg, 1);
            return 1;
        default:
            return 0;
        }
    }
    default:
        return 0;
    }
}

// ---- Building them -------------------------------------------------------------------------------
int32_t RunCharacterStatsDialog() {
    DlgControl replacement = Check(1011, "Campaign Replacement", true);
    replacement.visible = false;   // hidden in the dialog's template
    // The 0 to 30 given to up-down 1214 is only its starting range; StatsInit raises the low end
    // to the soldier's load.
    return RunDialog(102, "Character Stats", CharacterStatsDlgProc,
                     {ReadOnly(Edit(1161, "Character ID      ", 40.0f)), replacement, Check(1012, "Field Medic", true),
                      Edit(1211, "Percentage        ", 40.0f), UpDown(1212, 1211, 0, 100),
                      Edit(1213, "Encumbrance", 40.0f, true), UpDown(1214, 1213, 0, 30),
                      Combo(1014, "Controller        ", true),
                      Combo(1045, "Nationality       "),
                      Combo(1047, "Rank              "),
                      Combo(1015, "Artificial Intelligence ", true),
                      Combo(1017, "Primary Training  "),
                      Combo(1018, "SecondaryTraining "),
                      Button(1115, "&Outfitting"), Button(1114, "&Done", true)});
}

int32_t RunWeaponsLockerDialog() {
    DlgControl list = List(1184, "Items in Locker", 560.0f);
    // LockerLine counts its tabs for this step; change them together or the columns no longer line
    // up.
    list.tabStep = 8;
    DlgControl ammoLabel = Ctl(1120, CtlKind::Static, "Ammo");
    ammoLabel.sameLine = true;
    return RunDialog(136, "Weapons Locker", WeaponsLockerDlgProc,
                     {Combo(1049, "Selected Item"),
                      Edit(1191, "Quantity", 40.0f), UpDown(1192, 1191, 0, 100),
                      ammoLabel, Edit(1193, "", 40.0f, true), UpDown(1194, 1193, 0, 100),
                      Button(1117, "&Set", true),
                      list,
                      Button(1114, "&Done")});
}

void ResetStatsDialogsForTests() {
    g_stats = StatsState{};
    g_locker = LockerState{};
}
KEZ_REGISTER_TEST_RESET(g_statsDialogsResetRegistered, Builder, &ResetStatsDialogsForTests);
