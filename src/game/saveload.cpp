// The save and load screens.
//
// Every row carries its slot number (from the preview's file name), so the
// picture shown, the file written and the file read are always the slot
// whose description was clicked, whatever order the folder lists them in.
// A save writes the saved game and its text first, then the preview; only
// when all three are written does the confirmation show.
#include "game/saveload.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/log.h"
#include "core/texts.h"
#include "display/cycle.h"
#include "display/palette.h"
#include "display/ports.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/preview.h"
#include "game/screen_support.h"
#include "game/screens.h"
#include "map/cells.h"
#include "map/view.h"
#include "menu/menu.h"
#include "platform/files.h"
#include "records/game_tables.h"
#include "records/team.h"
#include "rules/mapfiles.h"
#include "sound/ambient.h"
#include "sound/voices.h"
#include "startup/options.h"
#include "platform/platform.h"

namespace {

constexpr int16_t kListColour = 94;

struct ScreenState {
    int16_t saveMode = 0;
    int16_t selected = 0;
    int16_t newSlot = 0;   // the slot number of the new-slot row (save mode)
};
ScreenState g;

// The slot number a row of the list stands for; 0 when none.
int16_t RowSlot(int16_t row, int16_t* entryOut = nullptr) {
    int16_t entry = 0, slot = 0;
    if (!MenuGetAttr(kSlotList, row, kAttrState, &entry) || entry < 1) return 0;
    if (!MenuListGetAttr(kSlotList, entry, kListAttrData, &slot) || slot < 1) return 0;
    if (entryOut) *entryOut = entry;
    return slot;
}

bool IsRow(int16_t menu, int16_t item) { return menu == kSlotList && item >= 1 && item <= kSlotRows; }

// The map path kept with a game: its file name and extension only.
void ReduceMapPath() {
    std::string name = MapName();
    const size_t slash = name.find_last_of("/\\:");
    if (slash != std::string::npos) SetMapName(name.substr(slash + 1).c_str());
}

// The map cursor follows the pointer and may lie off the map (the pointer
// over the panel); the loader refuses a saved game whose cursor cell is not
// a map cell, so the saved cursor is brought onto the map first.
void KeepCursorOnTheMap() {
    CursorBlock& c = g_ViewState.cursor;
    c.x = int16_t(std::clamp<int32_t>(c.x, 0, kMapWidth - 1));
    c.y = int16_t(std::clamp<int32_t>(c.y, 0, kMapHeight - 1));
    c.level = int16_t(std::clamp<int32_t>(c.level, 0, kMapLevels - 1));
}

// Where the game stands goes with the saved game: its mode (the real one
// while a suspended mission reads "resume"), the difficulty, the campaign
// stage, the special-mission state, the custom map and the squad with its
// kit copy.
void StoreGameFlow() {
    GameFlowBlock& f = g_GameFlowBlock;
    f = GameFlowBlock{};
    f.gameMode = g_GameMode == kModeResume ? g_SavedGameMode : g_GameMode;
    f.difficulty = g_DifficultyLevel;
    f.campaignStage = g_CampaignStage;
    f.specialMissionState = g_SpecialMissionState;
    static_assert(sizeof f.customMapName == sizeof g_CustomMapName);
    std::memcpy(f.customMapName, g_CustomMapName, sizeof f.customMapName);
    f.customMapName[sizeof f.customMapName - 1] = 0;
    PutSquadIntoBlock(&g_SquadSelectionBlock);
}

// A loaded game takes them back (the loader has checked both blocks); the
// player's difficulty stays as it is. The mode becomes the game's mode,
// which the callers keep as the saved mode while the mission resumes.
void RestoreGameFlow() {
    const GameFlowBlock& f = g_GameFlowBlock;
    g_GameMode = f.gameMode;
    g_CampaignStage = f.campaignStage;
    g_SpecialMissionState = f.specialMissionState;
    std::memcpy(g_CustomMapName, f.customMapName, sizeof g_CustomMapName);
    g_CustomMapName[sizeof g_CustomMapName - 1] = 0;
    TakeSquadFromBlock(g_SquadSelectionBlock);
    // The block kept the difficulty it held before the load; it now says the
    // player's, as a block written by this game does.
    g_GameFlowBlock.difficulty = g_DifficultyLevel;
}

}  // namespace

