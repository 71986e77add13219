// The engine on a real audio device (SDL's dummy driver in the tests): the
// device opens, a short sound and a short song play, and their ends arrive in
// real time (the song's through the program's pump and window procedure).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/core.h"
#include "sound_support.h"
#include "startup/startup.h"

namespace {

using namespace soundtest;

class DeviceTest : public SoundTest {};

TEST_F(DeviceTest, ShortSoundEndsOnTheDevice) {
    plat::SetAudioManualForTests(false);
    WriteBank({{"Blip", false, ToBytes(Pattern(1, 441))}});
    ASSERT_EQ(Init(), 1);
    ASSERT_NE(CS_GetMixer(), nullptr);
    EXPECT_FALSE(CS_GetMixer()->IsManual());
    const int32_t h = CS_PlaySound(1, 1, 1);
    ASSERT_GT(h, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!CS_IsSoundDone(h) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(CS_IsSoundDone(h), 1);
}

TEST_F(DeviceTest, SongEndsOnTheDeviceAndClosesThroughTheWindowProcedure) {
    if (!plat::SongUnavailableReason().empty()) GTEST_SKIP() << plat::SongUnavailableReason();
    plat::SetAudioManualForTests(false);
    InstallCoreInterfaces();
    CoreRegisterWindowClass(nullptr, nullptr);
    g_MainWindow = CreateGameWindow(nullptr, 640, 480);
    mkdata::SmfTrack t;
    mkdata::AddNote(&t, 0, 48, 0, 60, 100);   // a quarter of a second
    WriteBytes("Midi/Blip.MID", mkdata::MidiFile(0, 96, {t}));
    WriteBank({{"Blip", false, ToBytes(Pattern(1, 441))}});
    ASSERT_EQ(CS_InitSoundEngine("KezSnd.ds", kWave, 7, 7, 64, 10, g_MainWindow, 0), 1);
    ASSERT_FALSE(CS_GetMixer()->IsManual());
    ASSERT_EQ(CS_PlayMIDI("Blip", 2), 1);
    // The pump waits for messages: the two ends, and the close after the second.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Engine()->Song() && std::chrono::steady_clock::now() < until) CorePumpMessage();
    EXPECT_EQ(Engine()->Song(), nullptr);
    EXPECT_EQ(Engine()->MidiDevice(), 0);
}

}  // namespace
