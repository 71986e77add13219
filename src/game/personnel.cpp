/*
 * Runs two menu-driven screens: the record of one soldier, split into statistics, weapons and
 * equipment pages, and a scrolling table of soldiers. Both read their soldier through a Shown,
 * which settles whether the figures come from a mission slot or a roster record. An opening stores
 * its arguments in g_record or g_admin, loads the menu, fills lists and item attributes, then
 * loops over MenuUpdate and hands each click to a handler until one asks to close. The setup and
 * click code read those two globals, so they must be set first. The functions before the screens
 * only compute values and touch no menu.
 */
#include "game/personnel.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "core/log.h"
#include "core/texts.h"
#include "display/movie.h"
#include "display/palette.h"
#include "display/ports.h"
#include "game/encyclopedia.h"
#include "game/gameflow.h"
#include "game/screen_support.h"
#include "game/screens.h"
#include "game/screens_between.h"
#include "menu/menu.h"
#include "platform/platform.h"
#include "records/items.h"
#include "records/roster.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/admin.h"
#include "rules/equipment.h"
#include "rules/mesh.h"
#include "rules/platoon.h"
#include "rules/rules.h"
#include "rules/stats.h"
#include "sprite/cursor.h"

namespace {
// Damage from this value up picks the dead portrait. FillAdminTable tests the same limit with a
// literal 100, so the two must change together.
constexpr int16_t kDead = 100;
// Body-area bits 2, 4, 8, 16, 32 and the items that mark them.
constexpr int16_t kAreaBit[5] = {8, 4, 32, 16, 2};   // items 7, 8, 9, 10, 11
}  // namespace

// The limit is inclusive: 39 passes in modes 1 and 2, 40 only for a roster record. A pass proves
// the range alone; ShowPersonnelRecord still looks the record up before opening.
bool PersonnelSoldierAccepted(int16_t soldier, int16_t mode) {
    // Modes 1 and 2 index the 40 side records or mission slots; 40 would be
    // one past them.
    return soldier >= 0 && soldier <= (mode == 1 || mode == kPersonnelMissionSlot ? 39 : 40);
}

// Rank 3 gives image 44 and text 3 for nation 1, but image 35 and text 22 for nation 0. On false
// both outputs are left untouched, so a caller must test the result before using them.
bool RankInsignia(int16_t nation, int16_t rank, int16_t* image, int16_t* text) {
    if (nation == 1) {
        *image = int16_t(41 + rank);
        *text = rank;
        return true;
    }
    if (nation == 0) {
        *image = int16_t(32 + rank);
        *text = int16_t(19 + rank);
        return true;
    }
    return false;
}

// Clears counts itself, so the caller may pass an uninitialised array. Slots holding 4, 4 and 0
// give counts[4] = 2, counts[0] = 1 and a result of 2, since the result counts different codes and
// not awards.
int16_t CountAwards(const int16_t awards[kAwardSlots], int16_t counts[kAwardCodes]) {
    for (int c = 0; c < kAwardCodes; ++c) counts[c] = 0;
    int16_t kinds = 0;
    for (int s = 0; s < kAwardSlots; ++s) {
        const int16_t c = awards[s];
        if (c < 0 || c >= kAwardCodes) continue;
        // The old value is tested before the increment takes hold, so a code adds to kinds only
        // the first time it turns up.
        if (counts[c]++ == 0) ++kinds;
    }
    return kinds;
}

// Portraits lie three images apart. Portrait 5 gives 15, or 17 once damage reaches kDead; a
// negative portrait falls back on the soldier number, so soldier 7 gives 21.
int16_t AdminPortraitImage(int16_t portrait, int16_t soldier, int16_t damage) {
    const int16_t base = int16_t((portrait >= 0 ? portrait : soldier) * 3);
    return int16_t(base + (damage >= kDead ? 2 : 0));
}

// Each sprite type has three figures from 138 on: type 2 starts at 144 and becomes 145 when bit 1
// is set in hitAreas but not in secondMask. With both masks empty, every shown and treated flag
// keeps its false default.
WoundFigure WoundFigureOf(int16_t spriteType, int16_t hitAreas, int16_t secondMask) {
    WoundFigure w;
    w.figure = int16_t(spriteType * 3 + 138);
    if (hitAreas == 0 && secondMask == 0) return w;
    if ((hitAreas & 1) && !(secondMask & 1)) w.figure = int16_t(spriteType * 3 + 139);
    for (int k = 0; k < 5; ++k) {
        const bool a = hitAreas & kAreaBit[k], b = secondMask & kAreaBit[k];
        // An area shows when either mask has its bit. With hitAreas 12 and secondMask 4, bit 8 (k
        // = 0) is shown as a hit and bit 4 (k = 1) is shown as treated.
        w.shown[k] = (a && !b) || b;
        w.treated[k] = b;
    }
    return w;
}

