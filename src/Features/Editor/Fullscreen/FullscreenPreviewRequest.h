#pragma once

#include "Core/Models/VelotrineProject.h"
#include "Features/Editor/Preview/PreviewLoader.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace velotrine {

class CanvasEditorBridge;
class PlaybackEngine;
class PlayheadClock;

// What the editor hands the full-screen preview when it presents it: the values of that
// moment (package, project, revision, proxy settings, loop flag and play area), the editor
// window's clock, playback hub and canvas bridge, which the full-screen stage shares, its playhead and play
// state both ways, and what Space and closing do.
struct FullscreenPreviewRequest {
    QString packageURL;
    std::optional<VelotrineProject> project;
    int previewRevision = 0;
    bool useOriginalPreview = false;
    int proxyMaxEdge = 720;
    bool playbackLoop = false;
    std::optional<std::pair<double, double>> playbackRange; // seconds, closed
    // The editor window's session: all three outlive the preview. Without a clock and an
    // engine no preview shows; without a bridge the window keeps one of its own.
    PlayheadClock* clock = nullptr;
    PlaybackEngine* engine = nullptr;
    CanvasEditorBridge* bridge = nullptr;
    // The stage's player and probe; empty: the running program's.
    PreviewLoader::Environment environment;

    // The editor's playhead and play state; each setter is called only on a real change.
    std::function<double()> playhead;
    std::function<void(double)> setPlayhead;
    std::function<bool()> isPlaying;
    std::function<void(bool)> setPlaying;
    // Calls `changed` after every change of the editor's state (its playhead included) until
    // the connections are broken.
    std::function<QList<QMetaObject::Connection>(std::function<void()> changed)> watchEditor;

    // Space and the play button: the editor's own toggle (its debounce, a running take).
    // Empty: the playback hub's pause and play.
    std::function<void()> togglePlayback;
    // Run once when the preview closes.
    std::function<void()> onClose;
    // The window whose screen the preview covers.
    QPointer<QWidget> editorWindow;
};

} // namespace velotrine
