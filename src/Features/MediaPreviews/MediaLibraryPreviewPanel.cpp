#include "Features/MediaPreviews/MediaLibraryPreviewPanel.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Media/MediaDragPayload.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/Uuid.h"
#include "Features/MediaPreviews/MediaBinPreviewCache.h"
#include "Features/MediaPreviews/MediaBinThumbnail.h"
#include "Features/MediaPreviews/WaveformCanvas.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/FFmpegPreviewMediaPlayer.h"

#include <QApplication>
#include <QDrag>
#include <QLineF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <cmath>

namespace velotrine {

namespace {

constexpr qreal kVideoHeight = 148;
constexpr qreal kAudioHeight = 56;
constexpr qreal kImageHeight = 120;
constexpr qreal kBottomWaveformHeight = 22;
constexpr int kPreviewWaveformColumns = 960;
constexpr qreal kDragTileSide = 72;
constexpr qreal kDragPadding = 6;

std::optional<PreviewPlayerItem> loadItem(const QString& path) noexcept
{
    try {
        return PreviewPlayerItem::plainFile(path, FFmpegMediaProbe());
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

MediaLibraryPreviewPanel::MediaLibraryPreviewPanel(MediaBinPreviewCache& cache, QWidget* parent)
    : QWidget(parent)
    , m_cache(cache)
    , m_makePlayer([] { return std::make_unique<FFmpegPreviewMediaPlayer>(); })
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(false);
    m_timeTimer.setInterval(kTimeUpdateMs);
    connect(&m_timeTimer, &QTimer::timeout, this, [this] {
        if (!m_player)
            return;
        const double time = m_player->currentTime();
        if (std::isfinite(time))
            setScrubTime(std::max(time, 0.0));
    });
    const auto repaint = [this] { update(); };
    connect(&m_cache, &MediaBinPreviewCache::previewsChanged, this, repaint);
    connect(&m_cache, &MediaBinPreviewCache::detailsChanged, this, [this] { update(); });
    connect(&m_cache, &MediaBinPreviewCache::scrubFramesChanged, this, repaint);
    connect(&m_cache, &MediaBinPreviewCache::generationChanged, this, [this] {
        ensurePreview();
        update();
    });
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, repaint);
    syncHeight();
}

MediaLibraryPreviewPanel::~MediaLibraryPreviewPanel() { stopPreviewPlayback(); }

void MediaLibraryPreviewPanel::setMedia(std::optional<MediaReference> media, const QString& root)
{
    const bool sameItem = media && m_media && media->id == m_media->id;
    m_media = std::move(media);
    m_root = root;
    if (!sameItem) {
        setScrubTime(0);
        ensurePreview();
        stopPreviewPlayback();
    }
    syncHeight();
    update();
}

void MediaLibraryPreviewPanel::setScrubTime(double seconds)
{
    if (m_scrubTime == seconds)
        return;
    m_scrubTime = seconds;
    emit scrubTimeChanged(seconds);
    update();
}

void MediaLibraryPreviewPanel::setMaxHeight(qreal height)
{
    m_maxHeight = height;
    syncHeight();
}

std::optional<MediaImportService::Kind> MediaLibraryPreviewPanel::kind() const
{
    return m_media ? MediaImportService::classify(m_media->relativePath) : std::nullopt;
}

double MediaLibraryPreviewPanel::duration() const
{
    if (!m_media)
        return 0;
    if (const std::optional<MediaBinPreviewCache::Detail> detail = m_cache.detail(m_media->id))
        return detail->duration;
    return m_media->duration ? m_media->duration->seconds : 0;
}

qreal MediaLibraryPreviewPanel::previewHeight() const
{
    qreal natural = 0;
    if (const auto k = kind()) {
        switch (*k) {
        case MediaImportService::Kind::video:
            natural = kVideoHeight;
            break;
        case MediaImportService::Kind::audio:
            natural = kAudioHeight;
            break;
        case MediaImportService::Kind::image:
            natural = kImageHeight;
            break;
        }
    }
    return std::min(std::max(m_maxHeight, qreal(0)), natural);
}

bool MediaLibraryPreviewPanel::isPlayingThis() const { return m_isPlaying && m_media && m_playingID == m_media->id; }

bool MediaLibraryPreviewPanel::isTimeBased() const
{
    const auto k = kind();
    return k == MediaImportService::Kind::video || k == MediaImportService::Kind::audio;
}

bool MediaLibraryPreviewPanel::canScrub() const { return duration() > 0.01 && isTimeBased(); }

double MediaLibraryPreviewPanel::shownTime() const
{
    return std::min(std::max(m_scrubTime, 0.0), std::max(duration(), 0.001));
}

qreal MediaLibraryPreviewPanel::playheadX(qreal width) const
{
    const double d = duration();
    const qreal x = d > 0 ? qreal(shownTime() / d) * width : 0;
    return std::clamp(x, qreal(0.75), std::max(width - qreal(0.75), qreal(0.75)));
}

QRectF MediaLibraryPreviewPanel::playButtonRect() const
{
    return QRectF(kButtonInset, height() - kButtonInset - kButtonSide, kButtonSide, kButtonSide);
}

QRectF MediaLibraryPreviewPanel::scrubStripRect() const
{
    return QRectF(kStripLeft, height() - kStripHeight, std::max(qreal(0), width() - kStripLeft), kStripHeight);
}

std::optional<QString> MediaLibraryPreviewPanel::dragText() const
{
    if (m_dragIDs.isEmpty())
        return std::nullopt;
    return MediaImportService::mediaDragPayload(m_dragIDs);
}

QSize MediaLibraryPreviewPanel::sizeHint() const { return QSize(280, int(std::ceil(previewHeight()))); }

void MediaLibraryPreviewPanel::syncHeight()
{
    const bool shown = m_media && !m_root.isEmpty();
    setFixedHeight(shown ? int(std::ceil(previewHeight())) : 0);
}

void MediaLibraryPreviewPanel::ensurePreview()
{
    if (m_media && !m_root.isEmpty())
        m_cache.ensure(*m_media, m_root);
}

void MediaLibraryPreviewPanel::scrubAt(qreal stripX)
{
    if (isPlayingThis())
        return;
    const qreal x = stripX + kStripLeft;
    const qreal w = width();
    const double f = std::clamp(w >= 1 ? double(x / w) : double(x), 0.0, 1.0);
    const double d = duration();
    const double t = std::clamp(d * f, 0.0, std::max(d, 0.0));
    if (std::abs(t - m_scrubTime) < kScrubStep)
        return;
    setScrubTime(t);
    if (kind() == MediaImportService::Kind::video)
        m_cache.ensureScrubFrame(*m_media, m_root, t);
}

void MediaLibraryPreviewPanel::togglePreviewPlayback()
{
    if (!m_media || m_root.isEmpty() || !isTimeBased())
        return;
    const bool video = kind() == MediaImportService::Kind::video;
    if (isPlayingThis()) {
        // A paused player's time stands still; the timer would undo the next scrub.
        m_timeTimer.stop();
        m_player->pause();
        m_isPlaying = false;
        if (video)
            m_cache.ensureScrubFrame(*m_media, m_root, m_scrubTime);
        update();
        return;
    }
    std::optional<QString> file = m_cache.preferredVideoURL(m_media->id);
    if (!file)
        file = resolvePackagePath(m_root, m_media->relativePath);
    if (!file)
        return; // a refused path plays nothing
    stopPreviewPlayback();
    m_player = m_makePlayer();
    if (!m_player)
        return;
    m_player->setMuted(false);
    m_player->setPreferredMaximumResolution(QSize(width(), height()) * devicePixelRatioF() * 2);
    m_playingID = m_media->id;
    m_isPlaying = true;
    const int token = ++m_playerToken;
    connect(m_player.get(), &PreviewMediaPlayer::framesChanged, this, [this] { update(); });
    m_endConnection = connect(m_player.get(), &PreviewMediaPlayer::playedToEnd, this, [this] { onPlayedToEnd(); });
    update();

    // The file is probed on a worker; the player starts when its item is there.
    [](QPointer<MediaLibraryPreviewPanel> self, QString file, int token) -> QCoro::Task<> {
        // Named: GCC 12 destroys a temporary inside a co_await operand twice.
        QFuture<std::optional<PreviewPlayerItem>> loading = QtConcurrent::run(&loadItem, file);
        std::optional<PreviewPlayerItem> item = co_await loading;
        if (!self || self->m_playerToken != token || !self->m_player)
            co_return;
        if (!item) {
            self->m_isPlaying = false; // no message: the play icon shows and scrubbing works
            self->update();
            co_return;
        }
        self->m_player->replaceCurrentItem(std::move(item));
        QPointer<PreviewMediaPlayer> player(self->m_player.get());
        self->m_player->seek(std::max(self->m_scrubTime, 0.0), 0, 0, [self, player, token](bool) {
            if (self && player && self->m_playerToken == token && self->m_isPlaying)
                player->playImmediately(1.0);
        });
        self->m_timeTimer.start();
    }(this, *file, token);
}

void MediaLibraryPreviewPanel::onPlayedToEnd()
{
    m_timeTimer.stop();
    m_isPlaying = false;
    if (m_media && m_media->duration)
        setScrubTime(m_media->duration->seconds);
    if (m_media && kind() == MediaImportService::Kind::video)
        m_cache.ensureScrubFrame(*m_media, m_root, m_scrubTime);
    update();
}

void MediaLibraryPreviewPanel::stopPreviewPlayback()
{
    m_timeTimer.stop();
    disconnect(m_endConnection);
    ++m_playerToken;
    if (m_player) {
        m_player->pause();
        m_player.reset();
    }
    m_playingID.reset();
    m_isPlaying = false;
    update();
}

void MediaLibraryPreviewPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ensurePreview();
}

void MediaLibraryPreviewPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    stopPreviewPlayback();
}

