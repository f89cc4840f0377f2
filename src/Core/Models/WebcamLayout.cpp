#include "Core/Models/WebcamLayout.h"

#include "Core/Timeline/ZoomLayout.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

bool isTopCorner(WebcamLayout::Corner corner)
{
    return corner == WebcamLayout::Corner::topLeft || corner == WebcamLayout::Corner::topRight;
}

constexpr double kSlideDistance = 0.08; // of the canvas height

} // namespace

bool isSquarePixels(WebcamLayout::Shape shape)
{
    return shape == WebcamLayout::Shape::rounded || shape == WebcamLayout::Shape::circle;
}

LayerTransform WebcamLayout::transform(double canvasAspect) const
{
    const double w = std::max(size, 0.04);
    double h = std::max(canvasAspect, 0.5) * w; // square on the canvas
    if (shape == Shape::rectangle)
        h *= 9.0 / 16.0;
    else if (shape == Shape::portrait)
        h *= 16.0 / 9.0;
    const double m = std::clamp(margin, 0.0, 0.12);
    const double hw = w / 2;
    const double hh = h / 2;

    LayerTransform pose;
    switch (corner) {
    case Corner::topLeft:
        pose.x = m + hw;
        pose.y = m + hh;
        break;
    case Corner::topRight:
        pose.x = 1 - hw - m;
        pose.y = m + hh;
        break;
    case Corner::bottomLeft:
        pose.x = m + hw;
        pose.y = 1 - hh - m;
        break;
    case Corner::bottomRight:
        pose.x = 1 - hw - m;
        pose.y = 1 - hh - m;
        break;
    }
    pose.width = w;
    pose.height = h;
    pose.opacity = 1;
    switch (shape) {
    case Shape::rounded:
        pose.cornerRadius = cornerRadius / 1080.0;
        break;
    case Shape::circle:
        pose.cornerRadius = 0.5;
        break;
    case Shape::rectangle:
    case Shape::portrait:
        pose.cornerRadius = 0;
        break;
    }
    return pose;
}

LayerTransform WebcamLayout::followedPose(
    const LayerTransform& clipPose, const WebcamLayout& edited, double canvasAspect) const
{
    return clipPose == transform(canvasAspect) ? edited.transform(canvasAspect) : clipPose;
}

WebcamLayout::MotionDurations WebcamLayout::motionDurations(double clipDurationSeconds) const
{
    const double span = std::max(clipDurationSeconds, 0.05);
    double in = entrance != Motion::none ? std::max(entranceDuration, 0.05) : 0;
    double out = exit != Motion::none ? (exitDuration < 0.05 ? 0.05 : exitDuration) : 0;
    if (in + out > span) {
        const double factor = span / (in + out);
        in *= factor;
        out *= factor;
    }
    return { in, out };
}

WebcamLayout::MotionSample WebcamLayout::motionSample(double t, double clipStart, double clipEnd) const
{
    const auto [in, out] = motionDurations(clipEnd - clipStart);

    MotionSample sample;
    if (entrance == Motion::none && exit == Motion::none)
        return sample;
    const double direction = isTopCorner(corner) ? -1 : 1;

    if (entrance != Motion::none && in > 0 && t - clipStart < in) {
        const double p = (t - clipStart) / in;
        const double q = p >= 0 ? 1 - std::min(p, 1.0) : 1;
        const double v = 1 - q * q * q; // ease-out
        switch (entrance) {
        case Motion::fade:
            sample.opacity = v;
            break;
        case Motion::slide:
            sample.opacity = std::max(v, 0.2);
            sample.offsetY = (1 - v) * kSlideDistance * direction;
            break;
        case Motion::pop:
            sample.opacity = v;
            sample.scale = 0.82 + 0.18 * v;
            break;
        case Motion::none:
            break;
        }
    }

    if (exit != Motion::none && out > 0 && clipEnd - t < out) {
        const double linear = std::clamp(1 - (clipEnd - t) / out, 0.0, 1.0);
        const double c = linear * linear;
        const double o = 1 - c; // ease-in
        switch (exit) {
        case Motion::fade:
            sample.opacity *= o;
            break;
        case Motion::slide:
            sample.opacity *= std::max(o, 0.2);
            sample.offsetY += kSlideDistance * c * direction;
            break;
        case Motion::pop:
            sample.opacity *= o;
            sample.scale *= 1 - 0.18 * c;
            break;
        case Motion::none:
            break;
        }
    }
    return sample;
}

