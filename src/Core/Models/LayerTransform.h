#pragma once

#include "Core/Models/PathPoint.h"
#include "Core/Utilities/EnumNames.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;

// The pose of a visual layer on the canvas. Positions and sizes are fractions of the
// canvas (x, y: the box centre from the left and top edges); angles are degrees. Every key
// is optional when read; neutral values are left out when written. No number is clamped.
struct LayerTransform {
    enum class MaskShape { rectangle, rounded, circle, path };
    enum class ContentFit { cover, fit, fill };

    double x = 0.5;
    double y = 0.5;
    double width = 1.0;
    double height = 1.0;
    double rotation = 0; // in the canvas plane, clockwise on screen
    double rotateX = 0; // tilt about the box's horizontal axis
    double rotateY = 0; // tilt about the box's vertical axis
    double perspective = 0.35;
    double opacity = 1.0;
    double cornerRadius = 0; // fraction of the box's shorter side
    MaskShape maskShape = MaskShape::rounded;
    QList<PathPoint> maskPathPoints; // box units, used when maskShape is path
    bool invertMask = false; // dim the canvas outside the outline
    double invertMaskOpacity = 0.72;
    double maskFeather = 0;
    std::optional<QString> frameFillHex; // fills the letterbox; empty means none
    double cropLeft = 0;
    double cropRight = 0;
    double cropTop = 0;
    double cropBottom = 0;
    ContentFit contentFit = ContentFit::cover;
    double contentOffsetX = 0; // -1...1 pan where content and box differ in aspect
    double contentOffsetY = 0;
    bool flipHorizontal = false;
    bool flipVertical = false;
    bool aspectLocked = false;

    // The neutral pose: the whole canvas, opaque, rounded mask with no radius.
    static const LayerTransform identity;

    struct Crop {
        double left = 0;
        double right = 0;
        double top = 0;
        double bottom = 0;
        bool operator==(const Crop&) const = default;
    };
    // The crop made safe for layout: each side in 0...0.48 (NaN as 0), and each opposite
    // pair scaled down so that at least 5 % of the content remains.
    Crop sanitizedCrop() const;

    static LayerTransform fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const LayerTransform&) const = default;
};

template <> struct EnumNames<LayerTransform::MaskShape> {
    static constexpr std::string_view typeName = "MaskShape";
    static constexpr EnumCase<LayerTransform::MaskShape> cases[] = {
        { LayerTransform::MaskShape::rectangle, "rectangle" },
        { LayerTransform::MaskShape::rounded, "rounded" },
        { LayerTransform::MaskShape::circle, "circle" },
        { LayerTransform::MaskShape::path, "path" },
    };
};

template <> struct EnumNames<LayerTransform::ContentFit> {
    static constexpr std::string_view typeName = "ContentFit";
    static constexpr EnumCase<LayerTransform::ContentFit> cases[] = {
        { LayerTransform::ContentFit::cover, "cover" },
        { LayerTransform::ContentFit::fit, "fit" },
        { LayerTransform::ContentFit::fill, "fill" },
    };
};

inline const LayerTransform LayerTransform::identity {};

} // namespace velotrine
