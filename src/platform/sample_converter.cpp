// Conversion of PCM frames between formats: the sample format and the
// channels by hand, the rate through libsamplerate's band-limited sinc
// converter, fed from a caller's source (pull) or from the caller's bytes
// (push).
#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/audio.h"

namespace plat {

namespace {

// The fastest of the sinc converters: its pass band reaches 80 % of the
// lower rate's half, and what lies above is taken down by 97 dB.
constexpr int kConverterType = SRC_SINC_FASTEST;
// Frames asked of a fill at a time, and made by one pass of the resampler:
// small, so the input read ahead of the output stays a few milliseconds.
constexpr uint32_t kFillFrames = 256;
// Also the size of made_, in frames: Process never asks the resampler for more than this in one
// pass, whatever its caller wants.
constexpr uint32_t kPassFrames = 256;
// Passes in a row that take no input and make no output: the resampler
// is stuck (it never should be).
constexpr int kMostIdlePasses = 8;

// Make refuses a format that fails this, so the code below handles just 8 or 16 bits and one or
// two channels, and the two-way branches on either need no third case.
bool FormatOk(const AudioFormat& f) {
    return (f.bits == 8 || f.bits == 16) && (f.channels == 1 || f.channels == 2) && f.rate >= kAudioFrequencyMin &&
           f.rate <= kAudioFrequencyMax;
}

SRC_STATE* State(void* p) { return static_cast<SRC_STATE*>(p); }

// Eight-bit samples are unsigned around 128, so 0 gives -1.0 and 255 gives 127/128. Sixteen-bit
// ones are signed, low byte first: bytes 00 40 make 0x4000, or 0.5.
float Sample(const uint8_t* p, uint16_t bits) {
    if (bits == 8) return float(int(p[0]) - 128) * (1.0f / 128);
    return float(int16_t(uint16_t(p[0] | p[1] << 8))) * (1.0f / 32768);
}

// The inverse of Sample, rounded to nearest. The clamp is needed because full scale has no
// positive counterpart: 1.0 at 16 bits is 32768, which would wrap to -32768, and is stored as
// 32767. A sinc filter can also overshoot its input's peaks.
void PutSample(float v, uint16_t bits, uint8_t* p) {
    if (bits == 8) {
        p[0] = uint8_t(std::clamp(long(std::lrintf(v * 128)) + 128, 0L, 255L));
        return;
    }
    const auto s = uint16_t(int16_t(std::clamp(long(std::lrintf(v * 32768)), -32768L, 32767L)));
    p[0] = uint8_t(s & 0xFF);
    p[1] = uint8_t(s >> 8);
}

}  // namespace

// Returns null for a refused format, a failed allocation of the converter or a resampler that
// cannot be set up. With equal rates no resampler is made, and state_ is not needed, as Read and
// Push then take their direct path.
std::unique_ptr<SampleConverter> SampleConverter::Make(const AudioFormat& from, const AudioFormat& to) {
    if (!FormatOk(from) || !FormatOk(to)) return nullptr;
    std::unique_ptr<SampleConverter> c(new (std::nothrow) SampleConverter);
    if (!c) return nullptr;
    c->from_ = from;
    c->to_ = to;
    // Resampling runs on the smaller channel count: stereo to mono is mixed down before it, mono
    // to stereo is doubled after it, so one channel is filtered in either case.
    c->work_ = std::min(from.channels, to.channels);
    c->raw_.resize(size_t(kFillFrames) * from.BlockAlign());
    c->held_.resize(size_t(kFillFrames) * size_t(c->work_));
    c->made_.resize(size_t(kPassFrames) * size_t(c->work_));
    if (from.rate != to.rate && !c->SetInputRate(from.rate)) return nullptr;
    return c;
}

SampleConverter::~SampleConverter() {
    if (state_) src_delete(State(state_));
}

// Changes the source rate, also in mid-stream. from_.rate is written last, so a refused rate
// leaves the old one in force. On a rate equal to the output's, an existing resampler is kept for
// a later change.
bool SampleConverter::SetInputRate(uint32_t hz) {
    if (hz < kAudioFrequencyMin || hz > kAudioFrequencyMax) return false;
    if (hz != to_.rate) {
        // Output frames per input frame: 22050 Hz into 44100 Hz gives 2.0.
        const double ratio = double(to_.rate) / hz;
        if (!src_is_valid_ratio(ratio)) return false;
        // On an existing resampler src_set_ratio makes the new ratio hold at once; src_process
        // alone would glide to it from the last one.
        if (!state_) {
            int error = 0;
            state_ = src_new(kConverterType, work_, &error);
            if (!state_) return false;
        } else if (src_set_ratio(State(state_), ratio) != 0) {
            return false;
        }
        ratio_ = ratio;
    }
    from_.rate = hz;
    return true;
}

// Writes work_ floats a frame. The counts differ only for stereo into mono, where the two sides
// are averaged: 0.5 and 0 give 0.25, and full scale on both stays in range.
void SampleConverter::ToFloat(const uint8_t* in, uint32_t frames, float* out) const {
    const uint32_t align = from_.BlockAlign(), step = from_.bits / 8;
    for (uint32_t k = 0; k < frames; ++k, in += align) {
        if (from_.channels == work_) {
            for (int c = 0; c < work_; ++c) *out++ = Sample(in + c * step, from_.bits);
        } else {
            *out++ = (Sample(in, from_.bits) + Sample(in + step, from_.bits)) * 0.5f;
        }
    }
}

// With one working channel, index 0 feeds each output channel, which is how mono becomes stereo.
void SampleConverter::FromFloat(const float* in, uint32_t frames, uint8_t* out) const {
    const uint32_t step = to_.bits / 8;
    for (uint32_t k = 0; k < frames; ++k, in += work_) {
        for (int c = 0; c < to_.channels; ++c, out += step) PutSample(in[c < work_ ? c : 0], to_.bits, out);
    }
}

// One resampler pass over the held input, returning the frames written to out. It needs state_, so
// callers come here only when the rates differ. A failed pass drops the held input and makes
// nothing.
uint32_t SampleConverter::Process(uint8_t* out, uint32_t frames, bool ended) {
    SRC_DATA d{};
    // Input the resampler leaves stays where it is, and the next pass starts behind what was used.
    // The offset counts floats: 100 stereo frames in is 200.
    d.data_in = held_.data() + size_t(heldStart_) * size_t(work_);
    d.input_frames = long(heldFrames_);
    d.data_out = made_.data();
    d.output_frames = long(std::min(frames, kPassFrames));
    // Tells the resampler that no more input follows, so it lets out the tail its filter still
    // holds.
    d.end_of_input = ended ? 1 : 0;
    d.src_ratio = ratio_;
    if (src_process(State(state_), &d) != 0) {
        heldFrames_ = 0;
        return 0;
    }
    const auto used = uint32_t(std::clamp(d.input_frames_used, 0L, long(heldFrames_)));
    heldStart_ += used;
    heldFrames_ -= used;
    const auto made = uint32_t(std::clamp(d.output_frames_gen, 0L, d.output_frames));
    FromFloat(made_.data(), made, out);
    return made;
}

// Fills out up to frames, calling fill as input runs out. A fill of 0 frames marks the end, which
// ended_ remembers until Reset; a short but nonzero fill does not.
uint32_t SampleConverter::Read(uint8_t* out, uint32_t frames, Fill fill, void* context) {
    const uint32_t outAlign = to_.BlockAlign();
    uint32_t done = 0;
    if (from_.rate == to_.rate) {
        while (done < frames && !ended_) {
            // Without a resampler the source is asked for no more than is still wanted, so nothing
            // is read ahead.
            const uint32_t want = std::min(frames - done, kFillFrames);
            const uint32_t got = std::min(fill(context, raw_.data(), want), want);
            if (got == 0) ended_ = true;
            ToFloat(raw_.data(), got, held_.data());
            FromFloat(held_.data(), got, out + size_t(done) * outAlign);
            done += got;
        }
        return done;
    }
    for (int idle = 0; done < frames && idle < kMostIdlePasses;) {
        // Refilled only when empty, since ToFloat writes held_ from its start. After the end,
        // passes go on with no input to drain the filter.
        if (heldFrames_ == 0 && !ended_) {
            const uint32_t got = std::min(fill(context, raw_.data(), kFillFrames), kFillFrames);
            if (got == 0) ended_ = true;
            ToFloat(raw_.data(), got, held_.data());
            heldStart_ = 0;
            heldFrames_ = got;
        }
        const uint32_t before = heldFrames_;
        const uint32_t made = Process(out + size_t(done) * outAlign, frames - done, ended_);
        done += made;
        // At the end, a pass that makes nothing has let out all the filter held.
        if (made == 0 && ended_ && heldFrames_ == 0) break;
        // A pass that takes input but makes nothing is progress, as the filter may need more input
        // before its first output.
        idle = made == 0 && heldFrames_ == before ? idle + 1 : 0;
    }
    return done;
}

// Appends to out. The end of input is never signalled here, so the last few frames stay in the
// filter and come out with the next Push.
void SampleConverter::Push(const uint8_t* in, uint32_t frames, std::vector<uint8_t>* out) {
    const uint32_t inAlign = from_.BlockAlign(), outAlign = to_.BlockAlign();
    if (!in || !out) return;
    if (from_.rate == to_.rate) {
        const size_t at = out->size();
        out->resize(at + size_t(frames) * outAlign);
        for (uint32_t done = 0; done < frames;) {
            const uint32_t n = std::min(frames - done, kFillFrames);
            ToFloat(in + size_t(done) * inAlign, n, held_.data());
            FromFloat(held_.data(), n, out->data() + at + size_t(done) * outAlign);
            done += n;
        }
        return;
    }
    // made starts full so that the test below cannot end the loop before a first pass. 600 frames
    // are taken as 256, 256 and 88.
    uint32_t taken = 0, made = kPassFrames;
    for (int idle = 0; idle < kMostIdlePasses;) {
        if (heldFrames_ == 0) {
            // All taken: passes go on while the last one filled its output.
            if (taken == frames && made < kPassFrames) break;
            const uint32_t n = std::min(frames - taken, kFillFrames);
            ToFloat(in + size_t(taken) * inAlign, n, held_.data());
            heldStart_ = 0;
            heldFrames_ = n;
            taken += n;
        }
        const uint32_t before = heldFrames_;
        const size_t at = out->size();
        // Room for a full pass, cut back to what was made.
        out->resize(at + size_t(kPassFrames) * outAlign);
        made = Process(out->data() + at, kPassFrames, false);
        out->resize(at + size_t(made) * outAlign);
        idle = made == 0 && heldFrames_ == before ? idle + 1 : 0;
    }
}

namespace {

// A cursor over the caller's bytes, which it does not own; frames counts those left.
struct Block {
    const uint8_t* at;
    uint32_t frames, align;
};

// The Fill for a Block: once it is used up it returns 0, which Read takes as the end.
uint32_t BlockFrames(void* context, uint8_t* out, uint32_t frames) {
    Block& b = *static_cast<Block*>(context);
    const uint32_t n = std::min(frames, b.frames);
    std::memcpy(out, b.at, size_t(n) * b.align);
    b.at += size_t(n) * b.align;
    b.frames -= n;
    return n;
}

}  // namespace

// Converts a whole block. Returns false once the result reaches limit, so it must stay below it;
// out then keeps what was converted so far. Bytes short of a whole frame at the end are ignored: 7
// bytes of 16-bit stereo are one frame.
bool ConvertSamples(const AudioFormat& from, const uint8_t* in, uint32_t bytes, const AudioFormat& to, uint32_t limit,
                    std::vector<uint8_t>* out) {
    out->clear();
    std::unique_ptr<SampleConverter> c = SampleConverter::Make(from, to);
    if (!c || (bytes && !in)) return false;
    Block block{in, bytes / from.BlockAlign(), from.BlockAlign()};
    const uint32_t align = to.BlockAlign();
    std::vector<uint8_t> piece(size_t(kPassFrames) * align);
    for (;;) {
        const uint32_t made = c->Read(piece.data(), kPassFrames, BlockFrames, &block);
        out->insert(out->end(), piece.begin(), piece.begin() + std::ptrdiff_t(size_t(made) * align));
        if (out->size() >= limit) return false;
        // Read comes back short when the source has ended, so a short piece is the last.
        if (made < kPassFrames) return true;
    }
}

// Makes the converter ready for a new stream: filter history, held input and the end mark go,
// while the formats and ratio_ stay.
void SampleConverter::Reset() {
    if (state_) src_reset(State(state_));
    heldStart_ = 0;
    heldFrames_ = 0;
    ended_ = false;
}

}  // namespace plat
