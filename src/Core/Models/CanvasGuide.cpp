#include "Core/Models/CanvasGuide.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"
#include "Core/Utilities/Uuid.h"

#include <QHashFunctions>

namespace velotrine {

namespace {

CanvasGuide guide(CanvasGuide::Orientation orientation, double position)
{
    return { makeUuid(), orientation, position };
}

} // namespace

QList<CanvasGuide> CanvasGuide::thirdsAndCenter()
{
    using enum Orientation;
    return { guide(vertical, 1.0 / 3.0), guide(vertical, 0.5), guide(vertical, 2.0 / 3.0), guide(horizontal, 1.0 / 3.0),
        guide(horizontal, 0.5), guide(horizontal, 2.0 / 3.0) };
}

QList<CanvasGuide> CanvasGuide::centerOnly()
{
    return { guide(Orientation::vertical, 0.5), guide(Orientation::horizontal, 0.5) };
}

CanvasGuide CanvasGuide::fromJson(const JsonReader& reader)
{
    CanvasGuide value;
    value.id = reader.requireUuid("id");
    value.orientation = reader.requireEnum<Orientation>("orientation");
    value.position = reader.requireDouble("position");
    return value;
}

void CanvasGuide::writeJson(JsonWriter& writer) const
{
    writer.set("id", id);
    writer.set("orientation", orientation);
    writer.set("position", position);
}

QJsonObject CanvasGuide::toJson() const { return jsonObjectOf(*this); }

size_t qHash(const CanvasGuide& guide, size_t seed)
{
    return qHashMulti(seed, guide.id, enumName(guide.orientation), guide.position);
}

} // namespace velotrine
