#include "Platform/Media/MediaInput.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Core/Utilities/ReadAccess.h"
#include "Core/Utilities/VelotrineError.h"

#include <algorithm>

namespace velotrine::ffmpeg {

QString errorText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

const char* mediaFormatWhitelist()
{
    return "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,mp3,wav,caf,aac,flac,ogg,"
           "image2,png_pipe,jpeg_pipe,gif,webp_pipe,bmp_pipe,tiff_pipe";
}

VelotrineError fileReadFailure(const QString& path, int errorNumber)
{
    if (ReadAccess::isMissing(errorNumber))
        return VelotrineError::missingMedia(path);
    return VelotrineError::unreadableMedia(ReadAccess::refusalText(path, errorNumber) + u'.');
}

// Bytes that are no container FFmpeg reads are a damaged file, not a missing one.
static VelotrineError openingFailure(const QString& path, int code)
{
    if (code == AVERROR_INVALIDDATA)
        return VelotrineError::unreadableMedia(
            QStringLiteral("\u201C%1\u201D is damaged and cannot be read as sound or picture.")
                .arg(QFileInfo(path).fileName()));
    return VelotrineError::missingMedia(path + QStringLiteral(" (") + errorText(code) + u')');
}

InputContext openMediaInput(const QString& path)
{
    // Media is read from regular files only: a FIFO or a device would block the open or never
    // end. The check opens without blocking and follows links, as reads may.
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            throw fileReadFailure(path, errno);
        struct stat info { };
        const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        ::close(fd);
        if (!regular)
            throw VelotrineError::missingMedia(path + QStringLiteral(" (not a regular file)"));
    }
    AVDictionary* rawOptions = nullptr;
    av_dict_set(&rawOptions, "protocol_whitelist", "file", 0);
    av_dict_set(&rawOptions, "format_whitelist", mediaFormatWhitelist(), 0);
    Dictionary options(rawOptions);

    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        throw VelotrineError::missingMedia(path);
    raw->protocol_whitelist = av_strdup("file");
    raw->format_whitelist = av_strdup(mediaFormatWhitelist());

    // "file:" keeps a name such as "a:b.mov" from being taken as a protocol.
    const QByteArray url = QByteArrayLiteral("file:") + path.toUtf8();
    AVDictionary* optionsPointer = options.release();
    const int opened = avformat_open_input(&raw, url.constData(), nullptr, &optionsPointer);
    av_dict_free(&optionsPointer);
    if (opened < 0)
        throw openingFailure(path, opened);
    InputContext context(raw);
    const int found = avformat_find_stream_info(context.get(), nullptr);
    if (found < 0)
        throw openingFailure(path, found);
    return context;
}

VelotrineError mediaInputFailure(const QString& path, const QString& reason, int code)
{
    QString message = path + QStringLiteral(" (") + reason;
    if (code < 0)
        message += QStringLiteral(": ") + errorText(code);
    return VelotrineError::missingMedia(message + u')');
}

CodecContext openStreamDecoder(const QString& path, const AVStream* stream, const QString& what, int threadCount)
{
    const auto fail = [&](const QString& reason, int code = 0) { return mediaInputFailure(path, reason, code); };
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        throw fail(QStringLiteral("no decoder for the ") + what);
    CodecContext decoder(avcodec_alloc_context3(codec));
    if (!decoder)
        throw fail(QStringLiteral("cannot allocate the decoder"));
    if (const int result = avcodec_parameters_to_context(decoder.get(), stream->codecpar); result < 0)
        throw fail(QStringLiteral("cannot configure the decoder"), result);
    decoder->pkt_timebase = stream->time_base;
    decoder->thread_count = std::max(0, threadCount);
    decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (const int result = avcodec_open2(decoder.get(), codec, nullptr); result < 0)
        throw fail(QStringLiteral("cannot open the decoder"), result);
    return decoder;
}

} // namespace velotrine::ffmpeg
