// The front-end menus: the begin menu, the choice screens (new game,
// options, difficulty, campaign, preset squad), the custom squad screen and
// the walk of the squad through the outfitting screen.
#include <string>

#include "core/chance.h"
#include "core/core.h"
#include "core/display.h"
#include "core/texts.h"
#include "core/types.h"
#include "display/cycle.h"
#include "display/msgbox.h"
#include "display/palette.h"
#include "display/pcx.h"
#include "display/ports.h"
#include "game/control_panel.h"
#include "game/encyclopedia.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "game/screens.h"
#include "game/screens_between.h"
#include "menu/game_dialog.h"
#include "menu/menu.h"
#include "net/net.h"
#include "platform/platform.h"
#include "records/pools.h"
#include "records/roster.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/platoon.h"
#include "rules/rules.h"
#include "rules/stats.h"
#include "sound/ambient.h"
#include "sprite/cursor.h"
#include "startup/options.h"
#include "startup/startup.h"

namespace {

// The g_ShellState value on which RunOutfitting brings back the squad's saved kit instead of
// preparing fresh stock.
constexpr int16_t kShellRestart = 3;

// Drops held buttons, click edges, the double click and the last key together, so that the click
// which closes one screen is not taken as a choice by the next.
void ClearInput() {
    CoreInput.leftDown = CoreInput.rightDown = CoreInput.anyDown = 0;
    CoreInput.leftPressed = CoreInput.leftReleased = CoreInput.rightPressed = CoreInput.rightReleased = 0;
    CoreInput.doubleClick = 0;
    CoreInput.lastChar = 0;
    CoreInput.keyCode = 0;
    CoreInput.scanCode = 0;
}

void ShowMenu(int16_t menu, int16_t on) { MenuSetAttr(menu, 0, kMenuAttrShown, on); }
void ShowItem(int16_t menu, int16_t item, int16_t on) { MenuSetAttr(menu, item, kAttrEnabled, on); }
// Reads the second sprite attribute, which serves as the item's base look; the -1 stands when the
// read writes nothing.
int16_t BaseSprite(int16_t menu, int16_t item) {
    int16_t v = -1;
    MenuGetAttr(menu, item, kAttrSprite2, &v);
    return v;
}

// The modes in which outfitting prepares or restores kit; RunOutfitting answers the others with an
// error box.
bool UsesMapGame() { return g_GameMode == kModeCampaign || g_GameMode == kModeScenario || g_GameMode == kModeNetwork; }

// ---- Choice screens ---------------------------------------------------------------
constexpr int16_t kChoiceMenu = 2;   // the choices, the back and accept buttons
// One choice screen as data for RunChoiceScreen; the numbers are items of menu 2. With descOffset
// 1, choice 3 owns the description items 7 and 8; with descOffset 0, choice 4 owns 8 and 9.
struct ChoiceScreen {
    const char* file;
    int16_t back, accept;
    // When set, back already answers to the button going down instead of waiting for its release.
    bool backOnPress;
    int16_t first, last;
    int16_t descOffset;   // descriptions 2n + offset and 2n + offset + 1; -1 none
    int16_t initial;      // 0: none
};

// Works in two passes: all choices lose their highlight and descriptions first, then the chosen
// one gets them. A choice outside first..last, such as the initial 0, therefore leaves nothing
// highlighted.
void Highlight(const ChoiceScreen& s, int16_t choice) {
    for (int16_t n = s.first; n <= s.last; ++n) {
        MenuSetAttr(kChoiceMenu, n, kAttrSprite, -1);
        if (s.descOffset >= 0) {
            ShowItem(kChoiceMenu, int16_t(2 * n + s.descOffset), 0);
            ShowItem(kChoiceMenu, int16_t(2 * n + s.descOffset + 1), 0);
        }
    }
    if (choice < s.first || choice > s.last) return;
    // The lit picture follows the base sprite. Because the base is read back from the item, a base
    // that onOpen has moved carries its highlight along.
    MenuSetAttr(kChoiceMenu, choice, kAttrSprite, int16_t(BaseSprite(kChoiceMenu, choice) + 1));
    if (s.descOffset >= 0) {
        ShowItem(kChoiceMenu, int16_t(2 * choice + s.descOffset), 1);
        ShowItem(kChoiceMenu, int16_t(2 * choice + s.descOffset + 1), 1);
    }
}

// 0 when the player went back, else the choice; onHighlight runs for each
// highlighted choice, onOpen after the file is loaded, onBack before the pop.
int16_t RunChoiceScreen(const ChoiceScreen& s, void (*onHighlight)(int16_t), void (*onOpen)(),
                        void (*onBack)() = nullptr) {
    // Input left from the previous screen would otherwise act on this one in the first frame.
    ClearInput();
    PortClear(&ScreenPort, 0);
    LoadScreenMenuFile(s.file);
    MenuCenterAll();
    MenuSetAllItemsFlag(1);
    MenuEnableItemAnimation(1);
    int16_t choice = s.initial;
    // Must run before the first Highlight, which reads the base sprites onOpen may change, and
    // before the fade-in, so that the player sees the finished screen.
    if (onOpen) onOpen();
    Highlight(s, choice);
    PaletteFadeIn(0);
    int16_t pm = 0, pi = 0;
    for (;;) {
        FrontEndFrame(&pm, &pi);
        const bool backHit = s.backOnPress ? (CoreInput.leftDown || CoreInput.leftReleased) : CoreInput.leftReleased;
        // Going back cleans up completely here, so callers just return on 0. That value cannot be
        // mistaken for a choice, as the choice items of these screens start at 3 or 4.
        if (pm == kChoiceMenu && pi == s.back && backHit) {
            if (onBack) onBack();
            PopScreen();
            MenuUnload();
            PaletteFadeOut(0);
            ClearInput();
            return 0;
        }
        // A double click chooses and accepts in one go. It does not pass through onHighlight, so a
        // caller that keeps state there must set it again from the returned choice.
        if (pm == kChoiceMenu && pi >= s.first && pi <= s.last && CoreInput.doubleClick) {
            choice = pi;
            break;
        }
        if (CoreInput.leftReleased && pm == kChoiceMenu) {
            CoreInput.leftReleased = 0;
            if (pi == s.accept) {
                // Accept does nothing while no choice is highlighted, which is how a screen with
                // initial 0 forces the player to pick first.
                if (choice >= s.first && choice <= s.last) break;
            } else if (pi >= s.first && pi <= s.last) {
                choice = pi;
                Highlight(s, choice);
                if (onHighlight) onHighlight(choice);
            }
        }
    }
    // On this way out the menu is still loaded and the picture still lit; the caller pushes the
    // next screen and then calls EndChoiceScreen.
    ClearInput();
    return choice;
}

void EndChoiceScreen() {
    MenuUnload();
    PaletteFadeOut(0);
}

// Gives the roster new stats for a new game or a network game. The load path of the begin menu
// does not come here, so loaded soldiers keep theirs.
void RollRoster() {
    ReadRateStats();
    PLATOON_RollAllStats();
}

}  // namespace

