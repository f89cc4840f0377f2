#include "Platform/Media/CafAudioWriter.h"

#include "Core/Utilities/AtomicFileWrite.h"
#include "Platform/Media/FFmpeg.h"
#include "Platform/Media/FFmpegLog.h"
#include "Platform/Media/MediaFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstring>
#include <filesystem>

namespace velotrine {

// The FFmpeg side, kept out of the header.
struct CafAudioWriter::Codec {
    ffmpeg::OutputContext output;
    ffmpeg::Packet packet = ffmpeg::makePacket();
};

CafAudioWriter::CafAudioWriter(const QString& path)
    : m_path(path)
    , m_codec(std::make_unique<Codec>())
{
    ffmpeg::quietLogging();
    const QFileInfo info(path);
    // Hidden and without the target's suffix, so folder scans never take it for a soundtrack.
    m_temporaryPath = info.dir().filePath(QStringLiteral(".") + info.fileName() + u'.'
        + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".part"));
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(m_temporaryPath);

    AVFormatContext* raw = nullptr;
    if (const int made = avformat_alloc_output_context2(&raw, nullptr, "caf", url.constData()); made < 0 || !raw)
        throw mediaFailure(VelotrineError::Kind::exportFailed, QStringLiteral("Cannot create ") + path, made);
    m_codec->output.reset(raw);

    AVStream* stream = avformat_new_stream(m_codec->output.get(), nullptr);
    if (!stream || !m_codec->packet)
        fail(QStringLiteral("Cannot create ") + path);
    AVCodecParameters* parameters = stream->codecpar;
    parameters->codec_type = AVMEDIA_TYPE_AUDIO;
    parameters->codec_id = AV_CODEC_ID_PCM_F32LE;
    parameters->sample_rate = kSampleRate;
    av_channel_layout_default(&parameters->ch_layout, kChannelCount);
    parameters->bits_per_coded_sample = 32;
    parameters->block_align = kChannelCount * int(sizeof(float));
    parameters->bit_rate = int64_t(kSampleRate) * kChannelCount * 32;
    stream->time_base = AVRational { 1, kSampleRate };

    if (const int opened = avio_open(&m_codec->output->pb, url.constData(), AVIO_FLAG_WRITE); opened < 0)
        fail(QStringLiteral("Cannot create ") + path, opened);
    if (const int header = avformat_write_header(m_codec->output.get(), nullptr); header < 0)
        fail(QStringLiteral("Cannot write ") + path, header);
}

CafAudioWriter::~CafAudioWriter()
{
    if (!m_finished) {
        m_codec->output.reset();
        QFile::remove(m_temporaryPath);
    }
}

void CafAudioWriter::fail(const QString& message, int code)
{
    m_codec->output.reset();
    QFile::remove(m_temporaryPath);
    m_finished = true;
    throw code ? mediaFailure(VelotrineError::Kind::exportFailed, message, code)
               : mediaFailure(VelotrineError::Kind::exportFailed, message);
}

void CafAudioWriter::write(const float* interleaved, qsizetype frames)
{
    if (frames <= 0)
        return;
    if (!m_codec->output)
        fail(QStringLiteral("Cannot write ") + m_path);
    const int bytes = int(frames * kChannelCount * qsizetype(sizeof(float)));
    if (const int made = av_new_packet(m_codec->packet.get(), bytes); made < 0)
        fail(QStringLiteral("Cannot write ") + m_path, made);
    std::memcpy(m_codec->packet->data, interleaved, size_t(bytes));
    m_codec->packet->stream_index = 0;
    m_codec->packet->pts = m_framesWritten;
    m_codec->packet->dts = m_framesWritten;
    m_codec->packet->duration = frames;
    m_codec->packet->time_base = AVRational { 1, kSampleRate };
    const int written = av_write_frame(m_codec->output.get(), m_codec->packet.get());
    av_packet_unref(m_codec->packet.get());
    if (written < 0)
        fail(QStringLiteral("Cannot write ") + m_path, written);
    if (m_codec->output->pb && m_codec->output->pb->error < 0)
        fail(QStringLiteral("Cannot write ") + m_path, m_codec->output->pb->error);
    m_framesWritten += frames;
}

void CafAudioWriter::finish()
{
    if (!m_codec->output)
        fail(QStringLiteral("Cannot finish ") + m_path);
    if (const int trailer = av_write_trailer(m_codec->output.get()); trailer < 0)
        fail(QStringLiteral("Cannot finish ") + m_path, trailer);
    avio_flush(m_codec->output->pb);
    if (m_codec->output->pb->error < 0)
        fail(QStringLiteral("Cannot finish ") + m_path, m_codec->output->pb->error);
    m_codec->output.reset();
    if (const std::error_code error = renameIntoPlace(m_temporaryPath, m_path))
        fail(QStringLiteral("Cannot move the finished file into place: ") + QString::fromStdString(error.message()));
    m_finished = true;
}

} // namespace velotrine
