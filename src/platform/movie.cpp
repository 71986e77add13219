// The movie library over FFmpeg. The header is checked here before FFmpeg
// sees the file (sizes, frame count against the file's length), FFmpeg is
// told to use its Smacker demuxer and decoders only, and each frame is
// decoded ahead into a private picture, so the caller can see its palette
// before it shows the frame. Showing a frame copies the part that changed
// since the last shown frame into the destination, clipped to it.
#include "platform/movie.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/platform.h"

#include "platform/ffmpeg_api.h"

namespace plat {

namespace {

// Where sound goes, borrowed and shared by all movies; null means silence. A movie opened while it
// is null gets no sound decoders, so setting it later does not make that movie heard.
MovieSound* g_output = nullptr;
// FFmpeg, once the first movie has been opened; null before.
const FfmpegApi* ff = nullptr;
// Written by Fail alone: a successful open leaves the previous reason in place.
std::string g_lastError;

constexpr size_t kHeaderSize = 104;
constexpr uint32_t kMaxFrames = 0xFFFFFF;
constexpr int kIoBufferSize = 32768;
constexpr uint32_t kDefaultPeriodUs = 100000;   // a rate of 0: 10 frames a second

// Little-endian, put together byte by byte, so p needs no alignment and the host's byte order does
// not matter.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Where the bytes come from: a file or a copy in memory.
struct Source {
    // Null when the bytes are in memory. When set, the stream belongs to the movie and Free closes
    // it.
    std::FILE* file = nullptr;
    std::vector<uint8_t> memory;
    // For a file this follows the stream's own position, so both must move together.
    int64_t pos = 0;
    int64_t size = 0;

    int Read(uint8_t* buf, int count) {
        if (file) {
            size_t n = std::fread(buf, 1, size_t(count), file);
            pos += int64_t(n);
            // FFmpeg expects AVERROR_EOF at the end rather than a count of 0. A read error with no
            // bytes is reported the same way.
            return n == 0 ? AVERROR_EOF : int(n);
        }
        int64_t n = std::min<int64_t>(count, size - pos);
        if (n <= 0) return AVERROR_EOF;
        std::memcpy(buf, memory.data() + pos, size_t(n));
        pos += n;
        return int(n);
    }
    int64_t Seek(int64_t offset, int whence) {
        // FFmpeg may add this flag to whence, and the comparisons below need the plain value.
        whence &= ~AVSEEK_FORCE;
        // A question about the length, not a move: the position stays.
        if (whence == AVSEEK_SIZE) return size;
        int64_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? pos + offset : size + offset;
        // Seeking exactly to the end is allowed; a refused seek leaves pos as it was.
        if (target < 0 || target > size) return -1;
        if (file && std::fseek(file, long(target), SEEK_SET) != 0) return -1;
        pos = target;
        return pos;
    }
};

// Plain functions for FFmpeg's callbacks. The opaque pointer is the address of SmackState's
// source, so that state must not move while the io context lives.
int ReadPacket(void* opaque, uint8_t* buf, int count) { return static_cast<Source*>(opaque)->Read(buf, count); }
int64_t SeekSource(void* opaque, int64_t offset, int whence) { return static_cast<Source*>(opaque)->Seek(offset, whence); }

struct Rect {
    int32_t x, y, w, h;
};

}  // namespace

// Everything one open movie holds behind its Smack handle. Open fills it step by step and Free
// releases it from whatever stage was reached, so the pointers start null and the stream numbers
// at -1.
struct SmackState {
    Source source;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    int videoStream = -1;
    AVCodecContext* audio[kSmackTracks] = {};
    // Stays -1 until the track's decoder is open, so ReadFrame finds no packet for a track that is
    // not played.
    int audioStream[kSmackTracks] = {-1, -1, -1, -1, -1, -1, -1};
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;

    // The height in the file; the movie's Height is twice this when rows are doubled or
    // interlaced.
    uint32_t storedHeight = 0;
    uint32_t headerFlags = 0;
    std::vector<uint8_t> picture;   // the current frame, Width x Height
    std::vector<uint8_t> shown;     // what the destination was last given
    bool shownValid = false;
    // Set when decoding fails before the last frame; SmackNextFrame then does nothing more.
    bool ended = false;

