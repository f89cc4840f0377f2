#include "Platform/Media/FreezeFrameGrabber.h"

#include "Core/Media/EditProxyPaths.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/VideoFrameDecoder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace velotrine::FreezeFrameGrabber {

namespace {

constexpr int kReaderEdge = 1920;
constexpr double kReaderWindowSeconds = 1.0;
constexpr double kReaderStepSeconds = 0.5;
constexpr double kReaderRetryAbove = 0.05;
constexpr double kEndMarginSeconds = 1.0 / 30.0;

VelotrineError couldNotFreeze()
{
    return VelotrineError::commandValidation(QStringLiteral("Could not freeze this frame"));
}

QString standardized(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// The first frame at or after `seconds` and before `seconds` + 1 s, or nothing.
std::optional<QImage> firstFrameInWindow(VideoFrameDecoder& decoder, double seconds)
{
    std::optional<DecodedVideoFrame> frame = decoder.frameAt(seconds, FrameSelection::atOrBefore);
    // The decoder's own tolerance.
    while (frame && frame->seconds < seconds - VideoFrameDecoder::kTimeTolerance)
        frame = decoder.nextFrame();
    if (!frame || frame->seconds >= seconds + kReaderWindowSeconds)
        return std::nullopt;
    return frame->image;
}

// A still narrower or lower than 2 pixels is stretched to 2 there (a 1×1 track gives 2×2),
// as every picture of a project has at least 2 pixels a side.
QImage atLeastTwoPixelsASide(const QImage& image)
{
    if (image.width() >= 2 && image.height() >= 2)
        return image;
    return image.scaled(
        std::max(image.width(), 2), std::max(image.height(), 2), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace

QList<double> readerAttemptTimes(double seconds)
{
    QList<double> times;
    double at = std::max(seconds, 0.0);
    times.append(at);
    while (at > kReaderRetryAbove) {
        at = std::max(at - kReaderStepSeconds, 0.0);
        times.append(at);
    }
    return times;
}

QImage grabWithGenerator(const QString& path, double seconds, int maxEdge)
{
    VideoFrameDecoder decoder(path);
    decoder.setMaximumSize(QSize(maxEdge, maxEdge));
    const double duration = decoder.durationSeconds();
    double at = std::max(seconds, 0.0);
    if (std::isfinite(duration) && duration > 0)
        at = std::min(at, std::max(duration - kEndMarginSeconds, 0.0));
    const std::optional<DecodedVideoFrame> frame = decoder.frameAt(at, FrameSelection::nearest);
    if (!frame || frame->image.isNull())
        throw couldNotFreeze();
    return frame->image;
}

QImage grabWithReader(const QString& path, double seconds)
{
    std::optional<VideoFrameDecoder> decoder;
    try {
        decoder.emplace(path);
    } catch (const VelotrineError&) {
        throw VelotrineError::commandValidation(QStringLiteral("Could not freeze this frame — no video track"));
    }
    decoder->setMaximumSize(QSize(kReaderEdge, kReaderEdge));
    for (const double at : readerAttemptTimes(seconds)) {
        try {
            if (std::optional<QImage> image = firstFrameInWindow(*decoder, at))
                return atLeastTwoPixelsASide(*image);
        } catch (const VelotrineError& error) {
            throw VelotrineError::commandValidation(
                error.payload().isEmpty() ? QStringLiteral("Could not freeze this frame") : error.payload());
        }
    }
    throw couldNotFreeze();
}

QImage grabFrame(const QString& path, double seconds, const std::optional<QString>& packageURL, SourceRole role)
{
    try {
        return grabWithGenerator(path, seconds);
    } catch (const VelotrineError&) {
    }
    if (packageURL && role == SourceRole::screenRecording) {
        const QString proxy = EditProxyPaths::resolvedProxyURL(*packageURL, 720);
        if (QFileInfo::exists(proxy) && standardized(proxy) != standardized(path)) {
            try {
                return grabWithGenerator(proxy, seconds);
            } catch (const VelotrineError&) {
            }
        }
    }
    return grabWithReader(path, seconds);
}

} // namespace velotrine::FreezeFrameGrabber