// ---- The screens --------------------------------------------------------------------------
namespace {

constexpr const char* kMenuMissing = "Unable to open MainMenu";
constexpr const char* kAreaFailed = "Could not set portrait memory pointer";
// Master indexes below this are listed once per soldier; the limit keeps lookups inside the seen
// array.
constexpr int16_t kSeenIndexes = 500;
constexpr int16_t kTabMenu = 20, kFirstTab = 80, kLastTab = 88, kCloseTab = 89;
// Lists 3 to 15 are the columns of one table: entry n of each belongs to the same soldier. They
// must be filled, moved and cut short together.
constexpr int16_t kAdminSoldiers = 3, kAdminFirstList = 3, kAdminLastList = 15, kAdminRows = 4;
constexpr int16_t kAdminButtons = 2;   // items 1 up, 2 close, 3 down
// The record's pages: statistics, weapons (two lists: firearms, melee
// weapons and ammunition; explosives) and equipment (its list and the
// wound figure). Each list has the key of the menu that shows it.
constexpr int16_t kStatsPage = 2, kWeaponsList = 3, kExplosivesList = 4, kEquipmentPage = 5;
constexpr uint8_t kAdminField = 94;
constexpr int16_t kAdminMusic = 20;
// Indexed by award code, so the order of the names must follow codes 0 to 6.
const char* const kAwardVideos[kAwardCodes] = {"bronze.smk",   "silver.smk",  "sercross.smk", "honor.smk",
                                                "purheart.smk", "wwiivic.smk", "afreurp.smk"};

// The record a screen reads: a roster record (mode 0) or a mission slot.
struct Shown {
    // Null when no such soldier was found; the screens test it before reading anything else
    // through a Shown.
    MsnChar* record = nullptr;
    int16_t number = -1;   // roster index or mission slot
    bool mission = false;
};

// The same figure of a mission slot or of a roster record.
using Reader = int16_t (*)(int16_t);
// Both readers take the same number, but one reads it as a mission slot and the other as a roster
// index. The mission flag must therefore match the way number was obtained.
int16_t Read(const Shown& s, Reader mission, Reader roster) { return (s.mission ? mission : roster)(s.number); }
int16_t PointsToPromotion(const Shown& s) { return Read(s, ADMIN_PointsToPromotion, ADMIN_RosterPointsToPromotion); }
int16_t WeaponRating(const Shown& s) { return Read(s, GetSoldierWeaponRating, PLATOON_GetWeaponRating); }
int16_t ThrowingRating(const Shown& s) { return Read(s, GetSoldierThrowingRating, PLATOON_GetThrowingRating); }
int16_t FightingRating(const Shown& s) { return Read(s, GetSoldierFightingRating, PLATOON_GetFightingRating); }
int16_t SergeantFlag(const Shown& s) { return Read(s, IsSergeantOrAbove, PLATOON_IsSergeantOrAbove); }
int16_t SkillBand(const Shown& s) { return Read(s, GetSoldierSkillBand, PLATOON_GetSkillBand); }
// The roster branch reads through s.record, so that pointer must be valid here; the mission branch
// needs only the slot number.
int16_t NationOf(const Shown& s) {
    return s.mission ? GetCharNation(s.number) : NationNumberOfBit(s.record->nationBit);
}
int16_t AtLeastZero(int16_t v) { return v < 0 ? int16_t(0) : v; }

void SetNumber(int16_t menu, int16_t item, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(value));
    MenuSetItemText(menu, item, text);
}

// ---- Personnel record -----------------------------------------------------------------------
struct RecordState {
    int16_t soldier = -1;
    int16_t mode = 0;
};
// Outlives the first setup because RecordRightClick builds the screen again from it after the
// encyclopedia closes.
RecordState g_record;

// In mode 1 the stored number is a side, which leads through its team record to a mission slot;
// without a team record the slot is -1. Modes 0 and 2 use the stored number directly.
Shown RecordShown() {
    Shown s;
    if (g_record.mode == 1) {
        const TeamRecord* t = TeamAt(g_record.soldier);
        s.number = t ? t->soldier : int16_t(-1);
        s.record = MsnCharAt(s.number);
        s.mission = true;
    } else if (g_record.mode == kPersonnelMissionSlot) {
        s.number = g_record.soldier;
        s.record = MsnCharAt(s.number);
        s.mission = true;
    } else {
        s.number = g_record.soldier;
        s.record = PlatoonAt(s.number);
    }
    return s;
}

// Shows one page of the record: menus 2 to 5 hidden first.
enum class Page { Statistics, Weapons, Equipment };

// The menus' own shown attributes are the only memory of the current page. The weapons page is
// recognised by its first list alone, as ShowPage shows both lists together, and equipment is what
// remains.
Page ShownPage() {
    int16_t on = 0;
    if (MenuGetAttr(kStatsPage, 0, kMenuAttrShown, &on) && on) return Page::Statistics;
    if (MenuGetAttr(kWeaponsList, 0, kMenuAttrShown, &on) && on) return Page::Weapons;
    return Page::Equipment;
}

