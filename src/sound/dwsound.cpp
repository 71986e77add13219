#include "sound/dwsound.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "core/files.h"
#include "core/log.h"
#include "platform/library.h"
#include "platform/platform.h"

// ---- The loader ------------------------------------------------------------------

namespace {

enum Entry : int {
    kErrNo, kDetectHardWare, kInit, kKill, kXDig, kDPlay, kDSetInfo, kDGetInfo, kDGetRateFromDWD, kDDiscard,
    kDDiscardAO, kDClear, kDPause, kDUnPause, kWAV2DWD, kMPlay, kMSongStatus, kMClear, kMPause, kMUnPause,
    kUpdate, kEntryCount
};
constexpr const char* kEntryNames[kEntryCount] = {
    "dws_ErrNo",   "dws_DetectHardWare", "dws_Init",     "dws_Kill",       "dws_XDig",    "dws_DPlay",
    "dws_DSetInfo", "dws_DGetInfo",      "dws_DGetRateFromDWD", "dws_DDiscard", "dws_DDiscardAO", "dws_DClear",
    "dws_DPause",  "dws_DUnPause",       "dws_WAV2DWD",  "dws_MPlay",      "dws_MSongStatus", "dws_MClear",
    "dws_MPause",  "dws_MUnPause",       "dws_Update"};

// The kit's own "not supported", which the loader reports for a missing library.
constexpr int32_t kDwsNotSupported = 3;

struct Loader {
    bool tried = false;
    void* library = nullptr;
    void* entries[kEntryCount] = {};
};
Loader g_loader;

// The entry point, loading the library at the first call; null when the
// library or any entry point is missing.
template <class F>
F Kit(Entry e) {
    if (!g_loader.tried) {
        g_loader.tried = true;
        g_loader.library = plat::OpenSharedLibrary(DwsLibraryName());
        bool complete = g_loader.library != nullptr;
        for (int k = 0; complete && k < kEntryCount; ++k) {
            g_loader.entries[k] = plat::SharedLibrarySymbol(g_loader.library, kEntryNames[k]);
            complete = g_loader.entries[k] != nullptr;
        }
        if (!complete) {
            plat::CloseSharedLibrary(g_loader.library);
            g_loader = Loader{};
            g_loader.tried = true;
        }
    }
    return reinterpret_cast<F>(g_loader.entries[e]);
}

template <class... A>
int32_t CallKit(Entry e, A... a) {
    using Fn = int32_t (*)(A...);
    Fn f = Kit<Fn>(e);
    return f ? f(a...) : 0;
}

}  // namespace

const char* DwsLibraryName() { return "DWSW32.DLL"; }

void DwsResetForTests() {
    plat::CloseSharedLibrary(g_loader.library);
    g_loader = Loader{};
}
KEZ_REGISTER_TEST_RESET(g_dwsResetRegistered, Sound, &DwsResetForTests);

