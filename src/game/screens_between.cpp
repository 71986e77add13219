// The one-shot screens after a mission (theater, graveyard, death), the
// disciplinary verdict of the administration screen and the credits.
#include "game/screens_between.h"

#include <cstring>

#include "core/core.h"
#include "core/log.h"
#include "display/movie.h"
#include "display/palette.h"
#include "display/ports.h"
#include "game/credits_file.h"
#include "game/gameflow.h"
#include "game/screen_support.h"
#include "game/screens.h"
#include "menu/menu.h"
#include "rules/rules.h"
#include "sound/ambient.h"
#include "sound/sound.h"
#include "sound/voices.h"
#include "startup/options.h"

namespace {

constexpr uint8_t kFieldColour = 94;
constexpr const char* kOutcomeMissing = "Unable to open GraveYard Menu";
// Damage from this value up counts as dead: 100 does, 99 does not.
constexpr int16_t kDeadDamage = 100;
// Index into CountdownClocks. The picture pages and the scroll share this one clock, so each sets
// it again for its own pace.
constexpr int16_t kCreditsClock = 3;
constexpr int16_t kPageRows = 13, kScrollRows = 20, kCreditsColour = 94;
constexpr int16_t kLeadInLines = 29;
// The screens' menus: the theater's movie frame (its item 1), the
// discipline screen's verdict, the death screen's two texts (some lost, 32
// or more lost), and the credits' page text, scroll text and picture, each
// list with the key of the menu that shows it.
constexpr int16_t kMovieFrame = 2;
constexpr int16_t kVerdict = 2;
constexpr int16_t kSomeLost = 2, kManyLost = 3;
constexpr int16_t kPageText = 2, kScrollText = 3, kPicture = 4;

// Rows filled by the last graveyard run. It is zeroed on entry, so a run that returns early for
// want of losses reports 0.
int16_t g_graveRows = 0;

// Draws a frame before each look for the click, so the screen is painted at least once. The
// release that ends the loop is used up by OneShotClicked.
void LoopUntilClick() {
    int16_t menu = 0, item = 0;
    do {
        CorePumpMessage();
        MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
    } while (!OneShotClicked(&menu, &item));
}

void OutcomeMenus(const char* file) {
    LoadScreenMenu(file, kOutcomeMissing);
    MenuBuildDrawStack();
}

// Two separate tests are added up, so the result is 0 to 2. Damage 100 with removed 0 gives 2,
// damage 100 with removed set gives 1, and damage 40 with removed 0 also gives 1.
int16_t LossesOf(const MsnChar& c) {
    return int16_t((c.damage >= kDeadDamage ? 1 : 0) + (c.removed == 0 ? 1 : 0));
}

}  // namespace

int16_t CountGraveyardLosses() {
    int16_t n = 0;
    for (const MsnChar& c : g_MsnChar)
        if (c.team == 0) n = int16_t(n + LossesOf(c));
    return n;
}

// Goes through the roster records with no test of team, unlike the graveyard's count over the
// mission characters.
int16_t CountRosterLosses() {
    int16_t n = 0;
    for (int i = 0; i < kMissionSlots; ++i) n = int16_t(n + LossesOf(g_Platoon[i]));
    return n;
}

void SplitGraveName(const char* name, std::string* first, std::string* surname) {
    // The length is capped at the size of the name field, so a name that fills it without a
    // terminating zero is not read past its end. A null name becomes an empty text, and both
    // results come out empty.
    const std::string whole = name ? std::string(name, strnlen(name, sizeof(MsnChar::name))) : std::string();
    const size_t blank = whole.find(' ');
    // A name without a blank goes whole into first, and surname is cleared so that nothing from an
    // earlier call stays in it.
    if (blank == std::string::npos) {
        *first = whole;
        surname->clear();
        return;
    }
    const size_t start = blank + 1;
    const size_t end = whole.find(' ', start);
    *surname = whole.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Takes off the surname and the blank before it. "John Smith" has 10 characters and a surname
    // of 5, so 4 are kept and first becomes "John".
    const size_t keep = whole.size() - surname->size() - 1;
    *first = whole.substr(0, keep);
}