void LoadScreenMenuFile(const char* name) {
    MenuLoadOrEnd(name, "Unable to open MainMenu");
    MenuBuildDrawStack();
}

// ---- Squad rules -------------------------------------------------------------------
int16_t SquadButtonState(int16_t record) {
    const MsnChar* c = PlatoonAt(record);
    if (!c) return 2;
    // Unavailability is tested before the selected flag, so a dead soldier who is still flagged
    // shows 2, not 1. A record that is not there also counts as 2.
    if (c->damage >= 100 || c->rosterWord == 3 || c->rosterWord == 4 || c->rosterWord == 5) return 2;
    return c->selected ? 1 : 0;
}

// Gives the member's position, or -1 when the record is not in the squad. The second bound keeps
// the search inside the array whatever the count says.
int16_t SquadFind(int16_t record) {
    for (int16_t p = 0; p < g_MissionSquad.count && p < kSquadMax; ++p)
        if (g_MissionSquad.members[p] == record) return p;
    return -1;
}

// Refuses a missing record, a full squad and a soldier who is already a member. A new member
// starts with his outfit pending, so that the outfitting walk stops at him.
int16_t SquadAppend(int16_t record) {
    MsnChar* c = PlatoonAt(record);
    if (!c || g_MissionSquad.count < 0 || g_MissionSquad.count >= kSquadMax || SquadFind(record) >= 0) return 0;
    g_MissionSquad.members[g_MissionSquad.count] = record;
    g_MissionSquad.outfitPending[g_MissionSquad.count] = 1;
    ++g_MissionSquad.count;
    // The flag has to follow the list, because SquadCollectFromFlags later rebuilds the list from
    // the flags alone.
    c->selected = 1;
    return 1;
}

// Removing position 0 from {4, 7, 9} leaves {9, 7}, so the order is not kept. The soldier's
// selected flag is not touched: a caller who wants him out for good clears it too, or
// SquadCollectFromFlags brings him back.
void SquadRemoveAt(int16_t position) {
    int16_t& n = g_MissionSquad.count;
    if (position < 0 || position >= n || n > kSquadMax) return;
    g_MissionSquad.members[position] = g_MissionSquad.members[n - 1];
    --n;
}

