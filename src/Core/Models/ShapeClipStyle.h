#pragma once

#include "Core/Models/PathPoint.h"
#include "Core/Utilities/EnumNames.h"

#include <QJsonObject>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;

struct LayerTransform;

// The style of a vector shape clip (kinds `shape` and `path`) and the outline geometry every
// drawer of shapes shares: canvas views, hit-testing, booleans and every exporter.
struct ShapeClipStyle {
    enum class Kind { rectangle, roundedRectangle, ellipse, circle, line, arrow, polygon, star, path };
    enum class StrokeAlignment { center, inside, outside };
    enum class StrokeJoin { round, sharp };

    struct ContentBounds {
        double minX = 0;
        double minY = 0;
        double maxX = 0;
        double maxY = 0;
        bool operator==(const ContentBounds&) const = default;
    };

    Kind kind = Kind::roundedRectangle;
    QString fillHex = QStringLiteral("#FFFFFF");
    double fillOpacity = 0.85;
    double blurRadius = 0;
    QString strokeHex = QStringLiteral("#FFFFFF");
    double strokeOpacity = 0;
    double strokeWidth = 0;
    StrokeAlignment strokeAlignment = StrokeAlignment::center;
    double feather = 0;
    StrokeJoin strokeJoin = StrokeJoin::round;
    double cornerRadius = 0.18;
    std::optional<double> cornerRadiusTL;
    std::optional<double> cornerRadiusTR;
    std::optional<double> cornerRadiusBL;
    std::optional<double> cornerRadiusBR;
    qint64 polygonSides = 6;
    qint64 starPoints = 5;
    double starInnerRadius = 0.45;
    QList<PathPoint> pathPoints;

    bool operator==(const ShapeClipStyle&) const = default;

    static ShapeClipStyle fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    // The style of a new shape of a kind.
    static ShapeClipStyle solid(Kind kind);
    // Switches the kind and fixes fill and stroke to suit it.
    void applyKind(Kind newKind);
    // Rectangles are the kinds whose corners can be rounded.
    static bool supportsCornerRadius(Kind kind) { return kind == Kind::rectangle || kind == Kind::roundedRectangle; }
    // The kind as the editor names it: "Rectangle" for both rectangles, "Pen" for a path.
    static QString kindDisplayName(Kind kind);
    bool shouldFill() const;

    // The outline of this style in a rectangle (y down; the minimum y edge is the top).
    QPainterPath cgPath(const QRectF& rect) const;
    // A path through points: box units are mapped into `rect`, other points taken as they are.
    static QPainterPath path(const QList<PathPoint>& points, const QRectF& rect, bool close);
    static std::optional<ContentBounds> sampledContentBounds(const QList<PathPoint>& points);
    // The outline of a path clip as a polyline in canvas points; empty for other kinds.
    QList<QPointF> canvasPolyline(const LayerTransform& transform, const QSizeF& canvasSize) const;

    // At least three points whose first and last lie closer than 0.002.
    static bool isClosed(const QList<PathPoint>& points);
    static const QList<Kind>& creationCases();

    // Editing the points of a free path (ShapeClipStylePathEditing.cpp). Coordinates are the
    // points' own units (box units for path shapes); the last point of a closed list of more
    // than three only repeats the first and is not editable.
    struct PathInsert {
        qsizetype insertIndex = 0; // the new point's index afterwards
        PathPoint newPoint;
        std::optional<PathTangent> previousHandleOut; // absent: leave the point before alone
        std::optional<PathTangent> nextHandleIn; // absent: leave the point after alone

        void apply(QList<PathPoint>& points) const;
        bool operator==(const PathInsert&) const = default;
    };
    // The editable vertex nearest to the point when closer than the threshold (lower index
    // on ties).
    static std::optional<qsizetype> nearestVertexIndex(
        const QPointF& point, const QList<PathPoint>& points, double threshold);
    // Corner to smooth (tangent a sixth of the neighbours' chord) or smooth to corner.
    static std::optional<QList<PathPoint>> togglingSmooth(qsizetype index, const QList<PathPoint>& points);
    // A point on the segment nearest to the location, within 0.12 and away from its ends; a
    // curve is split so that its shape stays.
    static std::optional<PathInsert> insertPoint(const QPointF& onSegmentNear, const QList<PathPoint>& points);
    static std::optional<PathInsert> insertOnLongestSegment(const QList<PathPoint>& points);
    // The points a user sees and edits: a closed list of four or more without its closing
    // copy; a list of three always counts three.
    static qsizetype editablePointCount(const QList<PathPoint>& points);
    // The list without the editable point at `index`, a closed path kept closed (its last
    // point again a copy of its first); none for an index outside the editable points, for
    // fewer than three editable points, or when fewer than two distinct points would remain.
    static std::optional<QList<PathPoint>> removingPoint(qsizetype index, const QList<PathPoint>& points);
};

// Walks a path into a polyline; curves are sampled by the straight distance to their end.
// Non-finite points are skipped and samples per curve are capped, so values from a file
// cannot make the work explode.
QList<QPointF> flattenPath(const QPainterPath& path, double step);

// The tangent arc of an HTML canvas `arcTo`: a line from the current point to the first
// tangent point, then an arc of `radius` tangent to (current -> corner) and (corner -> next).
void addTangentArc(QPainterPath& path, const QPointF& corner, const QPointF& next, double radius);

template <> struct EnumNames<ShapeClipStyle::Kind> {
    static constexpr std::string_view typeName = "ShapeClipStyle.Kind";
    static constexpr EnumCase<ShapeClipStyle::Kind> cases[] = {
        { ShapeClipStyle::Kind::rectangle, "rectangle" },
        { ShapeClipStyle::Kind::roundedRectangle, "roundedRectangle" },
        { ShapeClipStyle::Kind::ellipse, "ellipse" },
        { ShapeClipStyle::Kind::circle, "circle" },
        { ShapeClipStyle::Kind::line, "line" },
        { ShapeClipStyle::Kind::arrow, "arrow" },
        { ShapeClipStyle::Kind::polygon, "polygon" },
        { ShapeClipStyle::Kind::star, "star" },
        { ShapeClipStyle::Kind::path, "path" },
    };
};

template <> struct EnumNames<ShapeClipStyle::StrokeAlignment> {
    static constexpr std::string_view typeName = "ShapeClipStyle.StrokeAlignment";
    static constexpr EnumCase<ShapeClipStyle::StrokeAlignment> cases[] = {
        { ShapeClipStyle::StrokeAlignment::center, "center" },
        { ShapeClipStyle::StrokeAlignment::inside, "inside" },
        { ShapeClipStyle::StrokeAlignment::outside, "outside" },
    };
};

template <> struct EnumNames<ShapeClipStyle::StrokeJoin> {
    static constexpr std::string_view typeName = "ShapeClipStyle.StrokeJoin";
    static constexpr EnumCase<ShapeClipStyle::StrokeJoin> cases[] = {
        { ShapeClipStyle::StrokeJoin::round, "round" },
        { ShapeClipStyle::StrokeJoin::sharp, "sharp" },
    };
};

} // namespace velotrine
