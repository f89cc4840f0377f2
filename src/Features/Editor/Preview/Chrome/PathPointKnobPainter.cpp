#include "Features/Editor/Preview/Chrome/PathPointKnobPainter.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrinePalette.h"
#include "Platform/Imaging/GaussianBlur.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace velotrine {

namespace {

enum class PathKnobLook { anchor, selectedAnchor, handle };

constexpr double kPathKnobMargin = 6; // room for the shadow around a knob

double pathKnobDiameter(PathKnobLook look)
{
    switch (look) {
    case PathKnobLook::anchor:
        return PathPointKnobs::kAnchorDiameter;
    case PathKnobLook::selectedAnchor:
        return PathPointKnobs::kSelectedAnchorDiameter;
    case PathKnobLook::handle:
        return PathPointKnobs::kHandleDiameter;
    }
    return PathPointKnobs::kAnchorDiameter;
}

QPixmap renderPathKnob(PathKnobLook look, double ratio, const QColor& accent)
{
    const double diameter = pathKnobDiameter(look);
    const double side = diameter + 2 * kPathKnobMargin;
    const int pixels = std::max(1, int(std::ceil(side * ratio)));
    const QRectF knob(kPathKnobMargin, kPathKnobMargin, diameter, diameter);
    QImage shadow(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        QColor black(0, 0, 0);
        black.setAlphaF(float(PathPointKnobPainter::kShadowOpacity));
        p.setPen(Qt::NoPen);
        p.setBrush(black);
        p.drawEllipse(knob.translated(0, PathPointKnobPainter::kShadowOffsetY));
    }
    // The platform's shadow radius is about twice the Gaussian's sigma.
    QImage image = gaussianBlurred(shadow, PathPointKnobPainter::kShadowRadius / 2 * ratio, EdgeMode::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(ratio, ratio);
    const bool filled = look != PathKnobLook::anchor;
    const double border
        = look == PathKnobLook::handle ? PathPointKnobPainter::kHandleBorder : PathPointKnobPainter::kAnchorBorder;
    p.setPen(Qt::NoPen);
    p.setBrush(filled ? accent : QColor(Qt::white));
    p.drawEllipse(knob);
    // The border lies inside the knob's edge.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(filled ? QColor(Qt::white) : accent, border));
    p.drawEllipse(knob.adjusted(border / 2, border / 2, -border / 2, -border / 2));
    p.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

const QPixmap& pathKnob(PathKnobLook look, double ratio, const QColor& accent)
{
    static QHash<QString, QPixmap> cache;
    const QString key = QString::number(int(look)) + QLatin1Char(':') + QString::number(ratio, 'f', 3)
        + QLatin1Char(':') + QString::number(accent.rgba());
    auto found = cache.find(key);
    if (found == cache.end()) {
        if (cache.size() > 48)
            cache.clear();
        found = cache.insert(key, renderPathKnob(look, ratio, accent));
    }
    return *found;
}

void drawPathKnob(QPainter& painter, PathKnobLook look, QPointF centre, double ratio, const QColor& accent)
{
    const QPixmap& pixmap = pathKnob(look, ratio, accent);
    const double half = pathKnobDiameter(look) / 2 + kPathKnobMargin;
    painter.drawPixmap(QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half), pixmap,
        QRectF(0, 0, pixmap.width(), pixmap.height()));
}

} // namespace

void PathPointKnobPainter::paint(QPainter& painter, const CanvasChromeGeometry& geometry)
{
    if (!geometry.showsPathKnobs())
        return;
    const PathPointKnobs& knobs = geometry.pathKnobs();
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    painter.save();
    painter.setTransform(geometry.localToWidget());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double scale = std::sqrt(std::abs(painter.deviceTransform().determinant()));
    const double ratio = std::clamp(std::round(scale * 4) / 4, 0.25, 8.0);
    using KnobKind = PathPointKnobs::KnobKind;
    for (const PathPointKnobs::Knob& knob : knobs.knobs()) {
        if (knob.kind == KnobKind::anchor)
            continue;
        const bool out = knob.kind == KnobKind::handleOut;
        QPen line(withOpacity(palette.controlAccent, out ? kOutLineOpacity : kInLineOpacity), kLineWidth, Qt::SolidLine,
            Qt::FlatCap, Qt::MiterJoin);
        line.setMiterLimit(10);
        if (!out)
            line.setDashPattern({ 4 / kLineWidth, 3 / kLineWidth });
        painter.setPen(line);
        painter.drawLine(knob.anchor, knob.centre);
    }
    for (const PathPointKnobs::Knob& knob : knobs.knobs())
        if (knob.kind != KnobKind::anchor)
            drawPathKnob(painter, PathKnobLook::handle, knob.centre, ratio, palette.brandAccent);
    for (const PathPointKnobs::Knob& knob : knobs.knobs())
        if (knob.kind == KnobKind::anchor)
            drawPathKnob(painter, knobs.selected() == knob.index ? PathKnobLook::selectedAnchor : PathKnobLook::anchor,
                knob.centre, ratio, palette.brandAccent);
    painter.restore();
}

} // namespace velotrine