double WebcamLayout::zoomSyncScale(double t, const QList<ZoomBlock>& zooms) const
{
    if (!syncWithZoom)
        return 1;
    const double f
        = (std::isnan(zoomedSizeFactor) || zoomedSizeFactor < 0.25) ? 0.25 : std::min(zoomedSizeFactor, 0.85);
    double p = 0;
    for (const ZoomBlock& zoom : zooms) {
        if (zoom.range.start.seconds <= t && t <= zoom.range.end.seconds) {
            p = ZoomLayout::linearProgress(t, zoom);
            break;
        }
    }
    return invertZoomSync ? f + (1 - f) * p : 1 + (f - 1) * p;
}

WebcamLayout WebcamLayout::fromJson(const JsonReader& reader)
{
    const WebcamLayout d;
    WebcamLayout value;
    value.visible = reader.boolOr("visible", d.visible);
    value.corner = reader.enumOr("corner", d.corner);
    value.size = reader.doubleOr("size", d.size);
    value.margin = reader.doubleOr("margin", d.margin);
    value.shape = reader.enumOr("shape", d.shape);
    value.cornerRadius = reader.doubleOr("cornerRadius", d.cornerRadius);
    value.mirror = reader.boolOr("mirror", d.mirror);
    value.borderColorHex = reader.stringOr("borderColorHex", d.borderColorHex);
    value.borderOpacity = reader.doubleOr("borderOpacity", d.borderOpacity);
    value.borderWidth = reader.doubleOr("borderWidth", d.borderWidth);
    value.shadowOpacity = reader.doubleOr("shadowOpacity", d.shadowOpacity);
    value.entrance = reader.enumOr("entrance", d.entrance);
    value.exit = reader.enumOr("exit", d.exit);
    value.entranceDuration = reader.doubleOr("entranceDuration", d.entranceDuration);
    value.exitDuration = reader.doubleOr("exitDuration", d.exitDuration);
    value.syncWithZoom = reader.boolOr("syncWithZoom", d.syncWithZoom);
    value.invertZoomSync = reader.boolOr("invertZoomSync", d.invertZoomSync);
    value.zoomedSizeFactor = reader.doubleOr("zoomedSizeFactor", d.zoomedSizeFactor);
    return value;
}

void WebcamLayout::writeJson(JsonWriter& writer) const
{
    writer.set("borderColorHex", borderColorHex);
    writer.set("borderOpacity", borderOpacity);
    writer.set("borderWidth", borderWidth);
    writer.set("corner", corner);
    writer.set("cornerRadius", cornerRadius);
    writer.set("entrance", entrance);
    writer.set("entranceDuration", entranceDuration);
    writer.set("exit", exit);
    writer.set("exitDuration", exitDuration);
    writer.set("invertZoomSync", invertZoomSync);
    writer.set("margin", margin);
    writer.set("mirror", mirror);
    writer.set("shadowOpacity", shadowOpacity);
    writer.set("shape", shape);
    writer.set("size", size);
    writer.set("syncWithZoom", syncWithZoom);
    writer.set("visible", visible);
    writer.set("zoomedSizeFactor", zoomedSizeFactor);
}

QJsonObject WebcamLayout::toJson() const { return jsonObjectOf(*this); }

size_t qHash(const WebcamLayout& layout, size_t seed)
{
    seed = qHashMulti(seed, layout.visible, enumName(layout.corner), layout.size, layout.margin, enumName(layout.shape),
        layout.cornerRadius, layout.mirror, layout.borderColorHex, layout.borderOpacity);
    return qHashMulti(seed, layout.borderWidth, layout.shadowOpacity, enumName(layout.entrance), enumName(layout.exit),
        layout.entranceDuration, layout.exitDuration, layout.syncWithZoom, layout.invertZoomSync,
        layout.zoomedSizeFactor);
}

} // namespace velotrine
