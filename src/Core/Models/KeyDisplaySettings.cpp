#include "Core/Models/KeyDisplaySettings.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <QHashFunctions>

#include <cmath>

namespace velotrine {

namespace {

// Not a number reads as the default.
double clampedOr(double value, double minimum, double maximum, double fallback)
{
    return std::isnan(value) ? fallback : std::clamp(value, minimum, maximum);
}

} // namespace

KeyDisplaySettings KeyDisplaySettings::fromJson(const JsonReader& reader)
{
    const KeyDisplaySettings d;
    KeyDisplaySettings value;
    value.visible = reader.boolOr("visible", d.visible);
    value.holdDuration = clampedOr(
        reader.doubleOr("holdDuration", d.holdDuration), kHoldDurationMinimum, kHoldDurationMaximum, d.holdDuration);
    value.maxVisible = reader.intOr<std::int64_t>("maxVisible", d.maxVisible);
    value.x = reader.doubleOr("x", d.x);
    value.y = reader.doubleOr("y", d.y);
    value.fontSize = reader.doubleOr("fontSize", d.fontSize);
    value.fontName = reader.stringOr("fontName", d.fontName);
    value.colorHex = reader.stringOr("colorHex", d.colorHex);
    value.backgroundHex = reader.stringOr("backgroundHex", d.backgroundHex);
    value.backgroundOpacity = reader.doubleOr("backgroundOpacity", d.backgroundOpacity);
    value.cornerRadius = reader.doubleOr("cornerRadius", d.cornerRadius);
    value.paddingX = reader.doubleOr("paddingX", d.paddingX);
    value.paddingY = reader.doubleOr("paddingY", d.paddingY);
    value.chipSpacing = reader.doubleOr("chipSpacing", d.chipSpacing);
    value.scale = clampedOr(reader.doubleOr("scale", d.scale), kScaleMinimum, kScaleMaximum, d.scale);
    value.showUnmodifiedKeys = reader.boolOr("showUnmodifiedKeys", d.showUnmodifiedKeys);
    return value;
}

void KeyDisplaySettings::writeJson(JsonWriter& writer) const
{
    writer.set("backgroundHex", backgroundHex);
    writer.set("backgroundOpacity", backgroundOpacity);
    writer.set("chipSpacing", chipSpacing);
    writer.set("colorHex", colorHex);
    writer.set("cornerRadius", cornerRadius);
    writer.set("fontName", fontName);
    writer.set("fontSize", fontSize);
    writer.set("holdDuration", holdDuration);
    writer.set("maxVisible", maxVisible);
    writer.set("paddingX", paddingX);
    writer.set("paddingY", paddingY);
    writer.set("scale", scale);
    writer.set("showUnmodifiedKeys", showUnmodifiedKeys);
    writer.set("visible", visible);
    writer.set("x", x);
    writer.set("y", y);
}

QJsonObject KeyDisplaySettings::toJson() const { return jsonObjectOf(*this); }

size_t qHash(const KeyDisplaySettings& value, size_t seed)
{
    seed = qHashMulti(seed, value.visible, value.holdDuration, value.maxVisible, value.x, value.y, value.fontSize,
        value.fontName, value.colorHex);
    return qHashMulti(seed, value.backgroundHex, value.backgroundOpacity, value.cornerRadius, value.paddingX,
        value.paddingY, value.chipSpacing, value.scale, value.showUnmodifiedKeys);
}

} // namespace velotrine
