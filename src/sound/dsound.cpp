// The DirectSound back end: set-up over the platform mixer, one-shot sounds
// with their repeats, the channel choice, kill, volume, deferred starts, whole
// WAVE files, and the MIDI slots: a song played by the mixer's synthesizer,
// which stands in for the sequencer device and announces the song's end to
// the main window as the device's notification.
#include "sound/dsound.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/log.h"
#include "platform/midifile.h"
#include "platform/platform.h"
#include "sound/cdaudio.h"

const char* const kDsTraceRows[4] = {
    "DS: DirectSoundCreate failed (%s)",
    "DS: CreateSoundBuffer failed (%s)",
    "DS: QueryInterface failed (%s)",
    "DS: SetNotificationPosition failed (%s)",
};

namespace {

// What the movie player gets: the mixer of the engine that set up last, or
// null when there is none.
plat::AudioMixer* g_published = nullptr;

constexpr uint32_t kBufferCaps = plat::kAudioCapPrecisePosition | plat::kAudioCapNotify | plat::kAudioCapVolume |
                                 plat::kAudioCapPan | plat::kAudioCapFrequency;

int32_t DsVolume(int32_t v) { return v * 50 - 5000; }

// Why songs do not play on this machine is said once, not at every song.
bool g_midiReported = false;

}  // namespace

CSoundEngine* NewDirectSoundEngine() { return new (std::nothrow) CDSnd; }

plat::MovieSound* CS_GetDirectSound() { return g_published; }
plat::AudioMixer* CS_GetMixer() { return g_published; }

CDSnd::~CDSnd() {
    StopThreads();
    ReleaseBackEnd();
}

// ---- Set-up and release --------------------------------------------------------------

int32_t CDSnd::InitSoundEngine(const char* bankName, int32_t maxWaveSize, int32_t cacheBuffers, int32_t channels,
                               int32_t qualityCode, int32_t queueLength, plat::Wnd window) {
    if (!CSoundEngine::InitSoundEngine(bankName, maxWaveSize, cacheBuffers, channels, qualityCode, queueLength,
                                       window))
        return 0;
    // No sound card, no audio subsystem, a refused device: silent, no box.
    // A test that renders the mixer itself keeps the thread.
    pumped_ = plat::FakeClockInUse() && !plat::AudioManualForTests();
    plat::AudioOpenParams open;
    open.manual = pumped_;
    mixer_ = plat::AudioOpen(open);
    if (!mixer_) {
        ReleaseBackEnd();
        Trace(kDsTraceRows[0], "CS_InitSoundEngine");
        lastError_ = kCsGeneric;
        return 0;
    }
    g_published = mixer_;
    // A quality code outside the table, or a buffer that cannot be cut into
    // four quarters of whole frames, is not a format this engine plays.
    const bool formatOk = plat::AudioFormatForQuality(qualityCode, &format_);
    const uint32_t align = format_.BlockAlign();
    if (!formatOk || maxWaveSize_ % (4 * align) != 0 || maxWaveSize_ > plat::kAudioMaxBufferBytes) {
        ReleaseBackEnd();
        Trace(kDsTraceRows[1], "CS_InitSoundEngine");
        lastError_ = kCsInitFailed;
        return 0;
    }
    mixer_->StartOutput();
    for (int32_t c = 0; c < channelCount_; ++c) {
        if (mixer_->CreateBuffer(format_, maxWaveSize_, kBufferCaps, &channels_[c].buffer) != plat::AudioResult::Ok) {
            channels_[c].buffer = nullptr;
            Trace(kDsTraceRows[1], "CS_InitSoundEngine");
            ReleaseBackEnd();
            lastError_ = kCsInitFailed;
            return 0;
        }
    }
    events_ = std::make_unique<plat::EventSet>(2 * channelCount_ + 2);
    SetReady(true);
    lastError_ = kCsOk;
    // Last: nothing after this can fail, so no failed set-up frees what the
    // thread reads.
    if (pumped_)
        lastRender_ = plat::GetTime();
    else
        thread_ = std::thread([this] { NotifyThread(); });
    return 1;
}

