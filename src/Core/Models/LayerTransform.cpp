#include "Core/Models/LayerTransform.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <algorithm>
#include <cmath>

namespace velotrine {
namespace {

double clampedCrop(double value)
{
    if (std::isnan(value) || value < 0)
        return 0;
    return std::min(value, 0.48);
}

void keepFivePercent(double& a, double& b)
{
    const double sum = a + b;
    if (sum > 0.95) {
        a *= 0.95 / sum;
        b *= 0.95 / sum;
    }
}

} // namespace

LayerTransform::Crop LayerTransform::sanitizedCrop() const
{
    Crop crop { clampedCrop(cropLeft), clampedCrop(cropRight), clampedCrop(cropTop), clampedCrop(cropBottom) };
    keepFivePercent(crop.left, crop.right);
    keepFivePercent(crop.top, crop.bottom);
    return crop;
}

LayerTransform LayerTransform::fromJson(const JsonReader& reader)
{
    const LayerTransform& d = identity;
    LayerTransform t;
    t.x = reader.doubleOr("x", d.x);
    t.y = reader.doubleOr("y", d.y);
    t.width = reader.doubleOr("width", d.width);
    t.height = reader.doubleOr("height", d.height);
    t.rotation = reader.doubleOr("rotation", d.rotation);
    t.rotateX = reader.doubleOr("rotateX", d.rotateX);
    t.rotateY = reader.doubleOr("rotateY", d.rotateY);
    t.perspective = reader.doubleOr("perspective", d.perspective);
    t.opacity = reader.doubleOr("opacity", d.opacity);
    t.cornerRadius = reader.doubleOr("cornerRadius", d.cornerRadius);
    t.maskShape = reader.enumOr("maskShape", d.maskShape);
    t.maskPathPoints = reader.listOr<PathPoint>("maskPathPoints");
    t.invertMask = reader.boolOr("invertMask", d.invertMask);
    t.invertMaskOpacity = reader.doubleOr("invertMaskOpacity", d.invertMaskOpacity);
    t.maskFeather = reader.doubleOr("maskFeather", d.maskFeather);
    t.frameFillHex = reader.optionalString("frameFillHex");
    t.cropLeft = reader.doubleOr("cropLeft", d.cropLeft);
    t.cropRight = reader.doubleOr("cropRight", d.cropRight);
    t.cropTop = reader.doubleOr("cropTop", d.cropTop);
    t.cropBottom = reader.doubleOr("cropBottom", d.cropBottom);
    t.contentFit = reader.enumOr("contentFit", d.contentFit);
    t.contentOffsetX = reader.doubleOr("contentOffsetX", d.contentOffsetX);
    t.contentOffsetY = reader.doubleOr("contentOffsetY", d.contentOffsetY);
    t.flipHorizontal = reader.boolOr("flipHorizontal", d.flipHorizontal);
    t.flipVertical = reader.boolOr("flipVertical", d.flipVertical);
    t.aspectLocked = reader.boolOr("aspectLocked", d.aspectLocked);
    return t;
}

void LayerTransform::writeJson(JsonWriter& writer) const
{
    constexpr double kNeutral = 0.0001;
    if (aspectLocked)
        writer.set("aspectLocked", true);
    if (contentFit != ContentFit::cover)
        writer.set("contentFit", contentFit);
    if (std::abs(contentOffsetX) > kNeutral)
        writer.set("contentOffsetX", contentOffsetX);
    if (std::abs(contentOffsetY) > kNeutral)
        writer.set("contentOffsetY", contentOffsetY);
    writer.set("cornerRadius", cornerRadius);
    writer.set("cropBottom", cropBottom);
    writer.set("cropLeft", cropLeft);
    writer.set("cropRight", cropRight);
    writer.set("cropTop", cropTop);
    if (flipHorizontal)
        writer.set("flipHorizontal", true);
    if (flipVertical)
        writer.set("flipVertical", true);
    if (frameFillHex && !frameFillHex->isEmpty())
        writer.set("frameFillHex", *frameFillHex);
    writer.set("height", height);
    if (invertMask) {
        writer.set("invertMask", true);
        writer.set("invertMaskOpacity", invertMaskOpacity);
    }
    if (maskFeather > 0.001)
        writer.set("maskFeather", maskFeather);
    if (!maskPathPoints.isEmpty())
        writer.set("maskPathPoints", maskPathPoints);
    writer.set("maskShape", maskShape);
    writer.set("opacity", opacity);
    if (std::abs(perspective - identity.perspective) > kNeutral)
        writer.set("perspective", perspective);
    if (std::abs(rotateX) > kNeutral)
        writer.set("rotateX", rotateX);
    if (std::abs(rotateY) > kNeutral)
        writer.set("rotateY", rotateY);
    writer.set("rotation", rotation);
    writer.set("width", width);
    writer.set("x", x);
    writer.set("y", y);
}

QJsonObject LayerTransform::toJson() const { return jsonObjectOf(*this); }

} // namespace velotrine
