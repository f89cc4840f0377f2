#include "Features/Recording/RecordBar/RecordBarPainting.h"

#include "Core/UI/VelotrineTheme.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainterPath>

namespace velotrine::RecordBarPainting {

QLabel* label(const QString& text, qreal pixelSize, QFont::Weight weight, QWidget* parent)
{
    auto* result = new QLabel(text, parent);
    result->setTextFormat(Qt::PlainText);
    result->setFont(VelotrineTheme::systemFont(pixelSize, weight));
    return result;
}

qreal badge(QPainter& painter, QPointF topLeft, const QString& text, const QColor& fill, const QColor& ink)
{
    const QFont font = VelotrineTheme::systemFont(9, QFont::Bold);
    const QFontMetricsF metrics(font);
    const QRectF box(topLeft, QSizeF(metrics.horizontalAdvance(text) + 10, metrics.height() + 4));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setPen(ink);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
    return box.width();
}

QImage filled(const QImage& image, QSize size, qreal devicePixelRatio)
{
    if (image.isNull() || size.isEmpty())
        return {};
    const QSize pixels = size * devicePixelRatio;
    const QImage scaled = image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QImage result = scaled.copy((scaled.width() - pixels.width()) / 2, (scaled.height() - pixels.height()) / 2,
        pixels.width(), pixels.height());
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

void elidedText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& ink,
    Qt::Alignment alignment)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(ink);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, int(alignment) | Qt::TextSingleLine, shown);
    painter.restore();
}

} // namespace velotrine::RecordBarPainting
