#pragma once

#include "Core/Models/KeyDisplaySettings.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace velotrine {

// The key display inspector's rows and writes. Every write copies the incoming settings and
// replaces exactly one field, unclamped: the ranges belong to the controls, and `fontName`,
// `paddingX`, `paddingY` and `chipSpacing` always pass through. Pure; main thread or any.
namespace KeyDisplayInspectorEdits {

// One slider row: its title, range, text and the field it writes.
struct SliderRow {
    QString title;
    double lower = 0;
    double upper = 1;
    int decimals = 0;
    double displayScale = 1;
    QString suffix;
    double KeyDisplaySettings::*field = nullptr;
};

// "Size" and "Hold", above the chip count.
const QList<SliderRow>& sizeRows();
// "Bg opacity", "Font", "Radius", "X" and "Y", below the colours.
const QList<SliderRow>& styleRows();

KeyDisplaySettings withSlider(KeyDisplaySettings settings, const SliderRow& row, double value);
KeyDisplaySettings withVisible(KeyDisplaySettings settings, bool visible);
KeyDisplaySettings withShowUnmodifiedKeys(KeyDisplaySettings settings, bool show);
KeyDisplaySettings withColor(KeyDisplaySettings settings, const QString& hex);
KeyDisplaySettings withBackground(KeyDisplaySettings settings, const QString& hex);
KeyDisplaySettings withMaxVisible(KeyDisplaySettings settings, std::int64_t count);

// The chip count's stepper: a step from the stored count, clamped into 1…6 (from a stored 9,
// down gives 6); none where that direction is closed (up at 6 or more, down at 1 or less).
inline constexpr std::int64_t kMaxChipsLower = 1;
inline constexpr std::int64_t kMaxChipsUpper = 6;
std::optional<std::int64_t> steppedMaxVisible(std::int64_t stored, int direction);
// The pill shows the stored count as it is.
QString maxVisibleText(std::int64_t stored);

} // namespace KeyDisplayInspectorEdits

} // namespace velotrine
