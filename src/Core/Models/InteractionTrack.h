#pragma once

// The recorded input of one recording: every event in the order recorded, the capture size
// and the distinct pointer images. Stored as the project's `interactions` and, as a copy that
// is never read back, in the package's Cache/interactions.json.
//
// Rules every reader relies on:
// - `events` stay in recording order (non-decreasing time); nothing sorts them, and samplers
//   take "the last event before t" by position in the list.
// - Positions are normally fractions of the captured area, (0, 0) top-left, (1, 1)
//   bottom-right. A track recorded without a capture area holds pixels instead; a position
//   whose x and y both lie within -0.05…1.5 (inclusive) is read as normalised, any other as
//   pixels to divide by captureWidth / captureHeight.
// - A `cursorSpriteID` names one entry of `cursorSprites`; an id without an entry is allowed
//   and ignored. Event ids are unique within a track.
//
// The lists are Qt implicitly shared containers: copying a track (a project is copied for
// every edit) costs a reference count, and comparing two copies of the same list is O(1).

#include "Core/Models/CapturedCursor.h"
#include "Core/Models/InteractionEvent.h"

#include <QJsonObject>
#include <QList>

namespace velotrine {

class JsonReader;

// JSON: every key is written; every key may be missing on reading (empty lists, size 0). A
// failure inside any event or sprite fails the whole track.
struct InteractionTrack {
    QList<InteractionEvent> events;
    int captureWidth = 0; // pixels
    int captureHeight = 0; // pixels
    QList<CapturedCursor> cursorSprites;

    static InteractionTrack fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    bool operator==(const InteractionTrack&) const = default;
};

size_t qHash(const InteractionTrack& track, size_t seed = 0);

} // namespace velotrine