// Every tab is first switched off and stripped of its selected sprite, so nothing of the previous
// page's state lingers before the current page's tabs are set.
void UpdateTabs() {
    for (int16_t t = kFirstTab; t <= kLastTab; ++t) {
        MenuSetAttr(kTabMenu, t, kAttrEnabled, 0);
        MenuSetAttr(kTabMenu, t, kAttrSprite, -1);
    }
    struct Tabs {
        std::initializer_list<int16_t> enabled, selected;
    };
    // Indexed by the numeric value of Page, so the rows must stay in the order of that enum. Each
    // selected tab also stands in its row's enabled list.
    static const Tabs kTabs[3] = {{{80, 85, 86, 87, 88}, {80}}, {{80, 81, 86, 87, 88}, {81, 86}}, {{80, 81, 82, 83, 88}, {83, 88}}};
    const Tabs& tabs = kTabs[int(ShownPage())];
    for (int16_t t : tabs.enabled) MenuSetAttr(kTabMenu, t, kAttrEnabled, 1);
    for (int16_t t : tabs.selected) {
        // The selected look is the image after the tab's kAttrSprite2 image: a base of 50 would
        // give 51.
        int16_t base = -1;
        MenuGetAttr(kTabMenu, t, kAttrSprite2, &base);
        MenuSetAttr(kTabMenu, t, kAttrSprite, int16_t(base + 1));
    }
    MenuInvalidate(kTabMenu, -98);
}

// Hides all four page menus before showing any, since the weapons page needs two of them.
// UpdateTabs has to come last because it finds the page from the shown attributes set here.
void ShowPage(Page page) {
    for (int16_t m = kStatsPage; m <= kEquipmentPage; ++m) MenuSetAttr(m, 0, kMenuAttrShown, 0);
    switch (page) {
        case Page::Statistics: MenuSetAttr(kStatsPage, 0, kMenuAttrShown, 1); break;
        case Page::Weapons:
            MenuSetAttr(kWeaponsList, 0, kMenuAttrShown, 1), MenuSetAttr(kExplosivesList, 0, kMenuAttrShown, 1);
            break;
        case Page::Equipment: MenuSetAttr(kEquipmentPage, 0, kMenuAttrShown, 1); break;
    }
    UpdateTabs();
    MenuInvalidate(-99, -99);
}

// The arrows of a list: up unless at its top or unable to scroll, down
// unless at its bottom or unable to scroll. A list with one entry left
// below its rows answers -2 and still scrolls once: without that the last
// item a soldier carries could never be brought into view.
struct ListArrows {
    // The menu number doubles as the key of the list it shows; rows is how many entries are
    // visible at once.
    int16_t menu, rows, up, down;
};
constexpr ListArrows kRecordLists[3] = {{kWeaponsList, 4, 5, 6}, {kExplosivesList, 3, 4, 5}, {kEquipmentPage, 3, 4, 5}};

// Nothing else refreshes the record's arrows, so this must follow the filling of a list and every
// scroll of it.
void UpdateArrows(const ListArrows& a) {
    const int16_t down = MenuListCanScroll(0, a.menu, a.rows);
    MenuSetAttr(a.menu, a.up, kAttrEnabled, MenuListCanScroll(1, a.menu, a.rows) == 1 ? 1 : 0);
    MenuSetAttr(a.menu, a.down, kAttrEnabled, down == 1 || down == -2 ? 1 : 0);
}

// One category's items of the soldier into list `key`; false once an
// append failed (the list ends there).
bool FillCategory(const Shown& s, int16_t key, int16_t category) {
    // Three carried pieces of one master item become a single entry with quantity 3, because
    // repeats are skipped here and the quantity is counted separately.
    bool seen[kSeenIndexes] = {};
    const int16_t count = s.mission ? CountCarriedItems(s.number) : PLATOON_CountItems(s.number);
    for (int16_t n = 1; n <= count; ++n) {
        int16_t master = -1, item = -1;
        // A mission slot yields item instances, which must be turned into master indexes; a roster
        // record yields master indexes directly.
        if (s.mission) {
            item = GetNthCarriedItem(s.number, n);
            master = item >= 0 ? GetItemMasterIndex(item) : int16_t(-1);
        } else {
            master = PLATOON_GetNthItem(s.number, n);
        }
        int16_t cat = -1, def = -1;
        if (master < 0 || GetMasterListEntry(master, &cat, &def) != 1 || cat != category) continue;
        if (GetItemArea(cat, def) < 1) continue;
        // Indexes past the array skip the duplicate check and are listed each time they occur.
        if (master < kSeenIndexes) {
            if (seen[master]) continue;
            seen[master] = true;
        }
        MenuListEntry e;
        MenuListEntryInit(&e);
        e.listKey = key;
        e.icon = int16_t(236 + master);
        e.quantity = s.mission ? CountCarriedItemsOfCategory(s.number, cat, def) : PLATOON_CountItemOf(s.number, master);
        // RecordRightClick reads this back to learn which item a clicked row stands for.
        e.data = master;
        // Only a mission item has an instance with a state. The first piece found sets the remap
        // for the whole entry, as later pieces of the same master are skipped; roster items get 0.
        const ItemInstance* it = s.mission ? ItemAt(item) : nullptr;
        e.iconRemap = it ? it->state : int16_t(0);
        GetItemName(cat, def, e.text, sizeof e.text);
        std::snprintf(e.columnText[0], sizeof e.columnText[0], "%d", int(e.quantity));
        if (!MenuListAdd(&e)) return false;
    }
    return true;
}

