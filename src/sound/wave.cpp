// RIFF WAVE reader and writer over a small buffered file with chunk descent
// and ascent (pad bytes after odd sizes included).
#include "sound/wave.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/audio.h"
#include "platform/files.h"

namespace {

// Chunk ids are compared with the value WaveGet32 reads from the file, so the first letter has to
// sit in the lowest byte.
constexpr uint32_t kRiff = WaveFourCC('R', 'I', 'F', 'F');
constexpr uint32_t kList = WaveFourCC('L', 'I', 'S', 'T');
constexpr uint32_t kWave = WaveFourCC('W', 'A', 'V', 'E');
constexpr uint32_t kFmt = WaveFourCC('f', 'm', 't', ' ');
constexpr uint32_t kFact = WaveFourCC('f', 'a', 'c', 't');
constexpr uint32_t kData = WaveFourCC('d', 'a', 't', 'a');
constexpr uint32_t kDisp = WaveFourCC('D', 'I', 'S', 'P');
constexpr uint32_t kPlst = WaveFourCC('p', 'l', 's', 't');

// The chunk's size is fixed up when it is left.
constexpr uint32_t kChunkDirty = 0x1;

constexpr uint32_t kBufferSize = 16384;
// The largest file the 32-bit RIFF sizes can describe.
constexpr int64_t kMaxRiffFile = 0xFFFFFFFFll;

// These four put numbers together byte by byte, lowest first, so neither the machine's byte order
// nor the pointer's alignment matters.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t WaveGet32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

// A file with one buffer shared by reading and writing; dirty tells which of the two it serves.
// The logical position is bufStart + next in both modes, and every change of mode has to keep that
// sum right. The platform's own file position may differ, so it is set before each real read or
// write.
struct WaveFile {
    int fd = -1;
    bool writing = false;   // opened for a new file (replace on close)
    bool failed = false;    // a write or seek went wrong: the new file is not kept
    int64_t size = 0;       // bytes in the file (as far as known, writes included)
    // One buffer: read-ahead bytes [0, length) or pending writes [0, next).
    uint8_t buf[kBufferSize];
    int64_t bufStart = 0;   // file offset of buf[0]
    // The cursor inside buf, for reading and for writing.
    uint32_t next = 0;
    // Valid read-ahead bytes; 0 while writes are pending.
    uint32_t length = 0;
    bool dirty = false;

    int64_t Tell() const { return bufStart + next; }

    // Writes pending bytes out, or just drops the read-ahead, and leaves an empty buffer at the
    // same logical position. After a failed write the failed flag stays set for good.
    bool Flush() {
        if (dirty && next > 0) {
            if (plat::FileSeek(fd, bufStart, 0) != bufStart || plat::FileWrite(fd, buf, next) != int64_t(next)) {
                failed = true;
            } else {
                // The maximum matters when a header is patched: writing 4 bytes at offset 4 of a
                // 60-byte file ends at 8, and size must remain 60.
                size = std::max(size, bufStart + next);
            }
        }
        bufStart += next;
        next = 0;
        length = 0;
        bool ok = !(dirty && failed);
        dirty = false;
        return ok;
    }

    bool Seek(int64_t pos) {
        if (pos < 0 || pos > kMaxRiffFile) return false;
        if (!Flush()) return false;
        // Flush left next and length at 0, so setting bufStart is the whole move; the disk is
        // touched at the next refill or write.
        bufStart = pos;
        return true;
    }

    // Bytes copied; fewer at the end of the file.
    uint32_t Read(void* out, uint32_t count) {
        // Pending writes must reach the file first, or a refill would overwrite them in the shared
        // buffer.
        if (dirty && !Flush()) return 0;
        uint8_t* p = static_cast<uint8_t*>(out);
        uint32_t done = 0;
        while (done < count) {
            if (next >= length) {
                // Advancing bufStart before next goes back to 0 keeps Tell unchanged across the
                // refill.
                bufStart += next;
                next = 0;
                length = 0;
                if (plat::FileSeek(fd, bufStart, 0) != bufStart) break;
                int64_t got = plat::FileRead(fd, buf, kBufferSize);
                if (got <= 0) break;
                length = uint32_t(got);
            }
            // A request for 8 bytes with 3 left in the buffer copies 3, refills and copies the
            // other 5.
            uint32_t n = std::min(count - done, length - next);
            std::memcpy(p + done, buf + next, n);
            next += n;
            done += n;
        }
        return done;
    }

