#include "Features/Editor/Preview/PreviewStagePainter.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Export/ExportMemoryBudget.h"
#include "Core/UI/VelotrinePalette.h"
#include "Features/Editor/Preview/Chrome/CanvasCameraOutline.h"
#include "Features/Editor/Preview/Chrome/CanvasGroupOutline.h"
#include "Features/Editor/Preview/Layers/ClipLayerViews.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewStageParts.h"
#include "Features/Editor/Preview/PreviewStageTools.h"
#include "Features/Editor/Preview/PreviewStatusMessage.h"
#include "Features/Editor/Preview/StageCanvasCopy.h"
#include "Features/Editor/Preview/StageSurround.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlayheadClock.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace velotrine {

PreviewStagePainter::PreviewStagePainter(PreviewPlayer& stage, PreviewStageParts& parts, const PreviewStageTools& tools)
    : m_stage(stage)
    , m_parts(parts)
    , m_tools(tools)
    , m_caches(ExportFrameRenderer::FrameCacheSet::make(ExportMemoryBudget::frameCacheBytes(QSize(1920, 1080))))
{
}

PreviewStagePainter::~PreviewStagePainter() = default;

QColor PreviewStagePainter::surroundColour() const
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    return m_parts.inputs.presentationPreview ? QColor(Qt::black) : composedOver(palette.canvasGutter, palette.surface);
}

void PreviewStagePainter::paintSurround(QPainter& painter, const std::optional<QRect>& hole) const
{
    // The stage paints opaquely: the gutter is laid on the window's surface here, once, so that
    // no earlier paint shows through it.
    painter.save();
    painter.setWorldTransform(QTransform());
    if (hole)
        StageCanvasCopy::fillAround(painter, m_stage.rect(), *hole, surroundColour());
    else
        fillInRowBands(painter, m_stage.rect(), surroundColour());
    painter.restore();
}
void PreviewStagePainter::drawCanvasImage(QPainter& painter) const
{
    // The frame is drawn at the stage's device pixels (its rect's size, rounded) and, when the
    // stage clips, already cut to the canvas frame's rounded corners. It is copied as it is to
    // the nearest whole device pixel, at most half a pixel from its rect: resampling the whole
    // frame by a fraction of a pixel (a bleed or pan that is not whole) blurs it and costs as
    // much as drawing it. Only a stage that scales it otherwise draws it smoothly into its rect.
    const QTransform stage = painter.deviceTransform();
    const QRectF target = stage.mapRect(m_canvasImageRect);
    const bool copies = stage.type() <= QTransform::TxScale && stage.m11() > 0 && stage.m22() > 0
        && std::abs(target.width() - m_canvasImage.width()) < 1
        && std::abs(target.height() - m_canvasImage.height()) < 1;
    painter.save();
    if (copies) {
        painter.setWorldTransform(QTransform());
        const QTransform toDevice = painter.deviceTransform();
        // The painter's own device scale (the screen's ratio) stays: undo it for the copy.
        painter.setWorldTransform(toDevice.inverted());
        // Only the part holding pixels: the clear rest of the band would blend to nothing.
        const QRect part = m_canvasContent.of(m_canvasImage).value_or(m_canvasImage.rect());
        if (!part.isEmpty())
            painter.drawImage(
                QPointF(std::round(target.x()) + part.x(), std::round(target.y()) + part.y()), m_canvasImage, part);
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (m_parts.geometry.clipsContent) {
            QPainterPath frame;
            frame.addRoundedRect(m_parts.geometry.fitted, 2, 2);
            painter.setClipPath(frame, Qt::IntersectClip);
        }
        painter.drawImage(m_canvasImageRect, m_canvasImage);
    }
    painter.restore();
}

void PreviewStagePainter::renderElsewhere(const CanvasPictureKey& key, QSize device, const CanvasFraming& framing)
{
    if (m_pendingPictureKey == key)
        return;
    std::optional<FrameRequest> request
        = m_parts.visual.frameRequest(m_parts.frame, m_parts.stackParameters(), device, framing);
    if (!request)
        return;
    request->ghosts = m_parts.ghostPictures;
    m_pendingPictureKey = key;
    ++m_renderCount;
    QThreadPool::globalInstance()->start(
        [request = std::move(*request), key, caches = m_caches, self = QPointer<PreviewStagePainter>(this)] {
            const ExportFrameRenderer::FrameCacheScope scope(caches.get());
            QImage picture;
            try {
                picture = FrameRenderer::render(request);
            } catch (const std::exception&) {
                picture = QImage(); // the stage renders again on its next paint
            }
            QMetaObject::invokeMethod(qApp, [self, key, picture = std::move(picture)] {
                if (self)
                    self->pictureRenderedElsewhere(key, picture);
            });
        });
}

void PreviewStagePainter::pictureRenderedElsewhere(const CanvasPictureKey& key, const QImage& picture)
{
    if (m_pendingPictureKey != key)
        return; // another one was asked for since
    m_pendingPictureKey.reset();
    // Over the content it was made from or an older one: a newer frame rendered meanwhile stays.
    if (!m_pictureKey || !(m_pictureKey->sameContent(key) || key.frameEpoch > m_pictureKey->frameEpoch))
        return;
    m_canvasImage = picture;
    m_canvasImageRect = key.imageRect;
    m_pictureKey = picture.isNull() ? std::nullopt : std::optional(key);
    m_stage.update();
}