void FillItemLists(const Shown& s) {
    // The three categories share one list in this order, so a failed append ends the loop. The
    // other two lists are still attempted.
    for (int16_t cat : {kCatFirearms, kCatMelee, kCatAmmo})
        if (!FillCategory(s, kWeaponsList, cat)) break;
    FillCategory(s, kExplosivesList, kCatExplosives);
    FillCategory(s, kEquipmentPage, kCatEquipment);
    // Rows are filled only after all entries have been appended.
    for (const ListArrows& a : kRecordLists) MenuListFillRows(a.menu, a.rows);
}

void FillStatistics(const Shown& s, int16_t nation) {
    const MsnChar& c = *s.record;
    const int16_t portrait = c.portrait >= 0 ? int16_t(c.portrait * 3) : int16_t(s.number * 3 + 3);
    MenuSetAttr(kStatsPage, 1, kAttrSpriteArea, 1);
    MenuSetAttr(kStatsPage, 1, kAttrSprite, portrait);
    // One byte longer than the field and zeroed, so a name that fills the whole field still ends
    // in a null.
    char name[sizeof c.name + 1] = {};
    std::memcpy(name, c.name, sizeof c.name);
    MenuSetItemText(kStatsPage, 2, name);
    SetNumber(kStatsPage, 15, AtLeastZero(PointsToPromotion(s)));
    SetNumber(kStatsPage, 16, c.ENC);
    // The rolled words in the order the roll fills them: BS, INT, AG, BSINT, ER.
    SetNumber(kStatsPage, 17, c.AG);
    SetNumber(kStatsPage, 18, c.ER);
    SetNumber(kStatsPage, 19, WeaponRating(s));
    SetNumber(kStatsPage, 20, ThrowingRating(s));
    SetNumber(kStatsPage, 21, FightingRating(s));
    SetNumber(kStatsPage, 22, c.BSINT);
    // Any answer other than 1, a negative one included, is shown as 0.
    SetNumber(kStatsPage, 23, SergeantFlag(s) == 1 ? 1 : 0);
    SetNumber(kStatsPage, 24, c.MR);
    // The two penalties are added and capped for display: 7 and 5 show as 10.
    SetNumber(kStatsPage, 25, std::min(c.penalty + c.woundPenalty, 10));
    // Item 26 carries a different figure by source: bonus points for a mission slot, promotion
    // points for a roster record, which also changes the help text on item 14.
    if (s.mission) {
        SetNumber(kStatsPage, 26, c.bonusPoints);
    } else {
        SetNumber(kStatsPage, 26, c.promotionPoints);
        std::string help;
        if (GetTextString(271, &help)) MenuSetItemHelp(kStatsPage, 14, help.c_str());
    }
    MenuSetAttr(kEquipmentPage, 6, kAttrSprite2, int16_t(c.spriteType * 3 + 138));

    int16_t rank = c.rank, shownNation = nation;
    // Mission slot 24 in stage 14 of a campaign or scenario is shown with image 58 and text 17,
    // whatever its record holds. Only the local copies change.
    if ((g_GameMode == kModeCampaign || g_GameMode == kModeScenario) && g_CampaignStage == 14 && s.mission &&
        s.number == 24)
        shownNation = 1, rank = 17;
    int16_t image = -1, text = -1;
    if (RankInsignia(shownNation, rank, &image, &text)) {
        MenuSetAttr(kStatsPage, 30, kAttrSprite, image);
        std::string help;
        if (GetTextString(text, &help)) MenuSetItemHelp(kStatsPage, 30, help.c_str());
    } else {
        MenuSetAttr(kStatsPage, 30, kAttrSprite, -1);
    }
}

