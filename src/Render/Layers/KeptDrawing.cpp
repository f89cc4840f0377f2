#include "Render/Layers/KeptDrawing.h"

#include "Platform/Imaging/MaskedComposite.h"
#include "Render/Layers/PictureKey.h"

namespace velotrine {

namespace {

const QImage* keepableDevice(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || painter.hasClipping()
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    const auto* image = static_cast<const QImage*>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied || image->devicePixelRatio() != 1)
        return nullptr;
    return image;
}

// Lays a kept picture on: its pixels were drawn at the painter's opacity already.
void layOn(QPainter& painter, const QImage& picture)
{
    const double opacity = painter.opacity();
    painter.setOpacity(1);
    drawLayerPicture(painter, picture);
    painter.setOpacity(opacity);
}

} // namespace

void drawKept(QPainter& painter, KeptPictures& kept, QByteArray key, const std::function<void(QPainter&)>& draw,
    const std::optional<QRectF>& reach)
{
    const QImage* device = keepableDevice(painter);
    if (!device) {
        draw(painter);
        return;
    }
    PictureKey::appendPainter(key, painter);
    PictureKey::append(key, device->size());
    if (const std::optional<QImage> found = kept.find(key)) {
        layOn(painter, *found);
        return;
    }
    // Made once only: a drawing pushed out by more than the kept pictures hold draws directly
    // from then on instead of paying for a clear picture of the whole device every frame.
    if (!kept.seenBefore(key) || kept.seenBefore(key + QByteArrayLiteral("|made"))) {
        draw(painter);
        return;
    }
    // A margin for antialiased edges: the drawing is made on a clear picture of its reach alone,
    // moved by whole pixels.
    const QRect area = reach
        ? painter.worldTransform().mapRect(*reach).toAlignedRect().adjusted(-2, -2, 2, 2).intersected(device->rect())
        : device->rect();
    if (area.isEmpty())
        return; // nothing of it lands on the device
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) {
        draw(painter);
        return;
    }
    layer.fill(Qt::transparent);
    {
        QPainter offscreen(&layer);
        offscreen.setRenderHints(painter.renderHints());
        offscreen.setWorldTransform(painter.worldTransform() * QTransform::fromTranslate(-area.x(), -area.y()));
        offscreen.setOpacity(painter.opacity());
        draw(offscreen);
    }
    const QRect touched = touchedPixels(layer);
    QImage picture;
    if (!touched.isEmpty()) {
        picture = touched == layer.rect() ? layer : layer.copy(touched);
        picture.setOffset(touched.topLeft() + area.topLeft());
    }
    kept.keep(key, picture);
    layOn(painter, picture);
}

} // namespace velotrine
