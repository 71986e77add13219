// The options file and the steps that apply the options.
#include "startup/options.h"

#include "core/arch.h"
#include "core/display.h"
#include "core/log.h"
#include "map/map.h"
#include "map/view.h"
#include "menu/menu.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "records/bytes.h"
#include "records/game_state.h"
#include "sound/sound.h"

namespace {
HeadlessDaylight g_headlessDaylight;
}  // namespace
ImplSeat<IDaylight> g_DaylightSeat{g_headlessDaylight};

namespace {

std::string CurrentDirectoryPath() { return plat::CurrentDirectory(); }

}  // namespace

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
    if (!ArchRead(version, 2, s) || recbytes::GetS16(version) != kOptionsVersion) {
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
    recbytes::PutS16(version, kOptionsVersion);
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
    int32_t track = g_ScreenTrack;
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
    Daylight().ApplyDaylight();
    bool network = g_GameMode == kModeNetwork;
    SetTerrainHugging(network ? 0 : GameOptions.toggle2);
    g_SettingsToggle4 = GameOptions.toggle4;
    g_SettingsToggle8 = GameOptions.toggle8;
    int32_t pacing = int32_t(uint32_t(GameOptions.animPacing) * 4u);
    g_AnimPacing = pacing;
    return pacing;
}

void ResetOptionsForTests() {
    ResetOptionsBlockForTests();
    g_DaylightSeat.Reset();
}
KEZ_REGISTER_TEST_RESET(g_optionsResetRegistered, Startup, &ResetOptionsForTests);
