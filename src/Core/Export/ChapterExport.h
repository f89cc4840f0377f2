#pragma once

#include "Core/Models/TimelineMarker.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velotrine {

// Chapter files written beside an exported movie from the timeline's markers: a chapter
// list as video-sharing sites read it from a description, and a WebVTT chapter track.
// Labels are written on one line (see singleLineText); the WebVTT track also escapes
// &, < and > as cue text must, which keeps "-->" out of a cue. Pure functions, any thread,
// except writeSidecars.
class ChapterExport {
public:
    // The markers whose label is not blank, any kind, sorted by time (stable); unchanged.
    static QList<TimelineMarker> exportableMarkers(const QList<TimelineMarker>& markers);

    // "Chapters", then "m:ss label" (or "h:mm:ss label" from an hour on) per marker, joined
    // by line feeds without a final one; empty without exportable markers. The video
    // length does not change the text.
    static QString youtubeDescription(const QList<TimelineMarker>& markers, double videoDurationSeconds);

    // "hh:mm:ss.mmm" of the seconds rounded to whole milliseconds (halves away from zero).
    static QString vttTimestamp(double seconds);

    // "WEBVTT" and a cue per marker. A cue runs from max(time, 0) to the marker's end time
    // when that is more than 0.05 s after its time, else to the next marker, else (the
    // last) to the video's end when it starts before it or 5 s on; at least 0.25 s long.
    static QString webVTT(const QList<TimelineMarker>& markers, double videoDurationSeconds);

    // Writes "<movie without extension>.chapters.txt" and ".chapters.vtt" atomically in
    // UTF-8 and returns their paths, the text file first; nothing (and an empty list)
    // without exportable markers. A write failure throws VelotrineError::exportFailed
    // naming the file; the text file stays when only the track fails. Any thread.
    static QStringList writeSidecars(
        const QList<TimelineMarker>& markers, double videoDurationSeconds, const QString& moviePath);
};

} // namespace velotrine
