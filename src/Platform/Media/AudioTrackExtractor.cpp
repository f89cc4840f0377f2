#include "Platform/Media/AudioTrackExtractor.h"

#include "Core/Utilities/Uuid.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/AudioFileReader.h"
#include "Platform/Media/FFmpeg.h"
#include "Platform/Media/FFmpegLog.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MovieWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

namespace velotrine::AudioTrackExtractor {

namespace {

VelotrineError cannotPrepareExtraction()
{
    return VelotrineError::commandValidation(QStringLiteral("Could not prepare audio extraction."));
}

VelotrineError extractionWriteFailure(const QString& what, int code = 0)
{
    const QString reason = code < 0 ? what + QStringLiteral(" (") + ffmpeg::errorText(code) + u')' : what;
    return VelotrineError::exportFailed(reason);
}

// The AAC packets as they are, into an M4A at `partial`.
void copyAacPackets(AVFormatContext* input, int streamIndex, const QString& partial)
{
    const AVStream* source = input->streams[streamIndex];
    AVFormatContext* raw = nullptr;
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(partial);
    if (avformat_alloc_output_context2(&raw, nullptr, "ipod", url.constData()) < 0 || !raw)
        throw cannotPrepareExtraction();
    ffmpeg::OutputContext output(raw);
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    if (!stream || avcodec_parameters_copy(stream->codecpar, source->codecpar) < 0)
        throw cannotPrepareExtraction();
    stream->codecpar->codec_tag = 0;
    stream->time_base = source->time_base;
    if (const int opened = avio_open(&output->pb, url.constData(), AVIO_FLAG_WRITE); opened < 0)
        throw extractionWriteFailure(QStringLiteral("Cannot create ") + partial, opened);
    if (const int header = avformat_write_header(output.get(), nullptr); header < 0)
        throw extractionWriteFailure(QStringLiteral("Cannot write ") + partial, header);
    ffmpeg::Packet packet = ffmpeg::makePacket();
    for (;;) {
        const int read = av_read_frame(input, packet.get());
        if (read == AVERROR_EOF)
            break;
        if (read < 0)
            throw extractionWriteFailure(QStringLiteral("Cannot read the video's sound"), read);
        if (packet->stream_index == streamIndex) {
            av_packet_rescale_ts(packet.get(), source->time_base, stream->time_base);
            packet->stream_index = stream->index;
            packet->pos = -1;
            if (const int written = av_interleaved_write_frame(output.get(), packet.get()); written < 0)
                throw extractionWriteFailure(QStringLiteral("Cannot write ") + partial, written);
        }
        av_packet_unref(packet.get());
    }
    if (const int trailer = av_write_trailer(output.get()); trailer < 0)
        throw extractionWriteFailure(QStringLiteral("Cannot complete ") + partial, trailer);
    if (const int closed = avio_closep(&output->pb); closed < 0)
        throw extractionWriteFailure(QStringLiteral("Cannot complete ") + partial, closed);
}

// Any other codec, or a range of any, decoded and encoded to AAC; the writer renames its own
// temporary file.
void reencodeToAac(
    const QString& source, int streamIndex, int channels, const QString& destination, std::optional<TimeRange> range)
{
    const AudioReaderChannels layout = channels >= 2 ? AudioReaderChannels::stereo : AudioReaderChannels::mono;
    std::unique_ptr<AudioFileReader> reader;
    try {
        reader = std::make_unique<AudioFileReader>(source, layout, streamIndex);
    } catch (const std::exception&) {
        throw cannotPrepareExtraction();
    }
    MovieWriterSettings settings;
    settings.container = MovieContainer::m4a;
    settings.audio = AudioEncoderSettings { AudioFileReader::kSampleRate, reader->channelCount(),
        reader->channelCount() >= 2 ? 192000 : 128000 };
    settings.placement = OutputPlacement::temporaryThenRename;
    settings.failureKind = VelotrineError::Kind::exportFailed;
    MovieWriter writer(destination, settings);
    constexpr qsizetype kChunkFrames = 8192;
    std::vector<float> buffer(std::size_t(kChunkFrames) * std::size_t(reader->channelCount()));
    // Frames still to write; the whole stream without a range.
    std::int64_t remaining = std::numeric_limits<std::int64_t>::max();
    try {
        if (range) {
            reader->seek(range->startSeconds);
            remaining = std::max<std::int64_t>(0,
                std::llround((range->endSeconds - std::max(range->startSeconds, 0.0)) * AudioFileReader::kSampleRate));
        }
        while (remaining > 0) {
            const qsizetype frames
                = reader->read(buffer.data(), qsizetype(std::min<std::int64_t>(kChunkFrames, remaining)));
            if (frames <= 0)
                break;
            writer.writeAudio(buffer.data(), frames);
            remaining -= frames;
        }
        writer.finish();
    } catch (...) {
        writer.cancel();
        throw;
    }
}

} // namespace

void extract(const QString& source, const QString& destination, std::optional<TimeRange> range)
{
    // The muxer would warn about the temporary's name on every copy.
    ffmpeg::quietLogging();
    ffmpeg::InputContext input;
    try {
        input = ffmpeg::openMediaInput(source);
    } catch (const std::exception&) {
        throw cannotPrepareExtraction();
    }
    int streamIndex = -1;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        if (input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            streamIndex = int(i);
            break;
        }
    }
    if (streamIndex < 0)
        throw VelotrineError::commandValidation(QStringLiteral("This video has no embedded audio track."));
    const QFileInfo target(destination);
    if (!QDir().mkpath(target.absolutePath()))
        throw cannotPrepareExtraction();

    const AVCodecParameters* codec = input->streams[streamIndex]->codecpar;
    if (codec->codec_id != AV_CODEC_ID_AAC || range) {
        const int channels = codec->ch_layout.nb_channels;
        input.reset();
        reencodeToAac(source, streamIndex, channels, destination, range);
        return;
    }
    // Hidden, and not named like media: the janitor never registers it.
    const QString partial
        = QDir(target.absolutePath())
              .filePath(u'.' + target.fileName() + u'.' + uuidString(makeUuid()).left(8) + QStringLiteral(".part"));
    try {
        copyAacPackets(input.get(), streamIndex, partial);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(destination).constData()) != 0) {
        QFile::remove(partial);
        throw extractionWriteFailure(QStringLiteral("Cannot replace ") + destination);
    }
}

} // namespace velotrine::AudioTrackExtractor
