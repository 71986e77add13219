// The sound kit over the mixer: each sound gets a buffer of its own holding
// a copy of its samples, on one of the voices the set-up asked for; a sound
// that waits for another is made at once and started on that one's voice
// when it goes. The end of a sound that plays a number of times is a
// notification at its last frame, which the kit's thread answers by playing
// it again or letting it go; a sound that plays until discarded loops in the
// mixer. Songs are the mixer's, read from their files here.
#include "platform/sound_kit.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/midifile.h"
#include "platform/platform.h"

namespace plat {

namespace {

constexpr int kMaxVoices = 32;
constexpr uint32_t kCaps = kAudioCapVolume | kAudioCapFrequency | kAudioCapNotify;

struct KitSound {
    DwsPlayRecord record;      // as played and set since (the bytes are not kept)
    AudioBuffer* buffer = nullptr;
    uint32_t rate = 0;         // the sound's own
    uint32_t lastFrame = 0;    // byte offset of its last frame
    int32_t plays = 1;         // left; 0 or below: until discarded
    uint16_t after = 0;        // the number it waits for; 0 once it has a voice
    int voice = -1;
    bool paused = false;
};

struct Kit {
    std::mutex mutex;
    std::condition_variable changed;
    int32_t error = kDwsErrNone;
    AudioMixer* mixer = nullptr;   // from detection to kill
    bool initted = false;
    AudioFormat raw;
    int voices = 0;
    std::vector<std::unique_ptr<KitSound>> sounds;   // every sound with a number
    std::vector<uint32_t> serials;                   // per voice: raised at every start there
    uint16_t lastNumber = 0;
    int32_t overallLeft = kDwsUnity, overallRight = kDwsUnity;
    bool holding = false;                            // paused: every sound waits, new ones too
    std::unique_ptr<EventSet> events;                // voices, then the song's end, then stop
    std::thread thread;
    AudioSong* song = nullptr;
    int32_t songPlays = 0;
    uint32_t songSerial = 0;
    int SongEvent() const { return voices; }
    int StopEvent() const { return voices + 1; }
};

// Never destroyed: a thread still running at exit is not joined by a destructor.
Kit& K() {
    static Kit* kit = new Kit;
    return *kit;
}

int32_t Refuse(Kit& k, int32_t error) {
    k.error = error;
    return 0;
}

KitSound* Find(Kit& k, int32_t number) {
    if (number <= 0) return nullptr;
    for (auto& s : k.sounds)
        if (s->record.soundNumber == number) return s.get();
    return nullptr;
}

int FreeVoice(const Kit& k) {
    for (int v = 0; v < k.voices; ++v) {
        bool used = false;
        for (const auto& s : k.sounds) used = used || s->voice == v;
        if (!used) return v;
    }
    return -1;
}

uint16_t NextNumber(Kit& k) {
    do k.lastNumber = uint16_t(k.lastNumber % 65535 + 1);
    while (Find(k, k.lastNumber));
    return k.lastNumber;
}

// The mixer's volume of a sound: the linear mean of its sides times the
// overall mean, in hundredths of a decibel.
int32_t MixerVolume(const Kit& k, const DwsPlayRecord& r) {
    const double gain = (r.leftVolume + r.rightVolume) / (2.0 * kDwsUnity) *
                        (k.overallLeft + k.overallRight) / (2.0 * kDwsUnity);
    if (gain <= 0) return kAudioVolumeMin;
    return std::clamp(int32_t(std::lround(2000 * std::log10(gain))), kAudioVolumeMin, kAudioVolumeMax);
}

bool VolumeOk(uint32_t v) { return v <= kDwsUnity; }

uint32_t PitchedRate(uint32_t rate, uint16_t pitch) { return uint32_t(uint64_t(rate) * pitch / kDwsUnity); }
bool RateOk(uint32_t hz) { return hz >= kAudioFrequencyMin && hz <= kAudioFrequencyMax; }

void Release(Kit& k, KitSound* s) {
    if (k.mixer && s->buffer) k.mixer->ReleaseBuffer(s->buffer);
    k.sounds.erase(std::find_if(k.sounds.begin(), k.sounds.end(), [s](const auto& p) { return p.get() == s; }));
}

// Starts a sound on a voice from its first frame.
void Start(Kit& k, KitSound* s, int voice) {
    s->voice = voice;
    s->after = 0;
    const uint32_t serial = ++k.serials[size_t(voice)];
    k.events->Reset(voice);
    // A sound played until it is discarded loops in the mixer and has no end.
    const bool looping = s->plays <= 0;
    const AudioNotify last{s->lastFrame, k.events.get(), voice, serial};
    s->buffer->SetNotificationPositions(looping ? nullptr : &last, looping ? 0 : 1);
    s->buffer->SetVolume(MixerVolume(k, s->record));
    s->buffer->SetFrequency(PitchedRate(s->rate, s->record.pitch));
    s->buffer->SetCurrentPosition(0);
    if (k.holding)
        s->paused = true;
    else
        s->buffer->Play(looping);
}

// The sound goes at once, and so does the sound that waits for it (one at
// most), and the one that waits for that.
void Discard(Kit& k, KitSound* s) {
    const uint16_t number = s->record.soundNumber;
    Release(k, s);
    for (auto& o : k.sounds) {
        if (o->after == number) {
            Discard(k, o.get());
            break;
        }
    }
}

// The sound played its last frame: its voice passes to the sound that waits
// for it.
void Ended(Kit& k, KitSound* s) {
    const uint16_t number = s->record.soundNumber;
    const int voice = s->voice;
    Release(k, s);
    for (auto& o : k.sounds) {
        if (o->after == number) {
            Start(k, o.get(), voice);
            break;
        }
    }
}

// The kit's thread: one notification at a time, under the kit's lock.
void Answer(Kit& k, const EventSet::Taken& t) {
    std::lock_guard<std::mutex> lock(k.mutex);
    if (!k.initted) return;
    if (t.index == k.SongEvent()) {
        if (!k.song || t.tag != k.songSerial) return;
        if (k.songPlays == 1) {
            k.mixer->ReleaseSong(k.song);
            k.song = nullptr;
        } else {
            if (k.songPlays > 1) --k.songPlays;
            k.song->Rewind();
            k.song->Play();
        }
    } else if (t.index >= 0 && t.index < k.voices && t.tag == k.serials[size_t(t.index)]) {
        KitSound* s = nullptr;
        for (auto& o : k.sounds)
            if (o->voice == t.index) s = o.get();
        if (!s) return;
        if (s->plays > 1) {
            --s->plays;
            s->buffer->SetCurrentPosition(0);
            if (k.holding)
                s->paused = true;
            else
                s->buffer->Play(false);
        } else {
            Ended(k, s);
        }
    }
    k.changed.notify_all();
}

void Run(Kit* k, EventSet* events) {
    for (EventSet::Taken t = events->WaitAny(); t.index != k->StopEvent(); t = events->WaitAny()) Answer(*k, t);
}

// ---- Sounds as bytes -----------------------------------------------------------------

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

struct Samples {
    AudioFormat format;
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;   // whole frames
};

// A whole WAVE file: its format chunk and the samples of its data chunk, both
// cut to the bytes given. 0, or the kit's error number.
int32_t ReadWaveFile(const uint8_t* p, uint32_t n, Samples* out) {
    if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return kDwsErrNotASound;
    const uint64_t end = std::min<uint64_t>(n, uint64_t(Le32(p + 4)) + 8);
    bool haveFormat = false, haveData = false;
    uint16_t tag = 0, channels = 0, align = 0, bits = 0;
    uint32_t rate = 0;
    for (uint64_t at = 12; at + 8 <= end;) {
        const uint8_t* chunk = p + at;
        const uint64_t size = Le32(chunk + 4);
        const uint64_t body = at + 8;
        const uint32_t inFile = uint32_t(std::min(size, end - body));
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
            if (inFile < 16) return kDwsErrNotASound;
            tag = Le16(chunk + 8);
            channels = Le16(chunk + 10);
            rate = Le32(chunk + 12);
            align = Le16(chunk + 20);
            bits = Le16(chunk + 22);
            // The extensible record of PCM samples holds PCM samples.
            if (tag == kWaveTagExtensible && inFile >= 18 + kWaveExtensibleBytes &&
                Le16(chunk + 24) >= kWaveExtensibleBytes && WaveExtensibleIsPcm(bits, chunk + 26, inFile - 18))
                tag = kWaveTagPcm;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
            out->bytes = p + body;
            out->length = inFile;
            haveData = true;
        }
        at = body + size + (size & 1);
    }
    if (!haveFormat || !haveData) return kDwsErrNotASound;
    if (tag != kWaveTagPcm || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || !RateOk(rate) ||
        align != channels * bits / 8)
        return kDwsErrWaveFormat;
    out->format = AudioFormat{rate, bits, channels};
    return kDwsErrNone;
}

// A new buffer holding the samples (padded with silence to the smallest size
// a buffer has). 0, or the kit's error number.
int32_t MakeBuffer(Kit& k, const Samples& in, KitSound* s) {
    const uint32_t align = in.format.BlockAlign();
    const uint32_t size = std::max(in.length, (kAudioMinBufferBytes + align - 1) / align * align);
    if (k.mixer->CreateBuffer(in.format, size, kCaps, &s->buffer) != AudioResult::Ok) return kDwsErrMemory;
    AudioLock l;
    if (s->buffer->Lock(0, size, &l, kAudioLockDiscard) != AudioResult::Ok) return kDwsErrMemory;
    std::memcpy(l.p1, in.bytes, in.length);
    std::memset(l.p1 + in.length, in.format.bits == 8 ? 0x80 : 0, size - in.length);
    s->buffer->Unlock(l.p1, l.n1, l.p2, l.n2);
    s->rate = in.format.rate;
    s->lastFrame = in.length - align;
    return kDwsErrNone;
}

}  // namespace

