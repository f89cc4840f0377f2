#pragma once

#include "Core/Models/MediaTime.h"
#include "Core/Models/ZoomEasing.h"
#include "Core/Utilities/EnumNames.h"

#include <QJsonObject>
#include <QList>
#include <QUuid>

#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;

// The style of the camera motion of a zoom block.
enum class ZoomMotionStyle {
    cinematic, // a slow dolly whose transitions grow longer at higher zoom
    smooth, // a soft settle on the target
    slide, // a pan toward the target, then the scale
    basic, // a straight scale without motion blur
};

template <> struct EnumNames<ZoomMotionStyle> {
    static constexpr std::string_view typeName = "ZoomMotionStyle";
    static constexpr EnumCase<ZoomMotionStyle> cases[] = {
        { ZoomMotionStyle::cinematic, "cinematic" },
        { ZoomMotionStyle::smooth, "smooth" },
        { ZoomMotionStyle::slide, "slide" },
        { ZoomMotionStyle::basic, "basic" },
    };
};

// A transition speed the zoom editors offer; the zoom edits turn it into entry and exit
// durations. Never stored in a block.
enum class ZoomSpeedPreset { smooth, normal, snappy };

template <> struct EnumNames<ZoomSpeedPreset> {
    static constexpr std::string_view typeName = "ZoomSpeedPreset";
    static constexpr EnumCase<ZoomSpeedPreset> cases[] = {
        { ZoomSpeedPreset::smooth, "smooth" },
        { ZoomSpeedPreset::normal, "normal" },
        { ZoomSpeedPreset::snappy, "snappy" },
    };
};

// One zoom segment of the timeline: the camera zooms in on a point of the screen content,
// holds, and zooms out. Nothing is clamped or checked when read.
struct ZoomBlock {
    QUuid id;
    MediaRange range;
    double targetX = 0.5; // fraction of the screen content
    double targetY = 0.5;
    double strength = 0;
    ZoomEasing easing = ZoomEasing::easeInOut;
    CubicBezierEasing bezier = kDefaultBezier;
    // While linked, the zoom-out uses the zoom-in curve; the stored form then has no exit
    // curve and reading restores it from the entry curve.
    bool easingLinked = true;
    ZoomEasing exitEasing = ZoomEasing::easeInOut;
    CubicBezierEasing exitBezier = kDefaultBezier;
    bool followCursor = false;
    double entryDuration = 0.65; // seconds
    double exitDuration = 0.7; // seconds
    ZoomMotionStyle motionStyle = ZoomMotionStyle::smooth;
    // False for generated blocks: a new generation replaces them and keeps manual ones.
    bool isManual = false;
    std::optional<double> scale;
    std::optional<double> anchorX;
    std::optional<double> anchorY;

    static constexpr CubicBezierEasing kDefaultBezier { 0.42, 0, 0.58, 1 };

    // How a speed preset scales the style's suggested transitions.
    static double speedPresetFactor(ZoomSpeedPreset preset);

    // Transitions for a speed preset: the motion style's suggestion for this block's
    // magnification, scaled by the preset (smooth 1.18, normal 0.72, snappy 0.34), at least
    // 0.08 s each. Smooth lengthens the block for them (growRangeToFitTransitions); the others
    // fit them into the current length. `among` is the zoom lane (this block is skipped by id).
    void applySpeedPreset(ZoomSpeedPreset preset, const QList<ZoomBlock>& among, std::optional<double> timelineEnd);
    // Lengthens the block (trailing edge, clear of its neighbours) when its transitions and the
    // style's hold need more than 0.01 s beyond its length, then fits the transitions into it.
    void growRangeToFitTransitions(const QList<ZoomBlock>& among, std::optional<double> timelineEnd);

    // range, targetX, targetY and strength are required; a missing id gets a fresh one.
    static ZoomBlock fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const ZoomBlock&) const = default;
};

size_t qHash(const ZoomBlock& block, size_t seed = 0);

} // namespace velotrine
