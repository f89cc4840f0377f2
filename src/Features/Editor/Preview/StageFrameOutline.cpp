#include "Features/Editor/Preview/StageFrameOutline.h"

#include "Platform/Imaging/DeviceLay.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <optional>

namespace velotrine {

namespace {

// The device pixels the painter can reach, in its device transform's space: its clip, else
// the whole device.
QRect reachableArea(const QPainter& painter)
{
    if (painter.hasClipping())
        return painter.deviceTransform().mapRect(painter.clipBoundingRect()).toAlignedRect();
    const QPaintDevice* device = painter.device();
    if (!device)
        return {};
    if (device->devType() == QInternal::Image)
        return static_cast<const QImage*>(device)->rect();
    const double ratio = device->devicePixelRatioF();
    return QRect(0, 0, int(std::ceil(device->width() * ratio)), int(std::ceil(device->height() * ratio)));
}

} // namespace

void StageFrameOutline::stroke(QPainter& painter, const QRectF& fitted, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(fitted.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    painter.restore();
}

std::optional<std::vector<StageFrameOutline::Band>> StageFrameOutline::keptBands(const Key& key)
{
    const QRect reach = key.toDevice.mapRect(key.fitted).toAlignedRect().adjusted(-2, -2, 2, 2);
    const QRect visible = reach.intersected(key.reachable).intersected(QRect(0, 0, 32768, 32768));
    if (visible.isEmpty())
        return std::vector<Band>(); // nothing of it shows
    // Drawn at its own device place, so the stroke is rasterised exactly as on the stage.
    QImage picture(visible.right() + 1, visible.bottom() + 1, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return std::nullopt;
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setTransform(key.toDevice);
        stroke(painter, key.fitted, QColor::fromRgba(key.color));
    }
    // The stroke reaches 1 point in from the edges, its corners 3 points, and antialiasing
    // one pixel more.
    const double scale = std::max(std::abs(key.toDevice.m11()), std::abs(key.toDevice.m22()));
    const int width = int(std::ceil(3 * scale)) + 4;
    std::vector<QRect> parts;
    if (reach.width() <= 2 * width || reach.height() <= 2 * width) {
        parts.push_back(reach);
    } else {
        const QRect middle = reach.adjusted(width, width, -width, -width);
        parts = { QRect(reach.left(), reach.top(), reach.width(), width),
            QRect(reach.left(), middle.bottom() + 1, reach.width(), reach.bottom() - middle.bottom()),
            QRect(reach.left(), middle.top(), width, middle.height()),
            QRect(middle.right() + 1, middle.top(), reach.right() - middle.right(), middle.height()) };
        // Nothing may be left between the bands.
        const QRect inside = middle.intersected(visible);
        for (int y = inside.top(); y <= inside.bottom() && !inside.isEmpty(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            if (std::any_of(row + inside.left(), row + inside.right() + 1, [](QRgb pixel) { return pixel != 0; }))
                return std::nullopt;
        }
    }
    std::vector<Band> bands;
    for (const QRect& part : parts) {
        const QRect shown = part.intersected(visible);
        if (!shown.isEmpty())
            bands.push_back({ shown.topLeft(), picture.copy(shown) });
    }
    return bands;
}

void StageFrameOutline::paint(QPainter& painter, const QRectF& fitted, const QColor& color)
{
    const QRect reachable = reachableArea(painter);
    const Key key { painter.deviceTransform(), fitted, color.rgba(), reachable };
    m_drewKept = false;
    // A pen at most one device pixel wide is drawn as a thin line, pixel by pixel, at no cost
    // worth keeping (and not as the same pixels over a clear picture).
    const double scale = std::min(std::abs(key.toDevice.m11()), std::abs(key.toDevice.m22()));
    if (key.toDevice.type() > QTransform::TxScale || reachable.isEmpty() || scale <= 1.0) {
        m_paintsWithKey = 0;
        stroke(painter, fitted, color);
        return;
    }
    if (!(key == m_key)) {
        m_key = key;
        m_paintsWithKey = 0;
        m_bands.reset();
    }
    // A view zoom or resize moves the outline every paint: it is kept only once it holds.
    if (++m_paintsWithKey == 2)
        m_bands = keptBands(key);
    if (!m_bands) {
        stroke(painter, fitted, color);
        return;
    }
    painter.save();
    painter.setWorldTransform(QTransform());
    // The painter's own device scale (the screen's ratio) stays: undo it for the copy.
    painter.setWorldTransform(painter.deviceTransform().inverted());
    for (const Band& band : *m_bands)
        DeviceLay::draw(painter, band.at, band.pixels);
    painter.restore();
    m_drewKept = true;
}

} // namespace velotrine
