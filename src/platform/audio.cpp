// The mixer behind the audio device: source buffers with cursors, volume,
// frequency and notifications, queued movie streams, and the SDL device that
// pulls the mix.
#include "platform/audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include <SDL.h>
#include "platform/song_internal.h"

namespace plat {

// ---- Events ---------------------------------------------------------------

EventSet::EventSet(int count) : count_(std::clamp(count, 1, kMaxEvents)) {}

// Marks one event and leaves its tag for whoever takes it. Events are not counted: two signals
// before a take give one event with the later tag. An index out of range is ignored.
void EventSet::Signal(int index, uint32_t tag) {
    if (index < 0 || index >= count_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        signalled_[index] = true;
        tags_[index] = tag;
    }
    // Notified after the lock is released, so a woken thread does not run straight into a mutex
    // still held here. All waiters are woken because WaitAny and WaitDrained share the condition
    // variable but wait for different things.
    changed_.notify_all();
}

void EventSet::Reset(int index) {
    if (index < 0 || index >= count_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        signalled_[index] = false;
    }
    // Clearing an event can be what a WaitDrained caller is waiting for, so a reset has to wake
    // the waiters too.
    changed_.notify_all();
}

// The caller must hold mutex_.
bool EventSet::AnyLocked() const {
    for (int i = 0; i < count_; ++i)
        if (signalled_[i]) return true;
    return false;
}

// Takes one event and clears it, with mutex_ held by the caller. The lowest index wins: with 1 and
// 3 signalled this returns 1, and 3 stays for the next call. With nothing signalled the answer is
// a default Taken.
EventSet::Taken EventSet::TakeLowestLocked() {
    for (int i = 0; i < count_; ++i) {
        if (signalled_[i]) {
            signalled_[i] = false;
            return Taken{i, tags_[i]};
        }
    }
    return Taken{};
}

// Blocks until an event is signalled, then takes it. The count in waiting_ tells WaitDrained that
// a consumer is back here and no longer busy with an earlier event.
EventSet::Taken EventSet::WaitAny() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++waiting_;
    changed_.notify_all();   // a drain waiter may now be satisfied
    changed_.wait(lock, [this] { return AnyLocked(); });
    --waiting_;
    Taken t = TakeLowestLocked();
    lock.unlock();
    changed_.notify_all();
    return t;
}

// Takes an event if there is one and never waits for one. It does not touch waiting_, so a thread
// that only polls cannot satisfy WaitDrained.
EventSet::Taken EventSet::PollAny() {
    std::unique_lock<std::mutex> lock(mutex_);
    Taken t = TakeLowestLocked();
    lock.unlock();
    if (t.index >= 0) changed_.notify_all();
    return t;
}

// Waits until nothing is signalled and some thread sits in WaitAny. With one consumer this means
// that the last event was not just taken but also handled: the take lowers waiting_ to 0, and it
// rises again only when the consumer comes back. Without a thread in WaitAny this call does not
// return.
void EventSet::WaitDrained() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !AnyLocked() && waiting_ > 0; });
}

// ---- Formats ----------------------------------------------------------------

bool AudioFormatForQuality(int32_t code, AudioFormat* out) {
    struct Row {
        int32_t code;
        uint32_t rate;
        uint16_t bits, channels;
    };
    // Codes 0, 1 and 4095 all mean 11025 Hz, 8-bit mono. The other codes are single bits, four to
    // each rate, in the order 8-bit mono, 8-bit stereo, 16-bit mono, 16-bit stereo. The match is
    // exact, so a sum of bits such as 3 finds no row.
    static const Row kRows[] = {{0, 11025, 8, 1},     {1, 11025, 8, 1},     {4095, 11025, 8, 1},
                                {2, 11025, 8, 2},     {4, 11025, 16, 1},    {8, 11025, 16, 2},
                                {16, 22050, 8, 1},    {32, 22050, 8, 2},    {64, 22050, 16, 1},
                                {128, 22050, 16, 2},  {256, 44100, 8, 1},   {512, 44100, 8, 2},
                                {1024, 44100, 16, 1}, {2048, 44100, 16, 2}};
    for (const Row& r : kRows) {
        if (r.code == code) {
            *out = AudioFormat{r.rate, r.bits, r.channels};
            return true;
        }
    }
    // An unknown code leaves *out as it was.
    return false;
}

bool WaveExtensibleIsPcm(uint16_t containerBits, const uint8_t* extension, size_t bytes) {
    // KSDATAFORMAT_SUBTYPE_PCM: 00000001-0000-0010-8000-00AA00389B71.
    static const uint8_t kPcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    if (!extension || bytes < kWaveExtensibleBytes) return false;
    // The extension starts with two bytes of valid bits, low byte first, and four of channel mask,
    // which puts the subtype GUID at offset 6.
    const uint16_t validBits = uint16_t(extension[0] | extension[1] << 8);
    // More valid bits than the container has room for, such as 24 in 16, is refused even when the
    // subtype is PCM.
    return validBits <= containerBits && std::memcmp(extension + 6, kPcm, sizeof kPcm) == 0;
}

