#include "Core/Models/PathPoint.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

namespace velotrine {

PathTangent PathTangent::fromJson(const JsonReader& reader)
{
    return { reader.requireDouble("dx"), reader.requireDouble("dy") };
}

void PathTangent::writeJson(JsonWriter& writer) const
{
    writer.set("dx", dx);
    writer.set("dy", dy);
}

QJsonObject PathTangent::toJson() const { return jsonObjectOf(*this); }

PathPoint PathPoint::fromJson(const JsonReader& reader)
{
    PathPoint point;
    point.x = reader.requireDouble("x");
    point.y = reader.requireDouble("y");
    point.handleIn = reader.optional<PathTangent>("handleIn");
    point.handleOut = reader.optional<PathTangent>("handleOut");
    return point;
}

void PathPoint::writeJson(JsonWriter& writer) const
{
    writer.setOptional("handleIn", handleIn);
    writer.setOptional("handleOut", handleOut);
    writer.set("x", x);
    writer.set("y", y);
}

QJsonObject PathPoint::toJson() const { return jsonObjectOf(*this); }

} // namespace velotrine