// ---- The list ------------------------------------------------------------------------
void AddSlotListEntry(int16_t key, int16_t rows, const char* text, int16_t value, int16_t, int16_t slotNumber) {
    MenuListEntry e;
    MenuListEntryInit(&e);
    e.listKey = key;
    e.textColour = value;
    e.data = slotNumber;
    std::snprintf(e.text, sizeof e.text, "%s", text ? text : "");
    MenuListAdd(&e);
    MenuListShowLast(key, rows);
}

void FillSlotList(const char*, const char*) {
    MenuListRemove(kSlotList, -1);
    for (const SlotInfo& s : ListSavedSlots())
        AddSlotListEntry(kSlotList, kSlotRows, s.description.c_str(), kListColour, 0, int16_t(s.slot));
}

void ClearSlotHighlights(int16_t menu) {
    int16_t slot = 0;
    for (int16_t n = 1; MenuListFind(menu, &slot, n); ++n) MenuListSetAttr(menu, n, kListAttrIcon, -1, nullptr);
}

void ShowSlotPreview(int16_t menu, int16_t row) {
    int16_t entry = 0;
    const int16_t slot = RowSlot(row, &entry);
    if (slot < 1) return;
    ReadSlotPreview(SlotPreviewPath(slot).c_str(), 1);
    ClearSlotHighlights(menu);
    MenuListSetAttr(menu, entry, kListAttrIcon, kSlotHighlight, nullptr);
    MenuInvalidate(-99, -99);
}

void UpdateSlotScrollButtons() {
    const int16_t down = MenuListCanScroll(0, kSlotList, kSlotRows);
    ShowItem(kSlotList, 12, down == 1 || down == -2);
    ShowItem(kSlotList, 11, MenuListCanScroll(1, kSlotList, kSlotRows) == 1);
}

// ---- Clicks -------------------------------------------------------------------------------
int16_t SlotPressHandler(int16_t*, int16_t*) { return 0; }

int16_t SlotDoubleClick(int16_t* menu, int16_t* item) {
    if (!CoreInput.doubleClick) return 0;
    CoreInput.doubleClick = 0;
    if (g.saveMode || !IsRow(*menu, *item)) return 0;
    const int16_t slot = RowSlot(*item);
    if (slot < 1) return 0;
    g.selected = slot;
    return slot;
}

namespace {

// Save mode: a row clicked becomes the text entry; Enter in it saves.
int16_t SaveRowClick(int16_t row) {
    if (!MenuIsActiveTextField(kSlotList, row)) {
        int16_t entry = 0;
        const int16_t slot = RowSlot(row, &entry);
        if (slot < 1) return 0;
        // The new-slot row starts empty; a listed slot offers its description.
        if (slot == g.newSlot) MenuListSetAttr(kSlotList, entry, kListAttrText, 0, "");
        MenuBeginTextEntry(kSlotList, row, -1, kPreviewDescriptionChars);
        return 0;
    }
    if (CoreInput.scanCode != 28 && CoreInput.lastChar != 13) return 0;
    int16_t entry = 0;
    const int16_t slot = RowSlot(row, &entry);
    char text[kMenuTextSize] = {};
    MenuListGetText(kSlotList, entry, text, sizeof text);
    if (slot < 1 || !text[0]) return 0;
    CoreInput.lastChar = 0;
    CoreInput.scanCode = 0;
    MenuEndTextEntry(kSlotList, row);
    std::memset(PreviewHeader().description, 0, sizeof PreviewHeader().description);
    std::snprintf(PreviewHeader().description, kPreviewDescriptionChars + 1, "%s", text);
    ShowItem(kSlotButtons, 3, false);
    ShowItem(kSlotButtons, 2, true);
    g.selected = slot;
    return slot;
}

}  // namespace