void FillServiceAndAwards(const MsnChar& c) {
    const struct {
        // Stored codes become text numbers by a fixed offset: squad 2 reads text 40, and class 1
        // reads text 29.
        int16_t item, text;
    } service[3] = {{32, int16_t(c.squad + 38)}, {35, int16_t(c.primaryClass + 28)}, {38, int16_t(c.secondaryClass + 28)}};
    for (const auto& line : service) {
        std::string text;
        // A text that cannot be fetched ends the loop, so this line and those after it keep what
        // the menu already held.
        if (!GetTextString(line.text, &text)) break;
        MenuSetItemText(kStatsPage, line.item, text.c_str());
    }
    for (int16_t item = 40; item <= 44; ++item) ShowItem(kStatsPage, item, false);
    int16_t counts[kAwardCodes];
    // Only the per-code counts matter here; the number of kinds is dropped.
    CountAwards(c.awards, counts);
    // Code c is shown on item 40 + c with its total, so two slots of code 1 put "2" and the
    // award's name on item 41. A repeated code just sets the same help again.
    for (int slot = 0; slot < kAwardSlots; ++slot) {
        const int16_t code = c.awards[slot];
        if (code < 0 || code >= kAwardCodes) continue;
        std::string name;
        if (!GetTextString(int16_t(65 + code), &name)) break;
        ShowItem(kStatsPage, int16_t(40 + code), true);
        char help[kMenuTextSize];
        std::snprintf(help, sizeof help, "%d %s", int(counts[code]), name.c_str());
        MenuSetItemHelp(kStatsPage, int16_t(40 + code), help);
    }
}

void FillWoundFigure(const MsnChar& c) {
    // All five area items start disabled, so only areas marked in the masks are enabled below.
    for (int16_t item = 7; item <= 11; ++item) MenuSetAttr(kEquipmentPage, item, kAttrEnabled, 0);
    const WoundFigure w = WoundFigureOf(int16_t(c.spriteType), c.hitAreas, c.treatedAreas);
    MenuSetAttr(kEquipmentPage, 6, kAttrSprite, w.figure);
    for (int k = 0; k < 5; ++k) {
        if (!w.shown[k]) continue;
        const int16_t item = int16_t(7 + k);
        int16_t treated = 0;
        // The item's state attribute holds the number of its treated image, and the hit image is
        // the one before it: a state of 200 gives 199 for an untreated hit.
        MenuGetAttr(kEquipmentPage, item, kAttrState, &treated);
        MenuSetAttr(kEquipmentPage, item, kAttrEnabled, 1);
        MenuSetAttr(kEquipmentPage, item, kAttrSprite2, w.treated[k] ? treated : int16_t(treated - 1));
    }
}

// Runs at opening and again after the encyclopedia, so it must rebuild everything from g_record.
// The menu is loaded first because the fill functions write into its items, and arrows are set
// last because they depend on the filled lists.
void SetUpRecord() {
    ShowBusyCursor();
    LoadScreenMenu("cprmenu.mnu", kMenuMissing);
    MenuBuildDrawStack();
    MenuCenterAll();
    MenuListRemove(-1, -1);
    UpdateTabs();
    const Shown s = RecordShown();
    if (!s.record) return;
    const int16_t nation = NationOf(s);
    MenuListRemove(-1, -1);
    FillStatistics(s, nation);
    FillServiceAndAwards(*s.record);
    FillWoundFigure(*s.record);
    FillItemLists(s);
    for (const ListArrows& a : kRecordLists) UpdateArrows(a);
    // One label number per visible row. The -1 entries only pad the three-row lists; the loop
    // stops at rows and does not reach them.
    const int16_t labels[3][4] = {{80, 82, 84, 86}, {94, 96, 98, -1}, {106, 108, 110, -1}};
    for (int l = 0; l < 3; ++l)
        for (int16_t r = 1; r <= kRecordLists[l].rows; ++r)
            MenuSetItemParam(kRecordLists[l].menu, r, 35, labels[l][r - 1], 0);
    if (!MenuSetSpriteArea(1, PortraitSprites())) LOG_ERR(kAreaFailed);
    // List rows are pointed at area 2 only once that area has been set. A failure is logged and
    // the screen opens anyway.
    if (MenuSetSpriteArea(2, WeaponSprites())) {
        for (const ListArrows& a : kRecordLists)
            for (int16_t r = 1; r <= a.rows; ++r) MenuSetAttr(a.menu, r, kAttrSpriteArea, 2);
    } else {
        LOG_ERR(kAreaFailed);
    }
    ShowArrowCursor();
}

// 1 when the record is to close.
int16_t RecordLeftClick(int16_t* menu, int16_t* item) {
    if (!CoreInput.leftReleased) return 0;
    const int16_t m = *menu, i = *item;
    *menu = *item = 0;
    // Clearing the flag uses the click up, so one release cannot act again on the next pass of the
    // loop.
    CoreInput.leftReleased = 0;
    if (m == kTabMenu) {
        if (i == kCloseTab) return 1;
        if (i == 80) ShowPage(Page::Statistics);
        if (i == 81 || i == 82 || i == 85 || i == 86) ShowPage(Page::Weapons);
        if (i == 87 || i == 88) ShowPage(Page::Equipment);
        return 0;
    }
    for (const ListArrows& a : kRecordLists) {
        if (m != a.menu || (i != a.up && i != a.down)) continue;
        // Direction 1 scrolls up and 0 down, the same meaning as in MenuListCanScroll.
        MenuListScroll(i == a.up ? 1 : 0, a.menu, a.rows);
        UpdateArrows(a);
        MenuInvalidate(a.menu, -98);
    }
    return 0;
}