// ---- Set-up ------------------------------------------------------------------------

int32_t dws_ErrNo() {
    Kit& k = K();
    std::lock_guard<std::mutex> lock(k.mutex);
    return k.error;
}

int32_t dws_DetectHardWare(DwsDetectRecord* hardware) {
    Kit& k = K();
    std::lock_guard<std::mutex> lock(k.mutex);
    if (!hardware) return Refuse(k, kDwsErrInvalidPointer);
    if (!k.mixer) k.mixer = AudioOpen(AudioOpenParams{});
    if (!k.mixer) return Refuse(k, kDwsErrNotSupported);
    *hardware = DwsDetectRecord{1, kAudioOutputRate, 16, 1, kMaxVoices};
    return 1;
}

int32_t dws_Init(const DwsDetectRecord* hardware, const DwsIdeal* ideal) {
    Kit& k = K();
    std::lock_guard<std::mutex> lock(k.mutex);
    if (k.initted) return Refuse(k, kDwsErrAlreadyInitted);
    if (!hardware || !ideal) return Refuse(k, kDwsErrInvalidPointer);
    AudioFormat raw;
    if (!k.mixer || !hardware->digital || (ideal->bits != 8 && ideal->bits != 16) ||
        !AudioFormatForQuality(ideal->quality, &raw) || ideal->voices < 1 || ideal->voices > kMaxVoices)
        return Refuse(k, kDwsErrNotSupported);
    k.raw = raw;
    k.voices = ideal->voices;
    k.serials.assign(size_t(k.voices), 0);
    k.overallLeft = k.overallRight = kDwsUnity;
    k.holding = false;
    k.events = std::make_unique<EventSet>(k.voices + 2);
    k.thread = std::thread(Run, &k, k.events.get());
    k.mixer->StartOutput();
    k.initted = true;
    return 1;
}