// The steps are 40 wide from 80 up, and each limit belongs to the higher sound: 79 gives 134, 80
// gives 135, 199 gives 137, and 200 or more gives 138.
int16_t DisciplineSound(int16_t misconduct) {
    if (misconduct < 80) return 134;
    if (misconduct < 120) return 135;
    if (misconduct < 160) return 136;
    if (misconduct < 200) return 137;
    return 138;
}

int16_t LastGraveyardRows() { return g_graveRows; }

void RunTheaterScreen() {
    ClearScreenTo(kFieldColour);
    StopMissionTheme();
    InitAmbientSound();
    // Both options must be on for the movie. The screen is already blanked and the theme stopped
    // by now, and no menu has been loaded, so there is nothing to undo.
    if (GameOptions.speech == 0 || GameOptions.movies == 0) return;
    PortClear(&ScreenPort, kFieldColour);
    OutcomeMenus("Theater.mnu");
    Rect16 clip{0, 0, int16_t(ScreenRect.right - 1), int16_t(ScreenRect.bottom - 1)};
    MenuSetClipRect(&clip);
    MenuCenterAll();
    MenuListRemove(-1, -1);
    int16_t menu = 0, item = 0;
    MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
    PaletteFadeIn(0);
    char name[32];
    // Movie numbers start at 1 while the stage counts from 0: stage 0 plays "Movie1w.smk".
    std::snprintf(name, sizeof name, "Movie%dw.smk", int(g_CampaignStage) + 1);
    int16_t x = -1, y = -1;
    MenuGetAttr(kMovieFrame, 1, kAttrX, &x);
    MenuGetAttr(kMovieFrame, 1, kAttrY, &y);
    SetMoviePosition(x, y);
    PlayMovieAndWait(name);
    MenuUnload();
    CorePumpMessage();
    // Clicks made during the movie are dropped here; the graveyard screen that follows waits for a
    // left release and could otherwise close at once.
    ClearScreenInput();
    PaletteFadeOut(0);
}

void RunGraveyardScreen() {
    g_graveRows = 0;
    ClearScreenTo(kFieldColour);
    InitAmbientSound();
    StopMissionTheme();
    if (CountGraveyardLosses() == 0) return;
    PortClear(&ScreenPort, kFieldColour);
    OutcomeMenus("graveyrd.mnu");
    MenuCenterAll();
    MenuListRemove(-1, -1);
    // Each grave is a menu of its own, numbered from 2, with the first name in item 1 and the
    // surname in item 2.
    int16_t row = 2;
    for (const MsnChar& c : g_MsnChar) {
        // A soldier takes one row even when LossesOf gives 2. One without a roster link gets no
        // row although CountGraveyardLosses counts him, so the rows can be fewer than that count.
        if (c.team != 0 || c.rosterLink < 0 || LossesOf(c) == 0) continue;
        // A file with fewer rows than losses shows those it has.
        if (!MenuFindMenu(row)) break;
        std::string first, surname;
        SplitGraveName(c.name, &first, &surname);
        MenuSetItemText(row, 1, first.c_str());
        MenuSetItemText(row, 2, surname.c_str());
        ++row;
        ++g_graveRows;
    }
    PlayScreenMusic(21);
    PaletteFadeIn(0);
    LoopUntilClick();
    MenuUnload();
    PaletteFadeOut(0);
}