int16_t SquadLimit() {
    if (!g_NetGameState.netGame) return kSquadMax;
    const int32_t slot = g_NetOwnSlot;
    // An own slot outside 0..3 counts as an empty start list. The limit is then 0, and the custom
    // squad screen neither adds a soldier nor accepts the squad.
    const int16_t size = slot >= 0 && slot < 4 ? GetMissionStartListSize(int16_t(slot)) : 0;
    return size < 0 ? 0 : size > kSquadMax ? kSquadMax : size;
}

// The members come out in record order, not in the order they were clicked. The outfit-pending
// flags are left as they are.
void SquadCollectFromFlags() {
    g_MissionSquad.count = 0;
    for (int16_t r = 0; r < 32 && g_MissionSquad.count < kSquadMax; ++r) {
        const MsnChar* c = PlatoonAt(r);
        if (c && c->selected) g_MissionSquad.members[g_MissionSquad.count++] = r;
    }
}

// Records 0..7 and 16..23 need bits 5 and 7 of the stage's availability, the others bits 4 and 6;
// one missing bit is enough to grey the block. With bits 0xA0 the first group is free and the
// second greyed.
bool SquadBlockGreyed(int16_t stage, int16_t record) {
    const int16_t bits = GetSquadAvailability(stage);
    const bool first = (record >= 0 && record < 8) || (record >= 16 && record < 24);
    if (first) return !((bits & 0x20) && (bits & 0x80));
    return !((bits & 0x10) && (bits & 0x40));
}

int16_t SquadChoiceState(int16_t stage, int16_t record) {
    const int16_t state = SquadButtonState(record);
    return state != 1 && SquadBlockGreyed(stage, record) ? 2 : state;
}

// Replaces the whole squad with eight consecutive records: preset 3 takes 8..15, preset 6 takes
// 56..63. A preset outside 1..8 changes nothing.
void SelectPresetSquad(int16_t preset) {
    // The first record of each preset's block; entry 0 only fills the place, as the check below
    // keeps presets from 1 up.
    static const int16_t kFirst[9] = {-1, 0, 16, 8, 24, 32, 56, 48, 40};
    if (preset < 1 || preset > 8) return;
    const int16_t first = kFirst[preset];
    // Goes over the entire roster, not just the block, so that the flags of an earlier choice are
    // cleared and flags and members agree.
    for (int16_t r = 0; r < kRosterRecords; ++r) {
        MsnChar* c = PlatoonAt(r);
        if (c) c->selected = r >= first && r < first + 8 ? 1 : 0;
    }
    for (int16_t k = 0; k < kSquadMax; ++k) {
        g_MissionSquad.members[k] = int16_t(first + k);
        g_MissionSquad.outfitPending[k] = 1;
    }
    g_MissionSquad.count = kSquadMax;
}

// ---- The choice screens ------------------------------------------------------------------
void RunNewGameMenu() {
    // Item 2 goes back, 6 accepts, 3 to 5 are the choices with descriptions in items 7 to 12, and
    // choice 3 is lit at the start.
    static const ChoiceScreen s{"NewGame.mnu", 2, 6, false, 3, 5, 1, 3};
    const int16_t difficulty = g_DifficultyLevel;
    const int16_t choice = RunChoiceScreen(s, nullptr, nullptr);
    if (choice == 0) {
        g_DifficultyLevel = difficulty;
        return;
    }
    // Rolled only once a choice is final, so going back leaves the roster as it was.
    RollRoster();
    if (choice == 3) {
        g_CampaignStage = 0;
        g_GameMode = kModeCampaign;
        PushScreen(kScreenNextMission);
    } else if (choice == 4) {
        g_GameMode = kModeScenario;
        PushScreen(kScreenSingleChooser);
    } else {
        g_GameMode = kModeCustom;
        PushScreen(kScreenCustomChooser);
    }
    EndChoiceScreen();
}

void RunOptionsMenu() {
    static const ChoiceScreen s{"Options.mnu", 3, 2, true, 4, 7, 0, 4};
    const int16_t choice = RunChoiceScreen(s, nullptr, nullptr);
    if (choice == 0) return;
    if (choice == 4) PushScreen(kScreenDifficulty);
    else if (choice == 5) PushScreen(kScreenAudio);
    else if (choice == 6) PushScreen(kScreenSettings);
    else {
        // The encyclopedia is run from here rather than through the stack. The pop before it and
        // the push after it balance, so the options screen is on top again afterwards.
        PopScreen();
        MenuUnload();
        RunWeaponsEncyclopedia(-1, -1, 0);
        PushScreen(kScreenOptions);
        PaletteFadeOut(0);
        return;
    }
    EndChoiceScreen();
}

