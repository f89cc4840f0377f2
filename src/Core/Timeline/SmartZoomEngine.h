#pragma once

#include "Core/Models/InteractionTrack.h"
#include "Core/Models/SmartZoomSettings.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TimelineDocument.h"
#include "Core/Models/ZoomBlock.h"

#include <QList>

#include <optional>
#include <utility>

namespace velotrine {

// Smart zoom: zoom blocks generated from a recording's clicks, double clicks and drag ends.
// Nearby actions are clustered in time and space, neighbouring clusters merged, each cluster
// becomes one automatic block aimed at its last action, and the blocks are fitted into the
// screen picture's span on the timeline. The caller (the generate-smart-zoom command)
// replaces the automatic blocks with the result and resolves overlaps with manual ones.
//
// A value without state; every operation is pure and may run on any thread. Linear in the
// events apart from two sorts.
class SmartZoomEngine {
public:
    // One group of nearby actions; times on the timeline, positions normalised to the capture.
    struct Cluster {
        QList<InteractionEvent> events; // in time order
        double centroidX = 0.5;
        double centroidY = 0.5;
        double start = 0; // time of the first event
        double end = 0; // time of the last event
    };

    // The tuning of one preset (seconds; distances as fractions of the capture).
    struct Tuning {
        double strengthBase; // strength of a single-click cluster at zoomStrength 0.52
        double minimumLength; // shortest block made from a cluster
        double timeWindow; // consecutive actions at most this far apart share a cluster...
        double distance; // ...when also at most this far apart on the screen
        double minimumGap; // the gap scale for merging clusters and blocks
        double maximumLength; // longest block made from a cluster
    };
    static Tuning tuning(SmartZoomPreset preset);

    // Blocks in start order, possibly none, each with a new id. Events are mapped to the
    // timeline through the main screen clips (an event no clip shows is dropped); without
    // clips recording time is timeline time.
    QList<ZoomBlock> generate(
        const InteractionTrack& track, const SmartZoomSettings& settings, const QList<TimelineClip>& screenClips) const;

    // The timeline span of the screen picture: the main screen clips, else any clips of the
    // screen track; nothing without clips or for a span of 0.05 s or less.
    static std::optional<std::pair<double, double>> pictureSpan(const QList<TimelineClip>& clips);
    // Where zoom blocks must end: the end of the picture span over the clips that show or
    // sound (hidden clips and muted or silent audio left out), else the timeline's duration.
    static double zoomTimelineEnd(const TimelineDocument& timeline);

    // The steps of generate, exposed for tests. `events` are normalised, on the timeline and
    // in time order.
    static QList<Cluster> cluster(
        const QList<InteractionEvent>& events, double spatialThreshold, double temporalThreshold);
    static QList<Cluster> coalesceClusters(QList<Cluster> clusters, double minimumGap);
    static std::optional<ZoomBlock> makeZoom(const Cluster& cluster, const SmartZoomSettings& settings);
    static QList<ZoomBlock> coalesceZooms(QList<ZoomBlock> zooms, double minimumGap);
};

} // namespace velotrine
