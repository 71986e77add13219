// Ambient environment sound over a real engine on the manual mixer: the view
// the game hands over has a painted port and view box, the zoom is the map
// engine's, the weather and hour the mission's own; what plays is read back
// from the engine and the rendered samples.
#include <gtest/gtest.h>

#include <vector>

#include "sound/ambient.h"
#include "records/options_block.h"
#include "map/view.h"
#include "records/mission.h"
#include "rules/mission.h"
#include "sound_support.h"

namespace {

using namespace soundtest;

// Length of each sound in the test bank, and of the one stretch that is rendered, so the output
// can be compared with the pattern sample by sample.
constexpr size_t kFrames = 400;
constexpr int32_t kPortW = 64;
constexpr int32_t kPortH = 48;

// The port's pixels, one palette index per byte. Paint writes them and PaintedView hands out a
// pointer to them, so the vector must not be resized while a view is in use.
std::vector<uint8_t> g_port;
SoundRect g_box;
bool g_portRefused = false;

// Paints count pixels of colour inside the view box, row by row from where
// the last paint stopped.
int32_t g_paintAt = 0;
void Paint(uint8_t colour, int32_t count) {
    const int32_t w = g_box.right - g_box.left;
    // With the box 20 wide, step 45 falls on row 2, column 5, which is pixel 13,6 of the port. The
    // box holds 400 pixels; painting more between two resets would run on below it.
    for (int32_t k = 0; k < count; ++k, ++g_paintAt)
        g_port[size_t((g_box.top + g_paintAt / w) * kPortW + g_box.left + g_paintAt % w)] = colour;
}

// The view as the game hands it to the sound: the map engine's zoom, the
// painted port (none when its lock is refused) and the box on it.
AmbientView PaintedView() {
    AmbientView v;
    v.zoom = GetZoomScale();
    v.hasBox = true;
    v.box = g_box;
    // Width, height and row pitch; the pitch equals the width because the rows lie back to back. A
    // refused lock leaves the port at its default, without pixels.
    if (!g_portRefused) v.port = {g_port.data(), kPortW, kPortH, kPortW};
    return v;
}

// Brings up the engine with a bank in which every ambient id exists, daytime at zoom 1, dry
// weather and both sound options on. Tests change these globals before InitAmbientSound when the
// assignment depends on them, then paint, update and look at the channels.
class AmbientTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        g_port.assign(size_t(kPortW * kPortH), 0);
        g_box = {8, 4, 28, 24};   // 20 x 20 cells in view
        g_paintAt = 0;
        // The zoom is the map engine's; the weather and the hour are the
        // mission record's.
        SetZoomScale(1);
        g_MissionRecord.weather = 0;
        SetTimeOfDay(10, 1);
        GameOptions.soundEffects = 1;
        // Serves as the upper limit for the view loops as well as the starting volume of the
        // channels, so counts up to 80 pass through unchanged.
        GameOptions.effectsVolume = 80;
        GameOptions.toggle8 = 1;
        g_portRefused = false;
        // Every ambient sound id exists: 702 short sounds.
        WriteBank(PatternSounds(702, kFrames));
        // The bank has to be written before the engine is started on it.
        ASSERT_EQ(Init(), 1);
    }
    // A handle of 0 means that nothing was started. A handle above 0 may belong to a sound that
    // has ended or been killed, so the engine is asked as well.
    static bool Plays(int32_t channel) {
        const AmbientChannel* ch = GetAmbientChannel(channel);
        return ch->handle > 0 && !CS_IsSoundDone(ch->handle);
    }
    // The mixer's level for a volume, as the engine sets it for any sound.
    static int32_t LevelOf(int32_t volume) {
        // Plays a throwaway sound at the volume and reads the level back, which spares the tests a
        // copy of the mixer's own scaling. The sound is killed so that it does not stay in the
        // mix.
        const int32_t h = CS_PlaySound(1, 1, 1);
        CS_SetSoundVolume(h, volume);
        const int32_t level = CS_GetSoundRVolume(h);
        CS_KillPlayingSound(h);
        return level;
    }
};

