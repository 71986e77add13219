// The game settings screen, the audio screen, the in-game menu and the
// screen loop the in-game menu runs over the screen stack.
#include <string>

#include "core/core.h"
#include "core/display.h"
#include "core/texts.h"
#include "core/types.h"
#include "display/palette.h"
#include "display/ports.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/screens.h"
#include "map/view.h"
#include "menu/game_dialog.h"
#include "menu/menu.h"
#include "records/pools.h"
#include "rules/rules.h"
#include "sound/ambient.h"
#include "sound/sound.h"
#include "sound/voices.h"
#include "startup/options.h"
#include "startup/startup.h"


namespace {

// Drops button states, press and release edges, the double click and the last key together. The
// settings screen calls it on the way in and on the way out, so a click made for one screen is not
// taken as a choice on the next.
void ClearFlags() {
    CoreInput.leftDown = CoreInput.rightDown = CoreInput.anyDown = 0;
    CoreInput.leftPressed = CoreInput.leftReleased = CoreInput.rightPressed = CoreInput.rightReleased = 0;
    CoreInput.doubleClick = 0;
    CoreInput.lastChar = 0;
}

// Shared opening of the settings and audio screens. The file is loaded first because the clip
// rectangle and the centring act on the loaded menu, and both follow the display size of the
// moment.
void OpenOptionMenu(const char* file) {
    LoadScreenMenuFile(file);
    MenuSetClipRect(&ScreenRect);
    MenuCenterAll();
    MenuListRemove(-1, -1);
}

}  // namespace

// ---- Switches ----------------------------------------------------------------------------
void ShowSwitch(int16_t menu, int16_t item, int32_t on, int16_t offLook) {
    // The state lives in the sprite attribute itself: -1 means on, and anything else means off.
    // The off picture is the item's second sprite plus offLook, so a base of 20 with offLook 1
    // gives 21. That sum must never come out as -1, or SwitchValue would read an off switch as on.
    if (on) MenuSetAttr(menu, item, kAttrSprite, -1);
    else {
        int16_t base = -1;
        MenuGetAttr(menu, item, kAttrSprite2, &base);
        MenuSetAttr(menu, item, kAttrSprite, int16_t(base + offLook));
    }
    // The item after the switch is enabled only while the switch is on, which is why switches sit
    // on every other item number.
    MenuSetAttr(menu, int16_t(item + 1), kAttrEnabled, on ? 1 : 0);
}

// Reads back what ShowSwitch stored, so the menu holds a switch's pending state until a screen
// copies it into GameOptions. The start value 0 makes an item that yields no sprite count as off.
int16_t SwitchValue(int16_t menu, int16_t item) {
    int16_t sprite = 0;
    MenuGetAttr(menu, item, kAttrSprite, &sprite);
    return sprite == -1 ? 1 : 0;
}

void FlipSwitch(int16_t menu, int16_t item, int16_t offLook) { ShowSwitch(menu, item, !SwitchValue(menu, item), offLook); }

// The screens' menus. Settings: the eight switches (items 1, 3, ... 15),
// the accept and cancel buttons (items 2 and 3).
constexpr int16_t kSettingsSwitches = 2, kSettingsButtons = 3;
// Audio: accept and cancel (items 2 and 3); the sound switches and volume
// sliders; the animation speed; the screen mode (items 1 to 3, its picture 4).
constexpr int16_t kAudioButtons = 2, kSoundMenu = 3, kAnimSpeedMenu = 4, kScreenModeMenu = 5;
// The in-game menu: accept and resume (items 2 and 3), the five choices,
// and from menu 4 on one description panel a choice.
constexpr int16_t kGameMenuButtons = 2, kGameMenuChoices = 3, kGameMenuPanels = 4;