    // The caller's buffer, not owned: it must stay valid for as long as SmackDoFrame may write to
    // it. Null until SmackToBuffer is called.
    uint8_t* dest = nullptr;
    int32_t destLeft = 0, destTop = 0, destPitch = 0, destHeight = 0;
    uint32_t destFlags = 0;
    // What the last SmackDoFrame wrote, at most one rectangle, handed out by SmackToBufferRect
    // through nextRect.
    std::vector<Rect> rects;
    size_t nextRect = 0;

    // While set, SmackDoFrame sends each pixel through remapTable; the picture itself keeps the
    // movie's own indices.
    bool remap = false;
    uint8_t remapTable[256] = {};

    uint32_t startTime = 0;
    bool soundOn = true;
    // Sound decoded on the way to the current picture, interleaved per track. It gathers here
    // until SmackDoFrame queues or drops it.
    std::vector<int16_t> pendingSound[kSmackTracks];
    int soundChannels[kSmackTracks] = {};
    int soundRate[kSmackTracks] = {};
};

namespace {

// Takes a movie at any stage of opening, since Open fails through here too; FFmpeg's free
// functions accept pointers that are still null. The demuxer goes before the io context it reads
// through, and the source goes last.
void Free(Smack* m) {
    if (!m) return;
    SmackState* s = m->state;
    // Nothing of FFmpeg's is held before it is loaded.
    if (s && ff) {
        ff->avcodec_free_context(&s->video);
        for (AVCodecContext*& a : s->audio) ff->avcodec_free_context(&a);
        ff->av_packet_free(&s->packet);
        ff->av_frame_free(&s->frame);
        ff->avformat_close_input(&s->format);
        if (s->io) {
            // Freed through the context and not through the pointer first allocated, because
            // FFmpeg may have replaced the buffer.
            ff->av_freep(&s->io->buffer);
            ff->avio_context_free(&s->io);
        }
    }
    if (s) {
        if (s->source.file) std::fclose(s->source.file);
        delete s;
    }
    delete m;
}

// Frees the movie and returns null, so an opening function can leave with one statement. The
// caller must not touch m or its state afterwards.
Smack* Fail(Smack* m, const std::string& why) {
    g_lastError = why;
    Free(m);
    return nullptr;
}

// Signed 16-bit samples, interleaved, from any sample format FFmpeg's
// Smacker sound decoders produce.
void AppendSamples(const AVFrame* f, std::vector<int16_t>* out) {
    const int channels = f->ch_layout.nb_channels;
    const int count = f->nb_samples;
    const AVSampleFormat fmt = AVSampleFormat(f->format);
    const bool planar = ff->av_sample_fmt_is_planar(fmt);
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c) {
            // Planar sound has one plane per channel, packed sound has all channels in plane 0.
            // Sample 3 of the second of two channels is at index 3 of plane 1, or at index 7 of
            // plane 0.
            const int plane = planar ? c : 0;
            const int index = planar ? i : i * channels + c;
            const uint8_t* d = f->extended_data[plane];
            int32_t v = 0;
            switch (ff->av_get_packed_sample_fmt(fmt)) {
                // Unsigned bytes centre on 128: 0 becomes -32768 and 255 becomes 32512.
                case AV_SAMPLE_FMT_U8: v = (int32_t(d[index]) - 128) * 256; break;
                case AV_SAMPLE_FMT_S16: v = reinterpret_cast<const int16_t*>(d)[index]; break;
                case AV_SAMPLE_FMT_S32: v = reinterpret_cast<const int32_t*>(d)[index] >> 16; break;
                case AV_SAMPLE_FMT_FLT: {
                    // Values outside -1 to 1 would not fit in 16 bits after scaling.
                    float x = std::clamp(reinterpret_cast<const float*>(d)[index], -1.0f, 1.0f);
                    v = int32_t(x * 32767.0f);
                    break;
                }
                default: return;
            }
            out->push_back(int16_t(v));
        }
}

void DecodeSound(SmackState* s, int track, const AVPacket* p) {
    AVCodecContext* a = s->audio[track];
    // A packet the decoder refuses loses its own sound only; the movie goes on. One packet may
    // yield several frames, hence the loop. The frame is the one the video uses, so each is
    // released before the next use.
    if (ff->avcodec_send_packet(a, p) < 0) return;
    while (ff->avcodec_receive_frame(a, s->frame) == 0) {
        s->soundChannels[track] = s->frame->ch_layout.nb_channels;
        s->soundRate[track] = s->frame->sample_rate;
        AppendSamples(s->frame, &s->pendingSound[track]);
        ff->av_frame_unref(s->frame);
    }
}

// The picture of the decoded frame, rows doubled or interlaced as the
// header says.
void TakePicture(Smack* m, const AVFrame* f) {
    SmackState* s = m->state;
    // In this pixel format data[1] holds 256 palette words with red in bits 16 to 23, so
    // 0xFF102030 becomes 10 20 30.
    const uint32_t* pal = reinterpret_cast<const uint32_t*>(f->data[1]);
    uint8_t palette[768];
    for (int i = 0; i < 256; ++i) {
        palette[i * 3] = uint8_t(pal[i] >> 16);
        palette[i * 3 + 1] = uint8_t(pal[i] >> 8);
        palette[i * 3 + 2] = uint8_t(pal[i]);
    }
    // Compared before the copy below overwrites the old palette. The first frame always counts as
    // new, so the caller has a palette to set before showing it.
    m->NewPalette = (m->FrameNum == 0 || std::memcmp(palette, m->Palette, sizeof(palette)) != 0) ? 1 : 0;
    std::memcpy(m->Palette, palette, sizeof(palette));
    const bool doubled = m->Height != s->storedHeight;
    const bool interlaced = (s->headerFlags & 2) != 0;
    const uint32_t w = std::min<uint32_t>(m->Width, uint32_t(f->width));
    for (uint32_t y = 0; y < m->Height; ++y) {
        uint8_t* row = &s->picture[size_t(y) * m->Width];
        // With 100 stored rows and a Height of 200, rows 0 and 1 both come from row 0, and row 199
        // from row 99. If interlaced, the odd rows are filled with index 0 instead.
        uint32_t from = doubled ? y / 2 : y;
        if ((doubled && interlaced && (y & 1)) || from >= uint32_t(f->height)) {
            std::memset(row, 0, m->Width);
            continue;
        }
        // FFmpeg's rows may be longer than the picture is wide, so the source steps by linesize.
        std::memcpy(row, f->data[0] + size_t(from) * size_t(f->linesize[0]), w);
    }
}

// Reads packets until the next video frame is decoded; sound packets on the
// way are decoded into the pending sound. False at the end or on bad data.
bool ReadFrame(Smack* m) {
    SmackState* s = m->state;
    for (;;) {
        if (ff->av_read_frame(s->format, s->packet) < 0) return false;
        const int index = s->packet->stream_index;
        if (index == s->videoStream) {
            int r = ff->avcodec_send_packet(s->video, s->packet);
            // The decoder keeps its own reference to what it needs, so the packet can go at once,
            // whatever the result.
            ff->av_packet_unref(s->packet);
            if (r < 0) return false;
            r = ff->avcodec_receive_frame(s->video, s->frame);
            // The decoder wants more input before it gives a picture, so reading goes on.
            if (r == AVERROR(EAGAIN)) continue;
            if (r < 0) return false;
            const bool ok = s->frame->format == AV_PIX_FMT_PAL8 && s->frame->data[1] != nullptr;
            if (ok) TakePicture(m, s->frame);
            ff->av_frame_unref(s->frame);
            return ok;
        }
        // A packet that belongs to no playing track falls through and is dropped.
        for (int t = 0; t < kSmackTracks; ++t)
            if (index == s->audioStream[t] && s->audio[t]) DecodeSound(s, t, s->packet);
        ff->av_packet_unref(s->packet);
    }
}

AVCodecContext* OpenDecoder(const AVStream* st) {
    const AVCodec* codec = ff->avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* c = ff->avcodec_alloc_context3(codec);
    if (!c) return nullptr;
    c->thread_count = 1;
    // avcodec_free_context also sets c to null, so a failure here returns null.
    if (ff->avcodec_parameters_to_context(c, st->codecpar) < 0 || ff->avcodec_open2(c, codec, nullptr) < 0)
        ff->avcodec_free_context(&c);
    return c;
}

// Takes over m, whose source must stand at its start. Returns it with the first frame decoded, or
// frees it and returns null with the reason in g_lastError.
Smack* Open(Smack* m, uint32_t flags) {
    SmackState* s = m->state;
    std::string why;
    // Loaded once and shared by later movies; after a failed load ff stays null and the next open
    // tries again.
    if (!ff && !(ff = LoadFfmpeg(&why))) return Fail(m, why);
    ff->av_log_set_level(AV_LOG_QUIET);

    // The header, checked before FFmpeg reads it.
    uint8_t h[kHeaderSize];
    // The demuxer reads the header again for itself, so the source goes back to the start.
    if (s->source.Read(h, int(kHeaderSize)) != int(kHeaderSize) || s->source.Seek(0, SEEK_SET) != 0)
        return Fail(m, "shorter than a movie header");
    if (std::memcmp(h, "SMK2", 4) != 0 && std::memcmp(h, "SMK4", 4) != 0) return Fail(m, "not a Smacker movie");
    const uint32_t width = Le32(h + 4), height = Le32(h + 8), frames = Le32(h + 12);
    const int32_t rate = int32_t(Le32(h + 16));
    s->headerFlags = Le32(h + 20);
    const uint32_t treeSize = Le32(h + 52);
    if (width == 0 || height == 0 || width > kSmackMaxSide || height > kSmackMaxSide)
        return Fail(m, "movie size out of range");
    if (frames == 0 || frames > kMaxFrames) return Fail(m, "frame count out of range");
    // Bit 0 of the flags adds one stored frame beyond the count. Each has five bytes in the
    // tables: 10 frames with that bit and a tree size of 1000 need 104 + 55 + 1000 = 1159 bytes.
    // The sum is 64 bits wide, so large header values cannot wrap past the check.
    const uint64_t stored = uint64_t(frames) + (s->headerFlags & 1);
    if (uint64_t(s->source.size) < kHeaderSize + stored * 5 + treeSize) return Fail(m, "shorter than its tables");
    m->Width = width;
    s->storedHeight = height;
    // Bits 1 and 2 both double the height; TakePicture tells them apart by leaving the odd rows
    // empty for bit 1.
    m->Height = (s->headerFlags & 6) ? height * 2 : height;
    m->Frames = frames;
    // Positive: milliseconds a frame; negative: 10 us units a frame.
    uint64_t periodUs = rate > 0 ? uint64_t(rate) * 1000 : rate < 0 ? uint64_t(-int64_t(rate)) * 10 : kDefaultPeriodUs;
    // A rate of 67 gives 67000 us and -6674 gives 66740; rates too large for 32 bits are capped.
    m->PeriodUs = uint32_t(std::min<uint64_t>(periodUs, 0xFFFFFFFFu));

    // Must come from FFmpeg's allocator, because the io context may free or replace it.
    unsigned char* buffer = static_cast<unsigned char*>(ff->av_malloc(kIoBufferSize));
    if (!buffer) return Fail(m, "out of memory");
    s->io = ff->avio_alloc_context(buffer, kIoBufferSize, 0, &s->source, ReadPacket, nullptr, SeekSource);
    if (!s->io) {
        // No context has taken the buffer yet, so Free would not find it.
        ff->av_free(buffer);
        return Fail(m, "out of memory");
    }
    s->format = ff->avformat_alloc_context();
    if (!s->format) return Fail(m, "out of memory");
    s->format->pb = s->io;
    // Tells FFmpeg that the io context is ours, so closing the input leaves it for Free.
    s->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Copied with av_strdup because the format context frees these strings itself.
    s->format->codec_whitelist = ff->av_strdup("smackvid,smackaud,pcm_u8,pcm_s16le");
    s->format->format_whitelist = ff->av_strdup("smk");
    const AVInputFormat* smk = ff->av_find_input_format("smk");
    if (!smk) return Fail(m, "FFmpeg has no Smacker demuxer");
    // On failure FFmpeg frees the format context and sets s->format to null, so Free does not
    // release it a second time.
    if (ff->avformat_open_input(&s->format, nullptr, smk, nullptr) < 0) return Fail(m, "unreadable movie");

    for (unsigned i = 0; i < s->format->nb_streams; ++i) {
        AVStream* st = s->format->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && s->videoStream < 0 &&
            st->codecpar->codec_id == AV_CODEC_ID_SMACKVIDEO) {
            s->videoStream = int(i);
            continue;
        }
        // Sound streams are turned off here as well; the loop over the tracks turns on those that
        // will be played.
        st->discard = AVDISCARD_ALL;
    }
    if (s->videoStream < 0) return Fail(m, "no video stream");
    const AVStream* vs = s->format->streams[s->videoStream];
    // The picture is sized from the header, so the demuxer has to agree with it.
    if (uint32_t(vs->codecpar->width) != width || uint32_t(vs->codecpar->height) != height)
        return Fail(m, "inconsistent movie size");
    s->video = OpenDecoder(vs);
    if (!s->video) return Fail(m, "bad video trees");

