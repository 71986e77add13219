// The engine's own part: the bank and its checks, the wave cache with its
// clock, the deferred and priority queues, the error texts, and the flat CS_
// functions that reach the one engine under its lock.
#include "sound/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/dataroot.h"
#include "core/files.h"
#include "core/log.h"
#include "sound/ambient.h"
#include "sound/dwsound.h"
#include "sound/voices.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

// Set by CS_InitSoundEngine before the set-up runs and cleared by CS_CloseSoundEngine. It may
// point to an engine whose set-up failed, so a non-null pointer does not mean sound works;
// IsReady() tells that.
CSoundEngine* g_engine = nullptr;
// The mission theme chains its next piece from the end of the last one.
SoundDoneCallback g_doneCallback = OnThemeSoundDone;
// The clock hand of the cache: kept from call to call and from engine to engine.
int32_t g_cacheCursor = 0;

constexpr int32_t kSoundsFolder = 19;
constexpr int32_t kMidiFolder = 22;

// Indexed by the SoundError codes, so the order must follow that enum. ReportError uses each text
// as a printf format with one string argument, so an entry needs exactly one %s.
const char* const kErrorTexts[] = {
    "CS: Undefined (%s).",
    "CS: Nothing wrong (%s).",
    "CS: Generic error (%s).",
    "CS: Invalid file name (%s).",
    "CS: Can't read header (%s).",
    "CS: Out of memory (%s).",
    "CS: Wav too large to fit into buffer (%s).",
    "CS: Invalid Wav index (%s).",
    "CS: Init sound failed (%s).",
    "CS: All channels are in use right now (%s).",
    "CS: Invalid sound ID (%s).",
    "CS: Invalid sound volume change (%s).",
    "CS: Sound engine not initialized yet (%s).",
    "CS: Sound priority is out of bounds (%s).",
    "CS: The word is not in the list (%s).",
};

// Reads a little-endian number byte by byte, so neither the alignment of p nor the machine's byte
// order matters: the bytes 10 27 00 00 (hex) give 10,000.
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A bank that cannot be used is said once; the program then runs silently.
void SayBankRefused(const DataFile& bank) {
    const std::string text = "The sound bank cannot be read\n" + bank.Refusal() + ".\nThe game goes on without sound.";
    LogErr(text.c_str(), __FILE__, __LINE__);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The loop stops at the end of the shorter string, and the last comparison then holds only if both
// ended there: "gun" against "GUNS" compares 0 with 'S' and fails. Only the letters A to Z are
// folded.
bool EqualIgnoreCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (LowerAscii(*a) != LowerAscii(*b)) return false;
    return *a == *b;
}

}  // namespace

// ---- Construction and set-up ------------------------------------------------------

CSoundEngine::CSoundEngine() = default;

// Also cleans up after a set-up that failed half way. Shutdown leaves null pointers and bankFd_ at
// -1, so nothing is released twice when it ran first; entries_ is released only here.
CSoundEngine::~CSoundEngine() {
    FreeTables();
    delete[] entries_;
    delete[] queue_;
    if (bankFd_ >= 0) plat::FileClose(bankFd_);
}

// The text is itself a printf format and may use one %s, for the operation. The result is cut at
// 255 characters.
void CSoundEngine::Trace(const char* text, const char* operation) {
    char line[256];
    std::snprintf(line, sizeof line, text, operation);
    LOG_MSG(line);
}