// The settings screen's eight switches: menu kSettingsSwitches items 1, 3, ... 15.
int16_t* SettingsField(GameOptionsBlock* b, int16_t n) {
    // Returns null for 6 and for anything outside 0 to 7. Switch 6 is toggle7, where only the low
    // byte is the switch, so callers must handle it before they dereference the result.
    switch (n) {
        case 0: return &b->toggle1;
        case 1: return &b->toggle2;
        case 2: return &b->toggle3;
        case 3: return &b->toggle4;
        case 4: return &b->toggle5;
        case 5: return &b->toggle6;
        case 7: return &b->toggle8;
        default: return nullptr;
    }
}

// Edits the switches in the menu only and writes GameOptions on accept, so cancel has nothing to
// undo. Returns 1 for accept and -1 for cancel.
int16_t RunSettingsScreen() {
    CorePumpMessage();
    // Comes after the pump, so input the pump brings in is discarded too.
    ClearFlags();
    OpenOptionMenu("settings.mnu");
    for (int16_t n = 0; n < 8; ++n) {
        // Switch n sits on item 1 + 2n: 0 is item 1, 6 is item 13 and 7 is item 15. The accept
        // branch uses the same mapping, so the two must change together.
        const int16_t item = int16_t(1 + 2 * n);
        const int32_t on = n == 6 ? (GameOptions.toggle7 & 0xFF) != 0 : *SettingsField(&GameOptions, n);
        ShowSwitch(kSettingsSwitches, item, on, -1);
    }
    // Cancel starts disabled and is enabled by the first flipped switch.
    MenuSetAttr(kSettingsButtons, 3, kAttrEnabled, 0);
    PaletteFadeIn(0);
    int16_t pm = 0, pi = 0, result = 0;
    while (result == 0) {
        FrontEndFrame(&pm, &pi);
        if (!CoreInput.leftReleased) continue;
        // The release is consumed here, so one click is acted on once and not again on the next
        // frame.
        CoreInput.leftReleased = 0;
        if (pm == kSettingsSwitches && pi >= 1 && pi <= 15 && pi % 2 == 1) {
            MenuSetAttr(kSettingsButtons, 3, kAttrEnabled, 1);
            FlipSwitch(kSettingsSwitches, pi, -1);
        } else if (pm == kSettingsButtons && pi == 2) {
            for (int16_t n = 0; n < 8; ++n) {
                const int16_t v = SwitchValue(kSettingsSwitches, int16_t(1 + 2 * n));
                // Replaces the low byte and keeps the upper bits, which are not part of this
                // switch: 0x0301 switched off becomes 0x0300.
                if (n == 6) GameOptions.toggle7 = (GameOptions.toggle7 & ~0xFF) | v;
                else *SettingsField(&GameOptions, n) = v;
            }
            SaveOptions("kez.OPT");
            result = 1;
        } else if (pm == kSettingsButtons && pi == 3) {
            result = -1;
        }
    }
    MenuUnload();
    CorePumpMessage();
    ClearFlags();
    PaletteFadeOut(0);
    return result;
}

