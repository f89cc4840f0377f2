#include "Features/Editor/Framing/ZoomPlacementPreview.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineCursors.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Core/Timeline/ZoomLayout.h"
#include "Core/Timeline/ZoomPreviewSource.h"
#include "Core/UI/VelotrinePalette.h"
#include "Core/Utilities/NumberText.h"
#include "Features/EditorSession/PlayheadClock.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kPlacementPlateInset = 4;

QString placementPercent(double fraction) { return fixedQText(fraction * 100, 0) + u'%'; }

QString placementNumber(double value) { return QString::number(value, 'g', 12); }

QRectF placementPlateRect(const QSizeF& box, const QSizeF& contentAspect)
{
    const QRectF inner(kPlacementPlateInset, kPlacementPlateInset,
        std::max(box.width() - 2 * kPlacementPlateInset, 1.0), std::max(box.height() - 2 * kPlacementPlateInset, 1.0));
    return CanvasPresentationLayout::aspectFit(contentAspect, inner);
}

} // namespace

// The painted box: the plate with its still, the dimmed surround, the viewfinder and the mark.
class ZoomPlacementBox : public QWidget {
public:
    explicit ZoomPlacementBox(ZoomPlacementPreview& preview)
        : QWidget(&preview)
        , m_preview(preview)
    {
        setMouseTracking(false);
    }

    QRectF plateRect() const { return placementPlateRect(size(), m_preview.geometry().contentAspect()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        const ZoomPreviewGeometry geometry = m_preview.geometry();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        // No path clips: a rounded clip costs a mask per paint, and this paints at the
        // follow rate. Shapes are filled rounded instead; the plate lies inside the box.
        QPainterPath boxPath;
        boxPath.addRoundedRect(box, 8, 8);
        painter.fillPath(boxPath, withOpacity(palette.primaryLabel, 0.06));

        const QRectF plate = plateRect();
        const double radius = std::max(std::min(plate.width(), plate.height()) * geometry.plateCornerRadiusUnit(), 2.0);
        const LayerTransform::Crop crop = geometry.mergedPlateTransform().sanitizedCrop();
        const double visibleWidth = std::max(1 - crop.left - crop.right, 0.05);
        const double visibleHeight = std::max(1 - crop.top - crop.bottom, 0.05);
        const double seconds = m_preview.previewTime();
        const QPointF focus = m_preview.focusPoint();
        const ZoomBlock* zoom = m_preview.m_inputs.zoom ? &*m_preview.m_inputs.zoom : nullptr;
        const ZoomPreviewGeometry::Viewfinder finder = geometry.viewfinder(
            ZoomPreviewGeometry::magnification(seconds, zoom, m_preview.m_inputs.strength), focus);
        const QRectF viewport = QRectF(plate.left() + finder.origin.x() * plate.width(),
            plate.top() + finder.origin.y() * plate.height(), std::max(finder.size.width() * plate.width(), 6.0),
            std::max(finder.size.height() * plate.height(), 6.0))
                                    .intersected(plate);
        const double viewportRadius = std::max(finder.size.width() * radius, 2.0);

        QPainterPath platePath;
        platePath.addRoundedRect(plate, radius, radius);
        painter.save();
        // The empty plate; a still (a video frame, opaque) covers it whole.
        if (m_preview.m_still.isNull())
            painter.fillPath(platePath, QColor(0, 0, 0, int(255 * 0.35)));
        if (!m_preview.m_still.isNull()) {
            // The still stretched so that exactly the cropped part of the recording fills the
            // plate, painted as the plate's texture.
            const QSizeF full(plate.width() / visibleWidth, plate.height() / visibleHeight);
            const QRectF target(plate.left() - crop.left * full.width(), plate.top() - crop.top * full.height(),
                full.width(), full.height());
            const QPixmap& scaled = scaledStill(target.size());
            QBrush still(scaled);
            // Unscaled at a ratio of 1, so the fill is a plain copy.
            const qreal ratio = devicePixelRatioF();
            still.setTransform(QTransform::fromTranslate(target.left(), target.top()).scale(1 / ratio, 1 / ratio));
            painter.fillPath(platePath, still);
        }
        painter.setClipRect(plate);
        if (m_preview.m_still.isNull()) {
            // The progress indicator: a turning arc at the plate's centre, wide enough to ring a
            // target mark there.
            const double diameter = std::min({ 30.0, plate.width() - 4, plate.height() - 4 });
            if (diameter > 4) {
                const QRectF ring(plate.center() - QPointF(diameter / 2, diameter / 2), QSizeF(diameter, diameter));
                painter.setPen(QPen(withOpacity(Qt::white, 0.18), 2));
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(ring.adjusted(1, 1, -1, -1));
                painter.setPen(QPen(withOpacity(Qt::white, 0.7), 2, Qt::SolidLine, Qt::RoundCap));
                painter.drawArc(ring.adjusted(1, 1, -1, -1), -m_preview.m_progressPhase * 30 * 16, 90 * 16);
            }
        }
        // The surround, dimmed everywhere outside the viewfinder.
        QPainterPath dim;
        dim.setFillRule(Qt::OddEvenFill);
        dim.addPath(platePath);
        const double cutRadius = std::max(viewport.width() / std::max(plate.width(), 1.0) * radius, 2.0);
        dim.addRoundedRect(viewport, cutRadius, cutRadius);
        painter.fillPath(dim, QColor(0, 0, 0, int(255 * 0.45)));

        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withOpacity(Qt::white, 0.55), 1));
        painter.drawRoundedRect(viewport.adjusted(1.5, 1.5, -1.5, -1.5), viewportRadius, viewportRadius);
        painter.setPen(QPen(palette.brandAccent, 2));
        painter.drawRoundedRect(viewport.adjusted(1, 1, -1, -1), viewportRadius, viewportRadius);