// Checks the sizes, opens the bank, reads its table of sounds, then makes the channels, cache, map
// and queue. Each failure sets lastError_ before ReportError builds the log line from it. ready_
// is not raised here, so WithEngine keeps turning calls away until a back end calls
// SetReady(true).
int32_t CSoundEngine::InitSoundEngine(const char* bankName, int32_t maxWaveSize, int32_t cacheBuffers,
                                      int32_t channels, int32_t qualityCode, int32_t queueLength, plat::Wnd window) {
    lastError_ = kCsOk;
    // Sizes a caller could get wrong are refused before anything is made.
    if (maxWaveSize < 4 || cacheBuffers < 1 || cacheBuffers > 64 || channels < 1 || channels > 10 ||
        queueLength < 0 || queueLength > 4096) {
        lastError_ = kCsInitFailed;
        return 0;
    }
    cacheCount_ = cacheBuffers;
    channelCount_ = channels;
    maxWaveSize_ = uint32_t(maxWaveSize);
    qualityCode_ = qualityCode;
    window_ = window;
    midiRepeats_ = 0;
    overallVolume_ = 100;
    midiVolume_ = 100;

    DataFile bank(bankName ? bankName : "", kSoundsFolder);
    const std::string& path = bank.path();
    // The file is opened inside the condition, and only when the bank was found. A file that was
    // found but did not open gets the platform's reason added to its refusal.
    if (!bank.found() || (bankFd_ = plat::FileOpen(path, plat::FileAccess::Read)) < 0) {
        if (bank.found()) bank.Refuse(plat::FileErrorText());
        lastError_ = kCsBadFileName;
        LOG_MSG(ReportError(bank.shown().c_str()));
        SayBankRefused(bank);
        return 0;
    }
    // Seeking to the end gives the file's size, which the checks on the header and on each sound's
    // data are measured against.
    bankSize_ = plat::FileSeek(bankFd_, 0, 2);
    // The count first, then only the entries it names: a bank's header is
    // sized for 2,048 sounds, most of it unused.
    std::string damage;
    uint8_t countBytes[4] = {};
    bool ok = bankSize_ >= kBankHeaderBytes && plat::FileSeek(bankFd_, kBankCountOffset, 0) == kBankCountOffset &&
              plat::FileRead(bankFd_, countBytes, 4) == 4;
    if (!ok) damage = "shorter than its table of sounds";
    const uint32_t count = ok ? Get32(countBytes) : 0;
    if (ok && (count == 0 || count > uint32_t(kBankEntries))) {
        ok = false;
        damage = count == 0 ? "it holds no sound" : "its count of sounds is beyond the table";
    }
    soundCount_ = ok ? int32_t(count) : 0;
    // At least one entry is allocated even for a damaged bank, so a null entries_ can only mean
    // that memory ran out. The failure branch below relies on this to choose its error code.
    entries_ = new (std::nothrow) SoundBankEntry[size_t(std::max(soundCount_, 1))];
    if (!entries_) ok = false;
    // Reading the count left the file position behind the table, so it goes back to the first
    // entry.
    ok = ok && plat::FileSeek(bankFd_, 0, 0) == 0;
    // The entries are read a block at a time, through a buffer on the stack.
    constexpr int32_t kBlockEntries = 32;
    uint8_t block[kBlockEntries * kBankEntryBytes];
    for (int32_t first = 0; ok && first < soundCount_; first += kBlockEntries) {
        // The last block may be short: a bank of 70 sounds is read as 32, 32 and 6 entries.
        const int32_t n = std::min(kBlockEntries, soundCount_ - first);
        ok = plat::FileRead(bankFd_, block, int64_t(n) * kBankEntryBytes) == int64_t(n) * kBankEntryBytes;
        if (!ok) damage = "its table of sounds cannot be read";
        for (int32_t k = 0; ok && k < n; ++k) {
            // An entry is 140 bytes: the size at 0, the offset at 4, the name in the 128 bytes
            // from 8, and the stream flag at 136.
            const uint8_t* e = block + k * kBankEntryBytes;
            SoundBankEntry& entry = entries_[first + k];
            entry.size = Get32(e);
            entry.offset = Get32(e + 4);
            entry.stream = Get32(e + 136);
            const void* end = std::memchr(e + 8, 0, kBankNameBytes);
            // A name must end inside its field; a sound's data must lie in the file.
            if (!end) {
                ok = false;
                damage = "the name of sound " + std::to_string(first + k + 1) + " does not end in its field";
            } else {
                // Copies the name with its terminator, at most 128 bytes. What follows it in
                // entry.name stays uninitialised, so the name must be read as a string and not as
                // a whole array.
                std::memcpy(entry.name, e + 8, size_t(static_cast<const uint8_t*>(end) - (e + 8)) + 1);
            }
            // The sum is made in 64 bits because two large 32-bit values could wrap round to a
            // small one and pass. Entries with the stream flag set are not held to this check.
            if (ok && !entry.stream && int64_t(entry.offset) + int64_t(entry.size) > bankSize_) {
                ok = false;
                damage = "sound " + std::to_string(first + k + 1) + " lies beyond the end of the file";
            }
        }
    }
    if (!ok) {
        plat::FileClose(bankFd_);
        // With the descriptor at -1, neither Shutdown nor the destructor closes the file a second
        // time.
        bankFd_ = -1;
        soundCount_ = 0;
        lastError_ = entries_ ? kCsBadHeader : kCsNoMemory;
        LOG_MSG(ReportError(bank.shown().c_str()));
        if (entries_) {
            bank.Refuse(damage);
            SayBankRefused(bank);
        }
        return 0;
    }

    channels_ = new (std::nothrow) SoundChannel[size_t(channelCount_)];
    cache_ = new (std::nothrow) CacheBuffer[size_t(cacheCount_)];
    bool allocated = channels_ && cache_;
    for (int32_t c = 0; allocated && c < channelCount_; ++c) {
        channels_[c].streamSize = maxWaveSize_;
        // The lower limit of 4 on maxWaveSize keeps a quarter at one byte or more. The division
        // rounds down: 10,003 gives 2,500.
        channels_[c].quarter = maxWaveSize_ / 4;
    }
    // The loop ends at the first buffer that cannot be had. The later ones keep their null data,
    // so FreeTables releases just those that were allocated.
    for (int32_t b = 0; allocated && b < cacheCount_; ++b) {
        cache_[b].data = static_cast<uint8_t*>(CORE_ALLOC_PTR(GMEM_FIXED, int32_t(maxWaveSize_)));
        if (!cache_[b].data) allocated = false;
    }
    if (allocated) {
        cacheMap_ = static_cast<int32_t*>(CORE_ALLOC_PTR(GMEM_FIXED, int32_t(sizeof(int32_t)) * std::max(soundCount_, 1)));
        allocated = cacheMap_ != nullptr;
        // -1 marks a sound that is not cached; PlaySound and QueueDeferredSound load it on first
        // use.
        for (int32_t i = 0; allocated && i < soundCount_; ++i) cacheMap_[i] = -1;
    }
    if (allocated) {
        // A queue length of 0 still gets an array, so null means out of memory. CS_AddSoundToQ
        // then refuses every sound, because queueUsed_ (0) is not below queueLength_ (0).
        queue_ = new (std::nothrow) SoundQueueEntry[size_t(std::max(queueLength, 1))];
        allocated = queue_ != nullptr;
        queueLength_ = queueLength;
        queueUsed_ = 0;
    }
    if (!allocated) {
        // The bank file and entries_ are kept here; Shutdown closes the file, and the destructor
        // releases the entries.
        FreeTables();
        lastError_ = kCsNoMemory;
        LOG_MSG(ReportError("CS_InitSoundEngine"));
        return 0;
    }
    deferredPending_ = 0;
    return 1;
}