TEST_F(AmbientTest, InitAssignsTheTableAtTheEffectsVolume) {
    InitAmbientSound();
    // Indexed by channel. The 0 for channel 7 is not an expected id: that channel gets either 110
    // or 111 and is checked on its own.
    const int16_t ids[kAmbientChannels] = {116, 151, 146, 702, 147, 118, 148, 0, 112};
    const int16_t repeats[kAmbientChannels] = {-1, -1, -1, -1, -1, 1, 1, 1, -1};
    for (int32_t c = 0; c < kAmbientChannels; ++c) {
        const AmbientChannel* ch = GetAmbientChannel(c);
        if (c == 7)
            EXPECT_TRUE(ch->soundId == 110 || ch->soundId == 111) << ch->soundId;
        else
            EXPECT_EQ(ch->soundId, ids[c]) << c;
        // A repeat of -1 marks the loops and 1 the sounds played once, which are channels 5 to 7.
        EXPECT_EQ(ch->repeat, repeats[c]) << c;
        EXPECT_EQ(ch->priority, c == 0 ? 150 : 1) << c;
        EXPECT_EQ(ch->volume, 80) << c;
        // Assigning a channel does not start it, so the handles are still 0.
        EXPECT_EQ(ch->handle, 0) << c;
    }
    EXPECT_EQ(GetAmbientChannel(9), nullptr);
    EXPECT_EQ(GetAmbientChannel(-1), nullptr);
}

TEST_F(AmbientTest, WithEffectsOffNothingIsAssignedOrStarted) {
    GameOptions.soundEffects = 0;
    InitAmbientSound();
    for (int32_t c = 0; c < kAmbientChannels; ++c) EXPECT_EQ(GetAmbientChannel(c)->soundId, -1) << c;
    Paint(167, 30);
    UpdateAmbientVolumes(PaintedView());
    EXPECT_EQ(ViewColourCount(167), 0);   // not even counted
    for (int32_t c = 0; c < kAmbientChannels; ++c) EXPECT_EQ(GetAmbientChannel(c)->handle, 0) << c;
    // With effects off the calls return 0. That differs from an assigned engine with an empty
    // channel, where starting returns 1 and merely leaves the handle at 0.
    EXPECT_EQ(SetAmbientChannel(1, 151, -1), 0);
    EXPECT_EQ(StartAmbientChannel(1), 0);
    EXPECT_EQ(SetAmbientChannelVolume(1, 50), 0);
}

// Colour 167 drives channel 1, 168 channel 2 and 166 channel 3, one volume step per pixel. Colours
// 142 to 144 are added up and doubled for channel 4, so 5 + 0 + 7 pixels give volume 24.
struct ViewCase {
    const char* what;
    int32_t c142, c143, c144, c166, c167, c168;
    int32_t effectsVolume;
    int32_t want[5];   // volumes of channels 1..4 (index 0 unused)
};

class ViewVolumeTest : public AmbientTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewVolumeTest, ViewLoopsFollowTheColourCounts) {
    const ViewCase v = GetParam();
    GameOptions.effectsVolume = v.effectsVolume;
    InitAmbientSound();
    // The paints follow one another without overlapping, so the number given is the number of
    // pixels the update finds.
    Paint(142, v.c142);
    Paint(143, v.c143);
    Paint(144, v.c144);
    Paint(166, v.c166);
    Paint(167, v.c167);
    Paint(168, v.c168);
    UpdateAmbientVolumes(PaintedView());
    for (int32_t c = 1; c <= 4; ++c) {
        const AmbientChannel* ch = GetAmbientChannel(c);
        EXPECT_EQ(ch->volume, v.want[c]) << v.what << " channel " << c;
        // A volume of 0 means that the loop is not running at all, rather than running silently.
        EXPECT_EQ(Plays(c), v.want[c] > 0) << v.what << " channel " << c;
        if (v.want[c] > 0) {
            EXPECT_EQ(CS_GetSoundRVolume(ch->handle), LevelOf(v.want[c])) << v.what << " " << c;
        }
    }
}

