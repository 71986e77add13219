// The player's options: the in-memory block, its defaults, the options file
// (a gzip stream of a 16-bit version 4 and the 64-byte block in "DATA" below
// the current directory) and the steps that push the options into sound,
// menus, the map engine and game flow.
#pragma once
#include <cstdint>
#include <string>

constexpr int16_t kOptionsVersion = 4;
constexpr int kOptionsBlockSize = 64;

// The block as the option screens edit it; on disk field by field,
// little-endian, in this order (file offsets in the comments).
struct GameOptionsBlock {
    int32_t soundEffects = 1;      // 2: effect, ambient, interface and click sounds
    int32_t speech = 1;            // 6
    int32_t music = 1;             // 10
    int32_t toggle7 = 0;           // 14: its low byte is the map engine's display switch
    int32_t movies = 1;            // 18: 0 skips movies
    int32_t effectsVolume = 80;    // 22: 0 to 100
    int32_t speechVolume = 80;     // 26
    int32_t musicVolume = 80;      // 30
    int32_t audioScreenSwitch = 1; // 34
    int32_t animPacing = 1;        // 38
    int32_t screenMode = 1;        // 42: 1 = 640 x 480, 2 = 800 x 600, 3 = 1024 x 768
    int16_t toggle1 = 1;           // 46: ambient sound by time of day
    int16_t toggle2 = 1;           // 48: terrain hugging of the map cursor
    int16_t toggle3 = 0;           // 50
    int16_t toggle4 = 0;           // 52
    int16_t toggle5 = 1;           // 54
    int16_t toggle6 = 1;           // 56
    int16_t reserved = 0;          // 58
    int16_t toggle8 = 0;           // 60
    int16_t indicators = 0;        // 62: never set by the program; kept as the file held it
    int16_t difficulty = 0;        // 64: the game's difficulty level at the last save
};
extern GameOptionsBlock GameOptions;

// The 64 bytes of the block as they are stored, and back. Decoding clamps
// the volumes to 0..100 and the screen mode to 1..3.
void EncodeOptionsBlock(const GameOptionsBlock& block, uint8_t out[kOptionsBlockSize]);
void DecodeOptionsBlock(const uint8_t in[kOptionsBlockSize], GameOptionsBlock* block);

// Where the options' copies go while nobody installed them: written, never read.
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