// Can be called more than once, since each pointer is cleared after its release. The cache data
// and the map come from CORE_ALLOC_PTR and must go back through CORE_FREE_PTR, while the arrays of
// objects need delete[]. cacheCount_ must still be the count the cache was made with.
void CSoundEngine::FreeTables() {
    if (cache_) {
        for (int32_t b = 0; b < cacheCount_; ++b)
            if (cache_[b].data) CORE_FREE_PTR(cache_[b].data);
        delete[] cache_;
        cache_ = nullptr;
    }
    delete[] channels_;
    channels_ = nullptr;
    if (cacheMap_) CORE_FREE_PTR(cacheMap_);
    cacheMap_ = nullptr;
}

// Called under the lock once the back end's threads have stopped. Ready is cleared first, so new
// calls are turned away. ReleaseBackEnd must come before FreeTables, because the back end's
// buffers are reached through the channels.
int32_t CSoundEngine::Shutdown() {
    SetReady(false);
    KillMIDI();
    if (bankFd_ >= 0) plat::FileClose(bankFd_);
    bankFd_ = -1;
    ReleaseBackEnd();
    FreeTables();
    delete[] queue_;
    queue_ = nullptr;
    return 1;
}

// ---- Playing ------------------------------------------------------------------------

int32_t CSoundEngine::PlaySound(int32_t soundId, int32_t priority, int32_t repeat) {
    lastError_ = kCsOk;
    if (!IsReady()) {
        lastError_ = kCsNotReady;
        return 0;
    }
    UpdateChannels();
    // Sound ids count from 1 and the tables from 0. An id of 0, which is what FindSoundByName
    // gives for an unknown name, becomes -1 and is refused.
    const int32_t i = soundId - 1;
    if (i < 0 || i >= soundCount_) {
        lastError_ = kCsBadWavIndex;
        return 0;
    }
    // Only the low eight bits are kept, so 300 becomes 44. QueueDeferredSound refuses such a value
    // instead.
    const uint8_t prio = uint8_t(priority & 0xFF);
    const int32_t c = FindFreeChannel();
    if (c < 0) {
        LOG_MSG("Queuing a sound!! (CS_PlaySound)");
        return 0;
    }
    int32_t handle = 0;
    if (entries_[i].stream) {
        handle = PlayStreamingSound(i, c, 0, repeat);
    } else {
        // Only a sound not yet in the cache is read from the bank. A failed load reports
        // kCsGeneric, which replaces the closer reason that the loader had set.
        if (cacheMap_[i] == -1 && !CS_LoadWavIntoBuffer(i)) {
            lastError_ = kCsGeneric;
            return 0;
        }
        channels_[c].cacheBuffer = cacheMap_[i];
        handle = PlayOnChannel(i, c, cacheMap_[i], repeat);
    }
    // Stored even when it is 0, so that the channel does not keep the handle of the sound before
    // it and FindChannelByHandle cannot match a sound that failed to start. The priority, index
    // and start time are written only for a sound that did start.
    channels_[c].handle = handle;
    if (handle == 0) return 0;
    channels_[c].priority = prio;
    channels_[c].soundIndex = i;
    channels_[c].startedAt = plat::GetTime();
    return handle;
}

