#include "Core/Models/InteractionTrack.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <QHashFunctions>

namespace velotrine {

InteractionTrack InteractionTrack::fromJson(const JsonReader& reader)
{
    InteractionTrack track;
    track.events = reader.listOr<InteractionEvent>("events");
    track.captureWidth = reader.intOr<int>("captureWidth", 0);
    track.captureHeight = reader.intOr<int>("captureHeight", 0);
    track.cursorSprites = reader.listOr<CapturedCursor>("cursorSprites");
    track.cursorInPicture = reader.boolOr("cursorInPicture", false);
    return track;
}

void InteractionTrack::writeJson(JsonWriter& writer) const
{
    writer.set("captureHeight", captureHeight);
    writer.set("captureWidth", captureWidth);
    // Only where true, so that every other project's file stays as it was.
    if (cursorInPicture)
        writer.set("cursorInPicture", true);
    writer.set("cursorSprites", cursorSprites);
    writer.set("events", events);
}

QJsonObject InteractionTrack::toJson() const { return jsonObjectOf(*this); }

size_t qHash(const InteractionTrack& track, size_t seed)
{
    seed = qHashRange(track.events.cbegin(), track.events.cend(), seed);
    seed = qHashMulti(seed, track.captureWidth, track.captureHeight, track.cursorInPicture);
    return qHashRange(track.cursorSprites.cbegin(), track.cursorSprites.cend(), seed);
}

} // namespace velotrine
