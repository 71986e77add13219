// The mission book and the overhead map. The book opens closed (menu 2); a
// click opens the mission page (5), and the tabs of each page lead to the
// weather page (4), the mission page and the objectives page (6).
#include "game/mission_book.h"

#include <cstdio>
#include <string>

#include "core/core.h"
#include "display/palette.h"
#include "display/ports.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "game/screen_support.h"
#include "map/tokens.h"
#include "menu/menu.h"
#include "rules/mission.h"
#include "rules/rules.h"

namespace {

// Runs two modal screens, each a loop that pumps messages, lets MenuUpdate report the clicked menu
// and item, and passes them to a click handler whose nonzero result ends the loop. The book's
// pages are menus loaded together from one file, so turning a page only swaps which menu is shown.
// The book copies the screen port to PicPort before it loads and copies it back on closing. The
// map saves nothing: it clears the screen and fades the palette in and out.
constexpr int16_t kCover = 2;
constexpr int16_t kDecoration = 3;
constexpr int16_t kWeatherPage = 4;
constexpr int16_t kMissionPage = 5;
constexpr int16_t kObjectivesPage = 6;
constexpr int16_t kPageRows = 8;
constexpr int16_t kCloseItem = 9;
constexpr int16_t kWeatherTab = 10;
constexpr int16_t kObjectivesTab = 12;
constexpr int16_t kScrollDown = 21;
constexpr int16_t kScrollUp = 22;
constexpr int16_t kFirstWeatherIcon = 31;
constexpr int16_t kMapBackground = 94;

void ShowMenu(int16_t menu, bool on) { MenuSetAttr(menu, 0, kMenuAttrShown, on ? 1 : 0); }

// Undoes the copy RunMissionBook made on opening. The order matters, as the display is filled from
// the screen port that the first copy has just restored.
void RestoreScreen() {
    const int16_t w = int16_t(PortDrawWidth(&ScreenPort)), h = int16_t(PortDrawHeight(&ScreenPort));
    PortCopyBlock(&PicPort, &ScreenPort, w, h, 0, 0, 0, 0);
    PortCopyBlock(&ScreenPort, &DisplayPort, w, h, 0, 0, 0, 0);
}

// The first argument of MenuListCanScroll picks the direction, 0 for down and 1 for up. The down
// button also appears on the answer -2, the up button on 1 alone.
void UpdateScrollButtons(int16_t list) {
    const int16_t down = MenuListCanScroll(0, list, kPageRows);
    ShowItem(list, kScrollDown, down == 1 || down == -2);
    ShowItem(list, kScrollUp, MenuListCanScroll(1, list, kPageRows) == 1);
}

void TurnTo(int16_t from, int16_t to) {
    ShowMenu(from, false);
    ShowMenu(to, true);
    MenuInvalidate(-99, -99);
}

// Returns whether at least one line was listed, which decides if RunMissionBook shows the
// objectives tab. Tokens with range -1 or without text are skipped.
bool AddObjectives() {
    bool any = false;
    for (int16_t t = 0; t < kInfoTokens; ++t) {
        if (GetInfoTokenRange(t) == -1) continue;
        const char* text = GetMissionTokenText(t);
        if (!text || !text[0]) continue;
        const std::string line = std::string("* ") + text;
        MenuListAddWrapped(kObjectivesPage, 1, kPageRows, -1, 0, line.c_str(), 1);
        any = true;
    }
    return any;
}

}  // namespace

void SetWeatherChanceTexts() {
    for (int16_t kind = 0; kind < kWeatherKinds; ++kind) {
        char text[16];
        // The doubled sign prints one literal percent, so a chance of 30 reads "% 30". The longest
        // int still fits the 16 bytes.
        std::snprintf(text, sizeof text, "%% %d", int(GetWeatherChance(kind)));
        MenuSetItemText(kWeatherPage, int16_t(15 + kind), text);
    }
}

// Both lists are refreshed whichever page is open, so a page turn needs no update of its own.
void UpdateBookScrollButtons() {
    UpdateScrollButtons(kMissionPage);
    UpdateScrollButtons(kObjectivesPage);
    MenuInvalidate(kMissionPage, -98);
    MenuInvalidate(kObjectivesPage, -98);
}

void ShowWeatherIcon(int16_t) {
    const int16_t kind = GetMissionWeather();
    // A rolled weather outside the four kinds shows no picture.
    MenuSetAttr(kWeatherPage, 5, kAttrSprite, kind >= 0 && kind < kWeatherKinds ? int16_t(kFirstWeatherIcon + kind) : int16_t(-1));
}