// Reads one bank sound into a cache buffer and links the two. It does not look whether the sound
// is cached already; callers test cacheMap_ first.
int32_t CSoundEngine::CS_LoadWavIntoBuffer(int32_t index) {
    if (index < 0 || index >= soundCount_) {
        lastError_ = kCsBadWavIndex;
        return 0;
    }
    const SoundBankEntry& e = entries_[index];
    // The cache buffers are maxWaveSize_ bytes long, so this keeps the read inside them. A sound
    // of exactly that size is accepted here, while LoadWavFileIntoBuffer refuses it.
    if (e.size > maxWaveSize_) {
        lastError_ = kCsWavTooLarge;
        return 0;
    }
    // The buffer's earlier sound is unlinked at this point, so a read that fails afterwards still
    // costs that sound its place in the cache.
    const int32_t b = PickCacheBuffer();
    if (plat::FileSeek(bankFd_, e.offset, 0) != int64_t(e.offset) ||
        (e.size > 0 && plat::FileRead(bankFd_, cache_[b].data, e.size) != int64_t(e.size))) {
        // The bytes in the buffer are not this sound's: it stays uncached.
        lastError_ = kCsBadHeader;
        return 0;
    }
    // Both directions of the link are set together. PickCacheBuffer follows sound back to the map
    // to unlink it when the buffer is reused.
    cacheMap_[index] = b;
    cache_[b].sound = index;
    return 1;
}

namespace {
// The WAVE reader's file and format record, closed and freed however the
// load ends.
struct WaveRead {
    WaveFile* file = nullptr;
    WaveFormat* format = nullptr;
    ~WaveRead() { CloseWaveRead(&file, &format); }
};
}  // namespace

// Leaves its result in lastFileBuffer_ and lastFileBytes_ for the back end. The buffer belongs to
// no bank sound, so its sound field stays -1. The buffer is taken only after the last check, so a
// file that is refused pushes nothing out of the cache.
int32_t CSoundEngine::LoadWavFileIntoBuffer(const char* path) {
    if (!path) return 0;
    plat::AudioFormat channel, file;
    if (!plat::AudioFormatForQuality(qualityCode_, &channel)) return 0;
    WaveRead r;
    WaveChunk riff, data;
    // The wave reader's calls return 0 for success, the reverse of the engine's own 1 or 0.
    if (OpenWaveForRead(path, &r.file, &r.format, &riff) != 0 || BeginWaveData(r.file, &data, riff) != 0) return 0;
    std::string why;
    if (!WaveSampleFormat(*r.format, &file, &why)) {
        LOG_MSG((std::string("Wave file not played: ") + path + " holds " + why).c_str());
        return 0;
    }
    const bool converted = file.rate != channel.rate || file.bits != channel.bits || file.channels != channel.channels;
    // Whether the sound fits a channel's buffer is a matter of the bytes its
    // samples come to in the channels' format, not of the file's size (a
    // stereo file at twice the rate holds four times the bytes it plays in).
    // The header tells it before the samples are read; the converter, whose
    // count may differ by a few frames, has the last word.
    uint32_t bytes = data.size - data.size % file.BlockAlign();
    const uint64_t frames = bytes / file.BlockAlign();
    // The multiplication comes first, since 22,050 / 44,100 alone would be 0, and in 64 bits,
    // since 200,000 frames times 22,050 passes 32 bits. For example, 400,000 bytes of 16-bit
    // stereo at 44,100 are 100,000 frames; for 16-bit mono channels at 22,050 they become 50,000
    // frames, or 100,000 bytes.
    const uint64_t inChannels = frames * channel.rate / file.rate * channel.BlockAlign();
    // A file that needs converting gets 64 frames of slack, as this is only an estimate for it;
    // the exact test follows the conversion. Without conversion the count is exact and must stay
    // below maxWaveSize_.
    if (inChannels >= uint64_t(maxWaveSize_) + (converted ? 64u * channel.BlockAlign() : 0u)) {
        lastError_ = kCsWavTooLarge;
        return 0;
    }
    std::unique_ptr<uint8_t[]> samples(new (std::nothrow) uint8_t[bytes ? bytes : 1]);
    uint32_t got = 0;
    if (!samples || ReadWaveData(r.file, bytes, samples.get(), &data, &got) != 0) return 0;
    // Samples of another format are converted to the channels' first.
    std::vector<uint8_t> conversion;
    const uint8_t* out = samples.get();
    if (converted) {
        if (!plat::ConvertSamples(file, out, bytes, channel, maxWaveSize_, &conversion)) {
            // The converter can fail for more than one reason. Only when its output reached the
            // limit is the failure reported as a sound that is too large.
            if (conversion.size() >= maxWaveSize_) lastError_ = kCsWavTooLarge;
            LOG_MSG((std::string("Wave file not played: ") + path + " does not fit a channel's buffer").c_str());
            return 0;
        }
        out = conversion.data();
        bytes = uint32_t(conversion.size());
    }
    if (bytes >= maxWaveSize_) {
        lastError_ = kCsWavTooLarge;
        return 0;
    }
    // Whole frames only: the sound is placed at the end of the channel's
    // buffer, where a part frame would put every frame off its boundary.
    bytes -= bytes % channel.BlockAlign();
    // A file with no whole frame is refused before it can take a cache buffer.
    if (bytes == 0) return 0;
    const int32_t b = PickCacheBuffer();
    std::memcpy(cache_[b].data, out, bytes);
    lastFileBuffer_ = b;
    lastFileBytes_ = bytes;
    return 1;
}

