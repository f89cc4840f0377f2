#include "Core/Models/ClipLook.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <cmath>

namespace velotrine {

bool ClipLook::isIdentity() const
{
    constexpr double kTone = 0.004;
    // Strengths at or below this have no effect when the look is applied.
    constexpr double kStrength = 0.01;
    return std::abs(brightness) < kTone && std::abs(contrast) < kTone && std::abs(saturation) < kTone
        && std::abs(warmth) < kTone && vignette <= kStrength && blur <= kStrength && fisheye <= kStrength;
}

ClipLook ClipLook::fromJson(const JsonReader& reader)
{
    ClipLook look;
    look.brightness = reader.doubleOr("brightness", 0);
    look.contrast = reader.doubleOr("contrast", 0);
    look.saturation = reader.doubleOr("saturation", 0);
    look.warmth = reader.doubleOr("warmth", 0);
    look.vignette = reader.doubleOr("vignette", 0);
    look.blur = reader.doubleOr("blur", 0);
    look.fisheye = reader.doubleOr("fisheye", 0);
    return look;
}

void ClipLook::writeJson(JsonWriter& writer) const
{
    writer.set("blur", blur);
    writer.set("brightness", brightness);
    writer.set("contrast", contrast);
    writer.set("fisheye", fisheye);
    writer.set("saturation", saturation);
    writer.set("vignette", vignette);
    writer.set("warmth", warmth);
}

QJsonObject ClipLook::toJson() const { return jsonObjectOf(*this); }

} // namespace velotrine