// Without a left release it returns at once and leaves the reported menu and item as they are. The
// mouse position is unused.
int16_t MissionBookClick(int16_t, int16_t, int16_t* menu, int16_t* item) {
    if (!menu || !item || !CoreInput.leftReleased) return 0;
    const int16_t m = *menu, i = *item;
    int16_t result = 0;
    if (m == kCover) {
        TurnTo(kCover, kMissionPage);
    } else if (m == kWeatherPage || m == kMissionPage || m == kObjectivesPage) {
        if (i == kCloseItem) {
            result = 1;
        } else if (i >= 10 && i <= 12) {
            // Items 10, 11 and 12 map to pages 4, 5 and 6: item 12 gives 4 + 2 = 6. The tab of the
            // open page does nothing.
            const int16_t to = int16_t(kWeatherPage + (i - 10));
            if (to != m) TurnTo(m, to);
        } else if ((i == kScrollDown || i == kScrollUp) && m != kWeatherPage) {
            MenuSelectRow(i == kScrollDown ? 0 : 1, m, kPageRows);
            UpdateBookScrollButtons();
        }
    }
    UpdateBookScrollButtons();
    *menu = *item = 0;
    // Uses up the release; otherwise the next pass of the loop would act on the same click again.
    CoreInput.leftReleased = 0;
    return result;
}

int16_t RunMissionBook() {
    ClearScreenInput();
    CoreInput.doubleClick = 0;
    MenuSetClipRect(&ScreenRect);
    const int16_t w = int16_t(PortDrawWidth(&ScreenPort)), h = int16_t(PortDrawHeight(&ScreenPort));
    // Must come before anything of the book is drawn, because RestoreScreen puts this copy back.
    PortCopyBlock(&ScreenPort, &PicPort, w, h, 0, 0, 0, 0);
    LoadScreenMenu("LFNBook.mnu", "Unable to open MainMenu");
    MenuBuildDrawStack();
    MenuSetClipRect(&ScreenRect);
    MenuCenterAll();
    MenuWrapSetLeftMargin(1);
    MenuWrapSetRightMargin(1);
    MenuListRemove(-1, -1);
    SetWeatherChanceTexts();
    MenuListAddWrapped(kMissionPage, 1, kPageRows, -1, 0, GetMissionDescriptionLine(), 1);
    if (AddObjectives())
        for (int16_t m : {kDecoration, kWeatherPage, kMissionPage}) ShowItem(m, kObjectivesTab, true);
    // The rows are filled before the scroll buttons are judged, so the buttons reflect the
    // finished lists.
    MenuListFillRows(kMissionPage, kPageRows);
    MenuListFillRows(kObjectivesPage, kPageRows);
    UpdateBookScrollButtons();
    // With weather effects off, the tab goes from all four menus that could lead to the weather
    // page.
    if (!WeatherEffectOn()) {
        for (int16_t m : {kDecoration, kObjectivesPage, kMissionPage, kWeatherPage}) ShowItem(m, kWeatherTab, false);
        ShowMenu(kWeatherPage, false);
    } else {
        ShowWeatherIcon(0);
    }
    int16_t result = 0, menu = 0, item = 0;
    while (result == 0) {
        CorePumpMessage();
        MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
        result = MissionBookClick(CoreInput.mouseX, CoreInput.mouseY, &menu, &item);
    }
    MenuUnload();
    RestoreScreen();
    // Drops a key typed while the book was open, so it is not taken as a command afterwards.
    CoreInput.lastChar = 0;
    return result;
}

// ---- The overhead map ----------------------------------------------------------------------
std::string OverheadMapFile(int16_t stage) { return "Overmap" + std::to_string(int(stage) + 1) + ".mnu"; }

int16_t OverheadMapClick(int16_t, int16_t, int16_t* menu, int16_t* item) {
    return OneShotClicked(menu, item) ? 1 : 0;
}

int16_t OverheadMapScreen(int16_t) {
    ClearScreenTo(kMapBackground);
    // Stages count from 0 and file names from 1, so stage 0 loads "Overmap1.mnu".
    LoadScreenMenu(OverheadMapFile(g_CampaignStage).c_str(), "Unable to open OverHead Map Menu");
    MenuBuildDrawStack();
    MenuCenterAll();
    MenuListRemove(-1, -1);
    PaletteFadeIn(0);
    // Starts at -1 because 0 is a real answer here, the one for the "m" key.
    int16_t result = -1, menu = 0, item = 0;
    while (result < 0) {
        CorePumpMessage();
        // Tested before the menu update, so the key wins over a click in the same pass.
        if (CoreInput.lastChar == 'm') {
            CoreInput.lastChar = 0;
            result = 0;
            break;
        }
        MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
        if (OverheadMapClick(CoreInput.mouseX, CoreInput.mouseY, &menu, &item)) result = 1;
    }
    MenuUnload();
    // The caller gets control back with the palette faded out and the former picture not restored.
    PaletteFadeOut(0);
    return result;
}
