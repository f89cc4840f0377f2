#include "Core/Models/ProjectCover.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <QHashFunctions>

namespace velotrine {

ProjectCover ProjectCover::fromJson(const JsonReader& reader)
{
    ProjectCover cover;
    cover.source = reader.requireEnum<Source>("source");
    cover.frameTime = reader.requireDouble("frameTime");
    cover.customRelativePath = reader.optionalString("customRelativePath");
    return cover;
}

void ProjectCover::writeJson(JsonWriter& writer) const
{
    writer.setOptional("customRelativePath", customRelativePath);
    writer.set("frameTime", frameTime);
    writer.set("source", source);
}

QJsonObject ProjectCover::toJson() const { return jsonObjectOf(*this); }

size_t qHash(const ProjectCover& cover, size_t seed)
{
    return qHashMulti(seed, enumName(cover.source), cover.frameTime, cover.customRelativePath.has_value(),
        cover.customRelativePath.value_or(QString()));
}

} // namespace velotrine
