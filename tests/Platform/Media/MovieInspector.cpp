#include "Platform/Media/MovieInspector.h"

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/FFmpeg.h"
#include "Platform/Media/MediaInput.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace velotrine::test {

namespace {

struct Decoder {
    ffmpeg::InputContext input;
    ffmpeg::CodecContext codec;
    int streamIndex = -1;
};

std::optional<Decoder> openDecoder(const QString& path)
{
    Decoder decoder;
    try {
        decoder.input = ffmpeg::openMediaInput(path);
    } catch (const VelotrineError& error) {
        ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << error.what();
        return std::nullopt;
    }
    decoder.streamIndex = av_find_best_stream(decoder.input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (decoder.streamIndex < 0)
        return decoder;
    const AVCodecParameters* parameters = decoder.input->streams[decoder.streamIndex]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    decoder.codec.reset(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder.codec.get(), parameters);
    decoder.codec->thread_count = 1;
    if (avcodec_open2(decoder.codec.get(), codec, nullptr) < 0) {
        ADD_FAILURE() << "cannot decode " << path.toStdString();
        return std::nullopt;
    }
    return decoder;
}

StreamFacts facts(const AVStream* stream)
{
    const AVCodecParameters* parameters = stream->codecpar;
    StreamFacts result;
    result.codecName = QString::fromLatin1(avcodec_get_name(parameters->codec_id));
    result.profile = parameters->profile;
    result.width = parameters->width;
    result.height = parameters->height;
    if (parameters->codec_type == AVMEDIA_TYPE_VIDEO) {
        if (const char* name = av_get_pix_fmt_name(AVPixelFormat(parameters->format)))
            result.pixelFormat = QString::fromLatin1(name);
    }
    result.sampleRate = parameters->sample_rate;
    result.channels = parameters->ch_layout.nb_channels;
    result.videoDelay = parameters->video_delay;
    result.colourPrimaries = parameters->color_primaries;
    result.colourTransfer = parameters->color_trc;
    result.colourSpace = parameters->color_space;
    char tag[AV_FOURCC_MAX_STRING_SIZE] = {};
    av_fourcc_make_string(tag, parameters->codec_tag);
    result.codecTag = QString::fromLatin1(tag);
    return result;
}

QImage toImage(const AVFrame* frame)
{
    QImage image(frame->width, frame->height, QImage::Format_ARGB32);
    ffmpeg::Sws scaler(sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
        frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr));
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(
        scaler.get(), bt709, frame->color_range == AVCOL_RANGE_JPEG, bt709, 1, 0, 1 << 16, 1 << 16);
    uint8_t* planes[4] = { image.bits(), nullptr, nullptr, nullptr };
    const int strides[4] = { int(image.bytesPerLine()), 0, 0, 0 };
    sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
    return image;
}

// The boxes of an ISO base media file, read from a buffer; a box that runs past its parent
// ends the walk.
class BoxReader {
public:
    explicit BoxReader(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    struct Box {
        QByteArray type;
        QByteArrayView body;
    };

    std::optional<Box> next()
    {
        if (m_at + 8 > m_bytes.size())
            return std::nullopt;
        std::uint64_t size = read32(m_at);
        qsizetype header = 8;
        if (size == 1) {
            if (m_at + 16 > m_bytes.size())
                return std::nullopt;
            size = read64(m_at + 8);
            header = 16;
        } else if (size == 0) {
            size = std::uint64_t(m_bytes.size() - m_at);
        }
        if (size < std::uint64_t(header) || size > std::uint64_t(m_bytes.size() - m_at))
            return std::nullopt;
        Box box { m_bytes.sliced(m_at + 4, 4).toByteArray(), m_bytes.sliced(m_at + header, qsizetype(size) - header) };
        m_at += qsizetype(size);
        return box;
    }

    std::optional<QByteArrayView> child(const char* type)
    {
        while (const auto box = next()) {
            if (box->type == type)
                return box->body;
        }
        return std::nullopt;
    }

    bool atEnd() const { return m_at == m_bytes.size(); }

    std::uint32_t read32(qsizetype at) const { return qFromBigEndian<std::uint32_t>(m_bytes.data() + at); }
    std::uint64_t read64(qsizetype at) const { return qFromBigEndian<std::uint64_t>(m_bytes.data() + at); }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

// A full box's timescale: after the version and flags and the two dates (32 or 64 bits each).
std::optional<std::uint32_t> timescaleOf(QByteArrayView body)
{
    const qsizetype at = body.size() > 0 && body[0] == 1 ? 20 : 12;
    if (body.size() < at + 4)
        return std::nullopt;
    return BoxReader(body).read32(at);
}

std::optional<std::vector<EditListEntry>> editsOf(QByteArrayView elst)
{
    if (elst.size() < 8)
        return std::nullopt;
    const BoxReader reader(elst);
    const bool wide = elst[0] == 1;
    const std::uint32_t count = reader.read32(4);
    const qsizetype entrySize = wide ? 20 : 12;
    if (elst.size() < 8 + qsizetype(count) * entrySize)
        return std::nullopt;
    std::vector<EditListEntry> edits;
    for (std::uint32_t i = 0; i < count; ++i) {
        const qsizetype at = 8 + qsizetype(i) * entrySize;
        if (wide)
            edits.push_back({ std::int64_t(reader.read64(at)), std::int64_t(reader.read64(at + 8)) });
        else
            edits.push_back({ std::int64_t(reader.read32(at)), std::int64_t(std::int32_t(reader.read32(at + 4))) });
    }
    return edits;
}

} // namespace

std::optional<MovieEdits> editListsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    const auto moov = BoxReader(bytes).child("moov");
    const auto mvhd = moov ? BoxReader(*moov).child("mvhd") : std::nullopt;
    const auto movieTimescale = mvhd ? timescaleOf(*mvhd) : std::nullopt;
    if (!movieTimescale) {
        ADD_FAILURE() << path.toStdString() << " has no readable movie box";
        return std::nullopt;
    }
    MovieEdits movie;
    movie.movieTimescale = *movieTimescale;
    BoxReader tracks(*moov);
    while (const auto box = tracks.next()) {
        if (box->type != "trak")
            continue;
        TrackEdits track;
        const auto mdia = BoxReader(box->body).child("mdia");
        const auto mdhd = mdia ? BoxReader(*mdia).child("mdhd") : std::nullopt;
        const auto hdlr = mdia ? BoxReader(*mdia).child("hdlr") : std::nullopt;
        const auto mediaTimescale = mdhd ? timescaleOf(*mdhd) : std::nullopt;
        if (!mediaTimescale || !hdlr || hdlr->size() < 12) {
            ADD_FAILURE() << path.toStdString() << " has a track without its media header";
            return std::nullopt;
        }
        track.mediaTimescale = *mediaTimescale;
        track.handler = QString::fromLatin1(hdlr->sliced(8, 4));
        if (const auto edts = BoxReader(box->body).child("edts")) {
            const auto elst = BoxReader(*edts).child("elst");
            const auto edits = elst ? editsOf(*elst) : std::nullopt;
            if (!edits) {
                ADD_FAILURE() << path.toStdString() << " has an unreadable edit list";
                return std::nullopt;
            }
            track.edits = *edits;
        }
        movie.tracks.push_back(std::move(track));
    }
    return movie;
}

std::optional<AudioPackets> audioPacketsOf(const QString& path)
{
    ffmpeg::InputContext input;
    try {
        input = ffmpeg::openMediaInput(path);
    } catch (const VelotrineError& error) {
        ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << error.what();
        return std::nullopt;
    }
    int audioIndex = -1;
    for (unsigned index = 0; index < input->nb_streams && audioIndex < 0; ++index) {
        if (input->streams[index]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            audioIndex = int(index);
    }
    if (audioIndex < 0) {
        ADD_FAILURE() << path.toStdString() << " has no sound";
        return std::nullopt;
    }
    AudioPackets result;
    result.timeBaseNumerator = input->streams[audioIndex]->time_base.num;
    result.timeBaseDenominator = input->streams[audioIndex]->time_base.den;
    ffmpeg::Packet packet = ffmpeg::makePacket();
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == audioIndex)
            result.packets.push_back({ packet->pts, packet->duration,
                QByteArray(reinterpret_cast<const char*>(packet->data), packet->size) });
        av_packet_unref(packet.get());
    }
    return result;
}