// Picks a buffer in three stages: one unused since set-up, then the clock among those not in use,
// then the one with the lowest use count. It unlinks the sound held there and returns a valid
// index in every case, so callers do not test for -1. They must fill the buffer and set its sound
// themselves.
int32_t CSoundEngine::PickCacheBuffer() {
    int32_t chosen = -1;
    for (int32_t b = 0; b < cacheCount_ && chosen < 0; ++b) {
        if (cache_[b].useCount == -1) {
            // Leaving -1 takes the buffer out of this first stage for good; from now on it is
            // handed out by the clock.
            cache_[b].useCount = 0;
            chosen = b;
        }
    }
    // The cursor outlives an engine, so it may lie outside a smaller cache: 5 is left from eight
    // buffers when the next engine has four.
    if (g_cacheCursor >= cacheCount_ || g_cacheCursor < 0) g_cacheCursor = 0;
    // The clock with a second chance; two whole turns are enough for any
    // buffer that can be taken at all.
    for (int32_t step = 0; chosen < 0 && step < 2 * cacheCount_; ++step) {
        CacheBuffer& cb = cache_[g_cacheCursor];
        // Only a buffer with a use count of 0 or less may be taken. A set refBit spares it once
        // and is cleared. With three such buffers all marked and the cursor at 1, the steps clear
        // 1, 2 and 0, and the fourth step takes 1.
        if (cb.freeWord != 0 && cb.useCount <= 0) {
            if (cb.refBit == 0) {
                chosen = g_cacheCursor;
                break;
            }
            cb.refBit = 0;
        }
        g_cacheCursor = (g_cacheCursor + 1) % cacheCount_;
    }
    if (chosen < 0) {
        // Every buffer is in use: the least used one (the first of equals)
        // rather than a search without end.
        chosen = 0;
        for (int32_t b = 1; b < cacheCount_; ++b)
            if (cache_[b].useCount < cache_[chosen].useCount) chosen = b;
    }
    // The sound it held is no longer cached.
    if (const int32_t held = cache_[chosen].sound; held >= 0 && held < soundCount_ && cacheMap_[held] == chosen)
        cacheMap_[held] = -1;
    cache_[chosen].sound = -1;
    return chosen;
}

// Compares without regard to case and returns the id PlaySound expects, counting from 1, or 0 for
// no match. Of two sounds with the same name the first in the bank is found.
int32_t CSoundEngine::FindSoundByName(const char* name) const {
    if (!name) return 0;
    for (int32_t i = 0; i < soundCount_; ++i)
        if (EqualIgnoreCase(entries_[i].name, name)) return i + 1;
    return 0;
}

int32_t CSoundEngine::FindChannelByHandle(int32_t handle) const {
    // 0 is "did not start": it names no sound, not an idle channel.
    if (handle <= 0) return -1;
    for (int32_t c = 0; c < channelCount_; ++c)
        if (channels_[c].handle == handle) return c;
    return -1;
}