void MediaLibraryPreviewPanel::mousePressEvent(QMouseEvent* event)
{
    m_press = Press::none;
    m_stripActive = false;
    if (event->button() != Qt::LeftButton || !m_media) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF at = event->position();
    m_pressPosition = at;
    if (isTimeBased() && playButtonRect().contains(at))
        m_press = Press::button;
    else if (canScrub() && scrubStripRect().contains(at))
        m_press = Press::strip;
    else if (dragText())
        m_press = Press::media;
    event->accept();
}

void MediaLibraryPreviewPanel::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (m_press == Press::strip) {
        if (!m_stripActive && QLineF(at, m_pressPosition).length() >= kStripDragDistance)
            m_stripActive = true;
        if (m_stripActive)
            scrubAt(at.x() - kStripLeft);
    } else if (m_press == Press::media && QLineF(at, m_pressPosition).length() >= QApplication::startDragDistance()) {
        m_press = Press::none;
        startDrag();
    }
    event->accept();
}

void MediaLibraryPreviewPanel::mouseReleaseEvent(QMouseEvent* event)
{
    const Press press = std::exchange(m_press, Press::none);
    m_stripActive = false;
    if (press == Press::button && playButtonRect().contains(event->position()))
        togglePreviewPlayback();
    event->accept();
}

void MediaLibraryPreviewPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The press of a double click on the button toggles as a click already.
    if (isTimeBased() && !playButtonRect().contains(event->position()))
        togglePreviewPlayback();
    event->accept();
}

void MediaLibraryPreviewPanel::startDrag()
{
    const std::optional<QString> text = dragText();
    if (!text || !m_media)
        return;
    auto* mime = new QMimeData;
    mime->setText(*text);
    const qreal side = kDragTileSide + 2 * kDragPadding;
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap(QSize(int(std::ceil(side * ratio)), int(std::ceil(side * ratio))));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath surface;
        surface.addRoundedRect(QRectF(0, 0, side, side), kCornerRadius, kCornerRadius);
        painter.fillPath(surface, withOpacity(VelotrineChromeContext::palette().elevated, 0.82));
        MediaBinThumbnail::paint(
            painter, QRectF(kDragPadding, kDragPadding, kDragTileSide, kDragTileSide), *m_media, m_root, m_cache);
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(pixmap);
    drag->setHotSpot(QPoint(int(side / 2), int(side / 2)));
    drag->exec(Qt::CopyAction);
    drag->deleteLater();
}

void MediaLibraryPreviewPanel::paintEvent(QPaintEvent*)
{
    if (!m_media || m_root.isEmpty() || previewHeight() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, width(), height());
    QPainterPath shape;
    shape.addRoundedRect(box, kCornerRadius, kCornerRadius);
    painter.setClipPath(shape);
    const bool audio = kind() == MediaImportService::Kind::audio;
    painter.fillPath(shape, QColor(0, 0, 0, int(std::lround(255 * (audio ? 0.72 : 0.08)))));
    paintMedia(painter, box);
    paintWaveform(painter, box);
    paintControls(painter, box);
    painter.setClipping(false);
    painter.setPen(QPen(withOpacity(VelotrineChromeContext::primaryLabel(), 0.1), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5, kCornerRadius - 0.5);
}

void MediaLibraryPreviewPanel::paintMedia(QPainter& painter, const QRectF& box)
{
    const auto k = kind();
    QImage picture;
    if (k == MediaImportService::Kind::video && isPlayingThis() && m_player)
        picture = m_player->currentFrame();
    if (picture.isNull() && k == MediaImportService::Kind::video)
        picture = m_cache.scrubFrame(m_media->id, shownTime());
    if (picture.isNull() && (k == MediaImportService::Kind::video || k == MediaImportService::Kind::image)) {
        const std::optional<MediaBinPreviewCache::Preview> preview = m_cache.preview(m_media->id);
        if (preview && preview->kind == MediaBinPreviewCache::Preview::Kind::image)
            picture = preview->image;
    }
    if (!picture.isNull())
        painter.drawImage(CanvasPresentationLayout::aspectFit(picture.size(), box), picture);
}

void MediaLibraryPreviewPanel::paintWaveform(QPainter& painter, const QRectF& box)
{
    const std::optional<MediaBinPreviewCache::Detail> detail = m_cache.detail(m_media->id);
    if (!detail || detail->audioWaveform.empty())
        return;
    const auto k = kind();
    WaveformCanvas waveform;
    waveform.samples = detail->audioWaveform;
    waveform.fill = withOpacity(VelotrineChromeContext::palette().brandAccent, 0.95);
    waveform.amplitude = 1;
    waveform.maxColumns = kPreviewWaveformColumns;
    const QString count = QString::number(detail->audioWaveform.size());
    if (k == MediaImportService::Kind::audio) {
        waveform.revision = uuidString(m_media->id) + QStringLiteral("|preview-audio|") + count;
        waveform.paint(painter, box.adjusted(8, 8, -8, -8));
    } else if (k == MediaImportService::Kind::video) {
        waveform.revision = uuidString(m_media->id) + QStringLiteral("|preview-bottom|") + count;
        const QRectF band(box.left(), box.bottom() - kBottomWaveformHeight, box.width(), kBottomWaveformHeight);
        painter.fillRect(band, QColor(0, 0, 0, 102));
        waveform.paint(painter, band);
    }
}

void MediaLibraryPreviewPanel::paintControls(QPainter& painter, const QRectF& box)
{
    if (canScrub()) {
        const qreal x = playheadX(box.width());
        painter.fillRect(QRectF(x - 0.75, box.top(), 1.5, box.height()), QColor(255, 255, 255, 242));
    }
    if (isTimeBased()) {
        const QRectF button = playButtonRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 128));
        painter.drawEllipse(button);
        const QRectF icon(button.center().x() - 5.5, button.center().y() - 5.5, 11, 11);
        LucideIcon::paint(painter, isPlayingThis() ? Lucide::Icon::pause : Lucide::Icon::play, icon, 2.4, Qt::white);
    }
}

} // namespace velotrine

#include "moc_MediaLibraryPreviewPanel.cpp"
