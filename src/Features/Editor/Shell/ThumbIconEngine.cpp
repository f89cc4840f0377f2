#include "Features/Editor/Shell/ThumbIconEngine.h"

#include <QMenu>
#include <QPixmap>
#include <QProxyStyle>

#include <algorithm>

namespace velotrine {

namespace {

class IconSizeStyle final : public QProxyStyle {
public:
    explicit IconSizeStyle(int pixels)
        : m_pixels(pixels)
    {
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_SmallIconSize)
            return m_pixels;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int m_pixels;
};

} // namespace

void ThumbIconEngine::showIconsAtSize(QMenu& menu, int pixels)
{
    auto* style = new IconSizeStyle(pixels);
    style->setParent(&menu);
    menu.setStyle(style);
}

ThumbIconEngine::ThumbIconEngine(QSizeF designSize, Draw draw)
    : m_designSize(designSize)
    , m_draw(std::move(draw))
{
}

QIcon ThumbIconEngine::icon(QSizeF designSize, Draw draw)
{
    return QIcon(new ThumbIconEngine(designSize, std::move(draw)));
}

QRectF ThumbIconEngine::fitted(const QRectF& rect) const
{
    const double scale = std::min(rect.width() / m_designSize.width(), rect.height() / m_designSize.height());
    const QSizeF size = m_designSize * scale;
    return { rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(), size.height() };
}

void ThumbIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    m_draw(*painter, fitted(rect));
    painter->restore();
}

QPixmap ThumbIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1);
}

QPixmap ThumbIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    // `size` counts device pixels: QIcon has already multiplied it by the ratio.
    const double ratio = scale > 0 ? scale : 1;
    QPixmap pixmap(size);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), (QSizeF(size) / ratio).toSize()), mode, state);
    return pixmap;
}

QSize ThumbIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) { return size; }

QIconEngine* ThumbIconEngine::clone() const { return new ThumbIconEngine(m_designSize, m_draw); }

} // namespace velotrine
