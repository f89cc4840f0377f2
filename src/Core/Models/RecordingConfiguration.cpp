#include "Core/Models/RecordingConfiguration.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <QHashFunctions>

#include <cmath>
#include <limits>

namespace velotrine {

namespace {

// Identifiers are unsigned 32-bit numbers: a larger one fails like a wrong type would,
// instead of saturating.
std::optional<std::uint32_t> optionalIdentifier(const JsonReader& reader, QAnyStringView key)
{
    const auto value = reader.optionalInt<std::uint64_t>(key);
    if (!value)
        return std::nullopt;
    if (*value > std::numeric_limits<std::uint32_t>::max())
        reader.failCorrupted(key, QStringLiteral("Number %1 does not fit in UInt32").arg(*value));
    return std::uint32_t(*value);
}

double finiteDouble(const JsonReader& reader, QAnyStringView key)
{
    const double value = reader.requireDouble(key);
    if (!std::isfinite(value))
        reader.failCorrupted(key, QStringLiteral("Rectangle values must be finite"));
    return value;
}

} // namespace

CGRectCodable CGRectCodable::fromJson(const JsonReader& reader)
{
    CGRectCodable rect;
    rect.x = finiteDouble(reader, "x");
    rect.y = finiteDouble(reader, "y");
    rect.width = finiteDouble(reader, "width");
    rect.height = finiteDouble(reader, "height");
    return rect;
}

void CGRectCodable::writeJson(JsonWriter& writer) const
{
    writer.set("height", height);
    writer.set("width", width);
    writer.set("x", x);
    writer.set("y", y);
}

QJsonObject CGRectCodable::toJson() const { return jsonObjectOf(*this); }

size_t qHash(const CGRectCodable& rect, size_t seed)
{
    return qHashMulti(seed, rect.x, rect.y, rect.width, rect.height);
}

RecordingConfiguration RecordingConfiguration::fromJson(const JsonReader& reader)
{
    RecordingConfiguration plan;
    plan.mode = reader.enumOr("mode", RecordingMode::window);
    plan.captureMicrophone = reader.boolOr("captureMicrophone", true);
    plan.captureSystemAudio = reader.boolOr("captureSystemAudio", true);
    plan.captureWebcam = reader.boolOr("captureWebcam", false);
    plan.webcamDeviceUniqueID = reader.optionalString("webcamDeviceUniqueID");
    plan.clickSounds = reader.boolOr("clickSounds", true);
    plan.typingSounds = reader.boolOr("typingSounds", true);
    plan.interactionSoundPreset = reader.optionalEnum<InteractionSoundPreset>("interactionSoundPreset");
    plan.clickSoundStyle = reader.enumOr("clickSoundStyle", presetClickStyle(plan.interactionSoundPreset));
    plan.typingSoundStyle = reader.enumOr("typingSoundStyle", presetTypingStyle(plan.interactionSoundPreset));
    plan.displayID = optionalIdentifier(reader, "displayID");
    plan.windowID = optionalIdentifier(reader, "windowID");
    plan.region = reader.optional<CGRectCodable>("region");
    plan.preset = reader.optionalString("preset");
    plan.captureQuality = reader.enumOr("captureQuality", CaptureQuality::balanced);
    const bool secondWindow = reader.boolOr("captureSecondWindow", false);
    plan.secondaryCaptureKind = reader.enumOr(
        "secondaryCaptureKind", secondWindow ? SecondaryCaptureKind::window : SecondaryCaptureKind::none);
    plan.secondaryDisplayID = optionalIdentifier(reader, "secondaryDisplayID");
    plan.secondaryRegion = reader.optional<CGRectCodable>("secondaryRegion");
    plan.captureSecondWindow = plan.secondaryCaptureKind != SecondaryCaptureKind::none;
    plan.deviceUniqueID = reader.optionalString("deviceUniqueID");
    plan.includeAppInCapture = reader.boolOr("includeAppInCapture", false);
    return plan;
}

void RecordingConfiguration::writeJson(JsonWriter& writer) const
{
    writer.set("captureMicrophone", captureMicrophone);
    writer.set("captureQuality", captureQuality);
    writer.set("captureSecondWindow", secondaryCaptureKind != SecondaryCaptureKind::none);
    writer.set("captureSystemAudio", captureSystemAudio);
    writer.set("captureWebcam", captureWebcam);
    writer.set("clickSoundStyle", clickSoundStyle);
    writer.set("clickSounds", clickSounds);
    writer.setOptional("deviceUniqueID", deviceUniqueID);
    writer.setOptional("displayID", displayID);
    writer.set("includeAppInCapture", includeAppInCapture);
    writer.set("mode", mode);
    writer.setOptional("preset", preset);
    writer.setOptional("region", region);
    writer.set("secondaryCaptureKind", secondaryCaptureKind);
    writer.setOptional("secondaryDisplayID", secondaryDisplayID);
    writer.setOptional("secondaryRegion", secondaryRegion);
    writer.set("typingSoundStyle", typingSoundStyle);
    writer.set("typingSounds", typingSounds);
    writer.setOptional("webcamDeviceUniqueID", webcamDeviceUniqueID);
    writer.setOptional("windowID", windowID);
}

QJsonObject RecordingConfiguration::toJson() const { return jsonObjectOf(*this); }

void RecordingConfiguration::applySecondaryCaptureKind(SecondaryCaptureKind kind)
{
    secondaryCaptureKind = kind;
    captureSecondWindow = kind != SecondaryCaptureKind::none;
    switch (kind) {
    case SecondaryCaptureKind::display:
        secondaryRegion.reset();
        break;
    case SecondaryCaptureKind::region:
        break;
    case SecondaryCaptureKind::none:
    case SecondaryCaptureKind::window:
        secondaryDisplayID.reset();
        secondaryRegion.reset();
        break;
    }
}

void RecordingConfiguration::resetEphemeralPlan()
{
    captureSecondWindow = false;
    secondaryCaptureKind = SecondaryCaptureKind::none;
    secondaryDisplayID.reset();
    secondaryRegion.reset();
    region.reset();
    preset.reset();
    if (mode == RecordingMode::customArea || mode == RecordingMode::presetArea)
        mode = RecordingMode::display;
}

void RecordingConfiguration::setRecordingMode(RecordingMode newMode)
{
    const RecordingMode oldMode = mode;
    mode = newMode;
    if (oldMode == newMode)
        return;
    if (newMode == RecordingMode::iPhoneiPad) {
        if (clickSoundStyle == ClickSoundStyle::cursor)
            clickSoundStyle = ClickSoundStyle::mobile;
        if (typingSoundStyle == TypingSoundStyle::normal)
            typingSoundStyle = TypingSoundStyle::mobile;
    } else if (oldMode == RecordingMode::iPhoneiPad) {
        if (clickSoundStyle == ClickSoundStyle::mobile)
            clickSoundStyle = ClickSoundStyle::cursor;
        if (typingSoundStyle == TypingSoundStyle::mobile)
            typingSoundStyle = TypingSoundStyle::normal;
    }
}

} // namespace velotrine
