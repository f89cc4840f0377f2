#include "Platform/Media/FFmpegPreviewMediaPlayer.h"

#include "Platform/Media/PreviewPlaybackPipeline.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velotrine {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Sets kept for presentFramesAt at most: those decoded ahead, the one shown and one before it
// (a pause shows its clock's frame, which may be the one before a paced picture). The bytes
// bound them too, as the workers bound what they decode ahead.
constexpr std::size_t kKeptSetLimit = 8;
constexpr qint64 kKeptBytes = 128LL * 1024 * 1024;

qint64 bytesOf(const QHash<int, QImage>& frames)
{
    qint64 bytes = 0;
    for (const QImage& frame : frames)
        bytes += frame.sizeInBytes();
    return bytes;
}
constexpr double kSameSetSeconds = 1e-9;

// Each presented frame with the host's time, to find freezes in the running application
// (QT_LOGGING_RULES="com.quillhaven.Velotrine.Media.PreviewPlayer.Frames.debug=true").
Q_LOGGING_CATEGORY(lcPreviewPresentedFrames, "com.quillhaven.Velotrine.Media.PreviewPlayer.Frames", QtWarningMsg)

double presentationHostMs()
{
    static QElapsedTimer* timer = [] {
        auto* started = new QElapsedTimer();
        started->start();
        return started;
    }();
    return double(timer->nsecsElapsed()) / 1e6;
}

} // namespace

FFmpegPreviewMediaPlayer::FFmpegPreviewMediaPlayer(QObject* parent)
    : PreviewMediaPlayer(parent)
{
}

FFmpegPreviewMediaPlayer::FFmpegPreviewMediaPlayer(std::function<double()> hostSeconds, QObject* parent)
    : PreviewMediaPlayer(parent)
    , m_hostSeconds(std::move(hostSeconds))
{
}

FFmpegPreviewMediaPlayer::~FFmpegPreviewMediaPlayer()
{
    // Joins every worker before the object goes: their queued notices die with it.
    m_pipeline.reset();
    m_retired.clear();
}

void FFmpegPreviewMediaPlayer::reapRetired()
{
    std::erase_if(m_retired, [](const std::unique_ptr<PreviewPlaybackPipeline>& p) { return p->isFinished(); });
}

void FFmpegPreviewMediaPlayer::replaceCurrentItem(std::optional<PreviewPlayerItem> item)
{
    cancelPendingSeek();
    if (m_pipeline) {
        m_droppedBefore += m_pipeline->droppedFrames();
        m_pipeline->requestStop();
        m_retired.push_back(std::move(m_pipeline));
    }
    reapRetired();
    m_item = std::move(item);
    m_trackResolutions.clear();
    m_frames.clear();
    m_kept.clear();
    m_presentsPaced = false;
    m_hasFrame = false;
    m_frameSeconds = 0;
    ++m_serial;
    if (m_item) {
        const std::uint64_t serial = m_serial;
        PreviewPlaybackPipeline::Notices notices;
        notices.framesReady = [this, serial] { takeFrames(serial); };
        notices.seekPresented = [this, serial](std::uint64_t seekId) { seekPresented(serial, seekId); };
        notices.reachedEnd = [this, serial] { reachedEnd(serial); };
        notices.soundLost = [this, serial] {
            if (serial == m_serial)
                emit soundOutputLost();
        };
        auto post = [this](std::function<void()> notice) {
            QMetaObject::invokeMethod(this, std::move(notice), Qt::QueuedConnection);
        };
        auto filter = m_filter ? std::make_shared<const FrameFilter>(m_filter) : nullptr;
        m_pipeline = std::make_unique<PreviewPlaybackPipeline>(*m_item, m_maximumResolution, m_forwardBuffer, gain(),
            std::move(filter), post, std::move(notices), PreviewPlaybackPipeline::SoundBackend { {}, m_hostSeconds });
        if (m_rate > 0)
            m_pipeline->play(0, m_rate);
    }
    emit currentItemChanged();
    emit framesChanged();
}

void FFmpegPreviewMediaPlayer::playImmediately(double rate)
{
    if (!(rate > 0)) {
        pause();
        return;
    }
    const bool changed = m_rate != rate;
    m_rate = rate;
    if (m_pipeline)
        m_pipeline->play(currentTime(), rate);
    if (changed)
        emit rateChanged();
}

void FFmpegPreviewMediaPlayer::pause()
{
    if (m_rate == 0)
        return;
    const double time = currentTime();
    if (m_pipeline)
        m_pipeline->pause(time);
    m_rate = 0;
    // Paused, the picture is the clock's again, not the paced one: the kept set of its time
    // when a later one is kept too (so no frame lies between), else the exact frame decoded.
    if (std::exchange(m_presentsPaced, false) && m_pipeline) {
        const auto kept = std::find_if(m_kept.rbegin(), m_kept.rend(),
            [time](const KeptFrames& set) { return set.seconds <= time + kSameSetSeconds; });
        if (kept == m_kept.rend() || kept == m_kept.rbegin()) {
            refreshPicture();
        } else if (!isShown(kept->frames)) {
            show(kept->frames, kept->seconds);
            emit framesChanged();
        }
    }
    emit rateChanged();
}

