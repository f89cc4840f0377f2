#include "Core/Models/ZoomBlock.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"
#include "Core/Utilities/Uuid.h"

#include <QHashFunctions>

namespace velotrine {

ZoomBlock ZoomBlock::fromJson(const JsonReader& reader)
{
    ZoomBlock block;
    // A new id only when the stored one is missing: making one costs a system call.
    const auto storedId = reader.optionalUuid("id");
    block.id = storedId ? *storedId : makeUuid();
    block.range = reader.require<MediaRange>("range");
    block.targetX = reader.requireDouble("targetX");
    block.targetY = reader.requireDouble("targetY");
    block.strength = reader.requireDouble("strength");
    block.easing = reader.enumOr("easing", ZoomEasing::easeInOut);
    block.bezier = reader.valueOr<CubicBezierEasing>("bezier", kDefaultBezier);
    block.easingLinked = reader.boolOr("easingLinked", true);
    block.exitEasing = reader.enumOr("exitEasing", block.easing);
    block.exitBezier = reader.valueOr<CubicBezierEasing>("exitBezier", block.bezier);
    block.followCursor = reader.boolOr("followCursor", false);
    block.entryDuration = reader.doubleOr("entryDuration", 0.65);
    block.exitDuration = reader.doubleOr("exitDuration", 0.7);
    block.motionStyle = reader.enumOr("motionStyle", ZoomMotionStyle::smooth);
    block.isManual = reader.boolOr("isManual", false);
    block.scale = reader.optionalDouble("scale");
    block.anchorX = reader.optionalDouble("anchorX");
    block.anchorY = reader.optionalDouble("anchorY");
    return block;
}

void ZoomBlock::writeJson(JsonWriter& writer) const
{
    writer.set("id", id);
    writer.set("range", range);
    writer.set("targetX", targetX);
    writer.set("targetY", targetY);
    writer.set("strength", strength);
    writer.set("easing", easing);
    writer.set("bezier", bezier);
    writer.set("easingLinked", easingLinked);
    if (!easingLinked) {
        writer.set("exitEasing", exitEasing);
        writer.set("exitBezier", exitBezier);
    }
    writer.set("followCursor", followCursor);
    writer.set("entryDuration", entryDuration);
    writer.set("exitDuration", exitDuration);
    if (motionStyle != ZoomMotionStyle::smooth)
        writer.set("motionStyle", motionStyle);
    writer.set("isManual", isManual);
    writer.setOptional("scale", scale);
    writer.setOptional("anchorX", anchorX);
    writer.setOptional("anchorY", anchorY);
}

QJsonObject ZoomBlock::toJson() const { return jsonObjectOf(*this); }

namespace {

size_t hashCurve(const CubicBezierEasing& curve, size_t seed)
{
    return qHashMulti(seed, curve.x1, curve.y1, curve.x2, curve.y2);
}

size_t hashOptional(const std::optional<double>& value, size_t seed)
{
    return qHashMulti(seed, value.has_value(), value.value_or(0.0));
}

} // namespace

size_t qHash(const ZoomBlock& block, size_t seed)
{
    seed
        = qHashMulti(seed, block.id, block.range, block.targetX, block.targetY, block.strength, enumName(block.easing));
    seed = hashCurve(block.bezier, seed);
    seed = qHashMulti(seed, block.easingLinked, enumName(block.exitEasing));
    seed = hashCurve(block.exitBezier, seed);
    seed = qHashMulti(
        seed, block.followCursor, block.entryDuration, block.exitDuration, enumName(block.motionStyle), block.isManual);
    seed = hashOptional(block.scale, seed);
    seed = hashOptional(block.anchorX, seed);
    return hashOptional(block.anchorY, seed);
}

} // namespace velotrine
