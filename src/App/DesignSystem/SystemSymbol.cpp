#include "App/DesignSystem/SystemSymbol.h"

#include "App/DesignSystem/LucideIcon.h"
#include "Core/UI/LucideShape.h"
#include "Render/Cursor/CursorGlyph.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>

namespace velotrine {

namespace {

// Stroke widths at the 24-unit design size.
qreal unitWeight(SystemSymbol::Weight weight)
{
    switch (weight) {
    case SystemSymbol::Weight::regular:
        return 1.7;
    case SystemSymbol::Weight::medium:
        return 2.0;
    case SystemSymbol::Weight::semibold:
        return 2.3;
    case SystemSymbol::Weight::bold:
        break;
    }
    return 2.7;
}

// Two chain links at 45 degrees in the 24-unit box.
QPainterPath linkPath()
{
    QTransform rotation;
    rotation.translate(12, 12);
    rotation.rotate(-45);
    QPainterPath links;
    links.addRoundedRect(QRectF(-10, -3.5, 11, 7), 3.5, 3.5);
    links.addRoundedRect(QRectF(-1, -3.5, 11, 7), 3.5, 3.5);
    return rotation.map(links);
}

// A filled disc with a glyph cut out of it.
void paintCutDisc(QPainter& painter, const QRectF& box, const QPainterPath& cut, qreal cutWidth, const QColor& color)
{
    QPainterPath disc;
    disc.addEllipse(box);
    QPainterPathStroker stroker;
    stroker.setWidth(cutWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    painter.fillPath(disc.subtracted(stroker.createStroke(cut)), color);
}

// A filled rounded square (or rectangle) with a glyph cut out of it.
void paintCutTile(QPainter& painter, const QRectF& tile, qreal radius, const QPainterPath& cut, qreal cutWidth,
    bool fillCut, const QColor& color)
{
    QPainterPath body;
    body.addRoundedRect(tile, radius, radius);
    QPainterPathStroker stroker;
    stroker.setWidth(cutWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath hole = stroker.createStroke(cut);
    if (fillCut)
        hole = hole.united(cut);
    painter.fillPath(body.subtracted(hole), color);
}

} // namespace

qreal SystemSymbol::lineWidth(qreal pointSize, Weight weight) { return unitWeight(weight) * pointSize / 24; }

void SystemSymbol::paint(
    QPainter& painter, Name name, const QRectF& rect, qreal pointSize, Weight weight, const QColor& color)
{
    const QRectF box(rect.center().x() - pointSize / 2, rect.center().y() - pointSize / 2, pointSize, pointSize);
    const qreal unit = pointSize / 24;
    const qreal width = unitWeight(weight);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const auto strokeLucide = [&](Lucide::Icon icon) { LucideIcon::paint(painter, icon, box, width, color); };
    QTransform toBox;
    toBox.translate(box.x(), box.y());
    toBox.scale(unit, unit);
    switch (name) {
    case Name::chevronUpChevronDown:
        strokeLucide(Lucide::Icon::chevronsUpDown);
        break;
    case Name::checkmark:
        strokeLucide(Lucide::Icon::check);
        break;
    case Name::chevronRight:
        strokeLucide(Lucide::Icon::chevronRight);
        break;
    case Name::chevronDown:
        strokeLucide(Lucide::Icon::chevronDown);
        break;
    case Name::sliderHorizontal3:
        strokeLucide(Lucide::Icon::slidersHorizontal);
        break;
    case Name::magnifyingGlass:
        strokeLucide(Lucide::Icon::search);
        break;
    case Name::infoCircleFill: {
        QPainterPath glyph;
        glyph.moveTo(12, 11);
        glyph.lineTo(12, 17);
        glyph.moveTo(12, 7.4);
        glyph.lineTo(12, 7.6);
        paintCutDisc(painter, box.adjusted(unit, unit, -unit, -unit), toBox.map(glyph), 2.4 * unit, color);
        break;
    }
    case Name::xmarkCircleFill: {
        QPainterPath glyph;
        glyph.moveTo(8.5, 8.5);
        glyph.lineTo(15.5, 15.5);
        glyph.moveTo(15.5, 8.5);
        glyph.lineTo(8.5, 15.5);
        paintCutDisc(painter, box.adjusted(unit, unit, -unit, -unit), toBox.map(glyph), 2.2 * unit, color);
        break;
    }
    case Name::filmFill:
        strokeLucide(Lucide::Icon::film);
        break;
    case Name::sparklesRectangleStack:
        strokeLucide(Lucide::Icon::sparkles);
        break;
    case Name::globe:
        strokeLucide(Lucide::Icon::globe);
        break;
    case Name::scribbleVariable:
        strokeLucide(Lucide::Icon::penTool);
        break;
    case Name::photoFill:
        strokeLucide(Lucide::Icon::image);
        break;
    case Name::squareAndArrowUp:
        strokeLucide(Lucide::Icon::share);
        break;
    case Name::viewfinder:
        strokeLucide(Lucide::Icon::scan);
        break;
    case Name::aspectratio:
        strokeLucide(Lucide::Icon::rectangleHorizontal);
        break;
    case Name::filmStack:
        strokeLucide(Lucide::Icon::clapperboard);
        break;
    case Name::cursorArrow: {
        // The arrow's 32-unit view box, its outline fitted into the 24-unit design box.
        const QPainterPath arrow = CursorGlyph::arrowViewBoxPath();
        const QRectF bounds = arrow.boundingRect();
        const qreal fit = 20.0 / std::max(bounds.width(), bounds.height());
        QTransform toDesign;
        toDesign.translate(12 - bounds.center().x() * fit, 12 - bounds.center().y() * fit);
        toDesign.scale(fit, fit);
        painter.setPen(LucideIcon::pen(pointSize, width, color));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath((toDesign * toBox).map(arrow));
        break;
    }
    case Name::playRectangleFill: {
        QPainterPath play;
        play.moveTo(10, 8.5);
        play.lineTo(15.5, 12);
        play.lineTo(10, 15.5);
        play.closeSubpath();
        paintCutTile(
            painter, toBox.mapRect(QRectF(1.5, 4, 21, 16)), 3.5 * unit, toBox.map(play), 1.2 * unit, true, color);
        break;
    }
    case Name::curlybracesSquareFill: {
        QPainterPath braces;
        braces.moveTo(9.5, 6.5);
        braces.cubicTo(7.5, 6.5, 8, 9, 8, 10.5);
        braces.cubicTo(8, 11.5, 7.5, 12, 6.5, 12);
        braces.cubicTo(7.5, 12, 8, 12.5, 8, 13.5);
        braces.cubicTo(8, 15, 7.5, 17.5, 9.5, 17.5);
        braces.moveTo(14.5, 6.5);
        braces.cubicTo(16.5, 6.5, 16, 9, 16, 10.5);
        braces.cubicTo(16, 11.5, 16.5, 12, 17.5, 12);
        braces.cubicTo(16.5, 12, 16, 12.5, 16, 13.5);
        braces.cubicTo(16, 15, 16.5, 17.5, 14.5, 17.5);
        paintCutTile(
            painter, toBox.mapRect(QRectF(2, 2, 20, 20)), 4.5 * unit, toBox.map(braces), 1.8 * unit, false, color);
        break;
    }
    case Name::checkmarkCircleFill: {
        QPainterPath glyph;
        glyph.moveTo(7.5, 12.5);
        glyph.lineTo(10.5, 15.5);
        glyph.lineTo(16.5, 8.5);
        paintCutDisc(painter, box.adjusted(unit, unit, -unit, -unit), toBox.map(glyph), 2.4 * unit, color);
        break;
    }
    case Name::timer: {
        painter.setPen(LucideIcon::pen(pointSize, width, color));
        painter.setBrush(Qt::NoBrush);
        QPainterPath timer;
        timer.addEllipse(QPointF(12, 13.5), 8, 8);
        timer.moveTo(12, 13.5);
        timer.lineTo(15, 10.5);
        timer.moveTo(10, 2.5);
        timer.lineTo(14, 2.5);
        painter.drawPath(toBox.map(timer));
        break;
    }
    case Name::link:
    case Name::linkBadgePlus: {
        painter.setPen(LucideIcon::pen(pointSize, width, color));
        painter.setBrush(Qt::NoBrush);
        QTransform shrink = toBox;
        if (name == Name::linkBadgePlus) {
            shrink.translate(-1, -1);
            shrink.scale(0.82, 0.82);
        }
        painter.drawPath(shrink.map(linkPath()));
        if (name == Name::linkBadgePlus) {
            QPainterPath plus;
            plus.moveTo(19, 15);
            plus.lineTo(19, 23);
            plus.moveTo(15, 19);
            plus.lineTo(23, 19);
            painter.drawPath(toBox.map(plus));
        }
        break;
    }
    }
    painter.restore();
}

} // namespace velotrine
