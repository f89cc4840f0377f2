#pragma once

#include "Core/Media/VideoFrameOrientation.h"
#include "Core/Models/CanvasSettings.h"
#include "Core/Models/CursorEnhancement.h"
#include "Core/Models/ExportSettings.h"
#include "Core/Models/InteractionTrack.h"
#include "Core/Models/KeyDisplaySettings.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TrackKind.h"
#include "Core/Models/TransitionRef.h"
#include "Core/Models/WebcamLayout.h"
#include "Core/Models/ZoomBlock.h"
#include "Render/Frame/ClipPositions.h"
#include "Render/Frame/ExportRenderItems.h"

#include <QHash>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

struct VelotrineProject;

// The frozen render state of one export: every frame of a video export (and every still
// render) is drawn from this value instead of the project. `make` selects, sorts and flattens
// the clips once and computes the quality-dependent tuning; the per-frame work only tests
// times against these lists. Nothing changes a snapshot after `make`; frames read it from any
// number of threads at once.
//
// Orders: "timeline order" is the stored order of the timeline's clips; "layer order" sorts
// them by ascending layerIndex, stable.
struct ExportRenderSnapshot {
    QSizeF renderSize; // output pixels
    CanvasSettings canvas;
    QList<ZoomBlock> zooms; // the active zooms: none while the zoom track is hidden
    CursorEnhancement cursor;
    InteractionTrack interactions;
    QList<TimelineClip> screenClips; // screen track, layer 0, not groups, not hidden; timeline order
    int sourceTrackID = 0; // composition track of the screen video; 0: none
    QList<OverlayExportItem> overlays; // image overlays, layer order
    QList<CameraExportItem> cameraOverlays; // webcam clips, timeline order
    QList<CameraExportItem> videoOverlays; // video pictures, layer order
    QList<TextExportItem> textOverlays; // layer order
    QList<ShapeExportItem> shapeOverlays; // layer order
    QList<TransitionRef> transitions;
    WebcamLayout webcam;
    KeyDisplaySettings keyDisplay; // not visible while the key display track is hidden
    std::optional<QString> packageURL; // the package folder; always set by make
    QList<TrackKind> visualStackOrder; // front first; renderers draw from the last
    std::optional<QString> backgroundMediaRelativePath; // outside input, resolved before use
    double backgroundMediaDuration = 0; // seconds; 0 when none
    QHash<QUuid, QString> mediaRelativePaths; // the first entry wins for a repeated id
    QSizeF captureAspect; // the screen capture's pixel size
    double zoomFollowStrength = 0.38; // 0.15...1
    double zoomPanSpeed = 0.38;
    double zoomSafeZoneFraction = 0.4;
    VideoFrameOrientation::Affine screenPreferredTransform;
    bool skipLanczosDownscale = true; // all but lossless
    double sampleFrameRate = 30; // 12...120
    double maxSourceEdge = 1920; // pixels, the longest edge source pictures are prepared at
    bool drawCursorOverlay = true;
    bool reuseStaticFreezeFrames = true; // all but lossless
    ExportSettings::QualityProfile exportQuality = ExportSettings::QualityProfile::balanced;
    QList<TimelineClip> timelineClips; // every clip, timeline order (groups, visibility)
    ClipPositions clipPositions; // of timelineClips and the item lists, set by make
    bool operator==(const ExportRenderSnapshot&) const = default;

    // The first clip with the id in timelineClips, or null.
    const TimelineClip* findClip(const QUuid& id) const { return clipPositions.find(id, timelineClips); }
    // The group rules' lookups of timelineClips (CompoundLayer::ClipLookups), for as long as
    // the snapshot lives.
    CompoundLayer::ClipLookups clipLookups() const { return clipPositions.lookups(timelineClips); }

    // Never fails and reads no media. `overlayTrackIDs` maps clip ids whose video lies in the
    // composition to their tracks; `overlayPreferredTransforms` is keyed by relative path.
    static ExportRenderSnapshot make(const VelotrineProject& project, const QString& packageURL,
        const QSizeF& renderSize, int sourceTrackID, const VideoFrameOrientation::Affine& screenPreferredTransform,
        const QHash<QUuid, int>& overlayTrackIDs,
        const QHash<QString, VideoFrameOrientation::Affine>& overlayPreferredTransforms,
        ExportSettings::QualityProfile quality, double frameRate);

    // This snapshot with the clips at `changed` replaced by those of `clips`, a list of the same
    // ids in the same places, equal to timelineClips elsewhere: what make gives for the project
    // with those clips. None when a change may move a clip between lists, layers or groups, or
    // touches the screen or webcam clips (make again then).
    std::optional<ExportRenderSnapshot> withClipsChanged(
        const QList<TimelineClip>& clips, const QList<qsizetype>& changed) const;

    // The longest source edge for an export: max(floor, factor x long edge); floor 640 for
    // web, else 720; factor 1 without zooms, 1.25 for web, else the strongest zoom's
    // 1 + 1.35 max(strength, 0.05) clamped to 1.15...1.85.
    static double maxSourceEdgeFor(
        const QSizeF& renderSize, const QList<ZoomBlock>& activeZooms, ExportSettings::QualityProfile quality);
};

} // namespace velotrine
