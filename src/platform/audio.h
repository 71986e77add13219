// Sound output: one audio device at 22,050 Hz, 16-bit, mono, fed by our own
// mixer. Sources are buffers of PCM samples (8 or 16 bits, mono or stereo,
// any rate from 100 to 200,000 Hz) that play once or in a loop at a volume in
// hundredths of a decibel and signal numbered events when their play cursor
// passes given offsets; movie sound arrives as queued streams. Every call may
// come from any thread: one mutex, which the audio thread also takes, guards
// all mixer state, and the audio thread neither waits on files nor allocates.
//
// A mixer opened in manual mode has no device: whoever owns it (a test) calls
// Render itself, so what played can be checked sample by sample.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/movie.h"

namespace plat {

// ---- Events ---------------------------------------------------------------
// A fixed set of auto-reset events. A signal sets an event (a second signal
// before it is taken counts once; the newest tag is kept); a wait takes the
// lowest-numbered signalled event and clears it.
class EventSet {
public:
    static constexpr int kMaxEvents = 64;
    struct Taken {
        int index = -1;   // -1: nothing was signalled
        uint32_t tag = 0;
    };
    // count is clamped to 1..kMaxEvents.
    explicit EventSet(int count);
    EventSet(const EventSet&) = delete;
    EventSet& operator=(const EventSet&) = delete;

    int Count() const { return count_; }
    // Out-of-range indexes are ignored.
    void Signal(int index, uint32_t tag = 0);
    void Reset(int index);
    // Blocks until an event is signalled.
    Taken WaitAny();
    // Does not block: index -1 when nothing is signalled.
    Taken PollAny();
    // Tests: returns once nothing is signalled and a consumer is back
    // waiting in WaitAny (so every event signalled before has been handled).
    void WaitDrained();

private:
    Taken TakeLowestLocked();
    bool AnyLocked() const;

    int count_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_[kMaxEvents] = {};
    uint32_t tags_[kMaxEvents] = {};
    int waiting_ = 0;
};

// ---- Buffers ----------------------------------------------------------------
enum class AudioResult : int32_t {
    Ok = 0,
    InvalidParam = 1,        // an argument out of range
    InvalidCall = 2,         // not allowed in the buffer's present state
    BufferLost = 3,          // the buffer's memory was lost: Restore, then write it again
    OutOfMemory = 4,
    ControlUnavailable = 5,  // the buffer was created without that capability
};

struct AudioFormat {
    uint32_t rate = 22050;   // samples a second
    uint16_t bits = 16;      // 8: unsigned bytes (silence 0x80); 16: signed little-endian
    uint16_t channels = 1;   // 1 or 2, interleaved
    uint32_t BlockAlign() const { return uint32_t(channels) * bits / 8; }
    uint32_t BytesPerSecond() const { return BlockAlign() * rate; }
};

// The sample format of a quality code: the multimedia system's wave-format
// capability bits (1 = 11,025 Hz, 8 bits, mono ... 2048 = 44,100 Hz, 16 bits,
// stereo; 0 and 4095 as 1). False for a code outside that table.
bool AudioFormatForQuality(int32_t code, AudioFormat* out);

// WAVE files: the format tag of PCM samples, and that of the extensible
// format record, whose sub-format names the coding (ffmpeg writes PCM so at
// rates above 48 kHz, and above 16 bits or 2 channels).
constexpr uint16_t kWaveTagPcm = 1;
constexpr uint16_t kWaveTagExtensible = 0xFFFE;
// The extensible record's bytes after its extra count: valid bits, channel
// mask and the sub-format's GUID.
constexpr size_t kWaveExtensibleBytes = 22;
// True when those bytes say plain PCM of no more valid bits than the
// container's (0: not said).
bool WaveExtensibleIsPcm(uint16_t containerBits, const uint8_t* extension, size_t bytes);

// ---- Conversion ---------------------------------------------------------------
// Converts PCM frames from one format to another (8 or 16 bits, mono or
// stereo). Between rates it goes through a band-limited resampler
// (libsamplerate's sinc converter): what lies above half the lower rate is
// taken out, not folded down into what can be heard. At one rate only the
// sample format and the channels change. Output frame k stands at input
// time k x (input rate / output rate): the output has no delay, the
// resampler reads its input ahead. Not shared between threads.
class SampleConverter {
public:
    // Where Read takes its input: up to `frames` whole frames of the input
    // format written at out; the number written, 0 once the input has ended.
    using Fill = uint32_t (*)(void* context, uint8_t* out, uint32_t frames);