// Prepares a channel without starting it: the sound is brought into the cache and the channel is
// marked for a back end's StartDeferredSounds. The third parameter is ignored.
int32_t CSoundEngine::QueueDeferredSound(int32_t soundId, int32_t priority, int32_t, int32_t volume) {
    lastError_ = kCsOk;
    if (!IsReady()) {
        lastError_ = kCsNotReady;
        return 0;
    }
    UpdateChannels();
    const int32_t i = soundId - 1;
    if (i < 0 || i >= soundCount_) {
        lastError_ = kCsBadWavIndex;
        return 0;
    }
    if (priority < 0 || priority > 255) {
        lastError_ = kCsBadPriority;
        return 0;
    }
    if (volume < 0 || volume > 100) {
        lastError_ = kCsBadVolume;
        return 0;
    }
    const int32_t c = FindFreeChannel();
    // Bank sounds marked as streams cannot be deferred, as only cached data is prepared here. This
    // return sets no error code of its own.
    if (c < 0 || entries_[i].stream) return 0;
    if (cacheMap_[i] == -1 && !CS_LoadWavIntoBuffer(i)) {
        lastError_ = kCsGeneric;
        return 0;
    }
    SoundChannel& ch = channels_[c];
    ch.deferredVolume = volume;
    ch.cacheBuffer = cacheMap_[i];
    ch.priority = uint8_t(priority);
    ch.soundIndex = i;
    ch.deferred = 1;
    deferredPending_ = 1;
    return 1;
}

// Appends in order of arrival; the priority counts only when a sound is taken out. A ticket is
// drawn only when there is room, and 0 means the sound was not queued.
int32_t CSoundEngine::CS_AddSoundToQ(int32_t soundId, int32_t priority, int32_t value) {
    if (!queue_ || queueUsed_ >= queueLength_) {
        LOG_MSG("CS: Sound cannot be added.  Q is full (CS_AddSoundToQ)");
        return 0;
    }
    const int32_t ticket = NextTicket();
    queue_[queueUsed_++] = SoundQueueEntry{soundId, ticket, uint8_t(priority & 0xFF), value};
    return ticket;
}

// Removes the entry with the highest priority. The strict comparison keeps the earliest of equals,
// and closing the gap keeps the order of arrival: priorities 5, 9, 9 give up the first 9 and leave
// 5, 9.
int32_t CSoundEngine::CS_GetSoundFromQ(SoundQueueEntry* out) {
    if (!out || queueUsed_ == 0) return 0;
    int32_t best = 0;
    for (int32_t k = 1; k < queueUsed_; ++k)
        if (queue_[k].priority > queue_[best].priority) best = k;
    *out = queue_[best];
    for (int32_t k = best + 1; k < queueUsed_; ++k) queue_[k - 1] = queue_[k];
    --queueUsed_;
    return 1;
}

// A code outside the table is reported as undefined, which keeps the index in range. The text lies
// in the engine's own errorText_, is cut at 127 characters, and is overwritten by the next report.
const char* CSoundEngine::ReportError(const char* operation) {
    const int32_t code = lastError_ >= 0 && lastError_ <= kCsWordNotInList ? lastError_ : kCsUndefined;
    std::snprintf(errorText_, sizeof errorText_, kErrorTexts[code], operation ? operation : "");
    return errorText_;
}

// ---- The flat functions ----------------------------------------------------------------

CSoundEngine* CS_GetEngine() { return g_engine; }

void CS_ResetForTests() {
    // Closing does not touch the cursor or the callback, which outlive the engine, so they are put
    // back separately.
    CS_CloseSoundEngine();
    g_cacheCursor = 0;
    g_doneCallback = OnThemeSoundDone;
    ResetAmbientSound();
    ResetVoices();
}
KEZ_REGISTER_TEST_RESET(g_cS_ResetRegistered, Sound, &CS_ResetForTests);

namespace {

// Runs f on the ready engine under its lock; else the "nothing there" value.
template <class F>
int32_t WithEngine(int32_t notReady, F f) {
    // The lock is a plain std::mutex, so f must not call back into a CS_ function that takes it;
    // that would deadlock.
    CSoundEngine* e = g_engine;
    if (!e || !e->IsReady()) return notReady;
    std::lock_guard<std::mutex> lock(e->mutex);
    return f(*e);
}

}  // namespace

