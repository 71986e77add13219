// The player's options file (a gzip stream of a 16-bit version 4 and the
// 64-byte block in "DATA" below the current directory), the defaults, and the
// steps that push the options into menus, the map engine and game flow. The
// block itself lives in records, where the sound code reads it too.
#pragma once
#include <cstdint>
#include <string>

#include "records/options_block.h"

// Where the options' copies go while nobody installed them: the programs
// never read them; the options' own tests read what was applied there.
namespace optionsneutral {
inline int32_t toggle4 = 0;
inline int16_t toggle8 = 0;
inline int32_t animPacing = 0;
}  // namespace optionsneutral

// Game-flow, rules, combat and network state that the options reach; the
// game installs these (the builder and the tests need not). The copies
// start pointing at places nobody reads.
struct OptionsHookTable {
    // The screen's music track (neutral: 0, none) and the day/night switch
    // taken up (neutral: nothing done); the game's start-up check names
    // either left so.
    int32_t (*GetScreenMusicTrack)() = [] { return int32_t(0); };
    void (*ApplyDaylight)() = [] {};    // the day/night switch taken up
    int32_t* settingsToggle4 = &optionsneutral::toggle4;   // game flow's copies
    int16_t* settingsToggle8 = &optionsneutral::toggle8;
    int32_t* animPacing = &optionsneutral::animPacing;     // four times the block's pacing
};
extern OptionsHookTable OptionsHooks;

// The path of an options file: the current directory, "\DATA\" and the name.
std::string OptionsFilePath(const char* name);
int16_t LoadOptions(const char* name);
int16_t SaveOptions(const char* name);
void SetDefaultOptions();
int16_t ApplyOptions();
int32_t ApplyGameOptionFlags();

void ResetOptionsForTests();
