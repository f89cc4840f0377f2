#pragma once

#include "Core/Utilities/EnumNames.h"

#include <QJsonObject>
#include <QList>
#include <QUuid>

namespace velotrine {

class JsonReader;
class JsonWriter;

// One guide line of the canvas: a vertical line sits at a fraction of the canvas width, a
// horizontal one at a fraction of its height, 0 at the left or top edge.
struct CanvasGuide {
    enum class Orientation { vertical, horizontal };

    QUuid id;
    Orientation orientation = Orientation::vertical;
    double position = 0;

    // Guide sets offered by the canvas inspector; each call makes new ids.
    static QList<CanvasGuide> thirdsAndCenter();
    static QList<CanvasGuide> centerOnly();

    static CanvasGuide fromJson(const JsonReader& reader); // all three keys required
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const CanvasGuide&) const = default;
};

template <> struct EnumNames<CanvasGuide::Orientation> {
    static constexpr std::string_view typeName = "Orientation";
    static constexpr EnumCase<CanvasGuide::Orientation> cases[] = {
        { CanvasGuide::Orientation::vertical, "vertical" },
        { CanvasGuide::Orientation::horizontal, "horizontal" },
    };
};

size_t qHash(const CanvasGuide& guide, size_t seed = 0);

} // namespace velotrine