// ---- Audio ----------------------------------------------------------------------------------
namespace {

// Width 1024 and up is mode 3, 800 to 1023 is mode 2, and anything narrower is mode 1. These
// numbers are also the item numbers of the mode buttons.
int16_t ModeOfWidth(int16_t width) { return width >= 1024 ? 3 : width >= 800 ? 2 : 1; }

void ShowAnimGroup(int32_t on) {
    for (int16_t i = 1; i <= 5; ++i) MenuSetAttr(kAnimSpeedMenu, i, kAttrEnabled, on ? 1 : 0);
}

// Turns the 0 to 100 pacing into a picture frame: 0 gives 0, 1 to 10 give 1, 25 gives 2 and 100
// gives 10. The lowest non-zero settings thus never look like zero.
void ShowAnimDigit(int32_t speed) {
    MenuSetAttr(kAnimSpeedMenu, 5, kAttrFrameDelay, int16_t(speed >= 11 ? speed / 10 : speed >= 1 ? 1 : 0));
}

void ShowModeRadio(int16_t mode) {
    for (int16_t m = 1; m <= 3; ++m) MenuSetAttr(kScreenModeMenu, m, kAttrState, m == mode ? 1 : 0);
    int16_t base = 0;
    MenuGetAttr(kScreenModeMenu, 4, kAttrSprite2, &base);
    // The picture follows the mode by offset from the item's second sprite: mode 1 shows the base
    // and mode 3 shows base + 2.
    MenuSetAttr(kScreenModeMenu, 4, kAttrSprite, int16_t(base + mode - 1));
}

// Fills every control from GameOptions, both on opening and after cancel has restored the block.
void ShowAudioBlock() {
    const GameOptionsBlock& o = GameOptions;
    MenuSetAttr(kSoundMenu, 11, kAttrState, int16_t(o.effectsVolume));
    MenuSetAttr(kSoundMenu, 12, kAttrState, int16_t(o.musicVolume));
    MenuSetAttr(kSoundMenu, 13, kAttrState, int16_t(o.speechVolume));
    ShowSwitch(kSoundMenu, 1, o.music, 1);
    ShowSwitch(kSoundMenu, 3, o.soundEffects, 1);
    ShowSwitch(kSoundMenu, 5, o.speech, 1);
    ShowSwitch(kAnimSpeedMenu, 7, o.audioScreenSwitch, 1);
    ShowSwitch(kSoundMenu, 9, o.movies, 1);
    // The stored mode is overwritten with the one the display is really in, judged by its width.
    // The reference o sees this change too, since it refers to the same block.
    GameOptions.screenMode = ModeOfWidth(int16_t(ScreenRect.right - ScreenRect.left));
    ShowModeRadio(int16_t(GameOptions.screenMode));
    ShowAnimGroup(o.audioScreenSwitch);
    MenuSetAttr(kAnimSpeedMenu, 4, kAttrState, int16_t(o.animPacing));
    ShowAnimDigit(o.animPacing);
}

int16_t SliderValue(int16_t menu, int16_t item) {
    int16_t v = 0;
    MenuGetAttr(menu, item, kAttrState, &v);
    // Clamped to 0 to 100, so callers can pass the result on as a volume or pacing unchecked: -5
    // becomes 0 and 130 becomes 100.
    return v < 0 ? 0 : v > 100 ? 100 : v;
}

// Handle of the test sound for the effects slider; 0 means none has been started since the audio
// screen opened.
int32_t g_effectSample = 0;

// Runs on each frame of the audio screen and lets the player hear or see a slider while the button
// is held. Effects, music and pacing values reach GameOptions only on accept; the speech volume is
// stored at once and is put back by cancel.
void OnHeld(int16_t pm, int16_t pi) {
    if (!CoreInput.leftDown) return;
    if (pm == kSoundMenu && pi == 11) {
        // A new test sound starts only when the last one has ended, so a long drag does not pile
        // up copies; the running one just changes volume.
        if (g_effectSample == 0 || CS_IsSoundDone(g_effectSample)) g_effectSample = CS_PlaySound(61, 3, 1);
        CS_SetSoundVolume(g_effectSample, SliderValue(kSoundMenu, 11));
    } else if (pm == kSoundMenu && pi == 12) {
        const int16_t v = SliderValue(kSoundMenu, 12);
        // Either track may be the one playing, so each is adjusted only if it has a handle.
        if (g_ScreenTrack) CS_SetSoundVolume(g_ScreenTrack, v);
        if (const int32_t h = GetMissionThemeHandle()) CS_SetSoundVolume(h, v);
    } else if (pm == kSoundMenu && pi == 13) {
        GameOptions.speechVolume = SliderValue(kSoundMenu, 13);
        const int32_t h = CS_PlaySound(159, 3, 1);
        CS_SetSoundVolume(h, GameOptions.speechVolume);
    } else if (pm == kAnimSpeedMenu && pi == 4) {
        ShowAnimDigit(SliderValue(kAnimSpeedMenu, 4));
    }
}

// Changes the display at once, without waiting for accept. An unavailable mode returns before the
// fade, and a failed change fades back in with screenMode untouched.
void SwitchMode(int16_t mode) {
    if (!CoreIsDisplayModeAvailable(mode)) return;
    PaletteFadeOut(0);
    if (!CoreSetDisplayMode(mode)) {
        PaletteFadeIn(0);
        return;
    }
    // Everything that depends on the screen size is redone while the picture is faded out: view,
    // cleared ports, clip rectangle, draw stack and centring. ScreenRect must already describe the
    // new mode here.
    SetViewRect(ScreenRect.left, ScreenRect.top, ScreenRect.right, ScreenRect.bottom);
    GameOptions.screenMode = mode;
    PortClear(&ScreenPort, 0);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    MenuSetClipRect(&ScreenRect);
    MenuBuildDrawStack();
    MenuCenterAll();
    ShowModeRadio(mode);
    MenuInvalidate(-99, -99);
    PaletteFadeIn(0);
}

}  // namespace

