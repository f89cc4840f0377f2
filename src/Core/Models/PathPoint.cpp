#include "Core/Models/PathPoint.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

namespace velotrine {

PathTangent PathTangent::fromJson(const JsonReader& reader)
{
    return { reader.requireDouble("dx"), reader.requireDouble("dy") };
}

QJsonObject PathTangent::toJson() const
{
    JsonWriter writer;
    writer.set("dx", dx);
    writer.set("dy", dy);
    return writer.take();
}

PathPoint PathPoint::fromJson(const JsonReader& reader)
{
    PathPoint point;
    point.x = reader.requireDouble("x");
    point.y = reader.requireDouble("y");
    point.handleIn = reader.optional<PathTangent>("handleIn");
    point.handleOut = reader.optional<PathTangent>("handleOut");
    return point;
}

QJsonObject PathPoint::toJson() const
{
    JsonWriter writer;
    writer.set("x", x);
    writer.set("y", y);
    writer.setOptional("handleIn", handleIn);
    writer.setOptional("handleOut", handleOut);
    return writer.take();
}

} // namespace velotrine
