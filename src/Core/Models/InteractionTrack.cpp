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
    return track;
}

QJsonObject InteractionTrack::toJson() const
{
    JsonWriter writer;
    writer.set("events", events);
    writer.set("captureWidth", captureWidth);
    writer.set("captureHeight", captureHeight);
    writer.set("cursorSprites", cursorSprites);
    return writer.take();
}

size_t qHash(const InteractionTrack& track, size_t seed)
{
    seed = qHashRange(track.events.cbegin(), track.events.cend(), seed);
    seed = qHashMulti(seed, track.captureWidth, track.captureHeight);
    return qHashRange(track.cursorSprites.cbegin(), track.cursorSprites.cend(), seed);
}

} // namespace velotrine