void RunDifficultyMenu() {
    ChoiceScreen s{"DiffLevel.mnu", 3, 2, false, 4, 7, 0, 4};
    // Levels 1 to 4 sit on items 4 to 7, so level 2 opens with item 5 lit. A level outside the
    // range opens as level 1.
    const int16_t level = g_DifficultyLevel >= 1 && g_DifficultyLevel <= 4 ? g_DifficultyLevel : 1;
    s.initial = int16_t(3 + level);
    // The level changes with each highlighted choice, so going back keeps the last one lit, but
    // only accepting writes it to the option file.
    const int16_t choice = RunChoiceScreen(s, [](int16_t c) { g_DifficultyLevel = int16_t(c - 3); }, nullptr);
    if (choice == 0) return;
    // Needed for the double click, which returns a choice without having run the highlight
    // callback.
    g_DifficultyLevel = int16_t(choice - 3);
    SaveOptions("kez.OPT");
    PopScreen();
    EndChoiceScreen();
}

void RunCampaignMenu() {
    static const ChoiceScreen s{"Campaign.mnu", 3, 2, false, 4, 9, -1, 0};
    const int16_t choice = RunChoiceScreen(s, nullptr, nullptr);
    if (choice == 0) return;
    // Items 4 to 8 give the choices 1 to 5 directly; item 9 draws one of the same five at random.
    g_CampaignChoice = choice == 9 ? int16_t(1 + CrtRand() % 5) : int16_t(choice - 3);
    PushScreen(kScreenPresetSquad);
    EndChoiceScreen();
}

void RunChooseSquadMenu() {
    static const ChoiceScreen s{"ChsSquad.mnu", 3, 2, true, 4, 9, 2, 4};
    // The stage at which each campaign choice starts: choice 2 starts at stage 3, choice 5 at
    // stage 12. Entry 0 is not reached, as the pick is at least 1.
    static const int16_t kStage[6] = {0, 0, 3, 5, 9, 12};
    const int16_t choice = RunChoiceScreen(
        s, nullptr,
        [] {
            const int16_t pick = g_CampaignChoice >= 1 && g_CampaignChoice <= 5 ? g_CampaignChoice : 1;
            g_CampaignStage = kStage[pick];
            const int16_t bits = GetSquadAvailability(g_CampaignStage);
            // The button each availability bit rules over; 0 means the bit has none. Buttons 5 and
            // 7 hang on two bits each, and either one being clear switches them off, matching the
            // pairs in SquadBlockGreyed.
            static const int16_t kButton[8] = {9, 6, 0, 8, 5, 7, 5, 7};
            for (int b = 0; b < 8; ++b) {
                if ((bits >> b) & 1 || kButton[b] == 0) continue;
                MenuSetAttr(kChoiceMenu, kButton[b], kAttrSprite2, int16_t(BaseSprite(kChoiceMenu, kButton[b]) + 2));
                ShowItem(kChoiceMenu, kButton[b], 0);
            }
        },
        [] {
            // Going back gives up the squad, flags and count together, so that no member returns
            // through the flags on a later squad screen.
            for (int16_t r = 0; r < 64; ++r)
                if (MsnChar* c = PlatoonAt(r)) c->selected = 0;
            g_MissionSquad.count = 0;
        });
    if (choice == 0) return;
    // The mission start step is the usual next screen; choice 4 takes it off again below and puts
    // the next-mission screen in its place.
    PushScreen(kScreenMissionStartStep);
    // Choices 5 and 7 each stand for two blocks of eight, and this draw decides between them:
    // choice 7 gives records 0..7 or 16..23.
    const int16_t two = int16_t(CrtRand() % 2);
    switch (choice) {
        case 4: PopScreen(); PushScreen(kScreenNextMission); break;
        case 5: SelectPresetSquad(two ? 4 : 3); break;
        case 6: SelectPresetSquad(7); break;
        case 7: SelectPresetSquad(two ? 2 : 1); break;
        case 8: SelectPresetSquad(5); break;
        default: SelectPresetSquad(6); break;
    }
    EndChoiceScreen();
}

