#include "Features/Editor/Preview/Layers/PreviewVisualStack.h"

#include "Features/Editor/Preview/CanvasEditingAids.h"
#include "Features/Editor/Preview/Layers/OverlayTrackSizes.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewStageQueries.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Platform/Media/PreviewMediaPlayer.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

// What the stage draws without a project: the default canvas in the views' dark grey, square.
VelotrineProject standInProject()
{
    VelotrineProject project;
    project.canvas = CanvasSettings::polishedDefault();
    project.canvas.width = 1920;
    project.canvas.height = 1080;
    project.canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
    project.canvas.backgroundColorHex = QStringLiteral("#1C1C1E");
    project.canvas.backgroundCornerRadius = 0;
    return project;
}

} // namespace

CanvasFraming CanvasFraming::forStage(
    bool clips, const QRectF& fitted, double bleedMargin, const QRectF& visible, double ratio)
{
    CanvasFraming framing;
    framing.clipToCanvasFrame = clips;
    if (clips || !(bleedMargin > 0))
        return framing;
    // Only the part of the band the stage shows is drawn.
    const QRectF band = fitted.adjusted(-bleedMargin, -bleedMargin, bleedMargin, bleedMargin).intersected(visible);
    const auto pixels = [&](double points) { return std::max(0, int(std::ceil(points * ratio))); };
    framing.bleed = QMargins(pixels(fitted.left() - band.left()), pixels(fitted.top() - band.top()),
        pixels(band.right() - fitted.right()), pixels(band.bottom() - fitted.bottom()));
    return framing;
}

QRectF CanvasFraming::imageRect(const QRectF& fitted, double ratio) const
{
    const double r = std::max(ratio, 0.001);
    return fitted.adjusted(-bleed.left() / r, -bleed.top() / r, bleed.right() / r, bleed.bottom() / r);
}

PreviewVisualStack::PreviewVisualStack(const PreviewPlayerInputs& inputs, EditorSession& session,
    const PreviewLiveEdits& liveEdits, const PreviewStageQueries& queries, const PlayheadClock& clock)
    : m_inputs(inputs)
    , m_session(session)
    , m_queries(queries)
    , m_clock(clock)
    , m_builder(inputs, session, liveEdits, queries, clock)
{
}

QString PreviewVisualStack::stackIdentity(const QString& zoomSignature, int epoch)
{
    return QStringLiteral("zoom-") + zoomSignature + u'-' + QString::number(epoch);
}

CanvasStackReport PreviewVisualStack::refresh(
    const PreviewFrameContext& frame, const PreviewStackParameters& stack, const QString& identity)
{
    return m_stack.reconcile(m_builder.build(frame, stack, identity));
}

bool PreviewVisualStack::followLiveEdits(const PreviewFrameContext& frame)
{
    // Both lists replace clips in the same committed list, so only the clips either replaces
    // can differ: those are compared and changed in the snapshot, not the whole list.
    if (m_snapshotCommitted.constData() != frame.committedClips.constData()
        || m_snapshotCommitted.size() != frame.committedClips.size()
        || m_snapshotClips.size() != frame.previewClips.size())
        return false;
    QList<qsizetype> changed;
    const auto compare = [&](const QUuid& id) {
        const TimelineClip* was = m_snapshot->findClip(id);
        if (!was)
            return; // replaced nowhere in either list
        const qsizetype i = was - m_snapshot->timelineClips.constData();
        if (!(frame.previewClips[i] == *was) && !changed.contains(i))
            changed.append(i);
    };
    for (const QUuid& id : std::as_const(m_snapshotLiveIDs))
        compare(id);
    for (const QUuid& id : frame.liveClipIDs)
        compare(id);
    if (!changed.isEmpty()) {
        std::optional<ExportRenderSnapshot> updated = m_snapshot->withClipsChanged(frame.previewClips, changed);
        if (!updated)
            return false;
        m_snapshot = std::make_shared<const ExportRenderSnapshot>(std::move(*updated));
        m_snapshotClips = frame.previewClips;
    }
    m_snapshotLiveIDs = frame.liveClipIDs;
    return true;
}

