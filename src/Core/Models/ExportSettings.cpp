#include "Core/Models/ExportSettings.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <QHashFunctions>

namespace velotrine {

QString fileExtension(ExportSettings::Container container)
{
    if (container == ExportSettings::Container::lottie)
        return QStringLiteral("json");
    return enumName(container);
}

bool isImageContainer(ExportSettings::Container container)
{
    using C = ExportSettings::Container;
    return container == C::gif || container == C::png || container == C::jpg || container == C::avif
        || container == C::webp;
}

QualityProfileValues qualityProfileValues(ExportSettings::QualityProfile profile)
{
    switch (profile) {
    case ExportSettings::QualityProfile::web:
        return { 8, 24 };
    case ExportSettings::QualityProfile::balanced:
        return { 12, 24 };
    case ExportSettings::QualityProfile::high:
        return { 36, 30 };
    case ExportSettings::QualityProfile::lossless:
        return { 56, 60 };
    }
    return { 12, 24 };
}

void ExportSettings::applyQualityProfile(QualityProfile profile)
{
    const Container previous = container;
    const QualityProfileValues values = qualityProfileValues(profile);
    quality = profile;
    bitrateMbps = values.bitrateMbps;
    frameRate = values.frameRate;
    codec = Codec::h264;
    container = isImageContainer(previous) ? previous : Container::mp4;
}

ExportSettings ExportSettings::fromJson(const JsonReader& reader)
{
    const ExportSettings d;
    ExportSettings value;
    value.preset = reader.enumOr("preset", d.preset);
    value.quality = reader.enumOr("quality", d.quality);
    // Lenient: codecs come and go between versions, and a codec the program does not know
    // must not cost the whole project.
    if (const auto codecName = reader.optionalString("codec"))
        value.codec = enumFromName<Codec>(*codecName).value_or(Codec::h264);
    value.container = reader.enumOr("container", d.container);
    value.width = reader.intOr<std::int64_t>("width", d.width);
    value.height = reader.intOr<std::int64_t>("height", d.height);
    value.frameRate = reader.doubleOr("frameRate", d.frameRate);
    value.bitrateMbps = reader.doubleOr("bitrateMbps", d.bitrateMbps);
    value.exportRange = reader.optional<MediaRange>("exportRange");
    value.exportChapters = reader.boolOr("exportChapters", d.exportChapters);
    value.loopGraphics = reader.boolOr("loopGraphics", d.loopGraphics);
    value.stillImageExport = reader.boolOr("stillImageExport", d.stillImageExport);
    return value;
}

void ExportSettings::writeJson(JsonWriter& writer) const
{
    writer.set("bitrateMbps", bitrateMbps);
    writer.set("codec", codec);
    writer.set("container", container);
    writer.set("exportChapters", exportChapters);
    writer.setOptional("exportRange", exportRange);
    writer.set("frameRate", frameRate);
    writer.set("height", height);
    writer.set("loopGraphics", loopGraphics);
    writer.set("preset", preset);
    writer.set("quality", quality);
    writer.set("stillImageExport", stillImageExport);
    writer.set("width", width);
}

QJsonObject ExportSettings::toJson() const { return jsonObjectOf(*this); }

size_t qHash(const ExportSettings& settings, size_t seed)
{
    seed = qHashMulti(seed, enumName(settings.preset), enumName(settings.quality), enumName(settings.codec),
        enumName(settings.container), settings.width, settings.height, settings.frameRate, settings.bitrateMbps);
    seed = qHashMulti(seed, settings.exportRange.has_value());
    if (settings.exportRange)
        seed = qHash(*settings.exportRange, seed);
    return qHashMulti(seed, settings.exportChapters, settings.loopGraphics, settings.stillImageExport);
}

} // namespace velotrine