// ---- The begin menu ------------------------------------------------------------------
namespace {

constexpr int16_t kBeginChoices = 3;   // items 1 to 6: new game, load, network, options, credits, exit
constexpr int16_t kBeginAccept = 2;    // item 2 takes the selected choice
constexpr int16_t kBeginPanels = 4;    // menus 4 to 9 describe the choices

// Also runs after a refused exit, whose question unloads the menu, so all the set-up the menu
// needs has to be in here.
void LoadBeginMenu() {
    PortClear(&ScreenPort, 0);
    LoadScreenMenuFile("BeginMenu.mnu");
    MenuCenterAll();
    MenuSetAllItemsFlag(1);
    MenuEnableItemAnimation(1);
    if (!HasSavedSlots()) {
        // A switched-off choice of this kind is drawn as a live one: its
        // grey plate, which follows the highlight after the base, tells the
        // player there is nothing to load yet.
        MenuSetAttr(kBeginChoices, 2, kAttrSprite2, int16_t(BaseSprite(kBeginChoices, 2) + 2));
        ShowItem(kBeginChoices, 2, 0);
    }
}

// Hides all six panels and shows one: choice 1 is menu 4, choice 6 is menu 9. Choice 0 leaves them
// all hidden.
void ShowBeginPanel(int16_t choice) {
    for (int16_t m = kBeginPanels; m < kBeginPanels + 6; ++m) ShowMenu(m, 0);
    if (choice >= 1 && choice <= 6) ShowMenu(int16_t(kBeginPanels + choice - 1), 1);
}

}  // namespace

void RunBeginMenu() {
    // The message list starts empty in the next network game: a single
    // player's reactions leave their lines for it too (his panel has no
    // list to show them), which would stand there nameless and of another
    // game's turn.
    ClearChatList();
    // Coming to this menu is what ends a network game, whichever way the player got here;
    // BackWhenHostLeft relies on it and only changes the screen stack.
    if (g_NetGameState.netGame) {
        NetResetReplies();
        // A network mission ends with the control panel still in: the
        // next game's screens must neither draw it nor take it for loaded.
        g_PanelState = 0;
        g_NetGameState.netGame = 0;
        NetClose();
    }
    SetColorCycling(0);
    LoadBeginMenu();
    g_StormEffectFlag = 0;
    InitAmbientSound();
    PaletteFadeIn(0);
    int16_t selected = 0, choice = 0, pm = 0, pi = 0;
    while (choice == 0) {
        FrontEndFrame(&pm, &pi);
        if (pm == kBeginChoices && pi >= 1 && pi <= 6 && CoreInput.doubleClick) {
            selected = choice = pi;
        } else if (CoreInput.leftReleased) {
            CoreInput.leftReleased = 0;
            if (pm == kBeginChoices && pi >= 1 && pi <= 6) {
                int16_t on = 1;
                MenuGetAttr(kBeginChoices, pi, kAttrEnabled, &on);
                // A click on a switched-off choice is ignored and the earlier selection stays.
                if (on) {
                    selected = pi;
                    MenuSelectOption(kBeginChoices, pi);
                    ShowBeginPanel(selected);
                }
            } else if (pm == kBeginAccept && pi == 2 && selected != 0) {
                choice = selected;
            }
        }
        // The menu is unloaded for the question. On a refusal the choice goes back to 0, which
        // keeps the loop running, and the menu and the panel of the selected item are put up anew.
        if (choice == 6) {
            std::string text;
            GetTextString(73, &text);
            MenuUnload();
            if (ShowGameDialog(text.c_str(), 1, 0) == -1) {
                choice = 0;
                LoadBeginMenu();
                ShowBeginPanel(selected);
            }
        }
    }
    ClearInput();
    switch (choice) {
        case 1: PushScreen(kScreenNewGame); break;
        case 2:
            MenuUnload();
            // A result below 1 means no game was loaded, and the begin menu is asked for again.
            if (SaveLoadScreen(0, 0, 0) < 1) {
                PushScreen(kScreenBegin);
            } else {
                PopScreen();
                PushScreen(kScreenStartMission);
                // The load set the game's own mode; it waits as the saved
                // mode while the mission resumes.
                g_SavedGameMode = g_GameMode;
                g_GameMode = kModeResume;
                SetMissionResumeFlag();
                RefreshMissionView();
            }
            break;
        case 3:
            PaletteFadeOut(0);
            MenuUnload();
            // The lobby runs only if the first call succeeds, and only its result 3 starts a game.
            // Otherwise nothing is pushed and the stack stays as it was.
            if (QNNetSpy() && RunNetLobby() == 3) {
                NetLobbyStartGame();
                PushScreen(kScreenNextMission);
                RollRoster();
            }
            break;
        case 4: PushScreen(kScreenOptions); break;
        case 5: MenuUnload(); RunCredits(); break;
        default:
            MenuUnload();
            CoreExitGame();
    }
    SetColorCycling(1);
    MenuUnload();
    PaletteFadeOut(0);
}

