#include "Features/Editor/Preview/PreviewStageQueries.h"

#include "Core/Export/ExportPixelSize.h"
#include "Core/Media/MediaImportService.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/Timeline/CanvasScreenPlateGeometry.h"
#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Core/Utilities/HostClock.h"
#include "Core/Utilities/PackagePath.h"
#include "Features/Editor/Preview/PreviewLiveEdits.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Export/ExportSourceResolver.h"
#include "Render/Layers/LayerMotion.h"

#include <QFileInfo>

#include <algorithm>
#include <map>

namespace velotrine {

namespace {

const QList<TimelineClip> kNoStageClips;

// The clips of each track, in their order: every clip's lane peers, gathered once rather than
// once per clip (a frame of many shapes copied its peers again for each one).
std::map<TrackKind, QList<const TimelineClip*>> stageClipsByTrack(const QList<const TimelineClip*>& clips)
{
    std::map<TrackKind, QList<const TimelineClip*>> byTrack;
    for (const TimelineClip* clip : clips)
        byTrack[clip->track].append(clip);
    return byTrack;
}

bool isFile(const std::optional<QString>& path) { return path && QFileInfo(*path).isFile(); }

// Copies of the clips, by layer index (stable).
QList<TimelineClip> sortedByLayer(QList<const TimelineClip*> clips)
{
    std::stable_sort(clips.begin(), clips.end(),
        [](const TimelineClip* a, const TimelineClip* b) { return a->layerIndex < b->layerIndex; });
    return timelineClipCopies(clips);
}

} // namespace

PreviewStageQueries::PreviewStageQueries(const PreviewPlayerInputs& inputs, const EditorSession& session,
    PreviewPlayerState& state, const PreviewLiveEdits& liveEdits, const PlayheadClock& clock)
    : m_inputs(inputs)
    , m_session(session)
    , m_state(state)
    , m_liveEdits(liveEdits)
    , m_clock(clock)
{
}

const QList<TimelineClip>& PreviewStageQueries::ancestorClips() const
{
    if (!m_inputs.allTimelineClips.isEmpty())
        return m_inputs.allTimelineClips;
    return m_inputs.project ? m_inputs.project->timeline.clips : kNoStageClips;
}

bool PreviewStageQueries::isHidden(const TimelineClip& clip) const
{
    return m_inputs.project && m_inputs.project->timeline.isClipHidden(clip);
}

bool PreviewStageQueries::matchesGroupPreviewScope(const TimelineClip& clip) const
{
    if (!m_inputs.scopeCompoundClip)
        return !clip.parentID;
    const QUuid& scope = m_inputs.scopeCompoundClip->id;
    return clip.id != scope && (!clip.parentID || *clip.parentID == scope);
}

bool PreviewStageQueries::isEditableInCurrentScope(const TimelineClip& clip) const
{
    if (!m_inputs.scopeCompoundClip)
        return true;
    return clip.parentID && *clip.parentID == m_inputs.scopeCompoundClip->id;
}

bool PreviewStageQueries::parentGroupIsActive(
    const TimelineClip& clip, double time, const PreviewFrameContext& frame) const
{
    const QList<TimelineClip>& ancestors = ancestorClips();
    const TimelineClip* current = &clip;
    for (int level = 0; level < kDeepestGroupNesting; ++level) {
        if (!current->parentID)
            return true;
        if (m_inputs.scopeCompoundClip && *current->parentID == m_inputs.scopeCompoundClip->id)
            return true;
        // The ancestors are the committed list the preview list replaces clips in.
        const TimelineClip* parent = frame.index->find(ancestors, *current->parentID);
        if (!parent)
            return false;
        QList<const TimelineClip*> peers;
        const auto groups = frame.index->groupIDsByParent.find(parent->parentID);
        if (groups != frame.index->groupIDsByParent.end())
            peers = frame.index->clipPointers(ancestors, groups->second);
        if (!OverlayPlaybackSlot::containsPlayhead(time, *parent, peers))
            return false;
        current = parent;
    }
    return true;
}

bool PreviewStageQueries::isPreviewVisibleClip(
    const TimelineClip& clip, double time, const PreviewFrameContext& frame) const
{
    const std::optional<TimelineClip>& scope = m_inputs.scopeCompoundClip;
    if (scope && clip.id == scope->id)
        return false;
    if (!parentGroupIsActive(clip, time, frame))
        return false;
    if (scope) {
        if (clip.parentID && *clip.parentID == scope->id)
            return true;
        return clip.kind != ClipKind::caption;
    }
    return true;
}

bool PreviewStageQueries::isShapeClip(const TimelineClip& clip) const { return clip.isShapeLike(); }

bool PreviewStageQueries::isTextClip(const TimelineClip& clip) const { return clip.drawsText(); }

bool PreviewStageQueries::isImageOverlayClip(const TimelineClip& clip) const
{
    if (isTextClip(clip) || isShapeClip(clip) || !m_inputs.project)
        return false;
    return clip.mediaID && imageMedia().contains(*clip.mediaID);
}

const QSet<QUuid>& PreviewStageQueries::imageMedia() const
{
    if (!m_imageMedia) {
        QSet<QUuid> pictures;
        QSet<QUuid> seen; // an id's first entry is the one found
        if (m_inputs.project)
            for (const MediaReference& media : m_inputs.project->media) {
                if (seen.contains(media.id))
                    continue;
                seen.insert(media.id);
                if (MediaImportService::classify(media.relativePath) == MediaImportService::Kind::image)
                    pictures.insert(media.id);
            }
        m_imageMedia = std::move(pictures);
    }
    return *m_imageMedia;
}

bool PreviewStageQueries::isVideoOverlayClip(const TimelineClip& clip) const
{
    if (isTextClip(clip) || isImageOverlayClip(clip) || isShapeClip(clip) || !clip.mediaID)
        return false;
    // The export's rule, so the canvas shows what the export draws (a freeze frame on any lane
    // too); the screen lane's own videos are its extra main views.
    return clip.track != TrackKind::screen && clip.isPictureOverlayVideo();
}

QList<const TimelineClip*> PreviewStageQueries::candidates(
    const PreviewFrameContext& frame, const TimelineClipIndex::Filter& filter) const
{
    return frame.index->clipPointers(frame.previewClips, frame.index->ids(frame.time, kIndexPad, filter));
}

QList<TimelineClip> PreviewStageQueries::activeLayerClips(const PreviewFrameContext& frame,
    const TimelineClipIndex::Filter& records, const std::function<bool(const TimelineClip&)>& keep) const
{
    QList<const TimelineClip*> kept;
    for (const TimelineClip* clip : candidates(frame, records)) {
        if (keep(*clip))
            kept.append(clip);
    }
    // Hidden and invisible candidates still count as peers: they end a lane's hand-over.
    QList<const TimelineClip*> active;
    const std::map<TrackKind, QList<const TimelineClip*>> peers = stageClipsByTrack(kept);
    for (const TimelineClip* clip : kept) {
        if (isHidden(*clip) || !isPreviewVisibleClip(*clip, frame.time, frame))
            continue;
        if (OverlayPlaybackSlot::containsPlayhead(frame.time, *clip, peers.at(clip->track)))
            active.append(clip);
    }
    return sortedByLayer(std::move(active));
}

PreviewFrameContext PreviewStageQueries::evaluate() const
{
    PreviewFrameContext frame;
    frame.time = m_state.sampleTime;
    frame.previewClips = m_liveEdits.previewClips();
    frame.committedClips = m_liveEdits.committedClips();
    frame.liveClipIDs = m_liveEdits.liveClipIDs();
    // A canvas drag poses clips and leaves what the index reads: the committed list's index,
    // known by its buffer, serves every step without reading the clips.
    frame.indexesCommitted = m_liveEdits.keepsCommittedIndex();
    frame.index = frame.indexesCommitted ? &m_state.clipIndexCache.resolveShared(frame.committedClips)
                                         : &m_state.clipIndexCache.resolve(frame.previewClips);
    for (const TimelineClip* clip :
        frame.index->clipPointers(frame.previewClips, frame.index->ids(TrackKind::screen, 0))) {
        if (clip->track == TrackKind::screen && clip->layerIndex == 0 && clip->kind != ClipKind::group)
            frame.primaryMainPictureClips.append(*clip);
    }
    if (!m_inputs.project)
        return frame; // no sets; a screen counts as present
    const double t = frame.time;
    const auto visible = [&](const TimelineClip& clip) { return isPreviewVisibleClip(clip, t, frame); };
    const auto mainLane = [](const TimelineClipIndex::Record& r) {
        return r.track == TrackKind::screen && r.layerIndex == 0 && r.kind != ClipKind::group;
    };
    const auto extraLanes = [](const TimelineClipIndex::Record& r) {
        return r.track == TrackKind::screen && r.layerIndex > 0 && r.kind != ClipKind::group;
    };

    QList<TimelineClip> main;
    for (const TimelineClip* clip : candidates(frame, mainLane)) {
        if (visible(*clip) && !isHidden(*clip))
            main.append(*clip);
    }
    const QList<TimelineClip> preferred = OverlayPlaybackSlot::preferredActiveClips(t, main);
    if (!preferred.isEmpty())
        frame.activeScreenClip = preferred.first();

    QList<TimelineClip> extra;
    QList<TimelineClip> extraVideos;
    for (const TimelineClip* clip : candidates(frame, extraLanes)) {
        if (!clip->mediaID || !visible(*clip) || isHidden(*clip))
            continue;
        extra.append(*clip);
        if (!isImageOverlayClip(*clip))
            extraVideos.append(*clip);
    }
    frame.hasScreenAtPlayhead = !preferred.isEmpty() || OverlayPlaybackSlot::bridgesPictureGap(t, main)
        || !OverlayPlaybackSlot::preferredActiveClips(t, extra).isEmpty();
    frame.activeExtraMainVideoSlots = OverlayPlaybackSlot::activeSlots(t, extraVideos);

    QList<TimelineClip> videos;
    for (const TimelineClip* clip : candidates(frame, {})) {
        if (isVideoOverlayClip(*clip) && !isHidden(*clip) && visible(*clip))
            videos.append(*clip);
    }
    frame.activeVideoOverlaySlots = OverlayPlaybackSlot::activeSlots(t, videos);

    QList<const TimelineClip*> texts;
    for (const TimelineClip* clip :
        candidates(frame, [](const TimelineClipIndex::Record& r) { return r.isTextLike(); })) {
        if (!isHidden(*clip) && visible(*clip) && clip->start.seconds <= t
            && t < clip->start.seconds + clip->duration.seconds)
            texts.append(clip);
    }
    frame.activeTextClips = sortedByLayer(std::move(texts));

    const QList<const TimelineClip*> shapes = candidates(frame, [](const TimelineClipIndex::Record& r) {
        return r.kind == ClipKind::shape || r.kind == ClipKind::path || r.hasShapeStyle;
    });
    const std::map<TrackKind, QList<const TimelineClip*>> shapePeers = stageClipsByTrack(shapes);
    QList<const TimelineClip*> activeShapes;
    for (const TimelineClip* clip : shapes) {
        if (isHidden(*clip) || !visible(*clip))
            continue;
        if (OverlayPlaybackSlot::containsPlayhead(t, *clip, shapePeers.at(clip->track)))
            activeShapes.append(clip);
    }
    frame.activeShapeClips = sortedByLayer(std::move(activeShapes));

    // The webcam follows the hidden lanes as every other layer does (the export leaves a
    // hidden webcam lane out too), not only the hidden camera track.
    QList<TimelineClip> cameras;
    const bool cameraTrackHidden = m_inputs.project->timeline.hiddenTracks.contains(TrackKind::camera);
    for (const TimelineClip* clip : candidates(frame, [](const TimelineClipIndex::Record& r) {
             return r.track == TrackKind::camera || r.kind == ClipKind::cameraVideo;
         })) {
        if (!cameraTrackHidden && clip->kind != ClipKind::group && clip->mediaID && !isImageOverlayClip(*clip)
            && !isHidden(*clip) && visible(*clip))
            cameras.append(*clip);
    }
    frame.activeCameraSlots = OverlayPlaybackSlot::activeSlots(t, cameras);

    frame.activeOverlayClips
        = activeLayerClips(frame, {}, [this](const TimelineClip& clip) { return isImageOverlayClip(clip); });
    frame.activeGroupClips = activeLayerClips(
        frame, [](const TimelineClipIndex::Record& r) { return r.kind == ClipKind::group; },
        [this](const TimelineClip& clip) { return matchesGroupPreviewScope(clip); });

    const double transitionTime = frame.activeScreenClip && frame.activeScreenClip->kind == ClipKind::freezeFrame
        ? frame.activeScreenClip->start.seconds
        : t;
    frame.transitionPair
        = TransitionEffect::pair(transitionTime, m_inputs.project->timeline.transitions, frame.primaryMainPictureClips);
    if (frame.transitionPair && frame.activeScreenClip) {
        if (frame.activeScreenClip->id == frame.transitionPair->outgoingClipID)
            frame.transitionSample = frame.transitionPair->outgoing;
        else if (frame.activeScreenClip->id == frame.transitionPair->incomingClipID)
            frame.transitionSample = frame.transitionPair->incoming;
    }
    return frame;
}

std::optional<QString> PreviewStageQueries::screenMediaPath(const TimelineClip& clip) const
{
    const MediaReference* found = m_inputs.packageURL.isEmpty() || !m_inputs.project
        ? nullptr
        : findMedia(m_inputs.project->media, clip.mediaID);
    if (!found)
        return std::nullopt;
    const QString& package = m_inputs.packageURL;
    // Every path from the project stays inside the package; a refused one is missing media.
    const std::optional<QString> original = resolvePackagePath(package, found->relativePath);
    if (!original)
        return std::nullopt;
    if (clip.kind == ClipKind::freezeFrame)
        return original;
    if (found->relativePath.startsWith(QLatin1String("Media/Imported/"))
        || found->relativePath.startsWith(QLatin1String("Audio/Imported/"))) {
        if (isFile(original))
            return original;
        const std::optional<QString> proxy = resolvePackagePath(
            package, TimelineCompositionBuilder::editProxyRelativePath(found->relativePath, m_inputs.proxyMaxEdge));
        return isFile(proxy) ? proxy : original;
    }
    const QString proxy = ExportSourceResolver::screenProxyPath(package, m_inputs.proxyMaxEdge);
    if (m_inputs.useOriginalPreview)
        return isFile(original) ? *original : proxy;
    return QFileInfo(proxy).isFile() ? proxy : *original;
}

const std::optional<MediaReference>& PreviewStageQueries::screenCaptureMedia() const
{
    if (!m_screenCapture)
        m_screenCapture = m_inputs.project ? m_inputs.project->screenCaptureMedia() : std::nullopt;
    return *m_screenCapture;
}

QSizeF PreviewStageQueries::captureAspectSize(const PreviewFrameContext& frame) const
{
    const QSizeF fallback(ExportEncoder::kUnknownCaptureSize);
    if (!m_inputs.project)
        return fallback;
    const VelotrineProject& project = *m_inputs.project;
    std::optional<MediaReference> reference;
    if (frame.activeScreenClip && frame.activeScreenClip->mediaID) {
        const auto found = std::find_if(project.media.begin(), project.media.end(),
            [&](const MediaReference& m) { return m.id == *frame.activeScreenClip->mediaID; });
        if (found != project.media.end())
            reference = *found;
    } else {
        reference = screenCaptureMedia();
    }
    if (reference && reference->width && reference->height && *reference->width >= 2 && *reference->height >= 2)
        return QSizeF(double(*reference->width), double(*reference->height));
    if (project.metadata.captureWidth >= 2 && project.metadata.captureHeight >= 2)
        return QSizeF(double(project.metadata.captureWidth), double(project.metadata.captureHeight));
    return fallback;
}

QRectF PreviewStageQueries::screenPlateBounds(
    const TimelineClip& clip, double time, const QSizeF& canvasSize, const PreviewFrameContext& frame) const
{
    if (!m_inputs.project)
        return LayerMotion::box(CompoundLayer::pose(clip, time), canvasSize);
    const CanvasSettings& canvas = m_inputs.project->canvas;
    const CanvasPresentationLayout::Result layout
        = CanvasPresentationLayout::make(canvas, QRectF(QPointF(0, 0), canvasSize), captureAspectSize(frame));
    return CanvasScreenPlate::plateRect(clip, time, canvasSize, layout, canvas);
}

ZoomLayout::Frame PreviewStageQueries::zoomTransform(double time, const CanvasPresentationLayout::Result& layout,
    const QSizeF& canvasSize, const PreviewFrameContext& frame) const
{
    const double t
        = m_session.state().isPlaying || m_clock.isPlaying() ? m_clock.currentSeconds(HostClock::now()) : time;
    if (!m_inputs.project)
        return ZoomLayout::Frame {};
    const VelotrineProject& project = *m_inputs.project;
    const QList<ZoomBlock> zooms = project.timeline.activeZooms();
    if (zooms.isEmpty())
        return ZoomLayout::Frame {};
    std::optional<TimelineClip> plateClip;
    for (const TimelineClip& clip : frame.primaryMainPictureClips) {
        if (clip.start.seconds - 0.002 <= t && t <= clip.start.seconds + clip.duration.seconds + 0.002) {
            plateClip = clip;
            break;
        }
    }
    if (!plateClip)
        plateClip = frame.activeScreenClip;
    const QRectF plate = CanvasScreenPlate::plateRect(plateClip, t, canvasSize, layout, project.canvas);
    const QSizeF aspect = captureAspectSize(frame);
    const double mediaAspect = std::max(aspect.width() / std::max(aspect.height(), 1.0), 0.05);
    const TimelineClip* clip = plateClip ? &*plateClip : nullptr;
    const ZoomLayout::ContentBounds bounds = CanvasScreenPlate::zoomContentBounds(
        clip, t, layout, plate.size(), mediaAspect, layout.screenRect, canvasSize, &project.canvas);
    const ZoomLayout::PlateContext context = CanvasScreenPlate::zoomPlateContext(
        clip, t, layout, plate.size(), mediaAspect, layout.screenRect, canvasSize, &project.canvas);
    return ZoomLayout::frame(t, zooms, &project.interactions, frame.primaryMainPictureClips, project.cursor,
        project.smartZoom.panSpeed, project.smartZoom.safeZoneFraction, bounds, context);
}

bool PreviewStageQueries::canvasMoveInteractive() const
{
    return !m_session.state().addingZoom && !m_inputs.presentationPreview
        && m_inputs.canvasTool == CanvasEditTool::select;
}

bool PreviewStageQueries::canvasSelectInteractive() const
{
    return !m_session.state().addingZoom && !m_inputs.presentationPreview
        && (m_inputs.canvasTool == CanvasEditTool::select || m_inputs.canvasTool == CanvasEditTool::rotate);
}

bool PreviewStageQueries::screenPlateInteractive(const QUuid& clipID) const
{
    if (const TimelineClip* clip = timelineClip(ancestorClips(), clipID); clip && !isEditableInCurrentScope(*clip))
        return false;
    return m_inputs.selectedClipIDs.isEmpty() || m_inputs.selectedClipIDs.contains(clipID);
}

} // namespace velotrine
