#include "Features/Editor/InvertMaskOverlay.h"

#include "Core/Timeline/LayerFrameStyle.h"
#include "Features/Editor/LayerFeatherMask.h"
#include "Features/Editor/LayerMotion.h"
#include "Features/Editor/StillPainting.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kMinimumFeather = 0.35;

} // namespace

InvertMaskOverlay::InvertMaskOverlay(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void InvertMaskOverlay::setLayer(const QSizeF& canvasSize, const LayerTransform& transform, double extraFeather)
{
    m_canvasSize = canvasSize;
    m_transform = transform;
    m_extraFeather = extraFeather;
    update();
}

void InvertMaskOverlay::draw(QPainter& painter, const QSizeF& canvasSize, const LayerTransform& t, double extraFeather)
{
    const double W = canvasSize.width();
    const double H = canvasSize.height();
    if (!(W > 0) || !(H > 0))
        return;
    const QSizeF box(std::max(std::max(t.width, 0.02) * W, 8.0), std::max(std::max(t.height, 0.015) * H, 6.0));
    const QRectF boxRect(t.x * W - box.width() / 2, t.y * H - box.height() / 2, box.width(), box.height());
    const double f = std::max(t.maskFeather, extraFeather);
    const double feather = std::min(box.width(), box.height()) * 0.5 * (f >= 1 ? 1.0 : (f > 0.001 ? f : 0.0));
    const double opacity = std::clamp(t.invertMaskOpacity * t.opacity, 0.0, 1.0);
    if (!(opacity > 0))
        return;
    const bool flat = std::abs(t.rotateX) <= 0.05 && std::abs(t.rotateY) <= 0.05 && std::abs(t.rotation) < 0.01;
    QPainterPath hole = LayerMotion::holePath(t, canvasSize);
    hole.setFillRule(Qt::WindingFill);

    // The veil is drawn on its own layer, so cutting the hole leaves what lies under it alone.
    const QRectF canvas(QPointF(0, 0), canvasSize);
    QImage veil(QSize(int(std::ceil(W)), int(std::ceil(H))), QImage::Format_ARGB32_Premultiplied);
    if (veil.isNull())
        return;
    QColor black(0, 0, 0);
    black.setAlphaF(float(opacity));
    veil.fill(black);
    {
        QPainter cut(&veil);
        cut.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        cut.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        bool cutSoftly = false;
        if (feather > kMinimumFeather) {
            const double pad = FeatherMaskBitmap::pad(feather);
            if (flat) {
                const SoftMaskShape kind = LayerMaskClip::kind(t, box);
                const QPainterPath path
                    = LayerMaskClip::path(t, box, LayerFrameStyle::cornerRadius(t, box.width(), box.height()));
                if (const auto mask = FeatherMaskBitmap::make(path, box, feather, kind)) {
                    cut.drawImage(boxRect.adjusted(-pad, -pad, pad, pad), *mask);
                    cutSoftly = true;
                }
            } else if (const auto mask = FeatherMaskBitmap::make(hole, canvasSize, feather, std::nullopt)) {
                cut.drawImage(canvas.adjusted(-pad, -pad, pad, pad), *mask);
                cutSoftly = true;
            }
        }
        if (!cutSoftly)
            cut.fillPath(hole, QColor(255, 255, 255));
    }
    painter.drawImage(canvas, veil);
}

void InvertMaskOverlay::paintEvent(QPaintEvent*)
{
    paintThroughBuffer(*this, [&](QPainter& painter) { draw(painter, m_canvasSize, m_transform, m_extraFeather); });
}

} // namespace velotrine
