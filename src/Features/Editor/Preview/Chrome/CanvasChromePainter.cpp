#include "Features/Editor/Preview/Chrome/CanvasChromePainter.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrinePalette.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace velotrine {

namespace {

enum class ChromeKnobKind { cornerSquare, edgeSquare, stalkRound, radiusRound };

constexpr double kChromeShadowBlur = 1.5;
constexpr double kChromeShadowOffset = 0.5;
constexpr double kChromeKnobMargin = 3; // room for the shadow around a knob

double shadowOpacity(ChromeKnobKind kind)
{
    return kind == ChromeKnobKind::cornerSquare || kind == ChromeKnobKind::stalkRound ? 0.3 : 0.28;
}

// A knob with its shadow, centred in a pixmap of (knob + 2 margins) points at `ratio`.
QPixmap renderChromeKnob(ChromeKnobKind kind, double ratio, const QColor& accent)
{
    const double side = CanvasChromeGeometry::kKnobSize + 2 * kChromeKnobMargin;
    const int pixels = std::max(1, int(std::ceil(side * ratio)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const bool round = kind == ChromeKnobKind::stalkRound || kind == ChromeKnobKind::radiusRound;
    const QRectF knob(
        kChromeKnobMargin, kChromeKnobMargin, CanvasChromeGeometry::kKnobSize, CanvasChromeGeometry::kKnobSize);
    const auto shape = [&](const QRectF& rect) {
        QPainterPath path;
        if (round)
            path.addEllipse(rect);
        else
            path.addRoundedRect(rect, 2, 2);
        return path;
    };
    {
        // The shadow: a few widening rings of falling opacity stand in for a 1.5-point blur.
        QImage shadow(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        shadow.fill(Qt::transparent);
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        const QRectF dropped = knob.translated(0, kChromeShadowOffset);
        const int steps = 4;
        for (int i = steps; i >= 1; --i) {
            const double grow = kChromeShadowBlur * i / steps;
            QColor black(0, 0, 0);
            black.setAlphaF(float(shadowOpacity(kind) / steps));
            p.fillPath(shape(dropped.adjusted(-grow, -grow, grow, grow)), black);
        }
        p.end();
        QPainter onto(&image);
        onto.drawImage(0, 0, shadow);
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(ratio, ratio);
    p.fillPath(shape(knob), Qt::white);
    // The border lies inside the knob's edge.
    p.setPen(QPen(accent, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape(knob.adjusted(0.75, 0.75, -0.75, -0.75)));
    p.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

const QPixmap& chromeKnob(ChromeKnobKind kind, double ratio)
{
    static QHash<QString, QPixmap> cache;
    const QColor accent = VelotrineChromeContext::palette().brandAccent;
    const QString key = QString::number(int(kind)) + QLatin1Char(':') + QString::number(ratio, 'f', 3)
        + QLatin1Char(':') + QString::number(accent.rgba());
    auto found = cache.find(key);
    if (found == cache.end()) {
        if (cache.size() > 64)
            cache.clear();
        found = cache.insert(key, renderChromeKnob(kind, ratio, accent));
    }
    return *found;
}

void drawChromeKnob(QPainter& painter, ChromeKnobKind kind, QPointF centre, double ratio)
{
    const QPixmap& pixmap = chromeKnob(kind, ratio);
    const double half = CanvasChromeGeometry::kKnobSize / 2 + kChromeKnobMargin;
    painter.drawPixmap(QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half), pixmap,
        QRectF(0, 0, pixmap.width(), pixmap.height()));
}

} // namespace

void CanvasChromePainter::paint(QPainter& painter, const CanvasChromeGeometry& geometry)
{
    const CanvasChromeConfig& config = geometry.config();
    const QColor accent = VelotrineChromeContext::palette().brandAccent;
    const double w = geometry.boxWidth();
    const double h = geometry.boxHeight();
    painter.save();
    painter.setTransform(geometry.localToWidget());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setBrush(Qt::NoBrush);
    // Knob pixmaps are drawn at the pixels the zoom gives them.
    const QTransform device = painter.deviceTransform();
    const double scale = std::sqrt(std::abs(device.determinant()));
    const double ratio = std::clamp(std::round(scale * 4) / 4, 0.25, 8.0);

    const QRectF box(0, 0, w, h);
    if (geometry.showsOutline()) {
        QPainterPath outline;
        if (config.circularOutline)
            outline.addEllipse(box);
        else if (config.pathChrome)
            outline.addRect(box);
        else
            outline.addRoundedRect(box, std::min(config.cornerRadius, std::min(w, h) / 2),
                std::min(config.cornerRadius, std::min(w, h) / 2));
        QPen first(withOpacity(Qt::white, config.pathChrome ? 0.9 : 0.95), config.pathChrome ? 2.5 : 3);
        QPen second(withOpacity(accent, 0.95), config.pathChrome ? 1.25 : 1.5);
        if (config.pathChrome) {
            first.setDashPattern({ 5 / 2.5, 4 / 2.5 });
            second.setDashPattern({ 5 / 1.25, 4 / 1.25 });
        }
        painter.setPen(first);
        painter.drawPath(outline);
        painter.setPen(second);
        painter.drawPath(outline);
    }

    const QPointF foot = geometry.stalkFoot();
    const QPointF knob = geometry.rotateKnob();
    painter.setPen(QPen(withOpacity(Qt::white, 0.9), 3, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(foot, knob);
    painter.setPen(QPen(withOpacity(accent, 0.95), 1.25, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(foot, knob);
    drawChromeKnob(painter, ChromeKnobKind::stalkRound, knob, ratio);

    if (geometry.showsResizeKnobs()) {
        if (geometry.showsEdgeKnobs())
            for (const QPointF& edge : geometry.edgeMiddles())
                drawChromeKnob(painter, ChromeKnobKind::edgeSquare, edge, ratio);
        for (const QPointF& corner : geometry.corners())
            drawChromeKnob(painter, ChromeKnobKind::cornerSquare, corner, ratio);
    }
    if (geometry.showsRadiusHandles())
        for (const QPointF& handle : geometry.radiusHandles())
            drawChromeKnob(painter, ChromeKnobKind::radiusRound, handle, ratio);
    painter.restore();
}

} // namespace velotrine
