#include "Core/Models/LayerKeyframe.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"
#include "Core/Utilities/Uuid.h"

namespace velotrine {

LayerKeyframe LayerKeyframe::fromJson(const JsonReader& reader)
{
    LayerKeyframe keyframe;
    // A new id only when the stored one is missing: making one costs a system call.
    const auto storedId = reader.optionalUuid("id");
    keyframe.id = storedId ? *storedId : makeUuid();
    keyframe.time = reader.requireDouble("time");
    keyframe.transform = reader.require<LayerTransform>("transform");
    keyframe.easing = reader.enumOr("easing", keyframe.easing);
    keyframe.bezier = reader.valueOr("bezier", keyframe.bezier);
    keyframe.pace = reader.doubleOr("pace", keyframe.pace);
    keyframe.shapeStyle = reader.optional<ShapeClipStyle>("shapeStyle");
    keyframe.textStyle = reader.optional<TextClipStyle>("textStyle");
    return keyframe;
}

void LayerKeyframe::writeJson(JsonWriter& writer) const
{
    writer.set("bezier", bezier);
    writer.set("easing", easing);
    writer.set("id", id);
    writer.set("pace", pace);
    writer.setOptional("shapeStyle", shapeStyle);
    writer.setOptional("textStyle", textStyle);
    writer.set("time", time);
    writer.set("transform", transform);
}

QJsonObject LayerKeyframe::toJson() const { return jsonObjectOf(*this); }

} // namespace velotrine
