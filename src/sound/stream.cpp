// Streamed sounds: a WAVE file fed through the channel's looping buffer a
// quarter at a time, rewound for repeats, padded with silence after its end,
// and stopped once the play cursor has passed the end of its data.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/dataroot.h"
#include "core/log.h"
#include "sound/dsound.h"

namespace {
constexpr int32_t kWavFolder = 9;

bool SameFormat(const plat::AudioFormat& a, const plat::AudioFormat& b) {
    return a.rate == b.rate && a.bits == b.bits && a.channels == b.channels;
}

// Positions the stream at its first sample, its sample bytes cut to whole
// frames: a loop then starts every pass on a frame's first byte.
bool BeginStreamData(SoundChannel& ch) {
    if (BeginWaveData(ch.wave, &ch.data, ch.riff) != 0) return false;
    const uint32_t align = std::max<uint32_t>(ch.waveFormat->blockAlign, 1);
    ch.data.size -= ch.data.size % align;
    return true;
}

// Reads up to `bytes` of the file's samples, rewinding for the passes a
// looped stream has left; fewer when the data has ended.
uint32_t ReadWaveBytes(SoundChannel& ch, uint8_t* out, uint32_t bytes) {
    uint32_t filled = 0;
    bool rewound = false;
    while (filled < bytes) {
        uint32_t got = 0;
        ReadWaveData(ch.wave, bytes - filled, out + filled, &ch.data, &got);
        filled += got;
        if (filled == bytes || !ch.loop) break;
        // A pass that yields nothing would loop for ever: the data has ended.
        if (got == 0 && rewound) {
            ch.loop = 0;
            break;
        }
        // Every rewind counts as a pass, the first fill's too.
        if (ch.repeat > 0 && --ch.repeat == 1) ch.loop = 0;
        if (!BeginStreamData(ch)) {
            ch.loop = 0;
            break;
        }
        rewound = true;
    }
    return filled;
}

// The converter's input: whole frames of the file.
uint32_t FileFrames(void* context, uint8_t* out, uint32_t frames) {
    SoundChannel& ch = *static_cast<SoundChannel*>(context);
    const uint32_t align = ch.converter->From().BlockAlign();
    return ReadWaveBytes(ch, out, frames * align) / align;
}

}  // namespace

void CDSnd::CloseStream(SoundChannel& ch) {
    if (ch.wave || ch.waveFormat) CloseWaveRead(&ch.wave, &ch.waveFormat);
    ch.converter.reset();
}

int32_t CDSnd::PlayStreamingSound(int32_t index, int32_t c, int32_t, int32_t repeat) {
    SoundChannel& ch = channels_[c];
    const uint32_t serial = BeginStart(c);
    const uint32_t q = ch.quarter;
    const plat::AudioNotify notes[4] = {{q, events_.get(), 2 * c, serial},
                                        {2 * q, events_.get(), 2 * c, serial},
                                        {3 * q, events_.get(), 2 * c, serial},
                                        {4 * q - 1, events_.get(), 2 * c, serial}};
    if (ch.buffer->SetNotificationPositions(notes, 4) != plat::AudioResult::Ok) {
        Trace(kDsTraceRows[3], "CS_PlaySound");
        lastError_ = kCsGeneric;
        return 0;
    }
    // The name comes from the bank: the resolver keeps it inside the data root.
    std::string path = entries_[index].name;
    if (!MakeDataPath(&path, kWavFolder) || OpenWaveForRead(path, &ch.wave, &ch.waveFormat, &ch.riff) != 0) {
        lastError_ = kCsGeneric;
        return 0;
    }
    // Samples of another rate, size or channel count than the channel's are
    // converted as they are read.
    plat::AudioFormat file;
    std::string why;
    if (!WaveSampleFormat(*ch.waveFormat, &file, &why)) {
        LOG_MSG(("Stream not played: " + path + " holds " + why).c_str());
        CloseStream(ch);
        lastError_ = kCsGeneric;
        return 0;
    }
    if (!SameFormat(file, format_) && !(ch.converter = plat::SampleConverter::Make(file, format_))) {
        LOG_MSG(("Stream not played: no converter for " + path).c_str());
        CloseStream(ch);
        lastError_ = kCsGeneric;
        return 0;
    }
    if (!BeginStreamData(ch)) {
        CloseStream(ch);
        lastError_ = kCsGeneric;
        return 0;
    }
    ch.dataWritten = 0;
    ch.endOfData = 0;
    ch.writePos = 0;
    ch.loop = repeat > 1 || repeat == -1 ? 1 : 0;
    ch.repeat = repeat;
    if (!FillStreamBuffer(c)) {
        CloseStream(ch);
        return 0;
    }
    ch.endFlag = 0;
    ch.buffer->SetCurrentPosition(0);
    if (ch.buffer->Play(true) != plat::AudioResult::Ok) {
        CloseStream(ch);
        lastError_ = kCsGeneric;
        return 0;
    }
    ch.playing = 1;
    return NextTicket();
}

