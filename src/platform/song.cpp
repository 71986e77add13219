// Songs in the mixer: MIDI channel messages sent to a FluidSynth synthesizer
// as the mixer renders the block of 64 frames (2.9 ms) that holds them, so
// the song's time is the output's time: it stops, resumes and ends with the
// samples, and its volume acts on the next frame mixed.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/song_internal.h"

namespace plat {

namespace {

// The synthesizer's own level: enough for a few voices at once without
// clipping in the mixer.
constexpr double kSynthGain = 0.8;

// Where Debian's General MIDI sound fonts are (the first is the one the
// system chose among those installed).
const char* const kSystemSoundFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/soundfonts/default.sf2",
};

bool IsRegular(const char* path) {
    struct stat st;
    return path && *path && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

int32_t GainFor(uint32_t level) { return int32_t((uint64_t(level) * 32768 + kSongVolumeMax / 2) / kSongVolumeMax); }

void Send(const SongSynth& s, const MidiEvent& e) {
    const FluidApi& f = *s.fluid;
    const int ch = e.status & 0x0F;
    switch (e.status & 0xF0) {
        case 0x80: f.fluid_synth_noteoff(s.synth, ch, e.data1); break;
        // A note on at velocity 0 is a note off to the synthesizer too.
        case 0x90: f.fluid_synth_noteon(s.synth, ch, e.data1, e.data2); break;
        case 0xA0: f.fluid_synth_key_pressure(s.synth, ch, e.data1, e.data2); break;
        case 0xB0: f.fluid_synth_cc(s.synth, ch, e.data1, e.data2); break;
        case 0xC0: f.fluid_synth_program_change(s.synth, ch, e.data1); break;
        case 0xD0: f.fluid_synth_channel_pressure(s.synth, ch, e.data1); break;
        case 0xE0: f.fluid_synth_pitch_bend(s.synth, ch, e.data1 | e.data2 << 7); break;
        default: break;
    }
}

// Sends the events due in the next block and renders it.
void RenderBlock(AudioSongState& s) {
    const SongSynth& syn = *s.synth;
    while (s.next < s.events.size() && s.events[s.next].frame < s.pos + kSynthBlock) Send(syn, s.events[s.next++]);
    float left[kSynthBlock], right[kSynthBlock];
    syn.fluid->fluid_synth_write_float(syn.synth, kSynthBlock, left, 0, 1, right, 0, 1);
    for (int i = 0; i < kSynthBlock; ++i) {
        const float mono = (left[i] + right[i]) * 0.5f * 32767.0f;
        s.block[i] = int16_t(std::clamp(mono, -32768.0f, 32767.0f));
    }
    s.blockUsed = 0;
}

// Every channel back to its reset state and every voice gone: the reset
// fades the voices out over the next blocks, which are rendered and dropped
// (at most a second), so what plays next starts from silence as on a new
// synthesizer.
void Silence(const SongSynth& s) {
    s.fluid->fluid_synth_system_reset(s.synth);
    float left[kSynthBlock], right[kSynthBlock];
    for (int k = 0; k < int(kAudioOutputRate) / kSynthBlock; ++k) {
        s.fluid->fluid_synth_write_float(s.synth, kSynthBlock, left, 0, 1, right, 0, 1);
        if (std::all_of(left, left + kSynthBlock, [](float v) { return v == 0.0f; }) &&
            std::all_of(right, right + kSynthBlock, [](float v) { return v == 0.0f; }))
            return;
    }
}

// A synthesizer with the sound font loaded; null with *why on failure.
std::unique_ptr<SongSynth> LoadSynth(const std::string& font, std::string* why) {
    std::unique_ptr<SongSynth> s(new (std::nothrow) SongSynth);
    if (!s) return nullptr;
    s->fluid = LoadFluidSynth(nullptr);
    s->font = font;
    const FluidApi& f = *s->fluid;
    s->settings = f.new_fluid_settings();
    if (!s->settings) return nullptr;
    f.fluid_settings_setnum(s->settings, "synth.sample-rate", double(kAudioOutputRate));
    f.fluid_settings_setnum(s->settings, "synth.gain", kSynthGain);
    // Everything renders on the caller's thread, inside the mixer's lock.
    f.fluid_settings_setint(s->settings, "synth.cpu-cores", 1);
    f.fluid_settings_setint(s->settings, "synth.reverb.active", 0);
    f.fluid_settings_setint(s->settings, "synth.chorus.active", 0);
    f.fluid_settings_setint(s->settings, "synth.lock-memory", 0);
    s->synth = f.new_fluid_synth(s->settings);
    if (!s->synth) return nullptr;
    if (f.fluid_synth_sfload(s->synth, font.c_str(), 1) == FLUID_FAILED) {
        if (why) *why = "cannot read the sound font " + font;
        return nullptr;
    }
    return s;
}

bool IsChannelMessage(const MidiEvent& e) {
    if (e.status < 0x80 || e.status > 0xEF || e.data1 > 0x7F || e.data2 > 0x7F) return false;
    const uint8_t kind = e.status & 0xF0;
    return (kind != 0xC0 && kind != 0xD0) || e.data2 == 0;
}

}  // namespace

SongSynth::~SongSynth() {
    if (synth) fluid->delete_fluid_synth(synth);
    if (settings) fluid->delete_fluid_settings(settings);
}

std::string SongSoundFont() {
    if (const char* named = std::getenv("KEZ_SOUNDFONT")) return IsRegular(named) ? named : "";
    for (const char* path : kSystemSoundFonts)
        if (IsRegular(path)) return path;
    return "";
}

std::string SongUnavailableReason() {
    std::string why;
    if (!LoadFluidSynth(&why)) return why;
    if (!SongSoundFont().empty()) return "";
    if (std::getenv("KEZ_SOUNDFONT")) return "KEZ_SOUNDFONT names no sound font file";
    return "no General MIDI sound font in /usr/share/sounds/sf2 (install timgm6mb-soundfont, or name one in "
           "KEZ_SOUNDFONT)";
}

void MixSongLocked(AudioSongState& s, int32_t* acc, int frames) {
    int done = 0;
    while (done < frames && s.pos < s.end) {
        if (s.blockUsed == kSynthBlock) RenderBlock(s);
        const int n = int(std::min<uint64_t>({uint64_t(frames - done), uint64_t(kSynthBlock - s.blockUsed),
                                              s.end - s.pos}));
        const int16_t* src = s.block + s.blockUsed;
        for (int i = 0; i < n; ++i) acc[done + i] += (int32_t(src[i]) * s.gain) >> 15;
        s.blockUsed += n;
        done += n;
        s.pos += uint64_t(n);
    }
    if (s.pos >= s.end) {
        s.playing = false;
        s.ended = true;
        if (s.endEvents) s.endEvents->Signal(s.endIndex, s.endTag);
    }
}

// ---- The mixer's side ---------------------------------------------------------------

AudioResult AudioMixer::CreateSong(const std::vector<MidiEvent>& events, uint64_t endFrame, AudioSong** out,
                                   std::string* why) {
    if (!out) return AudioResult::InvalidParam;
    *out = nullptr;
    uint64_t last = 0;
    for (const MidiEvent& e : events) {
        if (!IsChannelMessage(e) || e.frame < last || e.frame > endFrame) return AudioResult::InvalidParam;
        last = e.frame;
    }
    const std::string reason = SongUnavailableReason();
    if (!reason.empty()) {
        if (why) *why = reason;
        return AudioResult::InvalidCall;
    }
    std::unique_ptr<AudioSongState> s(new (std::nothrow) AudioSongState);
    if (!s) return AudioResult::OutOfMemory;
    // The last song's synthesizer, when it has the sound font that is named now.
    const std::string font = SongSoundFont();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        s->synth = std::move(spareSynth_);
    }
    if (s->synth && s->synth->font == font) {
        Silence(*s->synth);
    } else {
        std::string failure;
        s->synth = LoadSynth(font, &failure);
        if (!s->synth) {
            if (why) *why = failure;
            return failure.empty() ? AudioResult::OutOfMemory : AudioResult::InvalidCall;
        }
    }
    s->events = events;
    s->end = endFrame;
    s->handle.reset(new AudioSong(this, s.get()));
    AudioSong* handle = s->handle.get();
    std::lock_guard<std::mutex> lock(mutex_);
    songs_.push_back(std::move(s));
    *out = handle;
    return AudioResult::Ok;
}