// ---- The custom squad screen -------------------------------------------------------------
namespace {

constexpr int16_t kSquadMenu = 1;   // the soldier buttons; items 1 to 4 the screen's own
// Record r has item r + 5, so records 0..31 fill items 5..36.
constexpr int16_t kFirstSoldierItem = 5;
constexpr int16_t kSoldierButtons = 32;

void DrawSoldierButton(int16_t record) {
    const MsnChar* c = PlatoonAt(record);
    const int16_t item = int16_t(record + kFirstSoldierItem);
    // Each portrait has three pictures in a row, one for each state: portrait 4 in state 2 is
    // sprite 14. A missing record uses portrait 0 in state 2.
    const int16_t look = int16_t((c ? c->portrait : 0) * 3 + SquadChoiceState(g_CampaignStage, record));
    MenuSetAttr(kSquadMenu, item, kAttrSprite, look);
    if (c) MenuSetItemHelp(kSquadMenu, item, c->name);
}

// Called again each time another screen has replaced the menu; the buttons are drawn from the
// squad data, so nothing chosen is lost.
void BuildCustomSquad() {
    LoadScreenMenuFile("CustomSqd.mnu");
    MenuCenterAll();
    MenuSetSpriteArea(1, PortraitSprites());
    // Points the items at the sprite area just filled with portraits, so that the number set by
    // DrawSoldierButton picks a portrait picture.
    for (int16_t item = 5; item <= 48; ++item) MenuSetAttr(kSquadMenu, item, kAttrSpriteArea, 1);
    ShowMenu(3, 0);
    ShowMenu(2, 1);
    ShowItem(kSquadMenu, 1, 0);
    ShowItem(kSquadMenu, 4, 1);
    for (int16_t r = 0; r < kSoldierButtons; ++r) DrawSoldierButton(r);
    // Item 3 is the way back, which a network player does not get.
    if (g_NetGameState.netGame) ShowItem(kSquadMenu, 3, 0);
}

// A guest whose host left before the mission cannot play it, nor can a
// machine the other players left out meanwhile (it stood still past the
// silence limit): he is told so once, on the screen he stands on, and the
// front end goes back to the begin menu, which closes the network. The
// screen stack holding the begin menu alone is the mark that he was told.
bool BackWhenHostLeft() {
    const bool ended = g_NetGameState.netGame && NetGameEnded();
    if (!ended && !NetHostLeft()) return false;
    // The question may come twice for one ending: the squad screen opened from outfitting asks
    // first, then OutfitCommand asks again. The second time this skips the message but still
    // reports true.
    if (!(g_ScreenStack.count == 1 && TopScreen() == kScreenBegin)) {
        if (ended) NetShowEnd();
        else NetShowHostLeft();
        ClearScreenStack();
        PushScreen(kScreenBegin);
    }
    return true;
}

}  // namespace

// Returns 1 when the squad is accepted, with the screen stack untouched, and 0 when the player
// went back, which pops a screen, or when the network game ended.
int16_t RunCustomSquadMenu() {
    ClearInput();
    PortClear(&ScreenPort, 0);
    MenuDeleteMenFile("CustomSqd.MEN");
    MenuSetHoverMode(0);
    // The members come from the flags, at most eight.
    SquadCollectFromFlags();
    BuildCustomSquad();
    EndLoadingScreen();
    const int16_t limit = SquadLimit();
    PaletteFadeIn(0);
    int16_t pm = 0, pi = 0, result = -1;
    while (result < 0) {
        ShowItem(kSquadMenu, 2, g_MissionSquad.count > 0 ? 1 : 0);
        CoreInput.leftPressed = 0;
        FrontEndFrame(&pm, &pi);
        if (BackWhenHostLeft()) {
            result = 0;
            break;
        }
        const bool soldier = pm == kSquadMenu && pi >= kFirstSoldierItem && pi < kFirstSoldierItem + kSoldierButtons;
        const int16_t record = int16_t(pi - kFirstSoldierItem);
        if (CoreInput.rightReleased && soldier) {
            CoreInput.rightReleased = 0;
            for (int16_t i = 1; i <= 4; ++i) ShowItem(kSquadMenu, i, 0);
            MenuUnload();
            ShowPersonnelRecord(record, 0);
            BuildCustomSquad();
            continue;
        }
        if (!CoreInput.leftReleased || pm != kSquadMenu) continue;
        CoreInput.leftReleased = 0;
        if (pi == 2) {
            // The flags can bring in up to eight members while a network limit may be lower. With
            // limit 5 and seven members, accept does nothing until two are taken out.
            if (g_MissionSquad.count > 0 && g_MissionSquad.count <= limit) result = 1;
        } else if (pi == 3) {
            PopScreen();
            result = 0;
        } else if (pi == 4) {
            for (int16_t i = 1; i <= 4; ++i) ShowItem(kSquadMenu, i, 0);
            MenuUnload();
            ShowAdminScreen(1, 1, 0);
            // The table fills the whole screen with its field colour; on a
            // screen larger than the menus that would stay around them.
            PortClear(&ScreenPort, 0);
            PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
            BuildCustomSquad();
        } else if (soldier) {
            // State 2 falls through both branches, so a click on an unavailable soldier changes
            // nothing. Taking a member out works even when the squad is over the limit.
            const int16_t state = SquadChoiceState(g_CampaignStage, record);
            if (state == 0 && g_MissionSquad.count < limit) {
                SquadAppend(record);
            } else if (state == 1) {
                const int16_t at = SquadFind(record);
                if (at >= 0) SquadRemoveAt(at);
                // SquadRemoveAt leaves the flag alone, so it is cleared here, also for a flagged
                // soldier who is not in the list; his button would otherwise stay in the chosen
                // look.
                if (MsnChar* c = PlatoonAt(record)) c->selected = 0;
            }
            DrawSoldierButton(record);
        }
    }
    MenuUnload();
    PaletteFadeOut(0);
    ClearInput();
    return result;
}