// ---- Buffers ----------------------------------------------------------------

namespace {

// The cursor step of one source frame for each output frame, in 32.32 fixed point. Comparing a
// step with this value is how the mixer chooses the path without a converter.
constexpr uint64_t kUnitStep = uint64_t(1) << 32;
// Frames mixed per pass through the sources.
constexpr int kMixBlock = kAudioDeviceFrames;

std::atomic<bool> g_openFails{false};
std::atomic<bool> g_forceManual{false};

// The mixing loops are the audio thread's whole work: let GCC vectorise
// them at any optimisation level (clang does so at -O2 already).
#if defined(__GNUC__) && !defined(__clang__)
#define KEZ_MIX_LOOP __attribute__((optimize("O3")))
#else
#define KEZ_MIX_LOOP
#endif

// Widened to 64 bits before the shift, which would otherwise lose the whole rate. The output's own
// rate gives exactly kUnitStep; half that rate gives half of it, so the cursor moves one frame in
// two output frames.
uint64_t StepFor(uint32_t hz) { return (uint64_t(hz) << 32) / kAudioOutputRate; }

// One frame of a source as a signed 16-bit mono sample.
template <int Bits, int Channels>
inline int32_t Fetch(const uint8_t* p) {
    if constexpr (Bits == 8) {
        // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512. Stereo is the mean of both sides, which keeps the result within 16 bits.
        if constexpr (Channels == 1)
            return (int32_t(p[0]) - 128) * 256;
        else
            return ((int32_t(p[0]) - 128) * 256 + (int32_t(p[1]) - 128) * 256) >> 1;
    } else if constexpr (Channels == 1 && std::endian::native == std::endian::little) {
        int16_t v;
        // Copied rather than read through an int16_t pointer, since the byte pointer promises no
        // alignment.
        std::memcpy(&v, p, 2);
        return v;
    } else {
        // Puts the sample together from its bytes, low byte first, so the result is the same on a
        // big-endian machine.
        int32_t l = int16_t(uint16_t(p[0] | (p[1] << 8)));
        if constexpr (Channels == 1)
            return l;
        else
            return (l + int32_t(int16_t(uint16_t(p[2] | (p[3] << 8))))) >> 1;
    }
}

}  // namespace

// The mixer's side of a buffer. The mixer owns the state and the state owns the public handle, so
// both go together. The mixer's mutex guards what changes during play; format, caps, size, frames
// and align are set before the buffer is published and stay fixed, which is why some calls read
// them without the lock.
struct AudioBufferState {
    std::unique_ptr<AudioBuffer> handle;
    AudioFormat format;
    uint32_t caps = 0;
    uint32_t size = 0;
    uint32_t frames = 0;
    uint32_t align = 1;
    std::vector<uint8_t> data;
    // Separate from data so that the mixer can go on reading the old sound while the caller
    // writes; Unlock copies the new bytes over.
    std::vector<uint8_t> staging;   // what Lock hands out
    bool playing = false;
    bool looping = false;
    bool lost = false;
    bool locked = false;
    uint32_t lockOffset = 0, lockBytes = 0;
    // The high half is the frame and the low half the part of a frame: 0x380000000 is frame 3.5.
    uint64_t pos = 0;               // frames, 32.32 fixed point
    int32_t volume = 0;
    // Linear gain in 1/32768 steps, derived from volume when that is set, so that mixing needs no
    // logarithms.
    int32_t gain = 32768;
    int32_t pan = 0;
    uint32_t frequency = 0;         // 0: the format's rate
    uint64_t step = kUnitStep;
    std::vector<AudioNotify> notes;
    // At a rate other than the output's the frames go through the converter,
    // which takes them from feed on (ahead of the cursor by what its filter
    // looks ahead); stale: it holds frames of before a start, a seek or the
    // same-rate path, and starts again from the cursor.
    std::unique_ptr<SampleConverter> conv;
    // Counted in whole frames, and moved by FeedFrames only, apart from the restart in
    // MixConverted.
    uint32_t feed = 0;
    bool convStale = true;
};

