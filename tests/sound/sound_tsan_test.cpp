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

TEST(SoundThreadsTest, StartsAndKillsWhileStreamsRefill) {
    const fs::path old = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / ("kez-sound-tsan-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    fs::current_path(dir);
    WriteFiles(dir / "tarrow");
    plat::SetAudioManualForTests(true);
    ASSERT_EQ(CS_InitSoundEngine("KezSnd.ds", 8000, 7, 7, 64, 10, plat::kMainWindow, 0), 1);
    const int32_t a = CS_PlaySound(1, 200, -1);
    const int32_t b = CS_PlaySound(2, 200, -1);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);

    plat::AudioMixer* mixer = CS_GetMixer();
    std::atomic<bool> stop{false};
    std::atomic<int> rendered{0};
    std::thread device([&] {
        std::vector<int16_t> out(256);
        while (!stop.load()) {
            mixer->Render(out.data(), int(out.size()));
            rendered.fetch_add(1);
            std::this_thread::yield();
        }
    });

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
    while (rendered.load() < 400) std::this_thread::yield();
    stop.store(true);
    device.join();

    EXPECT_GT(started, 0);
    EXPECT_EQ(CS_IsSoundDone(a), 0);   // -1 repeats: still playing
    EXPECT_EQ(CS_IsSoundDone(b), 0);
    EXPECT_EQ(CS_CloseSoundEngine(), 1);
    plat::Msg m;
    while (plat::PeekMessage(&m, 0, plat::WM_SOUNDDONE, plat::WM_SOUNDDONE, true)) {
    }
    plat::SetAudioManualForTests(false);
    fs::current_path(old);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(SoundThreadsTest, TheKitsSoundsStartEndAndChainWhileTheDeviceRenders) {
    const fs::path old = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / ("kez-kit-tsan-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    fs::current_path(dir);
    WriteFiles(dir / "tarrow");
    plat::SetAudioManualForTests(true);
    ASSERT_EQ(CS_InitSoundEngine("KezSnd.ds", 8000, 7, 7, 64, 10, plat::kMainWindow, 1), 1);

    plat::AudioMixer* mixer = plat::DwsMixerForTests();
    std::atomic<bool> stop{false};
    std::thread device([&] {
        std::vector<int16_t> out(256);
        while (!stop.load()) {
            mixer->Render(out.data(), int(out.size()));
            std::this_thread::yield();
        }
    });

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
    stop.store(true);
    device.join();

    EXPECT_GT(started, 0);
    EXPECT_EQ(CS_CloseSoundEngine(), 1);
    plat::SetAudioManualForTests(false);
    fs::current_path(old);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// A song of one note a tenth of a second long, as a Standard MIDI File:
// division 96, one track, the note off 20 ticks after the note on.
const uint8_t kBlip[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,           //
                         'M', 'T', 'r', 'k', 0, 0, 0, 12,                             //
                         0x00, 0x90, 60, 100, 20, 0x80, 60, 64, 0x00, 0xFF, 0x2F, 0x00};

TEST(SoundThreadsTest, SongsEndPauseAndDieWhileTheDeviceRenders) {
    if (!plat::SongUnavailableReason().empty()) GTEST_SKIP() << plat::SongUnavailableReason();
    const fs::path old = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / ("kez-song-tsan-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    fs::current_path(dir);
    WriteFiles(dir / "tarrow");
    fs::create_directories(dir / "tarrow" / "Midi");
    std::ofstream(dir / "tarrow" / "Midi" / "Blip.MID", std::ios::binary)
        .write(reinterpret_cast<const char*>(kBlip), sizeof kBlip);
    plat::SetAudioManualForTests(true);
    ASSERT_EQ(CS_InitSoundEngine("KezSnd.ds", 8000, 7, 7, 64, 10, plat::kMainWindow, 0), 1);
    ASSERT_EQ(CS_PlayMIDI("Blip", -1), 1);

    plat::AudioMixer* mixer = CS_GetMixer();
    std::atomic<bool> stop{false};
    std::thread device([&] {
        std::vector<int16_t> out(256);
        while (!stop.load()) {
            mixer->Render(out.data(), int(out.size()));
            std::this_thread::yield();
        }
    });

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
    stop.store(true);
    device.join();
    EXPECT_EQ(CS_CloseSoundEngine(), 1);
    plat::Msg m;
    while (plat::PeekMessage(&m, 0, 0, 0, true)) {
    }
    plat::SetAudioManualForTests(false);
    fs::current_path(old);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