    // Null for a format a buffer does not take, rates further apart than
    // the resampler reaches (256 times), or no memory.
    static std::unique_ptr<SampleConverter> Make(const AudioFormat& from, const AudioFormat& to);
    ~SampleConverter();
    SampleConverter(const SampleConverter&) = delete;
    SampleConverter& operator=(const SampleConverter&) = delete;

    const AudioFormat& From() const { return from_; }
    const AudioFormat& To() const { return to_; }
    // The input's rate from now on (a buffer's frequency): false when the
    // resampler does not reach it, or when the converter was made for one
    // rate (there is no resampler then).
    bool SetInputRate(uint32_t hz);

    // Pull: writes up to `frames` output frames at out (bytes of the output
    // format), taking input from fill as the resampler needs it; fewer only
    // once the input has ended and what the filter held has come out.
    uint32_t Read(uint8_t* out, uint32_t frames, Fill fill, void* context);
    // Push: converts `frames` input frames and appends the output they make
    // (the filter keeps back what it needs to look ahead) to out.
    void Push(const uint8_t* in, uint32_t frames, std::vector<uint8_t>* out);
    // Forgets every frame taken: the next output starts from new input.
    void Reset();

private:
    SampleConverter() = default;
    // The float frames of the resampler (the output's channels when they
    // are fewer) from bytes of the input format.
    void ToFloat(const uint8_t* in, uint32_t frames, float* out) const;
    void FromFloat(const float* in, uint32_t frames, uint8_t* out) const;
    // One pass of the resampler over the held input; the frames made.
    uint32_t Process(uint8_t* out, uint32_t frames, bool ended);

    AudioFormat from_, to_;
    int work_ = 1;                  // channels the resampler works on
    void* state_ = nullptr;         // libsamplerate's; null at one rate
    double ratio_ = 1;              // output rate / input rate
    std::vector<uint8_t> raw_;      // what a fill wrote
    std::vector<float> held_;       // input not yet taken by the resampler
    uint32_t heldStart_ = 0, heldFrames_ = 0;
    std::vector<float> made_;       // one pass's output
    bool ended_ = false;            // the fill said the input has ended
};

// A whole block of frames (`bytes` of the input format) converted into out,
// the filter's tail included; false when no converter can be had or the
// output would reach `limit` bytes.
bool ConvertSamples(const AudioFormat& from, const uint8_t* in, uint32_t bytes, const AudioFormat& to, uint32_t limit,
                    std::vector<uint8_t>* out);

// ---- Buffers (continued) ----------------------------------------------------
// Capabilities asked for at creation.
constexpr uint32_t kAudioCapVolume = 0x1;
constexpr uint32_t kAudioCapFrequency = 0x2;
constexpr uint32_t kAudioCapPan = 0x4;
constexpr uint32_t kAudioCapNotify = 0x8;
constexpr uint32_t kAudioCapPrecisePosition = 0x10;   // accepted; positions are always exact here

constexpr uint32_t kAudioMinBufferBytes = 4;
constexpr uint32_t kAudioMaxBufferBytes = 1u << 24;
constexpr int kAudioMaxNotifications = 64;
constexpr int32_t kAudioVolumeMin = -10000;   // hundredths of a decibel: silence
constexpr int32_t kAudioVolumeMax = 0;        // unity gain
constexpr uint32_t kAudioFrequencyMin = 100;
constexpr uint32_t kAudioFrequencyMax = 200000;

// A notification offset that fires when the buffer stops (at its end or by Stop).
constexpr uint32_t kAudioNotifyStop = 0xFFFFFFFF;
struct AudioNotify {
    uint32_t offset = 0;          // below the buffer size, or kAudioNotifyStop
    EventSet* events = nullptr;   // must outlive the positions (replace them first)
    int index = 0;                // event of the set to signal
    uint32_t tag = 0;             // handed to the event with the signal
};

// Lock flag: the caller overwrites every locked byte, so the current bytes
// are not copied out first.
constexpr uint32_t kAudioLockDiscard = 0x1;

struct AudioLock {
    uint8_t* p1 = nullptr;
    uint32_t n1 = 0;
    uint8_t* p2 = nullptr;   // the part after a wrap to offset 0, else null
    uint32_t n2 = 0;
};

struct AudioStatus {
    bool playing = false;
    bool looping = false;
    bool lost = false;
};

class AudioMixer;
struct AudioBufferState;

// One source buffer of a mixer. Created and released through the mixer.
class AudioBuffer {
public:
    const AudioFormat& Format() const;
    uint32_t Size() const;