void RecordRightClick(int16_t* menu, int16_t* item) {
    if (!CoreInput.rightReleased) return;
    const int16_t m = *menu, i = *item;
    *menu = *item = 0;
    CoreInput.rightReleased = 0;
    // Any other menu gets 0 rows, which makes the next test turn away every item of it.
    const int16_t rows = m == kWeaponsList ? 4 : (m == kExplosivesList || m == kEquipmentPage) ? 3 : 0;
    if (i < 1 || i > rows) return;
    int16_t entry = 0, master = -1, cat = -1, def = -1;
    MenuGetAttr(m, i, kAttrState, &entry);
    // Entries count from 1, so a smaller state means the row is empty.
    if (entry < 1 || !MenuListGetAttr(m, entry, kListAttrData, &master)) return;
    // Ammunition appears in the weapons list but opens no encyclopedia page.
    if (GetMasterListEntry(master, &cat, &def) != 1 || cat == kCatAmmo) return;
    // The record's menu is unloaded before the encyclopedia runs; SetUpRecord then loads it again
    // and refills it.
    MenuUnload();
    RunWeaponsEncyclopedia(def, cat, 1);
    SetUpRecord();
}

// ---- Administration table -------------------------------------------------------------------
struct AdminState {
    int16_t rosterMode = 1;
    // While nonzero, the arrow buttons scroll the table without changing rememberedRow.
    int16_t keep = 0;
    int16_t count = 32;
    int16_t rememberedRow = 1;   // kept between openings
};
AdminState g_admin;

// Only roster mode 0 reads mission slots. The record can be null, and callers test it before use.
Shown AdminShown(int16_t soldier) {
    Shown s;
    s.number = soldier;
    s.mission = g_admin.rosterMode == 0;
    s.record = s.mission ? MsnCharAt(soldier) : PlatoonAt(soldier);
    return s;
}

void AddNumberRow(int16_t key, int32_t value) {
    MenuListEntry e;
    MenuListEntryInit(&e);
    e.listKey = key;
    std::snprintf(e.text, sizeof e.text, "%d", int(value));
    MenuListAdd(&e);
}

void FillAdminTable() {
    for (int16_t n = 0; n < g_admin.count; ++n) {
        const Shown s = AdminShown(n);
        // Passed-over soldiers leave no entry, so an entry's position is not a soldier number.
        // That is why the number is stored in data.
        if (!s.record || (s.mission && s.record->rosterLink < 0)) continue;
        const MsnChar& c = *s.record;
        MenuListEntry e;
        MenuListEntryInit(&e);
        e.listKey = kAdminSoldiers;
        e.icon = AdminPortraitImage(c.portrait, n, c.damage);
        e.data = n;
        // The precision limits the read to the name field, which need not end in a null.
        std::snprintf(e.text, sizeof e.text, "%.*s", int(sizeof c.name), c.name);
        // The name also stands in the row's first column, where it is read.
        std::snprintf(e.columnText[0], sizeof e.columnText[0], "%.*s", int(sizeof c.name), c.name);
        int16_t counts[kAwardCodes];
        if (CountAwards(c.awards, counts) > 0) e.columnImage[1] = 13;
        // A soldier at the dead limit gets no misconduct icon, whatever the record says.
        if (c.misconduct != 0 && c.damage < 100) e.columnImage[2] = 15;
        const int16_t nation = NationOf(s);
        // Rank 2 gives image 19 for nation 0 and 28 for nation 1; other nations get no rank icon.
        if (nation == 0) e.columnImage[3] = int16_t(17 + c.rank);
        if (nation == 1) e.columnImage[3] = int16_t(26 + c.rank);
        // Leaving before the number rows are added keeps the columns level: no figures are added
        // for a soldier who has no entry.
        if (!MenuListAdd(&e)) break;
        // Bonus points come from the linked roster record, even for a mission slot. A roster
        // record without a link stands for itself, and a link that finds nothing shows 0.
        const MsnChar* linked = c.rosterLink >= 0 ? PlatoonAt(c.rosterLink) : (s.mission ? nullptr : &c);
        // Every soldier must add exactly one row to each key from 4 to 15. A skipped row would
        // move all later figures onto the wrong soldier.
        AddNumberRow(4, AtLeastZero(PointsToPromotion(s)));
        AddNumberRow(5, c.ENC);
        AddNumberRow(6, c.AG);
        AddNumberRow(7, c.ER);
        AddNumberRow(8, AtLeastZero(WeaponRating(s)));
        AddNumberRow(9, AtLeastZero(ThrowingRating(s)));
        AddNumberRow(10, AtLeastZero(FightingRating(s)));
        AddNumberRow(11, c.BSINT);
        AddNumberRow(12, AtLeastZero(SergeantFlag(s)));
        AddNumberRow(13, c.MR);
        AddNumberRow(14, AtLeastZero(SkillBand(s)));
        AddNumberRow(15, linked ? linked->bonusPoints : 0);
    }
}

