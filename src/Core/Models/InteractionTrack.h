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
// - `cursorInPicture`: the desktop drew the pointer into the recorded picture (it offered no
//   other way), so no cursor is drawn over it and its look cannot be changed.
//
// The lists are Qt implicitly shared containers: copying a track (a project is copied for
// every edit) costs a reference count, and comparing two copies of the same list is O(1).

#include "Core/Models/CapturedCursor.h"
#include "Core/Models/CursorEnhancement.h"
#include "Core/Models/InteractionEvent.h"
#include "Core/Models/TimelineClip.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPointF>

#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;
struct KeyDisplaySettings;

// JSON: every key is written; every key may be missing on reading (empty lists, size 0). A
// failure inside any event or sprite fails the whole track.
struct InteractionTrack {
    QList<InteractionEvent> events;
    int captureWidth = 0; // pixels
    int captureHeight = 0; // pixels
    QList<CapturedCursor> cursorSprites;
    bool cursorInPicture = false; // JSON: written only when true

    // The enhanced cursor to draw at one timeline time.
    struct CursorSample {
        double x = 0; // the hot spot, fractions of the capture, y down
        double y = 0;
        CursorKind kind = CursorKind::arrow;
        double clickFlash = 0; // 1 as the probe reaches a click, 0 after 0.22 s; may exceed 1 slightly
        double opacity = 1; // below 1 while idle or scroll hiding applies
        double clickX = 0; // the click the flash belongs to (or the anchor event without one)
        double clickY = 0;
        std::optional<QByteArray> spritePNG; // the captured pointer image, when one is known
        double spriteHotSpotUnitX = 0.08; // fractions of the image size
        double spriteHotSpotUnitY = 0.04;
        bool operator==(const CursorSample&) const = default;
    };

    // An event's position as fractions of the capture, each clamped to 0…1: as stored when
    // both coordinates lie within -0.05…1.5, else pixels divided by the capture size (a side
    // below 2 counts as 1).
    QPointF normalizedPosition(const InteractionEvent& event) const;

    // The cursor at a timeline time: the smoothed pointer position 0.08 s ahead, its shape,
    // the click flash and the idle and scroll hiding of `settings`. `screenClips` are the
    // timeline's clips (the main screen clips are picked; an empty list maps nothing).
    // Nothing when no event can anchor the cursor. Called for every previewed and exported
    // frame, on any thread: lookups are binary searches and short walks over tables built once per track
    // (see InteractionTrackIndex.h), with results identical to walking the events.
    std::optional<CursorSample> cursorSample(
        double timelineSeconds, const CursorEnhancement& settings, const QList<TimelineClip>& screenClips) const;

    // The pointer position, fractions of the capture, that a zoom block following the cursor
    // aims at: the pointer path 0.08 s ahead, smoothed by max(smoothing, minimumSmoothing),
    // optionally kept within 0.02 of the current segment's box. Nothing without pointer
    // events. Same threading and cost as cursorSample.
    std::optional<QPointF> followFocusPosition(double timelineSeconds, const QList<TimelineClip>& screenClips,
        double smoothing, double minimumSmoothing, bool constrainToSegment) const;

    // Key presses as chips (InteractionTrackKeyChips.cpp). A key event counts when it is a
    // `keyActivity` with a non-empty label; nothing else is looked at. Each press is one chip.
    struct KeyChipSample {
        QUuid id; // of the key event
        QString label;
        double opacity = 1; // 0...1, for the fade-out
        double age = 0; // seconds since the press in recording time, -0.02 up to the hold
        bool operator==(const KeyChipSample&) const = default;
    };
    struct MappedKeyChip {
        QUuid id; // of the key event; the timeline selects and deletes presses by it
        QString label;
        double timelineTime = 0; // seconds
        bool operator==(const MappedKeyChip&) const = default;
    };
    // The chips shown at a timeline time, oldest first: presses from 0.02 s after the time
    // back to the hold (at least 0.25 s), at most maxVisible (1...8), fading over the last 35 %
    // of the hold. With no screen clips the timeline time is the recording time. Runs for
    // every displayed and exported frame: found by binary search once the presses are known
    // to be in time order. Any thread.
    QList<KeyChipSample> keyDisplaySamples(
        double timelineSeconds, const KeyDisplaySettings& settings, const QList<TimelineClip>& screenClips) const;
    // Every press placed on the timeline in time order (equal times in recorded order);
    // presses cut out of the edit, and all presses when there are no screen clips, are left out.
    QList<MappedKeyChip> mappedKeyChips(const QList<TimelineClip>& screenClips) const;
    bool hasRecordedKeyShortcuts() const;

    static InteractionTrack fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const InteractionTrack&) const = default;
};

size_t qHash(const InteractionTrack& track, size_t seed = 0);

} // namespace velotrine