int32_t dws_ErrNo() {
    using Fn = int32_t (*)();
    Fn f = Kit<Fn>(kErrNo);
    return f ? f() : kDwsNotSupported;
}
int32_t dws_DetectHardWare(DwsDetectRecord* hardware) { return CallKit(kDetectHardWare, hardware); }
int32_t dws_Init(DwsDetectRecord* hardware, DwsIdeal* ideal) { return CallKit(kInit, hardware, ideal); }
int32_t dws_Kill() { return CallKit(kKill); }
int32_t dws_XDig(int32_t left, int32_t right) { return CallKit(kXDig, left, right); }
int32_t dws_DPlay(DwsPlayRecord* play) { return CallKit(kDPlay, play); }
int32_t dws_DSetInfo(DwsPlayRecord* in, DwsPlayRecord* out) { return CallKit(kDSetInfo, in, out); }
int32_t dws_DGetInfo(DwsPlayRecord* in, DwsPlayRecord* out) { return CallKit(kDGetInfo, in, out); }
int32_t dws_DGetRateFromDWD(const uint8_t* sound, int32_t* rate) { return CallKit(kDGetRateFromDWD, sound, rate); }
int32_t dws_DDiscard(int32_t soundNumber) { return CallKit(kDDiscard, soundNumber); }
int32_t dws_DDiscardAO(const uint8_t* sound) { return CallKit(kDDiscardAO, sound); }
int32_t dws_DClear() { return CallKit(kDClear); }
int32_t dws_DPause() { return CallKit(kDPause); }
int32_t dws_DUnPause() { return CallKit(kDUnPause); }
int32_t dws_WAV2DWD(const uint8_t* wave, int32_t* length, uint8_t* out) { return CallKit(kWAV2DWD, wave, length, out); }
int32_t dws_MPlay(DwsMidiRecord* song) { return CallKit(kMPlay, song); }
int32_t dws_MSongStatus(int32_t* status) { return CallKit(kMSongStatus, status); }
int32_t dws_MClear() { return CallKit(kMClear); }
int32_t dws_MPause() { return CallKit(kMPause); }
int32_t dws_MUnPause() { return CallKit(kMUnPause); }
int32_t dws_Update() { return CallKit(kUpdate); }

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
    return "";
}

// ---- The back end ---------------------------------------------------------------------

namespace {

constexpr uint32_t kBit(int n) { return 1u << n; }
constexpr int32_t kWords = 32;
constexpr int32_t kWordChars = 31;
// How long a spoken sequence waits for one sound to end.
constexpr auto kSequenceWait = std::chrono::seconds(10);

bool KitOk(int32_t r) { return (r & 0xFFFF) != 0; }

class CDWSSound : public CSoundEngine {
public:
    ~CDWSSound() override { ReleaseBackEnd(); }

    int32_t InitSoundEngine(const char* bankName, int32_t maxWaveSize, int32_t cacheBuffers, int32_t channels,
                            int32_t qualityCode, int32_t queueLength, plat::Wnd window) override {
        if (!CSoundEngine::InitSoundEngine(bankName, maxWaveSize, cacheBuffers, channels, qualityCode, queueLength,
                                           window))
            return 0;
        plays_.assign(size_t(channelCount_), DwsPlayRecord{});
        files_.assign(size_t(channelCount_), {});
        if (!KitOk(dws_DetectHardWare(&hardware_))) return Fail("DetectHardware failed");
        ideal_ = {0, 16, qualityCode, channels};
        if (!KitOk(dws_Init(&hardware_, &ideal_))) return Fail("dws_Init failed");
        initted_ = true;
        SetReady(true);
        return 1;
    }

    int32_t PlayOnChannel(int32_t index, int32_t channel, int32_t cacheBuffer, int32_t repeat) override {
        if (!Ready("CS_PlaySound")) return 0;
        DwsPlayRecord& p = plays_[size_t(channel)];
        p = DwsPlayRecord{};
        p.flags = kBit(31) | kBit(30);
        p.sound = cache_[cacheBuffer].data;
        p.count = repeat;
        if (!KitOk(dws_DPlay(&p))) return Refused("In dws_DPlay", "CS_PlaySound");
        SoundChannel& ch = channels_[channel];
        ch.handle = p.soundNumber;
        ch.soundIndex = index;
        ch.cacheBuffer = cacheBuffer;
        ++cache_[cacheBuffer].useCount;
        cache_[cacheBuffer].refBit = 1;
        return p.soundNumber;
    }
    int32_t PlayStreamingSound(int32_t, int32_t, int32_t, int32_t) override { return 0; }

    void UpdateChannels() override {
        for (int32_t c = 0; c < channelCount_; ++c) {
            SoundChannel& ch = channels_[c];
            DwsPlayRecord ask{};
            ask.flags = kBit(27);
            ask.soundNumber = uint16_t(ch.handle);
            DwsPlayRecord got{};
            dws_DGetInfo(&ask, &got);
            if (got.soundNumber == 0 && ch.handle) Release(c);
        }
    }