    // Sound tracks: the demuxer makes one stream per track, in track order,
    // after the video stream. Decoded only when someone listens.
    const uint8_t* rates = h + 72;
    int next = s->videoStream + 1;
    for (int t = 0; t < kSmackTracks; ++t) {
        // A track with no rate has no stream and takes no number, while an unwanted one still
        // does. With video in stream 0 and only tracks 0 and 2 present, they are streams 1 and 2.
        if ((Le32(rates + 4 * t) & 0xFFFFFF) == 0) continue;
        const int index = next++;
        if (index >= int(s->format->nb_streams)) break;
        AVStream* st = s->format->streams[index];
        if (!g_output || !(flags & (kSmackTrack0 << t)) || st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        s->audio[t] = OpenDecoder(st);
        // Without a decoder the track stays silent and the movie still opens.
        if (!s->audio[t]) continue;
        s->audioStream[t] = index;
        st->discard = AVDISCARD_DEFAULT;
    }

    s->packet = ff->av_packet_alloc();
    s->frame = ff->av_frame_alloc();
    if (!s->packet || !s->frame) return Fail(m, "out of memory");
    // Must have its full size before ReadFrame, as TakePicture writes straight into it.
    s->picture.assign(size_t(m->Width) * m->Height, 0);
    if (!ReadFrame(m)) return Fail(m, "the first frame cannot be decoded");
    // Frame times count from here, so the time spent opening and decoding the first frame does not
    // make the movie late.
    s->startTime = GetTime();
    return m;
}

// The result has to go to Open or Fail, which take charge of freeing it.
Smack* NewMovie() {
    Smack* m = new Smack;
    m->state = new SmackState;
    return m;
}

// Tells null from a movie, but not a closed one: after SmackClose the pointer must not be used.
bool Valid(const Smack* m) { return m && m->state; }

// The bounding rectangle of what differs between the picture and what the
// destination was last given (all of it the first time).
bool ChangedArea(const Smack* m, Rect* out) {
    const SmackState* s = m->state;
    const int32_t w = int32_t(m->Width), h = int32_t(m->Height);
    if (!s->shownValid) {
        *out = Rect{0, 0, w, h};
        return true;
    }
    int32_t top = -1, bottom = -1, left = w, right = -1;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* a = &s->picture[size_t(y) * size_t(w)];
        const uint8_t* b = &s->shown[size_t(y) * size_t(w)];
        if (std::memcmp(a, b, size_t(w)) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        // The rows are known to differ, so both searches stop inside the row without a bounds
        // check.
        int32_t l = 0;
        while (a[l] == b[l]) ++l;
        int32_t r = w - 1;
        while (a[r] == b[r]) --r;
        left = std::min(left, l);
        right = std::max(right, r);
    }
    // No row differed and *out is untouched. Otherwise the edges are inclusive: differences at
    // (5,2) and (9,4) give x 5, y 2, width 5, height 3.
    if (top < 0) return false;
    *out = Rect{left, top, right - left + 1, bottom - top + 1};
    return true;
}

}  // namespace