namespace {

// Mixes frames at the output rate with the cursor on a whole frame.
// Every converted sample fits 16 bits and every gain below unity fits 15, so
// the product is a 16 x 16 -> 32-bit multiply, which vectorises well.
template <int Bits, int Channels>
KEZ_MIX_LOOP void MixSameRate(const uint8_t* src, int n, int32_t gain, int32_t* __restrict acc) {
    constexpr int kAlign = Bits / 8 * Channels;
    // Full gain has its own loop because 32768 does not fit the int16_t used below; it would turn
    // into -32768 and invert the sound.
    if (gain >= 32768) {
        for (int i = 0; i < n; ++i) acc[i] += int16_t(Fetch<Bits, Channels>(src + i * kAlign));
        return;
    }
    const int16_t g = int16_t(gain);
    // A sample of 1000 at gain 16384 adds 500. The sum is kept in 32 bits and is not limited here.
    for (int i = 0; i < n; ++i) acc[i] += (int32_t(int16_t(Fetch<Bits, Channels>(src + i * kAlign))) * g) >> 15;
}

// Limits once, after all sources are added, so that loud sources of opposite sign can still cancel
// out. A sum of 40000 becomes 32767 instead of wrapping round to a negative sample.
KEZ_MIX_LOOP void Saturate(const int32_t* __restrict acc, int16_t* __restrict out, int n) {
    for (int i = 0; i < n; ++i) out[i] = int16_t(std::clamp(acc[i], -32768, 32767));
}

// The converter's input: the buffer's frames from the feed on, wrapping to
// the first in a loop; after the end of a one-shot buffer, silence (the
// cursor ends it when it gets there).
uint32_t FeedFrames(void* context, uint8_t* out, uint32_t frames) {
    AudioBufferState& b = *static_cast<AudioBufferState*>(context);
    if (b.feed >= b.frames) {
        if (!b.looping) {
            // Silence is the middle of the range: 0x80 for unsigned 8-bit samples, 0 for signed
            // 16-bit ones.
            std::memset(out, b.format.bits == 8 ? 0x80 : 0, size_t(frames) * b.align);
            return frames;
        }
        b.feed = 0;
    }
    // May hand over fewer frames than asked. With the feed at 90 of 100 frames and 64 wanted it
    // gives 10; in a loop the next call starts again at frame 0.
    const uint32_t n = std::min(frames, b.frames - b.feed);
    std::memcpy(out, b.data.data() + size_t(b.feed) * b.align, size_t(n) * b.align);
    b.feed += n;
    return n;
}

// Mixes frames at another rate through the buffer's converter (16-bit mono
// at the output rate into scratch). Stops early at the end of a one-shot
// buffer. The number of output frames made.
int MixConverted(AudioBufferState& b, int n, int32_t* acc, uint8_t* scratch, uint64_t* advanced) {
    if (b.convStale) {
        // Drops the filter's old frames before moving the feed; otherwise sound from the former
        // position would run into the new one.
        b.conv->Reset();
        b.feed = uint32_t(b.pos >> 32);
        b.convStale = false;
    }
    const uint64_t end = uint64_t(b.frames) << 32;
    int m = n;
    // The output frames left before the end, rounded up so that a last partial step is still
    // played: 3 source frames at a step of 2.0 give 2 output frames. A loop has no such limit.
    if (!b.looping) m = int(std::min<uint64_t>(uint64_t(n), b.pos >= end ? 0 : (end - b.pos + b.step - 1) / b.step));
    // With the cursor at the end of a one-shot buffer nothing is made; MixBuffer then sees the
    // cursor there and ends the buffer.
    if (m <= 0) return 0;
    const uint32_t got = b.conv->Read(scratch, uint32_t(m), FeedFrames, &b);
    // Lowered to 32767 so that it fits the 16-bit factor; full gain is caught by unity and does
    // not use the product.
    const int16_t g = int16_t(std::min(b.gain, 32767));
    const bool unity = b.gain >= 32768;
    for (uint32_t i = 0; i < got; ++i) {
        const int32_t v = int16_t(uint16_t(scratch[2 * i] | scratch[2 * i + 1] << 8));
        acc[i] += unity ? v : (v * g) >> 15;
    }
    const uint64_t before = b.pos >> 32;
    // The cursor moves by the frames that were due, m, not by those the converter gave, so play
    // keeps time with the output even when got is smaller.
    b.pos += uint64_t(m) * b.step;
    *advanced += (b.pos >> 32) - before;
    // Done after the passed frames are counted, since the wrap would make that difference wrong.
    // The remainder keeps the part of a frame, so a loop does not drift.
    if (b.looping && b.pos >= end) b.pos %= end;
    return m;
}

using SameRateFn = void (*)(const uint8_t*, int, int32_t, int32_t*);

// Anything but 8 bits is taken as 16, and anything but one channel as two. CreateBuffer refuses
// other formats, so they cannot get here.
SameRateFn SameRateFor(const AudioFormat& f) {
    if (f.bits == 8) return f.channels == 1 ? MixSameRate<8, 1> : MixSameRate<8, 2>;
    return f.channels == 1 ? MixSameRate<16, 1> : MixSameRate<16, 2>;
}

// Runs with the mixer's mutex held and takes the event set's own lock inside it. Code that holds
// an event set's lock must therefore not call into the mixer.
void FireStop(const AudioBufferState& b) {
    for (const AudioNotify& n : b.notes)
        if (n.offset == kAudioNotifyStop && n.events) n.events->Signal(n.index, n.tag);
}

// Signals the positions the cursor passed: `advanced` frames from frame
// `start`, wrapping at the end of the buffer.
void FirePassed(const AudioBufferState& b, uint32_t start, uint64_t advanced) {
    if (advanced == 0) return;
    const uint64_t a = uint64_t(start) * b.align;
    const uint64_t span = advanced * b.align;
    for (const AudioNotify& n : b.notes) {
        if (n.offset == kAudioNotifyStop || !n.events) continue;
        // Bytes from the start of the pass forward to the mark, round the end if need be. In a
        // buffer of 1000 bytes, a pass of 200 from byte 900 reaches mark 50 (distance 150) but not
        // mark 200 (distance 300).
        uint64_t distance = (uint64_t(n.offset) + b.size - a) % b.size;
        // The start of the pass counts and its end does not, so a mark between two passes is
        // signalled by the second alone. A pass as long as the buffer reaches each mark, and
        // signals it once however many times it went round.
        if (span >= b.size || distance < span) n.events->Signal(n.index, n.tag);
    }
}

// Mixes up to n output frames of one playing buffer into acc; scratch
// holds a block of converted frames.
void MixBuffer(AudioBufferState& b, int n, int32_t* acc, uint8_t* scratch) {
    const uint32_t start = uint32_t(b.pos >> 32);
    uint64_t advanced = 0;
    int done = 0;
    bool ended = false;
    while (done < n) {
        if (b.step == kUnitStep || !b.conv) {
            // From a whole frame (a rate that was another may have left a part).
            b.pos &= ~uint64_t(0xFFFFFFFFu);
            // This path moves the cursor without the converter, so whatever the converter holds no
            // longer matches it.
            b.convStale = true;
            uint32_t idx = uint32_t(b.pos >> 32);
            // A run stops at the end of the buffer, so a short loop takes several turns: 50
            // looping frames fill a block of 128 as 50, 50 and 28.
            int run = int(std::min<uint64_t>(uint64_t(n - done), b.frames - idx));
            // A silent buffer skips only the adding. Its cursor still moves, so its notifications
            // and its end come on time.
            if (b.gain != 0) SameRateFor(b.format)(b.data.data() + size_t(idx) * b.align, run, b.gain, acc + done);
            done += run;
            advanced += uint64_t(run);
            b.pos += uint64_t(run) << 32;
        } else {
            done += MixConverted(b, n - done, acc + done, scratch, &advanced);
        }
        if ((b.pos >> 32) >= b.frames) {
            if (!b.looping) {
                ended = true;
                break;
            }
            b.pos %= uint64_t(b.frames) << 32;
        }
    }
    // The marks are signalled before the stop event, so a mark near the end is set no later than
    // the stop that follows it.
    FirePassed(b, start, advanced);
    if (ended) {
        b.playing = false;
        // A buffer that plays to its end goes back to the start, so the next Play begins from the
        // first frame. Stop, by contrast, leaves the cursor where it is.
        b.pos = 0;
        b.convStale = true;
        FireStop(b);
    }
}

}  // namespace