int16_t SlotScreenClick(int16_t* menu, int16_t* item) {
    if (!CoreInput.leftReleased) return 0;
    int16_t result = 0;
    const int16_t m = *menu, i = *item;
    if (m == kSlotButtons && i == 2) {
        if (g.selected >= 1) result = g.selected;   // confirm needs a slot chosen on this screen
    } else if (m == kSlotButtons && i == 3) {
        result = -1;
    } else if (IsRow(m, i)) {
        if (g.saveMode) {
            result = SaveRowClick(i);
        } else {
            ShowSlotPreview(kSlotList, i);
            const int16_t slot = RowSlot(i);
            if (slot >= 1) g.selected = slot;
        }
    } else if (m == kSlotList && (i == 11 || i == 12)) {
        MenuListScroll(i == 11 ? 1 : 0, kSlotList, kSlotRows);
        UpdateSlotScrollButtons();
    }
    *menu = *item = 0;
    CoreInput.leftReleased = 0;
    return result;
}

int16_t SelectedSlot() { return g.selected; }

// ---- Writing and reading -----------------------------------------------------------------
namespace {


}  // namespace

int16_t SaveIntoSlot(int16_t slot) {
    if (slot < 1) return -1;
    const std::vector<std::string> files = SlotFiles(slot);
    RecoverFileSet(files);
    ReduceMapPath();
    KeepCursorOnTheMap();
    StoreGameFlow();
    // The preview, the text and the saved game are written whole under
    // staged names, the saved game last; only then do they take the slot's
    // names, the saved game last. A failure on the way leaves the slot's
    // three files as they were (none for a new slot), and a kill at any
    // moment leaves the slot old or new as a whole once it is next read.
    if (WriteSlotPreviewFile(slot, StagedFilePath(files[1])) != 1 || SaveGAMEStaged(files[2].c_str()) != 1) {
        RecoverFileSet(files);
        return -1;
    }
    if (!CommitFileSet(files)) {
        LogErr(("Could not move the saved game into place: " + plat::FileErrorText()).c_str(), __FILE__, __LINE__);
        return -1;
    }
    return 1;
}

int16_t LoadFromSlot(int16_t slot) {
    if (slot < 1) return -1;
    RecoverFileSet(SlotFiles(slot));
    const std::string path = SavedGamePath(slot);
    BeginLoadingScreen();
    const int16_t loaded = LoadGAME(path.c_str());
    EndLoadingScreen();
    if (loaded != 1) return -1;
    RestoreGameFlow();
    ReduceMapPath();
    // The saved view brought the switches it was saved with; the player's
    // settings as they are now decide, as they do for a mission started.
    ApplyGameOptionFlags();
    return 1;
}

