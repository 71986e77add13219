// The mixer shared between threads, as the sound engine shares it: one thread
// renders (the device), one refills quarters of a looping buffer when its
// notifications arrive (the engine's notification thread), one queues movie
// sound and changes volumes. This file also builds into a ThreadSanitizer
// test of its own, so it uses nothing but the mixer and the standard library.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "platform/audio.h"

namespace {

constexpr uint32_t kSize = 8000;
constexpr uint32_t kQuarter = kSize / 4;

TEST(AudioThreadsTest, RefillsRaceRenderingWithoutTearing) {
    plat::AudioOpenParams params;
    params.manual = true;
    plat::AudioMixer* mixer = plat::AudioOpen(params);
    ASSERT_NE(mixer, nullptr);
    plat::EventSet events(2);   // 0: refill, 1: stop the thread
    plat::AudioBuffer* b = nullptr;
    ASSERT_EQ(mixer->CreateBuffer({22050, 16, 1}, kSize, plat::kAudioCapNotify | plat::kAudioCapVolume, &b),
              plat::AudioResult::Ok);
    const plat::AudioNotify pos[] = {{kQuarter, &events, 0, 1},
                                     {2 * kQuarter, &events, 0, 2},
                                     {3 * kQuarter, &events, 0, 3},
                                     {4 * kQuarter - 1, &events, 0, 4}};
    ASSERT_EQ(b->SetNotificationPositions(pos, 4), plat::AudioResult::Ok);

    // Every quarter holds one value; each refill writes a new one into the
    // quarter just played. The refill thread owns these between events.
    int refills = 0;
    uint32_t writePos = 0;
    auto fillQuarter = [&](int16_t value) {
        plat::AudioLock l;
        if (b->Lock(writePos, kQuarter, &l, plat::kAudioLockDiscard) != plat::AudioResult::Ok) return;
        for (uint32_t i = 0; i + 1 < l.n1; i += 2) {
            l.p1[i] = uint8_t(uint16_t(value) & 0xFF);
            l.p1[i + 1] = uint8_t(uint16_t(value) >> 8);
        }
        b->Unlock(l.p1, l.n1, l.p2, l.n2);
        writePos = (writePos + kQuarter) % kSize;
    };
    for (int q = 0; q < 4; ++q) fillQuarter(int16_t(1000));
    ASSERT_EQ(b->Play(true), plat::AudioResult::Ok);

    std::thread refill([&] {
        for (;;) {
            plat::EventSet::Taken t = events.WaitAny();
            if (t.index == 1) return;
            uint32_t play = 0;
            b->GetCurrentPosition(&play, nullptr);
            ++refills;
            fillQuarter(int16_t(1000 + refills));
        }
    });
    std::atomic<bool> stopMovie{false};
    std::thread movie([&] {
        std::vector<int16_t> pcm(441, 0);
        while (!stopMovie.load()) {
            mixer->Queue(0, pcm.data(), pcm.size(), 1, 44100);
            mixer->SetVolume(0, 32768, 0);
            b->SetVolume(0);
            std::this_thread::yield();
        }
    });

    std::set<int16_t> heard;
    std::vector<int16_t> out(256);
    for (int round = 0; round < 160; ++round) {
        mixer->Render(out.data(), int(out.size()));
        events.WaitDrained();
        heard.insert(out.begin(), out.end());
    }
    stopMovie.store(true);
    movie.join();
    events.Signal(1);
    refill.join();

    // 160 x 512 bytes pass every position ten times.
    EXPECT_EQ(refills, 40);
    // Only whole values were heard: never a half-written sample.
    for (int16_t v : heard) {
        EXPECT_GE(v, 1000);
        EXPECT_LE(v, 1000 + refills);
    }
    plat::AudioClose(mixer);
}

}  // namespace