// ---- Buffer operations ----------------------------------------------------------

const AudioFormat& AudioBuffer::Format() const { return state_->format; }
uint32_t AudioBuffer::Size() const { return state_->size; }

// Hands out part of the staging copy for writing, in two pieces when the range runs past the end.
// The mixer's mutex is held only during this call, not until Unlock; the locked flag is what
// refuses a second Lock in between.
AudioResult AudioBuffer::Lock(uint32_t offset, uint32_t bytes, AudioLock* out, uint32_t flags) {
    if (!out) return AudioResult::InvalidParam;
    *out = AudioLock{};
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    AudioBufferState& b = *state_;
    if (bytes == 0 || bytes > b.size || offset >= b.size) return AudioResult::InvalidParam;
    if (b.locked) return AudioResult::InvalidCall;
    if (b.lost) return AudioResult::BufferLost;
    // For 1000 bytes, offset 900 and a length of 300, the first piece is the last 100 bytes and
    // the second the first 200.
    uint32_t n1 = std::min(bytes, b.size - offset);
    uint32_t n2 = bytes - n1;
    // Filled with the present sound so that bytes the caller leaves alone survive the copy back.
    // With the discard flag the staging holds whatever was there before, and the caller has to
    // write each byte it hands to Unlock.
    if (!(flags & kAudioLockDiscard)) {
        std::memcpy(b.staging.data() + offset, b.data.data() + offset, n1);
        if (n2) std::memcpy(b.staging.data(), b.data.data(), n2);
    }
    b.locked = true;
    b.lockOffset = offset;
    b.lockBytes = bytes;
    out->p1 = b.staging.data() + offset;
    out->n1 = n1;
    if (n2) {
        out->p2 = b.staging.data();
        out->n2 = n2;
    }
    return AudioResult::Ok;
}

// Copies what was written into the sound that plays. The caller may give smaller counts than it
// locked, and only those bytes are copied, but the pointers must be the ones Lock gave.
AudioResult AudioBuffer::Unlock(uint8_t* p1, uint32_t n1, uint8_t* p2, uint32_t n2) {
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    AudioBufferState& b = *state_;
    if (!b.locked) return AudioResult::InvalidCall;
    uint32_t locked1 = std::min(b.lockBytes, b.size - b.lockOffset);
    uint32_t locked2 = b.lockBytes - locked1;
    // Wrong arguments are refused while the buffer is still locked, so the caller can call again
    // with the right ones.
    if (p1 != b.staging.data() + b.lockOffset || n1 > locked1) return AudioResult::InvalidParam;
    if (n2 && (p2 != b.staging.data() || n2 > locked2)) return AudioResult::InvalidParam;
    // Cleared before the check for a lost buffer: the lock ends either way, but the bytes written
    // to a lost buffer are dropped.
    b.locked = false;
    if (b.lost) return AudioResult::BufferLost;
    std::memcpy(b.data.data() + b.lockOffset, p1, n1);
    if (n2) std::memcpy(b.data.data(), p2, n2);
    return AudioResult::Ok;
}