void CDSnd::PumpTick() {
    if (!pumped_ || !mixer_) return;
    const uint32_t now = plat::GetTime();
    // A jump of the clock plays at most a few seconds a pass; the rest
    // follows on the next passes.
    constexpr uint32_t kMaxMsPass = 4000;
    const uint32_t ms = std::min(now - lastRender_, kMaxMsPass);
    const uint32_t frames = uint32_t(uint64_t(ms) * plat::kAudioOutputRate / 1000);
    if (frames == 0) return;
    lastRender_ += ms;
    renderScratch_.resize(frames);
    mixer_->Render(renderScratch_.data(), int(frames));
    for (plat::EventSet::Taken t = events_->PollAny(); t.index >= 0; t = events_->PollAny()) HandleEvent(t);
}

void CDSnd::StopThreads() {
    if (!thread_.joinable()) return;
    events_->Signal(StopEvent());
    thread_.join();
}

void CDSnd::ReleaseBackEnd() {
    if (released_) return;
    released_ = true;
    SetReady(false);
    CloseMIDI();
    for (int32_t c = 0; channels_ && c < channelCount_; ++c) {
        CloseStream(channels_[c]);
        if (mixer_ && channels_[c].buffer) mixer_->ReleaseBuffer(channels_[c].buffer);
        channels_[c].buffer = nullptr;
    }
    if (g_published == mixer_) g_published = nullptr;
    if (mixer_) plat::AudioClose(mixer_);
    mixer_ = nullptr;
}

// ---- The notification thread ---------------------------------------------------------------

bool CDSnd::HandleEvent(const plat::EventSet::Taken& taken) {
    if (taken.index < 0) return true;
    if (taken.index == StopEvent()) return false;
    std::lock_guard<std::mutex> lock(mutex);
    if (!IsReady()) return true;
    if (taken.index == MidiEndEvent()) {
        // The device's notification: the song played to its end.
        if (song_ && taken.tag == midiSerial_)
            plat::PostMessage(window_, plat::MM_MCINOTIFY, plat::MCI_NOTIFY_SUCCESSFUL, intptr_t(midiDevice_));
        return true;
    }
    const int32_t c = taken.index / 2;
    // An event of an earlier sound on this channel is not this sound's.
    if (taken.tag != channels_[c].serial) return true;
    if (taken.index % 2 == 0)
        RefillStream(c);
    else
        SignalSoundDone(c);
    return true;
}

void CDSnd::NotifyThread() {
    while (HandleEvent(events_->WaitAny())) {
    }
}

void CDSnd::PostDone(const SoundChannel& ch) {
    plat::PostMessage(window_, plat::WM_SOUNDDONE, uintptr_t(uint32_t(ch.handle)), intptr_t(ch.soundIndex));
}

uint32_t CDSnd::BeginStart(int32_t c) {
    SoundChannel& ch = channels_[c];
    CloseStream(ch);
    ++ch.serial;
    events_->Reset(2 * c);
    events_->Reset(2 * c + 1);
    return ch.serial;
}

// ---- One-shot sounds ----------------------------------------------------------------------

