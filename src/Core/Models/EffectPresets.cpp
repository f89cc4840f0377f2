#include "Core/Models/EffectPresets.h"

#include "Core/Media/CaptionReflow.h"
#include "Core/Models/TimelineClip.h"

#include <QHashFunctions>

#include <algorithm>

namespace velotrine {

namespace EffectPresets {

namespace {

constexpr double kOpaquePlate = 0.45; // a plate above this opacity takes the wide box

} // namespace

double CaptionPreset::inferredLayoutWidth(const TextClipStyle& style)
{
    switch (style.maxWords) {
    case 1:
        return 0.34;
    case 2:
        return 0.48;
    case 3:
        return 0.52;
    default:
        break;
    }
    if (style.maxWords >= 4)
        return std::min(0.34 + 0.08 * static_cast<double>(style.maxWords), 0.92);
    if (style.backgroundHex && style.backgroundOpacity > kOpaquePlate)
        return 0.9;
    return style.maxLines == 1 ? 0.68 : 0.82;
}

double CaptionPreset::effectiveWidth() const { return width.value_or(inferredLayoutWidth(style)); }

QString CaptionPreset::packingLabel() const
{
    if (style.maxWords == 1)
        return QStringLiteral("1 word");
    if (style.maxWords == 3)
        return QStringLiteral("3 words");
    if (style.maxLines == 1)
        return QStringLiteral("1 line");
    if (style.maxLines == 2)
        return QStringLiteral("2 lines");
    if (style.maxLines <= 0)
        return QStringLiteral("Auto lines");
    return QString::number(style.maxLines) + QStringLiteral(" lines");
}

QString CaptionPreset::thumbSample() const
{
    const QStringList pieces = previewSample.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return previewSample;
    if (style.maxWords == 3)
        return pieces.mid(0, 3).join(QLatin1Char(' '));
    if (style.maxWords == 1)
        return pieces.first();
    return previewSample;
}

QList<TimelineClip> captionClipsApplying(const CaptionPreset& preset, const QList<TimelineClip>& clips,
    const QSet<QUuid>& selectedIDs, bool applyAll, double canvasWidth, double canvasHeight)
{
    QList<TimelineClip> targets;
    for (const TimelineClip& clip : clips) {
        if (selectedIDs.contains(clip.id))
            targets.append(clip);
    }
    if (applyAll || targets.isEmpty()) {
        targets.clear();
        for (const TimelineClip& clip : clips) {
            if (clip.kind == ClipKind::caption && !clip.parentID)
                targets.append(clip);
        }
    }
    std::stable_sort(targets.begin(), targets.end(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.start.seconds < b.start.seconds; });
    if (targets.isEmpty())
        return {};

    // The typeface the user chose for the captions survives a change of preset.
    const TimelineClip& first = targets.first();
    TextClipStyle style = preset.style;
    if (first.textStyle) {
        style.fontName = first.textStyle->fontName;
        style.fontSize = first.textStyle->fontSize;
        style.bold = first.textStyle->bold;
        style.weight = first.textStyle->weight;
        style.padding = first.textStyle->padding;
    }
    return CaptionReflow::reflow(targets, style, canvasWidth, canvasHeight, preset.effectiveWidth(), std::nullopt,
        QPointF(first.transform.x, first.transform.y));
}

} // namespace EffectPresets

// Equal presets have equal identity and tile texts; the style and look need not be hashed.
size_t qHash(const EffectPresets::TextPreset& preset, size_t seed)
{
    return qHashMulti(seed, preset.id, preset.title, preset.subtitle, preset.swatch);
}

size_t qHash(const EffectPresets::CaptionPreset& preset, size_t seed)
{
    return qHashMulti(seed, preset.id, preset.title, preset.subtitle, preset.swatch);
}

size_t qHash(const EffectPresets::VideoPreset& preset, size_t seed)
{
    return qHashMulti(seed, preset.id, preset.title, preset.subtitle, preset.swatch);
}

} // namespace velotrine
