#include "Render/Layers/ExportKeyDisplayPainter.h"

#include "Core/Models/ColorHex.h"
#include "Core/Text/TextFonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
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

namespace {

// A label's measures in the chips' font: its advance, the font's line height and the height of
// the label wrapped in a chip as wide as it needs. Laying text out costs more than drawing a
// chip, and a row shows the same few labels frame after frame: kept per thread, by font, pad
// and label, a few hundred at most.
struct LabelMeasures {
    double advance = 0;
    double lineHeight = 0;
    double wrappedHeight = 0;
};

constexpr qsizetype kKeptLabels = 256;

LabelMeasures labelMeasures(const QFont& font, const QString& label, double padX)
{
    thread_local QHash<QString, LabelMeasures> kept;
    const QString key = font.key() + u'|' + QString::number(padX, 'g', 17) + u'|' + label;
    if (const auto found = kept.constFind(key); found != kept.cend())
        return *found;
    if (kept.size() >= kKeptLabels)
        kept.clear();
    const QFontMetricsF metrics(font, TextFonts::textLayoutDevice());
    LabelMeasures measures;
    measures.advance = metrics.horizontalAdvance(label);
    measures.lineHeight = metrics.height();
    measures.wrappedHeight
        = metrics
              .boundingRect(QRectF(0, 0, measures.advance + 2 * padX, 1e6), Qt::AlignHCenter | Qt::TextWordWrap, label)
              .height();
    kept.insert(key, measures);
    return measures;
}

} // namespace

KeyDisplayRow keyDisplayRow(
    const QList<InteractionTrack::KeyChipSample>& chips, const KeyDisplaySettings& settings, const QSizeF& canvasSize)
{
    KeyDisplayRow row;
    if (chips.isEmpty())
        return row;
    const double unit = settings.scale * canvasSize.height() / 1080;
    const QFont font = keyDisplayFont(settings, canvasSize.height());
    const double padX = settings.paddingX * unit;
    const double padY = settings.paddingY * unit;
    const double spacing = settings.chipSpacing * unit;
    row.chipRadius = settings.cornerRadius * unit;
    QList<QSizeF> sizes;
    double rowWidth = 0;
    double rowHeight = 0;
    for (const InteractionTrack::KeyChipSample& chip : chips) {
        const LabelMeasures measures = labelMeasures(font, chip.label, padX);
        sizes.append(QSizeF(measures.advance + 2 * padX, measures.lineHeight + 2 * padY));
        row.labelHeights.append(measures.wrappedHeight);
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
            const double textHeight = std::max(1.0, std::ceil(row.labelHeights[i]));
            const QRectF box(chip.x(), chip.center().y() - textHeight / 2, chip.width(), textHeight);
            painter.setPen(text);
            painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, chips[i].label);
        }
    }
    painter.restore();
}

} // namespace velotrine::ExportFrameRenderer