AudioResult AudioBuffer::Play(bool looping) {
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    AudioBufferState& b = *state_;
    if (b.lost) return AudioResult::BufferLost;
    // Playing a buffer that already plays changes only its looping; the cursor and the converter
    // carry on without a break.
    if (!b.playing) b.convStale = true;
    b.playing = true;
    b.looping = looping;
    return AudioResult::Ok;
}

AudioResult AudioBuffer::Stop() {
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    AudioBufferState& b = *state_;
    // The stop event goes out only when play really ends here, so a second Stop signals nothing.
    if (b.playing) {
        b.playing = false;
        FireStop(b);
    }
    return AudioResult::Ok;
}

AudioStatus AudioBuffer::GetStatus() const {
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    const AudioBufferState& b = *state_;
    // The looping field keeps its value after play ends, so it is reported only together with
    // playing.
    return AudioStatus{b.playing, b.playing && b.looping, b.lost};
}

// Gives the cursor in bytes, always at the start of a frame: frame 100 of 16-bit stereo is 400.
// Play and write positions are the same, and either pointer may be null.
AudioResult AudioBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const {
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    uint32_t p = uint32_t(state_->pos >> 32) * state_->align;
    if (play) *play = p;
    if (write) *write = p;
    return AudioResult::Ok;
}

AudioResult AudioBuffer::SetCurrentPosition(uint32_t offset) {
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    AudioBufferState& b = *state_;
    if (offset >= b.size) return AudioResult::InvalidParam;
    // Rounded down to a whole frame: byte 7 of a buffer with 4-byte frames means frame 1. Whether
    // the buffer plays does not change.
    b.pos = uint64_t(offset / b.align) << 32;
    b.convStale = true;
    return AudioResult::Ok;
}

AudioResult AudioBuffer::SetVolume(int32_t hundredthsDb) {
    if (!(state_->caps & kAudioCapVolume)) return AudioResult::ControlUnavailable;
    if (hundredthsDb < kAudioVolumeMin || hundredthsDb > kAudioVolumeMax) return AudioResult::InvalidParam;
    // Worked out before the lock is taken, so the audio thread does not wait for the logarithm
    // arithmetic.
    int32_t gain = AudioGainQ15(hundredthsDb);
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    state_->volume = hundredthsDb;
    state_->gain = gain;
    return AudioResult::Ok;
}

AudioResult AudioBuffer::GetVolume(int32_t* hundredthsDb) const {
    if (!(state_->caps & kAudioCapVolume)) return AudioResult::ControlUnavailable;
    if (!hundredthsDb) return AudioResult::InvalidParam;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    *hundredthsDb = state_->volume;
    return AudioResult::Ok;
}

AudioResult AudioBuffer::SetFrequency(uint32_t hz) {
    if (!(state_->caps & kAudioCapFrequency)) return AudioResult::ControlUnavailable;
    if (hz != 0 && (hz < kAudioFrequencyMin || hz > kAudioFrequencyMax)) return AudioResult::InvalidParam;
    // Zero asks for the format's own rate again.
    const uint32_t rate = hz ? hz : state_->format.rate;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    AudioBufferState& b = *state_;
    // The converter goes on at the new rate, filter and all, unless it was
    // not in use.
    if (rate != kAudioOutputRate && (!b.conv || !b.conv->SetInputRate(rate))) return AudioResult::OutOfMemory;
    // While the step was one the same-rate path was in use, so the converter's frames are out of
    // date. A change between two other rates keeps them, and the sound goes on unbroken.
    if (b.step == kUnitStep) b.convStale = true;
    b.frequency = hz;
    b.step = StepFor(rate);
    return AudioResult::Ok;
}

AudioResult AudioBuffer::GetFrequency(uint32_t* hz) const {
    if (!(state_->caps & kAudioCapFrequency)) return AudioResult::ControlUnavailable;
    if (!hz) return AudioResult::InvalidParam;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    *hz = state_->frequency ? state_->frequency : state_->format.rate;
    return AudioResult::Ok;
}

AudioResult AudioBuffer::SetPan(int32_t hundredthsDb) {
    if (!(state_->caps & kAudioCapPan)) return AudioResult::ControlUnavailable;
    if (hundredthsDb < -10000 || hundredthsDb > 10000) return AudioResult::InvalidParam;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    // Kept for GetPan only as far as buffers go: their mix is mono and does not use it.
    state_->pan = hundredthsDb;
    return AudioResult::Ok;
}

AudioResult AudioBuffer::GetPan(int32_t* hundredthsDb) const {
    if (!(state_->caps & kAudioCapPan)) return AudioResult::ControlUnavailable;
    if (!hundredthsDb) return AudioResult::InvalidParam;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    *hundredthsDb = state_->pan;
    return AudioResult::Ok;
}