// The output stays the caller's and must outlive its use by open movies, which reach it through
// this pointer even while closing.
void SmackSoundUseOutput(MovieSound* output) { g_output = output; }

const std::string& SmackLastError() { return g_lastError; }

Smack* SmackOpen(const std::string& path, uint32_t flags, int32_t) {
    Smack* m = NewMovie();
    Source& src = m->state->source;
    std::string native;
    // Only a check, so that a missing file and one that cannot be opened give different reasons;
    // the stream is opened by the original path.
    if (!ResolvePath(path, Resolve::Existing, &native)) return Fail(m, "cannot find " + path);
    src.file = FileOpenStream(path);
    if (!src.file) return Fail(m, "cannot open " + path + ": " + FileErrorText());
    if (std::fseek(src.file, 0, SEEK_END) != 0) return Fail(m, "cannot read " + path);
    src.size = std::ftell(src.file);
    // Back at the start, to match the source's pos of 0.
    if (src.size < 0 || std::fseek(src.file, 0, SEEK_SET) != 0) return Fail(m, "cannot read " + path);
    return Open(m, flags);
}

// The bytes are copied, so the caller may release them on return. An empty block fails in Open at
// the header.
Smack* SmackOpenMemory(const uint8_t* data, size_t size, uint32_t flags) {
    Smack* m = NewMovie();
    Source& src = m->state->source;
    if (size) src.memory.assign(data, data + size);
    src.size = int64_t(size);
    return Open(m, flags);
}

