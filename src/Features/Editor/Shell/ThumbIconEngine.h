#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QRectF>
#include <QSizeF>

#include <functional>

class QMenu;

namespace velotrine {

// An icon drawn in code each time it is shown, at the size and device pixel ratio asked for:
// the thumbnails of the editor's pickers. `draw` paints into the rectangle it is given, whose
// size keeps the design's aspect. Main thread.
class ThumbIconEngine final : public QIconEngine {
public:
    using Draw = std::function<void(QPainter&, const QRectF& area)>;

    ThumbIconEngine(QSizeF designSize, Draw draw);
    static QIcon icon(QSizeF designSize, Draw draw);
    // Menus draw icons at the style's small icon size (16 px): this one draws them `pixels`
    // wide, so thumbnails show at their own size. The style belongs to the menu.
    static void showIconsAtSize(QMenu& menu, int pixels);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;

private:
    QRectF fitted(const QRectF& rect) const;

    QSizeF m_designSize;
    Draw m_draw;
};

} // namespace velotrine