int32_t CDSnd::PlayOnChannel(int32_t index, int32_t c, int32_t b, int32_t repeat) {
    SoundChannel& ch = channels_[c];
    const uint32_t size = entries_[index].size;
    // An empty entry gives nothing to play and no end to report.
    if (size == 0 || size > maxWaveSize_) return 0;
    plat::AudioLock l;
    plat::AudioResult r = ch.buffer->Lock(0, maxWaveSize_, &l, plat::kAudioLockDiscard);
    if (r == plat::AudioResult::BufferLost) {
        ch.buffer->Restore();
        r = ch.buffer->Lock(0, maxWaveSize_, &l, plat::kAudioLockDiscard);
    }
    if (r != plat::AudioResult::Ok || !l.p1) return 0;
    std::memcpy(l.p1, cache_[b].data, size);
    std::memset(l.p1 + size, Silence(), maxWaveSize_ - size);
    if (ch.buffer->Unlock(l.p1, l.n1, l.p2, l.n2) != plat::AudioResult::Ok) {
        lastError_ = kCsGeneric;
        return 0;
    }
    ch.buffer->SetCurrentPosition(0);
    const uint32_t serial = BeginStart(c);
    // A sound that fills the whole buffer ends when the buffer stops.
    const plat::AudioNotify note{size < maxWaveSize_ ? size : plat::kAudioNotifyStop, events_.get(), 2 * c + 1,
                                 serial};
    if (ch.buffer->SetNotificationPositions(&note, 1) != plat::AudioResult::Ok) {
        Trace(kDsTraceRows[3], "CS_PlaySound");
        lastError_ = kCsGeneric;
        return 0;
    }
    if (ch.buffer->Play(false) != plat::AudioResult::Ok) {
        lastError_ = kCsGeneric;
        return 0;
    }
    ch.playing = 1;
    ch.repeat = repeat;
    cache_[b].useCount += 1;
    cache_[b].refBit = 1;
    return NextTicket();
}

int32_t CDSnd::SignalSoundDone(int32_t c) {
    SoundChannel& ch = channels_[c];
    if (ch.playing == 0) return 0;
    if (ch.repeat != -1) --ch.repeat;
    if (ch.repeat != 0) {
        ch.buffer->SetCurrentPosition(0);
        if (ch.buffer->Play(false) != plat::AudioResult::Ok) {
            lastError_ = kCsGeneric;
            return 0;
        }
        return 1;
    }
    ch.playing = 0;
    ch.buffer->Stop();
    cache_[ch.cacheBuffer].useCount = 0;
    cache_[ch.cacheBuffer].refBit = 0;
    PostDone(ch);
    return 1;
}

int32_t CDSnd::FindFreeChannel() {
    int32_t found = -1;
    for (int32_t c = 0; c < channelCount_; ++c) {
        SoundChannel& ch = channels_[c];
        if (ch.buffer->GetStatus().playing) continue;
        if (ch.deferred && deferredPending_) continue;
        if (cache_[ch.cacheBuffer].useCount > 0) cache_[ch.cacheBuffer].useCount -= 1;
        found = c;
    }
    return found;
}

int32_t CDSnd::KillPlayingSound(int32_t handle) {
    const int32_t c = FindChannelByHandle(handle);
    if (c < 0) return 0;
    SoundChannel& ch = channels_[c];
    if (!ch.buffer->GetStatus().playing) return 0;
    ch.playing = 0;
    // Whatever the buffer still signals belongs to a sound that is gone.
    ++ch.serial;
    ch.buffer->Stop();
    if (ch.wave)
        CloseStream(ch);
    else {
        cache_[ch.cacheBuffer].useCount = 0;
        cache_[ch.cacheBuffer].refBit = 0;
    }
    return 1;
}

int32_t CDSnd::StopAllSounds() {
    for (int32_t c = 0; c < channelCount_; ++c) {
        SoundChannel& ch = channels_[c];
        cache_[ch.cacheBuffer].useCount = 0;
        if (ch.buffer->GetStatus().playing) ch.buffer->Stop();
        ch.buffer->SetCurrentPosition(0);
    }
    return 1;
}

int32_t CDSnd::ChangeOverallVolume(int32_t volume, int32_t) {
    overallVolume_ = volume;
    for (int32_t c = 0; c < channelCount_; ++c) channels_[c].buffer->SetVolume(DsVolume(volume));
    return 1;
}