void SmackClose(Smack* movie) {
    if (!Valid(movie)) return;
    // Sound stops before Free, while the decoders still tell which tracks were playing.
    if (g_output)
        for (int t = 0; t < kSmackTracks; ++t)
            if (movie->state->audio[t]) g_output->Stop(t);
    Free(movie);
}

// Only notes the destination; the pixels are written by the next SmackDoFrame. The pitch is also
// the width used for clipping, so a negative pitch or height, taken as 0, means nothing is drawn.
void SmackToBuffer(Smack* movie, int32_t left, int32_t top, int32_t pitch, int32_t height, uint8_t* buf,
                   uint32_t flags) {
    if (!Valid(movie)) return;
    SmackState* s = movie->state;
    s->dest = buf;
    s->destLeft = left;
    s->destTop = top;
    s->destPitch = std::max(pitch, 0);
    s->destHeight = std::max(height, 0);
    s->destFlags = flags;
    s->shownValid = false;   // a new destination gets the whole picture
}

// Hands over the current frame's sound and picture without moving on: SmackNextFrame does that.
// Calling it again for the same frame writes nothing unless the destination or the remap table was
// set in between.
uint32_t SmackDoFrame(Smack* movie) {
    if (!Valid(movie)) return 1;
    SmackState* s = movie->state;
    s->rects.clear();
    s->nextRect = 0;

    if (g_output && s->soundOn)
        for (int t = 0; t < kSmackTracks; ++t) {
            // The length is passed per channel: 2000 stereo values are 1000 samples.
            std::vector<int16_t>& pcm = s->pendingSound[t];
            if (!pcm.empty() && s->soundChannels[t] > 0)
                g_output->Queue(t, pcm.data(), pcm.size() / size_t(s->soundChannels[t]), s->soundChannels[t],
                                s->soundRate[t]);
        }
    // Cleared with the sound off too, so turning it on again does not play a backlog.
    for (std::vector<int16_t>& pcm : s->pendingSound) pcm.clear();

    if (!s->dest) return 0;
    Rect changed;
    if (!ChangedArea(movie, &changed)) return 0;
    // The whole picture is recorded, even where clipping cuts it off; a new destination clears
    // shownValid and starts over.
    s->shown = s->picture;
    s->shownValid = true;
    // Clip to the destination: nothing is written outside it.
    int32_t x0 = std::max(changed.x + s->destLeft, 0);
    int32_t y0 = std::max(changed.y + s->destTop, 0);
    int32_t x1 = std::min(changed.x + changed.w + s->destLeft, s->destPitch);
    int32_t y1 = std::min(changed.y + changed.h + s->destTop, s->destHeight);
    if (x0 >= x1 || y0 >= y1) return 0;
    const bool reversed = (s->destFlags & kSmackBufferReversed) != 0;
    for (int32_t y = y0; y < y1; ++y) {
        // Steps back from destination to picture: with destLeft -10 and a change from column 0, x0
        // is 0 and copying starts at picture column 10.
        const uint8_t* from = &s->picture[size_t(y - s->destTop) * movie->Width + size_t(x0 - s->destLeft)];
        // A reversed buffer has its bottom row first: with a height of 200, y 0 goes to row 199.
        int32_t row = reversed ? s->destHeight - 1 - y : y;
        uint8_t* to = s->dest + size_t(row) * size_t(s->destPitch) + size_t(x0);
        if (s->remap) {
            for (int32_t x = 0; x < x1 - x0; ++x) to[x] = s->remapTable[from[x]];
        } else {
            std::memcpy(to, from, size_t(x1 - x0));
        }
    }
    // The rectangle counts from the top, even when the buffer is reversed.
    s->rects.push_back(Rect{x0, y0, x1 - x0, y1 - y0});
    return 0;
}