    int32_t FindFreeChannel() override {
        for (int32_t c = 0; c < channelCount_; ++c)
            if (channels_[c].handle == 0) return c;
        return -1;
    }

    int32_t PlayWavFile(const char* path, int32_t priority, int32_t repeat) override {
        if (!IsReady()) return 0;
        std::vector<uint8_t> bytes;
        if (!ReadWhole(path, &bytes)) {
            lastError_ = kCsBadFileName;
            LOG_MSG(ReportError(path));
            return 0;
        }
        UpdateChannels();
        const int32_t c = FindFreeChannel();
        if (c < 0) {
            lastError_ = kCsAllChannelsBusy;
            return 0;
        }
        files_[size_t(c)] = std::move(bytes);
        DwsPlayRecord& p = plays_[size_t(c)];
        p = DwsPlayRecord{};
        p.flags = kBit(31) | kBit(30);
        p.sound = files_[size_t(c)].data();
        p.count = repeat;
        channels_[c].priority = uint8_t(priority);
        if (!KitOk(dws_DPlay(&p))) {
            files_[size_t(c)].clear();
            return Refused("In dws_DPlay", path);
        }
        channels_[c].handle = p.soundNumber;
        return p.soundNumber;
    }

    int32_t KillPlayingSound(int32_t handle) override {
        if (!Ready("CS_KillPlayingSound")) return 0;
        const int32_t c = FindChannelByHandle(handle);
        if (c < 0 || handle == 0) {
            lastError_ = kCsGeneric;
            return 0;
        }
        plays_[size_t(c)].flags = kBit(31);
        if (!KitOk(dws_DDiscard(handle))) return Refused("dwsDDiscard in CS_KillPlayingSound", "CS_KillPlayingSound");
        Release(c);
        return 1;
    }

    int32_t StopAllSounds() override { return 0; }

    int32_t ChangeOverallVolume(int32_t volume, int32_t value) override {
        if (!Ready("CS_ChangeOverallVolume")) return 0;
        if (!KitOk(dws_XDig(volume, value)))
            return Refused("dws_XDig failed in CS_ChangeOverallVolume", "CS_ChangeOverallVolume");
        return 1;
    }

    int32_t SetSoundVolume(int32_t, int32_t) override { return 1; }
    int32_t SetSoundRVolume(int32_t handle, int32_t value) override { return SetSide(handle, value, kBit(25)); }
    int32_t SetSoundLVolume(int32_t handle, int32_t value) override { return SetSide(handle, value, kBit(26)); }

    int32_t SetSoundPitch(int32_t handle, int32_t value) override {
        if (!Ready("CS_SetSoundPitch")) return 0;
        int32_t result = 0;
        for (int32_t c = 0; c < channelCount_; ++c) {
            if (channels_[c].handle != handle || handle == 0) continue;
            DwsPlayRecord& p = plays_[size_t(c)];
            p.flags = kBit(31) | kBit(24);
            p.pitch = uint16_t(value);
            DwsPlayRecord out{};
            result = dws_DSetInfo(&p, &out);
        }
        return result;
    }
    int32_t GetSoundRVolume(int32_t handle) override { return Query(handle, kBit(25), "CS_GetSoundRVolume"); }
    int32_t GetSoundLVolume(int32_t handle) override { return Query(handle, kBit(26), "CS_GetSoundLVolume"); }
    int32_t GetSoundPitch(int32_t handle) override { return Query(handle, kBit(24), "CS_GetSoundPitch"); }

    int32_t UnPauseAllSounds() override {
        if (!Ready("CS_UnPauseAllSounds")) return 0;
        if (!KitOk(dws_DUnPause())) return Refused("dwsDUnPause failed in CS_UnPauseAllSounds", "CS_UnPauseAllSounds");
        return 1;
    }
    int32_t PauseAllSounds() override {
        if (!Ready("CS_PauseAllSounds")) return 0;
        if (!KitOk(dws_DPause())) return Refused("dwsDPause failed in CS_PauseAllSounds", "CS_PauseAllSounds");
        return 1;
    }
    int32_t StartDeferredSounds() override { return 0; }

