// The weapons encyclopedia and the information text dialog: two modal
// screens that show text from the data files in a scrolling list.
#include "game/encyclopedia.h"

#include <algorithm>
#include <vector>

#include "core/core.h"
#include "core/log.h"
#include "core/texts.h"
#include "display/palette.h"
#include "display/ports.h"
#include "game/screen_support.h"
#include "menu/menu.h"
#include "rules/equipment.h"
#include "rules/rules.h"
#include "platform/platform.h"

namespace {

constexpr int16_t kSectionLast[3] = {36, 8, 13};
constexpr int16_t kSectionFirstEntry[3] = {0, 37, 46};
constexpr int16_t kFirstPicture = 176;
constexpr int16_t kExitMenu = 2;   // its item 1 closes the screen
constexpr int16_t kTextMenu = 3, kTextRows = 12, kPicture = 21, kTabs = 4;
constexpr int16_t kDialogMenu = 2, kDialogRows = 8;
constexpr int32_t kLineSize = 1024;

EncyclopediaState g_state;

// The file's lines (those ReadConfigLine keeps), read once when the screen
// opens: paging shows entries from them, so a file that cannot be used is
// said once a screen, not at every entry. Not opened: nothing is shown.
struct EncyclopediaText {
    bool opened = false;
    std::vector<std::string> lines;
};
EncyclopediaText g_text;
constexpr size_t kLinesPerEntry = 3;

// Entry e as the system reads it: three lines at a time from the start;
// where the lines end, those read last stay.
bool EntryFromLines(const std::vector<std::string>& lines, int16_t entry, std::string* heading,
                    std::string* description) {
    if (entry < 0) return false;
    const size_t end = std::min(lines.size(), (size_t(entry) + 1) * kLinesPerEntry);
    for (size_t k = 0; k < end; ++k) {
        if (k % kLinesPerEntry == 0 && heading) *heading = lines[k];
        if (k % kLinesPerEntry == 1 && description) *description = lines[k];
    }
    return end > 0;
}

// Reads the lines of at most the 60 entries; a file that does not open, or
// holds fewer entries, is said in one box: the file, why, and what the
// screen shows instead.
void ReadEncyclopediaText() {
    g_text = EncyclopediaText{};
    std::string refusal, shown;
    std::FILE* f = OpenDataText("onlineen.dat", &refusal, &shown);
    if (!f) {
        LOG_ERR(("WARNING: Could not open Weapons Encyclopedia.\n" + refusal + ".\nThe encyclopedia shows no text.").c_str());
        return;
    }
    char line[kLineSize];
    while (g_text.lines.size() < kEncyclopediaEntries * kLinesPerEntry && ReadConfigLine(line, kLineSize, f))
        g_text.lines.push_back(line);
    std::fclose(f);
    g_text.opened = true;
    const size_t whole = g_text.lines.size() / kLinesPerEntry;
    if (whole < size_t(kEncyclopediaEntries)) {
        const std::string why = "it holds " + std::to_string(whole) + " of the " +
                                std::to_string(kEncyclopediaEntries) + " entries";
        LOG_ERR(("WARNING: Weapons Encyclopedia incomplete.\n" + shown + ": " + why +
                 ".\nAn entry it lacks shows the last one read.")
                    .c_str());
    }
}

int16_t Wrap(int32_t index, int16_t last) {
    const int32_t n = last + 1;
    int32_t r = index % n;
    if (r < 0) r += n;
    return int16_t(r);
}

void UpdateTextArrows() {
    const int16_t down = MenuListCanScroll(0, kTextMenu, kTextRows);
    MenuSetAttr(kTextMenu, 17, kAttrEnabled, down == 1 || down == -2 ? 1 : 0);
    MenuSetAttr(kTextMenu, 16, kAttrEnabled, MenuListCanScroll(1, kTextMenu, kTextRows) == 1 ? 1 : 0);
}

void ShowEntry(int16_t section) {
    if (section < 1 || section > 3 || !g_text.opened) return;
    const int16_t e = EncyclopediaEntryOf(section, g_state.index[section - 1]);
    std::string heading, description;
    EntryFromLines(g_text.lines, e, &heading, &description);
    MenuListRemove(-1, -1);
    MenuListAddWrapped(kTextMenu, 1, kTextRows, -1, 1, heading.c_str(), 1);
    MenuListAddWrapped(kTextMenu, 1, kTextRows, -1, 0, description.c_str(), 1);
    MenuSetAttr(kTextMenu, kPicture, kAttrSprite, int16_t(kFirstPicture + e));
    UpdateTextArrows();
}

void StepAndShow(int16_t section, int16_t direction) {
    EncyclopediaStep(section, direction);
    MenuSetAttr(kTextMenu, 19, kAttrEnabled, 1);
    MenuSetAttr(kTextMenu, 20, kAttrEnabled, 1);
    MenuInvalidate(-99, -99);
    g_state.section = section;
    ShowEntry(section);
}

// 1 when the screen is to close.
int16_t OnClick(int16_t* menu, int16_t* item) {
    if (!CoreInput.leftReleased) return 0;
    const int16_t m = *menu, i = *item;
    *menu = *item = 0;
    CoreInput.leftReleased = 0;
    if (m == kExitMenu && i == 1) return 1;
    if (m == kTextMenu) {
        switch (i) {
            case 16: MenuListScroll(1, kTextMenu, kTextRows); UpdateTextArrows(); break;
            case 17: MenuListScroll(0, kTextMenu, kTextRows); UpdateTextArrows(); break;
            case 18: UpdateTextArrows(); break;
            case 19: case 20: {
                const int16_t tab = MenuGetSelectedItem(kTabs);
                if (tab >= 1 && tab <= 3) StepAndShow(tab, i == 19 ? 1 : 0);
                break;
            }
            default: break;
        }
    } else if (m == kTabs && i >= 1 && i <= 3) {
        g_state.section = i;
        ShowEntry(i);
    }
    return 0;
}

void PrepareScreenMenus(const char* file) {
    LoadScreenMenu(file, "Unable to open MainMenu");
    MenuBuildDrawStack();
    Rect16 clip{0, 0, int16_t(ScreenRect.right - 1), int16_t(ScreenRect.bottom - 1)};
    MenuSetClipRect(&clip);
    MenuCenterAll();
    MenuListRemove(-1, -1);
}

}  // namespace

