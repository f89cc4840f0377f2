#include "Features/Editor/Style/CombineOpIcon.h"

#include "Core/Models/ShapePathBoolean.h"
#include "Core/UI/VelotrinePalette.h"

#include <QPainter>
#include <QPainterPath>

namespace velotrine::CombineOpIcon {

namespace {

constexpr qreal kCombineSquare = 9;
constexpr qreal kCombineSquareRadius = 1.6;
constexpr qreal kCombineOffset = 2.2;

struct CombineGlyphLook {
    qreal back;
    qreal front;
    bool outlined;
};

CombineGlyphLook combineGlyphLook(ShapeBooleanOp op)
{
    switch (op) {
    case ShapeBooleanOp::subtract:
        return { 0.85, 0.18, true };
    case ShapeBooleanOp::intersect:
        return { 0.20, 0.20, true };
    case ShapeBooleanOp::exclude:
        return { 0.75, 0.75, false };
    case ShapeBooleanOp::union_:
    case ShapeBooleanOp::flatten:
        break;
    }
    return { 0.82, 0.82, false };
}

} // namespace

void paint(QPainter& painter, ShapeBooleanOp op, const QRectF& rect, const QColor& color)
{
    const CombineGlyphLook look = combineGlyphLook(op);
    const QPointF centre = rect.center();
    const QSizeF square(kCombineSquare, kCombineSquare);
    const QRectF back(
        centre - QPointF(kCombineSquare / 2 + kCombineOffset, kCombineSquare / 2 + kCombineOffset), square);
    const QRectF front(
        centre - QPointF(kCombineSquare / 2 - kCombineOffset, kCombineSquare / 2 - kCombineOffset), square);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(color, look.back * color.alphaF()));
    painter.drawRoundedRect(back, kCombineSquareRadius, kCombineSquareRadius);
    if (op == ShapeBooleanOp::exclude)
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.setBrush(withOpacity(color, look.front * color.alphaF()));
    painter.drawRoundedRect(front, kCombineSquareRadius, kCombineSquareRadius);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (look.outlined) {
        painter.setPen(QPen(withOpacity(color, 0.55 * color.alphaF()), 0.8));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(front, kCombineSquareRadius, kCombineSquareRadius);
    }
    if (op == ShapeBooleanOp::intersect) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(color, 0.95 * color.alphaF()));
        painter.drawRoundedRect(QRectF(centre - QPointF(2.25, 2.25), QSizeF(4.5, 4.5)), 1.5, 1.5);
    }
    painter.restore();
}

const QList<ShapeBooleanOp>& allOps()
{
    static const QList<ShapeBooleanOp> ops = { ShapeBooleanOp::union_, ShapeBooleanOp::subtract,
        ShapeBooleanOp::intersect, ShapeBooleanOp::exclude, ShapeBooleanOp::flatten };
    return ops;
}

QString title(ShapeBooleanOp op) { return ShapePathBoolean::displayWord(op); }

Lucide::Icon menuIcon(ShapeBooleanOp op)
{
    switch (op) {
    case ShapeBooleanOp::union_:
        return Lucide::Icon::squaresUnite;
    case ShapeBooleanOp::subtract:
        return Lucide::Icon::squaresSubtract;
    case ShapeBooleanOp::intersect:
        return Lucide::Icon::squaresIntersect;
    case ShapeBooleanOp::exclude:
        return Lucide::Icon::squaresExclude;
    case ShapeBooleanOp::flatten:
        break;
    }
    return Lucide::Icon::layers;
}

} // namespace velotrine::CombineOpIcon
