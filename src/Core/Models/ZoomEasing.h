#pragma once

#include "Core/Utilities/EnumNames.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;

// The control points of a cubic-bezier timing curve from (0, 0) to (1, 1): x is the share
// of the motion's time elapsed, y the share of the change reached. Values are stored as
// given; the range limits apply only while evaluating.
struct CubicBezierEasing {
    double x1 = 0;
    double y1 = 0;
    double x2 = 1;
    double y2 = 1;

    // Eased value at progress t (clamped to 0...1, NaN as 0). Eight bisection steps fix the
    // curve parameter to 1/512; the result stays within -1...2.
    double evaluate(double t) const;
    // The curve as the editors show it: x1 and x2 in 0...1, y1 and y2 in -1...2, NaN as the
    // lower bound, as evaluate reads it.
    CubicBezierEasing clamped() const;

    static CubicBezierEasing fromJson(const JsonReader& reader); // all four keys required
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const CubicBezierEasing&) const = default;
};

// The curve of a motion (keyframe segments, zoom phases).
enum class ZoomEasing { linear, easeIn, easeOut, easeInOut, bezier };

template <> struct EnumNames<ZoomEasing> {
    static constexpr std::string_view typeName = "ZoomEasing";
    static constexpr EnumCase<ZoomEasing> cases[]
        = { { ZoomEasing::linear, "linear" }, { ZoomEasing::easeIn, "easeIn" }, { ZoomEasing::easeOut, "easeOut" },
              { ZoomEasing::easeInOut, "easeInOut" }, { ZoomEasing::bezier, "bezier" } };
};

// The fixed curve of a named easing; nothing for `linear` (progress unchanged) and for
// `bezier` (the custom curve stored beside the easing).
std::optional<CubicBezierEasing> namedCurve(ZoomEasing easing);

// The named easing whose curve matches within 0.03 per coordinate (linear as (0, 0, 1, 1)
// first, then easeIn, easeOut, easeInOut), else `bezier`. The easing editor marks its
// preset with it.
ZoomEasing matchingZoomEasing(const CubicBezierEasing& curve);

// Whether two curves lie within 0.03 of each other in every coordinate, the bound included
// (with room for the binary rounding of differences such as 0.45 - 0.42).
bool easingCurvesMatch(const CubicBezierEasing& a, const CubicBezierEasing& b);

// The twelve named curves the easing editor offers, from "Linear" to "Dramatic", in order.
struct EasingPreset {
    QString name;
    CubicBezierEasing curve;
};
const QList<EasingPreset>& starterEasingPresets();

// The curve shown for an easing: the named curve (linear as (0, 0, 1, 1)), or the stored
// custom curve for `bezier`.
CubicBezierEasing displayedEasingCurve(ZoomEasing easing, const CubicBezierEasing& bezier);

} // namespace velotrine
