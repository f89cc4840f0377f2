#pragma once

#include <QSize>
#include <QString>
#include <QTransform>

#include <optional>
#include <vector>

namespace velotrine {

enum class MediaTrackKind { video, audio, other };

// One stream of a probed file. Times are seconds on the stream's own timeline, which is
// also the timeline of source ranges in a Composition.
struct MediaTrack {
    int streamIndex = -1;
    MediaTrackKind kind = MediaTrackKind::other;
    QString codecName;
    quint32 codecTag = 0; // the container's four-character code, first character lowest
    double startSeconds = 0;
    double durationSeconds = 0;
    // Video only.
    QSize naturalSize; // coded picture size, before the preferred transform
    double frameRate = 0; // nominal frames per second, 0 when unknown
    QTransform preferredTransform; // the display matrix as stored: natural -> display, y down
    // Audio only.
    int sampleRate = 0;
    int channelCount = 0;

    double endSeconds() const { return startSeconds + durationSeconds; }
    // Size on screen: the natural size through the preferred transform (rotations swap it).
    QSize displaySize() const;
    bool operator==(const MediaTrack&) const = default;
};

// What a probe learns about one media file without decoding it.
struct MediaAsset {
    QString path;
    double durationSeconds = 0; // the container's duration, else the longest track's end
    std::vector<MediaTrack> tracks;

    // The first track of a kind in stream order, the one the composition builder uses.
    const MediaTrack* firstTrack(MediaTrackKind kind) const;
    bool operator==(const MediaAsset&) const = default;
};

} // namespace velotrine
