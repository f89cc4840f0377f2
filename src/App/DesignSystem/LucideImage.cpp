#include "App/DesignSystem/LucideImage.h"

#include "Core/UI/LucideShape.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <cmath>

namespace velotrine {

namespace {

class LucideIconEngine : public QIconEngine {
public:
    explicit LucideIconEngine(LucideImage::Prepared prepared)
        : m_prepared(std::move(prepared))
    {
    }

    QIconEngine* clone() const override { return new LucideIconEngine(m_prepared); }

    QString key() const override { return QStringLiteral("velotrine.lucide"); }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return QSize(m_prepared.side, m_prepared.side).boundedTo(size.isValid() ? size : QSize(INT_MAX, INT_MAX));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return { QSize(m_prepared.side, m_prepared.side) };
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const qreal scale = std::min(rect.width(), rect.height()) / qreal(m_prepared.side);
        if (!(scale > 0))
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.x() + (rect.width() - m_prepared.side * scale) / 2,
            rect.y() + (rect.height() - m_prepared.side * scale) / 2);
        painter->scale(scale, scale);
        QPen pen(colorFor(mode), m_prepared.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(m_prepared.path);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` is in device pixels; `scale` is the device pixel ratio.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        const qreal ratio = std::max<qreal>(scale, 1.0);
        QPixmap pixmap(size.expandedTo(QSize(1, 1)));
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            painter.scale(ratio, ratio);
            paint(&painter, QRect(QPoint(), (QSizeF(size) / ratio).toSize()), mode, state);
        }
        pixmap.setDevicePixelRatio(ratio);
        return pixmap;
    }

private:
    static QColor colorFor(QIcon::Mode mode)
    {
        const QPalette palette = QGuiApplication::palette();
        switch (mode) {
        case QIcon::Disabled:
            return palette.color(QPalette::Disabled, QPalette::WindowText);
        case QIcon::Selected:
            return palette.color(QPalette::Active, QPalette::HighlightedText);
        case QIcon::Normal:
        case QIcon::Active:
            break;
        }
        return palette.color(QPalette::Active, QPalette::WindowText);
    }

    LucideImage::Prepared m_prepared;
};

} // namespace

LucideImage::Prepared LucideImage::prepare(Lucide::Icon icon, qreal size, qreal weight)
{
    Prepared prepared;
    prepared.side = std::max(1, int(std::ceil(size)));
    prepared.path = LucideShape::path(icon, QRectF(0, 0, prepared.side, prepared.side));
    prepared.lineWidth = size * weight / 24;
    return prepared;
}

QIcon LucideImage::make(Lucide::Icon icon, qreal size, qreal weight)
{
    return QIcon(new LucideIconEngine(prepare(icon, size, weight)));
}

} // namespace velotrine
