// FFmpeg, loaded when the first movie is opened rather than linked into
// every program: most programs (and every test process) never decode a
// movie, and linking FFmpeg makes each of them load about a hundred shared
// libraries at start-up. Only the movie library uses this.
#pragma once
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

namespace plat {

#define KEZ_FFMPEG_FUNCTIONS(X)                                                                        \
    X(av_find_input_format) X(av_frame_alloc) X(av_frame_free) X(av_frame_unref) X(av_free) X(av_freep) \
    X(av_get_packed_sample_fmt) X(av_log_set_level) X(av_malloc) X(av_packet_alloc) X(av_packet_free)  \
    X(av_packet_unref) X(av_read_frame) X(av_sample_fmt_is_planar) X(av_strdup)                       \
    X(avcodec_alloc_context3) X(avcodec_find_decoder) X(avcodec_free_context) X(avcodec_open2)         \
    X(avcodec_parameters_to_context) X(avcodec_receive_frame) X(avcodec_send_packet)                  \
    X(avformat_alloc_context) X(avformat_close_input) X(avformat_open_input) X(avio_alloc_context)    \
    X(avio_context_free)

// The functions the movie library calls, each with FFmpeg's own signature.
struct FfmpegApi {
#define KEZ_FFMPEG_MEMBER(name) decltype(&::name) name = nullptr;
    KEZ_FFMPEG_FUNCTIONS(KEZ_FFMPEG_MEMBER)
#undef KEZ_FFMPEG_MEMBER
};

// The loaded functions, or null with *error saying which library or
// function is missing. Loads once; later calls return the same answer.
const FfmpegApi* LoadFfmpeg(std::string* error);

}  // namespace plat
