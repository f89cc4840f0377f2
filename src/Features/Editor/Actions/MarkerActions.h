#pragma once

#include "Core/Models/TimelineMarker.h"

#include <QList>

#include <optional>

namespace velotrine {

class EditorController;

// Bookmarks added at the playhead or over the play area, and the jumps between them. Adding
// goes through AppState::perform; jumping changes only the editor's state. Main thread.
class MarkerActions {
public:
    explicit MarkerActions(EditorController& controller);

    void addMarkerAtPlayhead();
    // A range over the raw play area when it is longer than kMinimumRange, else a point.
    void addRangeMarkerFromPlayArea();
    // Negative: the previous bookmark, else the next; both wrap around.
    void jumpToAdjacentMarker(int direction);

    // A new bookmark when `existing` bookmarks are present: numbered after them and
    // coloured by the palette in turn.
    static TimelineMarker pointMarker(double time, qsizetype existing);
    static TimelineMarker rangeMarker(double start, double end, qsizetype existing);
    // The index (into `markers`, as stored) of the bookmark a jump from `playhead` reaches,
    // passing over those within kJumpMargin; none without bookmarks.
    static std::optional<qsizetype> adjacentMarker(
        const QList<TimelineMarker>& markers, double playhead, int direction);

    static constexpr double kMinimumRange = 0.05;
    static constexpr double kJumpMargin = 0.02;

private:
    void pauseAndFocus();

    EditorController& m_controller;
};

} // namespace velotrine
