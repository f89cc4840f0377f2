#pragma once

#include "Core/Models/LayerTransform.h"
#include "Core/Models/ZoomBlock.h"
#include "Core/Utilities/EnumNames.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace velotrine {

class JsonReader;
class JsonWriter;

// The look of the webcam picture-in-picture bubble (the project's `webcam`): where it sits,
// its shape, border, shadow, entrance and exit motion, and whether it follows zoom blocks.
// Fractions are of the canvas; nothing is clamped when read, the computations clamp.
//
// JSON: every key is optional on reading (missing or null takes the default) and always
// written; an unknown case name fails.
struct WebcamLayout {
    enum class Corner { topLeft, topRight, bottomLeft, bottomRight };
    enum class Shape {
        rounded, // square with rounded corners
        circle,
        rectangle, // landscape 16:9
        portrait, // 9:16
    };
    enum class Motion { none, fade, slide, pop };

    bool visible = true;
    Corner corner = Corner::bottomRight;
    double size = 0.22; // bubble width over canvas width; placed as at least 0.04
    double margin = 0.035; // from the two nearest edges; placed within 0…0.12
    Shape shape = Shape::rounded;
    double cornerRadius = 18; // of the rounded shape, in 1080ths of the bubble's side
    bool mirror = true;
    QString borderColorHex = QStringLiteral("#FFFFFF");
    double borderOpacity = 0.85;
    double borderWidth = 2;
    double shadowOpacity = 0.35;
    Motion entrance = Motion::slide;
    Motion exit = Motion::fade;
    double entranceDuration = 0.5; // seconds
    double exitDuration = 0.35; // seconds
    bool syncWithZoom = false;
    // With syncWithZoom: small outside zooms and full size inside them, not the reverse.
    bool invertZoomSync = false;
    double zoomedSizeFactor = 0.45; // at full zoom; applied within 0.25…0.85

    // What the entrance and exit do to the bubble at a time: opacity and scale multiply
    // its own; offsets are fractions of the canvas added to its centre.
    struct MotionSample {
        double opacity = 1;
        double offsetX = 0;
        double offsetY = 0;
        double scale = 1;
        bool operator==(const MotionSample&) const = default;
    };

    // The bubble's pose on a canvas of this aspect (width over height), in canvas units;
    // the pose given to the camera clips.
    LayerTransform transform(double canvasAspect) const;
    // A camera clip's pose once this layout becomes `edited`: the edited bubble when the clip
    // sits exactly at this layout's bubble, else its own (the user posed it by hand).
    LayerTransform followedPose(const LayerTransform& clipPose, const WebcamLayout& edited, double canvasAspect) const;
    // How long the entrance and exit run on a clip of this length: each at least 0.05 s
    // (0 for `none`), both shortened together when they do not fit in the clip.
    struct MotionDurations {
        double entrance = 0; // seconds
        double exit = 0; // seconds
    };
    MotionDurations motionDurations(double clipDurationSeconds) const;
    // The motion at a timeline time for a camera clip spanning clipStart…clipEnd.
    MotionSample motionSample(double seconds, double clipStartSeconds, double clipEndSeconds) const;
    // The bubble's size factor at a time under the project's zoom blocks (1: unchanged).
    double zoomSyncScale(double seconds, const QList<ZoomBlock>& zooms) const;

    static WebcamLayout fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const WebcamLayout&) const = default;
};

// Rounded and circle bubbles are square on the canvas.
bool isSquarePixels(WebcamLayout::Shape shape);

template <> struct EnumNames<WebcamLayout::Corner> {
    static constexpr std::string_view typeName = "Corner";
    static constexpr EnumCase<WebcamLayout::Corner> cases[] = {
        { WebcamLayout::Corner::topLeft, "topLeft" },
        { WebcamLayout::Corner::topRight, "topRight" },
        { WebcamLayout::Corner::bottomLeft, "bottomLeft" },
        { WebcamLayout::Corner::bottomRight, "bottomRight" },
    };
};

template <> struct EnumNames<WebcamLayout::Shape> {
    static constexpr std::string_view typeName = "Shape";
    static constexpr EnumCase<WebcamLayout::Shape> cases[] = {
        { WebcamLayout::Shape::rounded, "rounded" },
        { WebcamLayout::Shape::circle, "circle" },
        { WebcamLayout::Shape::rectangle, "rectangle" },
        { WebcamLayout::Shape::portrait, "portrait" },
    };
};

template <> struct EnumNames<WebcamLayout::Motion> {
    static constexpr std::string_view typeName = "Motion";
    static constexpr EnumCase<WebcamLayout::Motion> cases[] = {
        { WebcamLayout::Motion::none, "none" },
        { WebcamLayout::Motion::fade, "fade" },
        { WebcamLayout::Motion::slide, "slide" },
        { WebcamLayout::Motion::pop, "pop" },
    };
};

size_t qHash(const WebcamLayout& layout, size_t seed = 0);

} // namespace velotrine
