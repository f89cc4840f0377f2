#pragma once

#include "Core/Models/TimelineClip.h"
#include "Features/EditorSession/CanvasEditorBridge.h"

#include <QSizeF>

namespace velotrine {

class CanvasLayerStack;
class CanvasSnapSession;
class EditorSession;
class PreviewLiveEdits;
class PreviewStageQueries;
struct PreviewFrameContext;
struct PreviewPlayerInputs;
struct PreviewPlayerState;
struct PreviewStageGeometry;

// The stage's side of the canvas bridge: which layers a press can pick (from the active lists
// of the shown frame, texts first), their titles, the bridge's layer moves (the pressed layer
// snapped, the rest of the selection carried by the same offset, shown live and committed
// once per layer), in-place text editing and the double-click on a pen path. handlers() is
// the record the stage writes into CanvasEditorBridge::pick on each evaluation.
//
// The bridge speaks canvas units (the project's canvas pixels); the pick distances are stage
// points at view zoom 1, so a handler converts once, by the fitted canvas, where it enters.
// Every layer is posed at the time it is drawn at (PreviewLiveEdits::layerPreviewTime).
// Main thread.
class PreviewCanvasPicking {
public:
    // `frame` is the stage's frame context of its last refresh.
    PreviewCanvasPicking(const PreviewPlayerInputs& inputs, EditorSession& session, PreviewPlayerState& state,
        PreviewLiveEdits& liveEdits, const PreviewStageQueries& queries, const CanvasLayerStack& stack,
        const PreviewFrameContext& frame, CanvasSnapSession& snapSession);

    // `geometry` and the frame are read when a handler runs, not when the record is made.
    CanvasEditorBridge::PickHandlers handlers(
        const PreviewStageGeometry& geometry, bool selectTool, bool moveTool) const;

    // Canvas units in; the layers under the point, the one a click acts on first.
    QList<CanvasPickCandidate> layerPickCandidates(QPointF canvasPoint, const PreviewStageGeometry& geometry) const;
    // Every active layer's unrotated box, canvas units, in the lists' order.
    QList<CanvasLayerBounds> layerPickBounds(const PreviewStageGeometry& geometry) const;
    // Whether a press at a canvas point (canvas units) lies on the controls of the clip's
    // selection chrome, the same shapes the chrome paints; false for a clip without chrome.
    bool chromePassThrough(QPointF canvasPoint, const QUuid& clipID, const PreviewStageGeometry& geometry) const;
    // The label, else the stored kind's name (first letter capital) or the shape's name,
    // else "Layer".
    QString selectedTitle(const QUuid& clipID) const;

    void beginBridgeMove(const QUuid& clipID, const PreviewStageGeometry& geometry);
    // `delta` in canvas units, cumulative since the press.
    void applyBridgeMove(const QUuid& clipID, QSizeF delta, const PreviewStageGeometry& geometry, bool commit);
    // The move ended without a commit: every moved layer drops its live pose.
    void cancelBridgeMove();
    // The pose a bridge move starts from: the clip's pose at its drawing time, where an
    // untouched full-canvas screen plate takes its drawn plate rect. `canvasSize` in any unit.
    LayerTransform materializedBridgeStartTransform(const TimelineClip& clip, const QSizeF& canvasSize) const;
    bool beginCanvasTextEdit(const QUuid& clipID);
    // A double-click on a pen path (canvas units): toggles the vertex near the point between
    // corner and smooth, else inserts a point on the segment near it, selects that point and
    // commits; false (nothing changed) for anything else.
    bool insertPathPoint(const QUuid& clipID, QPointF canvasPoint, const PreviewStageGeometry& geometry);
    // A double-click on a shown group opens it for editing; false for every other layer.
    bool openLayer(const QUuid& clipID) const;

private:
    const TimelineClip* previewClip(const QUuid& clipID, const QList<TimelineClip>& clips) const;
    const QList<TimelineClip>& documentClips() const;
    // Whether a member's enclosing group (when it clips) lets a hit at a stage point stand.
    bool passesGroupClip(const TimelineClip& clip, QPointF point, const QSizeF& canvas, bool maskExempt) const;

    const PreviewPlayerInputs& m_inputs;
    EditorSession& m_session;
    PreviewPlayerState& m_state;
    PreviewLiveEdits& m_liveEdits;
    const PreviewStageQueries& m_queries;
    const CanvasLayerStack& m_stack;
    const PreviewFrameContext& m_frame;
    CanvasSnapSession& m_snapSession;
};

} // namespace velotrine