// Asks the soldier list alone, since all the columns scroll in step.
void UpdateAdminArrows() {
    const int16_t down = MenuListCanScroll(0, kAdminSoldiers, kAdminRows);
    MenuSetAttr(kAdminButtons, 3, kAttrEnabled, down == 1 || down == -2 ? 1 : 0);
    MenuSetAttr(kAdminButtons, 1, kAttrEnabled, MenuListCanScroll(1, kAdminSoldiers, kAdminRows) == 1 ? 1 : 0);
    MenuInvalidate(kAdminButtons, -98);
}

// Icons of each visible row: award, misconduct and rank answer the mouse
// only where the row's entry has them.
void UpdateRowIcons() {
    for (int16_t r = 1; r <= kAdminRows; ++r) {
        int16_t entry = 0;
        MenuGetAttr(kAdminSoldiers, r, kAttrState, &entry);
        for (int16_t k = 0; k < 4; ++k) {
            // Row 1 owns items 10 to 13 and row 2 items 14 to 17. Awards are therefore 11, 15, 19
            // and 23 and misconduct 12, 16, 20 and 24, the numbers the click code tests for.
            const int16_t icon = int16_t(4 * r + 6 + k);
            int16_t value = -1;
            const bool has = entry >= 1 &&
                             MenuListGetColumn(kAdminSoldiers, entry, kListAttrColumnImage, &value, k, nullptr, 0) &&
                             value != -1;
            MenuSetAttr(kAdminSoldiers, icon, kAttrHoverHelp, has ? 1 : 0);
        }
    }
}

// Moves all thirteen lists by the same step, then refreshes icons and arrows, which depend on the
// entries now in view.
void MoveAdminRows(int16_t direction) {
    for (int16_t key = kAdminFirstList; key <= kAdminLastList; ++key) MenuSelectRow(direction, key, kAdminRows);
    UpdateRowIcons();
    UpdateAdminArrows();
}

void SetUpAdmin() {
    LoadScreenMenu("admin.mnu", kMenuMissing);
    MenuBuildDrawStack();
    MenuCenterAll();
    MenuListRemove(-1, -1);
    UpdateTabs();
    MenuListRemove(-1, -1);
    if (MenuSetSpriteArea(1, PortraitSprites())) {
        for (int16_t r = 1; r <= kAdminRows; ++r) MenuSetAttr(kAdminSoldiers, r, kAttrSpriteArea, 1);
    } else {
        LOG_ERR(kAreaFailed);
    }
    FillAdminTable();
    for (int16_t key = kAdminFirstList; key <= kAdminLastList; ++key) MenuListFillRows(key, kAdminRows);
    // Label numbers advance by five per row while only four columns are used: row 2, column 3
    // gives 54.
    for (int16_t r = 1; r <= kAdminRows; ++r)
        for (int16_t k = 0; k < 4; ++k)
            MenuSetItemParam(kAdminSoldiers, r, 35, int16_t(46 + 5 * (r - 1) + k), k);
    MenuSetAttr(kAdminSoldiers, 0, kMenuAttrSortKey, 5);
    UpdateAdminArrows();
    // A remembered row of 2 is restored by moving every list down one step, after which the arrows
    // must be worked out again.
    if (g_admin.rememberedRow == 2) {
        for (int16_t key = kAdminFirstList; key <= kAdminLastList; ++key) MenuSelectRow(0, key, kAdminRows);
        UpdateAdminArrows();
    }
    // One update runs before the icons are set, as UpdateRowIcons reads each row's current entry.
    // The menu and item it returns are not used.
    int16_t menu = 0, item = 0;
    MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
    UpdateRowIcons();
}

// The table drawn on a cleared screen and faded in.
void OpenAdmin() {
    // The screen is cleared before setup, whose single MenuUpdate draws the table, and the palette
    // is faded in only afterwards.
    ClearScreenTo(kAdminField);
    SetUpAdmin();
    PaletteFadeIn(0);
}

// The soldier on a row of the table, -1 when the row shows none.
int16_t AdminRowSoldier(int16_t row) {
    int16_t entry = 0, soldier = -1;
    MenuGetAttr(kAdminSoldiers, row, kAttrState, &entry);
    if (entry < 1 || !MenuListGetAttr(kAdminSoldiers, entry, kListAttrData, &soldier)) return -1;
    return soldier;
}

void MisconductReport(int16_t item) {
    if (item != 12 && item != 16 && item != 20 && item != 24) return;
    // Items 12, 16, 20 and 24 map to rows 1 to 4: (20 - 8) / 4 = 3.
    const Shown s = AdminShown(AdminRowSoldier(int16_t((item - 8) / 4)));
    if (!s.record) return;
    const MsnChar& c = *s.record;
    // Added in 32 bits, so the sum can pass the 16-bit range; it is clamped when handed to the
    // discipline screen.
    const int32_t m = int32_t(c.misconduct) + c.misconductBase;
    // The sanction word (-1: none) is the third of the misconduct words.
    if (m == 0 || (c.misconductState[2] == -1 && c.misconduct <= 0)) return;
    RunDisciplineScreen(int16_t(std::clamp<int32_t>(m, INT16_MIN, INT16_MAX)));
    // The verdict leaves the palette faded out: the table comes back lit, as
    // it first opened, or the player goes on clicking on a black screen.
    OpenAdmin();
    StopScreenMusic();
    PlayScreenMusic(kAdminMusic);
}

