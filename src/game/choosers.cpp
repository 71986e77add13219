// The mission choosers: the custom-mission list of the custom-map folder
// and the single-scenario chooser over the campaign maps.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/arch.h"
#include "core/chance.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "core/log.h"
#include "core/texts.h"
#include "display/palette.h"
#include "display/ports.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/screens.h"
#include "menu/menu.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "rules/mapfiles.h"
#include "rules/rules.h"

namespace {

// Both screens: accept (item 2) and cancel (item 3).
constexpr int16_t kButtons = 2;
// The custom map screen.
constexpr int16_t kMapList = 3;
constexpr int16_t kMapRows = 10;
constexpr int16_t kDescList = 4;
constexpr int16_t kDescRows = 7;
// The scenario screen: its sixteen choices, the last a new pick.
constexpr int16_t kScenarioChoices = 3;
constexpr int16_t kScenarioList = 5;
constexpr int16_t kScenarioRows = 4;
constexpr int16_t kScenarioPicture = 4;   // its item 1 shows the scenario's preview
constexpr int16_t kFolderSingle = 28;
constexpr int16_t kDriveRemovable = 2;

int16_t g_chosenMap = 0;
int16_t g_scenarioPick = 0;
// The maps (found-file positions) whose mission text was said to be
// unreadable on this visit of the custom chooser: said once a map, however
// often the player clicks it.
std::vector<int16_t> g_textRefused;

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string TextPathOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".txt";
    return path.substr(0, dot) + ".txt";
}

void UpdateMapScroll() {
    const int16_t down = MenuListCanScroll(0, kMapList, kMapRows);
    MenuSetAttr(kMapList, 16, kAttrEnabled, down == 1 || down == -2 ? 1 : 0);
    MenuSetAttr(kMapList, 15, kAttrEnabled, MenuListCanScroll(1, kMapList, kMapRows) == 1 ? 1 : 0);
}

void UpdateDescScroll() {
    const int16_t down = MenuListCanScroll(0, kDescList, kDescRows);
    MenuSetAttr(kDescList, 11, kAttrSprite, down == 1 || down == -3 ? 32 : -1);
    MenuSetAttr(kDescList, 10, kAttrEnabled, MenuListCanScroll(1, kDescList, kDescRows) == 1 ? 1 : 0);
    MenuInvalidate(kDescList, 0);
}

void ListCustomMaps() {
    ResetSearchResults();
    EnumDrives();
    SearchDrives(nullptr, ".map", "\\Custom_G\\", plat::DRIVE_FIXED, 1);
    if (FoundFileCount() == 0) SearchDrives(nullptr, ".map", "\\Custom_G\\", kDriveRemovable, 1);
    if (FoundFileCount() == 0) SearchDrives(nullptr, ".map", "\\tarrow\\Custom_G\\", -1, 1);
    // The data root itself stands for a drive here (its folder is the root).
    if (FoundFileCount() == 0) SearchDrives(nullptr, ".map", "\\Custom_G\\", -1, 1);
    SortSearchResults();
    const int32_t n = FoundFileCount();
    // One file reached through two drives (the program's folder and a disc
    // or mount that holds the same folder) is one map: listed once, under
    // the first path the sorted search gives it.
    std::vector<plat::FileId> listed;
    // What is left out, each once with why, said in one box for the list as
    // the save list says its slots that cannot be read.
    std::vector<std::string> notListed;
    for (int32_t k = 1; k <= n && k <= kMaxFoundFiles; ++k) {
        std::string path;
        if (!GetFoundFile(&path, k)) continue;
        // Only what opens as a map is offered: a folder, a FIFO, a link loop
        // or a dangling link named like one is left out, as the lobby leaves
        // it, and named.
        if (!plat::IsPlainFile(path)) {
            const int fd = plat::FileOpen(path, plat::FileAccess::Read);
            if (fd >= 0) plat::FileClose(fd);
            const std::string line = ArchShownPath(path) + ": " + plat::FileErrorText() + ".";
            if (std::find(notListed.begin(), notListed.end(), line) == notListed.end()) notListed.push_back(line);
            continue;
        }
        plat::FileId id;
        if (plat::GetFileId(path, &id)) {
            if (std::find(listed.begin(), listed.end(), id) != listed.end()) continue;
            listed.push_back(id);
        }
        MenuListEntry e;
        MenuListEntryInit(&e);
        e.listKey = kMapList;
        e.textColour = 94;
        e.data = int16_t(k);
        const std::string base = plat::ShownFileName(BaseName(path));
        std::snprintf(e.text, sizeof e.text, "%s", base.c_str());
        MenuListAdd(&e);
    }
    MenuListShowLast(kMapList, kMapRows);
    if (notListed.empty()) return;
    std::string text = "Custom maps not listed: their files cannot be read.";
    for (const std::string& line : notListed) text += "\n" + line;
    LogErr(text.c_str(), __FILE__, __LINE__);
}

}  // namespace