// Unlike the settings screen, many changes take effect as they are clicked, so cancel has to
// restore a snapshot. Returns 1 for accept and -1 for cancel.
int16_t RunAudioMenu() {
    CorePumpMessage();
    MenuSetClipRect(&ScreenRect);
    OpenOptionMenu("audio.mnu");
    ShowAudioBlock();
    PaletteFadeIn(0);
    MenuSetAllItemsFlag(1);
    MenuEnableItemAnimation(1);
    MenuSetAttr(kAudioButtons, 3, kAttrEnabled, 0);
    g_effectSample = 0;
    // What Cancel goes back to: the options and the difficulty as they were
    // when the screen opened. The file may hold less (a difficulty kept by
    // the difficulty screen's back button, or no file at all when it cannot
    // be read or written), and reading it again would lose what it lacks.
    const GameOptionsBlock atOpen = GameOptions;
    const int16_t levelAtOpen = g_DifficultyLevel;
    // Remembers that music was switched off during this visit, so cancel knows it may have to
    // start it again.
    bool musicStopped = false;
    int16_t pm = 0, pi = 0, result = 0;
    while (result == 0) {
        FrontEndFrame(&pm, &pi);
        OnHeld(pm, pi);
        if (!CoreInput.leftReleased) continue;
        CoreInput.leftReleased = 0;
        // Any left release enables cancel, whether or not it hit a control.
        MenuSetAttr(kAudioButtons, 3, kAttrEnabled, 1);
        if (pm == kAudioButtons && pi == 2) {
            // The controls are the source for all these fields. For movies, the pacing switch and
            // the pacing value, this is the only place where the player's choice reaches
            // GameOptions.
            GameOptions.music = SwitchValue(kSoundMenu, 1);
            GameOptions.soundEffects = SwitchValue(kSoundMenu, 3);
            GameOptions.speech = SwitchValue(kSoundMenu, 5);
            GameOptions.movies = SwitchValue(kSoundMenu, 9);
            GameOptions.audioScreenSwitch = SwitchValue(kAnimSpeedMenu, 7);
            GameOptions.animPacing = SliderValue(kAnimSpeedMenu, 4);
            GameOptions.effectsVolume = SliderValue(kSoundMenu, 11);
            GameOptions.musicVolume = SliderValue(kSoundMenu, 12);
            GameOptions.speechVolume = SliderValue(kSoundMenu, 13);
            MenuSetSoundVolume(int16_t(GameOptions.effectsVolume));
            if (g_ScreenTrack) CS_SetSoundVolume(g_ScreenTrack, GameOptions.musicVolume);
            if (const int32_t h = GetMissionThemeHandle()) CS_SetSoundVolume(h, GameOptions.musicVolume);
            SaveOptions("kez.OPT");
            result = 1;
        } else if (pm == kAudioButtons && pi == 3) {
            // Applied before it is shown: the screen mode shown is the one
            // the display is in.
            GameOptions = atOpen;
            ApplyOptions();
            ApplyGameOptionFlags();
            // Set after both apply calls, so the remembered level stands whatever they do.
            g_DifficultyLevel = levelAtOpen;
            ShowAudioBlock();
            if (musicStopped && GameOptions.music) PlayScreenMusic(1);
            result = -1;
        } else if (pm == kSoundMenu && pi == 1) {
            FlipSwitch(kSoundMenu, 1, 1);
            if (SwitchValue(kSoundMenu, 1)) {
                GameOptions.music = 1;
                PlayScreenMusic(1);
            } else {
                GameOptions.music = 0;
                musicStopped = true;
                StopMissionTheme();
                StopScreenMusic();
            }
        } else if (pm == kSoundMenu && pi == 3) {
            FlipSwitch(kSoundMenu, 3, 1);
            if (SwitchValue(kSoundMenu, 3)) {
                UpdateWeatherSound(1);
                GameOptions.soundEffects = 1;
                MenuEnableSounds(1);
            } else {
                InitAmbientSound();
                MenuEnableSounds(0);
                GameOptions.soundEffects = 0;
            }
        } else if (pm == kSoundMenu && pi == 5) {
            FlipSwitch(kSoundMenu, 5, 1);
            GameOptions.speech = SwitchValue(kSoundMenu, 5);
        } else if (pm == kSoundMenu && pi == 9) {
            // Changes only the picture; accept reads the value from it.
            FlipSwitch(kSoundMenu, 9, 1);
        } else if (pm == kAnimSpeedMenu && pi == 7) {
            FlipSwitch(kAnimSpeedMenu, 7, 1);
            // The pacing controls, items 1 to 5 of this menu, are usable only while this switch is
            // on.
            ShowAnimGroup(SwitchValue(kAnimSpeedMenu, 7));
        } else if (pm == kScreenModeMenu && pi >= 1 && pi <= 3) {
            SwitchMode(pi);
        }
    }
    MenuUnload();
    CorePumpMessage();
    PaletteFadeOut(0);
    return result;
}

