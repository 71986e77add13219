// The options file and the steps that apply the options.
#include "startup/options.h"

#include <algorithm>

#include "core/arch.h"
#include "core/display.h"
#include "core/log.h"
#include "map/map.h"
#include "map/view.h"
#include "menu/menu.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "records/game_state.h"
#include "sound/sound.h"

GameOptionsBlock GameOptions;
OptionsHookTable OptionsHooks;

namespace {

void Put32(uint8_t* p, int32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(uint32_t(v) >> (8 * i));
}
void Put16(uint8_t* p, int16_t v) {
    p[0] = uint8_t(uint16_t(v));
    p[1] = uint8_t(uint16_t(v) >> 8);
}
int32_t Get32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}
int16_t Get16(const uint8_t* p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }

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

std::string CurrentDirectoryPath() { return plat::CurrentDirectory(); }

}  // namespace

void EncodeOptionsBlock(const GameOptionsBlock& block, uint8_t out[kOptionsBlockSize]) {
    GameOptionsBlock copy = block;
    ForEachField(copy, [&](int offset, int32_t* w, int16_t* h) {
        if (w) Put32(out + offset, *w);
        else Put16(out + offset, *h);
    });
}

void DecodeOptionsBlock(const uint8_t in[kOptionsBlockSize], GameOptionsBlock* block) {
    ForEachField(*block, [&](int offset, int32_t* w, int16_t* h) {
        if (w) *w = Get32(in + offset);
        else *h = Get16(in + offset);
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

std::string OptionsFilePath(const char* name) { return CurrentDirectoryPath() + "\\DATA\\" + (name ? name : ""); }

void SetDefaultOptions() {
    GameOptionsBlock defaults;
    // The field the program never sets and the difficulty copy keep theirs.
    defaults.indicators = GameOptions.indicators;
    defaults.difficulty = GameOptions.difficulty;
    GameOptions = defaults;
    g_DifficultyLevel = 1;
    // The network flag is start-up's to clear: an options reload during a
    // network game must not make the shutdown forget the open network.
    MenuSetSoundVolume(80);
}

int16_t LoadOptions(const char* name) {
    SetDefaultOptions();
    if (!name || !plat::IsSafeRelativeName(name)) return 0;
    // A save of the options cut short (the program killed at its rename)
    // left its temporary file; nothing else ever takes it.
    plat::RemoveLeftoverTemporaries(OptionsFilePath(name));
    ArchStream* s = ArchOpen(OptionsFilePath(name), "rb");
    if (!s) return 0;
    uint8_t version[2];
    if (!ArchRead(version, 2, s) || Get16(version) != kOptionsVersion) {
        ArchClose(s);
        return 0;
    }
    // All 64 bytes of an undamaged stream, or the defaults stay.
    uint8_t block[kOptionsBlockSize];
    bool whole = ArchRead(block, kOptionsBlockSize, s) && ArchCheckIntact(s);
    ArchClose(s);
    if (!whole) return 0;
    DecodeOptionsBlock(block, &GameOptions);
    ApplyOptions();
    ApplyGameOptionFlags();
    return 1;
}

int16_t SaveOptions(const char* name) {
    if (!name || !plat::IsSafeRelativeName(name)) return 0;
    std::string path = OptionsFilePath(name);
    ArchStream* s = ArchOpen(path, "wb");
    if (!s) {
        plat::MakeDirectory(CurrentDirectoryPath() + "\\DATA");
        s = ArchOpen(path, "wb");
        if (!s) {
            // A read-only or missing folder: say where and why; the old file,
            // if any, is untouched.
            const std::string text = "Could not save " + ArchShownPath(path) + ": " + plat::FileErrorText() + ".";
            LogErr(text.c_str(), __FILE__, __LINE__);
            return 0;
        }
    }
    GameOptions.difficulty = g_DifficultyLevel;
    uint8_t version[2];
    Put16(version, kOptionsVersion);
    uint8_t block[kOptionsBlockSize];
    EncodeOptionsBlock(GameOptions, block);
    bool ok = ArchWrite(version, 2, s);
    ok = ok && ArchWrite(block, kOptionsBlockSize, s);
    // The close writes the rest of the stream: a failure there is a failure
    // of the save, and the old file stays.
    ok = ArchClose(s) && ok;
    if (!ok) return 0;
    ApplyGameOptionFlags();
    return 1;
}

int16_t ApplyOptions() {
    int32_t track = OptionsHooks.GetScreenMusicTrack();
    MenuEnableSounds(GameOptions.soundEffects);
    g_DifficultyLevel = GameOptions.difficulty;
    MenuSetSoundVolume(int16_t(GameOptions.effectsVolume));
    if (track > 0) CS_SetSoundVolume(track, GameOptions.musicVolume);
    int16_t width, height;
    if (DisplayModeSize(GameOptions.screenMode, &width, &height)) {
        if (!CoreIsDisplayModeAvailable(int16_t(GameOptions.screenMode))) return 0;
        CoreSetDisplayMode(int16_t(GameOptions.screenMode));
        SetViewRect(0, 0, width, height);
    }
    return 1;
}

int32_t ApplyGameOptionFlags() {
    // The tile overlay of the map view: a loaded map or saved game brings
    // its own flag, which the player's choice replaces here.
    g_ViewState.view.tileOverlay = uint8_t(GameOptions.toggle7 & 0xFF);
    OptionsHooks.ApplyDaylight();
    bool network = g_GameMode == kModeNetwork;
    SetTerrainHugging(network ? 0 : GameOptions.toggle2);
    *OptionsHooks.settingsToggle4 = GameOptions.toggle4;
    *OptionsHooks.settingsToggle8 = GameOptions.toggle8;
    int32_t pacing = int32_t(uint32_t(GameOptions.animPacing) * 4u);
    *OptionsHooks.animPacing = pacing;
    return pacing;
}

void ResetOptionsForTests() {
    GameOptions = GameOptionsBlock{};
    OptionsHooks = OptionsHookTable{};
}
KEZ_REGISTER_TEST_RESET(g_optionsResetRegistered, Startup, &ResetOptionsForTests);