void PreviewVisualStack::remakeSnapshot(
    const PreviewFrameContext& frame, int screenTrack, const QHash<QUuid, int>& overlayTracks)
{
    VelotrineProject drawn = m_inputs.project ? *m_inputs.project : standInProject();
    drawn.timeline.clips = frame.previewClips;
    const QSizeF canvas(
        double(std::max<std::int64_t>(drawn.canvas.width, 2)), double(std::max<std::int64_t>(drawn.canvas.height, 2)));
    m_snapshot = std::make_shared<const ExportRenderSnapshot>(ExportRenderSnapshot::make(drawn, m_inputs.packageURL,
        canvas, screenTrack, VideoFrameOrientation::Affine::identity(), overlayTracks, {},
        ExportSettings::QualityProfile::balanced, 30));
    m_snapshotProject = m_inputs.project;
    m_snapshotClips = frame.previewClips;
    m_snapshotPackage = m_inputs.packageURL;
    m_snapshotScreenTrack = screenTrack;
    m_snapshotOverlayTracks = overlayTracks;
}

std::optional<FrameRequest> PreviewVisualStack::frameRequest(const PreviewFrameContext& frame,
    const PreviewStackParameters& stack, QSize deviceSize, const CanvasFraming& framing)
{
    if (deviceSize.isEmpty())
        return std::nullopt;
    const PreviewPlayerItem* item = stack.player ? stack.player->currentItem() : nullptr;
    const int screenTrack = item ? item->screenVideoTrackId : 0;
    const QHash<QUuid, int> overlayTracks = item ? item->overlayTrackIds : QHash<QUuid, int> {};
    // The live edits are part of the clip list; everything else comes from the project.
    // Guides and the rulers' flags draw nothing into the picture.
    const bool sameInputs = m_snapshot && CanvasEditingAids::drawSame(m_snapshotProject, m_inputs.project)
        && m_snapshotPackage == m_inputs.packageURL && m_snapshotScreenTrack == screenTrack
        && m_snapshotOverlayTracks == overlayTracks;
    if (!sameInputs || !followLiveEdits(frame)) {
        if (!sameInputs || m_snapshotClips != frame.previewClips)
            remakeSnapshot(frame, screenTrack, overlayTracks);
        m_snapshotCommitted = frame.committedClips;
        m_snapshotLiveIDs = frame.liveClipIDs;
    }

    FrameRequest request;
    request.snapshot = m_snapshot;
    request.compositionSeconds = frame.time;
    request.renderSize = deviceSize;
    if (stack.player) {
        const QHash<int, QImage> pictures = stack.player->currentFrames();
        for (auto picture = pictures.cbegin(); picture != pictures.cend(); ++picture)
            request.sourceFrames.push_back({ picture.key(), picture.value(), frame.time });
    }
    request.layers = m_stack.frameLayers();
    if (m_inputs.project && request.layers)
        fitOverlayStills(*request.layers, *m_snapshot, m_inputs.project->media, frame.time, deviceSize);
    request.onPictureArrived = m_pictureArrived;
    request.drawOnOnePoolThread = true; // redrawn every tick
    const double ratio = deviceSize.height() / std::max(stack.fitted.height(), 1.0);
    // 12-point squares at the stage's scale.
    request.transparentCheckerboardSquare = 12.0 * ratio;
    request.backgroundLook = GradientLook::onScreen;
    if (framing.clipToCanvasFrame)
        request.canvasFrameCornerRadius = framing.cornerRadius * ratio;
    else
        request.bleed = framing.bleed;
    if (m_inputs.scopeCompoundClip)
        request.compoundEditGroupID = m_inputs.scopeCompoundClip->id;
    if (const std::optional<QUuid> editing = m_session.state().editingCanvasTextID;
        editing && !m_inputs.presentationPreview)
        request.omittedLayers.insert(*editing);
    // The camera of the clock's time while playing or scrubbing: a new request per tick, not
    // a rebuild of the stack.
    request.camera = m_queries.zoomTransform(m_builder.motionTime(frame), stack.layout, stack.fitted.size(), frame);
    // The plate follows the live camera then, and a blur would smear every tick.
    request.suppressZoomMotionBlur = m_session.state().isPlaying || m_clock.isScrubbing();
    request.isPlaying = m_session.state().isPlaying;
    // A drag starts on the selection: its first step draws from the frames kept around it.
    if (!request.isPlaying && !m_clock.isScrubbing())
        request.anticipatedLayers = m_inputs.selectedClipIDs;
    if (m_overlayTrackSizing && m_inputs.project)
        m_overlayTrackSizing(overlayTrackSizes(*m_snapshot, m_inputs.project->media, frame.time, deviceSize));
    return request;
}

} // namespace velotrine
