// The game's sound and weather as the game wires them: the ambient loops
// follow the view as it scrolls, the music and weather sounds follow the
// options, and the message pump runs the storm.
#include "tactical_wiring_fixture.h"

namespace tacticalsound {

using namespace wiredtest;
using SoundAndWeather = WiredScreen;

// The ambient loops follow the view: the arrow key scrolls it over ground
// whose minimap colour is a loop's (167, channel 1) and the loop's volume
// rises from nothing.
TEST_F(SoundAndWeather, TheAmbientLoopsFollowTheViewWhenItScrolls) {
    ResetAmbientSound();
    SetMinimapScale(1);
    SetMinimapOrigin(0, 0);
    GameOptions.soundEffects = 1;
    GameOptions.effectsVolume = 100;
    // Everything the view does not show yet has the loop's colour.
    Rect16 before;
    ComputeMinimapViewBox(&before);
    ASSERT_LT(before.left, before.right);
    for (int y = 0; y < GeneralPort.rows; ++y)
        for (int x = 0; x < GeneralPort.width; ++x) {
            const bool shown = x >= before.left && x < before.right && y >= before.top && y < before.bottom;
            PortPutPixel(&GeneralPort, int16_t(x), int16_t(y), shown ? 0 : 167);
        }
    MapMission().UpdateAmbientSound();
    ASSERT_EQ(GetAmbientChannel(1)->volume, 0);

    player.fallbackAfter = INT_MAX;
    player.watch = [](int pass) {
        // A few steps, a cell and more.
        if (pass >= 2 && pass < 50 && pass % 4 == 2) PressKey(plat::VK_RIGHT, 77, nullptr);
        if (pass == 60 || pass == 5000) PressKey(plat::VK_NUMPAD0 + 8, 72, nullptr);
    };
    TacticalInputLoop();
    player.watch = nullptr;
    Rect16 after;
    ComputeMinimapViewBox(&after);
    EXPECT_NE(after.left, before.left) << "the view moved";
    EXPECT_GT(GetAmbientChannel(1)->volume, 0);
}

// The sound code reads the switches and volumes the game keeps in its
// options, and the mission's weather, through what the game wires at
// start-up: the mission theme plays only with music on, at the music
// volume; the rain loop starts only with weather effects on, and only in
// rain. (The sample data root's bank on the engine the game makes.)
TEST_F(SoundAndWeather, TheMusicAndWeatherSoundsFollowTheGamesOptions) {
    plat::SetAudioManualForTests(true);
    ASSERT_EQ(CS_InitSoundEngine("KezSnd.ds", 150000, 7, 7, 64, 10, g_MainWindow, 0), 1);
    const struct {
        const char* name;
        int32_t music, musicVolume;
        bool themePlays;
    } themes[] = {{"music on", 1, 40, true}, {"music on, louder", 1, 80, true}, {"music off", 0, 80, false}};
    for (const auto& c : themes) {
        SCOPED_TRACE(c.name);
        StopMissionTheme();
        GameOptions.music = c.music;
        GameOptions.musicVolume = c.musicVolume;
        PlayMissionTheme();
        const int32_t theme = GetMissionThemeHandle();
        EXPECT_EQ(theme > 0, c.themePlays);
        if (theme > 0) {
            EXPECT_EQ(CS_GetSoundLVolume(theme), c.musicVolume * 50 - 5000) << "hundredths of a decibel";
        }
    }
    StopMissionTheme();

    const struct {
        const char* name;
        int32_t weatherEffects;
        int16_t weather;
        bool loopPlays;
    } weathers[] = {{"rain", 1, 2, true}, {"rain, weather effects off", 0, 2, false}, {"clear", 1, 0, false}};
    for (const auto& c : weathers) {
        SCOPED_TRACE(c.name);
        GameOptions.soundEffects = 1;
        GameOptions.effectsVolume = 100;
        GameOptions.toggle8 = c.weatherEffects;
        g_MissionRecord.weather = c.weather;
        InitAmbientSound();
        UpdateWeatherSound(1);
        EXPECT_EQ(GetAmbientChannel(0)->handle > 0, c.loopPlays);
    }
    InitAmbientSound();
    CS_CloseSoundEngine();
}

// In a storm with the weather effects on, the message pump's pass runs the
// storm: the darkness steps and the lightning bursts are set going.
TEST_F(SoundAndWeather, TheMessagePumpRunsTheStorm) {
    g_MissionRecord.weather = 2;
    g_StormEffectFlag = 1;
    const StormState before = GetStormState();
    CorePumpMessage();
    const StormState after = GetStormState();
    g_StormEffectFlag = 0;
    EXPECT_FALSE(before.stepSet || before.burstSet);
    EXPECT_TRUE(after.stepSet);
    EXPECT_TRUE(after.burstSet);
}

}  // namespace tacticalsound