// Meant to be called until it returns 0; each rectangle is given out once, in the LastRect fields.
uint32_t SmackToBufferRect(Smack* movie, uint32_t) {
    if (!Valid(movie)) return 0;
    SmackState* s = movie->state;
    if (s->nextRect >= s->rects.size()) return 0;
    const Rect& r = s->rects[s->nextRect++];
    movie->LastRectx = r.x;
    movie->LastRecty = r.y;
    movie->LastRectw = r.w;
    movie->LastRecth = r.h;
    return 1;
}

// Stops at the last frame and does not loop. Frames may pass without being shown: the next
// SmackDoFrame compares with what was last written, and the sound of the skipped frames is still
// waiting.
void SmackNextFrame(Smack* movie) {
    if (!Valid(movie)) return;
    SmackState* s = movie->state;
    if (s->ended || movie->FrameNum + 1 >= movie->Frames) return;
    // Raised before decoding, because TakePicture treats frame number 0 as the first picture.
    ++movie->FrameNum;
    if (!ReadFrame(movie)) {
        // A movie cut short ends with the picture it has.
        s->ended = true;
        // Jumping to the last number lets a caller that watches FrameNum see the movie as
        // finished.
        movie->FrameNum = movie->Frames - 1;
        movie->NewPalette = 0;
    }
}

