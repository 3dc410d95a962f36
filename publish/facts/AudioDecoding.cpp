// The part of the analysis that links FFmpeg and libebur128: a module of its own, loaded on
// first use, so that commands that analyse nothing do not pay for loading a hundred libraries.
#include "AudioAnalysis.h"

extern "C" {
#include <ebur128.h>
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct CloseInput {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct FreeCodec {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FreePacket {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FreeFrame {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct FreeResampler {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FreeMeter {
    void operator()(ebur128_state* s) const { ebur128_destroy(&s); }
};

// Block maxima with a bounded count: when the list is full, neighbours merge and blocks
// double in length, so an hour of audio costs no more memory than a minute.
class CPeakCollector {
public:
    void Add(const float* samples, size_t frames, int channels) {
        for (size_t i = 0; i < frames; ++i) {
            for (int c = 0; c < channels; ++c) {
                m_current = std::max(m_current, std::fabs(samples[i * channels + c]));
            }
            if (++m_inBlock == m_blockFrames) {
                Push();
            }
        }
    }
    std::vector<float> Finish() {
        if (m_inBlock > 0) {
            Push();
        }
        return std::move(m_blocks);
    }

private:
    static constexpr size_t kMaxBlocks = 4096;
    void Push() {
        m_blocks.push_back(std::min(m_current, 1.0f));
        m_current = 0;
        m_inBlock = 0;
        if (m_blocks.size() == kMaxBlocks) {
            for (size_t i = 0; i < kMaxBlocks / 2; ++i) {
                m_blocks[i] = std::max(m_blocks[2 * i], m_blocks[2 * i + 1]);
            }
            m_blocks.resize(kMaxBlocks / 2);
            m_blockFrames *= 2;
        }
    }
    std::vector<float> m_blocks;
    size_t m_blockFrames = 16;
    size_t m_inBlock = 0;
    float m_current = 0;
};

// Channel weights as EBU R128 gives them: surrounds count more, the LFE not at all.
int MeterChannel(AVChannel channel) {
    switch (channel) {
    case AV_CHAN_FRONT_LEFT:
        return EBUR128_LEFT;
    case AV_CHAN_FRONT_RIGHT:
        return EBUR128_RIGHT;
    case AV_CHAN_LOW_FREQUENCY:
    case AV_CHAN_LOW_FREQUENCY_2:
        return EBUR128_UNUSED;
    case AV_CHAN_BACK_LEFT:
    case AV_CHAN_SIDE_LEFT:
        return EBUR128_LEFT_SURROUND;
    case AV_CHAN_BACK_RIGHT:
    case AV_CHAN_SIDE_RIGHT:
        return EBUR128_RIGHT_SURROUND;
    default:
        return EBUR128_CENTER;
    }
}

// Decodes the whole stream into interleaved floats at the first frame's layout and rate,
// feeding the peak collector and the loudness meter. Returns the decoded length in seconds.
bool DecodeStream(AVFormatContext* format, int streamIndex, const AVCodec* codec, CPeakCollector* peaks,
                  bool wantLoudness, double& decodedSeconds, double& loudness, std::string& error) {
    AVStream* stream = format->streams[streamIndex];
    std::unique_ptr<AVCodecContext, FreeCodec> decoder(avcodec_alloc_context3(codec));
    std::unique_ptr<AVPacket, FreePacket> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FreeFrame> frame(av_frame_alloc());
    if (!decoder || !packet || !frame) {
        error = "out of memory";
        return false;
    }
    int result = avcodec_parameters_to_context(decoder.get(), stream->codecpar);
    if (result < 0) {
        error = AvError(result);
        return false;
    }
    // Files are analysed side by side on all cores already.
    decoder->thread_count = 1;
    decoder->pkt_timebase = stream->time_base;
    if ((result = avcodec_open2(decoder.get(), codec, nullptr)) < 0) {
        error = AvError(result);
        return false;
    }

    std::unique_ptr<SwrContext, FreeResampler> resampler;
    std::unique_ptr<ebur128_state, FreeMeter> meter;
    AVChannelLayout outLayout{};
    AVChannelLayout inLayout{};
    int outRate = 0;
    int inRate = 0;
    int inFormat = -1;
    std::vector<float> buffer;
    long frames = 0;
    bool measureFailed = false;

    auto consume = [&](const uint8_t** data, int samples) -> bool {
        const int channels = outLayout.nb_channels;
        const int room = swr_get_out_samples(resampler.get(), samples);
        if (room < 0) {
            return false;
        }
        buffer.resize(static_cast<size_t>(room) * channels + channels);
        uint8_t* out = reinterpret_cast<uint8_t*>(buffer.data());
        const int made = swr_convert(resampler.get(), &out, room, data, samples);
        if (made < 0) {
            return false;
        }
        if (peaks) {
            peaks->Add(buffer.data(), made, channels);
        }
        if (meter && ebur128_add_frames_float(meter.get(), buffer.data(), made) != EBUR128_SUCCESS) {
            measureFailed = true;
        }
        return true;
    };

    auto take = [&](AVFrame* f) -> bool {
        if (f->sample_rate <= 0 || f->ch_layout.nb_channels <= 0 || f->nb_samples <= 0) {
            return true; // a frame that says nothing
        }
        decodedSeconds += static_cast<double>(f->nb_samples) / f->sample_rate;
        ++frames;
        if (!resampler || f->format != inFormat || f->sample_rate != inRate ||
            av_channel_layout_compare(&f->ch_layout, &inLayout) != 0) {
            if (!resampler) {
                av_channel_layout_copy(&outLayout, &f->ch_layout);
                outRate = f->sample_rate;
                if (wantLoudness) {
                    meter.reset(ebur128_init(outLayout.nb_channels, outRate, EBUR128_MODE_I));
                    if (!meter) {
                        error = "cannot measure loudness of this layout";
                        return false;
                    }
                    for (int c = 0; c < outLayout.nb_channels; ++c) {
                        ebur128_set_channel(
                            meter.get(), c,
                            MeterChannel(av_channel_layout_channel_from_index(&outLayout, c)));
                    }
                }
            } else {
                consume(nullptr, 0); // what the old converter still holds
            }
            SwrContext* made = nullptr;
            if (swr_alloc_set_opts2(&made, &outLayout, AV_SAMPLE_FMT_FLT, outRate, &f->ch_layout,
                                    static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr) < 0 ||
                swr_init(made) < 0) {
                swr_free(&made);
                error = "cannot convert the decoded samples";
                return false;
            }
            resampler.reset(made);
            av_channel_layout_uninit(&inLayout);
            av_channel_layout_copy(&inLayout, &f->ch_layout);
            inRate = f->sample_rate;
            inFormat = f->format;
        }
        return consume(const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    };

    auto drain = [&]() -> bool {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            bool ok = take(frame.get());
            av_frame_unref(frame.get());
            if (!ok) {
                return false;
            }
        }
        return true;
    };

    bool ok = true;
    while (ok && av_read_frame(format, packet.get()) >= 0) {
        if (packet->stream_index == streamIndex) {
            // A damaged packet is skipped, as players do; the rest still counts.
            if (avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
                ok = drain();
            }
        }
        av_packet_unref(packet.get());
    }
    if (ok && avcodec_send_packet(decoder.get(), nullptr) >= 0) {
        ok = drain();
    }
    if (ok && resampler) {
        ok = consume(nullptr, 0);
    }
    av_channel_layout_uninit(&outLayout);
    av_channel_layout_uninit(&inLayout);
    if (!ok) {
        if (error.empty()) {
            error = "cannot convert the decoded samples";
        }
        return false;
    }
    if (frames == 0) {
        error = "no audio could be decoded";
        return false;
    }
    if (meter) {
        double measured = 0;
        if (measureFailed || ebur128_loudness_global(meter.get(), &measured) != EBUR128_SUCCESS) {
            error = "cannot measure loudness";
            return false;
        }
        loudness = measured; // -HUGE_VAL when every block is below the absolute gate
    }
    return true;
}

bool Analyse(const std::string& path, bool wantPeaks, bool wantLoudness, CAudioAnalysis& out,
             std::string& error, bool& lasting) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });

    out = CAudioAnalysis();
    lasting = true;
    AVFormatContext* opened = nullptr;
    int result = avformat_open_input(&opened, path.c_str(), nullptr, nullptr);
    if (result < 0) {
        // Bytes no demuxer takes come back as "Invalid data" or, from some probes, "Invalid
        // argument"; either way the designer needs to hear that the file is not audio it knows.
        error = result == AVERROR_INVALIDDATA || result == AVERROR(EINVAL) ? "not a recognised audio format"
                                                                           : AvError(result);
        // Permissions, a vanished file or a read error may be gone next time; demuxers
        // answer bad bytes with other codes too (EINVAL for a damaged MP3 header).
        for (int code : {EACCES, EPERM, ENOENT, EIO, EISDIR, EMFILE, ENFILE, ENOMEM, EINTR, EAGAIN}) {
            lasting = lasting && result != AVERROR(code);
        }
        return false;
    }
    std::unique_ptr<AVFormatContext, CloseInput> format(opened);
    if ((result = avformat_find_stream_info(format.get(), nullptr)) < 0) {
        error = AvError(result);
        return false;
    }
    const AVCodec* codec = nullptr;
    const int streamIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex < 0 || !codec) {
        error = streamIndex == AVERROR_DECODER_NOT_FOUND ? "no decoder for its audio" : "no audio stream";
        return false;
    }
    const AVStream* stream = format->streams[streamIndex];
    double stated = -1;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        stated = stream->duration * av_q2d(stream->time_base);
    } else if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
        stated = static_cast<double>(format->duration) / AV_TIME_BASE;
    }
    // A figure guessed from the bit rate is off for variable-rate files without a header
    // that tells their length; the decoded length is the true one.
    const bool rough = stated <= 0 || format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
    if (!rough && !wantPeaks && !wantLoudness) {
        out.duration = stated;
        return true;
    }

    CPeakCollector collector;
    double decoded = 0;
    double loudness = 0;
    if (!DecodeStream(format.get(), streamIndex, codec, wantPeaks ? &collector : nullptr, wantLoudness,
                      decoded, loudness, error)) {
        return false;
    }
    out.duration = rough ? decoded : stated;
    if (wantPeaks) {
        out.hasPeaks = true;
        out.peaks = FoldPeaks(collector.Finish(), kPeakCount);
    }
    if (wantLoudness) {
        out.hasLoudness = true;
        out.loudness = std::isfinite(loudness) ? loudness : -std::numeric_limits<double>::infinity();
    }
    return true;
}

const CAudioAnalyser kAnalyser = {kAudioAnalyserVersion, Analyse};

} // namespace

extern "C" __attribute__((visibility("default"))) const CAudioAnalyser* LumifrostAudioAnalyser() {
    return &kAnalyser;
}
