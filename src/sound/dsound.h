// The DirectSound back end over the platform mixer: one source buffer per
// channel, one-shot sounds copied whole into it, streams fed a quarter at a
// time, and the notification thread that answers the buffers' events.
#pragma once
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "sound/engine.h"

// Trace rows of the back end.
extern const char* const kDsTraceRows[4];

class CDSnd : public CSoundEngine {
public:
    CDSnd() = default;
    ~CDSnd() override;

    int32_t InitSoundEngine(const char* bankName, int32_t maxWaveSize, int32_t cacheBuffers, int32_t channels,
                            int32_t qualityCode, int32_t queueLength, plat::Wnd window) override;
    int32_t PlayOnChannel(int32_t index, int32_t channel, int32_t cacheBuffer, int32_t repeat) override;
    int32_t PlayStreamingSound(int32_t index, int32_t channel, int32_t unused, int32_t repeat) override;
    void UpdateChannels() override {}
    int32_t FindFreeChannel() override;
    int32_t PlayWavFile(const char* path, int32_t priority, int32_t repeat) override;
    int32_t KillPlayingSound(int32_t handle) override;
    int32_t StopAllSounds() override;
    int32_t ChangeOverallVolume(int32_t volume, int32_t value) override;
    int32_t SetSoundVolume(int32_t handle, int32_t volume) override;
    int32_t SetSoundRVolume(int32_t, int32_t) override { return 0; }
    int32_t SetSoundLVolume(int32_t, int32_t) override { return 0; }
    int32_t SetSoundPitch(int32_t, int32_t) override { return 0; }
    int32_t GetSoundRVolume(int32_t handle) override { return GetSoundVolume(handle); }
    int32_t GetSoundLVolume(int32_t handle) override { return GetSoundVolume(handle); }
    int32_t GetSoundPitch(int32_t) override { return 0; }
    int32_t UnPauseAllSounds() override { return 0; }
    int32_t PauseAllSounds() override { return 0; }
    int32_t StartDeferredSounds() override;
    int32_t PlayMIDI(const char* path, int32_t repeat) override;
    int32_t KillMIDI() override;
    int32_t PauseMIDI() override;
    int32_t ResumeMIDI() override;
    int32_t SetMIDIVolume(int32_t volume) override;
    int32_t GetMIDIVolume() override { return midiVolume_; }
    int32_t SequenceSounds(const int32_t*, int32_t, int32_t) override { return 0; }
    int32_t RegisterSoundString(const char*, int32_t) override { return 0; }
    int32_t PlayString(const char*) override { return 0; }
    int32_t IsSoundDone(int32_t handle) override;
    int32_t OnMIDINotify() override;
    int32_t SignalSoundDone(int32_t channel) override;
    int32_t RefillStream(int32_t channel) override;
    int32_t NextTicket() override { return ++ticket_; }
    void StopThreads() override;
    void PumpTick() override;
    void ReleaseBackEnd() override;

    int32_t GetChannelCount() const { return channelCount_; }
    int32_t GetSoundVolume(int32_t handle);
    const plat::AudioFormat& ChannelFormat() const { return format_; }
    // The notification thread's loop body for one event; false for the stop event.
    bool HandleEvent(const plat::EventSet::Taken& taken);
    plat::EventSet* Events() { return events_.get(); }
    // The open song (null when the MIDI device is closed) and its device id.
    plat::AudioSong* Song() const { return song_; }
    int32_t MidiDevice() const { return midiDevice_; }

private:
    int32_t PlayLoadedWav(int32_t channel, int32_t cacheBuffer);
    int32_t ReplayMIDI();
    // Closes the song and its device; a notification still on its way then
    // belongs to no song.
    void CloseMIDI();
    // The events beside the channels' refill and done pairs.
    int StopEvent() const { return 2 * channelCount_; }
    int MidiEndEvent() const { return 2 * channelCount_ + 1; }
    // A new start on the channel: a new serial, and events left over from
    // the sound before are dropped.
    uint32_t BeginStart(int32_t channel);
    uint8_t Silence() const { return format_.bits == 8 ? 0x80 : 0; }
    // The stream's part.
    int32_t FillStreamBuffer(int32_t channel);
    uint32_t ReadStream(SoundChannel& ch, uint8_t* out, uint32_t bytes);
    void CloseStream(SoundChannel& ch);
    // Tells the main thread that the channel's sound ended by itself.
    void PostDone(const SoundChannel& ch);
    void NotifyThread();

    plat::AudioMixer* mixer_ = nullptr;
    plat::AudioFormat format_;
    std::unique_ptr<plat::EventSet> events_;
    std::thread thread_;
    // On the fake clock the mixer has no device and the engine no thread:
    // each pump pass renders the output the clock moved on since the last
    // (lastRender_) and handles the events that raised, so a sound's end
    // comes at the same pass of every run.
    bool pumped_ = false;
    uint32_t lastRender_ = 0;
    std::vector<int16_t> renderScratch_;
    int32_t ticket_ = 1;
    // The MIDI device: its id while a song is open (0 closed), the song, the
    // serial its end notification carries, and the output volume every song
    // plays at (full until SetMIDIVolume sets one).
    int32_t midiDevice_ = 0;
    int32_t lastMidiDevice_ = 0;
    plat::AudioSong* song_ = nullptr;
    uint32_t midiSerial_ = 0;
    uint32_t midiOutVolume_ = plat::kSongVolumeMax;
    bool released_ = false;
};

// Tests: the line that says why songs do not play here is written again.
void ResetMidiReportForTests();
