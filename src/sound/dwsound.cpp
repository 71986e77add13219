// The sound kit's back end: each channel keeps the kit's play record of its
// sound, and the kit's sound number is the channel's play handle. Bank sounds
// play from the cache buffers, whole WAVE files from the file's bytes (which
// the channel holds until its sound is gone), sequences one behind the other
// on one channel, and songs through the kit's MIDI calls. There are no
// streams, no deferred starts and no ends reported to the engine.
#include "sound/dwsound.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "core/log.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/sound_kit.h"

// Turns the engine's sound calls into requests to the kit and keeps the engine's channel and cache
// tables in step with the answers. A play call fills the channel's record, hands it to the kit and
// stores the returned sound number as the handle, through which later volume, pitch and kill calls
// find the channel. Nothing reports a sound's end, so UpdateChannels has to poll the kit before
// finished channels count as free. Set-up must succeed before the calls that check readiness do
// any work, and ReleaseBackEnd shuts the kit down before the sound bytes go.
const char* DwsErrorName(int32_t number) {
    struct Name {
        int32_t number;
        const char* name;
    };
    static constexpr Name kNames[] = {{0, "dws_EZERO"},
                                      {1, "dws_NOTINITTED"},
                                      {2, "dws_ALREADYINITTED"},
                                      {3, "dws_NOTSUPPORTED"},
                                      {4, "dws_INVALIDPOINTER"},
                                      {6, "dws_RESOURCEINUSE"},
                                      {7, "dws_MEMORYALLOCFAILED"},
                                      {8, "dws_SETEVENTFAILED"},
                                      {9, "dws_BUSY"},
                                      {101, "dws_Init_BUFTOOSMALL"},
                                      {201, "dws_D_NOTADWD"},
                                      {202, "dws_D_NOTSUPPORTEDVER"},
                                      {203, "dws_D_BADDPLAY"},
                                      {251, "dws_DPlay_NOSPACEFORSOUND"},
                                      {302, "dws_WAV2DWD_UNSUPPORTEDFORMAT"}};
    for (const Name& n : kNames)
        if (n.number == number) return n.name;
    // A number outside the table, such as 5, gives an empty string and not null, so TraceKit can
    // pass the result straight to a %s.
    return "";
}