const EncyclopediaState& EncyclopediaCurrent() { return g_state; }

int16_t EncyclopediaEntryOf(int16_t section, int16_t index) {
    if (section < 1 || section > 3) return -1;
    return int16_t(kSectionFirstEntry[section - 1] + Wrap(index, kSectionLast[section - 1]));
}

void EncyclopediaStep(int16_t section, int16_t direction) {
    if (section < 1 || section > 3) return;
    int16_t& i = g_state.index[section - 1];
    i = Wrap(int32_t(i) + (direction == 1 ? 1 : -1), kSectionLast[section - 1]);
}

int16_t EncyclopediaSelectFirst(int16_t definition, int16_t category) {
    g_state = EncyclopediaState{};
    for (int16_t tab = 1; tab <= 3; ++tab) MenuSetAttr(kTabs, tab, kAttrState, 0);
    int16_t section = 1;
    int32_t index = -1;
    if (definition < 0 || category < 0) {
        section = 1, index = -1;
    } else if (category == kCatFirearms) {
        section = 1, index = definition - 1;
    } else if (category == kCatExplosives) {
        section = 2, index = definition - 1;
    } else if (category == kCatEquipment) {
        section = 3, index = definition;
    } else if (category == kCatMelee) {
        section = 3, index = -1;
    } else {
        // Ammunition has no entry of its own: the first entry.
        section = 1, index = -1;
    }
    // A definition beyond its section's entries wraps into the section
    // rather than running into the next one.
    const int16_t last = kSectionLast[section - 1];
    g_state.index[section - 1] = index < 0 ? int16_t(-1) : Wrap(index, last);
    if (g_state.index[section - 1] == -1) g_state.index[section - 1] = last;
    EncyclopediaStep(section, 1);
    g_state.section = section;
    MenuSetAttr(kTabs, section, kAttrState, 1);
    return section;
}

