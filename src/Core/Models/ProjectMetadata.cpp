#include "Core/Models/ProjectMetadata.h"

#include "Core/Utilities/IsoDate.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <QHashFunctions>

namespace velotrine {

namespace {

QDateTime requireDate(const JsonReader& reader, QAnyStringView key)
{
    const QString text = reader.requireString(key);
    const auto date = dateFromIsoText(text);
    if (!date)
        reader.failCorrupted(key, QStringLiteral("Expected date string to be ISO8601-formatted."));
    return *date;
}

} // namespace

ProjectMetadata ProjectMetadata::fromJson(const JsonReader& reader)
{
    ProjectMetadata metadata;
    metadata.title = reader.requireString("title");
    metadata.createdAt = requireDate(reader, "createdAt");
    metadata.modifiedAt = requireDate(reader, "modifiedAt");
    metadata.captureWidth = reader.requireInt<std::int64_t>("captureWidth");
    metadata.captureHeight = reader.requireInt<std::int64_t>("captureHeight");
    return metadata;
}

void ProjectMetadata::writeJson(JsonWriter& writer) const
{
    writer.set("captureHeight", captureHeight);
    writer.set("captureWidth", captureWidth);
    writer.set("createdAt", isoDateText(createdAt));
    writer.set("modifiedAt", isoDateText(modifiedAt));
    writer.set("title", title);
}

QJsonObject ProjectMetadata::toJson() const { return jsonObjectOf(*this); }

size_t qHash(const ProjectMetadata& metadata, size_t seed)
{
    return qHashMulti(seed, metadata.title, metadata.createdAt.toMSecsSinceEpoch(),
        metadata.modifiedAt.toMSecsSinceEpoch(), metadata.captureWidth, metadata.captureHeight);
}

} // namespace velotrine