AudioResult AudioBuffer::SetNotificationPositions(const AudioNotify* positions, int count) {
    if (!(state_->caps & kAudioCapNotify)) return AudioResult::ControlUnavailable;
    if (count < 0 || count > kAudioMaxNotifications || (count > 0 && !positions)) return AudioResult::InvalidParam;
    // All positions are checked before any is stored, so a bad one leaves the old set whole.
    // Offsets lie inside the buffer, apart from the stop mark, and each event index must exist in
    // its set.
    for (int i = 0; i < count; ++i) {
        const AudioNotify& n = positions[i];
        if (n.offset != kAudioNotifyStop && n.offset >= state_->size) return AudioResult::InvalidParam;
        if (!n.events || n.index < 0 || n.index >= n.events->Count()) return AudioResult::InvalidParam;
    }
    // Made before the lock and swapped in under it. The old list ends up in this variable, which
    // outlives the lock, so the audio thread waits neither for the allocation nor for the release.
    std::vector<AudioNotify> notes(positions, positions + count);
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    // The positions can only be replaced while the buffer is stopped.
    if (state_->playing) return AudioResult::InvalidCall;
    state_->notes.swap(notes);
    return AudioResult::Ok;
}

// Brings a lost buffer back with silence in it; the caller has to write the sound again. The
// cursor, volume and notifications are kept, and a buffer that is not lost is left alone.
AudioResult AudioBuffer::Restore() {
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    AudioBufferState& b = *state_;
    if (b.lost) {
        b.lost = false;
        b.convStale = true;
        std::fill(b.data.begin(), b.data.end(), uint8_t(b.format.bits == 8 ? 0x80 : 0));
    }
    return AudioResult::Ok;
}

// Ends play without a stop event. Play and Lock answer BufferLost from here on until Restore.
void AudioBuffer::MarkLost() {
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    state_->lost = true;
    state_->playing = false;
}

// ---- Movie streams ----------------------------------------------------------

struct MovieTrack {
    // Already mono and at the output's rate, so the mixer only has to scale and add it.
    std::vector<int16_t> queue;   // output-format samples; those before head are played
    size_t head = 0;
    int32_t gain = 32768;
    // The track's rate and channels as last queued, and its converter to the
    // output's rate (none at the output's rate).
    int rate = 0, channels = 0;
    std::unique_ptr<SampleConverter> conv;
    std::vector<uint8_t> mono, made;   // a call's frames as 16-bit mono, and their conversion
};

namespace {

int32_t MonoFrame(const int16_t* s, int channels, size_t frame) {
    const int16_t* f = s + frame * size_t(channels);
    if (channels == 1) return f[0];
    // Two channels are halved with a shift, which rounds down; more channels are divided, which
    // rounds towards zero.
    if (channels == 2) return (int32_t(f[0]) + f[1]) >> 1;
    int32_t sum = 0;
    for (int c = 0; c < channels; ++c) sum += f[c];
    return sum / channels;
}

void AppendSamples(const std::vector<uint8_t>& bytes, std::vector<int16_t>* out) {
    // Takes whole samples only, low byte first; an odd byte at the end is left out.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) out->push_back(int16_t(uint16_t(bytes[i] | bytes[i + 1] << 8)));
}

}  // namespace

// Turns a movie's samples into output samples and puts them behind those still waiting. The
// conversion happens on the caller's thread, though under the mixer's lock, and bad arguments are
// dropped without a word.
void AudioMixer::Queue(int track, const int16_t* samples, size_t frames, int channels, int rate) {
    if (track < 0 || track >= kSmackTracks || !samples || channels < 1 || channels > 8 ||
        rate < int(kAudioFrequencyMin) || rate > int(kAudioFrequencyMax) || frames > kAudioMaxBufferBytes)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    MovieTrack& t = *movie_[size_t(track)];
    // A new rate or channel count needs a converter without the old one's history. Samples already
    // queued stay, since they are in the output's format.
    if (rate != t.rate || channels != t.channels) {
        t.rate = rate;
        t.channels = channels;
        t.conv.reset();
        if (uint32_t(rate) != kAudioOutputRate)
            t.conv = SampleConverter::Make(AudioFormat{uint32_t(rate), 16, 1}, AudioFormat{kAudioOutputRate, 16, 1});
    }
    // Played samples are removed here and not in the mix, where only head moves, so the audio
    // thread does not shift the queue. This also makes the queue's size equal to what is waiting,
    // which the cap below relies on.
    if (t.head > 0) {
        t.queue.erase(t.queue.begin(), t.queue.begin() + std::ptrdiff_t(t.head));
        t.head = 0;
    }
    t.mono.clear();
    for (size_t k = 0; k < frames; ++k) {
        const auto v = uint16_t(int16_t(MonoFrame(samples, channels, k)));
        t.mono.push_back(uint8_t(v & 0xFF));
        t.mono.push_back(uint8_t(v >> 8));
    }
    if (uint32_t(rate) == kAudioOutputRate) {
        AppendSamples(t.mono, &t.queue);
    } else if (t.conv) {
        t.made.clear();
        t.conv->Push(t.mono.data(), uint32_t(frames), &t.made);
        AppendSamples(t.made, &t.queue);
    }
    const size_t cap = size_t(kMovieQueueSeconds) * kAudioOutputRate;
    // Over the limit the oldest samples go and the newest stay, so a movie that queues faster than
    // the device plays cannot make the queue grow without end.
    if (t.queue.size() > cap) t.queue.erase(t.queue.begin(), t.queue.end() - std::ptrdiff_t(cap));
}