bool ReadEncyclopediaEntry(std::FILE* file, int16_t entry, std::string* heading, std::string* description) {
    if (!file || entry < 0) return false;
    char line[kLineSize];
    std::vector<std::string> lines;
    const size_t wanted = (size_t(entry) + 1) * kLinesPerEntry;
    while (lines.size() < wanted && ReadConfigLine(line, kLineSize, file)) lines.push_back(line);
    return EntryFromLines(lines, entry, heading, description);
}

void EncyclopediaResetForTests() {
    g_state = EncyclopediaState{};
    g_text = EncyclopediaText{};
}
KEZ_REGISTER_TEST_RESET(g_encyclopediaResetRegistered, Game, &EncyclopediaResetForTests);

int16_t RunWeaponsEncyclopedia(int16_t definition, int16_t category, int16_t keepPalette) {
    if (!keepPalette) PaletteFadeOut(0);
    // The whole display goes black: the menus' clip stops a column and a row
    // short of the screen's edge, where the screen before would stay.
    PortClear(&ScreenPort, 0);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    PrepareScreenMenus("WEAPENCY.mnu");
    if (!MenuSetSpriteArea(1, WeaponSprites())) {
        LOG_ERR("Could not set portrait memory pointer");
        return 0;
    }
    MenuSetAttr(kTextMenu, kPicture, kAttrSpriteArea, 1);
    ReadEncyclopediaText();
    const int16_t section = EncyclopediaSelectFirst(definition, category);
    ShowEntry(section);
    int16_t menu = 0, item = 0;
    MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
    PaletteFadeIn(0);
    for (;;) {
        CorePumpMessage();
        MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
        if (OnClick(&menu, &item)) break;
    }
    MenuUnload();
    if (!keepPalette) PaletteFadeOut(0);
    return 1;
}

// ---- The information text dialog ---------------------------------------------------
namespace {

void UpdateDialogArrows() {
    const int16_t a = MenuListCanScroll(0, kDialogMenu, kDialogRows);
    MenuSetAttr(kDialogMenu, 21, kAttrEnabled, a == 1 || a == -2 ? 1 : 0);
    const int16_t b = MenuListCanScroll(1, kDialogMenu, kDialogRows);
    MenuSetAttr(kDialogMenu, 22, kAttrEnabled, b == 1 || b == -2 ? 1 : 0);
}

}  // namespace

int16_t RunDialog1(int16_t rowAttribute, int16_t wrapFlag, int16_t further, const char* text) {
    MenuUnload();
    ClearScreenInput();
    PortCopyRect(&ScreenPort, &PicPort, &ScreenRect, &ScreenRect);
    PrepareScreenMenus("Dialog1.mnu");
    if (rowAttribute != 0)
        for (int16_t row = 1; row <= kDialogRows; ++row) MenuSetAttr(kDialogMenu, row, kAttrFontToo, rowAttribute);
    MenuListAddWrapped(kDialogMenu, 1, kDialogRows, further, wrapFlag, text ? text : "", 1);
    UpdateDialogArrows();
    int16_t menu = 0, item = 0;
    for (bool done = false; !done;) {
        CorePumpMessage();
        MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
        if (!CoreInput.leftReleased) continue;
        CoreInput.leftReleased = 0;
        if (menu == kDialogMenu && item == 9) done = true;
        if (menu == kDialogMenu && item == 21) MenuSelectRow(0, kDialogMenu, kDialogRows);
        if (menu == kDialogMenu && item == 22) MenuSelectRow(1, kDialogMenu, kDialogRows);
        menu = item = 0;
        UpdateDialogArrows();
        MenuInvalidate(kDialogMenu, -98);
    }
    MenuUnload();
    PortCopyRect(&PicPort, &ScreenPort, &ScreenRect, &ScreenRect);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    ClearScreenInput();
    // The map view flipped and redrawn, the control panel loaded again.
    DialogHost().RestoreTacticalView();
    return 1;
}
