// The engine shared between threads as the game shares it: a device thread
// renders, the notification thread refills two looping streams and posts the
// ends of songs, and the main thread starts, kills and turns sounds and songs
// up and down meanwhile; and the sound kit's back end, whose own thread ends
// and chains its sounds while a sequence waits for them. This file also builds into a ThreadSanitizer test of
// its own, so it makes its files with nothing but the engine's WAVE writer
// and the standard library.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "platform/sound_kit.h"
#include "sound/sound.h"
#include "sound/wave.h"

namespace {

namespace fs = std::filesystem;

void PutBank32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*b)[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A bank: ids 1 and 2 stream A.wav and B.wav, ids 3 to 6 are short sounds.
void WriteFiles(const fs::path& root) {
    fs::create_directories(root / "Sounds");
    fs::create_directories(root / "Wav");
    std::vector<uint8_t> bank(2048 * 140 + 8, 0);
    const char* names[] = {"A.wav", "B.wav", "C", "D", "E", "F"};
    for (size_t i = 0; i < 6; ++i) {
        std::memcpy(bank.data() + i * 140 + 8, names[i], std::strlen(names[i]));
        if (i < 2) {
            PutBank32(&bank, i * 140 + 136, 1);
        } else {
            const uint32_t size = 600 + 200 * uint32_t(i);
            PutBank32(&bank, i * 140, size);
            PutBank32(&bank, i * 140 + 4, uint32_t(bank.size()));
            bank.insert(bank.end(), size, uint8_t(i * 3));
        }
    }
    PutBank32(&bank, 2048 * 140, 6);
    std::ofstream(root / "Sounds" / "KezSnd.ds", std::ios::binary)
        .write(reinterpret_cast<const char*>(bank.data()), std::streamsize(bank.size()));
    const WaveFormat f = PcmWaveFormat(22050, 16, 1);
    for (int k = 0; k < 2; ++k) {
        std::vector<uint8_t> samples(size_t(3000 + 1700 * k), uint8_t(0x11 * (k + 1)));
        ASSERT_EQ(SaveWaveFile((root / "Wav" / names[k]).string(), uint32_t(samples.size()),
                               uint32_t(samples.size() / 2), f, samples.data()),
                  0u);
    }
}

// A folder of the test's own with the files, the current one while the
// object lives, and the mixer manual meanwhile.
class Scratch {
public:
    explicit Scratch(const char* name)
        : old_(fs::current_path()),
          dir_(fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(dir_);
        fs::current_path(dir_);
        WriteFiles(dir_ / "tarrow");
        plat::SetAudioManualForTests(true);
    }
    ~Scratch() {
        plat::SetAudioManualForTests(false);
        fs::current_path(old_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& Dir() const { return dir_; }

private:
    fs::path old_, dir_;
};

// A thread that renders the mixer as a device does, until Stop.
class Device {
public:
    explicit Device(plat::AudioMixer* mixer)
        : thread_([this, mixer] {
              std::vector<int16_t> out(256);
              while (!stop_.load()) {
                  mixer->Render(out.data(), int(out.size()));
                  rendered_.fetch_add(1);
                  std::this_thread::yield();
              }
          }) {}
    ~Device() { Stop(); }
    void Stop() {
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
    }
    int Rendered() const { return rendered_.load(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> rendered_{0};
    std::thread thread_;   // last: it starts once the flags are there
};

TEST(SoundThreadsTest, StartsAndKillsWhileStreamsRefill) {
    const Scratch scratch("kez-sound-tsan");
    ASSERT_EQ(CS_InitSoundEngine("KezSnd.ds", 8000, 7, 7, 64, 10, plat::kMainWindow, 0), 1);
    const int32_t a = CS_PlaySound(1, 200, -1);
    const int32_t b = CS_PlaySound(2, 200, -1);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);

    Device device(CS_GetMixer());

    int started = 0;
    for (int round = 0; round < 3000; ++round) {
        const int32_t h = CS_PlaySound(3 + round % 4, 1, round % 3 == 0 ? -1 : 1);
        if (h > 0) {
            ++started;
            CS_SetSoundVolume(h, round % 101);
            if (round % 2 == 0) CS_KillPlayingSound(h);
        }
        CS_IsSoundDone(a);
        CS_SetSoundVolume(b, 100 - round % 101);
        if (round % 500 == 0) std::this_thread::yield();
    }
    // Let the streams go round their buffers a few times.
    while (device.Rendered() < 400) std::this_thread::yield();
    device.Stop();

    EXPECT_GT(started, 0);
    EXPECT_EQ(CS_IsSoundDone(a), 0);   // -1 repeats: still playing
    EXPECT_EQ(CS_IsSoundDone(b), 0);
    EXPECT_EQ(CS_CloseSoundEngine(), 1);
    plat::Msg m;
    while (plat::PeekMessage(&m, 0, plat::WM_SOUNDDONE, plat::WM_SOUNDDONE, true)) {
    }
}

TEST(SoundThreadsTest, TheKitsSoundsStartEndAndChainWhileTheDeviceRenders) {
    const Scratch scratch("kez-kit-tsan");
    ASSERT_EQ(CS_InitSoundEngine("KezSnd.ds", 8000, 7, 7, 64, 10, plat::kMainWindow, 1), 1);

    Device device(plat::DwsMixerForTests());

    int started = 0;
    std::vector<int32_t> left;
    for (int round = 0; round < 1000; ++round) {
        const int32_t repeat = round % 3 == 0 ? -1 : 1 + round % 2;
        const int32_t h = CS_PlaySound(3 + round % 4, 1, repeat);
        if (h > 0) {
            ++started;
            CS_SetSoundLVolume(h, round % 257);
            if (repeat == -1 || round % 2 == 0)
                CS_KillPlayingSound(h);
            else
                left.push_back(h);
        }
        CS_ChangeOverallVolume(256 - round % 257, 256);
        if (round % 100 == 0) {
            CS_PauseAllSounds();
            CS_UnPauseAllSounds();
        }
    }
    // A channel for the sequence, which waits for its sounds as the device plays them.
    for (int32_t h : left) CS_KillPlayingSound(h);
    const int32_t sequence[] = {2, 3, 4, 5, 2};
    EXPECT_EQ(CS_SequenceSounds(sequence, 5, 0), 1) << CS_GetLastError();
    device.Stop();

    EXPECT_GT(started, 0);
    EXPECT_EQ(CS_CloseSoundEngine(), 1);
}

// A song of one note a tenth of a second long, as a Standard MIDI File:
// division 96, one track, the note off 20 ticks after the note on.
const uint8_t kBlip[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,           //
                         'M', 'T', 'r', 'k', 0, 0, 0, 12,                             //
                         0x00, 0x90, 60, 100, 20, 0x80, 60, 64, 0x00, 0xFF, 0x2F, 0x00};

TEST(SoundThreadsTest, SongsEndPauseAndDieWhileTheDeviceRenders) {
    if (!plat::SongUnavailableReason().empty()) GTEST_SKIP() << plat::SongUnavailableReason();
    const Scratch scratch("kez-song-tsan");
    fs::create_directories(scratch.Dir() / "tarrow" / "Midi");
    std::ofstream(scratch.Dir() / "tarrow" / "Midi" / "Blip.MID", std::ios::binary)
        .write(reinterpret_cast<const char*>(kBlip), sizeof kBlip);
    ASSERT_EQ(CS_InitSoundEngine("KezSnd.ds", 8000, 7, 7, 64, 10, plat::kMainWindow, 0), 1);
    ASSERT_EQ(CS_PlayMIDI("Blip", -1), 1);

    Device device(CS_GetMixer());

    // The main thread answers each end as the window procedure does, and
    // pauses, turns down, kills and starts songs between the ends.
    int ends = 0;
    for (int round = 0; ends < 30; ++round) {
        plat::Msg m;
        if (plat::PeekMessage(&m, 0, plat::MM_MCINOTIFY, plat::MM_MCINOTIFY, true)) {
            ++ends;
            CS_OnMIDINotify();
        }
        CS_SetMIDIVolume(round % 101);
        if (round % 7 == 0) {
            CS_PauseMIDI();
            CS_ResumeMIDI();
        }
        if (round % 50 == 49) {
            CS_KillMIDI();
            ASSERT_EQ(CS_PlayMIDI("Blip", -1), 1);
        }
        plat::WaitMessage(1);
    }
    device.Stop();
    EXPECT_EQ(CS_CloseSoundEngine(), 1);
    plat::Msg m;
    while (plat::PeekMessage(&m, 0, 0, 0, true)) {
    }
}

}  // namespace
