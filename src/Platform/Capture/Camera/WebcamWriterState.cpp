#include "Platform/Capture/Camera/WebcamWriterState.h"

#include "Platform/Capture/Camera/WebcamRecorder.h"
#include "Platform/Capture/CaptureSessionRecording.h" // failureText

#include <QFile>

#include <algorithm>

namespace velotrine {

namespace {

constexpr int kLongEdgeLimit = 3840;
constexpr std::int64_t kMinimumBitRate = 2'500'000;

} // namespace

QSize WebcamWriterState::movieSize(QSize picture)
{
    int width = picture.width() & ~1;
    int height = picture.height() & ~1;
    const int longer = std::max(width, height);
    if (longer > kLongEdgeLimit) {
        const double scale = double(kLongEdgeLimit) / double(longer);
        width = std::max(2, int(width * scale) & ~1);
        height = std::max(2, int(height * scale) & ~1);
    }
    return QSize(width, height);
}

VideoEncoderSettings WebcamWriterState::movieSettings(QSize movie)
{
    VideoEncoderSettings video;
    video.codec = VideoCodec::h264;
    video.width = movie.width();
    video.height = movie.height();
    video.frameRate = 30;
    video.keyFrameInterval = 30;
    video.profile = QStringLiteral("main");
    video.allowFrameReordering = false;
    const std::int64_t pixels = std::int64_t(movie.width()) * movie.height();
    video.bitRate = std::max(kMinimumBitRate, pixels * 2);
    // Above 1440p only the fastest preset keeps up with a camera on a few cores.
    video.preset = pixels > 2560LL * 1440 ? QStringLiteral("ultrafast") : QStringLiteral("veryfast");
    return video;
}

void WebcamWriterState::beginWriting(const QString& path)
{
    finishWriting();
    m_pendingPath = path;
    m_frameCount = 0;
    m_startedAt.reset();
    m_writer.reset();
    m_isWriting = true;
}

void WebcamWriterState::openWriter(const QString& path, QSize picture)
{
    MovieWriterSettings settings;
    settings.container = MovieContainer::mov;
    settings.video = movieSettings(movieSize(picture));
    // Written in place with fragments: a crash keeps what was recorded up to the last second.
    settings.fragmented = true;
    settings.placement = OutputPlacement::inPlace;
    settings.failureKind = VelotrineError::Kind::recordingFailed;
    m_writer = std::make_unique<MovieWriter>(path, settings);
    m_pendingPath.reset();
}

void WebcamWriterState::append(const QImage& picture, double seconds)
{
    if (!m_isWriting || picture.isNull())
        return;
    if (!m_writer) {
        if (!m_pendingPath || picture.width() < 2 || picture.height() < 2)
            return;
        try {
            openWriter(*m_pendingPath, picture.size());
        } catch (const std::exception& error) {
            qCWarning(lcWebcam, "[Velotrine] Webcam writer open failed: %s", qUtf8Printable(failureText(error)));
            m_isWriting = false;
            return;
        }
    }
    if (!m_startedAt)
        m_startedAt = seconds;
    // Odd sides lose their last column or row, so a picture that needs no scaling takes the
    // writer's fast path.
    const VideoFrameView view { picture.constBits(), picture.width() & ~1, picture.height() & ~1,
        picture.bytesPerLine(), true };
    try {
        m_writer->writeVideo(view, seconds - *m_startedAt);
        ++m_frameCount;
    } catch (const std::exception& error) {
        if (m_writer->status() != MovieWriter::Status::failed)
            return; // a time that did not rise: this frame only is lost
        qCWarning(lcWebcam, "[Velotrine] Webcam writer failed: %s", qUtf8Printable(failureText(error)));
        m_isWriting = false;
    }
}

WebcamWriterState::Finished WebcamWriterState::finishWriting()
{
    m_isWriting = false;
    m_pendingPath.reset();
    Finished finished;
    if (m_writer) {
        finished.path = m_writer->path();
        if (m_writer->status() == MovieWriter::Status::writing) {
            try {
                m_writer->finish();
            } catch (const std::exception& error) {
                qCWarning(lcWebcam, "[Velotrine] Webcam writer finish failed: %s", qUtf8Printable(failureText(error)));
            }
        }
        finished.completed = m_writer->status() == MovieWriter::Status::completed;
        m_writer.reset();
        // A movie the writer could not complete is broken: it must not become a clip.
        if (!finished.completed)
            QFile::remove(*finished.path);
    }
    m_startedAt.reset();
    return finished;
}

} // namespace velotrine