// ---- The in-game menu --------------------------------------------------------------------
namespace {

// Used on opening and again after a declined confirmation, because the menu is unloaded before
// that dialog.
void LoadGameMenu() {
    LoadScreenMenuFile("gamemenu.mnu");
    MenuCenterAll();
    MenuListRemove(-1, -1);
    MenuSetAllItemsFlag(1);
    MenuEnableItemAnimation(1);
}

// The chosen entry marked, and its description panel the only one shown.
void ShowGameMenuChoice(int16_t choice) {
    MenuSelectOption(kGameMenuChoices, choice);
    // Hides menus 4 to 8, then shows 4 + choice - 1, so choice 3 shows menu 6. The choice must be
    // 1 to 5: 0 would address menu 3, the list of choices itself.
    for (int16_t m = kGameMenuPanels; m < kGameMenuPanels + 5; ++m) MenuSetAttr(m, 0, kMenuAttrShown, 0);
    MenuSetAttr(int16_t(kGameMenuPanels + choice - 1), 0, kMenuAttrShown, 1);
}

}  // namespace

// Returns the chosen entry, 1 to 5, or -1 to resume. The mission theme and storm effect are
// stopped while the menu is up.
int16_t RunGameMenu() {
    g_StormEffectFlag = 0;
    StopMissionTheme();
    PaletteFadeOut(0);
    PortClear(&PristinePort, 0);
    PortClear(&ScreenPort, 0);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    LoadGameMenu();
    InitAmbientSound();
    PlayScreenMusic(1);
    int16_t pm = 0, pi = 0;
    // One update before the fade-in, so the menu is already drawn when the picture appears.
    MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &pm, &pi);
    PaletteFadeIn(0);
    MenuSetAttr(kGameMenuChoices, 0, kMenuAttrSortKey, 4);
    int16_t selected = 0, choice = 0;
    while (choice == 0) {
        FrontEndFrame(&pm, &pi);
        if (pm == kGameMenuChoices && pi >= 1 && pi <= 5 && CoreInput.doubleClick) {
            // A double click chooses directly. It also sets selected, so the entry is marked again
            // if the confirmation is declined.
            choice = selected = pi;
        } else if (CoreInput.leftReleased) {
            CoreInput.leftReleased = 0;
            if (pm == kGameMenuChoices && pi >= 1 && pi <= 5) {
                selected = pi;
                ShowGameMenuChoice(selected);
            } else if (pm == kGameMenuButtons && pi == 2 && selected != 0) {
                choice = selected;
            } else if (pm == kGameMenuButtons && pi == 3) {
                choice = -1;
            }
        }
        // Entries 1, 3 and 5 ask for confirmation, each with its own text. An answer of -1 sets
        // choice back to 0, which keeps the loop running.
        if (choice == 5 || choice == 1 || choice == 3) {
            const int16_t text = choice == 5 ? 73 : choice == 1 ? 238 : 239;
            std::string t;
            GetTextString(text, &t);
            MenuUnload();
            if (ShowGameDialog(t.c_str(), 1, 0) == -1) {
                choice = 0;
                LoadGameMenu();
                // The menu comes back as the player left it: the entry he
                // had chosen is still the one Select takes, so it is still
                // marked and still described.
                if (selected != 0) ShowGameMenuChoice(selected);
            }
        }
    }
    StopScreenMusic();
    MenuUnload();
    PaletteFadeOut(0);
    PortCopyRect(&PristinePort, &ScreenPort, &ScreenRect, &ScreenRect);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    PlayMissionTheme();
    // Weather sound and the storm effect return only when the mission is resumed; the theme above
    // is started for every choice.
    if (choice == -1) {
        UpdateWeatherSound(1);
        g_StormEffectFlag = GameOptions.toggle8;
    }
    return choice;
}

