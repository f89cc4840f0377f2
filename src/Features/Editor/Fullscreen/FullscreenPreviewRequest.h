#pragma once

#include "Core/Models/VelotrineProject.h"
#include "Features/Editor/Preview/PreviewLoader.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace velotrine {

class EditorSession;

// What the editor hands the full-screen preview when it presents it: the values of that
// moment (package, project, revision, proxy settings, loop flag and play area), the editor
// window's session, whose clock, playback hub, canvas bridge, playhead and play state the
// full-screen stage shares, and what Space and closing do.
struct FullscreenPreviewRequest {
    QString packageURL;
    std::optional<VelotrineProject> project;
    int previewRevision = 0;
    bool useOriginalPreview = false;
    int proxyMaxEdge = 720;
    bool playbackLoop = false;
    std::optional<std::pair<double, double>> playbackRange; // seconds, closed
    // The editor window's session; the preview goes with it. Without one no preview shows.
    EditorSession* session = nullptr;
    // The stage's player and probe; empty: the running program's.
    PreviewLoader::Environment environment;

    // Space and the play button: the editor's own toggle (its debounce, a running take).
    // Empty: the playback hub's pause and play.
    std::function<void()> togglePlayback;
    // Run once when the preview closes.
    std::function<void()> onClose;
    // The window whose screen the preview covers.
    QPointer<QWidget> editorWindow;
};

} // namespace velotrine
