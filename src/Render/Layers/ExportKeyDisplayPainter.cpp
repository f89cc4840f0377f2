#include "Render/Layers/ExportKeyDisplayPainter.h"

#include "Core/Models/ColorHex.h"
#include "Core/Text/TextFonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace velotrine::ExportFrameRenderer {

QFont keyDisplayFont(const KeyDisplaySettings& settings, double canvasHeight)
{
    const double k = canvasHeight / 1080;
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setWeight(QFont::Bold);
    font.setPixelSize(std::max(1, int(std::lround(std::max(settings.fontSize * settings.scale * k, 12.0)))));
    return font;
}

KeyDisplayRow keyDisplayRow(
    const QList<InteractionTrack::KeyChipSample>& chips, const KeyDisplaySettings& settings, const QSizeF& canvasSize)
{
    KeyDisplayRow row;
    if (chips.isEmpty())
        return row;
    const double unit = settings.scale * canvasSize.height() / 1080;
    const QFontMetricsF metrics(keyDisplayFont(settings, canvasSize.height()), TextFonts::textLayoutDevice());
    const double padX = settings.paddingX * unit;
    const double padY = settings.paddingY * unit;
    const double spacing = settings.chipSpacing * unit;
    row.chipRadius = settings.cornerRadius * unit;
    QList<QSizeF> sizes;
    double rowWidth = 0;
    double rowHeight = 0;
    for (const InteractionTrack::KeyChipSample& chip : chips) {
        sizes.append(QSizeF(metrics.horizontalAdvance(chip.label) + 2 * padX, metrics.height() + 2 * padY));
        rowWidth += sizes.last().width();
        rowHeight = std::max(rowHeight, sizes.last().height());
    }
    rowWidth += std::max<qsizetype>(chips.size() - 1, 0) * spacing;
    const double centreY = canvasSize.height() * settings.y;
    double left = canvasSize.width() * settings.x - rowWidth / 2;
    for (const QSizeF& size : sizes) {
        row.chips.append(QRectF(left, centreY - size.height() / 2, size.width(), size.height()));
        left += size.width() + spacing;
    }
    row.bounds = QRectF(canvasSize.width() * settings.x - rowWidth / 2, centreY - rowHeight / 2, rowWidth, rowHeight);
    return row;
}

void drawKeyDisplay(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize)
{
    const KeyDisplaySettings& settings = snapshot.keyDisplay;
    if (!settings.visible)
        return;
    const QList<InteractionTrack::KeyChipSample> chips
        = snapshot.interactions.keyDisplaySamples(time, settings, snapshot.screenClips);
    if (chips.isEmpty())
        return;
    const KeyDisplayRow row = keyDisplayRow(chips, settings, canvasSize);
    const QFont font = keyDisplayFont(settings, canvasSize.height());
    const QFontMetricsF metrics(font, TextFonts::textLayoutDevice());
    const double radius = row.chipRadius;
    const QColor text = ColorHex::nsColor(settings.colorHex).value_or(QColor(255, 255, 255));
    QColor background = ColorHex::nsColor(settings.backgroundHex).value_or(QColor(0, 0, 0));
    background.setAlphaF(
        float(std::clamp(std::isfinite(settings.backgroundOpacity) ? settings.backgroundOpacity : 0.0, 0.0, 1.0)));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    for (qsizetype i = 0; i < chips.size(); ++i) {
        const QRectF& chip = row.chips[i];
        const double opacity = chips[i].opacity;
        painter.setOpacity(std::isnan(opacity) ? 0.0 : std::clamp(opacity, 0.0, 1.0));
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(chip, radius, radius);
        painter.fillPath(path, background);
        if (chip.width() > 1 && chip.height() > 1 && !chips[i].label.isEmpty()) {
            // The label is centred in a text box as wide as the chip, centred on the chip's middle.
            const QRectF needed = metrics.boundingRect(
                QRectF(0, 0, chip.width(), 1e6), Qt::AlignHCenter | Qt::TextWordWrap, chips[i].label);
            const double textHeight = std::max(1.0, std::ceil(needed.height()));
            const QRectF box(chip.x(), chip.center().y() - textHeight / 2, chip.width(), textHeight);
            painter.setPen(text);
            painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, chips[i].label);
        }
    }
    painter.restore();
}

} // namespace velotrine::ExportFrameRenderer
