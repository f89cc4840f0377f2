#include "Core/UI/LucideShape.h"

#include "Core/UI/LucideLoader.h"
#include "Core/UI/SvgPathParser.h"

#include <QTransform>

#include <algorithm>

namespace velotrine {

using namespace LucideElement;

namespace {

template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};

} // namespace

QPainterPath LucideShape::path(Lucide::Icon icon, const QRectF& rect)
{
    return path(icon, rect, LucideLoader::shared());
}

QPainterPath LucideShape::path(Lucide::Icon icon, const QRectF& rect, LucideLoader& loader)
{
    const qreal scale = std::min(rect.width(), rect.height()) / 24;
    const QTransform transform(scale, 0, 0, scale, rect.center().x() - 12 * scale, rect.center().y() - 12 * scale);
    return transform.map(loader.unitPath(icon));
}

QPainterPath LucideShape::unitPath(const LucideElements& elements)
{
    QPainterPath result;
    result.setFillRule(Qt::WindingFill);
    for (const LucideElementVariant& element : elements) {
        QPainterPath figure;
        std::visit(
            Overloaded {
                [&](const PathD& path) { SvgPathParser::path(path.data, figure); },
                [&](const Ellipse& e) { figure.addEllipse(QRectF(e.cx - e.rx, e.cy - e.ry, 2 * e.rx, 2 * e.ry)); },
                [&](const Line& l) {
                    figure.moveTo(l.x1, l.y1);
                    figure.lineTo(l.x2, l.y2);
                },
                [&](const Rect& r) {
                    if (r.rx > 0)
                        figure.addRoundedRect(QRectF(r.x, r.y, r.width, r.height), r.rx, r.rx);
                    else
                        figure.addRect(QRectF(r.x, r.y, r.width, r.height));
                },
            },
            element);
        result.addPath(figure);
    }
    return result;
}

} // namespace velotrine