int32_t dws_Kill() {
    Kit& k = K();
    std::unique_lock<std::mutex> lock(k.mutex);
    if (!k.mixer) return Refuse(k, kDwsErrNotInitted);
    k.initted = false;
    if (k.thread.joinable()) {
        // The thread takes the lock for each notification: it is joined without it.
        std::thread thread = std::move(k.thread);
        k.events->Signal(k.StopEvent());
        lock.unlock();
        thread.join();
        lock.lock();
    }
    if (k.song) k.mixer->ReleaseSong(k.song);
    k.song = nullptr;
    while (!k.sounds.empty()) Release(k, k.sounds.back().get());
    AudioClose(k.mixer);
    k.mixer = nullptr;
    k.events.reset();
    k.voices = 0;
    k.changed.notify_all();
    return 1;
}

int32_t dws_XDig(int32_t left, int32_t right) {
    Kit& k = K();
    std::lock_guard<std::mutex> lock(k.mutex);
    if (!k.initted) return Refuse(k, kDwsErrNotInitted);
    if (left < 0 || right < 0 || !VolumeOk(uint32_t(left)) || !VolumeOk(uint32_t(right)))
        return Refuse(k, kDwsErrNotSupported);
    k.overallLeft = left;
    k.overallRight = right;
    for (auto& s : k.sounds) s->buffer->SetVolume(MixerVolume(k, s->record));
    return 1;
}

