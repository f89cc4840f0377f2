#pragma once

#include "Core/Models/VelotrineProject.h"
#include "Features/Editor/Preview/Layers/CanvasLayerStack.h"
#include "Features/Editor/Preview/Layers/PreviewStackBuilder.h"
#include "Render/Frame/FrameRequest.h"

#include <QHash>
#include <QMargins>
#include <QRectF>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

// How the stage frames the canvas image: clipped to the canvas's rounded frame, or with a
// band of device pixels around the canvas that layers over its edge may cover. The default
// is the export's frame: the canvas alone, square.
struct CanvasFraming {
    bool clipToCanvasFrame = false;
    double cornerRadius = 2; // points
    QMargins bleed; // device pixels; only without the clip

    // The stage's framing: clipped, no band; else the bleed margin around `fitted` (stage
    // points) as far as it lies in `visible`, at `ratio` device pixels a point.
    static CanvasFraming forStage(
        bool clips, const QRectF& fitted, double bleedMargin, const QRectF& visible, double ratio);
    // Where the canvas image lies on the stage (points): the canvas grown by the band.
    QRectF imageRect(const QRectF& fitted, double ratio) const;
};

// The canvas's layer stack across evaluations and the one render request it becomes.
// refresh() is the stage's evaluation (build, then reconcile by identity); frameRequest() is
// what each repaint sends to FrameRenderer::render: the stack's layers over a render state
// frozen from the project with the live edits applied (made again only when those change),
// the newest pictures of the player's tracks, the live zoom camera of the clock's time, and
// the preview's own wishes (the text edited in place left out). Main thread only.
class PreviewVisualStack {
public:
    PreviewVisualStack(const PreviewPlayerInputs& inputs, EditorSession& session, const PreviewLiveEdits& liveEdits,
        const PreviewStageQueries& queries, const PlayheadClock& clock);

    PreviewStackBuilder& builder() { return m_builder; }
    const PreviewStackBuilder& builder() const { return m_builder; }
    // Makes every request read picture files off the drawing thread (FrameRequest::
    // onPictureArrived); `arrived` runs on a pool thread, so it should post the repaint.
    void setPictureArrived(std::function<void()> arrived) { m_pictureArrived = std::move(arrived); }
    const CanvasLayerStack& stack() const { return m_stack; }
    // Runs with every request on the sizes the playing video overlays' tracks need at its
    // device size (overlayTrackSizes), so the player can decode them at about the size shown.
    void setOverlayTrackSizing(std::function<void(const QHash<int, QSize>&)> sizing)
    {
        m_overlayTrackSizing = std::move(sizing);
    }

    // "zoom-<signature>-<epoch>".
    static QString stackIdentity(const QString& zoomSignature, int epoch);

    CanvasStackReport refresh(
        const PreviewFrameContext& frame, const PreviewStackParameters& stack, const QString& identity);

    // The request for the canvas at `deviceSize` pixels, framed as the stage says (the image
    // is the canvas grown by the band), its background drawn as the views show it. Without a
    // project, the default 1920 x 1080 canvas in #1C1C1E with square corners; none for an
    // empty size.
    std::optional<FrameRequest> frameRequest(const PreviewFrameContext& frame, const PreviewStackParameters& stack,
        QSize deviceSize, const CanvasFraming& framing = {});

private:
    // Brings the snapshot to the frame's live edits by the clips they change; false when it
    // cannot (another committed list, a change that moves a clip).
    bool followLiveEdits(const PreviewFrameContext& frame);
    void remakeSnapshot(const PreviewFrameContext& frame, int screenTrack, const QHash<QUuid, int>& overlayTracks);

    const PreviewPlayerInputs& m_inputs;
    EditorSession& m_session;
    const PreviewStageQueries& m_queries;
    const PlayheadClock& m_clock;
    PreviewStackBuilder m_builder;
    CanvasLayerStack m_stack;
    std::function<void()> m_pictureArrived;
    std::function<void(const QHash<int, QSize>&)> m_overlayTrackSizing;
    // The render state and what it was made from.
    std::shared_ptr<const ExportRenderSnapshot> m_snapshot;
    std::optional<VelotrineProject> m_snapshotProject;
    QList<TimelineClip> m_snapshotClips;
    QList<TimelineClip> m_snapshotCommitted;
    QSet<QUuid> m_snapshotLiveIDs;
    QString m_snapshotPackage;
    int m_snapshotScreenTrack = 0;
    QHash<QUuid, int> m_snapshotOverlayTracks;
};

} // namespace velotrine