uint32_t SmackWait(Smack* movie) {
    if (!Valid(movie)) return 0;
    // Worked out from the frame number and not added up frame by frame, so rounding does not build
    // up: frame 3 at 66740 us is due after 200 ms.
    const uint32_t offsetMs = uint32_t(uint64_t(movie->FrameNum) * movie->PeriodUs / 1000);
    const uint32_t due = movie->state->startTime + offsetMs;
    // Returns 1 while the frame is still early. The signed difference stays right when the 32-bit
    // clock wraps around.
    return int32_t(GetTime() - due) < 0 ? 1 : 0;
}

uint32_t SmackMsUntilDue(Smack* movie) {
    if (!Valid(movie)) return 0;
    const uint32_t offsetMs = uint32_t(uint64_t(movie->FrameNum) * movie->PeriodUs / 1000);
    // Negative once the frame is late, which is returned as 0.
    const int32_t left = int32_t(movie->state->startTime + offsetMs - GetTime());
    return left > 0 ? uint32_t(left) : 0;
}

// Turning sound off also stops what was already queued, and SmackDoFrame then drops new sound. The
// decoders keep running, so sound can come back at the current frame.
uint32_t SmackSoundOnOff(Smack* movie, uint32_t on) {
    if (!Valid(movie)) return 0;
    SmackState* s = movie->state;
    s->soundOn = on != 0;
    if (!s->soundOn && g_output)
        for (int t = 0; t < kSmackTracks; ++t)
            if (s->audio[t]) g_output->Stop(t);
    return 1;
}

