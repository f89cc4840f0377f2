#include "Platform/Media/VideoFrameGrabbing.h"

#include "Core/Utilities/ReadAccess.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Imaging/BoundedImageReader.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/VideoDecoderPool.h"
#include "Platform/Media/VideoFrameDecoder.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace velotrine::VideoFrameGrabbing {

namespace {

constexpr double kGeneratorTolerance = 0.2;
constexpr double kFilmstripToleranceBefore = 1.5;
constexpr double kGrabLastFrameMargin = 1.0 / 30.0;
constexpr double kReaderFilmstripWindow = 0.4;
constexpr double kGrabHalfTick = VideoFrameDecoder::kTimeTolerance;
constexpr int kStillJpegQuality = 82;
constexpr qint64 kMaxStillFileBytes = 256 * 1024 * 1024;

// A file that is not there is missing, one that cannot be read says why (permission denied);
// one that is there but gives no picture could not be decoded, and says why.
VelotrineError grabFailure(const QString& path, const QString& reason = QStringLiteral("no picture"))
{
    const QFileInfo file(path);
    if (const std::optional<int> unreadable = ReadAccess::failure(path)) {
        if (ReadAccess::isMissing(*unreadable))
            return VelotrineError::missingMedia(file.fileName());
        return ffmpeg::fileReadFailure(path, *unreadable);
    }
    if (!file.isFile())
        return VelotrineError::missingMedia(file.fileName());
    return VelotrineError::missingMedia(
        QStringLiteral("\u201C%1\u201D could not be decoded: %2").arg(file.fileName(), reason));
}

// A decoder's own failure, or the opener's word that the file is damaged or unreadable.
VelotrineError grabFailure(const QString& path, const VelotrineError& error)
{
    if (error.kind() == VelotrineError::Kind::unreadableMedia)
        return error;
    return grabFailure(path, pictureFailureReason(&error, path));
}

// A decoder for one grab: leased from the pool and given back afterwards, or opened for this
// call alone. One that failed mid-grab is not given back.
class Decoder {
public:
    Decoder(const QString& path, VideoDecoderPool* pool)
        : m_pool(pool)
    {
        if (m_pool) {
            m_lease = m_pool->take(path);
            m_decoder = m_lease.decoder.get();
            return;
        }
        try {
            // One decoding thread: thumbnails never compete with playback.
            m_own = std::make_unique<VideoFrameDecoder>(path, -1, 1);
            m_decoder = m_own.get();
        } catch (const VelotrineError& error) {
            m_openFailure = error;
        }
    }
    ~Decoder()
    {
        if (m_pool && m_healthy)
            m_pool->give(std::move(m_lease));
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    VideoFrameDecoder* get() const { return m_decoder; }
    // Why the file could not be opened, when it could not and a reason is known.
    VelotrineError openFailure(const QString& path) const
    {
        return m_openFailure ? grabFailure(path, *m_openFailure) : grabFailure(path);
    }

    std::optional<DecodedVideoFrame> frameAt(double seconds, FrameSelection selection)
    {
        m_healthy = false;
        std::optional<DecodedVideoFrame> frame = m_decoder->frameAt(seconds, selection);
        m_healthy = true;
        return frame;
    }

private:
    VideoDecoderPool* m_pool;
    VideoDecoderPool::Lease m_lease;
    std::unique_ptr<VideoFrameDecoder> m_own;
    VideoFrameDecoder* m_decoder = nullptr;
    std::optional<VelotrineError> m_openFailure;
    bool m_healthy = true;
};

int boxSide(double maxPixel) { return std::max(1, int(std::lround(maxPixel))); }

void configureUpright(VideoFrameDecoder& decoder, QSize box)
{
    decoder.setExactSize({});
    decoder.setAppliesDisplayMatrix(true);
    decoder.setMaximumSize(box);
}

double frameDuration(const VideoFrameDecoder& decoder)
{
    return decoder.frameRate() > 0 ? 1.0 / decoder.frameRate() : kGrabLastFrameMargin;
}

} // namespace

QImage grabWithGenerator(const QString& path, double seconds, double maxPixel, VideoDecoderPool* pool)
{
    Decoder decoder(path, pool);
    if (!decoder.get())
        throw decoder.openFailure(path);
    const int side = 2 * boxSide(maxPixel);
    configureUpright(*decoder.get(), QSize(side, side));
    const double time = std::max(seconds, 0.0);
    std::optional<DecodedVideoFrame> frame;
    try {
        frame = decoder.frameAt(time, FrameSelection::nearest);
    } catch (const VelotrineError& error) {
        throw grabFailure(path, error);
    }
    if (!frame || std::abs(frame->seconds - time) > kGeneratorTolerance + kGrabHalfTick)
        throw grabFailure(path, QStringLiteral("no picture near %1 s").arg(time));
    return frame->image;
}

QSize readerOutputSize(QSize natural, double maxPixel)
{
    const double w = natural.width();
    const double h = natural.height();
    const double scale = std::min(1.0, maxPixel / std::max(1.0, std::max(w, h)));
    return QSize(std::max(2, int(std::lround(w * scale))), std::max(2, int(std::lround(h * scale))));
}

QImage grabWithReader(
    const QString& path, double seconds, double maxPixel, double windowSeconds, VideoDecoderPool* pool)
{
    Decoder decoder(path, pool);
    if (!decoder.get())
        throw decoder.openFailure(path);
    VideoFrameDecoder& d = *decoder.get();
    d.setMaximumSize({});
    d.setAppliesDisplayMatrix(false);
    d.setExactSize(readerOutputSize(d.naturalSize(), maxPixel));
    const double start = std::max(seconds, 0.0);
    std::optional<DecodedVideoFrame> frame;
    try {
        frame = decoder.frameAt(start, FrameSelection::atOrBefore);
    } catch (const VelotrineError& error) {
        throw grabFailure(path, error);
    }
    // The frame on screen at the start reaches into the window when it is still shown there;
    // one after the start (before the first frame) must begin inside it.
    if (!frame || frame->image.isNull() || frame->seconds + frameDuration(d) <= start
        || frame->seconds >= start + windowSeconds)
        throw grabFailure(path, QStringLiteral("no picture near %1 s").arg(start));
    return frame->image;
}

std::map<double, QImage> grabFrames(
    const QString& path, const QList<double>& times, double maxPixel, VideoDecoderPool* pool)
{
    std::map<double, QImage> result;
    if (times.isEmpty())
        return result;
    {
        Decoder decoder(path, pool);
        if (VideoFrameDecoder* d = decoder.get()) {
            const int side = boxSide(maxPixel);
            configureUpright(*d, QSize(2 * side, side));
            const double duration = d->durationSeconds();
            const double latest = duration > 0 && std::isfinite(duration)
                ? std::max(duration - kGrabLastFrameMargin, 0.0)
                : std::numeric_limits<double>::infinity();
            for (double t : times) {
                const double target = std::min(std::max(t, 0.0), latest);
                std::optional<DecodedVideoFrame> frame;
                try {
                    frame = decoder.frameAt(target, FrameSelection::atOrBefore);
                } catch (const VelotrineError&) {
                    break; // a file that cannot seek gives no other frame either
                }
                if (frame && !frame->image.isNull() && frame->seconds <= target + kGrabHalfTick
                    && target - frame->seconds <= kFilmstripToleranceBefore + kGrabHalfTick)
                    result[t] = frame->image;
            }
        }
    }
    if (!result.empty())
        return result;
    try {
        result[times.front()] = grabWithReader(path, times.front(), maxPixel, kReaderFilmstripWindow, pool);
    } catch (const VelotrineError&) {
    }
    return result;
}

std::optional<QByteArray> loadStillData(const QString& path, double maxPixel)
{
    const std::optional<QImage> image = readBoundedImageFile(path, kMaxStillFileBytes, boxSide(maxPixel));
    if (!image)
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kStillJpegQuality);
    if (!writer.write(image->convertToFormat(QImage::Format_RGB32)))
        return std::nullopt;
    return bytes;
}

} // namespace velotrine::VideoFrameGrabbing
