#pragma once

#include "Core/Models/MediaTime.h"
#include "Core/Utilities/EnumNames.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;

// A chapter, note or to-do at a point or over a stretch of the timeline. Only "time" is
// required when read; a missing id gets a fresh one. Nothing is validated or clamped.
struct TimelineMarker {
    enum class Kind { chapter, note, todo };

    QUuid id;
    MediaTime time; // the start, for a stretch
    QString label = QStringLiteral("Marker");
    QString colorHex = QStringLiteral("#3B82F6");
    Kind kind = Kind::chapter;
    std::optional<MediaTime> endTime; // absent for a point marker
    QString notes;

    // The colours a bookmark can be given, in the order they are offered.
    static const QStringList& colorPalette();

    static TimelineMarker fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const TimelineMarker&) const = default;
};

template <> struct EnumNames<TimelineMarker::Kind> {
    static constexpr std::string_view typeName = "Kind";
    static constexpr EnumCase<TimelineMarker::Kind> cases[] = {
        { TimelineMarker::Kind::chapter, "chapter" },
        { TimelineMarker::Kind::note, "note" },
        { TimelineMarker::Kind::todo, "todo" },
    };
};

// "Chapter", "Note", "To-do".
QString displayName(TimelineMarker::Kind kind);

} // namespace velotrine