// Bit t of the mask stands for track t, and tracks without a decoder are passed over. The volume
// is capped at 32768, and the low 16 bits of pan are read as signed, so 0xFFFF is -1.
void SmackVolumePan(Smack* movie, uint32_t trackMask, uint32_t volume, uint32_t pan) {
    if (!Valid(movie) || !g_output) return;
    for (int t = 0; t < kSmackTracks; ++t)
        if ((trackMask & (1u << t)) && movie->state->audio[t])
            g_output->SetVolume(t, int(std::min<uint32_t>(volume, 32768)), int(int16_t(pan)));
}

// Matches each colour of the movie's current palette to the nearest of the count given ones. The
// table is not rebuilt when the movie's palette changes, so it has to be asked for again then.
void SmackColorRemap(Smack* movie, const uint8_t* palette, uint32_t count, uint32_t) {
    if (!Valid(movie) || !palette || count == 0) return;
    SmackState* s = movie->state;
    count = std::min<uint32_t>(count, 256);
    for (int i = 0; i < 256; ++i) {
        // The start value is above the largest possible distance, 3 * 255 * 255 = 195075, so entry
        // 0 is always taken first; on a tie the lower index stays.
        int best = 0, bestDistance = 1 << 30;
        for (uint32_t j = 0; j < count; ++j) {
            int dr = movie->Palette[i * 3] - palette[j * 3];
            int dg = movie->Palette[i * 3 + 1] - palette[j * 3 + 1];
            int db = movie->Palette[i * 3 + 2] - palette[j * 3 + 2];
            int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = int(j);
            }
        }
        s->remapTable[i] = uint8_t(best);
    }
    // With a full 256 colours the pixels are copied as they are and the table is not used.
    s->remap = count < 256;
    // Pixels already shown went through the old mapping, so the whole picture must be written
    // again.
    s->shownValid = false;
}

SmackBuf* SmackBufferOpen(Wnd window, uint32_t blitType, uint32_t width, uint32_t height, uint32_t, uint32_t) {
    // The height may be twice the side limit because a movie's rows can be doubled.
    if (width == 0 || height == 0 || width > kSmackMaxSide || height > 2 * kSmackMaxSide) return nullptr;
    SmackBuf* b = new SmackBuf;
    b->window = window;
    b->SurfaceType = blitType;
    b->Width = width;
    b->Height = height;
    b->Pitch = width;
    // Starts as all zeros; SmackBufferClose frees it together with the record.
    b->Buffer = new uint8_t[size_t(width) * height]();
    return b;
}

void SmackBufferClose(SmackBuf* buffer) {
    if (!buffer) return;
    delete[] buffer->Buffer;
    delete buffer;
}

void SmackBufferNewPalette(SmackBuf* buffer, const uint8_t* palette, uint32_t palType) {
    if (!buffer || !palette) return;
    std::memcpy(buffer->Palette, palette, sizeof(buffer->Palette));
    buffer->PalType = palType;
    // The new colours take effect at once, without waiting for the next blit.
    SmackBufferSetPalette(buffer);
}

uint32_t SmackBufferBlit(SmackBuf* buffer, Wnd, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h) {
    if (!buffer) return 1;
    const IndexedImage image{buffer->Buffer, int(buffer->Width), int(buffer->Height), int(buffer->Pitch)};
    // The part keeps its own offset on the target: with x 100 and sx 10, PresentRect gets 10 and
    // 110.
    PresentRect(image, sx, sy, x + sx, y + sy, w, h);
    return 0;
}

// Replaces all 256 display colours with the buffer's own, so the last buffer to call this decides
// what is seen.
uint32_t SmackBufferSetPalette(SmackBuf* buffer) {
    if (!buffer) return 0;
    RGB colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = RGB{buffer->Palette[i * 3], buffer->Palette[i * 3 + 1], buffer->Palette[i * 3 + 2]};
    SetPalette(0, 256, colours);
    return 1;
}

// FFmpeg stays loaded, and movies still open are not closed.
void SmackResetForTests() {
    g_output = nullptr;
    g_lastError.clear();
}

KEZ_REGISTER_TEST_RESET(g_smackResetRegistered, Platform, &SmackResetForTests);

}  // namespace plat