int32_t CS_InitSoundEngine(const char* bankName, int32_t maxWaveSize, int32_t cacheBuffers, int32_t channels,
                           int32_t qualityCode, int32_t queueLength, plat::Wnd window, int32_t kind) {
    // One engine at a time: a second set-up would lose the first and its thread.
    if (g_engine) return 0;
    if (kind != 0 && kind != 1) return 0;
    CSoundEngine* e = kind == 0 ? NewDirectSoundEngine() : NewDiamondWareEngine();
    if (!e) return 0;
    // The engine stays in place even if its set-up fails, so that CS_GetLastError can give the
    // reason. CS_CloseSoundEngine must then be called before another set-up is accepted.
    g_engine = e;
    std::lock_guard<std::mutex> lock(e->mutex);
    // The kit's back end is given no window: it reports nothing to one.
    return e->InitSoundEngine(bankName, maxWaveSize, cacheBuffers, channels, qualityCode, queueLength,
                              kind == 1 ? 0 : window);
}

int32_t CS_CloseSoundEngine() {
    CSoundEngine* e = g_engine;
    if (!e) return 1;
    // The notification thread takes the engine's lock for each event: it is
    // stopped and joined without holding it.
    e->StopThreads();
    int32_t r;
    {
        // The lock is released at the end of this block, before the delete, because the mutex is a
        // member of the engine.
        std::lock_guard<std::mutex> lock(e->mutex);
        r = e->Shutdown();
    }
    delete e;
    g_engine = nullptr;
    return r;
}

// Does not go through WithEngine: the sounds that end here are reported to a callback which may
// call CS_PlaySound, and that takes the lock itself.
void CS_PumpTick() {
    CSoundEngine* e = g_engine;
    if (e && e->IsReady()) e->PumpTick();
}

int32_t CS_IsSoundReady() { return g_engine && g_engine->IsReady() ? 1 : 0; }