    int32_t PlayMIDI(const char* path, int32_t repeat) override {
        if (!Ready("CS_PlayMIDI")) return 0;
        std::snprintf(midi_.path, sizeof midi_.path, "%s", path ? path : "");
        midi_.count = repeat;
        if (!KitOk(dws_MPlay(&midi_))) return Refused("dws_MPlay failed in CS_PlayMIDI", "CS_PlayMIDI");
        return 1;
    }
    int32_t KillMIDI() override {
        if (!KitOk(dws_MClear())) return Refused("dws_MClear During Kill", "CS_KillMIDI");
        return 1;
    }
    int32_t PauseMIDI() override { return 0; }
    int32_t ResumeMIDI() override { return 0; }
    int32_t SetMIDIVolume(int32_t) override { return 0; }
    int32_t GetMIDIVolume() override { return 0; }

    int32_t SequenceSounds(const int32_t* indexes, int32_t count, int32_t) override {
        if (!Ready("CS_SequenceSounds")) return 0;
        if (!indexes || count < 2) return Error(kCsGeneric);
        for (int32_t k = 0; k < count; ++k)
            if (indexes[k] < 0 || indexes[k] >= soundCount_) return Error(kCsGeneric);
        UpdateChannels();
        const int32_t c = FindFreeChannel();
        if (c < 0) return Error(kCsAllChannelsBusy);
        int32_t previous = -1;
        int32_t previousNumber = 0;
        int32_t result = 1;
        for (int32_t k = 0; k < count && result; ++k) {
            if (k >= 2 && !WaitForEnd(c, previousNumber)) result = Error(kCsGeneric);
            if (!result) break;
            if (cacheMap_[indexes[k]] < 0 && !CS_LoadWavIntoBuffer(indexes[k])) {
                result = Error(kCsGeneric);
                break;
            }
            const int32_t b = cacheMap_[indexes[k]];
            cache_[b].freeWord = 0;
            DwsPlayRecord& p = plays_[size_t(c)];
            p = DwsPlayRecord{};
            p.flags = k == 0 ? kBit(31) : kBit(31) | kBit(28);
            p.sound = cache_[b].data;
            if (k > 0) p.soundNumber = uint16_t(previousNumber);
            if (!KitOk(dws_DPlay(&p))) {
                result = Error(kCsGeneric);
                break;
            }
            if (previous >= 0) cache_[previous].freeWord = 1;
            previous = b;
            previousNumber = p.soundNumber;
            channels_[c].handle = p.soundNumber;
        }
        for (int32_t b = 0; b < cacheCount_; ++b) cache_[b].freeWord = 1;
        return result;
    }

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