void RunDeathScreen() {
    ClearScreenTo(kFieldColour);
    OutcomeMenus("death.mnu");
    const int16_t lost = CountRosterLosses();
    if (lost == 0) {
        // The menu file is loaded before the losses are counted, so this early way out has to
        // unload it.
        MenuUnload();
        return;
    }
    MenuCenterAll();
    MenuListRemove(-1, -1);
    // The limit is on the count, not on men: 16 soldiers both dead and not removed count 32 and
    // bring up the second text.
    MenuSetAttr(lost < 32 ? kSomeLost : kManyLost, 0, kMenuAttrShown, 1);
    PlayScreenMusic(22);
    PaletteFadeIn(0);
    LoopUntilClick();
    MenuUnload();
    PaletteFadeOut(0);
}

// The misconduct value picks the sound; the verdict menu shown is the same for all values. The
// result is 1 in every case.
int16_t RunDisciplineScreen(int16_t misconduct) {
    StopMissionTheme();
    StopScreenMusic();
    ClearScreenTo(kFieldColour);
    OutcomeMenus("disc.mnu");
    MenuCenterAll();
    MenuListRemove(-1, -1);
    MenuSetAttr(kVerdict, 0, kMenuAttrShown, 1);
    int32_t handle = 0;
    if (GameOptions.soundEffects) handle = PlaySoundAtVolume(DisciplineSound(misconduct), 0, 0, GameOptions.effectsVolume);
    PaletteFadeIn(0);
    LoopUntilClick();
    // The click may come while the sound still plays, so it is cut off with the screen. The handle
    // stays 0 when sound effects are off, and then nothing is stopped.
    if (handle > 0) CS_KillPlayingSound(handle);
    MenuUnload();
    PaletteFadeOut(0);
    return 1;
}

// ---- The credits ---------------------------------------------------------------------
namespace {

// State of one credits run. The file is owned here and closed through CloseCredits; both times are
// clock values that stand at 1 until ReadCreditsTimes fills them.
struct Credits {
    std::FILE* file = nullptr;
    int16_t pageTime = 1, stepTime = 1;
};

void CloseCredits(Credits* c) {
    if (c->file) std::fclose(c->file);
    // The null marks the file as closed: OpenCredits takes a file still set as a round to be
    // cleared away first.
    c->file = nullptr;
}

// False when the screen cannot run (its state already undone).
bool OpenCredits(Credits* c) {
    // Starting again: the file and the menus of the last round go first.
    if (c->file) {
        CloseCredits(c);
        MenuUnload();
    }
    LoadScreenMenu("Credits.mnu", "Unable to open MainMenu");
    MenuBuildDrawStack();
    Rect16 clip{0, 0, int16_t(ScreenRect.right - 1), int16_t(ScreenRect.bottom - 1)};
    MenuSetClipRect(&clip);
    MenuCenterAll();
    MenuListRemove(-1, -1);
    ClearScreenTo(0);
    // The screen's bottom menu is drawn from the PIC port, which still
    // holds whatever screen was saved last: it becomes the black screen.
    PortCopyRect(&ScreenPort, &PicPort, &ScreenRect, &ScreenRect);
    PaletteFadeIn(0);
    if (!MenuSetSpriteArea(1, PortraitSprites())) {
        LOG_ERR("Could not set portrait memory pointer");
        // RunCredits returns at once when this function fails, so the menu must be unloaded here.
        // The file is null on both failing paths and needs no closing.
        MenuUnload();
        return false;
    }
    MenuSetAttr(kPicture, 1, kAttrSpriteArea, 1);
    std::string refusal;
    c->file = OpenDataText("CREDITS.dat", &refusal);
    if (!c->file) {
        LOG_ERR(("WARNING: Could Not open Creadits data file.\n" + refusal + ".").c_str());
        MenuUnload();
        return false;
    }
    ReadCreditsTimes(c->file, &c->pageTime, &c->stepTime);
    // The blank lines go in ahead of any credits text, 29 of them against the 20 rows of the list.
    for (int16_t k = 0; k < kLeadInLines; ++k)
        MenuListAddWrapped(kScrollText, 1, kScrollRows, kCreditsColour, 1, " ", 1);
    return true;
}

// Hides all three menus, then shows those the entry needs, so nothing of the previous entry stays
// on screen. At the end of the file all three are left hidden.
int16_t ReadNextCredits(Credits* c) {
    for (int16_t m = kPageText; m <= kPicture; ++m) MenuSetAttr(m, 0, kMenuAttrShown, 0);
    MenuSetAttr(kPicture, 1, kAttrSprite, -1);
    CreditsEntry e;
    const int16_t kind = ReadCreditsEntryFrom(c->file, &e);
    if (kind == kCreditsPicture) {
        MenuSetAttr(kPicture, 0, kMenuAttrShown, 1);
        // The menus draw nothing for a picture beyond the portrait set.
        MenuSetAttr(kPicture, 1, kAttrSprite, e.picture);
        // A picture's text replaces the page before it, whereas scroll texts are added to one
        // growing list, each followed by a blank line.
        MenuListRemove(kPageText, -1);
        MenuListAddWrapped(kPageText, 1, kPageRows, kCreditsColour, 1, e.text.c_str(), 1);
        MenuSetAttr(kPageText, 0, kMenuAttrShown, 1);
    } else if (kind == kCreditsText) {
        MenuListRemove(kPageText, -1);
        MenuSetAttr(kScrollText, 0, kMenuAttrShown, 1);
        MenuListAddWrapped(kScrollText, 1, kScrollRows, kCreditsColour, 1, e.text.c_str(), 1);
        MenuListAddWrapped(kScrollText, 1, kScrollRows, kCreditsColour, 1, " ", 1);
    }
    return kind;
}

// 1 when a click ended the scroll, 0 when the list reached its end.
int16_t ScrollCredits(const Credits& c) {
    MenuSetAttr(kPicture, 1, kAttrEnabled, 0);
    // Reading up to the end entry hid this menu again, so it has to be switched back on before the
    // scroll starts.
    MenuSetAttr(kScrollText, 0, kMenuAttrShown, 1);
    int16_t menu = 0, item = 0;
    for (;;) {
        CorePumpMessage();
        MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
        // A step moves the list when the clock has run out and then winds it to stepTime; the
        // click is looked at in the passes between steps.
        if (CountdownClocks[kCreditsClock] <= 0) {
            if (MenuListScroll(0, kScrollText, kScrollRows) == -2) return 0;
            CountdownClocks[kCreditsClock] = c.stepTime;
        } else if (OneShotClicked(&menu, &item)) {
            return 1;
        }
    }
}

}  // namespace