int32_t CS_PlaySound(int32_t soundId, int32_t priority, int32_t repeatCount) {
    return WithEngine(0, [&](CSoundEngine& e) { return e.PlaySound(soundId, priority, repeatCount); });
}
int32_t CS_KillPlayingSound(int32_t handle) {
    return WithEngine(0, [&](CSoundEngine& e) { return e.KillPlayingSound(handle); });
}
int32_t CS_SetSoundVolume(int32_t handle, int32_t volume) {
    return WithEngine(0, [&](CSoundEngine& e) { return e.SetSoundVolume(handle, volume); });
}
int32_t CS_IsSoundDone(int32_t handle) {
    // Without a ready engine a sound counts as done, so a caller waiting for its end does not wait
    // for ever.
    return WithEngine(1, [&](CSoundEngine& e) { return e.IsSoundDone(handle); });
}
int32_t CS_FindSoundByName(const char* name) {
    return WithEngine(0, [&](CSoundEngine& e) { return e.FindSoundByName(name); });
}
void CS_OnMIDINotify() {
    WithEngine(0, [&](CSoundEngine& e) { return e.OnMIDINotify(); });
}
int32_t CS_PlayWavFile(const char* path, int32_t priority, int32_t repeatCount) {
    return WithEngine(0, [&](CSoundEngine& e) { return e.PlayWavFile(path, priority, repeatCount); });
}
int32_t CS_StopAllSounds() {
    return WithEngine(0, [&](CSoundEngine& e) { return e.StopAllSounds(); });
}
int32_t CS_ChangeOverallVolume(int32_t volume, int32_t value) {
    return WithEngine(0, [&](CSoundEngine& e) { return e.ChangeOverallVolume(volume, value); });
}
int32_t CS_SetSoundRVolume(int32_t handle, int32_t value) {
    return WithEngine(0, [&](CSoundEngine& e) { return e.SetSoundRVolume(handle, value); });
}
int32_t CS_SetSoundLVolume(int32_t handle, int32_t value) {
    return WithEngine(0, [&](CSoundEngine& e) { return e.SetSoundLVolume(handle, value); });
}
int32_t CS_SetSoundPitch(int32_t handle, int32_t value) {
    return WithEngine(0, [&](CSoundEngine& e) { return e.SetSoundPitch(handle, value); });
}
int32_t CS_GetSoundRVolume(int32_t handle) {
    return WithEngine(0, [&](CSoundEngine& e) { return e.GetSoundRVolume(handle); });
}
int32_t CS_GetSoundLVolume(int32_t handle) {
    return WithEngine(0, [&](CSoundEngine& e) { return e.GetSoundLVolume(handle); });
}
int32_t CS_GetSoundPitch(int32_t handle) {
    return WithEngine(0, [&](CSoundEngine& e) { return e.GetSoundPitch(handle); });
}
int32_t CS_UnPauseAllSounds() {
    return WithEngine(0, [&](CSoundEngine& e) { return e.UnPauseAllSounds(); });
}
int32_t CS_PauseAllSounds() {
    return WithEngine(0, [&](CSoundEngine& e) { return e.PauseAllSounds(); });
}
int32_t CS_PlayMIDI(const char* name, int32_t repeatCount) {
    // A null name is treated as an empty one. The extension is set before the path is made, and a
    // path that cannot be made gives 0 without reaching the back end.
    return WithEngine(0, [&](CSoundEngine& e) {
        std::string path = name ? name : "";
        ForceExtension(&path, ".MID");
        if (!MakeDataPath(&path, kMidiFolder)) return 0;
        return e.PlayMIDI(path.c_str(), repeatCount);
    });
}
int32_t CS_KillMIDI() {
    return WithEngine(0, [&](CSoundEngine& e) { return e.KillMIDI(); });
}
int32_t CS_PauseMIDI() {
    return WithEngine(0, [&](CSoundEngine& e) { return e.PauseMIDI(); });
}
int32_t CS_ResumeMIDI() {
    return WithEngine(0, [&](CSoundEngine& e) { return e.ResumeMIDI(); });
}
int32_t CS_SetMIDIVolume(int32_t volume) {
    return WithEngine(0, [&](CSoundEngine& e) {
        // The range is checked here and not left to the back end. For a volume of 0 to 100 the
        // result is 1, whatever SetMIDIVolume returns.
        if (volume < 0 || volume > 100) return 0;
        e.SetMIDIVolume(volume);
        return 1;
    });
}
int32_t CS_GetMIDIVolume() {
    return WithEngine(0, [&](CSoundEngine& e) { return e.GetMIDIVolume(); });
}
int32_t CS_IsMIDIPaused() {
    return WithEngine(0, [&](CSoundEngine& e) { return e.IsMIDIPaused(); });
}
int32_t CS_GetOverallVolume() {
    return WithEngine(0, [&](CSoundEngine& e) { return e.GetOverallVolume(); });
}
int32_t CS_SequenceSounds(const int32_t* indexes, int32_t count, int32_t value) {
    return WithEngine(0, [&](CSoundEngine& e) { return e.SequenceSounds(indexes, count, value); });
}
int32_t CS_RegisterSoundString(const char* word, int32_t soundIndex) {
    return WithEngine(0, [&](CSoundEngine& e) { return e.RegisterSoundString(word, soundIndex); });
}
int32_t CS_PlayString(const char* text) {
    return WithEngine(0, [&](CSoundEngine& e) { return e.PlayString(text); });
}
int32_t CS_QueueDeferredSound(int32_t soundId, int32_t priority, int32_t value, int32_t volume) {
    return WithEngine(0, [&](CSoundEngine& e) { return e.QueueDeferredSound(soundId, priority, value, volume); });
}
int32_t CS_StartDeferredSounds() {
    return WithEngine(0, [&](CSoundEngine& e) { return e.StartDeferredSounds(); });
}
int32_t CS_AddSoundToQ(int32_t soundId, int32_t priority, int32_t value) {
    return WithEngine(0, [&](CSoundEngine& e) { return e.CS_AddSoundToQ(soundId, priority, value); });
}
int32_t CS_GetSoundFromQ(SoundQueueEntry* out) {
    return WithEngine(0, [&](CSoundEngine& e) { return e.CS_GetSoundFromQ(out); });
}

// Asks only for an engine, not a ready one, so it can also explain a failed set-up. The text
// belongs to the engine: copy it if it must outlast the next report or CS_CloseSoundEngine.
const char* CS_ReportError(const char* operation) {
    CSoundEngine* e = g_engine;
    if (!e) return "";
    std::lock_guard<std::mutex> lock(e->mutex);
    return e->ReportError(operation);
}

int32_t CS_GetLastError() {
    CSoundEngine* e = g_engine;
    // With no engine the answer is 0, the same number as kCsUndefined.
    if (!e) return 0;
    std::lock_guard<std::mutex> lock(e->mutex);
    return e->LastError();
}

void CS_NotifySoundDone(int32_t handle, int32_t soundIndex) {
    // On the main thread, without the engine's lock: the callback starts
    // sounds of its own.
    if (g_doneCallback) g_doneCallback(handle, soundIndex);
}

// Null turns the reports off, as CS_NotifySoundDone tests for it. The choice stays in force when
// the engine is closed and set up again.
void CS_SetSoundDoneCallback(SoundDoneCallback callback) { g_doneCallback = callback; }