int16_t AdminLeftClick(int16_t* menu, int16_t* item) {
    if (!CoreInput.leftReleased) return 0;
    const int16_t m = *menu, i = *item;
    *menu = *item = 0;
    CoreInput.leftReleased = 0;
    if (m == kAdminButtons) {
        if (i == 2) return 1;
        if (i == 1) {
            // Together with the test on the down button this keeps the value at 1 or 2: the first
            // click down makes it 2, further ones leave it there, and one click up returns it to
            // 1.
            if (!g_admin.keep && g_admin.rememberedRow > 1) --g_admin.rememberedRow;
            MoveAdminRows(1);
        }
        if (i == 3) {
            if (!g_admin.keep && g_admin.rememberedRow <= 1) ++g_admin.rememberedRow;
            MoveAdminRows(0);
        }
    } else if (m == kAdminSoldiers) {
        // Both handlers see every click on the table, but their item numbers do not overlap, so at
        // most one acts.
        PlayAwardVideos(m, i);
        MisconductReport(i);
    }
    return 0;
}

}  // namespace

// Every check comes before the first change to g_record or the ports, so a refused soldier leaves
// the caller's screen as it was.
int16_t ShowPersonnelRecord(int16_t soldier, int16_t mode) {
    if (!PersonnelSoldierAccepted(soldier, mode)) return 0;
    if (mode == 1) {
        const TeamRecord* t = TeamAt(soldier);
        if (!t || !MsnCharAt(t->soldier)) return 0;
    } else if (mode == kPersonnelMissionSlot) {
        if (!MsnCharAt(soldier)) return 0;
    } else if (!PlatoonAt(soldier)) {
        return 0;
    }
    g_record = RecordState{soldier, mode};
    // The current picture goes to PicPort for the time the record is open and is copied back to
    // the screen and display after the menu is unloaded.
    PortCopyRect(&ScreenPort, &PicPort, &ScreenRect, &ScreenRect);
    SetUpRecord();
    int16_t menu = 0, item = 0;
    for (;;) {
        CorePumpMessage();
        MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
        // The left click is handled first, and closing skips the right-click handler, which could
        // otherwise reload the menu.
        if (RecordLeftClick(&menu, &item)) break;
        RecordRightClick(&menu, &item);
    }
    MenuUnload();
    PortCopyRect(&PicPort, &ScreenPort, &ScreenRect, &ScreenRect);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    CorePumpMessage();
    // Drops leftover input so that the click that closed the record does not reach the calling
    // screen.
    ClearScreenInput();
    return 1;
}

void ShowAdminScreen(int16_t rosterMode, int16_t keep, int16_t) {
    g_admin.rosterMode = rosterMode;
    g_admin.keep = keep;
    // The number of records FillAdminTable walks through: 32 roster records, or all 40 mission
    // slots.
    g_admin.count = rosterMode ? 32 : 40;
    OpenAdmin();
    PlayScreenMusic(kAdminMusic);
    int16_t menu = 0, item = 0;
    for (;;) {
        CorePumpMessage();
        MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
        if (AdminLeftClick(&menu, &item)) break;
        // The table gives right clicks no meaning, so they are dropped and do not stay pending.
        if (CoreInput.rightReleased) CoreInput.rightReleased = 0;
    }
    MenuUnload();
}

// Works on the soldier list of the open table through g_admin, with items 11 to 23 mapping to rows
// 1 to 4: (15 - 7) / 4 = 2. Each filled slot plays its video, so an award held twice plays twice.
void PlayAwardVideos(int16_t, int16_t item) {
    if (item != 11 && item != 15 && item != 19 && item != 23) return;
    const Shown s = AdminShown(AdminRowSoldier(int16_t((item - 7) / 4)));
    if (!s.record) return;
    bool played = false;
    for (int slot = 0; slot < kAwardSlots; ++slot) {
        const int16_t code = s.record->awards[slot];
        if (code < 0 || code >= kAwardCodes) continue;
        // Set before the movie starts, so the menus are redrawn even if the first one ends the
        // loop.
        played = true;
        if (PlayMovieAndWait(kAwardVideos[code]) == 1) break;
    }
    if (played) MenuInvalidate(-99, -99);
}

int16_t AdminRememberedRow() { return g_admin.rememberedRow; }

// Also puts the remembered row back to 1, which ordinary openings of the table do not do.
void ResetPersonnelScreensForTests() {
    g_record = RecordState{};
    g_admin = AdminState{};
}
KEZ_REGISTER_TEST_RESET(g_personnelScreensResetRegistered, Game, &ResetPersonnelScreensForTests);