    // Locks bytes from offset; a range past the end continues at offset 0
    // (two regions). The regions are a private copy: nothing reaches the
    // mixer until Unlock. InvalidParam: bytes 0 or above the size, offset
    // not below the size; InvalidCall: a lock is already open.
    AudioResult Lock(uint32_t offset, uint32_t bytes, AudioLock* out, uint32_t flags = 0);
    // Writes back n1 bytes of p1 and n2 bytes of p2 (at most what was locked).
    AudioResult Unlock(uint8_t* p1, uint32_t n1, uint8_t* p2, uint32_t n2);

    AudioResult Play(bool looping);
    AudioResult Stop();
    AudioStatus GetStatus() const;
    // The byte offset of the next frame the mixer reads; the write cursor is
    // the same offset.
    AudioResult GetCurrentPosition(uint32_t* play, uint32_t* write) const;
    // Rounded down to a whole frame; InvalidParam when not below the size.
    AudioResult SetCurrentPosition(uint32_t offset);

    // kAudioVolumeMin..kAudioVolumeMax, else InvalidParam.
    AudioResult SetVolume(int32_t hundredthsDb);
    AudioResult GetVolume(int32_t* hundredthsDb) const;
    // 0: the format's rate.
    AudioResult SetFrequency(uint32_t hz);
    AudioResult GetFrequency(uint32_t* hz) const;
    // Stored only: the output is mono.
    AudioResult SetPan(int32_t hundredthsDb);
    AudioResult GetPan(int32_t* hundredthsDb) const;

    // Replaces every notification position; InvalidCall while playing.
    AudioResult SetNotificationPositions(const AudioNotify* positions, int count);

    // Brings a lost buffer back (its bytes become silence). Always succeeds.
    AudioResult Restore();
    // Tests: the buffer's memory is lost, as when another program takes the device.
    void MarkLost();

private:
    friend class AudioMixer;
    AudioBuffer(AudioMixer* mixer, AudioBufferState* state) : mixer_(mixer), state_(state) {}
    AudioMixer* mixer_;
    AudioBufferState* state_;
};

// ---- Songs -----------------------------------------------------------------
// A song is a list of MIDI channel messages, each at the output frame it
// sounds at, played by a General MIDI synthesizer (FluidSynth with a sound
// font) that renders inside the mixer, so the song starts, stops and ends
// with the output exactly as a buffer does.

// A channel message: note off and on, key pressure, controller, program,
// channel pressure, pitch bend (status 0x80..0xEF, data bytes below 0x80;
// the second data byte is 0 for the one-byte messages).
struct MidiEvent {
    uint64_t frame = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

struct SongStatus {
    bool playing = false;
    bool ended = false;    // the song reached its end frame (until Rewind)
    uint64_t frame = 0;    // the next frame to render
};

// Full output level of a song (the volume is linear, 0 silent).
constexpr uint32_t kSongVolumeMax = 0xFFFF;

struct AudioSongState;
struct SongSynth;

// One song of a mixer. Created and released through the mixer.
class AudioSong {
public:
    // On from where it stands (a song at its end ends again at once).
    AudioResult Play();
    // Holds where it stands: sounding notes wait with it.
    AudioResult Stop();
    // Back to the first frame with every note silenced and every channel
    // reset; playing or not as before.
    AudioResult Rewind();
    // 0..kSongVolumeMax, else InvalidParam.
    AudioResult SetVolume(uint32_t level);
    SongStatus GetStatus() const;
    // Signalled once each time the song reaches its end frame while playing;
    // null events: none. The set must outlive the song or the next call.
    AudioResult SetEndNotification(EventSet* events, int index, uint32_t tag);

private:
    friend class AudioMixer;
    AudioSong(AudioMixer* mixer, AudioSongState* state) : mixer_(mixer), state_(state) {}
    AudioMixer* mixer_;
    AudioSongState* state_;
};

// The sound font songs are played with: the file KEZ_SOUNDFONT names when it
// is set (set but empty: none), else the first of the system's usual General
// MIDI sound fonts that is there; empty when there is none. Only a regular
// file (or a link to one) counts.
std::string SongSoundFont();

// Why songs cannot play on this machine ("" when they can): the synthesizer
// library or a sound font is missing. Loads the library on first use.
std::string SongUnavailableReason();

// ---- The mixer ----------------------------------------------------------------
// The format every mixer renders: what the device plays.
constexpr uint32_t kAudioOutputRate = 22050;
// Frames the device asks for at a time (23.2 ms).
constexpr int kAudioDeviceFrames = 512;
// Movie sound held for one track at most (seconds of output); older samples go.
constexpr int kMovieQueueSeconds = 10;

struct AudioOpenParams {
    bool manual = false;   // no device: the owner calls Render
};

struct MovieTrack;

class AudioMixer : public MovieSound {
public:
    // Stops the device first (see AudioClose).
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    bool IsManual() const { return device_ == 0; }
    // Starts the device's output (a manual mixer has none to start).
    void StartOutput();

