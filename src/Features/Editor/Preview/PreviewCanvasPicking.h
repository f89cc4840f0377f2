#pragma once

#include "Core/Models/TimelineClip.h"
#include "Features/Editor/Preview/CanvasEditorBridge.h"

#include <QSizeF>

namespace velotrine {

class CanvasLayerStack;
class PreviewBindings;
class PreviewLiveEdits;
class PreviewStageQueries;
struct PreviewPlayerInputs;
struct PreviewPlayerState;
struct PreviewStageGeometry;

// The stage's side of the canvas bridge: which layers a press can pick (from the stack of
// the shown time), their titles, and the bridge's layer moves, which drag the layer and
// the rest of the selection as live poses and commit them once at the end. handlers() is
// the record the stage writes into CanvasEditorBridge::pick on each evaluation. Main thread.
class PreviewCanvasPicking {
public:
    PreviewCanvasPicking(const PreviewPlayerInputs& inputs, PreviewBindings& bindings, PreviewPlayerState& state,
        PreviewLiveEdits& liveEdits, const PreviewStageQueries& queries, const CanvasLayerStack& stack);

    // `geometry` and the stack are read when a handler runs, not when the record is made.
    CanvasEditorBridge::PickHandlers handlers(
        const PreviewStageGeometry& geometry, bool selectTool, bool moveTool) const;

    // Canvas units (the project's canvas pixels), front to back.
    QList<CanvasPickCandidate> layerPickCandidates(QPointF canvasPoint, const PreviewStageGeometry& geometry) const;
    QList<CanvasLayerBounds> layerPickBounds(const PreviewStageGeometry& geometry) const;
    // Whether a press at a canvas point (canvas units) lies on the controls of the clip's
    // selection chrome, the same shapes the chrome paints; false for a clip without chrome.
    bool chromePassThrough(QPointF canvasPoint, const QUuid& clipID, const PreviewStageGeometry& geometry) const;
    // The label, else the shape's or the kind's name, else "Layer".
    QString selectedTitle(const QUuid& clipID) const;

    void beginBridgeMove(const QUuid& clipID);
    void applyBridgeMove(const QUuid& clipID, QSizeF delta, const PreviewStageGeometry& geometry, bool commit);
    // The move ended without a commit: every moved layer drops its live pose.
    void cancelBridgeMove();
    bool beginCanvasTextEdit(const QUuid& clipID);

private:
    const TimelineClip* previewClip(const QUuid& clipID, const QList<TimelineClip>& clips) const;

    const PreviewPlayerInputs& m_inputs;
    PreviewBindings& m_bindings;
    PreviewPlayerState& m_state;
    PreviewLiveEdits& m_liveEdits;
    const PreviewStageQueries& m_queries;
    const CanvasLayerStack& m_stack;
};

} // namespace velotrine
