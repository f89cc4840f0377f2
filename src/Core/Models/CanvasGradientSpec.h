#pragma once

#include "Core/Utilities/EnumNames.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

namespace velotrine {

class JsonReader;
class JsonWriter;

// One colour stop of a linear or radial gradient; `location` is kept within 0...1.
struct CanvasGradientStop {
    QUuid id;
    QString colorHex;
    double location = 0;

    CanvasGradientStop() = default;
    // Clamps the location into 0...1 (NaN as 0); a null id gets a fresh one.
    CanvasGradientStop(QString colorHex, double location, QUuid id = {});

    static CanvasGradientStop fromJson(const JsonReader& reader); // colorHex, location required
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const CanvasGradientStop&) const = default;
};

// One soft colour blob of a mesh. Positions are fractions of the canvas, radius relative to
// the canvas's longer side, intensity the blob's opacity at its centre.
struct CanvasMeshPoint {
    static constexpr double kMinRadius = 0.18;
    static constexpr double kMaxRadius = 1.6;
    static constexpr double kMinIntensity = 0.05;

    QUuid id;
    QString colorHex;
    double x = 0;
    double y = 0;
    double radius = 0.7;
    double intensity = 0.9;

    CanvasMeshPoint() = default;
    // Clamps every number into its range (NaN as the lower bound); a null id gets a fresh one.
    CanvasMeshPoint(QString colorHex, double x, double y, double radius, double intensity, QUuid id = {});

    static CanvasMeshPoint fromJson(const JsonReader& reader); // colorHex, x, y required
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const CanvasMeshPoint&) const = default;
};

// The gradient or mesh background of the canvas. Positions are fractions of the canvas
// measured from the left and top edges. Drawing lives in Render/Backgrounds/CanvasGradientPainter.
struct CanvasGradientSpec {
    enum class Kind { mesh, linear, radial };

    Kind kind = Kind::mesh;
    double angle = 135; // degrees; 0 runs left to right, 90 bottom to top
    QList<CanvasGradientStop> stops; // in any order: readers sort them
    QList<CanvasMeshPoint> meshPoints; // drawn in order, later over earlier
    QString meshBaseHex = QStringLiteral("#1A1410");
    double grain = 0.35; // 0...1
    // The preset the spec came from; adding a stop or a blob clears it.
    std::optional<QString> presetID;

    // Stops by location, ascending; equal locations keep their stored order.
    QList<CanvasGradientStop> sortedStops() const;
    // A mesh without blobs gets them from its stops (or two stock blobs without stops).
    void ensureMeshFromStops();
    void clampLocations();
    // The stops as the on-screen views take them: sorted, colours read by the view reader,
    // stops whose colour does not read left out.
    QList<std::pair<QColor, double>> viewStops() const;
    // "#RRGGBB" of the gradient at a location, or a stop's own string at and beyond the ends.
    QString interpolatedHex(double location) const;
    void addStop(double location);
    void addMeshPoint(double x, double y);

    // The background of a canvas stored with only two gradient colours.
    static CanvasGradientSpec fromLegacy(const QString& startHex, const QString& endHex);
    // The canvas's default gradient, built once.
    static const CanvasGradientSpec& defaultMidnight();

    static CanvasGradientSpec fromJson(const JsonReader& reader); // every key optional
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const CanvasGradientSpec&) const = default;
};

template <> struct EnumNames<CanvasGradientSpec::Kind> {
    static constexpr std::string_view typeName = "Kind";
    static constexpr EnumCase<CanvasGradientSpec::Kind> cases[] = {
        { CanvasGradientSpec::Kind::mesh, "mesh" },
        { CanvasGradientSpec::Kind::linear, "linear" },
        { CanvasGradientSpec::Kind::radial, "radial" },
    };
};

size_t qHash(const CanvasGradientStop& stop, size_t seed = 0);
size_t qHash(const CanvasMeshPoint& point, size_t seed = 0);
size_t qHash(const CanvasGradientSpec& spec, size_t seed = 0);

} // namespace velotrine