// ---- Sounds ------------------------------------------------------------------------

int32_t dws_DPlay(DwsPlayRecord* play) {
    Kit& k = K();
    std::lock_guard<std::mutex> lock(k.mutex);
    if (!k.initted) return Refuse(k, kDwsErrNotInitted);
    if (!play) return Refuse(k, kDwsErrInvalidPointer);
    const DwsPlayRecord& r = *play;
    if (!(r.flags & kDwsSound) || !r.sound) return Refuse(k, kDwsErrInvalidPointer);
    Samples in;
    if (r.wave) {
        if (const int32_t e = ReadWaveFile(r.sound, r.length, &in)) return Refuse(k, e);
    } else {
        in = Samples{k.raw, r.sound, r.length};
    }
    in.length -= in.length % in.format.BlockAlign();
    if (in.length == 0) return Refuse(k, kDwsErrNotASound);
    if (in.length > kAudioMaxBufferBytes) return Refuse(k, kDwsErrMemory);

    auto s = std::make_unique<KitSound>();
    s->record = r;
    if (!(r.flags & kDwsLeftVolume)) s->record.leftVolume = kDwsUnity;
    if (!(r.flags & kDwsRightVolume)) s->record.rightVolume = kDwsUnity;
    if (!(r.flags & kDwsPitch)) s->record.pitch = kDwsUnity;
    s->record.count = r.flags & kDwsCount ? r.count : 1;
    s->plays = s->record.count;
    if (!VolumeOk(s->record.leftVolume) || !VolumeOk(s->record.rightVolume) ||
        !RateOk(PitchedRate(in.format.rate, s->record.pitch)))
        return Refuse(k, kDwsErrBadPlay);
    // After a sound that is still there: it waits (behind that one alone).
    KitSound* before = r.flags & kDwsAfter ? Find(k, r.soundNumber) : nullptr;
    for (const auto& o : k.sounds)
        if (before && o->after == before->record.soundNumber) return Refuse(k, kDwsErrBadPlay);
    const int voice = before ? -1 : FreeVoice(k);
    if (!before && voice < 0) return Refuse(k, kDwsErrNoVoice);
    if (const int32_t e = MakeBuffer(k, in, s.get())) {
        if (s->buffer) k.mixer->ReleaseBuffer(s->buffer);
        return Refuse(k, e);
    }
    s->record.soundNumber = NextNumber(k);
    s->after = before ? before->record.soundNumber : 0;
    play->soundNumber = s->record.soundNumber;
    KitSound* made = s.get();
    k.sounds.push_back(std::move(s));
    if (!before) Start(k, made, voice);
    k.changed.notify_all();
    return 1;
}

int32_t dws_DSetInfo(const DwsPlayRecord* in, DwsPlayRecord* out) {
    Kit& k = K();
    std::lock_guard<std::mutex> lock(k.mutex);
    if (!k.initted) return Refuse(k, kDwsErrNotInitted);
    if (!in) return Refuse(k, kDwsErrInvalidPointer);
    KitSound* s = Find(k, in->soundNumber);
    if (!s) return Refuse(k, kDwsErrBadPlay);
    DwsPlayRecord r = s->record;
    if (in->flags & kDwsLeftVolume) r.leftVolume = in->leftVolume;
    if (in->flags & kDwsRightVolume) r.rightVolume = in->rightVolume;
    if (in->flags & kDwsPitch) r.pitch = in->pitch;
    if (!VolumeOk(r.leftVolume) || !VolumeOk(r.rightVolume) || !RateOk(PitchedRate(s->rate, r.pitch)))
        return Refuse(k, kDwsErrBadPlay);
    s->record = r;
    s->buffer->SetVolume(MixerVolume(k, r));
    s->buffer->SetFrequency(PitchedRate(s->rate, r.pitch));
    if (out) *out = r;
    return 1;
}