// ---- Outfitting hand-off -----------------------------------------------------------------
namespace {

// The next member (cyclically after from, the member at from last) whose
// outfit-pending flag is set; -1 when none.
int16_t NextPending(int16_t from, int16_t step) {
    const int16_t n = g_MissionSquad.count;
    if (n <= 0) return -1;
    for (int16_t k = 1; k <= n; ++k) {
        // The second modulo brings negative positions back into range: with four members, a step
        // of -1 from 0 gives 3. From -1 with step 1 the search begins at position 0.
        const int16_t p = int16_t(((from + step * k) % n + n) % n);
        if (g_MissionSquad.outfitPending[p] == 1) return p;
    }
    return -1;
}

int16_t Ask(int16_t text) {
    std::string t;
    GetTextString(text, &t);
    return ShowGameDialog(t.c_str(), 1, 0);
}

// Closes the screen in any case and opens it only for a valid position, so the display follows the
// member who is now current.
void ReopenFor(int16_t current) {
    CloseOutfitScreen();
    if (current >= 0 && current < g_MissionSquad.count) OpenOutfitScreen(g_MissionSquad.members[current]);
}

// Copies the counts of pool 0 into pool 1, one piece at a time. When an add fails, the rest of
// that entry is given up and the next entry is tried.
void PrepareStock() {
    PLATOON_RemoveEquipment10();
    const int16_t n = GetMasterCount();
    for (int16_t m = 0; m < n; ++m) {
        int16_t category = -1, def = -1;
        if (GetMasterListEntry(m, &category, &def) != 1) continue;
        const int16_t count = PoolGetCount(0, category, def);
        for (int16_t k = 0; k < count; ++k)
            if (PoolAdd(1, category, def) < 0) break;
    }
}

}  // namespace