void AudioMixer::SetVolume(int track, int volume, int /*pan: the output is mono*/) {
    if (track < 0 || track >= kSmackTracks) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // Linear, unlike a buffer's volume in hundredths of a decibel: 32768 is full, 16384 half.
    movie_[size_t(track)]->gain = std::clamp(volume, 0, 32768);
}

// Throws away what is waiting and the converter's history, so nothing of the old sound leads into
// the next. Gain, rate and channels stay for the next Queue.
void AudioMixer::Stop(int track) {
    if (track < 0 || track >= kSmackTracks) return;
    std::lock_guard<std::mutex> lock(mutex_);
    MovieTrack& t = *movie_[size_t(track)];
    t.queue.clear();
    t.head = 0;
    if (t.conv) t.conv->Reset();
}

size_t AudioMixer::MovieQueued(int track) {
    if (track < 0 || track >= kSmackTracks) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    const MovieTrack& t = *movie_[size_t(track)];
    // Counted in output samples, not in frames of the movie's own rate.
    return t.queue.size() - t.head;
}

void AudioMixer::MixMovieTracksLocked(int32_t* acc, int frames) {
    for (std::unique_ptr<MovieTrack>& tp : movie_) {
        MovieTrack& t = *tp;
        // A track with too few samples adds what it has, and the rest of the block stays silent
        // for it. The caller must hold the mutex.
        size_t n = std::min(size_t(frames), t.queue.size() - t.head);
        const int16_t* src = t.queue.data() + t.head;
        const int32_t g = t.gain;
        // The gain is 32 bits wide here, so full gain needs no loop of its own: multiplying by
        // 32768 and shifting by 15 gives the sample back.
        for (size_t i = 0; i < n; ++i) acc[i] += (int32_t(src[i]) * g) >> 15;
        t.head += n;
    }
}

// ---- The mixer ----------------------------------------------------------------

AudioMixer::AudioMixer() : acc_(kMixBlock), convOut_(size_t(kMixBlock) * 2) {
    // All tracks exist from the start, so the track calls need to check only the index.
    for (int t = 0; t < kSmackTracks; ++t) movie_.push_back(std::make_unique<MovieTrack>());
}

AudioMixer::~AudioMixer() {
    // A manual mixer has no device and did not start SDL audio, so there is nothing to close or
    // give back. Otherwise the device must go first, while the buffers that its callback reads
    // still exist.
    if (device_) {
        // Returns once the callback has left the mixer for good.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioMixer::StartOutput() {
    // SDL opens a device paused, so the callback does not run before this. Without a device the
    // call does nothing.
    if (device_) SDL_PauseAudioDevice(device_, 0);
}

AudioResult AudioMixer::CreateBuffer(const AudioFormat& format, uint32_t bytes, uint32_t caps, AudioBuffer** out) {
    if (!out) return AudioResult::InvalidParam;
    *out = nullptr;
    if ((format.bits != 8 && format.bits != 16) || (format.channels != 1 && format.channels != 2) ||
        format.rate < kAudioFrequencyMin || format.rate > kAudioFrequencyMax)
        return AudioResult::InvalidParam;
    const uint32_t align = format.BlockAlign();
    // The size must be a whole number of frames, or the last frame would reach past the data.
    if (bytes < kAudioMinBufferBytes || bytes > kAudioMaxBufferBytes || bytes % align != 0)
        return AudioResult::InvalidParam;
    // The state is built completely outside the lock and joins buffers_ only at the end, so the
    // mixer never sees half a buffer and a failure leaves nothing behind.
    std::unique_ptr<AudioBufferState> b(new (std::nothrow) AudioBufferState);
    if (!b) return AudioResult::OutOfMemory;
    b->format = format;
    b->caps = caps;
    b->size = bytes;
    b->align = align;
    b->frames = bytes / align;
    b->step = StepFor(format.rate);
    b->data.assign(bytes, uint8_t(format.bits == 8 ? 0x80 : 0));
    b->staging.assign(bytes, 0);
    // A buffer that may play at another rate than the output's has its
    // converter from the start: the mixer never makes one while it mixes.
    if (format.rate != kAudioOutputRate || (caps & kAudioCapFrequency)) {
        b->conv = SampleConverter::Make(format, AudioFormat{kAudioOutputRate, 16, 1});
        if (!b->conv) return AudioResult::OutOfMemory;
    }
    // The handle keeps a plain pointer to the state. That stays valid when buffers_ grows, because
    // the vector moves only the owning pointers.
    b->handle.reset(new AudioBuffer(this, b.get()));
    AudioBuffer* handle = b->handle.get();
    std::lock_guard<std::mutex> lock(mutex_);
    buffers_.push_back(std::move(b));
    *out = handle;
    return AudioResult::Ok;
}

// The handle is part of the state and is destroyed with it, so the caller's pointer is dead after
// this. A buffer of another mixer, or null, is ignored, and a playing buffer ends without a stop
// event.
void AudioMixer::ReleaseBuffer(AudioBuffer* buffer) {
    if (!buffer || buffer->mixer_ != this) return;
    std::unique_ptr<AudioBufferState> gone;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = 0; i < buffers_.size(); ++i) {
            if (buffers_[i].get() == buffer->state_) {
                gone = std::move(buffers_[i]);
                buffers_.erase(buffers_.begin() + std::ptrdiff_t(i));
                break;
            }
        }
    }
    // Freed outside the lock: the audio thread never waits on a free.
}