namespace {
// The description's title holds what fits its plate: a long file name is
// cut there rather than run past the window's frame.
std::string FitDescriptionTitle(std::string name) {
    const SubMenu* it = MenuFindItem(kDescList, 12);
    if (!it) return name;
    const bool base = it->sprite2 != -1;
    const int16_t width = MenuSpriteWidth(base ? it->sprite2 : it->sprite, base ? it->sprite2Area : it->spriteArea,
                                          it->spriteComposed);
    if (width <= 0) return name;
    while (!name.empty() && MenuTextWidth(it->font, name.c_str()) > width) name.pop_back();
    return name;
}
}  // namespace

namespace {
// A map without a readable mission text cannot be chosen: the player is
// told which file stands in the way and why, once a map a visit.
void SayMissionTextRefused(int16_t position, const std::string& mapPath) {
    if (std::find(g_textRefused.begin(), g_textRefused.end(), position) != g_textRefused.end()) return;
    g_textRefused.push_back(position);
    const std::string text = "The mission text of the map " + plat::ShownFileName(BaseName(mapPath)) +
                             " cannot be read.\n" + ArchShownPath(TextPathOf(mapPath)) + ": " + CoreOpenFailure() +
                             ".\nThe map cannot be played without it: choose another.";
    ShowErrorBox("Custom Mission", text.c_str());
}
}  // namespace

int16_t ShowCustomMapDescription(int16_t row) {
    MenuSetAttr(kDescList, 0, kMenuAttrShown, 0);
    MenuSetAttr(kDescList, 0, kMenuAttrShown, 1);
    int16_t entry = 0;
    MenuGetAttr(kMapList, row, kAttrState, &entry);
    if (entry < 1) return 0;
    MenuListRemove(kDescList, -1);
    int16_t position = 0;
    MenuListGetAttr(kMapList, entry, kListAttrData, &position);
    std::string path;
    if (position < 1 || !GetFoundFile(&path, position)) return 0;
    if (ReadMissionText(TextPathOf(path).c_str()) < 0) {
        SayMissionTextRefused(position, path);
        return 0;
    }
    MenuWrapSetLeftMargin(1);
    MenuWrapSetRightMargin(1);
    std::string format, info;
    const int16_t groups = CountMapStartGroups();
    if (groups > 0) {
        GetTextString(247, &format);
        FormatText(&info, format.c_str(), {int(groups), int(GetMissionPlayableWidth()), int(GetMissionPlayableHeight())});
    } else {
        GetTextString(248, &format);
        FormatText(&info, format.c_str(), {int(GetMissionPlayableWidth()), int(GetMissionPlayableHeight())});
    }
    MenuListAddWrapped(kDescList, 1, kDescRows, -1, 0, info.c_str(), 1);
    MenuListAddWrapped(kDescList, 1, kDescRows, -1, 0, GetMissionDescriptionLine(), 1);
    int16_t slot = 0;
    for (int16_t n = 1; MenuListFind(kMapList, &slot, n); ++n) MenuListSetAttr(kMapList, n, kListAttrIcon, -1, nullptr);
    g_chosenMap = position;
    MenuListSetAttr(kMapList, entry, kListAttrIcon, 11, nullptr);
    MenuSetItemText(kDescList, 12, FitDescriptionTitle(plat::ShownFileName(BaseName(path))).c_str());
    UpdateDescScroll();
    return 1;
}

namespace {
// A double click that did not choose a map (one on a scroll button, also on
// one switched off at the list's end, which no menu item takes) is used up:
// left standing, it would make the next single click on a row choose it.
void DropStrayDoubleClick() { CoreInput.doubleClick = 0; }
}  // namespace

int16_t CustomMissionScreen(std::string* path) {
    LoadScreenMenuFile("custom.mnu");
    MenuSetClipRect(&ScreenRect);
    MenuCenterAll();
    MenuListRemove(-1, -1);
    MenuSetAllItemsFlag(1);
    MenuEnableItemAnimation(1);
    // The rows' text sits behind the wrap margin: set before the list is
    // first drawn, the names do not jump aside at the first description.
    MenuWrapSetLeftMargin(1);
    MenuWrapSetRightMargin(1);
    g_chosenMap = 0;
    g_textRefused.clear();
    ListCustomMaps();
    UpdateDescScroll();
    MenuListFillRows(kMapList, kMapRows);
    UpdateMapScroll();
    int16_t pm = 0, pi = 0;
    MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &pm, &pi);
    PaletteFadeIn(0);
    int16_t result = 0;
    while (result == 0) {
        FrontEndFrame(&pm, &pi);
        if (pm == kMapList && pi >= 1 && pi <= kMapRows && CoreInput.doubleClick) {
            CoreInput.doubleClick = 0;
            ShowCustomMapDescription(pi);
            result = g_chosenMap;
            continue;
        }
        DropStrayDoubleClick();
        if (CoreInput.leftDown && pm == kMapList && pi == 17) UpdateMapScroll();
        if (!CoreInput.leftReleased) continue;
        CoreInput.leftReleased = 0;
        if (pm == kButtons && pi == 2) result = g_chosenMap;
        else if (pm == kButtons && pi == 3) result = -1;
        else if (pm == kMapList && pi >= 1 && pi <= kMapRows) ShowCustomMapDescription(pi);
        else if (pm == kMapList && (pi == 15 || pi == 16)) {
            MenuListScroll(pi == 15 ? 1 : 0, kMapList, kMapRows);
            UpdateMapScroll();
        } else if (pm == kMapList && pi == 17) UpdateMapScroll();
        else if (pm == kDescList && (pi == 10 || pi == 11)) {
            MenuSelectRow(pi == 10 ? 1 : 0, kDescList, kDescRows);
            UpdateDescScroll();
        }
    }
    // Only a chosen map's path is handed on; a cancel leaves the buffer.
    if (result >= 1) {
        std::string found;
        if (GetFoundFile(&found, result)) *path = found;
        else result = -1;
    }
    MenuUnload();
    PaletteFadeOut(0);
    return result;
}

