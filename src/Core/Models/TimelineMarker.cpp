#include "Core/Models/TimelineMarker.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"
#include "Core/Utilities/Uuid.h"

namespace velotrine {

TimelineMarker TimelineMarker::fromJson(const JsonReader& reader)
{
    TimelineMarker marker;
    // A new id only when the stored one is missing: making one costs a system call.
    const auto storedId = reader.optionalUuid("id");
    marker.id = storedId ? *storedId : makeUuid();
    marker.time = reader.require<MediaTime>("time");
    marker.label = reader.stringOr("label", marker.label);
    marker.colorHex = reader.stringOr("colorHex", marker.colorHex);
    marker.kind = reader.enumOr("kind", marker.kind);
    marker.endTime = reader.optional<MediaTime>("endTime");
    marker.notes = reader.stringOr("notes", QString());
    return marker;
}

void TimelineMarker::writeJson(JsonWriter& writer) const
{
    writer.set("colorHex", colorHex);
    writer.setOptional("endTime", endTime);
    writer.set("id", id);
    writer.set("kind", kind);
    writer.set("label", label);
    if (!notes.isEmpty())
        writer.set("notes", notes);
    writer.set("time", time);
}

QJsonObject TimelineMarker::toJson() const { return jsonObjectOf(*this); }

const QStringList& TimelineMarker::colorPalette()
{
    static const QStringList kPalette { QStringLiteral("#3B82F6"), QStringLiteral("#EF4444"), QStringLiteral("#F59E0B"),
        QStringLiteral("#22C55E"), QStringLiteral("#8B5CF6"), QStringLiteral("#EC4899"), QStringLiteral("#06B6D4"),
        QStringLiteral("#64748B") };
    return kPalette;
}

QString displayName(TimelineMarker::Kind kind)
{
    switch (kind) {
    case TimelineMarker::Kind::chapter:
        return QStringLiteral("Chapter");
    case TimelineMarker::Kind::note:
        return QStringLiteral("Note");
    case TimelineMarker::Kind::todo:
        return QStringLiteral("To-do");
    }
    return {};
}

} // namespace velotrine
