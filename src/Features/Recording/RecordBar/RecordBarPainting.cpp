#include "Features/Recording/RecordBar/RecordBarPainting.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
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

QLabel* tintedLabel(
    const QString& text, qreal pixelSize, QFont::Weight weight, const QColor& ink, QWidget* parent, bool wraps)
{
    QLabel* result = label(text, pixelSize, weight, parent);
    QPalette palette = result->palette();
    palette.setColor(QPalette::WindowText, ink);
    result->setPalette(palette);
    result->setWordWrap(wraps);
    return result;
}

QColor warningInk() { return { 255, 149, 0 }; }

qreal badge(QPainter& painter, QPointF topLeft, const QString& text, const QColor& fill, const QColor& ink,
    qreal fontSize, qreal horizontalPadding)
{
    const QFont font = VelotrineTheme::systemFont(fontSize, QFont::Bold);
    const QFontMetricsF metrics(font);
    const QRectF box(topLeft, QSizeF(metrics.horizontalAdvance(text) + 2 * horizontalPadding, metrics.height() + 4));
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
    // A large picture is first sampled down to twice the tile, which a smooth pass then
    // finishes: about as sharp as one smooth pass, several times quicker.
    QImage source = image;
    if (image.width() > 4 * pixels.width() && image.height() > 4 * pixels.height())
        source = image.scaled(pixels * 2, Qt::KeepAspectRatioByExpanding, Qt::FastTransformation);
    const QImage scaled = source.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QImage result = scaled.copy((scaled.width() - pixels.width()) / 2, (scaled.height() - pixels.height()) / 2,
        pixels.width(), pixels.height());
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

void planThumbnail(QPainter& painter, const QRectF& rect, const QImage& scaled, Lucide::Icon icon)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainterPath clip;
    clip.addRoundedRect(rect, 8, 8);
    painter.fillPath(clip, withOpacity(palette.primaryLabel, 0.04));
    if (!scaled.isNull()) {
        painter.save();
        painter.setClipPath(clip);
        painter.drawImage(rect.topLeft(), scaled);
        painter.restore();
    } else {
        LucideIcon::paint(painter, icon, QRectF(rect.center() - QPointF(10, 10), QSizeF(20, 20)), 2,
            withOpacity(palette.secondaryLabel, 0.55));
    }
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
