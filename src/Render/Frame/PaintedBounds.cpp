#include "Render/Frame/PaintedBounds.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextItem>

#include <algorithm>
#include <cmath>

namespace velotrine::ExportFrameRenderer {

// Every feature claimed, so the painter hands each drawing over as it is instead of emulating
// it through the others.
class PaintedBounds::Engine final : public QPaintEngine {
public:
    Engine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override { }
    Type type() const override { return QPaintEngine::User; }

    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { add(r, false); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { add(r, false); }
    void drawTiledPixmap(const QRectF& r, const QPixmap&, const QPointF&) override { add(r, false); }
    void drawPath(const QPainterPath& path) override { add(path.controlPointRect(), true); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        add(QPolygonF(QList<QPointF>(points, points + count)).boundingRect(), true);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon.append(QPointF(points[i]));
        drawPolygon(polygon.constData(), int(polygon.size()), mode);
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(rects[i], true);
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(QRectF(rects[i]), true);
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(QRectF(lines[i].p1(), lines[i].p2()).normalized(), true);
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(QRectF(QPointF(lines[i].p1()), QPointF(lines[i].p2())).normalized(), true);
    }
    void drawEllipse(const QRectF& r) override { add(r, true); }
    void drawEllipse(const QRect& r) override { add(QRectF(r), true); }
    void drawPoints(const QPointF* points, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(QRectF(points[i], QSizeF(0, 0)), true);
    }
    void drawPoints(const QPoint* points, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(QRectF(QPointF(points[i]), QSizeF(0, 0)), true);
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        add(QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()), true);
    }

    QRectF bounds;

private:
    void add(const QRectF& r, bool stroked)
    {
        const QPainter* p = painter();
        if (!p)
            return;
        const QTransform toDevice = p->combinedTransform();
        QRectF mapped = toDevice.mapRect(r);
        if (stroked && p->pen().style() != Qt::NoPen) {
            // A cosmetic pen is its width in device pixels; any other grows with the transform.
            const double width = std::max(p->pen().widthF(), 1.0);
            const double scale = p->pen().isCosmetic()
                ? 1.0
                : std::max(std::hypot(toDevice.m11(), toDevice.m12()), std::hypot(toDevice.m21(), toDevice.m22()));
            const double half = width * scale / 2 + 1;
            mapped.adjust(-half, -half, half, half);
        }
        if (!std::isfinite(mapped.left()) || !std::isfinite(mapped.top()) || !std::isfinite(mapped.right())
            || !std::isfinite(mapped.bottom())) {
            // Unknown: the whole device.
            mapped = QRectF(-1e6, -1e6, 2e6, 2e6);
        }
        bounds = bounds.isNull() ? mapped : bounds.united(mapped);
    }
};

PaintedBounds::PaintedBounds(QSize size)
    : m_size(size)
    , m_engine(std::make_unique<Engine>())
{
}

PaintedBounds::~PaintedBounds() = default;

QPaintEngine* PaintedBounds::paintEngine() const { return m_engine.get(); }

QRect PaintedBounds::bounds() const
{
    if (m_engine->bounds.isNull())
        return {};
    return m_engine->bounds.toAlignedRect();
}

int PaintedBounds::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        return qRound(m_size.width() * 25.4 / 96);
    case PdmHeightMM:
        return qRound(m_size.height() * 25.4 / 96);
    case PdmNumColors:
        return 0;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    return QPaintDevice::metric(metric);
}

} // namespace velotrine::ExportFrameRenderer
