#include "Core/Models/InteractionEvent.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <QHashFunctions>

namespace velotrine {

namespace {

size_t hashOptional(const std::optional<QString>& text, size_t seed)
{
    return text ? qHashMulti(seed, true, *text) : qHashMulti(seed, false);
}

} // namespace

InteractionEvent InteractionEvent::fromJson(const JsonReader& reader)
{
    InteractionEvent event;
    // A new id only when the stored one is missing: making one costs a system call.
    const auto storedId = reader.optionalUuid("id");
    event.id = storedId ? *storedId : makeUuid();
    event.time = reader.require<MediaTime>("time");
    event.kind = reader.requireEnum<InteractionEventKind>("kind");
    event.x = reader.requireDouble("x");
    event.y = reader.requireDouble("y");
    event.deltaX = reader.doubleOr("deltaX", 0);
    event.deltaY = reader.doubleOr("deltaY", 0);
    event.isVisible = reader.boolOr("isVisible", true);
    event.cursorKind = reader.enumOr("cursorKind", CursorKind::arrow);
    event.keyLabel = reader.optionalString("keyLabel");
    event.cursorSpriteID = reader.optionalString("cursorSpriteID");
    return event;
}

void InteractionEvent::writeJson(JsonWriter& writer) const
{
    writer.set("cursorKind", cursorKind);
    writer.setOptional("cursorSpriteID", cursorSpriteID);
    writer.set("deltaX", deltaX);
    writer.set("deltaY", deltaY);
    writer.set("id", id);
    writer.set("isVisible", isVisible);
    writer.setOptional("keyLabel", keyLabel);
    writer.set("kind", kind);
    writer.set("time", time);
    writer.set("x", x);
    writer.set("y", y);
}

QJsonObject InteractionEvent::toJson() const { return jsonObjectOf(*this); }

size_t qHash(const InteractionEvent& event, size_t seed)
{
    seed = qHashMulti(seed, event.id, event.time, int(event.kind), event.x, event.y, event.deltaX, event.deltaY,
        event.isVisible, int(event.cursorKind));
    seed = hashOptional(event.keyLabel, seed);
    return hashOptional(event.cursorSpriteID, seed);
}

} // namespace velotrine