int32_t CDSnd::SetSoundVolume(int32_t handle, int32_t volume) {
    if (!IsReady()) {
        lastError_ = kCsNotReady;
        return 0;
    }
    volume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
    const int32_t c = FindChannelByHandle(handle);
    if (c < 0) {
        lastError_ = kCsBadSoundId;
        return 0;
    }
    if (channels_[c].buffer->SetVolume(DsVolume(volume)) != plat::AudioResult::Ok) {
        Trace(kDsTraceRows[0], "CS_SetSoundVolume");
        lastError_ = kCsInitFailed;
        return 0;
    }
    return 1;
}

int32_t CDSnd::GetSoundVolume(int32_t handle) {
    if (!IsReady()) {
        lastError_ = kCsNotReady;
        return 0;
    }
    const int32_t c = FindChannelByHandle(handle);
    if (c < 0) {
        lastError_ = kCsBadSoundId;
        return 0;
    }
    int32_t v = 0;
    if (channels_[c].buffer->GetVolume(&v) != plat::AudioResult::Ok) {
        Trace(kDsTraceRows[0], "CS_SetSoundRVolume");
        lastError_ = kCsInitFailed;
        return 0;
    }
    return v;
}

int32_t CDSnd::IsSoundDone(int32_t handle) {
    const int32_t c = FindChannelByHandle(handle);
    return c < 0 || channels_[c].playing != 1 ? 1 : 0;
}

// ---- Whole WAVE files and deferred starts ----------------------------------------------------

int32_t CDSnd::PlayWavFile(const char* path, int32_t priority, int32_t) {
    lastError_ = kCsOk;
    if (!IsReady()) {
        lastError_ = kCsNotReady;
        return 0;
    }
    UpdateChannels();
    const int32_t c = FindFreeChannel();
    if (c < 0) {
        lastError_ = kCsAllChannelsBusy;
        return 0;
    }
    if (!LoadWavFileIntoBuffer(path)) {
        // A sound too large for a channel's buffer keeps its own code.
        if (lastError_ != kCsWavTooLarge) lastError_ = kCsGeneric;
        return 0;
    }
    channels_[c].cacheBuffer = lastFileBuffer_;
    const int32_t handle = PlayLoadedWav(c, lastFileBuffer_);
    channels_[c].handle = handle;
    if (handle) channels_[c].priority = uint8_t(priority & 0xFF);
    return handle;
}

int32_t CDSnd::PlayLoadedWav(int32_t c, int32_t b) {
    SoundChannel& ch = channels_[c];
    const uint32_t offset = maxWaveSize_ - lastFileBytes_;
    plat::AudioLock l;
    plat::AudioResult r = ch.buffer->Lock(offset, lastFileBytes_, &l, plat::kAudioLockDiscard);
    if (r == plat::AudioResult::BufferLost) {
        ch.buffer->Restore();
        r = ch.buffer->Lock(offset, lastFileBytes_, &l, plat::kAudioLockDiscard);
    }
    if (r != plat::AudioResult::Ok || !l.p1) return 0;
    std::memcpy(l.p1, cache_[b].data, lastFileBytes_);
    if (ch.buffer->Unlock(l.p1, l.n1, l.p2, l.n2) != plat::AudioResult::Ok) return 0;
    // Such a sound reports no end.
    BeginStart(c);
    ch.buffer->SetNotificationPositions(nullptr, 0);
    ch.buffer->SetCurrentPosition(offset);
    if (ch.buffer->Play(false) != plat::AudioResult::Ok) {
        lastError_ = kCsGeneric;
        return 0;
    }
    cache_[b].useCount += 1;
    cache_[b].refBit = 1;
    return NextTicket();
}

int32_t CDSnd::StartDeferredSounds() {
    for (int32_t c = 0; c < channelCount_; ++c) {
        SoundChannel& ch = channels_[c];
        if (!ch.deferred) continue;
        ch.deferred = 0;
        // The cache buffer may have been given to another sound since.
        if (cacheMap_[ch.soundIndex] != ch.cacheBuffer) {
            if (!CS_LoadWavIntoBuffer(ch.soundIndex)) continue;
            ch.cacheBuffer = cacheMap_[ch.soundIndex];
        }
        ch.handle = PlayOnChannel(ch.soundIndex, c, ch.cacheBuffer, 1);
        if (ch.handle) SetSoundVolume(ch.handle, ch.deferredVolume);
    }
    deferredPending_ = 0;
    return 1;
}