    // InvalidParam: a format other than 8/16 bits, 1/2 channels, a rate out of
    // range, a size outside kAudioMinBufferBytes..kAudioMaxBufferBytes or not
    // a whole number of frames.
    AudioResult CreateBuffer(const AudioFormat& format, uint32_t bytes, uint32_t caps, AudioBuffer** out);
    // Stops and frees the buffer; null is ignored.
    void ReleaseBuffer(AudioBuffer* buffer);

    // Mixes the next frames of every playing source into out (22,050 Hz,
    // signed 16-bit, mono), advances the cursors and signals the
    // notifications they passed.
    void Render(int16_t* out, int frames);

    // Movie sound: one queued stream per track, converted to the output
    // format as it arrives; volume 32768 is unity; pan is ignored.
    void Queue(int track, const int16_t* samples, size_t frames, int channels, int rate) override;
    void SetVolume(int track, int volume, int pan) override;
    void Stop(int track) override;
    // Tests: samples queued for a track and not yet rendered.
    size_t MovieQueued(int track);

    // A song of the events in frame order, ending at endFrame (at or after
    // the last event), stopped at its first frame at full volume. Loads the
    // synthesizer and the sound font (outside the mixer's lock). InvalidParam
    // for events out of order, past the end or not channel messages;
    // InvalidCall with *why when songs cannot play here (SongUnavailableReason);
    // OutOfMemory when the synthesizer cannot be made.
    AudioResult CreateSong(const std::vector<MidiEvent>& events, uint64_t endFrame, AudioSong** out,
                           std::string* why = nullptr);
    // Stops and frees the song; null is ignored.
    void ReleaseSong(AudioSong* song);

private:
    friend class AudioBuffer;
    friend class AudioSong;
    friend AudioMixer* AudioOpen(const AudioOpenParams& params);
    AudioMixer();
    void MixMovieTracksLocked(int32_t* acc, int frames);

    std::mutex mutex_;
    uint32_t device_ = 0;   // 0: manual
    std::vector<std::unique_ptr<AudioBufferState>> buffers_;
    std::vector<std::unique_ptr<MovieTrack>> movie_;
    std::vector<std::unique_ptr<AudioSongState>> songs_;
    std::unique_ptr<SongSynth> spareSynth_;   // a released song's, for the next
    std::vector<int32_t> acc_;   // the accumulator, sized at creation
    std::vector<uint8_t> convOut_;   // a block of a converter's output
};

// Opens the audio device (or a manual mixer); null when sound cannot be had
// (no audio subsystem, no device, or the test switch below): the caller then
// runs silent.
AudioMixer* AudioOpen(const AudioOpenParams& params);
// Stops the device (the audio thread is out of the mixer when this returns)
// and frees the mixer and its buffers.
void AudioClose(AudioMixer* mixer);

// Q15 gain of a volume in hundredths of a decibel (32768 at 0, 0 at -10000).
int32_t AudioGainQ15(int32_t hundredthsDb);

// Tests: AudioOpen fails (as with no sound card) while set.
void SetAudioOpenFailsForTests(bool fail);
// Tests: AudioOpen gives a manual mixer whatever it is asked.
void SetAudioManualForTests(bool manual);
bool AudioManualForTests();
void ResetAudioForTests();

}  // namespace plat
