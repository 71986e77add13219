// The control panel of the tactical screen: the selected soldier's fields,
// the turn digits, the minimap and level and zoom buttons, the spotted-enemy
// list, the message list with the network chat, and the storm effect the
// message pump runs. The commands mission.h declares live here too.
#pragma once
#include <cstdint>
#include <string>

#include "game/mission.h"

// ---- The sprite numbers of the panel's fields (pure; tests) -------------------------------
// Action points: units and tens digits; |AP| is shown, clamped to 0..99,
// from sprite 62 (AP >= 0) or 72 (AP < 0).
void PanelApSprites(int16_t ap, int16_t* units, int16_t* tens);
// Hundreds, tens, units of a value clamped to 0..999 from `base`.
void PanelDigitSprites(int32_t value, int16_t base, int16_t out[3]);
// The turn limit's three digits (0: no limit, sprite 111 in all three).
void PanelTurnLimitSprites(int16_t limit, int16_t out[3]);
// The health bar's sprite: 139 for no damage to 123 for 100 or more.
int16_t PanelHealthSprite(int16_t damage);
// The penalty gauge's state (a percentage, 111 for a sum of 10 or more,
// 0 for a negative sum).
int16_t PanelPenaltyState(int16_t penalty, int16_t woundPenalty);
// Items 46, 47, 48 by the firearm's fire type (-1: no item, no type or not
// a firearm) and its current fire mode.
void PanelFireModeSprites(int16_t tof, int16_t mode, int16_t out[3]);
// The weapon field: 188 empty hand (or not on the map), 189 melee, else
// 151 + the definition.
int16_t PanelWeaponSprite(int16_t category, int16_t definition);
// The nation icon of a spotted enemy: by sprite type in a network game
// (*illegal set for a type above 20), else by the nationality bit.
int16_t PanelNationIcon(bool network, int16_t spriteType, int16_t nationBit, bool* illegal);

// ---- Chat (pure; tests) ------------------------------------------------------------------------
struct ChatPlayer {
    const char* name;
    int32_t state;
    int32_t dropped;
};
struct ChatRoute {
    int16_t target = -1;   // player slot 0..3, -1 everybody
    std::string message;   // what follows the name, or the whole text
};
// Where a typed line goes: a leading ":" goes to all and forgets the
// remembered target; "name: text" goes to the named occupied slot (blanks
// and case ignored; oneself or an unknown name: all); otherwise to the
// remembered target. *remembered is updated as the line decides.
ChatRoute RouteChatLine(const char* text, const ChatPlayer players[4], int16_t ownSlot, int16_t* remembered);
// The sound of a line's macro ("... > S = 5"), 0 when it has none or the
// number is outside 1..min(714, soundCount).
int16_t ChatMacroSound(const char* text, int32_t soundCount);
// The longest line a peer's chat can add (the entry field plus a name).
constexpr size_t kChatLineMax = 100 + 32 + 8;

// ---- The panel's operations --------------------------------------------------------------------
void RefreshPanelWeapon();
void RefreshPanelAmmo();
void RefreshPanelTurnDigits();
void RefreshPanelPenaltyGauge();
void RefreshPanelWeaponModes();
int16_t ClearChatList();
// Adds the lines that came while the panel's menus were not loaded, once
// they are (the panel's load calls it).
void AddHeldChatLines();
void SetZoomButtonsEnabled(int16_t on);
void ShowPanelForTurnOwner();
// The order commands hidden (items 2, 3, 4 and 50).
void HidePanelCommands();
// The panel slid in, its commands answered, slid out; 0 without its menu file.
int16_t RunInterfacePanel();
// qsort order of records by their second 16-bit field, ascending.
int CompareSecondWord(const void* a, const void* b);
// The message list's wrapped line count, and the remembered chat target.
int16_t ChatLineCount();
int16_t ChatRememberedTarget();
// The panel's state: 0 none, 1 loaded and hidden, 2 shown.
int16_t ControlPanelShown();
// The soldier whose record the panel's fields show in place of the selected
// soldier's (a soldier who has just fallen, for a moment); -1: the selected
// soldier's again. Drawn at the panel's next refresh.
void ShowPanelRecordOf(int16_t soldier);
// Program-start state of the panel and the storm (tests).
void ResetControlPanelForTests();

// ---- The storm effect ------------------------------------------------------------------------
// What the storm tick does to the palette and the speakers, one table so
// that tests can record it (filled with the real routines by the reset).
struct StormEffectSteps {
    void (*SelectDarkPalette)(int16_t n);
    void (*PlayStormSound)();
    void (*PlayLightningSound)();
    void (*Flash)(int16_t intensity);
    int16_t (*RandomRange)(int16_t n);
    int16_t (*WeatherKind)();
    int16_t (*BaseDarkness)();
};
extern StormEffectSteps g_StormSteps;
void ResetStormSteps();
struct StormState {
    int16_t level = 5;
    int16_t falling = 0;
    uint32_t nextStep = 0;
    uint32_t nextBurst = 0;
    int16_t burstStep = 0;
    // Unset timers are due at once, whatever the clock reads.
    bool stepSet = false, burstSet = false;
};
const StormState& GetStormState();
// The storm tick at a given clock reading (StormEffectsTick reads the clock).
void StormEffectsTickAt(uint32_t now);