void FFmpegPreviewMediaPlayer::setRate(double rate)
{
    if (rate > 0)
        playImmediately(rate);
    else
        pause();
}

double FFmpegPreviewMediaPlayer::currentTime() const
{
    if (!m_pipeline)
        return kNaN;
    return std::clamp(m_pipeline->clock().now(), 0.0, m_pipeline->durationSeconds());
}

double FFmpegPreviewMediaPlayer::currentItemDuration() const
{
    return m_pipeline ? m_pipeline->durationSeconds() : kNaN;
}

void FFmpegPreviewMediaPlayer::seek(
    double seconds, double toleranceBefore, double toleranceAfter, SeekCompletion completion)
{
    cancelPendingSeek();
    if (!m_pipeline || !std::isfinite(seconds)) {
        if (completion)
            QMetaObject::invokeMethod(
                this, [completion] { completion(false); }, Qt::QueuedConnection);
        return;
    }
    const double target = std::clamp(seconds, 0.0, m_pipeline->durationSeconds());
    const double before = std::max(toleranceBefore, 0.0);
    const double after = std::max(toleranceAfter, 0.0);
    // The picture on screen already lies within the tolerance: only the clock moves.
    if ((before > 0 || after > 0) && m_hasFrame && m_frameSeconds >= target - before - 1e-9
        && m_frameSeconds <= target + after + 1e-9) {
        m_pipeline->moveClock(target);
        if (completion)
            QMetaObject::invokeMethod(
                this, [completion] { completion(true); }, Qt::QueuedConnection);
        return;
    }
    const std::uint64_t id = ++m_seekCounter;
    m_pendingSeek = PendingSeek { id, std::move(completion) };
    m_kept.clear();
    m_presentsPaced = false;
    m_pipeline->seek(id, target);
}

void FFmpegPreviewMediaPlayer::cancelPendingSeek()
{
    if (!m_pendingSeek)
        return;
    SeekCompletion completion = std::move(m_pendingSeek->completion);
    m_pendingSeek.reset();
    if (completion)
        QMetaObject::invokeMethod(
            this, [completion] { completion(false); }, Qt::QueuedConnection);
}

void FFmpegPreviewMediaPlayer::refreshPicture()
{
    if (!m_pipeline || m_pendingSeek)
        return; // a pending seek decodes with the new settings anyway
    m_kept.clear();
    m_presentsPaced = false;
    m_pipeline->seek(++m_seekCounter, currentTime());
}

void FFmpegPreviewMediaPlayer::setMuted(bool muted)
{
    if (m_muted == muted)
        return;
    m_muted = muted;
    if (m_pipeline)
        m_pipeline->setGain(gain());
    emit mutedChanged();
}

void FFmpegPreviewMediaPlayer::setVolume(float volume)
{
    volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (m_volume == volume)
        return;
    m_volume = volume;
    if (m_pipeline)
        m_pipeline->setGain(gain());
    emit volumeChanged();
}

void FFmpegPreviewMediaPlayer::setPreferredForwardBufferDuration(double seconds)
{
    m_forwardBuffer = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    if (m_pipeline)
        m_pipeline->setForwardBuffer(m_forwardBuffer);
}

void FFmpegPreviewMediaPlayer::setPreferredMaximumResolution(QSize size)
{
    if (m_maximumResolution == size)
        return;
    m_maximumResolution = size;
    if (m_pipeline) {
        m_pipeline->setMaximumSize(size);
        refreshPicture();
    }
}

void FFmpegPreviewMediaPlayer::setPreferredTrackResolutions(QHash<int, QSize> sizes)
{
    if (!m_item || sizes == m_trackResolutions)
        return;
    m_trackResolutions = std::move(sizes);
    m_pipeline->setTrackMaximumSizes(m_trackResolutions);
    // Playing, the next frames follow within a few ticks; a seek would drop those decoded ahead.
    if (m_rate == 0)
        refreshPicture();
}

void FFmpegPreviewMediaPlayer::setFrameFilter(FrameFilter filter)
{
    m_filter = std::move(filter);
    if (m_pipeline) {
        m_pipeline->setFilter(m_filter ? std::make_shared<const FrameFilter>(m_filter) : nullptr);
        refreshPicture();
    }
}

QImage FFmpegPreviewMediaPlayer::currentFrame() const
{
    return m_item ? m_frames.value(m_item->screenVideoTrackId) : QImage();
}

std::uint64_t FFmpegPreviewMediaPlayer::framesDropped() const
{
    return m_droppedBefore + (m_pipeline ? m_pipeline->droppedFrames() : 0);
}

std::uint64_t FFmpegPreviewMediaPlayer::soundResyncs() const { return m_pipeline ? m_pipeline->soundResyncs() : 0; }

