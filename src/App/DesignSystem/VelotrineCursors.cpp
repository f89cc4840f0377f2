#include "App/DesignSystem/VelotrineCursors.h"

#include "App/DesignSystem/LucideIcon.h"
#include "Core/UI/LucideShape.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace velotrine {

namespace {

// A dark stroke on a light halo reads on any background.
QCursor symbolCursor(const QPainterPath& path, int side, qreal lineWidth)
{
    if (path.isEmpty() || !QGuiApplication::instance())
        return QCursor(Qt::CrossCursor);
    const int margin = 2;
    const int full = side + 2 * margin;
    QPixmap pixmap(full, full);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(margin, margin);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, lineWidth + 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(Qt::black, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.end();
    return QCursor(pixmap, full / 2, full / 2);
}

QPainterPath cornerRadiusGlyph(qreal side)
{
    const qreal u = side / 16;
    QPainterPath path;
    path.moveTo(3 * u, 13 * u);
    path.lineTo(3 * u, 9 * u);
    path.arcTo(QRectF(3 * u, 3 * u, 12 * u, 12 * u), 180, -90);
    path.lineTo(13 * u, 3 * u);
    path.addEllipse(QPointF(10.5 * u, 10.5 * u), 1.1 * u, 1.1 * u);
    return path;
}

} // namespace

const QCursor& VelotrineCursors::rotate()
{
    static const QCursor cursor
        = symbolCursor(LucideShape::path(Lucide::Icon::rotateCw, QRectF(0, 0, 18, 18)), 18, 2 * 18.0 / 24);
    return cursor;
}

const QCursor& VelotrineCursors::radius()
{
    static const QCursor cursor = symbolCursor(cornerRadiusGlyph(16), 16, 1.6);
    return cursor;
}

const QCursor& VelotrineCursors::diagonalNWSE()
{
    static const QCursor cursor(Qt::SizeFDiagCursor);
    return cursor;
}

const QCursor& VelotrineCursors::diagonalNESW()
{
    static const QCursor cursor(Qt::SizeBDiagCursor);
    return cursor;
}

void velotrineCursor(QWidget* widget, const QCursor& cursor)
{
    if (widget)
        widget->setCursor(cursor);
}

} // namespace velotrine
