#include "Features/Editor/Preview/PreviewStageParts.h"

#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/EditorSession/EditorSession.h"

#include <QScreen>

#include <algorithm>

namespace velotrine {

PreviewStageParts::PreviewStageParts(QWidget& stage, EditorSession& session, PreviewLoader::Environment environment)
    : session(session)
    , bridge(session.canvasBridge())
    , clock(session.clock())
    , changes(session)
    , transport(state, session, inputs, clock, session.engine(),
          { [this] { loader->performLoadPlayer(); }, [this] { loader->clearPlayerObservers(); },
              [this] { loader->cancelLoadDebounce(); } })
    , loader(
          std::make_unique<PreviewLoader>(state, session, inputs, transport, clock, scheduler, std::move(environment)))
    , watcher(state, session, changes, inputs, transport, *loader, clock)
    , liveEdits(inputs, session, state, clock)
    , queries(inputs, session, state, liveEdits, clock)
    , visual(inputs, session, liveEdits, queries, clock)
    , picking(inputs, session, state, liveEdits, queries, visual.stack(), frame, snapSession)
    , gestures(session, state, scheduler,
          [&stage] {
              const QScreen* shown = stage.screen();
              return 1.0 / std::max(shown ? shown->refreshRate() : 60.0, PreviewViewGestures::kSlowestFrameRate);
          })
    , ghosts(inputs, session, state, liveEdits, queries)
    , textEdit(stage, bridge.typing(),
          { [this](const QUuid& id) -> std::optional<TimelineClip> {
               for (const TimelineClip& clip : liveEdits.previewClips())
                   if (clip.id == id)
                       return clip;
               return std::nullopt;
           },
              [this](const TimelineClip& after, const TimelineClip& before) {
                  if (inputs.onCommitClip)
                      inputs.onCommitClip(after, before);
              },
              [this] { return editingTextClipID(); },
              [this] { PreviewSessionEdits::setEditingTextClipID(this->session, std::nullopt); },
              [this](const QString& text) {
                  if (inputs.onNotice)
                      inputs.onNotice(text);
              } })
{
    visual.builder().setBridge(&bridge);
    // A layer's gestures go through the live overrides: drawn at once, committed once.
    visual.builder().setMovePropagation(
        [this](const TimelineClip& primary, bool commit, const std::optional<TimelineClip>& previous) {
            if (commit)
                liveEdits.finishCanvasLive(previous.value_or(primary), primary);
            else
                liveEdits.setCanvasLive(primary);
        });
    visual.setOverlayTrackSizing([this](const QHash<int, QSize>& sizes) {
        if (state.player)
            state.player->setPreferredTrackResolutions(sizes);
    });
    guides.setSnapSession(&snapSession);
    guides.setAllowsHideRulers(true);
}

PreviewStageParts::~PreviewStageParts() = default;

std::optional<QUuid> PreviewStageParts::editingTextClipID() const
{
    return inputs.presentationPreview ? std::nullopt : session.state().editingCanvasTextID;
}

PreviewStackParameters PreviewStageParts::stackParameters() const
{
    PreviewStackParameters stack;
    stack.player = state.player.get();
    stack.fitted = QRectF(QPointF(0, 0), geometry.fitted.size());
    stack.exportCanvasSize = geometry.canvasPixels;
    stack.screenRect = geometry.layout.screenRect;
    stack.layout = geometry.layout;
    stack.showFootage = frame.hasScreenAtPlayhead;
    stack.polished = geometry.canvas.isPolished;
    stack.canvas = geometry.canvas;
    return stack;
}

double PreviewStageParts::viewScale() const
{
    return inputs.presentationPreview ? 1.0 : std::max(session.state().previewViewScale, 0.001);
}

} // namespace velotrine