    int32_t PlayString(const char* text) override {
        if (!text) return Error(kCsGeneric);
        int32_t indexes[kWords];
        int32_t n = 0;
        const char* s = text;
        while (*s) {
            while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r' || *s == '\v' || *s == '\f') ++s;
            if (!*s) break;
            const char* end = s;
            while (*end && !(*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r' || *end == '\v' || *end == '\f'))
                ++end;
            const size_t length = size_t(end - s);
            if (length > size_t(kWordChars) || n >= kWords) return Error(kCsGeneric);
            int32_t found = -1;
            for (int32_t k = 0; k < wordCount_ && found < 0; ++k)
                if (std::strlen(words_[k].word) == length && std::memcmp(words_[k].word, s, length) == 0)
                    found = words_[k].index;
            if (found < 0) return Error(kCsWordNotInList);
            indexes[n++] = found;
            s = end;
        }
        SequenceSounds(indexes, n, 0);
        return 1;
    }

    int32_t IsSoundDone(int32_t) override { return 0; }
    int32_t OnMIDINotify() override { return 0; }
    int32_t SignalSoundDone(int32_t) override { return 0; }
    int32_t RefillStream(int32_t) override { return 0; }
    int32_t NextTicket() override { return 0; }

    void ReleaseBackEnd() override {
        SetReady(false);
        if (initted_) dws_Kill();
        initted_ = false;
        files_.clear();
        plays_.clear();
    }

private:
    struct Word {
        int32_t index = 0;
        char word[kWordChars + 1] = {};
    };

    // A kit refusal: the trace line with the kit's error name, the error set.
    int32_t Refused(const char* what, const char* operation) {
        char line[256];
        std::snprintf(line, sizeof line, "%s: %s", DwsErrorName(dws_ErrNo()), what);
        LOG_MSG(line);
        lastError_ = kCsGeneric;
        LOG_MSG(ReportError(operation));
        return 0;
    }
    int32_t Fail(const char* what) {
        LOG_MSG(what);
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
    void Release(int32_t c) {
        SoundChannel& ch = channels_[c];
        ch.handle = 0;
        if (!files_[size_t(c)].empty()) {
            files_[size_t(c)].clear();
        } else if (ch.cacheBuffer >= 0 && ch.cacheBuffer < cacheCount_ && cache_[ch.cacheBuffer].useCount > 0) {
            --cache_[ch.cacheBuffer].useCount;
        }
    }
    int32_t SetSide(int32_t handle, int32_t value, uint32_t side) {
        if (!Ready("CS_SetSoundVolume")) return 0;
        const int32_t c = FindChannelByHandle(handle);
        if (c < 0 || handle == 0) return Error(kCsBadSoundId);
        DwsPlayRecord& p = plays_[size_t(c)];
        p.flags = kBit(27) | side;
        const uint16_t v = uint16_t(value == -1 ? 256 : value);
        if (side == kBit(25))
            p.rightVolume = v;
        else
            p.leftVolume = v;
        DwsPlayRecord out{};
        if (!KitOk(dws_DSetInfo(&p, &out))) {
            LOG_MSG("dws_DSetInfo failed in CS_SetSoundVolume");
            return Error(kCsBadVolume);
        }
        return 1;
    }
    int32_t Query(int32_t handle, uint32_t what, const char* operation) {
        if (!Ready(operation)) return 0;
        int32_t result = 0;
        for (int32_t c = 0; c < channelCount_; ++c) {
            if (channels_[c].handle != handle || handle == 0) continue;
            DwsPlayRecord ask = plays_[size_t(c)];
            ask.flags = kBit(31) | what;
            DwsPlayRecord got{};
            result = dws_DGetInfo(&ask, &got);
        }
        return result;
    }
    // Asks the kit until the sound has ended, for at most kSequenceWait.
    bool WaitForEnd(int32_t c, int32_t number) {
        const auto until = std::chrono::steady_clock::now() + kSequenceWait;
        for (;;) {
            DwsPlayRecord ask{};
            ask.flags = kBit(27);
            ask.soundNumber = uint16_t(number);
            DwsPlayRecord got{};
            if (!KitOk(dws_DGetInfo(&ask, &got))) return false;
            plays_[size_t(c)] = got;
            channels_[c].handle = got.soundNumber;
            if (got.soundNumber == 0) return true;
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    static bool ReadWhole(const char* path, std::vector<uint8_t>* out) {
        if (!path) return false;
        std::FILE* f = CoreOpenTextFile(path);
        if (!f) return false;
        uint8_t block[4096];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, f)) > 0) out->insert(out->end(), block, block + n);
        const bool ok = !std::ferror(f);
        std::fclose(f);
        return ok && !out->empty();
    }

    DwsDetectRecord hardware_;
    DwsIdeal ideal_;
    DwsMidiRecord midi_;
    bool initted_ = false;
    std::vector<DwsPlayRecord> plays_;
    std::vector<std::vector<uint8_t>> files_;
    Word words_[kWords];
    int32_t wordCount_ = 0;
};

}  // namespace

CSoundEngine* NewDiamondWareEngine() { return new CDWSSound(); }
