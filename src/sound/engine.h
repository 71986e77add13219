// The sound engine behind the flat CS_ functions: the bank, the channel
// table, the wave cache, the deferred starts and the error codes, with the
// operations a back end implements. One engine exists at a time.
//
// Threads: every CS_ function holds the engine's mutex for its whole call;
// the back end's notification thread holds it while it handles one event.
// The mixer's own lock is only ever taken inside it.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/messages.h"
#include "sound/sound.h"
#include "sound/wave.h"

namespace plat {
class AudioBuffer;
}

// ---- The bank "KezSnd.ds" ------------------------------------------------------
constexpr int32_t kBankEntries = 2048;
constexpr int32_t kBankEntryBytes = 140;
constexpr int32_t kBankNameBytes = 128;
constexpr int32_t kBankCountOffset = kBankEntries * kBankEntryBytes;   // 286,720
constexpr int32_t kBankHeaderBytes = kBankCountOffset + 8;             // 286,728

// Left uninitialised when made: the header's parse writes every field (the
// name up to its terminator) of the entries the bank counts, and no other
// entry exists.
struct SoundBankEntry {
    uint32_t size;
    uint32_t offset;
    char name[kBankNameBytes + 1];   // always terminated
    uint32_t stream;
};

// ---- Error codes ---------------------------------------------------------------
enum SoundError : int32_t {
    kCsUndefined = 0,
    kCsOk = 1,
    kCsGeneric = 2,
    kCsBadFileName = 3,
    kCsBadHeader = 4,
    kCsNoMemory = 5,
    kCsWavTooLarge = 6,
    kCsBadWavIndex = 7,
    kCsInitFailed = 8,
    kCsAllChannelsBusy = 9,
    kCsBadSoundId = 10,
    kCsBadVolume = 11,
    kCsNotReady = 12,
    kCsBadPriority = 13,
    kCsWordNotInList = 14,
};

// ---- Channels and the cache ---------------------------------------------------------
struct SoundChannel {
    int32_t soundIndex = -1;
    int32_t handle = 0;
    uint8_t priority = 0;
    uint32_t startedAt = 0;   // the clock when the sound started
    int32_t cacheBuffer = 0;
    int32_t deferred = 0;
    int32_t deferredVolume = 0;
    // The back end's part.
    plat::AudioBuffer* buffer = nullptr;
    int32_t repeat = 0;
    int32_t playing = 0;
    // Raised at every start and handed to that start's notifications, so an
    // event left over from an earlier sound never acts on this one.
    uint32_t serial = 0;
    // The stream's part: the open WAVE file and where the refills stand.
    WaveFile* wave = nullptr;
    WaveFormat* waveFormat = nullptr;
    WaveChunk riff;
    WaveChunk data;
    uint32_t streamSize = 0;
    uint32_t quarter = 0;
    uint32_t writePos = 0;
    uint64_t bytesPlayed = 0;
    uint64_t dataWritten = 0;   // sample bytes put into the buffer, every pass
    uint32_t lastPlayPos = 0;
    int32_t endOfData = 0;
    int32_t endFlag = 0;
    int32_t loop = 0;
    // A file whose samples are not in the channels' format goes through a
    // converter (null for one that is).
    std::unique_ptr<plat::SampleConverter> converter;
};

struct CacheBuffer {
    int32_t useCount = -1;   // -1: never used since set-up
    int32_t refBit = 0;
    int32_t freeWord = 1;
    uint8_t* data = nullptr;
    int32_t sound = -1;   // the sound whose bytes it holds (its cacheMap_ entry names it), -1 none
};

// ---- The engine ------------------------------------------------------------------
class CSoundEngine {
public:
    CSoundEngine();
    virtual ~CSoundEngine();
    CSoundEngine(const CSoundEngine&) = delete;
    CSoundEngine& operator=(const CSoundEngine&) = delete;