// Fills the output in blocks, since the sum and the converted frames have room for one block only.
// Each block starts from zero, takes buffers, songs and movie tracks, and is limited last. The
// lock is held throughout, so other calls wait until all blocks are done.
void AudioMixer::Render(int16_t* out, int frames) {
    if (!out || frames <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    int32_t* acc = acc_.data();
    while (frames > 0) {
        const int n = std::min(frames, kMixBlock);
        std::fill(acc, acc + n, 0);
        for (std::unique_ptr<AudioBufferState>& bp : buffers_)
            if (bp->playing) MixBuffer(*bp, n, acc, convOut_.data());
        for (std::unique_ptr<AudioSongState>& sp : songs_)
            if (sp->playing) MixSongLocked(*sp, acc, n);
        MixMovieTracksLocked(acc, n);
        Saturate(acc, out, n);
        out += n;
        frames -= n;
    }
}

// Turns hundredths of a decibel into linear gain. The divisor is 100 for the hundredths times 20
// for amplitude: -600 gives 32768 * 10^-0.3, or 16423. The lowest volume is made exactly 0, which
// lets MixBuffer skip the adding.
int32_t AudioGainQ15(int32_t hundredthsDb) {
    if (hundredthsDb >= 0) return 32768;
    if (hundredthsDb <= kAudioVolumeMin) return 0;
    return int32_t(std::lround(32768.0 * std::pow(10.0, double(hundredthsDb) / 2000.0)));
}

// ---- The device ---------------------------------------------------------------

namespace {

void DeviceCallback(void* mixer, Uint8* stream, int len) {
    // The device was opened for signed 16-bit mono with no changes allowed.
    static_cast<AudioMixer*>(mixer)->Render(reinterpret_cast<int16_t*>(stream), len / 2);
}

}  // namespace

// Gives a mixer, or null when memory, SDL audio or the device fails. The device is still paused,
// so sound begins only after StartOutput. The caller ends it with AudioClose.
AudioMixer* AudioOpen(const AudioOpenParams& params) {
    if (g_openFails.load()) return nullptr;
    std::unique_ptr<AudioMixer> mixer(new (std::nothrow) AudioMixer);
    if (!mixer) return nullptr;
    // Without a device nothing pulls the sound; whoever wants it calls Render.
    if (params.manual || g_forceManual.load()) return mixer.release();
    // Audio brings up SDL's events, which turn a quit signal into an event.
    // Without a window nothing reads those events, so the signal would be
    // lost: then SDL leaves the signals alone.
    const bool keepSignals = !SDL_WasInit(SDL_INIT_VIDEO);
    const char* hint = SDL_GetHint(SDL_HINT_NO_SIGNAL_HANDLERS);
    // Copied because SDL may free the string that SDL_GetHint returned once the hint is changed.
    const std::string oldHint = hint ? hint : "";
    if (keepSignals) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const int init = SDL_InitSubSystem(SDL_INIT_AUDIO);
    // The hint is needed only while SDL starts up. It is put back whether that worked or not, and
    // a hint that was not set before is reset instead of set to an empty text.
    if (keepSignals) {
        if (hint)
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, oldHint.c_str());
        else
            SDL_ResetHint(SDL_HINT_NO_SIGNAL_HANDLERS);
    }
    if (init != 0) return nullptr;
    SDL_AudioSpec want{};
    want.freq = int(kAudioOutputRate);
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kAudioDeviceFrames;
    want.callback = DeviceCallback;
    want.userdata = mixer.get();
    SDL_AudioSpec have;
    // No changes allowed: SDL converts to whatever the hardware plays.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // Gives back the audio start made above. The destructor would not do it, because device_ is
    // set only once the device is open.
    if (dev == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mixer->device_ = dev;
    return mixer.release();
}

// Takes the buffers that were not released with it, so their handles must not be used afterwards.
// Null is allowed.
void AudioClose(AudioMixer* mixer) { delete mixer; }

void SetAudioOpenFailsForTests(bool fail) { g_openFails.store(fail); }
void SetAudioManualForTests(bool manual) { g_forceManual.store(manual); }
bool AudioManualForTests() { return g_forceManual.load(); }

void ResetAudioForTests() {
    g_openFails.store(false);
    g_forceManual.store(false);
}

}  // namespace plat
