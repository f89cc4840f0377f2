#include "Core/Models/LayerKeyframe.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"
#include "Core/Utilities/Uuid.h"

namespace velotrine {

LayerKeyframe LayerKeyframe::fromJson(const JsonReader& reader)
{
    LayerKeyframe keyframe;
    keyframe.id = reader.optionalUuid("id").value_or(makeUuid());
    keyframe.time = reader.requireDouble("time");
    keyframe.transform = reader.require<LayerTransform>("transform");
    keyframe.easing = reader.enumOr("easing", keyframe.easing);
    keyframe.bezier = reader.valueOr("bezier", keyframe.bezier);
    keyframe.pace = reader.doubleOr("pace", keyframe.pace);
    keyframe.shapeStyle = reader.optional<ShapeClipStyle>("shapeStyle");
    keyframe.textStyle = reader.optional<TextClipStyle>("textStyle");
    return keyframe;
}

QJsonObject LayerKeyframe::toJson() const
{
    JsonWriter writer;
    writer.set("id", id);
    writer.set("time", time);
    writer.set("transform", transform);
    writer.set("easing", easing);
    writer.set("bezier", bezier);
    writer.set("pace", pace);
    writer.setOptional("shapeStyle", shapeStyle);
    writer.setOptional("textStyle", textStyle);
    return writer.take();
}

} // namespace velotrine