void AudioMixer::ReleaseSong(AudioSong* song) {
    if (!song || song->mixer_ != this) return;
    std::unique_ptr<AudioSongState> gone;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = 0; i < songs_.size(); ++i) {
            if (songs_[i].get() == song->state_) {
                gone = std::move(songs_[i]);
                songs_.erase(songs_.begin() + std::ptrdiff_t(i));
                break;
            }
        }
    }
    if (!gone) return;
    // Kept for the next song; what it replaces is freed outside the lock, so
    // the audio thread never waits on it.
    std::unique_ptr<SongSynth> old;
    std::lock_guard<std::mutex> lock(mutex_);
    old = std::move(spareSynth_);
    spareSynth_ = std::move(gone->synth);
}

// ---- The song's side ----------------------------------------------------------------

AudioResult AudioSong::Play() {
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    state_->playing = true;
    return AudioResult::Ok;
}

AudioResult AudioSong::Stop() {
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    state_->playing = false;
    return AudioResult::Ok;
}

AudioResult AudioSong::Rewind() {
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    AudioSongState& s = *state_;
    Silence(*s.synth);
    s.next = 0;
    s.pos = 0;
    s.ended = false;
    s.blockUsed = kSynthBlock;
    return AudioResult::Ok;
}

AudioResult AudioSong::SetVolume(uint32_t level) {
    if (level > kSongVolumeMax) return AudioResult::InvalidParam;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    state_->gain = GainFor(level);
    return AudioResult::Ok;
}

SongStatus AudioSong::GetStatus() const {
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    return SongStatus{state_->playing, state_->ended, state_->pos};
}

AudioResult AudioSong::SetEndNotification(EventSet* events, int index, uint32_t tag) {
    if (events && (index < 0 || index >= events->Count())) return AudioResult::InvalidParam;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    state_->endEvents = events;
    state_->endIndex = index;
    state_->endTag = tag;
    return AudioResult::Ok;
}

}  // namespace plat