// Pushes the screen that follows a choice and returns a value the screen loop tests. For entry 2
// that value is the result of the load screen. The loop deals with -1 and 1 itself before calling
// this.
int16_t GameMenuAction(int16_t choice) {
    switch (choice) {
        case 1:
        case 3: PushScreen(kScreenBegin); return kScreenBegin;
        case 2: {
            const int16_t loaded = SaveLoadScreen(0, 0, 0);
            PushScreen(kScreenStartMission);
            return loaded;
        }
        case 4: PushScreen(kScreenOptions); return kScreenOptions;
        case 5:
            MenuUnload();
            CoreExitGame();
        default: return 0;
    }
}

// Runs whatever screen is on top until the stack is empty or the start-mission screen is on top.
// The result tells the caller how the menu ended: 2 for resume, 0 for entry 1 or an empty stack,
// and other codes for loading, entry 3 and mission start.
int16_t RunScreenLoop() {
    ClearScreenStack();
    PushScreen(kScreenGameMenu);
    while (TopScreen() != kScreenStartMission && g_ScreenStack.count != 0) {
        switch (TopScreen()) {
            // Not popped here, so this screen must change the stack itself or it runs again. The
            // audio and settings screens leave the stack alone and are popped by the loop.
            case kScreenOptions: RunOptionsMenu(); break;
            case kScreenAudio: RunAudioMenu(); PopScreen(); break;
            case kScreenSettings: RunSettingsScreen(); PopScreen(); break;
            case kScreenNewGame: RunNewGameMenu(); break;
            case kScreenPresetSquad: RunChooseSquadMenu(); break;
            case kScreenDifficulty: RunDifficultyMenu(); break;
            case kScreenGameMenu: {
                const int16_t choice = RunGameMenu();
                if (choice == -1) {
                    g_GameMode = kModeResume;
                    return 2;
                }
                if (choice == 1) {
                    ReloadRosterOrEnd();
                    return 0;
                }
                const int16_t result = GameMenuAction(choice);
                // Other results go on to the loop test: entry 2 has pushed the start-mission
                // screen, which ends the loop, while entry 4 has put the options screen on top of
                // the game menu.
                if (choice == 2 && result >= 1) return ACTION_LOADGAME;
                if (choice == 3 && result >= 1) return 60;
                break;
            }
            default:
                // Anything without a screen here is popped, so the loop ends.
                PopScreen();
                break;
        }
    }
    return TopScreen() == kScreenStartMission ? kScreenStartMission : 0;
}