        if (!m_preview.followsCursor()) {
            const QPointF mark(plate.left() + (focus.x() - crop.left) / visibleWidth * plate.width(),
                plate.top() + (focus.y() - crop.top) / visibleHeight * plate.height());
            const auto plus = [&](QPointF centre) {
                painter.drawLine(centre - QPointF(7, 0), centre + QPointF(7, 0));
                painter.drawLine(centre - QPointF(0, 7), centre + QPointF(0, 7));
            };
            painter.setPen(QPen(QColor(0, 0, 0, int(255 * 0.45)), 2.2));
            plus(mark);
            painter.setPen(QPen(withOpacity(Qt::white, 0.95), 1.2));
            plus(mark);
        }
        painter.restore();
        painter.setPen(QPen(withOpacity(Qt::white, 0.22), 1));
        painter.drawRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.setPen(QPen(withOpacity(palette.brandAccent, 0.45), 1));
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        m_pressed = true;
        grabMouse();
        m_preview.pointerAt(event->position(), false);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_pressed)
            m_preview.pointerAt(event->position(), false);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!m_pressed || event->button() != Qt::LeftButton)
            return QWidget::mouseReleaseEvent(event);
        m_pressed = false;
        releaseMouse();
        m_preview.pointerAt(event->position(), true);
    }

public:
    void cancelPress()
    {
        if (m_pressed)
            releaseMouse();
        m_pressed = false;
    }

private:
    // The still scaled to the size drawn, kept until the still, size or ratio changes, so a
    // repaint at the follow rate only blits.
    const QPixmap& scaledStill(const QSizeF& size)
    {
        const QSize pixels = (size * devicePixelRatioF()).toSize().boundedTo(QSize(8192, 8192));
        if (m_scaledKey != m_preview.m_still.cacheKey() || m_scaled.size() != pixels) {
            m_scaledKey = m_preview.m_still.cacheKey();
            m_scaled = QPixmap::fromImage(m_preview.m_still.scaled(
                pixels.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        return m_scaled;
    }

    ZoomPlacementPreview& m_preview;
    bool m_pressed = false;
    qint64 m_scaledKey = 0;
    QPixmap m_scaled;
};

ZoomPlacementPreview::ZoomPlacementPreview(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    m_title = new QLabel(QStringLiteral("Zoom target"), this);
    QFont title = m_title->font();
    title.setPixelSize(12);
    title.setWeight(QFont::DemiBold);
    m_title->setFont(title);
    m_caption = new QLabel(this);
    m_caption->setWordWrap(true);
    m_box = new ZoomPlacementBox(*this);
    m_readout = new QLabel(this);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    m_readout->setFont(mono);
    for (QLabel* label : { m_title, m_caption, m_readout })
        label->setTextFormat(Qt::PlainText);
    layout->addWidget(m_title);
    layout->addWidget(m_caption);
    layout->addWidget(m_box);
    layout->addWidget(m_readout);

    m_followTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_followTimer, &QTimer::timeout, this, &ZoomPlacementPreview::followTick);
    m_progressTimer.setInterval(80);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        m_progressPhase = (m_progressPhase + 1) % 12;
        m_box->update();
    });
    setInputs({});
}

