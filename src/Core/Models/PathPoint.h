#pragma once

#include <QJsonObject>

#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;

// A tangent handle as an offset from its vertex, in the vertex's units.
struct PathTangent {
    double dx = 0;
    double dy = 0;

    static PathTangent fromJson(const JsonReader& reader); // both keys required
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const PathTangent&) const = default;
};

// A vertex of a shape or mask path. A missing handle makes that side a corner.
struct PathPoint {
    double x = 0;
    double y = 0;
    std::optional<PathTangent> handleIn; // side arriving at the vertex
    std::optional<PathTangent> handleOut; // side leaving it

    static PathPoint fromJson(const JsonReader& reader); // "x" and "y" required
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const PathPoint&) const = default;
};

} // namespace velotrine