// ---- The screen -------------------------------------------------------------------------------
int16_t SaveLoadScreen(int16_t capturePic, int16_t captureFirst, int16_t isSave) {
    g.saveMode = isSave ? 1 : 0;
    g.selected = 0;
    g.newSlot = 0;
    SetPreviewSaveMode(g.saveMode);
    std::memset(PreviewHeader().description, 0, sizeof PreviewHeader().description);
    AllocPreviewBuffer();
    PortCopyRect(&ScreenPort, &PicPort, &ScreenRect, &ScreenRect);
    LoadScreenMenu(isSave ? "savegame.mnu" : "loadgame.mnu", "Unable to open MainMenu");
    MenuBuildDrawStack();
    Port* source = capturePic ? &PicPort : &ScreenPort;
    if (captureFirst) CaptureSlotPreview(source, ScreenRect);

    PaletteFadeOut(0);
    MenuSetClipRect(&ScreenRect);
    MenuCenterAll();
    MenuListRemove(-1, -1);
    MenuSetAllItemsFlag(1);
    MenuWrapSetLeftMargin(1);   // the rows' text clear of the row's mark
    ClearScreenTo(kListColour);
    int16_t pm = 0, pi = 0;
    MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &pm, &pi);
    if (!captureFirst) CaptureSlotPreview(source, ScreenRect);

    DrawSlotPreview();
    FillSlotList(".SAP", "save_g");
    if (g.saveMode) {
        g.newSlot = int16_t(NextFreeSlot());
        if (g.newSlot >= 1) {
            const std::string text = TextLine(276);
            AddSlotListEntry(kSlotList, kSlotRows, text.c_str(), kListColour, 0, g.newSlot);
        }
        ShowItem(kSlotButtons, 2, false);
    }
    // The list opens at its end: the newest slots, and on the save screen
    // the new slot, are in view however many slots there are.
    MenuListFillRows(kSlotList, kSlotRows);
    MenuListShowLast(kSlotList, kSlotRows);
    UpdateSlotScrollButtons();
    // The rows and scroll buttons are drawn before the screen fades in: the
    // fade shows the list as it is, not empty rows that fill a frame later.
    MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &pm, &pi);

    PaletteFadeIn(0);
    g_StormEffectFlag = 0;
    InitAmbientSound();
    MenuSetAttr(kSlotPreviewMenu, 0, kMenuAttrSortKey, 3);
    MenuInvalidate(kSlotPreviewMenu, 0);
    MenuSetItemCallback(kSlotPreviewMenu, 1, DrawSlotPreview);

    int16_t result = 0;
    pm = pi = 0;
    while (result == 0) {
        FrontEndFrame(&pm, &pi);
        result = SlotDoubleClick(&pm, &pi);
        if (result == 0) {
            SlotPressHandler(&pm, &pi);
            result = SlotScreenClick(&pm, &pi);
        }
    }
    PaletteFadeOut(0);

    std::string confirmation;
    if (result >= 1 && g.saveMode) {
        BeginLoadingScreen();
        const int16_t saved = SaveIntoSlot(result);
        EndLoadingScreen();
        if (saved == 1) {
            std::string format;
            GetTextString(275, &format);
            FormatText(&confirmation, format.c_str(), {PreviewHeader().description});
        } else {
            result = -1;
        }
    }
    MenuSetItemCallback(kSlotPreviewMenu, 1, nullptr);
    MenuWrapSetLeftMargin(0);
    FreePreviewBuffer();
    MenuUnload();
    CorePumpMessage();
    ClearScreenInput();

    if (result >= 1) {
        if (g.saveMode) {
            ShowGameDialog(confirmation.c_str(), 0, 0);
            PaletteFadeOut(0);
            if (TeamRecord* t = TeamAt(CurrentSide)) t->action = ACTION_SAVEGAME;
        } else if (LoadFromSlot(result) == 1) {
            if (TeamRecord* t = TeamAt(CurrentSide)) t->action = ACTION_LOADGAME;
            PlayMissionTheme();
        } else {
            result = -1;
        }
    }
    if (g.saveMode) {
        PortCopyRect(&PicPort, &ScreenPort, &ScreenRect, &ScreenRect);
        PortCopyRect(&PicPort, &DisplayPort, &ScreenRect, &ScreenRect);
        PlayMissionTheme();
    }
    SetColorCycling(1);
    g.saveMode = 0;
    SetPreviewSaveMode(0);
    return result;
}

int16_t HasSavedSlots() { return ListSavedSlots().empty() ? 0 : 1; }

void SaveLoadResetForTests() {
    g = ScreenState{};
    PreviewResetForTests();
}
KEZ_REGISTER_TEST_RESET(g_saveLoadResetRegistered, Game, &SaveLoadResetForTests);