// ---- MIDI ---------------------------------------------------------------------------------------
// The song stands where the sequencer device stood: open while midiDevice_
// is non-zero, stopped by a pause, and at its end the notification thread
// posts MM_MCINOTIFY to the window given at set-up, so that the window
// procedure calls CS_OnMIDINotify on the main thread.

void ResetMidiReportForTests() { g_midiReported = false; }
KEZ_REGISTER_TEST_RESET(g_midiReportResetRegistered, Sound, &ResetMidiReportForTests);

void CDSnd::CloseMIDI() {
    ++midiSerial_;
    if (song_ && mixer_) mixer_->ReleaseSong(song_);
    song_ = nullptr;
    midiDevice_ = 0;
}

int32_t CDSnd::PlayMIDI(const char* path, int32_t repeat) {
    midiRepeats_ = repeat == -1 ? -1 : repeat - 1;
    // One device: a song still open would play on out of reach.
    CloseMIDI();
    plat::MidiSong parsed;
    if (!mixer_ || !path || !plat::LoadMidiFile(path, plat::kAudioOutputRate, &parsed, nullptr)) return 0;
    plat::AudioSong* song = nullptr;
    std::string why;
    if (mixer_->CreateSong(parsed.events, parsed.endFrame, &song, &why) != plat::AudioResult::Ok) {
        if (!why.empty() && !g_midiReported) {
            g_midiReported = true;
            std::fprintf(stderr, "MIDI: songs do not play: %s\n", why.c_str());
        }
        return 0;
    }
    song_ = song;
    // A new id for every open, never 0.
    lastMidiDevice_ = lastMidiDevice_ % 0x7FFF + 1;
    midiDevice_ = lastMidiDevice_;
    song_->SetVolume(midiOutVolume_);
    song_->SetEndNotification(events_.get(), MidiEndEvent(), midiSerial_);
    if (song_->Play() != plat::AudioResult::Ok) {
        CloseMIDI();
        return 0;
    }
    if (midiPaused_) PauseMIDI();
    return 1;
}

int32_t CDSnd::KillMIDI() {
    // "close all": every device of the program, the CD audio device too.
    CloseMIDI();
    MciCloseAll();
    return 1;
}

int32_t CDSnd::PauseMIDI() {
    if (!song_ || song_->Stop() != plat::AudioResult::Ok) {
        CloseMIDI();
        return 0;
    }
    midiPaused_ = 1;
    return 1;
}

int32_t CDSnd::ResumeMIDI() {
    if (!song_ || song_->Play() != plat::AudioResult::Ok) {
        CloseMIDI();
        return 0;
    }
    midiPaused_ = 0;
    return 1;
}

int32_t CDSnd::ReplayMIDI() {
    if (!song_ || song_->Rewind() != plat::AudioResult::Ok || song_->Play() != plat::AudioResult::Ok) {
        CloseMIDI();
        return 0;
    }
    return 1;
}

int32_t CDSnd::OnMIDINotify() {
    // A notification left from a song since closed or replaced is not this
    // song's end.
    if (!song_ || !song_->GetStatus().ended) return 0;
    if (midiRepeats_ == -1) return ReplayMIDI();
    if (midiRepeats_ <= 0) {
        CloseMIDI();
        return 1;
    }
    --midiRepeats_;
    return ReplayMIDI();
}

int32_t CDSnd::SetMIDIVolume(int32_t volume) {
    const uint32_t half = uint32_t(volume) * 655u;
    midiVolume_ = int32_t(half | (half << 16));
    // Both halves are the same: the output is mono.
    midiOutVolume_ = half & 0xFFFF;
    if (song_) song_->SetVolume(midiOutVolume_);
    return 1;
}