uint32_t CDSnd::ReadStream(SoundChannel& ch, uint8_t* out, uint32_t bytes) {
    uint32_t got;
    if (ch.converter) {
        const uint32_t align = format_.BlockAlign();
        got = ch.converter->Read(out, bytes / align, FileFrames, &ch) * align;
    } else {
        got = ReadWaveBytes(ch, out, bytes);
    }
    ch.dataWritten += got;
    return got;
}

int32_t CDSnd::FillStreamBuffer(int32_t c) {
    SoundChannel& ch = channels_[c];
    plat::AudioLock l;
    if (ch.buffer->Lock(0, ch.streamSize, &l, plat::kAudioLockDiscard) != plat::AudioResult::Ok) return 0;
    const uint32_t got = ReadStream(ch, l.p1, l.n1);
    if (got < l.n1) {
        if (got < ch.quarter) ch.endOfData = 1;
        std::memset(l.p1 + got, Silence(), l.n1 - got);
    }
    ch.buffer->Unlock(l.p1, l.n1, l.p2, l.n2);
    ch.writePos = 0;
    ch.bytesPlayed = 0;
    ch.lastPlayPos = 0;
    return 1;
}

int32_t CDSnd::RefillStream(int32_t c) {
    SoundChannel& ch = channels_[c];
    // Ended or killed: the file is closed and nothing is refilled.
    if (!ch.playing || !ch.wave) return 0;
    uint32_t p = 0;
    ch.buffer->GetCurrentPosition(&p, nullptr);
    ch.bytesPlayed += p >= ch.lastPlayPos ? p - ch.lastPlayPos : ch.streamSize - ch.lastPlayPos + p;
    ch.lastPlayPos = p;
    // The end was due at this event: the stream stops once the cursor has
    // passed its last sample (an event taken late, short of it, waits for
    // the next).
    if (ch.endFlag && ch.bytesPlayed >= ch.dataWritten) {
        ch.playing = 0;
        ch.buffer->Stop();
        CloseStream(ch);
        PostDone(ch);
        return 1;
    }
    const uint32_t q = ch.quarter;
    plat::AudioLock l;
    const plat::AudioResult r = ch.buffer->Lock(ch.writePos, q, &l, plat::kAudioLockDiscard);
    if (r != plat::AudioResult::Ok) return int32_t(r);
    if (!ch.endOfData) {
        const uint32_t got = ReadStream(ch, l.p1, q);
        if (got < q) {
            ch.endOfData = 1;
            std::memset(l.p1 + got, Silence(), q - got);
        }
        ch.buffer->Unlock(l.p1, l.n1, l.p2, l.n2);
        ch.writePos = (ch.writePos + q) % ch.streamSize;
        return 1;
    }
    std::memset(l.p1, Silence(), q);
    ch.buffer->Unlock(l.p1, l.n1, l.p2, l.n2);
    // The samples end dataWritten bytes into the stream, whatever else the
    // file holds: once the cursor is within a quarter of that, the next
    // event, at the quarter boundary at or after it, ends the stream.
    const uint64_t threshold = ch.dataWritten > q ? ch.dataWritten - q : 0;
    if (ch.bytesPlayed >= threshold) ch.endFlag = 1;
    return 1;
}
