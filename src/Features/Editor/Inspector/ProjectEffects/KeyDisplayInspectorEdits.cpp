#include "Features/Editor/Inspector/ProjectEffects/KeyDisplayInspectorEdits.h"

#include <algorithm>

namespace velotrine::KeyDisplayInspectorEdits {

const QList<SliderRow>& sizeRows()
{
    static const QList<SliderRow> rows {
        { QStringLiteral("Size"), 0.6, 2.2, 0, 100, QStringLiteral("%"), &KeyDisplaySettings::scale },
        { QStringLiteral("Hold"), 0.4, 3.0, 1, 1, QStringLiteral("s"), &KeyDisplaySettings::holdDuration },
    };
    return rows;
}

const QList<SliderRow>& styleRows()
{
    static const QList<SliderRow> rows {
        { QStringLiteral("Bg opacity"), 0.2, 1.0, 0, 100, QStringLiteral("%"), &KeyDisplaySettings::backgroundOpacity },
        { QStringLiteral("Font"), 16, 48, 0, 1, {}, &KeyDisplaySettings::fontSize },
        { QStringLiteral("Radius"), 0, 24, 0, 1, {}, &KeyDisplaySettings::cornerRadius },
        { QStringLiteral("X"), 0.05, 0.95, 2, 1, {}, &KeyDisplaySettings::x },
        { QStringLiteral("Y"), 0.05, 0.95, 2, 1, {}, &KeyDisplaySettings::y },
    };
    return rows;
}

KeyDisplaySettings withSlider(KeyDisplaySettings settings, const SliderRow& row, double value)
{
    if (row.field)
        settings.*row.field = value;
    return settings;
}

KeyDisplaySettings withVisible(KeyDisplaySettings settings, bool visible)
{
    settings.visible = visible;
    return settings;
}

KeyDisplaySettings withShowUnmodifiedKeys(KeyDisplaySettings settings, bool show)
{
    settings.showUnmodifiedKeys = show;
    return settings;
}

KeyDisplaySettings withColor(KeyDisplaySettings settings, const QString& hex)
{
    settings.colorHex = hex;
    return settings;
}

KeyDisplaySettings withBackground(KeyDisplaySettings settings, const QString& hex)
{
    settings.backgroundHex = hex;
    return settings;
}

KeyDisplaySettings withMaxVisible(KeyDisplaySettings settings, std::int64_t count)
{
    settings.maxVisible = count;
    return settings;
}

std::optional<std::int64_t> steppedMaxVisible(std::int64_t stored, int direction)
{
    if (direction == 0 || (direction > 0 && stored >= kMaxChipsUpper) || (direction < 0 && stored <= kMaxChipsLower))
        return std::nullopt;
    // A stored count outside the range (a hand-edited file) steps into it. No overflow: the
    // open directions never step past the far end of the range.
    return std::clamp(stored + (direction > 0 ? 1 : -1), kMaxChipsLower, kMaxChipsUpper);
}

QString maxVisibleText(std::int64_t stored) { return QString::number(stored); }

} // namespace velotrine::KeyDisplayInspectorEdits