    bool Write(const void* in, uint32_t count) {
        // Once something went wrong, later writes are refused, since the new file will not be kept
        // anyway.
        if (failed) return false;
        if (!dirty) {
            // Drop read-ahead bytes: the write goes where the file is positioned.
            bufStart += next;
            next = 0;
            length = 0;
            dirty = true;
        }
        const uint8_t* p = static_cast<const uint8_t*>(in);
        uint32_t done = 0;
        while (done < count) {
            if (next == kBufferSize) {
                if (!Flush()) return false;
                // Flush cleared the flag. Without setting it again, the bytes added next would
                // count as read-ahead and be dropped.
                dirty = true;
            }
            uint32_t n = std::min(count - done, kBufferSize - next);
            std::memcpy(buf + next, p + done, n);
            next += n;
            done += n;
        }
        // Offsets and sizes are 32-bit in the format, so a file growing past that limit is marked
        // failed.
        if (Tell() > kMaxRiffFile) {
            failed = true;
            return false;
        }
        return true;
    }
};

namespace {

WaveFile* OpenFile(const std::string& path, bool writing) {
    int fd = plat::FileOpen(path, writing ? plat::FileAccess::Replace : plat::FileAccess::Read);
    if (fd < 0) return nullptr;
    // Seeking to the end gives the size; the position left there does no harm because Read seeks
    // before it fills the buffer.
    int64_t size = writing ? 0 : plat::FileSeek(fd, 0, 2);
    WaveFile* f = size < 0 ? nullptr : new (std::nothrow) WaveFile;
    if (!f) {
        // A new file is abandoned here, as closing it would give it its name.
        if (writing)
            plat::FileAbandon(fd);
        else
            plat::FileClose(fd);
        return nullptr;
    }
    f->fd = fd;
    f->writing = writing;
    f->size = std::min(size, kMaxRiffFile);
    return f;
}

// Closes; a new file takes its name only when everything succeeded.
bool CloseFile(WaveFile* f, bool keep) {
    // Closing nothing counts as success.
    if (!f) return true;
    bool ok = true;
    if (f->writing) {
        // Flush comes before the test of failed, because the last buffered bytes may be the ones
        // that cannot be written.
        if (keep && f->Flush() && !f->failed) {
            ok = plat::FileClose(f->fd);
        } else {
            plat::FileAbandon(f->fd);
            ok = false;
        }
    } else {
        plat::FileClose(f->fd);
    }
    delete f;
    return ok;
}

// Summed in 64 bits: offset 12 with a claimed size of 0xFFFFFFFF would wrap to 11 in 32 bits.
uint64_t ChunkEnd(const WaveChunk& c) { return uint64_t(c.dataOffset) + c.size; }

// Enters the next chunk at the file's position: any chunk, or the first
// with the id (findId) or the RIFF chunk of the form type (findForm), inside
// parent when given. Skipped chunks are passed with their pad byte.
uint32_t Descend(WaveFile* f, WaveChunk* ck, const WaveChunk* parent, uint32_t findId, uint32_t findForm) {
    // The search stops at the parent's end or the file's, whichever comes first, so a parent's
    // exaggerated size does not lead past the file.
    const uint64_t limit = parent ? std::min<uint64_t>(ChunkEnd(*parent), uint64_t(f->size)) : uint64_t(f->size);
    for (;;) {
        const int64_t pos = f->Tell();
        if (uint64_t(pos) + 8 > limit) return kWaveErrChunkNotFound;
        uint8_t head[8];
        if (f->Read(head, 8) != 8) return kWaveErrChunkNotFound;
        ck->id = WaveGet32(head);
        ck->size = WaveGet32(head + 4);
        // For RIFF and LIST this is the offset of the form type, which therefore counts in the
        // chunk's size. Their first inner chunk starts 4 bytes later.
        ck->dataOffset = uint32_t(pos + 8);
        ck->formType = 0;
        ck->flags = 0;
        if (ck->id == kRiff || ck->id == kList) {
            // Reading the form type also leaves the file at the first inner chunk, ready for the
            // next Descend.
            uint8_t form[4];
            if (f->Read(form, 4) != 4) return kWaveErrChunkRead;
            ck->formType = WaveGet32(form);
        }
        // A form type outranks an id; with neither given, the first chunk matches. On a match the
        // file stands at the chunk's contents.
        bool match = findForm ? (ck->id == kRiff && ck->formType == findForm) : (!findId || ck->id == findId);
        if (match) return 0;
        // A chunk at 100 with 5 bytes of data has them at 108 to 112 and a pad byte at 113, so the
        // next one starts at 114. This always lies beyond pos, so the loop moves forward.
        const uint64_t after = ChunkEnd(*ck) + (ck->size & 1);
        if (after >= limit) return kWaveErrChunkNotFound;
        if (!f->Seek(int64_t(after))) return kWaveErrChunkSeek;
    }
}

// Leaves a chunk: a chunk being written gets its size (and a pad byte after
// an odd size); then the file stands after the chunk.
uint32_t Ascend(WaveFile* f, WaveChunk* ck) {
    // Only chunks made by CreateChunk carry the flag; for one found by Descend, Ascend is just a
    // seek.
    if (ck->flags & kChunkDirty) {
        const int64_t end = f->Tell();
        if (end < int64_t(ck->dataOffset)) return kWaveErrChunkWrite;
        // The size is measured from the current position, so the file must stand right after the
        // chunk's last byte when it is left.
        const uint32_t size = uint32_t(end - ck->dataOffset);
        // The pad byte goes out before the size is patched, while the file is still at the chunk's
        // end. It is not counted in the size.
        if (size & 1) {
            const uint8_t pad = 0;
            if (!f->Write(&pad, 1)) return kWaveErrChunkWrite;
        }
        // A size announced correctly at creation, such as 16 for a PCM format chunk, needs no
        // second write.
        if (size != ck->size) {
            uint8_t b[4];
            Put32(b, size);
            // The size field is the 4 bytes just before the data.
            if (!f->Seek(int64_t(ck->dataOffset) - 4) || !f->Write(b, 4)) return kWaveErrChunkWrite;
            ck->size = size;
        }
        ck->flags &= ~kChunkDirty;
    }
    // The position is computed from the record, as patching the size moved the file back to the
    // header.
    const uint64_t after = ChunkEnd(*ck) + (ck->size & 1);
    if (!f->Seek(int64_t(after))) return kWaveErrChunkSeek;
    return 0;
}

// Starts a chunk at the file's position with the record's id and size (and
// form type for RIFF).
uint32_t CreateChunk(WaveFile* f, WaveChunk* ck) {
    uint8_t head[12];
    Put32(head, ck->id);
    Put32(head + 4, ck->size);
    Put32(head + 8, ck->formType);
    const int64_t pos = f->Tell();
    // RIFF and LIST headers include the form type; for other chunks the last 4 bytes of head are
    // not written.
    const uint32_t n = ck->id == kRiff || ck->id == kList ? 12 : 8;
    if (!f->Write(head, n)) return kWaveErrChunkWrite;
    ck->dataOffset = uint32_t(pos + 8);
    ck->flags = kChunkDirty;
    return 0;
}

// Closes the file and frees the format, nulling both of the caller's pointers, so that a failed
// open leaves nothing to clean up.
uint32_t FailRead(WaveFile** file, WaveFormat** format, uint32_t code) {
    CloseWaveRead(file, format);
    return code;
}

}  // namespace

bool WaveFormatIsPcm(const WaveFormat& format) {
    if (format.formatTag == kWaveFormatPcm) return true;
    // An extensible format names its real sample type in the extra bytes; the length passed on is
    // limited to the bytes actually held.
    return format.formatTag == plat::kWaveTagExtensible &&
           plat::WaveExtensibleIsPcm(format.bitsPerSample, format.extra.data(),
                                     std::min<size_t>(format.extraSize, format.extra.size()));
}

// Fills out on success and why on failure, with the first rule that is broken. The frame size must
// agree with the other fields: 16-bit stereo needs 2 * 16 / 8 = 4 bytes.
bool WaveSampleFormat(const WaveFormat& format, plat::AudioFormat* out, std::string* why) {
    const uint16_t bits = format.bitsPerSample, channels = format.channels;
    if (!WaveFormatIsPcm(format))
        *why = "not PCM samples (format " + std::to_string(format.formatTag) + ")";
    else if (bits != 8 && bits != 16)
        *why = std::to_string(bits) + "-bit samples";
    else if (channels != 1 && channels != 2)
        *why = std::to_string(channels) + " channels";
    else if (format.samplesPerSec < plat::kAudioFrequencyMin || format.samplesPerSec > plat::kAudioFrequencyMax)
        *why = "a rate of " + std::to_string(format.samplesPerSec) + " Hz";
    else if (format.blockAlign != channels * bits / 8)
        *why = "frames of " + std::to_string(format.blockAlign) + " bytes";
    else {
        *out = plat::AudioFormat{format.samplesPerSec, bits, channels};
        return true;
    }
    return false;
}

WaveFormat PcmWaveFormat(uint32_t rate, uint16_t bits, uint16_t channels) {
    WaveFormat f;
    f.formatTag = kWaveFormatPcm;
    f.channels = channels;
    f.samplesPerSec = rate;
    // For 22050 Hz, 16 bits and 2 channels the frame is 4 bytes and the byte rate 88200.
    f.blockAlign = uint16_t(channels * bits / 8);
    f.avgBytesPerSec = rate * f.blockAlign;
    f.bitsPerSample = bits;
    return f;
}

// ---- Reader -------------------------------------------------------------------

uint32_t OpenWaveForRead(const std::string& path, WaveFile** file, WaveFormat** format, WaveChunk* riff) {
    *file = nullptr;
    *format = nullptr;
    WaveFile* f = OpenFile(path, false);
    if (!f) return kWaveErrCannotOpen;
    *file = f;
    // No id is searched for: the very first chunk has to be the RIFF chunk of form WAVE.
    if (Descend(f, riff, nullptr, 0, 0) != 0 || riff->id != kRiff || riff->formType != kWave)
        return FailRead(file, format, kWaveErrNotWave);
    // A RIFF chunk that claims more than the file holds ends with the file.
    riff->size = uint32_t(std::min<uint64_t>(riff->size, uint64_t(f->size) - riff->dataOffset));

    WaveChunk fmt;
    if (uint32_t r = Descend(f, &fmt, riff, kFmt, 0)) return FailRead(file, format, r);
    // The fields common to all formats take 16 bytes; a smaller chunk cannot hold them.
    if (fmt.size < 16) return FailRead(file, format, kWaveErrNotWave);
    uint8_t rec[16];
    if (f->Read(rec, 16) != 16) return FailRead(file, format, kWaveErrShortRead);
    uint16_t extra = 0;
    // A format chunk of 16 bytes has no extra count, whatever its format
    // (tools write IEEE float files so): the caller sees the format and
    // refuses what it cannot play.
    if (Get16(rec) != kWaveFormatPcm && fmt.size >= 18) {
        uint8_t count[2];
        if (f->Read(count, 2) != 2) return FailRead(file, format, kWaveErrShortRead);
        extra = Get16(count);
        // The 18 bytes are the 16 common ones and the count itself, so a chunk of 40 bytes can
        // hold at most 22 extra ones.
        if (extra > fmt.size - 18) return FailRead(file, format, kWaveErrNotWave);
    }
    WaveFormat* wf = new (std::nothrow) WaveFormat;
    if (!wf) return FailRead(file, format, kWaveErrOutOfMemory);
    *format = wf;
    wf->formatTag = Get16(rec);
    wf->channels = Get16(rec + 2);
    wf->samplesPerSec = WaveGet32(rec + 4);
    wf->avgBytesPerSec = WaveGet32(rec + 8);
    wf->blockAlign = Get16(rec + 12);
    wf->bitsPerSample = Get16(rec + 14);
    wf->extraSize = extra;
    if (extra) {
        wf->extra.resize(extra);
        if (f->Read(wf->extra.data(), extra) != extra) return FailRead(file, format, kWaveErrNotWave);
    }
    // Leaves the file after the format chunk, not at the samples; BeginWaveData must be called
    // before the first ReadWaveData.
    if (uint32_t r = Ascend(f, &fmt)) return FailRead(file, format, r);
    return 0;
}

uint32_t BeginWaveData(WaveFile* file, WaveChunk* data, const WaveChunk& riff) {
    if (!file || !data) return kWaveErrShortRead;
    // The search restarts at the first chunk after the form type, wherever the file stood. That
    // lets a looping stream call this again to rewind.
    if (!file->Seek(int64_t(riff.dataOffset) + 4)) return kWaveErrChunkSeek;
    if (uint32_t r = Descend(file, data, &riff, kData, 0)) return r;
    // Never more sample bytes than the RIFF chunk and the file hold.
    const uint64_t end = std::min<uint64_t>(ChunkEnd(riff), uint64_t(file->size));
    data->size = uint32_t(std::min<uint64_t>(data->size, end > data->dataOffset ? end - data->dataOffset : 0));
    return 0;
}

uint32_t ReadWaveData(WaveFile* file, uint32_t count, uint8_t* buffer, WaveChunk* data, uint32_t* got) {
    *got = 0;
    if (!file || !data || (count && !buffer)) return kWaveErrShortRead;
    // data->size is the number of bytes left, so successive calls walk through the samples. Asking
    // for 100 with 30 left gives 30 and still returns 0; the error is for a file that yields less
    // than n.
    const uint32_t n = std::min(count, data->size);
    data->size -= n;
    const uint32_t copied = file->Read(buffer, n);
    *got = copied;
    return copied == n ? 0 : kWaveErrDataEnded;
}

// Either argument may be null to leave that part alone. The pointers are nulled, so a second call
// is harmless.
uint32_t CloseWaveRead(WaveFile** file, WaveFormat** format) {
    if (format) {
        delete *format;
        *format = nullptr;
    }
    if (file) {
        CloseFile(*file, false);
        *file = nullptr;
    }
    return 0;
}

uint32_t LoadWaveFile(const std::string& path, uint32_t* bytes, WaveFormat** format,
                      std::unique_ptr<uint8_t[]>* samples) {
    *bytes = 0;
    *format = nullptr;
    // The outputs are emptied first and filled after the last step that can fail, so a failure
    // hands back nothing.
    samples->reset();
    WaveFile* f = nullptr;
    WaveFormat* wf = nullptr;
    WaveChunk riff, data;
    uint32_t r = OpenWaveForRead(path, &f, &wf, &riff);
    if (r) return r;
    r = BeginWaveData(f, &data, riff);
    if (r) return FailRead(&f, &wf, r);
    // The data size is already cut to the file: the block is never larger
    // than what is on disk.
    const uint32_t size = data.size;
    // An empty data chunk still gets a block of one byte, so success means a non-null pointer.
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size ? size : 1]);
    if (!block) return FailRead(&f, &wf, kWaveErrOutOfMemory);
    uint32_t got = 0;
    r = ReadWaveData(f, size, block.get(), &data, &got);
    if (r) return FailRead(&f, &wf, r);
    // The null keeps the format alive: it passes to the caller, who has to delete it.
    CloseWaveRead(&f, nullptr);
    *bytes = got;
    *format = wf;
    *samples = std::move(block);
    return 0;
}

