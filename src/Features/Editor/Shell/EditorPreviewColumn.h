#pragma once

#include "Features/Editor/Preview/PreviewLoader.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace velotrine {

class EditorController;
class PlaybackEngine;
class PlayheadClock;
class PreviewBindings;
class PreviewPlayer;

// The editor's centre column: the preview stage over a slim playback line. It shares the
// editor's playhead, play state, zoom placement, pen draft, text edit and view zoom with the
// stage both ways, and hands the stage the project and the selection whenever they change
// (never for a playhead tick). Main thread.
class EditorPreviewColumn : public QWidget {
    Q_OBJECT

public:
    EditorPreviewColumn(EditorController& controller, PlayheadClock& clock, PlaybackEngine& engine,
        PreviewLoader::Environment environment, QWidget* parent = nullptr);
    ~EditorPreviewColumn() override;

    PreviewPlayer* stage() const { return m_stage; }
    PreviewBindings& bindings() const { return *m_bindings; }

    // The running program's stage environment: the FFmpeg player and probe.
    static PreviewLoader::Environment platformEnvironment();

    // The playback line's text: the playhead, read from the clock while it plays, and the state.
    QString playbackLineText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void pushToBindings();
    void pullFromBindings();
    void pushInputsIfChanged();

    void repaintPlaybackLine();

    EditorController& m_controller;
    PlayheadClock& m_clock;
    // While the clock plays, the editor's playhead is not told every frame: the line reads the clock.
    QTimer* m_lineTick;
    PreviewBindings* m_bindings;
    PreviewPlayer* m_stage;
    // What the last inputs were made from: the stage gets new ones only when it changes.
    struct Pushed;
    std::unique_ptr<Pushed> m_pushed;
    bool m_syncing = false;
};

} // namespace velotrine