int32_t dws_DGetInfo(const DwsPlayRecord* in, DwsPlayRecord* out) {
    Kit& k = K();
    std::lock_guard<std::mutex> lock(k.mutex);
    if (!k.initted) return Refuse(k, kDwsErrNotInitted);
    if (!in || !out) return Refuse(k, kDwsErrInvalidPointer);
    if (const KitSound* s = Find(k, in->soundNumber)) {
        *out = s->record;
        out->flags = in->flags;
        out->count = s->plays;
    } else {
        *out = *in;
        out->soundNumber = 0;
    }
    return 1;
}

int32_t dws_DDiscard(int32_t soundNumber) {
    Kit& k = K();
    std::lock_guard<std::mutex> lock(k.mutex);
    if (!k.initted) return Refuse(k, kDwsErrNotInitted);
    KitSound* s = Find(k, soundNumber);
    if (!s) return Refuse(k, kDwsErrBadPlay);
    Discard(k, s);
    k.changed.notify_all();
    return 1;
}

int32_t dws_DPause() {
    Kit& k = K();
    std::lock_guard<std::mutex> lock(k.mutex);
    if (!k.initted) return Refuse(k, kDwsErrNotInitted);
    k.holding = true;
    // A sound whose last frame has played is held when its end comes: played
    // again, or followed by the sound that waits for it.
    for (auto& s : k.sounds) {
        if (s->voice < 0 || s->paused || !s->buffer->GetStatus().playing) continue;
        s->buffer->Stop();
        s->paused = true;
    }
    return 1;
}

int32_t dws_DUnPause() {
    Kit& k = K();
    std::lock_guard<std::mutex> lock(k.mutex);
    if (!k.initted) return Refuse(k, kDwsErrNotInitted);
    k.holding = false;
    for (auto& s : k.sounds) {
        if (!s->paused) continue;
        s->paused = false;
        s->buffer->Play(s->plays <= 0);
    }
    return 1;
}

// ---- Songs -------------------------------------------------------------------------

int32_t dws_MPlay(const DwsMidiRecord* song) {
    Kit& k = K();
    std::lock_guard<std::mutex> lock(k.mutex);
    if (!k.initted) return Refuse(k, kDwsErrNotInitted);
    if (!song || !std::memchr(song->path, 0, sizeof song->path)) return Refuse(k, kDwsErrInvalidPointer);
    ++k.songSerial;
    if (k.song) k.mixer->ReleaseSong(k.song);
    k.song = nullptr;
    MidiSong parsed;
    AudioSong* made = nullptr;
    if (!LoadMidiFile(song->path, kAudioOutputRate, &parsed, nullptr) ||
        k.mixer->CreateSong(parsed.events, parsed.endFrame, &made) != AudioResult::Ok)
        return Refuse(k, kDwsErrNotSupported);
    k.song = made;
    k.songPlays = song->count;
    k.song->SetEndNotification(k.events.get(), k.SongEvent(), k.songSerial);
    k.song->Play();
    return 1;
}

int32_t dws_MClear() {
    Kit& k = K();
    std::lock_guard<std::mutex> lock(k.mutex);
    if (!k.initted) return Refuse(k, kDwsErrNotInitted);
    ++k.songSerial;
    if (k.song) k.mixer->ReleaseSong(k.song);
    k.song = nullptr;
    return 1;
}

// ---- Tests -------------------------------------------------------------------------

AudioMixer* DwsMixerForTests() {
    Kit& k = K();
    std::lock_guard<std::mutex> lock(k.mutex);
    return k.initted ? k.mixer : nullptr;
}

void DwsSettleForTests() {
    Kit& k = K();
    EventSet* events;
    {
        std::lock_guard<std::mutex> lock(k.mutex);
        if (!k.initted) return;
        events = k.events.get();
    }
    events->WaitDrained();
}

bool DwsWaitForSoundForTests(const std::function<bool()>& stop) {
    Kit& k = K();
    std::unique_lock<std::mutex> lock(k.mutex);
    k.changed.wait(lock, [&] { return !k.sounds.empty() || stop(); });
    return !k.sounds.empty();
}

void DwsWakeForTests() {
    Kit& k = K();
    std::lock_guard<std::mutex> lock(k.mutex);
    k.changed.notify_all();
}

void ResetDwsForTests() {
    dws_Kill();
    Kit& k = K();
    std::lock_guard<std::mutex> lock(k.mutex);
    k.error = kDwsErrNone;
    k.lastNumber = 0;
}
KEZ_REGISTER_TEST_RESET(g_dwsResetRegistered, Platform, &ResetDwsForTests);

}  // namespace plat
