// The engine on a real audio device (SDL's dummy driver in the tests): the
// device opens, a short sound plays and its end arrives in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "sound_support.h"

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

}  // namespace
