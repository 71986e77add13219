// The real device through SDL's dummy driver: it opens, a buffer plays and
// its end is signalled. Nothing about timing is asserted beyond a generous
// limit.
#include <gtest/gtest.h>

#include <cstdlib>

#include "fixture.h"
#include "platform/audio.h"
#include "platform/platform.h"

namespace {

class AudioDeviceTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        // No sound card needed: SDL's dummy driver plays in real time into nothing.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

TEST_F(AudioDeviceTest, BufferPlaysAndItsEndIsSignalled) {
    plat::AudioMixer* mixer = plat::AudioOpen({});
    ASSERT_NE(mixer, nullptr);
    EXPECT_FALSE(mixer->IsManual());
    plat::EventSet events(1);
    plat::AudioBuffer* b = nullptr;
    // A tenth of a second of a 16-bit tone.
    ASSERT_EQ(mixer->CreateBuffer({22050, 16, 1}, 4410, plat::kAudioCapNotify | plat::kAudioCapVolume, &b),
              plat::AudioResult::Ok);
    plat::AudioLock l;
    ASSERT_EQ(b->Lock(0, 4410, &l, plat::kAudioLockDiscard), plat::AudioResult::Ok);
    for (uint32_t i = 0; i < l.n1; ++i) l.p1[i] = uint8_t(i * 37);
    ASSERT_EQ(b->Unlock(l.p1, l.n1, l.p2, l.n2), plat::AudioResult::Ok);
    const plat::AudioNotify stop[] = {{plat::kAudioNotifyStop, &events, 0, 77}};
    ASSERT_EQ(b->SetNotificationPositions(stop, 1), plat::AudioResult::Ok);
    ASSERT_EQ(b->Play(false), plat::AudioResult::Ok);
    mixer->StartOutput();
    plat::EventSet::Taken t;
    for (int waited = 0; waited < 2000 && t.index < 0; waited += 5) {
        t = events.PollAny();
        if (t.index < 0) plat::SleepMs(5);
    }
    EXPECT_EQ(t.index, 0);
    EXPECT_EQ(t.tag, 77u);
    EXPECT_FALSE(b->GetStatus().playing);
    plat::AudioClose(mixer);
}

TEST_F(AudioDeviceTest, NoDeviceMeansSilenceNotFailure) {
    plat::SetAudioOpenFailsForTests(true);
    EXPECT_EQ(plat::AudioOpen({}), nullptr);
    plat::AudioClose(nullptr);   // closing nothing is harmless
}

}  // namespace
