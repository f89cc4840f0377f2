#pragma once

#include "Core/Media/Composition.h"
#include "Core/Media/MediaProbe.h"
#include "Core/Media/VideoFrameOrientation.h"
#include "Core/Models/ExportSettings.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TimelineDocument.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <stop_token>

namespace velotrine {

struct VelotrineProject;

// The picture half of a video export's composition: the screen video (or the canvas plate)
// and the overlay videos, with their orientations.
struct ExportComposition {
    Composition composition;
    QString sourcePath; // the screen recording, its proxy, or the canvas plate
    int screenTrackId = 0;
    CompositionTicks screenDuration = 0;
    QHash<QUuid, int> overlayTrackIds;
    VideoFrameOrientation::Affine screenOrientation;
    QHash<QString, VideoFrameOrientation::Affine> overlayOrientations; // by media relative path
    QList<TimelineClip> screenClips; // main screen lane, by start (equal starts in timeline order)
};

// Builds it on the export's worker; probes and plate writing block.
namespace ExportCompositionSource {

// The package's canvas plate, "Cache/canvas-plate.mp4".
QString canvasPlatePath(const QString& packageURL);

// The file the export reads as its screen video: for a project without a screen recording a
// canvas plate written now (max(0.25, the timeline, the range's end) long, the canvas size
// and colour, the export frame rate); else the recording or its proxy (the proxy first for
// web exports of stored sizes up to 800). Throws the plate's and the resolution's errors.
QString sourceVideo(const VelotrineProject& project, const QString& packageURL, const ExportSettings& settings,
    std::stop_token stop = {});

// Lays the source's screen track (fallback duration max(0.25, timeline, source, range end))
// and the visible overlay videos; an empty source path lays the overlays only (a still of a
// project without a recording needs no plate). Throws VelotrineError::exportFailed "No video
// track" when the source has none, and the builder's errors.
ExportComposition compose(const VelotrineProject& project, const QString& packageURL, const QString& sourcePath,
    const ExportSettings& settings, const MediaProbe& probe);

// The clips of a timeline that are not hidden, in timeline order.
QList<TimelineClip> visibleClips(const TimelineDocument& timeline);

// The main screen lane: screen track, layer 0, not groups, by start (stable).
QList<TimelineClip> mainScreenClipsByStart(const QList<TimelineClip>& clips);

VideoFrameOrientation::Affine orientationOf(const MediaTrack& track);

} // namespace ExportCompositionSource

} // namespace velotrine