std::uint64_t FFmpegPreviewMediaPlayer::soundUnderruns() const { return m_pipeline ? m_pipeline->soundUnderruns() : 0; }
std::uint64_t FFmpegPreviewMediaPlayer::soundShortfalls() const
{
    return m_pipeline ? m_pipeline->soundShortfalls() : 0;
}

double FFmpegPreviewMediaPlayer::soundAheadSeconds() const
{
    return m_pipeline ? m_pipeline->soundAheadSeconds() : 0.0;
}

double FFmpegPreviewMediaPlayer::newestDecodedSeconds() const
{
    return m_pipeline ? m_pipeline->newestDecodedSeconds() : -1.0;
}

double FFmpegPreviewMediaPlayer::newestHandedSeconds() const
{
    return m_pipeline ? m_pipeline->newestPresentedSeconds() : -1.0;
}

bool FFmpegPreviewMediaPlayer::playsThroughSoundServer() const { return m_pipeline && m_pipeline->hasSoundOutput(); }

void FFmpegPreviewMediaPlayer::takeFrames(std::uint64_t serial)
{
    if (serial != m_serial || !m_pipeline)
        return;
    for (PreviewPlaybackPipeline::FrameSet& upcoming : m_pipeline->takeUpcoming())
        keep(upcoming.seconds, std::move(upcoming.frames));
    std::optional<PreviewPlaybackPipeline::FrameSet> set = m_pipeline->takeFrames();
    if (!set)
        return;
    if (!m_presentsPaced)
        show(set->frames, set->seconds);
    keep(set->seconds, set->frames);
    if (!m_presentsPaced)
        emit framesChanged();
}

void FFmpegPreviewMediaPlayer::presentFramesAt(double seconds)
{
    if (m_rate == 0 || !m_pipeline || m_kept.empty())
        return;
    m_presentsPaced = true;
    auto kept = std::find_if(m_kept.rbegin(), m_kept.rend(),
        [seconds](const KeptFrames& set) { return set.seconds <= seconds + kSameSetSeconds; });
    const KeptFrames chosen = kept != m_kept.rend() ? *kept : m_kept.front();
    if (isShown(chosen.frames))
        return;
    show(chosen.frames, chosen.seconds);
    keep(chosen.seconds, chosen.frames); // forgets the sets before it
    emit framesChanged();
}

bool FFmpegPreviewMediaPlayer::isShown(const QHash<int, QImage>& frames) const
{
    if (!m_hasFrame || m_frames.size() != frames.size())
        return false;
    for (auto frame = frames.cbegin(); frame != frames.cend(); ++frame)
        if (m_frames.value(frame.key()).cacheKey() != frame.value().cacheKey())
            return false;
    return true;
}

void FFmpegPreviewMediaPlayer::show(const QHash<int, QImage>& frames, double seconds)
{
    m_frames = frames;
    m_frameSeconds = seconds;
    m_hasFrame = true;
    ++m_presented;
    if (lcPreviewPresentedFrames().isDebugEnabled())
        qCDebug(lcPreviewPresentedFrames).noquote()
            << "presented" << QString::number(m_frameSeconds, 'f', 3) << "at host"
            << QString::number(presentationHostMs(), 'f', 1) << "ms";
}

void FFmpegPreviewMediaPlayer::keep(double seconds, QHash<int, QImage> frames)
{
    auto at = std::lower_bound(m_kept.begin(), m_kept.end(), seconds - kSameSetSeconds,
        [](const KeptFrames& set, double time) { return set.seconds < time; });
    if (at != m_kept.end() && std::abs(at->seconds - seconds) <= kSameSetSeconds)
        at->frames = std::move(frames);
    else
        m_kept.insert(at, KeptFrames { seconds, std::move(frames) });
    // The one shown and one before it stay.
    while (m_kept.size() > 2 && m_kept[2].seconds <= m_frameSeconds + kSameSetSeconds)
        m_kept.pop_front();
    qint64 bytes = 0;
    for (const KeptFrames& set : m_kept)
        bytes += bytesOf(set.frames);
    while (m_kept.size() > kKeptSetLimit || (m_kept.size() > 2 && bytes > kKeptBytes)) {
        bytes -= bytesOf(m_kept.front().frames);
        m_kept.pop_front();
    }
}

void FFmpegPreviewMediaPlayer::seekPresented(std::uint64_t serial, std::uint64_t seekId)
{
    if (serial != m_serial || !m_pendingSeek || m_pendingSeek->id != seekId)
        return;
    SeekCompletion completion = std::move(m_pendingSeek->completion);
    m_pendingSeek.reset();
    if (completion)
        completion(true);
}

void FFmpegPreviewMediaPlayer::reachedEnd(std::uint64_t serial)
{
    if (serial != m_serial || !m_pipeline || m_rate == 0 || currentTime() < m_pipeline->durationSeconds() - 1e-6)
        return;
    m_pipeline->pause(m_pipeline->durationSeconds());
    m_rate = 0;
    emit rateChanged();
    emit playedToEnd();
}

} // namespace velotrine

#include "moc_FFmpegPreviewMediaPlayer.cpp"