    // The base set-up: bank, tables. 1 or 0.
    virtual int32_t InitSoundEngine(const char* bankName, int32_t maxWaveSize, int32_t cacheBuffers,
                                    int32_t channels, int32_t qualityCode, int32_t queueLength, plat::Wnd window);
    virtual int32_t PlayOnChannel(int32_t index, int32_t channel, int32_t cacheBuffer, int32_t repeat) = 0;
    virtual int32_t PlayStreamingSound(int32_t index, int32_t channel, int32_t unused, int32_t repeat) = 0;
    virtual void UpdateChannels() = 0;
    virtual int32_t FindFreeChannel() = 0;
    virtual int32_t PlayWavFile(const char* path, int32_t priority, int32_t repeat) = 0;
    virtual int32_t KillPlayingSound(int32_t handle) = 0;
    virtual int32_t StopAllSounds() = 0;
    virtual int32_t ChangeOverallVolume(int32_t volume, int32_t value) = 0;
    virtual int32_t SetSoundVolume(int32_t handle, int32_t volume) = 0;
    virtual int32_t SetSoundRVolume(int32_t handle, int32_t value) = 0;
    virtual int32_t SetSoundLVolume(int32_t handle, int32_t value) = 0;
    virtual int32_t SetSoundPitch(int32_t handle, int32_t value) = 0;
    virtual int32_t GetSoundRVolume(int32_t handle) = 0;
    virtual int32_t GetSoundLVolume(int32_t handle) = 0;
    virtual int32_t GetSoundPitch(int32_t handle) = 0;
    virtual int32_t UnPauseAllSounds() = 0;
    virtual int32_t PauseAllSounds() = 0;
    virtual int32_t QueueDeferredSound(int32_t soundId, int32_t priority, int32_t value, int32_t volume);
    virtual int32_t StartDeferredSounds() { return 1; }
    virtual int32_t PlayMIDI(const char* path, int32_t repeat) = 0;
    virtual int32_t KillMIDI() = 0;
    virtual int32_t PauseMIDI() = 0;
    virtual int32_t ResumeMIDI() = 0;
    virtual int32_t SetMIDIVolume(int32_t volume) = 0;
    virtual int32_t GetMIDIVolume() = 0;
    virtual int32_t SequenceSounds(const int32_t* indexes, int32_t count, int32_t value) = 0;
    virtual int32_t RegisterSoundString(const char* word, int32_t index) = 0;
    virtual int32_t PlayString(const char* text) = 0;
    virtual int32_t IsSoundDone(int32_t handle) = 0;
    virtual int32_t OnMIDINotify() = 0;
    virtual int32_t SignalSoundDone(int32_t channel) = 0;
    virtual int32_t RefillStream(int32_t channel) = 0;
    virtual int32_t NextTicket() = 0;
    // Stops what the back end runs beside the engine (its thread) without
    // the engine's mutex; the rest goes in the destructor.
    virtual void StopThreads() {}
    // The pump pass's sound step, on the main thread without the engine's
    // mutex: an engine with no thread of its own (on the fake clock) plays
    // the time that passed and reports the sounds that ended.
    virtual void PumpTick() {}
    // Releases the back end's buffers and device, once; before the tables go.
    virtual void ReleaseBackEnd() {}

    int32_t PlaySound(int32_t soundId, int32_t priority, int32_t repeat);
    int32_t CS_LoadWavIntoBuffer(int32_t index);
    int32_t LoadWavFileIntoBuffer(const char* path);
    int32_t PickCacheBuffer();
    int32_t FindSoundByName(const char* name) const;
    int32_t FindChannelByHandle(int32_t handle) const;
    void FreeTables();
    int32_t Shutdown();
    int32_t IsReady() const { return ready_.load(std::memory_order_acquire); }
    int32_t IsMIDIPaused() const { return midiPaused_; }
    int32_t GetOverallVolume() const { return overallVolume_; }
    int32_t CS_AddSoundToQ(int32_t soundId, int32_t priority, int32_t value);
    int32_t CS_GetSoundFromQ(SoundQueueEntry* out);
    const char* ReportError(const char* operation);
    void SetError(int32_t code) { lastError_ = code; }
    int32_t LastError() const { return lastError_; }

    int32_t SoundCount() const { return soundCount_; }
    const SoundBankEntry& Entry(int32_t index) const { return entries_[index]; }
    int32_t ChannelCount() const { return channelCount_; }
    SoundChannel& Channel(int32_t c) { return channels_[c]; }
    int32_t CacheCount() const { return cacheCount_; }
    CacheBuffer& Cache(int32_t b) { return cache_[b]; }
    int32_t CacheMap(int32_t index) const { return cacheMap_[index]; }
    uint32_t MaxWaveSize() const { return maxWaveSize_; }

    std::mutex mutex;   // the engine's lock (see the top of this file)

protected:
    void SetReady(bool ready) { ready_.store(ready ? 1 : 0, std::memory_order_release); }
    // The trace lines of the DirectSound rows and the engine's own.
    void Trace(const char* text, const char* operation);

    std::atomic<int32_t> ready_{0};
    int32_t lastError_ = kCsOk;
    int bankFd_ = -1;
    int64_t bankSize_ = 0;
    SoundBankEntry* entries_ = nullptr;   // kBankEntries
    int32_t soundCount_ = 0;
    SoundChannel* channels_ = nullptr;
    int32_t channelCount_ = 0;
    CacheBuffer* cache_ = nullptr;
    int32_t cacheCount_ = 0;
    int32_t* cacheMap_ = nullptr;
    SoundQueueEntry* queue_ = nullptr;
    int32_t queueLength_ = 0;
    int32_t queueUsed_ = 0;
    uint32_t maxWaveSize_ = 0;
    int32_t qualityCode_ = 0;
    int32_t lastFileBuffer_ = -1;
    uint32_t lastFileBytes_ = 0;
    plat::Wnd window_ = 0;
    int32_t midiRepeats_ = 0;
    int32_t midiPaused_ = 0;
    int32_t midiVolume_ = 100;
    int32_t overallVolume_ = 100;
    int32_t deferredPending_ = 0;
    char errorText_[128] = {};
};

// The engine, null when there is none (tests and benchmarks reach in).
CSoundEngine* CS_GetEngine();
// Tests: the clock cursor of the cache goes back to 0.
void CS_ResetForTests();
// The DirectSound back end.
CSoundEngine* NewDirectSoundEngine();
