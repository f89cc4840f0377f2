#include "Platform/Media/MovieWriter.h"

#include "Core/Utilities/AtomicFileWrite.h"
#include "Platform/Media/AudioStreamCopy.h"
#include "Platform/Media/EncoderPicturePool.h"
#include "Platform/Media/FFmpeg.h"
#include "Platform/Media/FFmpegLog.h"
#include "Platform/Media/MediaFailure.h"
#include "Platform/Media/VideoFrameConverter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <numeric>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace velotrine {

Q_LOGGING_CATEGORY(lcMovieWriter, "velotrine.media.moviewriter")

static_assert(MovieWriter::kNoTimestamp == AV_NOPTS_VALUE);

namespace {

// Fine enough for any frame rate we write (29.97 and 59.94 divide it exactly).
constexpr AVRational kVideoTimeBase { 1, 90000 };

// MPEG-4 Part 2 allows no time base finer than 1/65535: the largest multiple of the frame rate
// below it, so every frame still falls on a tick.
AVRational videoTimeBase(const VideoEncoderSettings& video)
{
    if (video.codec != VideoCodec::mpeg4)
        return kVideoTimeBase;
    const int rate = std::clamp(video.frameRate, 1, 65535);
    return AVRational { 1, rate * (65535 / rate) };
}

const char* muxerName(const MovieWriterSettings& settings)
{
    const bool proRes = settings.video
        && (settings.video->codec == VideoCodec::proRes422 || settings.video->codec == VideoCodec::proRes4444);
    switch (settings.container) {
    case MovieContainer::mp4:
        // ProRes has no place in MP4: such a file is written as a QuickTime movie.
        return proRes ? "mov" : "mp4";
    case MovieContainer::mov:
        return "mov";
    case MovieContainer::m4a:
        return "ipod";
    }
    return "mov";
}

AVPixelFormat pixelFormat(VideoCodec codec)
{
    switch (codec) {
    case VideoCodec::h264:
    case VideoCodec::hevc:
    case VideoCodec::mpeg4:
        return AV_PIX_FMT_YUV420P;
    case VideoCodec::proRes422:
        return AV_PIX_FMT_YUV422P10LE;
    case VideoCodec::proRes4444:
        return AV_PIX_FMT_YUVA444P10LE;
    }
    return AV_PIX_FMT_YUV420P;
}

const char* encoderName(VideoCodec codec)
{
    switch (codec) {
    case VideoCodec::h264:
        return "libx264";
    case VideoCodec::hevc:
        return "libx265";
    case VideoCodec::proRes422:
    case VideoCodec::proRes4444:
        return "prores_ks";
    case VideoCodec::mpeg4:
        return "mpeg4";
    }
    return "libx264";
}

QString temporaryPathBeside(const QString& path)
{
    const QFileInfo info(path);
    const QString unique = QUuid::createUuid().toString(QUuid::Id128).left(12);
    return info.dir().filePath(QStringLiteral(".") + info.completeBaseName() + u'.' + unique + u'.' + info.suffix());
}

// The timescale of each track as the MP4/QuickTime muxer sets it: a video stream's time base,
// doubled up to at least 10000, and an audio stream's sample rate.
std::int64_t trackTimescale(const AVStream& stream)
{
    if (stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
        return std::max(stream.codecpar->sample_rate, 1);
    std::int64_t timescale = std::max(stream.time_base.den, 1);
    while (timescale < 10000)
        timescale *= 2;
    return timescale;
}

// The edit lists' durations count in the movie's timescale: a multiple of every track's keeps
// them exact, where the muxer's 1/1000 s rounded a sound's end up to the next millisecond.
// Beyond the muxer's limit the sound's own is kept exact.
std::int64_t movieTimescale(const AVFormatContext& output)
{
    std::int64_t timescale = 1;
    std::int64_t sound = 0;
    for (unsigned index = 0; index < output.nb_streams; ++index) {
        const AVStream& stream = *output.streams[index];
        timescale = std::min(std::lcm(timescale, trackTimescale(stream)), std::int64_t(1) << 40);
        if (stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            sound = trackTimescale(stream);
    }
    return timescale <= std::numeric_limits<int>::max() ? timescale : std::max<std::int64_t>(sound, 1000);
}

void setColourTags(AVCodecContext* context)
{
    context->color_primaries = AVCOL_PRI_BT709;
    context->color_trc = AVCOL_TRC_BT709;
    context->colorspace = AVCOL_SPC_BT709;
    context->color_range = AVCOL_RANGE_MPEG;
}

// An open encoder for `video` whose packets count in `timeBase`; `globalHeader`: the stream's
// parameter sets go into its extradata, as MP4 and QuickTime keep them.
ffmpeg::CodecContext openVideoEncoder(
    const VideoEncoderSettings& video, AVRational timeBase, bool globalHeader, VelotrineError::Kind failureKind)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName(video.codec));
    if (!codec)
        throw mediaFailure(
            failureKind, QStringLiteral("Encoder unavailable: ") + QString::fromLatin1(encoderName(video.codec)));

    ffmpeg::CodecContext opened(avcodec_alloc_context3(codec));
    if (!opened)
        throw mediaFailure(failureKind, QStringLiteral("Out of memory"));
    AVCodecContext* context = opened.get();
    context->width = video.width;
    context->height = video.height;
    context->pix_fmt = pixelFormat(video.codec);
    context->time_base = timeBase;
    context->framerate = AVRational { video.frameRate, 1 };
    context->gop_size = std::max(1, video.keyFrameInterval);
    context->max_b_frames = video.allowFrameReordering ? 2 : 0;
    context->thread_count = video.threads;
    if (video.bitRate > 0)
        context->bit_rate = video.bitRate;
    setColourTags(context);
    if (globalHeader)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    const QByteArray preset = video.preset.toUtf8();
    const QByteArray profile = video.profile.toUtf8();
    switch (video.codec) {
    case VideoCodec::h264: {
        if (!preset.isEmpty())
            av_opt_set(context->priv_data, "preset", preset.constData(), 0);
        av_opt_set(context->priv_data, "profile", profile.isEmpty() ? "main" : profile.constData(), 0);
        // The fastest presets turn CABAC off, which makes the stream Baseline: keep it, so
        // the file is the profile that was asked for.
        QByteArray options = "cabac=1";
        if (video.lookaheadThreads > 0)
            options += ":lookahead-threads=" + QByteArray::number(video.lookaheadThreads);
        if (!video.encoderOptions.isEmpty())
            options += ':' + video.encoderOptions.toUtf8();
        av_opt_set(context->priv_data, "x264-params", options.constData(), 0);
        break;
    }
    case VideoCodec::hevc:
        if (!preset.isEmpty())
            av_opt_set(context->priv_data, "preset", preset.constData(), 0);
        av_opt_set(context->priv_data, "profile", profile.isEmpty() ? "main" : profile.constData(), 0);
        if (!video.allowFrameReordering)
            av_opt_set(context->priv_data, "x265-params", "bframes=0:log-level=error", 0);
        else
            av_opt_set(context->priv_data, "x265-params", "log-level=error", 0);
        break;
    case VideoCodec::proRes422:
        av_opt_set(context->priv_data, "profile", "standard", 0);
        break;
    case VideoCodec::proRes4444:
        av_opt_set(context->priv_data, "profile", "4444", 0);
        av_opt_set_int(context->priv_data, "alpha_bits", 16, 0);
        break;
    case VideoCodec::mpeg4:
        // Without a bit rate the encoder would aim at its default 200 kbit/s: a fixed
        // quantiser gives a picture close to x264's default instead.
        if (video.bitRate <= 0) {
            context->flags |= AV_CODEC_FLAG_QSCALE;
            context->global_quality = FF_QP2LAMBDA * 3;
        }
        break;
    }
    if (const int result = avcodec_open2(context, codec, nullptr); result < 0)
        throw mediaFailure(failureKind, QStringLiteral("Cannot open the video encoder"), result);
    return opened;
}

} // namespace