// Shows the picture entries one by one, each for pageTime. The first text entry makes it read the
// rest of the file into the scroll list, run the scroll, then reopen the file and begin again.
// This goes round until a click or a failed reopening.
int16_t RunCredits() {
    StopMissionTheme();
    PaletteFadeOut(0);
    Credits c;
    if (!OpenCredits(&c)) return 1;
    // With the clock at zero the first pass reads an entry at once.
    CountdownClocks[kCreditsClock] = 0;
    int16_t menu = 0, item = 0;
    for (bool done = false; !done;) {
        CorePumpMessage();
        if (CountdownClocks[kCreditsClock] <= 0) {
            const int16_t kind = ReadNextCredits(&c);
            if (kind == kCreditsText) {
                // The loop body is empty because the call itself adds each text to the scroll
                // list. Pictures met after the first text are passed over without a pause.
                while (ReadNextCredits(&c) != kCreditsEnd) {
                }
                // ScrollCredits has already used up the click, so the loop is left directly for
                // the shared clearing up below.
                if (ScrollCredits(c)) break;
                if (!OpenCredits(&c)) return 1;
                CountdownClocks[kCreditsClock] = ReadNextCredits(&c);
            } else {
                CountdownClocks[kCreditsClock] = c.pageTime;
            }
        }
        MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
        done = OneShotClicked(&menu, &item);
    }
    CloseCredits(&c);
    StopScreenMusic();
    MenuUnload();
    PaletteFadeOut(0);
    return 1;
}