ZoomPlacementPreview::~ZoomPlacementPreview() { m_generation.next(); }

bool ZoomPlacementPreview::clockRuns() const
{
    const PlayheadClock* clock = m_inputs.clock;
    return clock && (clock->isPlaying() || clock->isScrubbing());
}

double ZoomPlacementPreview::previewTime() const { return clockRuns() ? m_inputs.clock->seconds() : m_inputs.time; }

ZoomPreviewGeometry ZoomPlacementPreview::geometry() const
{
    const VelotrineProject* project = m_inputs.project ? &*m_inputs.project : nullptr;
    const double seconds = previewTime();
    return ZoomPreviewGeometry::make(
        project, seconds, ZoomPreviewSource::captureAspect(m_still.size(), project, seconds));
}

QPointF ZoomPlacementPreview::focusPoint() const
{
    const VelotrineProject* project = m_inputs.project ? &*m_inputs.project : nullptr;
    const ZoomBlock* zoom = m_inputs.zoom ? &*m_inputs.zoom : nullptr;
    return geometry().focusCapturePoint(
        project, previewTime(), zoom, QPointF(m_inputs.targetX, m_inputs.targetY), m_inputs.strength, m_liveTarget);
}

QString ZoomPlacementPreview::focusLabel() const
{
    const QPointF focus = focusPoint();
    const QString point = placementPercent(focus.x()) + QStringLiteral(" \u00D7 ") + placementPercent(focus.y());
    if (followsCursor())
        return QStringLiteral("Following \u00B7 ") + point;
    return point + QStringLiteral(" \u00B7 ")
        + ZoomLayout::magnificationLabel(m_inputs.zoom ? m_inputs.zoom->strength : m_inputs.strength);
}

QString ZoomPlacementPreview::caption() const
{
    return followsCursor()
        ? QStringLiteral("Cropped layer with viewfinder \u2014 tracks cursor; box matches frame size")
        : QStringLiteral("Cropped layer \u2014 drag to pan; blue box matches your frame size");
}

int ZoomPlacementPreview::boxHeight(const QSizeF& contentAspect)
{
    const double tallness
        = contentAspect.width() < 1 ? contentAspect.height() : contentAspect.height() / contentAspect.width();
    return tallness >= 1.4 ? 320 : tallness >= 1.05 ? 260 : 200;
}

void ZoomPlacementPreview::setInputs(Inputs inputs)
{
    if (inputs.clock != m_inputs.clock) {
        disconnect(m_clockConnection);
        if (inputs.clock)
            m_clockConnection = connect(
                inputs.clock, &PlayheadClock::playingDidChange, this, &ZoomPlacementPreview::updateFollowTimer);
    }
    m_inputs = std::move(inputs);
    reloadIfNeeded(false);
    updateTexts();
    updateFollowTimer();
    m_box->update();
}

QString ZoomPlacementPreview::reloadKey() const
{
    // What decides the file and the frame; strength and target only redraw.
    const double seconds = previewTime();
    QStringList parts { QString::number(ZoomPreviewSource::frameTime(seconds), 'f', 3), m_inputs.packageURL,
        m_inputs.useOriginalPreview ? QStringLiteral("o") : QStringLiteral("p"),
        QString::number(m_inputs.proxyMaxEdge) };
    if (const std::optional<ZoomBlock>& zoom = m_inputs.zoom) {
        parts << zoom->id.toString() << placementNumber(zoom->entryDuration) << placementNumber(zoom->exitDuration)
              << (zoom->followCursor ? QStringLiteral("f") : QString());
    }
    if (m_inputs.project) {
        const ZoomPreviewGeometry shown = geometry();
        if (const std::optional<TimelineClip>& clip = shown.activeClip()) {
            const std::optional<MediaReference> media = ZoomPreviewSource::mediaReference(&*clip, *m_inputs.project);
            const LayerTransform& merged = shown.mergedPlateTransform();
            parts << clip->id.toString() << (media ? media->relativePath : QString())
                  << QString::number(m_inputs.project->canvas.width) + u'x'
                    + QString::number(m_inputs.project->canvas.height)
                  << placementNumber(merged.cropLeft) << placementNumber(merged.cropRight)
                  << placementNumber(merged.cropTop) << placementNumber(merged.cropBottom)
                  << QString::number(int(m_inputs.project->canvas.fitMode))
                  << placementNumber(shown.visualPlate().width()) + u'x'
                    + placementNumber(shown.visualPlate().height());
        }
    }
    return parts.join(u':');
}

