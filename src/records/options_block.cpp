#include "records/options_block.h"

#include <algorithm>

#include "platform/platform.h"
#include "records/bytes.h"

GameOptionsBlock GameOptions;

namespace {

// Each field with its offset in the block (the file offset less 2).
template <typename Visit>
void ForEachField(GameOptionsBlock& b, Visit visit) {
    int32_t* words[] = {&b.soundEffects, &b.speech,       &b.music,        &b.toggle7,
                        &b.movies,       &b.effectsVolume, &b.speechVolume, &b.musicVolume,
                        &b.audioScreenSwitch, &b.animPacing, &b.screenMode};
    int16_t* halves[] = {&b.toggle1,  &b.toggle2, &b.toggle3,    &b.toggle4,    &b.toggle5,
                         &b.toggle6,  &b.reserved, &b.toggle8,   &b.indicators, &b.difficulty};
    int offset = 0;
    for (int32_t* w : words) {
        visit(offset, w, static_cast<int16_t*>(nullptr));
        offset += 4;
    }
    for (int16_t* h : halves) {
        visit(offset, static_cast<int32_t*>(nullptr), h);
        offset += 2;
    }
}

}  // namespace

void EncodeOptionsBlock(const GameOptionsBlock& block, uint8_t out[kOptionsBlockSize]) {
    GameOptionsBlock copy = block;
    ForEachField(copy, [&](int offset, int32_t* w, int16_t* h) {
        if (w) recbytes::PutS32(out + offset, *w);
        else recbytes::PutS16(out + offset, *h);
    });
}

void DecodeOptionsBlock(const uint8_t in[kOptionsBlockSize], GameOptionsBlock* block) {
    ForEachField(*block, [&](int offset, int32_t* w, int16_t* h) {
        if (w) *w = recbytes::GetS32(in + offset);
        else *h = recbytes::GetS16(in + offset);
    });
    // Values that index tables or scale sound stay in their ranges whatever
    // the file held.
    block->effectsVolume = std::clamp(block->effectsVolume, 0, 100);
    block->speechVolume = std::clamp(block->speechVolume, 0, 100);
    block->musicVolume = std::clamp(block->musicVolume, 0, 100);
    block->screenMode = std::clamp(block->screenMode, 1, 3);
    // The animation speed is a slider of 0 to 100: a larger number would
    // hold every soldier's step for days.
    block->animPacing = std::clamp(block->animPacing, 0, 100);
    // A level the difficulty screen cannot show is its first level.
    if (block->difficulty < 1 || block->difficulty > 4) block->difficulty = 1;
}

int32_t g_SettingsToggle4 = 0;
int16_t g_SettingsToggle8 = 0;
int32_t g_AnimPacing = 0;

void ResetOptionsBlockForTests() {
    GameOptions = GameOptionsBlock{};
    g_SettingsToggle4 = 0;
    g_SettingsToggle8 = 0;
    g_AnimPacing = 0;
}
KEZ_REGISTER_TEST_RESET(g_optionsBlockResetRegistered, Records, &ResetOptionsBlockForTests);