CanvasPictureKey PreviewStagePainter::pictureKey(
    QSize device, const CanvasFraming& framing, const QRectF& imageRect) const
{
    CanvasPictureKey key;
    key.frameEpoch = m_parts.frameEpoch;
    key.deviceSize = device;
    key.imageRect = imageRect;
    key.clipsToCanvasFrame = framing.clipToCanvasFrame;
    key.bleed = framing.bleed;
    if (m_parts.state.player) {
        const QHash<int, QImage> pictures = m_parts.state.player->currentFrames();
        std::vector<std::pair<int, qint64>> tracks;
        tracks.reserve(size_t(pictures.size()));
        for (auto picture = pictures.cbegin(); picture != pictures.cend(); ++picture)
            tracks.emplace_back(picture.key(), picture.value().cacheKey());
        std::sort(tracks.begin(), tracks.end());
        for (const auto& [track, picture] : tracks)
            key.sourcePictures << track << picture;
    }
    key.clockSeconds = m_parts.clock.seconds();
    key.liveCamera = m_parts.session.state().isPlaying || m_parts.clock.isScrubbing();
    return key;
}

void PreviewStagePainter::paint(QPainter& painter, const QRegion& region)
{
    const ExportFrameRenderer::FrameCacheScope caches(m_caches.get());
    const QRectF fitted = m_parts.geometry.fitted;
    const double ratio = m_stage.devicePixelRatioF() * m_parts.viewScale();
    const QSize device(
        std::max(1, int(std::lround(fitted.width() * ratio))), std::max(1, int(std::lround(fitted.height() * ratio))));
    const CanvasFraming framing = CanvasFraming::forStage(m_parts.geometry.clipsContent, fitted,
        m_parts.geometry.bleedMargin, m_stage.viewTransform().inverted().mapRect(QRectF(m_stage.rect())), ratio);
    const CanvasPictureKey key = pictureKey(device, framing, framing.imageRect(fitted, ratio));
    // While the view zoom or pan moves, the kept picture is drawn scaled; the gesture's end
    // renders it at the reached zoom.
    const bool shown = m_pictureKey && !m_canvasImage.isNull();
    const bool rescaled = shown && m_pictureKey->sameContent(key);
    const bool gesture = m_parts.gestures.isGestureRunning();
    const bool kept = m_pictureKey && (*m_pictureKey == key || (rescaled && gesture));
    const bool settling = std::exchange(m_viewSettling, false);
    // A frame that changed while the view moves (an edit just before, a picture that came in)
    // is rendered off the main thread too, the kept one scaled until it is in; not while
    // playing, where the next frame follows at once.
    const bool elsewhere = shown && (settling || gesture) && (rescaled || !key.liveCamera);
    // Being rendered off the main thread (while the view moves, at any zoom): the kept picture
    // shows until it is in.
    const bool waiting = shown && m_pendingPictureKey
        && (*m_pendingPictureKey == key || (gesture && m_pendingPictureKey->sameContent(key)));
    // Where the picture will lie, when it is laid straight into the device (StageCanvasCopy):
    // the surround leaves out its canvas then, and lies under its band before it is laid.
    bool surrounded = false;
    std::optional<QRect> straight;
    const auto surround = [&](const QRectF& imageRect, QSize pictureSize, const QMargins& bleed) {
        const std::optional<QPoint> origin = pictureSize.isEmpty()
            ? std::nullopt
            : StageCanvasCopy::straightOrigin(
                painter, m_stage.rect(), region, painter.deviceTransform().mapRect(imageRect), pictureSize);
        if (origin)
            straight = QRect(*origin, pictureSize);
        paintSurround(painter, straight ? std::optional(straight->marginsRemoved(bleed)) : std::nullopt);
        surrounded = true;
    };
    if (!kept && waiting) {
    } else if (!kept && elsewhere) {
        // The gesture's end: the picture at the zoom reached is rendered off the main thread,
        // the scaled one shows until it is in.
        renderElsewhere(key, device, framing);
    } else if (!kept) {
        ++m_renderCount;
        if (std::optional<FrameRequest> request
            = m_parts.visual.frameRequest(m_parts.frame, m_parts.stackParameters(), device, framing)) {
            request->ghosts = m_parts.ghostPictures;
            request->restingBottom = m_restingBottom;
            try {
                // The surround is laid while the frame draws on its pool thread.
                const QSize pictureSize = device.grownBy(framing.bleed);
                FrameRenderer::renderReusing(*request, m_canvasImage, m_canvasContent,
                    [&] { surround(key.imageRect, pictureSize, framing.bleed); });
            } catch (const std::exception&) {
                m_canvasImage = QImage(); // nothing to show; the surround stays
            }
        } else {
            m_canvasImage = QImage();
        }
        m_canvasImageRect = key.imageRect;
        m_pictureKey = key;
    }
    if (!surrounded)
        surround(m_canvasImageRect, m_canvasImage.size(), m_pictureKey ? m_pictureKey->bleed : QMargins());
    if (straight) {
        if (!m_canvasImage.isNull() && m_pictureKey && m_canvasImage.size() == straight->size()) {
            StageCanvasCopy::lay(painter, m_canvasImage, straight->topLeft(), m_pictureKey->bleed,
                m_canvasContent.of(m_canvasImage).value_or(m_canvasImage.rect()), surroundColour());
        } else {
            // No frame came: the surround fills its place too.
            painter.save();
            painter.setWorldTransform(QTransform());
            painter.setWorldTransform(painter.deviceTransform().inverted());
            painter.fillRect(*straight, surroundColour());
            painter.restore();
        }
    } else if (!m_canvasImage.isNull()) {
        drawCanvasImage(painter);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath frame;
    frame.addRoundedRect(fitted, 2, 2);
    if (m_parts.geometry.clipsContent)
        painter.setClipPath(frame, Qt::IntersectClip);
    if (const std::optional<QString> message = m_stage.statusMessage())
        PreviewStatusMessage::paint(painter, fitted, m_parts.state.isLoadingPlayer, *message, m_tools.spinnerPhase());
    painter.restore();
    if (!m_parts.ghostList.isEmpty()) {
        painter.save();
        painter.translate(fitted.topLeft());
        for (const PreviewKeyframeGhosts::Ghost& ghost : m_parts.ghostList)
            PreviewKeyframeGhosts::paintGuide(
                painter, fitted.size(), ghost.keyframe.transform, ghost.label, ghost.opacity);
        painter.restore();
    }
    paintMarquee(painter);
    m_tools.paint(painter);

    // The outline: 1 point inside the frame in the primary label colour at 22 %.
    QColor outline = VelotrineChromeContext::palette().primaryLabel;
    outline.setAlphaF(0.22f);
    m_outline.paint(painter, fitted, outline);

    // The rulers' band (layers hanging over the canvas edge do not show through there), the
    // rulers, the guides and the snap lines.
    if (m_parts.geometry.gutter > 0) {
        painter.save();
        painter.translate(fitted.topLeft());
        m_parts.guides.paint(
            painter, m_stage.devicePixelRatioF() * std::max(m_parts.session.state().previewViewScale, 0.001));
        painter.restore();
    }
    // Under the handles.
    if (!m_parts.inputs.presentationPreview)
        paintLayerOutlines(painter);
    // The selected layers' chrome, in stack order, above everything it steers.
    m_parts.chromeHost->paint(painter);
    m_parts.textEdit.paint(painter);
}

void PreviewStagePainter::paintLayerOutlines(QPainter& painter) const
{
    const QRectF fitted = m_parts.geometry.fitted;
    painter.save();
    painter.translate(fitted.topLeft());
    for (const CanvasLayerView* layer : m_parts.visual.stack().layers()) {
        if (const auto* group = dynamic_cast<const GroupLayerView*>(layer)) {
            if (const std::optional<CanvasGroupOutline> outline = CanvasGroupOutline::make(group->fields()))
                outline->paint(painter);
        } else if (const auto* camera = dynamic_cast<const CameraPiPView*>(layer)) {
            if (const std::optional<CanvasCameraOutline> outline = CanvasCameraOutline::make(camera->fields()))
                outline->paint(painter);
        } else if (const auto* text = dynamic_cast<const TextOverlayView*>(layer)) {
            if (text->switches().isSelected && !text->fields().isEditingText)
                TextPathSlide::paintGuide(painter, text->pathPoints());
        } else if (layer->kind() == CanvasLayerKind::keyDisplay && layer->switches().isSelected) {
            const ExportFrameRenderer::KeyDisplayRow row = static_cast<const KeyDisplayOverlay*>(layer)->row();
            KeyDisplayRowDrag::paintOutline(painter, row.bounds, row.chipRadius);
        }
    }
    painter.restore();
}

void PreviewStagePainter::paintMarquee(QPainter& painter) const
{
    if (!m_parts.state.marqueeCanvasRect)
        return;
    const QRectF fitted = m_parts.geometry.fitted;
    const QRectF pixels = *m_parts.state.marqueeCanvasRect;
    const double sx = fitted.width() / std::max(m_parts.geometry.canvasPixels.width(), 1.0);
    const double sy = fitted.height() / std::max(m_parts.geometry.canvasPixels.height(), 1.0);
    const QRectF scaled(
        fitted.left() + pixels.x() * sx, fitted.top() + pixels.y() * sy, pixels.width() * sx, pixels.height() * sy);
    QRectF area(0, 0, std::max(scaled.width(), 1.0), std::max(scaled.height(), 1.0));
    area.moveCenter(scaled.center());
    QColor fill = VelotrineChromeContext::palette().controlAccent;
    QColor border = fill;
    fill.setAlphaF(0.12f);
    border.setAlphaF(0.9f);
    painter.save();
    painter.fillRect(area, fill);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5)); // inside the rect
    painter.restore();
}

} // namespace velotrine
