#pragma once

#include "Core/Models/LayerTransform.h"
#include "Core/Models/ShapeClipStyle.h"
#include "Core/Models/TextClipStyle.h"
#include "Core/Models/ZoomEasing.h"
#include "Core/Utilities/EnumNames.h"

#include <QJsonObject>
#include <QUuid>

#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;

// A whole pose of a clip at one clip-local time. `easing`, `bezier` and `pace` describe the
// motion arriving at this keyframe from the previous one, so the first keyframe's motion
// fields shape nothing. An absent style means the clip's base style stands in.
struct LayerKeyframe {
    QUuid id;
    double time = 0; // clip-local seconds
    LayerTransform transform;
    ZoomEasing easing = ZoomEasing::easeInOut;
    CubicBezierEasing bezier { 0.42, 0, 0.58, 1 }; // used when easing is bezier
    double pace = 1.0; // read by motion edits, not by sampling
    std::optional<ShapeClipStyle> shapeStyle;
    std::optional<TextClipStyle> textStyle;

    // "time" and "transform" are required; a missing id gets a fresh one.
    static LayerKeyframe fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const LayerKeyframe&) const = default;
};

// The canvas editor's current tool; never stored in a project.
enum class CanvasEditTool { select, rotate, pen, blur };

template <> struct EnumNames<CanvasEditTool> {
    static constexpr std::string_view typeName = "CanvasEditTool";
    static constexpr EnumCase<CanvasEditTool> cases[] = { { CanvasEditTool::select, "select" },
        { CanvasEditTool::rotate, "rotate" }, { CanvasEditTool::pen, "pen" }, { CanvasEditTool::blur, "blur" } };
};

} // namespace velotrine
