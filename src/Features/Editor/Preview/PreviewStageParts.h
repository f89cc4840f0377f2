#pragma once

#include "Features/Editor/Preview/CanvasGuidesOverlay.h"
#include "Features/Editor/Preview/CanvasManipulationContext.h"
#include "Features/Editor/Preview/Chrome/CanvasChromeHost.h"
#include "Features/Editor/Preview/Chrome/KeyDisplayRowDrag.h"
#include "Features/Editor/Preview/Chrome/TextPathSlide.h"
#include "Features/Editor/Preview/Layers/PreviewVisualStack.h"
#include "Features/Editor/Preview/PreviewCanvasPicking.h"
#include "Features/Editor/Preview/PreviewChangeWatcher.h"
#include "Features/Editor/Preview/PreviewFrameContext.h"
#include "Features/Editor/Preview/PreviewKeyframeGhosts.h"
#include "Features/Editor/Preview/PreviewLiveEdits.h"
#include "Features/Editor/Preview/PreviewLoader.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionWatch.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/Editor/Preview/PreviewStageQueries.h"
#include "Features/Editor/Preview/PreviewTransport.h"
#include "Features/Editor/Preview/PreviewViewGestures.h"
#include "Features/Editor/Preview/SingleShotScheduler.h"
#include "Features/Editor/Preview/TextEditing/CanvasTextEditSession.h"
#include "Features/EditorSession/CanvasSnapSession.h"

#include <QList>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace velotrine {

class EditorSession;

// What the preview stage's collaborators (its input, its paint, its tools) share: the editor
// session it reads, the inputs and the stage's own state, and the parts that evaluate the
// shown time, keep its layers and steer them. Owned by the stage and made with it; the
// session and the widget outlive it. Main thread only.
struct PreviewStageParts {
    PreviewStageParts(QWidget& stage, EditorSession& session, PreviewLoader::Environment environment);
    ~PreviewStageParts();
    PreviewStageParts(const PreviewStageParts&) = delete;
    PreviewStageParts& operator=(const PreviewStageParts&) = delete;

    // The stage in presentation (the full-screen preview) shares the window's session but
    // edits nothing: the text being edited, as the stage sees it.
    std::optional<QUuid> editingTextClipID() const;
    // What the layer stack is built over for the frame of the last evaluation.
    PreviewStackParameters stackParameters() const;
    // The view zoom, at least 0.001 (1 in presentation).
    double viewScale() const;

    EditorSession& session;
    CanvasEditorBridge& bridge; // the session's
    PlayheadClock& clock; // the session's
    PreviewSessionWatch changes;
    PreviewPlayerInputs inputs;
    PreviewPlayerState state;
    TimerSingleShotScheduler scheduler;
    PreviewTransport transport;
    std::unique_ptr<PreviewLoader> loader;
    PreviewChangeWatcher watcher;
    PreviewLiveEdits liveEdits;
    PreviewStageQueries queries;
    PreviewVisualStack visual;
    PreviewFrameContext frame;
    CanvasSnapSession snapSession;
    PreviewCanvasPicking picking;
    CanvasBridgeMoveSession moveSession;
    CanvasManipulationContext manipulation;
    std::unique_ptr<CanvasChromeHost> chromeHost; // made by the stage, which it calls back
    KeyDisplayRowDrag keyRowDrag;
    TextPathSlide textSlide;
    PreviewViewGestures gestures;
    CanvasGuidesOverlay guides;
    PreviewKeyframeGhosts ghosts;
    QList<PreviewKeyframeGhosts::Ghost> ghostList;
    QList<FrameLayer> ghostPictures; // the first ghost's picture, for the renderer
    CanvasTextEditSession textEdit;
    PreviewStageGeometry geometry;
    // Moves whenever the canvas picture may have changed (the paint renders it again then).
    std::uint64_t frameEpoch = 0;
};

} // namespace velotrine