TopLevelBoxes topLevelBoxesOf(const QString& path)
{
    QFile file(path);
    TopLevelBoxes boxes;
    if (!file.open(QIODevice::ReadOnly))
        return boxes;
    const QByteArray bytes = file.readAll();
    BoxReader reader(bytes);
    while (const auto box = reader.next())
        boxes.types.append(box->type);
    boxes.endsOnABox = reader.atEnd();
    return boxes;
}

QByteArray x264OptionsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const qsizetype start = bytes.indexOf("options: ");
    if (start < 0)
        return {};
    const qsizetype end = bytes.indexOf('\0', start);
    return ' ' + bytes.mid(start + 9, end < 0 ? -1 : end - start - 9) + ' ';
}

std::optional<MovieFacts> inspectMovie(const QString& path)
{
    auto decoder = openDecoder(path);
    if (!decoder)
        return std::nullopt;
    AVFormatContext* input = decoder->input.get();
    MovieFacts movie;
    movie.formatName = QString::fromLatin1(input->iformat->name);
    movie.durationSeconds = input->duration > 0 ? double(input->duration) / AV_TIME_BASE : 0;
    const int audioIndex = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (decoder->streamIndex >= 0)
        movie.video = facts(input->streams[decoder->streamIndex]);
    if (audioIndex >= 0)
        movie.audio = facts(input->streams[audioIndex]);

    double firstVideo = std::numeric_limits<double>::max(), endVideo = 0;
    double firstAudio = std::numeric_limits<double>::max(), endAudio = 0;
    ffmpeg::Packet packet = ffmpeg::makePacket();
    ffmpeg::Frame frame = ffmpeg::makeFrame();
    auto countPictures = [&] {
        while (avcodec_receive_frame(decoder->codec.get(), frame.get()) >= 0) {
            if (frame->pict_type == AV_PICTURE_TYPE_B)
                ++movie.bFrames;
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(input, packet.get()) >= 0) {
        const AVStream* stream = input->streams[packet->stream_index];
        const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        const double start = ffmpeg::toSeconds(pts, stream->time_base);
        const double end = ffmpeg::toSeconds(pts + packet->duration, stream->time_base);
        if (packet->stream_index == decoder->streamIndex) {
            movie.videoPackets.append({ start, bool(packet->flags & AV_PKT_FLAG_KEY) });
            firstVideo = std::min(firstVideo, start);
            endVideo = std::max(endVideo, end);
            if (avcodec_send_packet(decoder->codec.get(), packet.get()) >= 0)
                countPictures();
        } else if (packet->stream_index == audioIndex) {
            firstAudio = std::min(firstAudio, std::max(0.0, start));
            endAudio = std::max(endAudio, end);
        }
        av_packet_unref(packet.get());
    }
    if (decoder->codec) {
        avcodec_send_packet(decoder->codec.get(), nullptr);
        countPictures();
    }
    if (movie.video && endVideo > 0)
        movie.video->durationSeconds = endVideo - firstVideo;
    if (movie.audio && endAudio > 0)
        movie.audio->durationSeconds = endAudio - firstAudio;
    return movie;
}

QImage movieFrameAt(const QString& path, double seconds)
{
    auto decoder = openDecoder(path);
    if (!decoder || !decoder->codec)
        return {};
    AVFormatContext* input = decoder->input.get();
    const AVStream* stream = input->streams[decoder->streamIndex];
    ffmpeg::Packet packet = ffmpeg::makePacket();
    ffmpeg::Frame frame = ffmpeg::makeFrame();
    QImage shown;
    bool done = false;
    auto receive = [&] {
        while (!done && avcodec_receive_frame(decoder->codec.get(), frame.get()) >= 0) {
            const double time = ffmpeg::toSeconds(frame->best_effort_timestamp, stream->time_base);
            if (time <= seconds + 1e-6 || shown.isNull())
                shown = toImage(frame.get());
            if (time > seconds + 1e-6)
                done = true;
            av_frame_unref(frame.get());
        }
    };
    while (!done && av_read_frame(input, packet.get()) >= 0) {
        if (packet->stream_index == decoder->streamIndex
            && avcodec_send_packet(decoder->codec.get(), packet.get()) >= 0)
            receive();
        av_packet_unref(packet.get());
    }
    if (!done) {
        avcodec_send_packet(decoder->codec.get(), nullptr);
        receive();
    }
    return shown;
}

QRgb meanCentreColour(const QImage& image)
{
    if (image.isNull())
        return 0;
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    qint64 red = 0, green = 0, blue = 0, alpha = 0, count = 0;
    for (int y = rgb.height() / 4; y < rgb.height() * 3 / 4; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = rgb.width() / 4; x < rgb.width() * 3 / 4; ++x) {
            red += qRed(line[x]);
            green += qGreen(line[x]);
            blue += qBlue(line[x]);
            alpha += qAlpha(line[x]);
            ++count;
        }
    }
    if (count == 0)
        return 0;
    return qRgba(int(red / count), int(green / count), int(blue / count), int(alpha / count));
}

} // namespace velotrine::test