// ---- Writer -------------------------------------------------------------------

uint32_t CreateWaveFile(const std::string& path, WaveFile** file, const WaveFormat& format, WaveChunk* fmt,
                        WaveChunk* riff) {
    *file = nullptr;
    WaveFile* f = OpenFile(path, true);
    if (!f) return kWaveErrCannotWrite;
    // Used up to the point where the file is handed over; it abandons the new file, so the caller
    // has nothing to close.
    auto fail = [&](uint32_t code) {
        CloseFile(f, false);
        return code;
    };
    *riff = WaveChunk{kRiff, 0, kWave, 0, 0};
    // The RIFF chunk stays open with size 0; CloseWaveWrite measures and writes its size at the
    // end.
    if (uint32_t r = CreateChunk(f, riff)) return fail(r);
    *fmt = WaveChunk{kFmt, 16, 0, 0, 0};
    if (uint32_t r = CreateChunk(f, fmt)) return fail(r);
    uint8_t rec[18];
    Put16(rec, format.formatTag);
    Put16(rec + 2, format.channels);
    Put32(rec + 4, format.samplesPerSec);
    Put32(rec + 8, format.avgBytesPerSec);
    Put16(rec + 12, format.blockAlign);
    Put16(rec + 14, format.bitsPerSample);
    // PCM gets the 16-byte record. Other formats add the extra count and bytes, and Ascend then
    // corrects the announced 16.
    if (format.formatTag == kWaveFormatPcm) {
        if (!f->Write(rec, 16)) return fail(kWaveErrCannotWrite);
    } else {
        // Only the extra bytes the record really has are written.
        const uint16_t extra = uint16_t(std::min<size_t>(format.extraSize, format.extra.size()));
        Put16(rec + 16, extra);
        if (!f->Write(rec, 18) || (extra && !f->Write(format.extra.data(), extra))) return fail(kWaveErrCannotWrite);
    }
    if (Ascend(f, fmt)) return fail(kWaveErrCannotWrite);
    // The fact chunk holds the sample count, not known yet; CloseWaveWrite comes back to replace
    // the placeholder.
    WaveChunk fact{kFact, 4, 0, 0, 0};
    if (uint32_t r = CreateChunk(f, &fact)) return fail(r);
    const uint8_t placeholder[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    if (!f->Write(placeholder, 4) || Ascend(f, &fact)) return fail(kWaveErrCannotWrite);
    *file = f;
    return 0;
}

uint32_t BeginWaveWrite(WaveFile* file, WaveChunk* data) {
    if (!file || !data) return kWaveErrCannotWrite;
    *data = WaveChunk{kData, 0, 0, 0, 0};
    // The data chunk is open from here with size 0, so everything written until CloseWaveWrite
    // counts as its contents.
    return CreateChunk(file, data);
}

uint32_t WriteWaveData(WaveFile* file, uint32_t count, const uint8_t* bytes, uint32_t* written) {
    *written = 0;
    if (!file || (count && !bytes)) return kWaveErrCannotWrite;
    // The bytes may still be in the buffer on success; a disk error can show up as late as the
    // close.
    if (!file->Write(bytes, count)) return kWaveErrCannotWrite;
    *written = count;
    return 0;
}

uint32_t CloseWaveWrite(WaveFile** file, WaveChunk* data, WaveChunk* riff, uint32_t sampleCount) {
    WaveFile* f = *file;
    *file = nullptr;
    if (!f) return kWaveErrCannotWrite;
    // The inner chunk is left first, so that the RIFF size takes in its pad byte. With PCM and 3
    // sample bytes and no further chunks, the data starts at 56 and ends at 59, the pad makes 60,
    // and the RIFF size is 60 - 8 = 52.
    uint32_t r = Ascend(f, data);
    if (!r) r = Ascend(f, riff);
    // The fact chunk's place was not kept, so the file is read again from its start; this seek
    // also flushes, which brings size up to date for Descend.
    if (!r && !f->Seek(0)) r = kWaveErrChunkSeek;
    WaveChunk again, fact;
    if (!r) r = Descend(f, &again, nullptr, 0, kWave);
    if (!r) r = Descend(f, &fact, &again, kFact, 0);
    if (!r) {
        uint8_t b[4];
        Put32(b, sampleCount);
        // Descend stopped at the chunk's contents, so the count lands on the placeholder.
        if (fact.size < 4 || !f->Write(b, 4)) r = kWaveErrCannotWrite;
    }
    if (!r) r = Ascend(f, &fact);
    // These two chunks were found, not created, so leaving them changes no size.
    if (!r) r = Ascend(f, &again);
    if (!r) f->Flush();
    // A write that failed anywhere on the way is a failed write, whatever
    // step noticed it.
    if (f->failed) r = kWaveErrCannotWrite;
    // The file keeps its name only if all steps worked, and an earlier error code is not replaced.
    if (!CloseFile(f, r == 0) && !r) r = kWaveErrCannotWrite;
    return r;
}

uint32_t CopyWaveChunks(WaveFile* in, const WaveChunk& riff, WaveFile* out) {
    if (!in || !out || !in->Seek(int64_t(riff.dataOffset) + 4)) return kWaveErrShortRead;
    WaveChunk ck;
    while (Descend(in, &ck, &riff, 0, 0) == 0) {
        // Two kinds of chunk are carried over; the output must stand between chunks, not inside
        // one.
        if (ck.id == kDisp || ck.id == kPlst) CopyWaveChunk(in, out, ck);
        // Ascend seeks by the record, so it does not matter where the copying left the input.
        if (Ascend(in, &ck)) break;
    }
    // The input is put back at its first inner chunk.
    in->Seek(int64_t(riff.dataOffset) + 4);
    return 0;
}

// Returns 1 when the chunk was copied whole and 0 otherwise.
int32_t CopyWaveChunk(WaveFile* in, WaveFile* out, const WaveChunk& chunk) {
    if (!in || !out) return 0;
    // Never more than the input really holds.
    if (ChunkEnd(chunk) > uint64_t(in->size)) return 0;
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[chunk.size ? chunk.size : 1]());
    if (!block) return 0;
    WaveChunk copy{chunk.id, chunk.size, chunk.formType, 0, 0};
    if (CreateChunk(out, &copy)) return 0;
    if (!in->Seek(chunk.dataOffset)) return 0;
    if (in->Read(block.get(), chunk.size) != chunk.size) return 0;
    const uint32_t body = copy.id == kRiff || copy.id == kList ? 4 : 0;   // the form type went with the header
    // A LIST of size 10 has 4 bytes of form type in the header already, so 6 follow here and
    // Ascend measures 10 again.
    if (!out->Write(block.get() + body, chunk.size - std::min(body, chunk.size))) return 0;
    return Ascend(out, &copy) == 0 ? 1 : 0;
}

uint32_t SaveWaveFile(const std::string& path, uint32_t bytes, uint32_t sampleCount, const WaveFormat& format,
                      const uint8_t* samples) {
    WaveFile* f = nullptr;
    WaveChunk fmt, riff, data;
    uint32_t r = CreateWaveFile(path, &f, format, &fmt, &riff);
    if (r) return r;
    r = BeginWaveWrite(f, &data);
    uint32_t written = 0;
    if (!r) r = WriteWaveData(f, bytes, samples, &written);
    if (r) {
        // CloseWaveWrite, which otherwise closes the file whatever happens, is not reached on this
        // path.
        CloseFile(f, false);
        return r;
    }
    return CloseWaveWrite(&f, &data, &riff, sampleCount);
}