int16_t OutfitCommand(int16_t command, int16_t* current) {
    MissionSquadRecord& sq = g_MissionSquad;
    switch (command) {
        case 1:
            PushScreen(kScreenStartMission);
            return 1;
        case 2: {
            if (Ask(108) == -1) return 0;
            // Cleared before the search, so that the member just finished is not found again; when
            // no one is left pending, the mission start follows.
            if (*current >= 0 && *current < kSquadMax) sq.outfitPending[*current] = 0;
            const int16_t next = NextPending(*current, 1);
            if (next < 0) {
                CloseOutfitScreen();
                PushScreen(kScreenStartMission);
                return 1;
            }
            *current = next;
            ReopenFor(*current);
            return 0;
        }
        case 3:
            if (Ask(109) != -1)
                for (int32_t& f : sq.outfitPending) f = 1;
            // The buttons stay off while an item is still held.
            SetOutfitButtonsEnabled(OutfitItemHeld() ? 0 : 1);
            ReopenFor(*current);
            return 0;
        case 4:
            PopScreen();
            CloseOutfitScreen();
            // Tells the next RunOutfitting to leave the kit as it stands instead of preparing or
            // restoring it over the player's work.
            if (UsesMapGame()) g_SkipMapReload = 1;
            PaletteFadeOut(0);
            return 1;
        case 20:
        case 21: {
            // Command 20 walks backwards and 21 forwards; with no one pending, the current member
            // stays.
            const int16_t next = NextPending(*current, command == 20 ? -1 : 1);
            if (next >= 0) *current = next;
            ReopenFor(*current);
            return 0;
        }
        case 31: {
            CloseOutfitScreen();
            MenuUnload();
            // This entry is there for the squad screen to pop when the player goes back. On an
            // accepted squad it is popped here, so the stack ends up the same both ways. After a
            // lost network game the stack was rebuilt and must not be popped, hence the early
            // return.
            PushScreen(kScreenNextMission);
            if (RunCustomSquadMenu() == 1) PopScreen();
            else if (BackWhenHostLeft()) return 1;
            // The members may have changed, so the old position means nothing and the search
            // starts at the front.
            const int16_t first = NextPending(-1, 1);
            *current = first >= 0 ? first : 0;
            if (sq.count > 0) OpenOutfitScreen(sq.members[*current]);
            return 0;
        }
        case 32: {
            if (Ask(105) == -1) return 0;
            // The last member cannot be dismissed; a box says so and the squad stays as it is.
            if (sq.count <= 1) {
                std::string text, caption;
                GetTextString(107, &text);
                GetTextString(106, &caption);
                plat::MessageBox(text, caption, plat::MB_OK);
                return 0;
            }
            if (*current >= 0 && *current < sq.count) {
                // Has to come before the removal, after which this position may hold another
                // soldier.
                if (MsnChar* c = PlatoonAt(sq.members[*current])) c->selected = 0;
                SquadRemoveAt(*current);
            }
            // Starting one place back tests the current position first, where the former last
            // member now stands. With position 1 of four removed, the search looks at 1, then 2,
            // then 0.
            const int16_t next = NextPending(int16_t(*current - 1), 1);
            if (next < 0) {
                CloseOutfitScreen();
                PushScreen(kScreenStartMission);
                return 1;
            }
            *current = next;
            SetOutfitButtonsEnabled(OutfitItemHeld() ? 0 : 1);
            ReopenFor(*current);
            return 0;
        }
        default: return 0;
    }
}

void RunOutfitting() {
    MissionSquadRecord& sq = g_MissionSquad;
    for (int16_t p = 0; p < sq.count && p < kSquadMax;) {
        const MsnChar* c = PlatoonAt(sq.members[p]);
        // The position is not advanced after a removal, because the last member has moved into it
        // and must be checked as well.
        if (c && c->damage >= 100) SquadRemoveAt(p);
        else ++p;
    }
    PortClear(&ScreenPort, 0);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    if (UsesMapGame()) {
        if (g_SkipMapReload != 1) {
            if (g_ShellState == kShellRestart) RestoreSquadKit();
            else PrepareStock();
        }
    } else {
        plat::MessageBox("YOU SHOULDN'T BE HERE", "ERROR", plat::MB_OK);
    }
    // The skip holds for a single entry into outfitting.
    g_SkipMapReload = 0;
    PaletteFadeIn(0);
    int16_t current = 0;
    // Without members, for instance when all were dead, there is no one to outfit and the mission
    // start follows directly.
    if (sq.count <= 0) {
        PushScreen(kScreenStartMission);
        return;
    }
    if (!OpenOutfitScreen(sq.members[current])) MenuLoadFailed("Unable to open MainMenu");
    if (g_NetGameState.netGame) ShowItem(1, 4, 0);
    for (;;) {
        // Asked before each frame, so that a network game that has ended also closes this screen.
        if (BackWhenHostLeft()) {
            CloseOutfitScreen();
            PaletteFadeOut(0);
            return;
        }
        const int16_t command = OutfitScreenFrame();
        if (command != 0 && OutfitCommand(command, &current)) return;
    }
}

// ---- The splash picture --------------------------------------------------------------------
void ShowSplashPicture() {
    PaletteFadeOut(0);
    // The picture lands in the picture port; the screen gets it centred.
    if (!LoadPcxToPort("VRL", &ScreenPort)) return;
    PortClear(&ScreenPort, 0);
    // Centres the 640 by 480 picture: a 1024 by 768 display gives 192 and 144. On a smaller
    // display the offsets turn negative and are taken as 0 below.
    const int16_t x = int16_t(g_DisplayWidth / 2 - 320), y = int16_t(g_DisplayHeight / 2 - 240);
    PortCopyBlock(&PicPort, &ScreenPort, 640, 480, 0, 0, x > 0 ? x : 0, y > 0 ? y : 0);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    PaletteFadeIn(0);
    ClearInput();
    while (!CoreInput.leftDown && !CoreInput.leftPressed && CoreInput.keyCode == 0) CorePumpMessage();
    ClearInput();
    // Clearing the input state is not enough, since messages still waiting could bring the same
    // key or click to the next screen.
    FlushInputMessages();
    PaletteFadeOut(0);
}
