#include "Features/Editor/Shell/LayoutPresetThumb.h"

#include "Features/Editor/Shell/ThumbIconEngine.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velotrine::LayoutPresetThumb {

namespace {

constexpr double kGap = 1.5;

} // namespace

QList<Tile> tiles(CompositionLayoutPreset preset, QSizeF size)
{
    const QRectF a(2, 2, size.width() - 4, size.height() - 4);
    const double x0 = a.left(), y0 = a.top(), x1 = a.right(), y1 = a.bottom(), w = a.width(), h = a.height();
    using P = CompositionLayoutPreset;
    const auto halfW = (w - kGap) / 2, halfH = (h - kGap) / 2;
    switch (preset) {
    case P::soloCenter: {
        const double inset = 0.12 * w;
        return { { a.adjusted(inset, inset, -inset, -inset), 0.55 } };
    }
    case P::soloLeft:
        return { { { x0, y0, 0.52 * w, h }, 0.55 } };
    case P::soloRight:
        return { { { x1 - 0.52 * w, y0, 0.52 * w, h }, 0.55 } };
    case P::soloTop:
        return { { { x0, y0, w, 0.52 * h }, 0.55 } };
    case P::soloBottom:
        return { { { x0, y1 - 0.52 * h, w, 0.52 * h }, 0.55 } };
    case P::duoSideBySide:
        return { { { x0, y0, halfW, h }, 0.55 }, { { x1 - halfW, y0, halfW, h }, 0.35 } };
    case P::duoTopBottom:
        return { { { x0, y0, w, halfH }, 0.55 }, { { x0, y1 - halfH, w, halfH }, 0.35 } };
    case P::duoFocusPiP: {
        const double p = 0.3 * std::min(w, h);
        return { { a, 0.45 }, { { x1 - p, y1 - 0.75 * p, p, 0.75 * p }, 0.7 } };
    }
    case P::stackedRight: {
        const double m = 0.58 * w, s = w - m - kGap, t = halfH;
        return { { { x0, y0, m, h }, 0.55 }, { { x1 - s, y0, s, t }, 0.35 }, { { x1 - s, y1 - t, s, t }, 0.25 } };
    }
    case P::focusPiP: {
        const double p = 0.28 * std::min(w, h);
        return { { a, 0.45 }, { { x1 - p, y0, p, 0.7 * p }, 0.7 }, { { x1 - p, y1 - 0.7 * p, p, 0.7 * p }, 0.55 } };
    }
    case P::sideBySide: {
        const double s = halfW, q = 0.45 * s;
        return { { { x0, y0, s, h }, 0.5 }, { { x1 - s, y0, s, 0.72 * h }, 0.35 },
            { { x1 - q, y1 - 0.7 * q, q, 0.7 * q }, 0.65 } };
    }
    case P::stackedLeft: {
        const double m = 0.58 * w, s = w - m - kGap, t = halfH;
        return { { { x0 + s + kGap, y0, m, h }, 0.55 }, { { x0, y0, s, t }, 0.35 }, { { x0, y1 - t, s, t }, 0.25 } };
    }
    case P::stackedBottom: {
        const double m = 0.58 * h, s = h - m - kGap, t = halfW;
        return { { { x0, y0, w, m }, 0.55 }, { { x0, y1 - s, t, s }, 0.35 }, { { x1 - t, y1 - s, t, s }, 0.25 } };
    }
    case P::topBottom: {
        const double s = halfH, q = 0.55 * s;
        return { { { x0, y0, w, s }, 0.5 }, { { x0, y1 - s, 0.72 * w, s }, 0.35 },
            { { x1 - q, y1 - 0.75 * q, q, 0.75 * q }, 0.65 } };
    }
    case P::stackedTop: {
        const double m = 0.58 * h, s = h - m - kGap, t = halfW;
        return { { { x0, y1 - m, w, m }, 0.55 }, { { x0, y0, t, s }, 0.35 }, { { x1 - t, y0, t, s }, 0.25 } };
    }
    }
    return {};
}

QIcon icon(CompositionLayoutPreset preset, QSizeF size, const QColor& accent, const QColor& label)
{
    const QList<Tile> list = tiles(preset, size);
    return ThumbIconEngine::icon(size, [=](QPainter& painter, const QRectF& area) {
        painter.translate(area.topLeft());
        painter.scale(area.width() / size.width(), area.height() / size.height());
        QPainterPath frame;
        frame.addRoundedRect(QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        QColor fill = label;
        fill.setAlphaF(0.05);
        QColor stroke = label;
        stroke.setAlphaF(0.22);
        painter.fillPath(frame, fill);
        painter.strokePath(frame, QPen(stroke, 1));
        for (const Tile& tile : list) {
            QPainterPath path;
            path.addRoundedRect(tile.rect, 1.5, 1.5);
            QColor colour = accent;
            colour.setAlphaF(tile.alpha);
            painter.fillPath(path, colour);
        }
    });
}

} // namespace velotrine::LayoutPresetThumb