// ---- Single scenarios ---------------------------------------------------------------------
int16_t ShowScenarioDescription(int16_t index) {
    MenuListRemove(kScenarioList, -1);
    // The rows drawn for the scenario shown before keep their pixels until
    // they are drawn again; without an entry a row draws only its plate.
    MenuInvalidate(kScenarioList, -98);
    std::string path = CampaignMapName(index);
    if (path.empty() || index < 0 || index >= kCampaignStages) return 0;
    if (!MakeDataPath(&path, kFolderSingle)) return 0;
    if (ReadMissionText(TextPathOf(path).c_str()) < 0) return 0;
    MenuListAddWrapped(kScenarioList, 1, kScenarioRows, -1, 0, GetMissionDescriptionLine(), 1);
    return 1;
}

namespace {

void ShowScenario(int16_t index) {
    MenuSetAttr(kScenarioPicture, 1, kAttrSprite, int16_t(58 + index));
    ShowScenarioDescription(index);
}

int16_t NewPick(bool differ) {
    int16_t pick = int16_t(CrtRand() % 15);
    if (differ && pick == g_scenarioPick) pick = int16_t((pick + 1) % 15);
    g_scenarioPick = pick;
    return pick;
}

}  // namespace

int16_t ScenarioPick() { return g_scenarioPick; }

void RunSingleScenarioMenu() {
    CorePumpMessage();
    PortClear(&ScreenPort, 0);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    LoadScreenMenuFile("snglscno.mnu");
    MenuSetClipRect(&ScreenRect);
    MenuCenterAll();
    MenuWrapSetLeftMargin(1);
    MenuWrapSetRightMargin(1);
    MenuListRemove(-1, -1);
    MenuSetAllItemsFlag(1);
    MenuEnableItemAnimation(1);
    int16_t selected = MenuGetSelectedItem(kScenarioChoices);
    if (selected >= 1 && selected <= 15) ShowScenario(int16_t(selected - 1));
    else if (selected == 16) ShowScenario(NewPick(false));
    PaletteFadeIn(0);
    int16_t pm = 0, pi = 0, chosen = 0;
    while (chosen == 0) {
        FrontEndFrame(&pm, &pi);
        if (pm == kScenarioChoices && pi >= 1 && pi <= 16 && CoreInput.doubleClick) {
            CoreInput.doubleClick = 0;
            ShowScenario(pi == 16 ? NewPick(true) : int16_t(pi - 1));
            selected = chosen = pi;
            continue;
        }
        if (!CoreInput.leftReleased) continue;
        CoreInput.leftReleased = 0;
        if (pm == kButtons && pi == 2) {
            if (selected >= 1 && selected <= 16) chosen = selected;
        } else if (pm == kButtons && pi == 3) {
            chosen = -1;
        } else if (pm == kScenarioChoices && pi >= 1 && pi <= 16) {
            MenuSelectOption(kScenarioChoices, pi);
            selected = pi;
            ShowScenario(pi == 16 ? NewPick(true) : int16_t(pi - 1));
        } else if (pm == kScenarioList && (pi == 5 || pi == 6)) {
            MenuListScroll(pi == 5 ? 1 : 0, kScenarioList, kScenarioRows);
        }
    }
    if (chosen == -1) {
        PopScreen();
    } else {
        g_CampaignStage = chosen == 16 ? g_scenarioPick : int16_t(chosen - 1);
        PushScreen(kScreenMissionStartStep);
    }
    MenuUnload();
    CorePumpMessage();
    PaletteFadeOut(0);
}

void ChoosersResetForTests() {
    g_chosenMap = 0;
    g_scenarioPick = 0;
    g_textRefused.clear();
}
KEZ_REGISTER_TEST_RESET(g_choosersResetRegistered, Game, &ChoosersResetForTests);