// In the first case (40 + 10) x 2 makes exactly 100; in the second the same 100 is cut to the
// effects volume of 60. The 150 pixels of the fourth are cut to 100.
INSTANTIATE_TEST_SUITE_P(
    Counts, ViewVolumeTest,
    ::testing::Values(ViewCase{"grass doubled and capped", 40, 10, 0, 0, 0, 0, 100, {0, 0, 0, 0, 100}},
                      ViewCase{"capped at the effects volume", 40, 10, 0, 0, 0, 0, 60, {0, 0, 0, 0, 60}},
                      ViewCase{"each loop its colour", 5, 0, 7, 30, 12, 20, 100, {0, 12, 20, 30, 24}},
                      ViewCase{"over 100 cells", 0, 0, 0, 150, 0, 0, 100, {0, 0, 0, 100, 0}},
                      ViewCase{"nothing in view", 0, 0, 0, 0, 0, 0, 100, {0, 0, 0, 0, 0}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(AmbientTest, TheLoopIsHeardAtItsVolume) {
    GameOptions.effectsVolume = 60;
    InitAmbientSound();
    // Fifty pixels doubled give 100, which the effects volume cuts to 60.
    Paint(142, 40);
    Paint(143, 10);
    UpdateAmbientVolumes(PaintedView());
    const Samples out = Render(int(kFrames));
    const Samples sound = Pattern(147, kFrames);
    // Channel 4's loop alone plays, scaled down: same sign, smaller size.
    int32_t louder = 0;
    for (size_t k = 0; k < kFrames; ++k) {
        EXPECT_EQ(out[k] > 0, sound[k] > 0) << k;
        // A volume of 60 is not taken as 60 % of the sample. The test asks for no sample above
        // half its original size.
        if (std::abs(out[k]) > std::abs(sound[k]) / 2) ++louder;
    }
    EXPECT_EQ(louder, 0);
}

TEST_F(AmbientTest, ScrollingAwaySilencesALoopAndBackStartsIt) {
    InitAmbientSound();
    Paint(167, 30);
    UpdateAmbientVolumes(PaintedView());
    ASSERT_TRUE(Plays(1));
    // Colour 0 feeds none of the loops, so an emptied port acts like a view scrolled to other
    // ground.
    std::fill(g_port.begin(), g_port.end(), 0);
    UpdateAmbientVolumes(PaintedView());
    EXPECT_EQ(GetAmbientChannel(1)->handle, 0);
    EXPECT_EQ(GetAmbientChannel(1)->volume, 0);
    EXPECT_EQ(GetAmbientChannel(1)->soundId, 151);   // kept for the way back
    // Starts painting at the top left of the box again; the 30 pixels then bring back the volume
    // of 30.
    g_paintAt = 0;
    Paint(167, 30);
    UpdateAmbientVolumes(PaintedView());
    EXPECT_TRUE(Plays(1));
    EXPECT_EQ(GetAmbientChannel(1)->volume, 30);
}

TEST_F(AmbientTest, AtAnotherZoomTheLoopsKeepTheirVolumes) {
    InitAmbientSound();
    Paint(167, 30);
    UpdateAmbientVolumes(PaintedView());
    const int32_t handle = GetAmbientChannel(1)->handle;
    SetZoomScale(2);
    // Had the emptied port been counted at zoom 2, channel 1 would have fallen silent. The
    // unchanged handle shows that the loop was not stopped and restarted either.
    std::fill(g_port.begin(), g_port.end(), 0);
    UpdateAmbientVolumes(PaintedView());
    EXPECT_EQ(GetAmbientChannel(1)->volume, 30);
    EXPECT_EQ(GetAmbientChannel(1)->handle, handle);
    EXPECT_TRUE(Plays(1));
}

TEST_F(AmbientTest, ARefusedPortLockLeavesTheVolumes) {
    InitAmbientSound();
    Paint(167, 30);
    UpdateAmbientVolumes(PaintedView());
    g_portRefused = true;
    // The pixels are gone, but the view carries no port to read, so the last volume of 30 has to
    // stand.
    std::fill(g_port.begin(), g_port.end(), 0);
    UpdateAmbientVolumes(PaintedView());
    EXPECT_EQ(GetAmbientChannel(1)->volume, 30);
    EXPECT_TRUE(Plays(1));
}

struct WeatherCase {
    int32_t kind;
    int16_t flag;
    bool loop;
};
class WeatherTest : public AmbientTest, public ::testing::WithParamInterface<WeatherCase> {};

TEST_P(WeatherTest, OnlyRainStartsTheWeatherLoop) {
    const WeatherCase w = GetParam();
    GameOptions.toggle8 = w.flag;
    g_MissionRecord.weather = int16_t(w.kind);
    InitAmbientSound();
    // The argument 1 forces the update, so the result does not depend on the hour last seen.
    UpdateWeatherSound(1);
    EXPECT_EQ(Plays(0), w.loop) << w.kind << " flag " << w.flag;
}

// Of the four weather kinds just 2 starts the loop, and the last case shows that even it stays
// silent with the option off.
INSTANTIATE_TEST_SUITE_P(Kinds, WeatherTest,
                         ::testing::Values(WeatherCase{0, 1, false}, WeatherCase{1, 1, false},
                                           WeatherCase{2, 1, true}, WeatherCase{3, 1, false},
                                           WeatherCase{2, 0, false}));

TEST_F(AmbientTest, WithoutForceTheWeatherWaitsForANewHour) {
    g_MissionRecord.weather = 2;
    InitAmbientSound();
    UpdateWeatherSound(0);
    ASSERT_TRUE(Plays(0));
    // Killed directly in the engine, so the channel keeps its assignment and its old handle; Plays
    // notices through the engine that the sound is over.
    CS_KillPlayingSound(GetAmbientChannel(0)->handle);
    UpdateWeatherSound(0);   // same hour: nothing
    EXPECT_FALSE(Plays(0));
    // The new hour starts the loop again although nothing else about the weather has changed.
    SetTimeOfDay(11, 1);
    UpdateWeatherSound(0);
    EXPECT_TRUE(Plays(0));
    // The same hour of the other half of the day is the same hour.
    CS_KillPlayingSound(GetAmbientChannel(0)->handle);
    SetTimeOfDay(11, 0);
    UpdateWeatherSound(0);
    EXPECT_FALSE(Plays(0));
}

TEST_F(AmbientTest, OneShotsPlayAtEightyAndAreNotRestartedWhilePlaying) {
    InitAmbientSound();
    PlayLightningSound();
    PlayStormSound();
    PlaySupportCallSound();
    // Lightning uses channel 5, the support call 6 and the storm 7, so the three can sound
    // together.
    for (int32_t c : {5, 6, 7}) {
        EXPECT_TRUE(Plays(c)) << c;
        EXPECT_EQ(GetAmbientChannel(c)->volume, 80) << c;
    }
    const int32_t handle = GetAmbientChannel(5)->handle;
    PlayLightningSound();
    // A restart would have given a new handle, so the second call must have left the running sound
    // alone.
    EXPECT_EQ(GetAmbientChannel(5)->handle, handle);
    // Channel 8 only while the weather loop has no sound.
    PlayAmbientChannel8();
    EXPECT_FALSE(Plays(8));
    // Channel 0 was assigned but never started in this test, so its assignment alone blocked
    // channel 8. Stopping it sets its sound id to -1 and opens the way.
    StopAmbientChannel(0);
    PlayAmbientChannel8();
    EXPECT_TRUE(Plays(8));
}

TEST_F(AmbientTest, WeatherOneShotsNeedTheWeatherFlagButTheSupportCallDoesNot) {
    GameOptions.toggle8 = 0;
    InitAmbientSound();
    // Takes away the other reason for channel 8 to stay silent, so that its silence below is due
    // to the option alone.
    StopAmbientChannel(0);
    PlayLightningSound();
    PlayStormSound();
    PlayAmbientChannel8();
    PlaySupportCallSound();
    EXPECT_FALSE(Plays(5));
    EXPECT_FALSE(Plays(7));
    EXPECT_FALSE(Plays(8));
    EXPECT_TRUE(Plays(6));
}

TEST_F(AmbientTest, StopKillsAndResetsTheChannel) {
    InitAmbientSound();
    PlaySupportCallSound();
    // Kept before the stop, because the reset clears the channel's handle and the engine is asked
    // about the old sound afterwards.
    const int32_t handle = GetAmbientChannel(6)->handle;
    StopAmbientChannel(6);
    EXPECT_EQ(CS_IsSoundDone(handle), 1);
    const AmbientChannel* ch = GetAmbientChannel(6);
    EXPECT_EQ(ch->volume, 0);
    EXPECT_EQ(ch->soundId, -1);
    EXPECT_EQ(ch->repeat, 1);
    EXPECT_EQ(ch->priority, 1);
    EXPECT_EQ(ch->handle, 0);
    // An unassigned channel fails to start and keeps handle 0.
    EXPECT_EQ(StartAmbientChannel(6), 1);
    EXPECT_EQ(GetAmbientChannel(6)->handle, 0);
}

struct RectCase {
    SoundRect rect;
    int32_t want;   // pixels of colour 9 counted
};
class CountRectTest : public AmbientTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(CountRectTest, CountsOnlyInsideThePort) {
    // With every pixel in the one colour, the count equals the area of the rectangle that lies on
    // the port.
    std::fill(g_port.begin(), g_port.end(), 9);
    const RectCase r = GetParam();
    ASSERT_EQ(CountViewColours({g_port.data(), kPortW, kPortH, kPortW}, r.rect), 1);
    EXPECT_EQ(ViewColourCount(9), r.want);
}

// Corners given the wrong way round count the same 10 x 5 pixels. Overhanging parts are cut off:
// from 60,40 there are 4 columns and 8 rows left, which makes 32. A rectangle beside the port or
// without any area gives 0.
INSTANTIATE_TEST_SUITE_P(Rects, CountRectTest,
                         ::testing::Values(RectCase{{0, 0, 10, 5}, 50}, RectCase{{10, 5, 0, 0}, 50},
                                           RectCase{{-5, -5, 5, 5}, 25}, RectCase{{60, 40, 100, 100}, 32},
                                           RectCase{{-100, -100, 100, 100}, kPortW * kPortH},
                                           RectCase{{70, 0, 90, 10}, 0}, RectCase{{3, 3, 3, 3}, 0}));

TEST_F(AmbientTest, ARefusedPortCountsNothing) {
    Paint(167, 10);
    // The ten painted pixels lie in g_port, but the port passed in has none, so the call reports 0
    // and the count stays at 0.
    EXPECT_EQ(CountViewColours(SoundPortPixels{}, g_box), 0);
    EXPECT_EQ(ViewColourCount(167), 0);
}

}  // namespace