namespace {

using plat::DwsPlayRecord;

// Bounds two things: the words that can be registered, and the words one PlayString text may hold.
constexpr int32_t kWords = 32;
constexpr int32_t kWordChars = 31;
// A WAVE file larger than the biggest sound buffer and its header is not read.
constexpr int64_t kMaxWaveFileBytes = int64_t(plat::kAudioMaxBufferBytes) + 65536;
// How often a sequence asks whether a sound has finished, and how long past
// the sound's own length it waits at most (a held or lost device).
constexpr auto kSequencePoll = std::chrono::milliseconds(1);
constexpr auto kSequenceSlack = std::chrono::seconds(5);

// Only the low 16 bits of a kit result count: 1 is success, while 0x10000 is a failure although
// the whole number is not zero.
bool KitOk(int32_t r) { return (r & 0xFFFF) != 0; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// plays_ and files_ run parallel to channels_, one entry per channel index. A handle of 0 marks a
// channel as free, which is why lookups by handle skip 0: it would match every idle channel.
class CDWSSound : public CSoundEngine {
public:
    // A virtual call made in a destructor reaches this class's own version. released_ makes it do
    // nothing if the back end was already released.
    ~CDWSSound() override { ReleaseBackEnd(); }

    int32_t InitSoundEngine(const char* bankName, int32_t maxWaveSize, int32_t cacheBuffers, int32_t channels,
                            int32_t qualityCode, int32_t queueLength, plat::Wnd window) override {
        if (!CSoundEngine::InitSoundEngine(bankName, maxWaveSize, cacheBuffers, channels, qualityCode, queueLength,
                                           window))
            return 0;
        // Sized only after the base set-up, because channelCount_ must hold its final value, and
        // before the kit is opened, so every channel has its record and file slot by the time the
        // engine is ready.
        plays_.assign(size_t(channelCount_), DwsPlayRecord{});
        files_.assign(size_t(channelCount_), {});
        if (!KitOk(plat::dws_DetectHardWare(&hardware_))) return Fail("DetectHardware failed");
        ideal_ = plat::DwsIdeal{0, 16, qualityCode, channels};
        if (!KitOk(plat::dws_Init(&hardware_, &ideal_))) return Fail("dws_Init failed");
        // Comes last, so a set-up that failed at either kit call leaves the engine not ready and
        // the checked methods refuse.
        SetReady(true);
        return 1;
    }

    // The three indexes are used as subscripts unchecked, so the caller must pass valid ones, with
    // the bank sound already loaded in cacheBuffer. The channel must be free: its handle and
    // cacheBuffer are overwritten, and a sound still held there would never have its use count
    // lowered.
    int32_t PlayOnChannel(int32_t index, int32_t channel, int32_t cacheBuffer, int32_t repeat) override {
        if (!Ready("CS_PlaySound")) return 0;
        DwsPlayRecord& p = plays_[size_t(channel)];
        p = DwsPlayRecord{};
        p.flags = plat::kDwsSound | plat::kDwsCount;
        p.sound = cache_[cacheBuffer].data;
        p.length = entries_[index].size;
        p.count = repeat;
        if (!KitOk(plat::dws_DPlay(&p))) return Refused("In dws_DPlay", "CS_PlaySound");
        SoundChannel& ch = channels_[channel];
        // The tables change only after the kit has accepted the sound, so a refusal leaves the
        // handle and the use count as they were. The count raised here is lowered again in
        // Release.
        ch.handle = p.soundNumber;
        ch.cacheBuffer = cacheBuffer;
        ++cache_[cacheBuffer].useCount;
        cache_[cacheBuffer].refBit = 1;
        return p.soundNumber;
    }
    int32_t PlayStreamingSound(int32_t, int32_t, int32_t, int32_t) override { return 0; }

    void UpdateChannels() override {
        for (int32_t c = 0; c < channelCount_; ++c) {
            DwsPlayRecord ask;
            ask.flags = plat::kDwsNumber;
            ask.soundNumber = uint16_t(channels_[c].handle);
            DwsPlayRecord got;
            plat::dws_DGetInfo(&ask, &got);
            // The test of the handle matters: Release leaves cacheBuffer in place, so releasing an
            // idle channel again would lower the use count of a buffer another channel may be
            // playing from.
            if (got.soundNumber == 0 && channels_[c].handle) Release(c);
        }
    }

    int32_t FindFreeChannel() override {
        for (int32_t c = 0; c < channelCount_; ++c)
            if (channels_[c].handle == 0) return c;
        return -1;
    }

    int32_t PlayWavFile(const char* path, int32_t priority, int32_t repeat) override {
        if (!IsReady()) return 0;
        // The whole file as the kit is given it: a regular one, of a size a sound can have.
        std::vector<uint8_t> bytes;
        if (!path || !plat::ReadPlainFile(path, kMaxWaveFileBytes, &bytes)) {
            lastError_ = kCsBadFileName;
            LOG_MSG(ReportError(path ? path : ""));
            return 0;
        }
        // Channels of sounds that have ended keep their handle until this poll; without it
        // FindFreeChannel would still see them as busy.
        UpdateChannels();
        const int32_t c = FindFreeChannel();
        if (c < 0) return Error(kCsAllChannelsBusy);
        // The bytes move into the channel's slot before their address is taken, since the kit is
        // given a pointer into them and the local vector ends with this call.
        files_[size_t(c)] = std::move(bytes);
        DwsPlayRecord& p = plays_[size_t(c)];
        p = DwsPlayRecord{};
        p.flags = plat::kDwsSound | plat::kDwsCount;
        p.sound = files_[size_t(c)].data();
        p.length = uint32_t(files_[size_t(c)].size());
        p.wave = true;
        p.count = repeat;
        // Just the low byte is kept, so 300 becomes 44 and -1 becomes 255; the channel stores the
        // same reduced value.
        p.priority = uint8_t(priority & 0xFF);
        channels_[c].priority = p.priority;
        if (!KitOk(plat::dws_DPlay(&p))) {
            // The slot must be empty again: Release takes a filled slot to mean a file sound, and
            // would then not lower the use count of a bank sound played later on this channel.
            files_[size_t(c)].clear();
            return Refused("In dws_DPlay", path);
        }
        channels_[c].handle = p.soundNumber;
        return p.soundNumber;
    }

    int32_t KillPlayingSound(int32_t handle) override {
        if (!Ready("CS_KillPlayingSound")) return 0;
        const int32_t c = FindChannelByHandle(handle);
        if (c < 0) return Error(kCsGeneric);
        plays_[size_t(c)].flags = plat::kDwsSound;
        if (!KitOk(plat::dws_DDiscard(handle)))
            return Refused("dwsDDiscard in CS_KillPlayingSound", "CS_KillPlayingSound");
        // Frees the channel at once, without waiting for the next UpdateChannels. If the kit
        // refuses the discard, the channel keeps its handle.
        Release(c);
        return 1;
    }

    int32_t StopAllSounds() override { return 0; }

    int32_t ChangeOverallVolume(int32_t volume, int32_t value) override {
        if (!Ready("CS_ChangeOverallVolume")) return 0;
        if (!KitOk(plat::dws_XDig(volume, value)))
            return Refused("dws_XDig failed in CS_ChangeOverallVolume", "CS_ChangeOverallVolume");
        return 1;
    }

    // Reports success without changing a level; the kit is only reached by the calls for the right
    // and left side.
    int32_t SetSoundVolume(int32_t, int32_t) override { return 1; }
    int32_t SetSoundRVolume(int32_t handle, int32_t value) override {
        return SetSide(handle, value, plat::kDwsRightVolume);
    }
    int32_t SetSoundLVolume(int32_t handle, int32_t value) override {
        return SetSide(handle, value, plat::kDwsLeftVolume);
    }

    // Changes each channel that holds the handle and returns the outcome of the last one. With no
    // match, or with handle 0, the result is 0 and lastError_ is left alone.
    int32_t SetSoundPitch(int32_t handle, int32_t value) override {
        if (!Ready("CS_SetSoundPitch")) return 0;
        int32_t result = 0;
        for (int32_t c = 0; c < channelCount_; ++c) {
            if (channels_[c].handle != handle || handle == 0) continue;
            DwsPlayRecord& p = plays_[size_t(c)];
            p.flags = plat::kDwsSound | plat::kDwsPitch;
            p.pitch = uint16_t(value);
            DwsPlayRecord out;
            result = KitOk(plat::dws_DSetInfo(&p, &out)) ? 1 : 0;
        }
        return result;
    }
    int32_t GetSoundRVolume(int32_t handle) override {
        return Query(handle, plat::kDwsRightVolume, "CS_GetSoundRVolume").rightVolume;
    }
    int32_t GetSoundLVolume(int32_t handle) override {
        return Query(handle, plat::kDwsLeftVolume, "CS_GetSoundLVolume").leftVolume;
    }
    int32_t GetSoundPitch(int32_t handle) override { return Query(handle, plat::kDwsPitch, "CS_GetSoundPitch").pitch; }

    int32_t UnPauseAllSounds() override {
        if (!Ready("CS_UnPauseAllSounds")) return 0;
        if (!KitOk(plat::dws_DUnPause()))
            return Refused("dwsDUnPause failed in CS_UnPauseAllSounds", "CS_UnPauseAllSounds");
        return 1;
    }
    int32_t PauseAllSounds() override {
        if (!Ready("CS_PauseAllSounds")) return 0;
        if (!KitOk(plat::dws_DPause())) return Refused("dwsDPause failed in CS_PauseAllSounds", "CS_PauseAllSounds");
        return 1;
    }
    int32_t StartDeferredSounds() override { return 0; }

    int32_t PlayMIDI(const char* path, int32_t repeat) override {
        if (!Ready("CS_PlayMIDI")) return 0;
        // A null path becomes an empty string, and one longer than the record's field is cut to
        // fit with its terminator.
        std::snprintf(midi_.path, sizeof midi_.path, "%s", path ? path : "");
        midi_.count = repeat;
        if (!KitOk(plat::dws_MPlay(&midi_))) return Refused("dws_MPlay failed in CS_PlayMIDI", "CS_PlayMIDI");
        return 1;
    }
    int32_t KillMIDI() override {
        if (!KitOk(plat::dws_MClear())) return Refused("dws_MClear During Kill", "CS_KillMIDI");
        return 1;
    }
    int32_t PauseMIDI() override { return 0; }
    int32_t ResumeMIDI() override { return 0; }
    int32_t SetMIDIVolume(int32_t) override { return 0; }
    int32_t GetMIDIVolume() override { return 0; }

    // The sounds play back to back on one channel. Each is queued behind the
    // one before it while that one plays, so at most two are in the kit at a
    // time: before the next but one goes in, the sound two back must be done.
    int32_t SequenceSounds(const int32_t* indexes, int32_t count, int32_t) override {
        if (!Ready("CS_SequenceSounds")) return 0;
        if (!indexes || count < 2) return Error(kCsGeneric);
        // All indexes are checked before the first sound starts, so a bad one late in the list
        // leaves nothing half played.
        for (int32_t k = 0; k < count; ++k)
            if (indexes[k] < 0 || indexes[k] >= soundCount_) return Error(kCsGeneric);
        UpdateChannels();
        const int32_t c = FindFreeChannel();
        if (c < 0) return Error(kCsAllChannelsBusy);
        // With sounds A, B and C: A starts alone, B is queued behind A's number, and then twoBack
        // is A and previous is B. For C the loop waits until A has ended, then queues C behind B.
        // The caller is blocked during these waits, but not for the end of the last two sounds.
        uint16_t twoBack = 0, previous = 0;   // the sound numbers
        int32_t previousBuffer = -1;
        int32_t result = 1;
        for (int32_t k = 0; k < count && result; ++k) {
            if (k >= 2 && !WaitForEnd(c, twoBack, indexes[k - 2])) {
                result = Error(kCsGeneric);
                break;
            }
            if (cacheMap_[indexes[k]] < 0 && !CS_LoadWavIntoBuffer(indexes[k])) {
                result = Error(kCsGeneric);
                break;
            }
            const int32_t b = cacheMap_[indexes[k]];
            cache_[b].freeWord = 0;
            DwsPlayRecord& p = plays_[size_t(c)];
            p = DwsPlayRecord{};
            p.flags = k == 0 ? plat::kDwsSound : plat::kDwsSound | plat::kDwsAfter;
            p.sound = cache_[b].data;
            p.length = entries_[indexes[k]].size;
            // The field works both ways: going in it names the sound to follow, and after the kit
            // accepts, it holds the new sound's own number, which is read below.
            p.soundNumber = previous;
            if (!KitOk(plat::dws_DPlay(&p))) {
                result = Refused("In dws_DPlay", "CS_SequenceSounds");
                break;
            }
            // The previous sound may still be playing when its buffer is marked free, but the next
            // pass waits for that sound's end before it loads anything. When a sound follows
            // itself, as in 5, 5, both share one buffer, which has to stay marked as taken.
            if (previousBuffer >= 0 && previousBuffer != b) cache_[previousBuffer].freeWord = 1;
            previousBuffer = b;
            twoBack = previous;
            previous = p.soundNumber;
            channels_[c].handle = p.soundNumber;
        }
        // The breaks above lead here too, so a sequence cut short leaves no buffer marked as
        // taken.
        for (int32_t b = 0; b < cacheCount_; ++b) cache_[b].freeWord = 1;
        return result;
    }

    // Adds a word for PlayString, matched with case; a word already in the table is refused and
    // its index stays as it was. Entries are not removed again. PlayString splits its text at
    // blanks, so only words without blanks can be matched.
    int32_t RegisterSoundString(const char* word, int32_t index) override {
        if (!word) return Error(kCsGeneric);
        for (int32_t k = 0; k < wordCount_; ++k)
            if (std::strcmp(words_[k].word, word) == 0) return Error(kCsGeneric);
        if (index < 0 || index >= soundCount_) return Error(kCsBadWavIndex);
        // The table's own bounds: 32 words of at most 31 characters.
        if (wordCount_ >= kWords || std::strlen(word) > size_t(kWordChars)) return Error(kCsGeneric);
        std::snprintf(words_[wordCount_].word, sizeof words_[wordCount_].word, "%s", word);
        words_[wordCount_].index = index;
        ++wordCount_;
        return 1;
    }

    // Looks up every word before anything plays, so one unknown word stops the whole text.
    int32_t PlayString(const char* text) override {
        if (!text) return Error(kCsGeneric);
        int32_t indexes[kWords];
        int32_t n = 0;
        for (const char* s = text; *s;) {
            while (IsBlank(*s)) ++s;
            if (!*s) break;
            const char* end = s;
            while (*end && !IsBlank(*end)) ++end;
            const size_t length = size_t(end - s);
            if (length > size_t(kWordChars) || n >= kWords) return Error(kCsGeneric);
            int32_t found = -1;
            // Lengths are compared first because the word in the text has no terminator of its
            // own; this keeps "two" from matching a registered "twotone".
            for (int32_t k = 0; k < wordCount_ && found < 0; ++k)
                if (std::strlen(words_[k].word) == length && std::memcmp(words_[k].word, s, length) == 0)
                    found = words_[k].index;
            if (found < 0) return Error(kCsWordNotInList);
            indexes[n++] = found;
            s = end;
        }
        // The sequence's result is not passed on: 1 means that all words were found, and a failure
        // to play shows in lastError_. A sequence needs at least two sounds.
        SequenceSounds(indexes, n, 0);
        return 1;
    }

    int32_t IsSoundDone(int32_t) override { return 0; }
    int32_t OnMIDINotify() override { return 0; }
    int32_t SignalSoundDone(int32_t) override { return 0; }
    int32_t RefillStream(int32_t) override { return 0; }
    int32_t NextTicket() override { return 0; }

    void ReleaseBackEnd() override {
        if (released_) return;
        released_ = true;
        // Readiness goes first, so methods that check it return before they index the vectors
        // emptied below. The kit is shut down before files_ is cleared, because its sounds may
        // still be reading those bytes.
        SetReady(false);
        // Also closes a device the detection opened for a set-up that failed later.
        plat::dws_Kill();
        files_.clear();
        plays_.clear();
    }

private:
    struct Word {
        int32_t index = 0;
        char word[kWordChars + 1] = {};
    };

    // The trace line of a kit refusal: the kit's name of its error, then the text.
    static void TraceKit(const char* what) {
        char line[256];
        std::snprintf(line, sizeof line, "%s: %s", DwsErrorName(plat::dws_ErrNo()), what);
        LOG_MSG(line);
    }
    // Logs two lines, the kit's error and then the engine's own report. lastError_ is set before
    // ReportError is called, as in every other place here that reports. The 0 returned lets
    // callers pass the refusal on in one statement.
    int32_t Refused(const char* what, const char* operation) {
        TraceKit(what);
        lastError_ = kCsGeneric;
        LOG_MSG(ReportError(operation ? operation : ""));
        return 0;
    }
    int32_t Fail(const char* what) {
        TraceKit(what);
        FreeTables();
        lastError_ = kCsInitFailed;
        LOG_MSG(ReportError("CS_InitSoundEngine"));
        return 0;
    }
    int32_t Error(int32_t code) {
        lastError_ = code;
        return 0;
    }
    bool Ready(const char* operation) {
        if (IsReady()) return true;
        lastError_ = kCsNotReady;
        LOG_MSG(ReportError(operation));
        return false;
    }
    // The channel's sound is gone: the file it played from goes, or its bank
    // sound's cache buffer is used once less.
    void Release(int32_t c) {
        SoundChannel& ch = channels_[c];
        ch.handle = 0;
        // The file slot is tested first because PlayWavFile does not set cacheBuffer: on a file
        // channel that index may be left from an earlier bank sound, whose count must not be
        // lowered.
        if (!files_[size_t(c)].empty()) {
            files_[size_t(c)] = {};
        } else if (ch.cacheBuffer >= 0 && ch.cacheBuffer < cacheCount_ && cache_[ch.cacheBuffer].useCount > 0) {
            --cache_[ch.cacheBuffer].useCount;
        }
    }
    int32_t SetSide(int32_t handle, int32_t value, uint32_t side) {
        const char* operation = side == plat::kDwsRightVolume ? "CS_SetSoundRVolume" : "CS_SetSoundLVolume";
        if (!Ready(operation)) return 0;
        const int32_t c = FindChannelByHandle(handle);
        if (c < 0) return Error(kCsBadSoundId);
        DwsPlayRecord& p = plays_[size_t(c)];
        // The flags name one side only, so the other side's level is not part of the request.
        p.flags = plat::kDwsNumber | side;
        // -1 stands for the kit's unity level; other values are cut to 16 bits.
        const uint16_t v = uint16_t(value == -1 ? plat::kDwsUnity : value);
        (side == plat::kDwsRightVolume ? p.rightVolume : p.leftVolume) = v;
        DwsPlayRecord out;
        if (!KitOk(plat::dws_DSetInfo(&p, &out))) {
            TraceKit("dws_DSetInfo failed in CS_SetSoundVolume");
            return Error(kCsBadVolume);
        }
        return 1;
    }
    // The kit's record of the sound on the channels with the handle (the
    // last of them), an empty one when none holds it.
    DwsPlayRecord Query(int32_t handle, uint32_t what, const char* operation) {
        DwsPlayRecord got;
        // Cleared by hand so that the getters answer 0 when the engine is not ready or no channel
        // matches, whatever values a new record starts with.
        got.leftVolume = got.rightVolume = got.pitch = 0;
        if (!Ready(operation)) return got;
        for (int32_t c = 0; c < channelCount_; ++c) {
            if (channels_[c].handle != handle || handle == 0) continue;
            // A copy is asked with, so the flags in the channel's own record stay unchanged.
            DwsPlayRecord ask = plays_[size_t(c)];
            ask.flags = plat::kDwsSound | what;
            plat::dws_DGetInfo(&ask, &got);
        }
        return got;
    }
    // Asks the kit until the sound has finished, copying its answers into the
    // channel; false when the kit refuses, or the sound runs far past its
    // length (the device held or gone).
    bool WaitForEnd(int32_t c, uint16_t number, int32_t index) {
        plat::AudioFormat format;
        if (!plat::AudioFormatForQuality(qualityCode_, &format)) return false;
        // The product is formed in 64 bits, as a size above 4294967 bytes times 1000 would
        // overflow 32. For 44100 bytes at 22050 bytes per second the length is 2000 ms, so with
        // the slack the wait gives up after 7 seconds.
        const auto length = std::chrono::milliseconds(uint64_t(entries_[index].size) * 1000 / format.BytesPerSecond());
        // The limit counts from this call and not from the sound's start, and the steady clock
        // keeps changes of the system time out of it.
        const auto until = std::chrono::steady_clock::now() + length + kSequenceSlack;
        for (;;) {
            DwsPlayRecord ask;
            ask.flags = plat::kDwsNumber;
            ask.soundNumber = number;
            DwsPlayRecord got;
            if (!KitOk(plat::dws_DGetInfo(&ask, &got))) return false;
            plays_[size_t(c)] = got;
            // Sound number 0 is the kit's answer for a finished sound, so the handle drops to 0
            // here until SequenceSounds stores the next one.
            channels_[c].handle = got.soundNumber;
            if (got.soundNumber == 0) return true;
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(kSequencePoll);
        }
    }
    plat::DwsDetectRecord hardware_;
    plat::DwsIdeal ideal_;
    plat::DwsMidiRecord midi_;
    // Set once and never cleared, so an engine object serves for a single set-up and release.
    bool released_ = false;
    std::vector<DwsPlayRecord> plays_;
    // A filled entry also tells Release that the channel plays a file and not a cache buffer.
    std::vector<std::vector<uint8_t>> files_;
    Word words_[kWords];
    int32_t wordCount_ = 0;
};

}  // namespace

// Gives null when there is no memory for the object, so the caller has to test the result; it also
// owns the engine and must delete it.
CSoundEngine* NewDiamondWareEngine() { return new (std::nothrow) CDWSSound(); }