void ZoomPlacementPreview::reloadIfNeeded(bool force)
{
    const QString key = reloadKey();
    if (!force && key == m_loadedKey)
        return;
    m_loadedKey = key;
    const std::uint64_t generation = m_generation.next();
    if (m_inputs.packageURL.isEmpty() || !m_inputs.project) {
        m_still = QImage();
        return;
    }
    const double seconds = previewTime();
    const std::optional<TimelineClip> clip = ZoomPreviewSource::activeScreenClip(*m_inputs.project, seconds);
    const std::optional<QString> file = ZoomPreviewSource::fileToRead(
        m_inputs.packageURL, *m_inputs.project, clip, m_inputs.useOriginalPreview, m_inputs.proxyMaxEdge);
    if (!file) {
        m_still = QImage();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const double longSide = std::max(m_box->width(), m_box->height()) * ratio;
    ++m_requests;
    QPointer<ZoomPlacementPreview> self(this);
    PreviewFrameGrabber::shared().request(*file, ZoomPreviewSource::sourceTime(clip, seconds),
        std::max(720.0, longSide), m_generation, generation, [self](const QImage& image) {
            // A failed grab keeps the still the view has.
            if (!self || image.isNull())
                return;
            self->m_still = image;
            self->updateProgressTimer();
            self->m_box->setFixedHeight(boxHeight(self->geometry().contentAspect()));
            self->updateTexts();
            self->m_box->update();
        });
}

void ZoomPlacementPreview::updateTexts()
{
    m_box->setFixedHeight(boxHeight(geometry().contentAspect()));
    const bool chrome = m_inputs.showsChrome;
    m_title->setVisible(chrome);
    m_caption->setVisible(chrome);
    m_readout->setVisible(chrome);
    m_caption->setText(caption());
    m_readout->setText(focusLabel());
    QPalette colours = palette();
    const VelotrinePalette& chromePalette = VelotrineChromeContext::palette();
    colours.setColor(QPalette::WindowText, chromePalette.secondaryLabel);
    m_caption->setPalette(colours);
    m_readout->setPalette(colours);
    layout()->setContentsMargins(chrome ? QMargins(12, 12, 12, 12) : QMargins());
    velotrineCursor(m_box, followsCursor() ? QCursor(Qt::ArrowCursor) : QCursor(Qt::CrossCursor));
    update();
}

void ZoomPlacementPreview::updateFollowTimer()
{
    const bool wanted = isVisible() && followsCursor() && clockRuns();
    if (wanted && !m_followTimer.isActive()) {
        const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
        const double rate = std::min(shown ? shown->refreshRate() : 60.0, 120.0);
        m_followTimer.start(std::max(int(std::lround(1000 / std::max(rate, 1.0))), 1));
    } else if (!wanted) {
        m_followTimer.stop();
    }
    updateProgressTimer();
}

void ZoomPlacementPreview::updateProgressTimer()
{
    const bool wanted = isVisible() && m_still.isNull();
    if (wanted && !m_progressTimer.isActive())
        m_progressTimer.start();
    else if (!wanted)
        m_progressTimer.stop();
}

void ZoomPlacementPreview::followTick()
{
    // A tick repaints; a new still only for a new file or eighth of a second.
    reloadIfNeeded(false);
    updateProgressTimer();
    m_readout->setText(focusLabel());
    m_box->update();
}

void ZoomPlacementPreview::pointerAt(QPointF location, bool ended)
{
    if (followsCursor())
        return;
    const QPointF target = geometry().captureFromViewPoint(location, m_box->plateRect());
    if (!ended) {
        m_liveTarget = target;
    } else {
        m_liveTarget.reset();
        if (m_onPlace)
            m_onPlace(target.x(), target.y());
    }
    m_readout->setText(focusLabel());
    m_box->update();
}

void ZoomPlacementPreview::paintEvent(QPaintEvent*)
{
    if (!m_inputs.showsChrome)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(VelotrineChromeContext::palette().elevated, 0.6));
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

void ZoomPlacementPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reloadIfNeeded(true);
    updateFollowTimer();
}

void ZoomPlacementPreview::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A drag that loses its view places nothing.
    m_liveTarget.reset();
    m_box->cancelPress();
    updateFollowTimer();
}

} // namespace velotrine
