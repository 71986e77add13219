// The player's options block: what the option screens edit and the options
// file stores. It sits here, below the options code, because the sound code
// reads its switches and volumes directly, as the rules and the game do.
#pragma once
#include <cstdint>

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

// The copies applying the options' flags leaves (ApplyGameOptionFlags):
// game flow's of two of the settings screen's switches, and the animations'
// step interval, four times the block's pacing.
extern int32_t g_SettingsToggle4;
extern int16_t g_SettingsToggle8;
extern int32_t g_AnimPacing;

// The 64 bytes of the block as they are stored, and back. Decoding clamps
// the volumes to 0..100 and the screen mode to 1..3.
void EncodeOptionsBlock(const GameOptionsBlock& block, uint8_t out[kOptionsBlockSize]);
void DecodeOptionsBlock(const uint8_t in[kOptionsBlockSize], GameOptionsBlock* block);

void ResetOptionsBlockForTests();