// The FFmpeg side, kept out of the header.
struct MovieWriter::Codec {
    ffmpeg::OutputContext output;
    ffmpeg::CodecContext videoContext;
    ffmpeg::Frame videoFrame;
    ffmpeg::Packet videoPacket;
    AVRational audioSourceTimeBase { 1, 48000 };
    AVRational videoTimeBase = kVideoTimeBase;
};

MovieWriter::MovieWriter(const QString& path, const MovieWriterSettings& settings)
    : m_path(path)
    , m_settings(settings)
    , m_codec(std::make_unique<Codec>())
{
    ffmpeg::quietLogging();
    if (int(settings.audio.has_value()) + int(settings.audioPacketsFrom != nullptr)
            + int(settings.audioCopiedFrom != nullptr)
        > 1)
        throw mediaFailure(settings.failureKind, QStringLiteral("Audio is either encoded or copied, not both"));
    if (!settings.video && !settings.audio && !settings.audioPacketsFrom && !settings.audioCopiedFrom)
        throw mediaFailure(settings.failureKind, QStringLiteral("Nothing to write"));
    if (settings.placement == OutputPlacement::inPlace) {
        m_writePath = path;
    } else {
        m_anonymousFd = ::open(
            QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        m_writePath
            = m_anonymousFd >= 0 ? QStringLiteral("/proc/self/fd/%1").arg(m_anonymousFd) : temporaryPathBeside(path);
    }

    AVFormatContext* raw = nullptr;
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(m_writePath);
    if (const int made = avformat_alloc_output_context2(&raw, nullptr, muxerName(settings), url.constData());
        made < 0 || !raw)
        throw mediaFailure(settings.failureKind, QStringLiteral("Cannot create ") + path, made);
    m_codec->output.reset(raw);
    // Without audio for a while (a silent source) video still reaches the file promptly.
    m_codec->output->max_interleave_delta = 2 * AV_TIME_BASE;

    try {
        if (settings.video)
            openVideo(*settings.video);
        if (settings.audio) {
            m_ownAudio = std::make_unique<AudioEncoder>(*settings.audio, settings.failureKind);
            openAudioStream(m_ownAudio->codecContext());
        } else if (settings.audioPacketsFrom) {
            openAudioStream(settings.audioPacketsFrom->codecContext());
        } else if (settings.audioCopiedFrom) {
            openCopiedAudioStream(settings.audioCopiedFrom->codecParameters(), settings.audioCopiedFrom->timeBase());
        }

        if (const int opened = avio_open(&m_codec->output->pb, url.constData(), AVIO_FLAG_WRITE); opened < 0)
            fail(QStringLiteral("Cannot create ") + path, opened);

        AVDictionary* rawOptions = nullptr;
        QByteArray flags;
        if (settings.fragmented) {
            // delay_moov waits for the first packets so that the edit list can trim the
            // encoder's priming samples.
            flags = settings.video ? "frag_keyframe+delay_moov+default_base_moof" : "delay_moov+default_base_moof";
            if (!settings.video)
                av_dict_set(&rawOptions, "frag_duration", "1000000", 0);
            // Each finished fragment reaches the disk at once.
            m_codec->output->flags |= AVFMT_FLAG_FLUSH_PACKETS;
        } else if (settings.fastStart) {
            flags = "faststart";
        }
        if (!flags.isEmpty())
            av_dict_set(&rawOptions, "movflags", flags.constData(), 0);
        av_dict_set_int(&rawOptions, "movie_timescale", movieTimescale(*m_codec->output), 0);
        const int written = avformat_write_header(m_codec->output.get(), &rawOptions);
        av_dict_free(&rawOptions);
        if (written < 0)
            fail(QStringLiteral("Cannot write ") + path, written);
        m_headerWritten = true;
        noteWholeBoxes();
    } catch (...) {
        closeOutput();
        dropWrittenFile();
        throw;
    }
}

void MovieWriter::dropWrittenFile()
{
    if (m_anonymousFd >= 0) {
        ::close(m_anonymousFd); // the unlinked file goes with its last descriptor
        m_anonymousFd = -1;
    } else if (m_settings.placement == OutputPlacement::temporaryThenRename || m_status != Status::completed) {
        QFile::remove(m_writePath);
    }
}

MovieWriter::~MovieWriter()
{
    if (m_status == Status::writing) {
        cancel();
    } else if (m_status == Status::failed) {
        closeOutput();
        if (m_settings.placement == OutputPlacement::temporaryThenRename)
            dropWrittenFile();
    }
    if (m_anonymousFd >= 0)
        ::close(m_anonymousFd);
}

void MovieWriter::openVideo(const VideoEncoderSettings& video)
{
    if (video.width < 2 || video.height < 2 || video.frameRate <= 0)
        throw mediaFailure(m_settings.failureKind, QStringLiteral("Invalid video size or frame rate"));
    const AVPixelFormat format = pixelFormat(video.codec);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    if ((video.width % (1 << descriptor->log2_chroma_w)) || (video.height % (1 << descriptor->log2_chroma_h)))
        throw mediaFailure(m_settings.failureKind, QStringLiteral("Video size must be even"));
    m_codec->videoTimeBase = videoTimeBase(video);
    m_codec->videoContext = openVideoEncoder(
        video, m_codec->videoTimeBase, m_codec->output->oformat->flags & AVFMT_GLOBALHEADER, m_settings.failureKind);
    AVCodecContext* context = m_codec->videoContext.get();

    m_videoStream = avformat_new_stream(m_codec->output.get(), nullptr);
    if (!m_videoStream)
        throw mediaFailure(m_settings.failureKind, QStringLiteral("Out of memory"));
    avcodec_parameters_from_context(m_videoStream->codecpar, context);
    if (video.codec == VideoCodec::hevc)
        m_videoStream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    m_videoStream->time_base = m_codec->videoTimeBase;
    m_videoStream->avg_frame_rate = context->framerate;
    m_videoFrameDuration = av_rescale_q(1, AVRational { 1, video.frameRate }, m_codec->videoTimeBase);

    m_codec->videoFrame = ffmpeg::makeFrame();
    m_codec->videoPacket = ffmpeg::makePacket();
    m_codec->videoFrame->format = format;
    m_codec->videoFrame->width = video.width;
    m_codec->videoFrame->height = video.height;
    m_codec->videoFrame->color_primaries = context->color_primaries;
    m_codec->videoFrame->color_trc = context->color_trc;
    m_codec->videoFrame->colorspace = context->colorspace;
    m_codec->videoFrame->color_range = context->color_range;
    if (const int allocated = av_frame_get_buffer(m_codec->videoFrame.get(), 0); allocated < 0)
        throw mediaFailure(m_settings.failureKind, QStringLiteral("Out of memory"), allocated);
    const int scalerThreads = std::clamp(QThread::idealThreadCount() / 2, 1, 4);
    m_converter = std::make_unique<VideoFrameConverter>(video.width, video.height, format, scalerThreads);
    m_picturePool = std::make_unique<EncoderPicturePool>(*m_codec->videoFrame, m_settings.failureKind);
}

AVStream* MovieWriter::addAudioStream(AVRational timeBase)
{
    m_audioStream = avformat_new_stream(m_codec->output.get(), nullptr);
    if (!m_audioStream)
        throw mediaFailure(m_settings.failureKind, QStringLiteral("Out of memory"));
    m_audioStream->time_base = timeBase;
    m_codec->audioSourceTimeBase = timeBase;
    return m_audioStream;
}

void MovieWriter::openAudioStream(const AVCodecContext* encoder)
{
    avcodec_parameters_from_context(addAudioStream(encoder->time_base)->codecpar, encoder);
}

void MovieWriter::openCopiedAudioStream(const AVCodecParameters* parameters, AVRational timeBase)
{
    AVStream* stream = addAudioStream(timeBase);
    if (avcodec_parameters_copy(stream->codecpar, parameters) < 0)
        throw mediaFailure(m_settings.failureKind, QStringLiteral("Out of memory"));
    // The source container's tag may not be this one's: the muxer picks its own.
    stream->codecpar->codec_tag = 0;
}

bool MovieWriter::fileWriteFailed() const
{
    return m_codec->output && m_codec->output->pb && m_codec->output->pb->error < 0;
}

void MovieWriter::requireWriting() const
{
    if (m_status != Status::writing)
        throw mediaFailure(
            m_settings.failureKind, m_lastError.isEmpty() ? QStringLiteral("Writer is not writing") : m_lastError);
}

void MovieWriter::noteWholeBoxes()
{
    // The muxer writes a fragment out whole and flushes it (AVFMT_FLAG_FLUSH_PACKETS): after a
    // call that went well, the file ends on a box.
    AVIOContext* pb = m_codec->output ? m_codec->output->pb : nullptr;
    if (!m_settings.fragmented || !pb)
        return;
    avio_flush(pb);
    if (pb->error >= 0)
        m_wholeBoxesEnd = avio_tell(pb);
}

void MovieWriter::cutToWholeBoxes()
{
    // A disk that fills mid-fragment leaves part of a box at the end; a cut inside a fragment's
    // index makes the demuxer refuse the whole file. Cutting frees space, so it works on a
    // full disk too; the muxer writes nothing more after its error.
    if (!m_settings.fragmented || !fileWriteFailed())
        return;
    const int cut = m_anonymousFd >= 0 ? ::ftruncate(m_anonymousFd, m_wholeBoxesEnd)
                                       : ::truncate(QFile::encodeName(m_writePath).constData(), m_wholeBoxesEnd);
    if (cut != 0)
        qCWarning(lcMovieWriter, "Cannot cut %s back to its last whole fragment: %s", qUtf8Printable(m_path),
            std::strerror(errno));
}

void MovieWriter::fail(const QString& what, int code)
{
    cutToWholeBoxes();
    const VelotrineError error = mediaFailure(m_settings.failureKind, what, code);
    m_status = Status::failed;
    m_lastError = error.payload().isEmpty() ? error.errorDescription() : error.payload();
    throw error;
}

void MovieWriter::fail(const QString& message)
{
    cutToWholeBoxes();
    m_status = Status::failed;
    m_lastError = message;
    throw mediaFailure(m_settings.failureKind, message);
}

void MovieWriter::writeVideo(const QImage& image, double seconds)
{
    if (image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32
        || image.format() == QImage::Format_RGB32) {
        writeVideo(VideoFrameView { image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                       image.format() == QImage::Format_ARGB32_Premultiplied },
            seconds);
        return;
    }
    const QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    writeVideo(
        VideoFrameView { converted.constBits(), converted.width(), converted.height(), converted.bytesPerLine(), true },
        seconds);
}

std::int64_t MovieWriter::checkedVideoPts(double seconds)
{
    requireWriting();
    if (!m_codec->videoContext)
        throw mediaFailure(m_settings.failureKind, QStringLiteral("This file has no video"));
    if (!std::isfinite(seconds))
        throw mediaFailure(m_settings.failureKind, QStringLiteral("Invalid video time"));
    const std::int64_t pts = std::llround(seconds * m_codec->videoTimeBase.den / m_codec->videoTimeBase.num);
    // Refused without harm to the file: the writer goes on with the next picture.
    if (m_lastVideoPts != kNoTimestamp && pts <= m_lastVideoPts)
        throw mediaFailure(m_settings.failureKind, QStringLiteral("Video times must rise"));
    return pts;
}

void MovieWriter::writeEncoderPicture(ffmpeg::Frame picture, double seconds)
{
    const std::int64_t pts = checkedVideoPts(seconds);
    if (!picture || picture->width != m_codec->videoFrame->width || picture->height != m_codec->videoFrame->height
        || picture->format != m_codec->videoFrame->format)
        throw mediaFailure(m_settings.failureKind, QStringLiteral("Cannot convert the picture"));
    const auto started = std::chrono::steady_clock::now();
    picture->pts = pts;
    m_lastVideoPts = pts;
    encodeVideo(picture.get());
    ++m_videoFrames;
    m_picturePool->recycle(std::move(picture));
    m_encodeNanoseconds
        += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
}

void MovieWriter::writeVideo(const VideoFrameView& frame, double seconds)
{
    const std::int64_t pts = checkedVideoPts(seconds);
    const auto started = std::chrono::steady_clock::now();
    if (const int writable = av_frame_make_writable(m_codec->videoFrame.get()); writable < 0)
        fail(QStringLiteral("Out of memory"), writable);
    if (!m_converter->convert(frame, m_codec->videoFrame.get()))
        throw mediaFailure(m_settings.failureKind, QStringLiteral("Cannot convert the picture"));
    const auto converted = std::chrono::steady_clock::now();
    m_codec->videoFrame->pts = pts;
    m_lastVideoPts = pts;
    encodeVideo(m_codec->videoFrame.get());
    ++m_videoFrames;
    const auto encoded = std::chrono::steady_clock::now();
    m_convertNanoseconds += std::chrono::duration_cast<std::chrono::nanoseconds>(converted - started).count();
    m_encodeNanoseconds += std::chrono::duration_cast<std::chrono::nanoseconds>(encoded - converted).count();
}

bool MovieWriter::switchVideoEncoder(const VideoEncoderSettings& video)
{
    requireWriting();
    VideoEncoderSettings same = video;
    same.preset = m_settings.video ? m_settings.video->preset : QString();
    same.encoderOptions = m_settings.video ? m_settings.video->encoderOptions : QString();
    if (!m_settings.video || m_settings.video->codec != VideoCodec::h264 || same != *m_settings.video)
        throw mediaFailure(m_settings.failureKind, QStringLiteral("Only the H.264 encoder's speed can change"));
    const auto started = std::chrono::steady_clock::now();
    ffmpeg::CodecContext fresh = openVideoEncoder(
        video, m_codec->videoTimeBase, m_codec->output->oformat->flags & AVFMT_GLOBALHEADER, m_settings.failureKind);
    // The file keeps one set of parameter sets for the whole track.
    const AVCodecContext* current = m_codec->videoContext.get();
    const bool sameStream = fresh->extradata_size == current->extradata_size
        && (current->extradata_size == 0
            || std::memcmp(fresh->extradata, current->extradata, std::size_t(current->extradata_size)) == 0);
    if (sameStream) {
        encodeVideo(nullptr);
        m_codec->videoContext = std::move(fresh);
        m_settings.video = video;
    }
    m_encodeNanoseconds
        += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
    return sameStream;
}

void MovieWriter::encodeVideo(AVFrame* frame)
{
    if (const int sent = avcodec_send_frame(m_codec->videoContext.get(), frame); sent < 0 && sent != AVERROR_EOF)
        fail(QStringLiteral("Video encoding failed"), sent);
    for (;;) {
        const int received = avcodec_receive_packet(m_codec->videoContext.get(), m_codec->videoPacket.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return;
        if (received < 0)
            fail(QStringLiteral("Video encoding failed"), received);
        if (m_codec->videoPacket->duration <= 0)
            m_codec->videoPacket->duration = m_videoFrameDuration;
        muxPacket(*m_codec->videoPacket, m_codec->videoContext->time_base, m_videoStream);
    }
}

void MovieWriter::muxPacket(AVPacket& packet, AVRational sourceTimeBase, AVStream* stream)
{
    av_packet_rescale_ts(&packet, sourceTimeBase, stream->time_base);
    packet.stream_index = stream->index;
    (stream == m_videoStream ? m_videoMuxed : m_audioMuxed) = true;
    // Takes the packet's reference whatever the outcome.
    if (const int written = av_interleaved_write_frame(m_codec->output.get(), &packet); written < 0)
        fail(QStringLiteral("Cannot write ") + m_path, written);
    noteWholeBoxes();
}

bool MovieWriter::flushFragment()
{
    requireWriting();
    if (!m_settings.fragmented || (m_videoStream && !m_videoMuxed) || (m_audioStream && !m_audioMuxed))
        return false;
    // The interleaving queue first, then the muxer's fragment (a null packet to each).
    if (const int drained = av_interleaved_write_frame(m_codec->output.get(), nullptr); drained < 0)
        fail(QStringLiteral("Cannot write ") + m_path, drained);
    if (const int cut = av_write_frame(m_codec->output.get(), nullptr); cut < 0)
        fail(QStringLiteral("Cannot write ") + m_path, cut);
    noteWholeBoxes();
    return true;
}

void MovieWriter::writeAudio(const float* interleaved, qsizetype frames)
{
    requireWriting();
    if (!m_ownAudio)
        throw mediaFailure(m_settings.failureKind, QStringLiteral("This file encodes no audio"));
    try {
        m_ownAudio->write(interleaved, frames,
            [this](AVPacket& packet) { muxPacket(packet, m_codec->audioSourceTimeBase, m_audioStream); });
    } catch (const VelotrineError& error) {
        m_status = Status::failed;
        m_lastError = error.payload();
        throw;
    }
}

void MovieWriter::writeAudioPacket(const AVPacket& packet)
{
    requireWriting();
    if (!m_audioStream || m_ownAudio)
        throw mediaFailure(m_settings.failureKind, QStringLiteral("This file copies no audio"));
    ffmpeg::Packet copy = ffmpeg::makePacket();
    if (const int referenced = av_packet_ref(copy.get(), &packet); referenced < 0)
        fail(QStringLiteral("Out of memory"), referenced);
    muxPacket(*copy, m_codec->audioSourceTimeBase, m_audioStream);
}

void MovieWriter::finish()
{
    requireWriting();
    if (m_codec->videoContext)
        encodeVideo(nullptr);
    if (m_ownAudio) {
        try {
            m_ownAudio->flush(
                [this](AVPacket& packet) { muxPacket(packet, m_codec->audioSourceTimeBase, m_audioStream); });
        } catch (const VelotrineError& error) {
            m_status = Status::failed;
            m_lastError = error.payload();
            throw;
        }
    }
    if (const int trailer = av_write_trailer(m_codec->output.get()); trailer < 0)
        fail(QStringLiteral("Cannot finish ") + m_path, trailer);
    if (m_codec->output->pb && m_codec->output->pb->error < 0)
        fail(QStringLiteral("Cannot finish ") + m_path, m_codec->output->pb->error);
    closeOutput();
    if (m_settings.placement == OutputPlacement::temporaryThenRename) {
        if (m_anonymousFd >= 0) {
            // The finished file gets a hidden name only now, for the rename into place.
            const QString named = temporaryPathBeside(m_path);
            if (::linkat(AT_FDCWD, QFile::encodeName(m_writePath).constData(), AT_FDCWD,
                    QFile::encodeName(named).constData(), AT_SYMLINK_FOLLOW)
                != 0)
                fail(QStringLiteral("Cannot move the finished file into place: ")
                    + QString::fromLocal8Bit(std::strerror(errno)));
            ::close(m_anonymousFd);
            m_anonymousFd = -1;
            m_writePath = named;
        }
        if (const std::error_code error = renameIntoPlace(m_writePath, m_path)) {
            QFile::remove(m_writePath);
            fail(
                QStringLiteral("Cannot move the finished file into place: ") + QString::fromStdString(error.message()));
        }
    }
    m_status = Status::completed;
}

void MovieWriter::cancel()
{
    if (m_status == Status::completed || m_status == Status::cancelled)
        return;
    closeOutput();
    dropWrittenFile();
    m_status = Status::cancelled;
}

void MovieWriter::closeOutput()
{
    if (m_codec->output && m_codec->output->pb)
        avio_closep(&m_codec->output->pb);
}

} // namespace velotrine
