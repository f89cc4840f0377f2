#pragma once

#include "Features/Editor/Preview/PreviewLoader.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <optional>

class QLabel;
class QStackedWidget;

namespace velotrine {

class AppState;
class EditorController;
class PlaybackBar;
class PlayheadClock;
class PreviewPlayer;
class PreviewToolbar;

// The editor's centre column, top to bottom: the 44-px toolbar row, a hairline, the preview
// stage (or "Playing in full screen…" while the full-screen preview is up) and the playback
// bar. The stage reads and writes the editor's session itself; the column hands it the
// project, the selection and the rest of its inputs whenever they change (never for a
// playhead tick). Main thread.
class EditorPreviewColumn : public QWidget {
    Q_OBJECT

public:
    EditorPreviewColumn(
        EditorController& controller, PreviewLoader::Environment environment, QWidget* parent = nullptr);
    ~EditorPreviewColumn() override;

    PreviewPlayer* stage() const { return m_stage; }
    // The row the preview toolbar's items go into (margins 14, spacing 8).
    QWidget* toolbarRow() const { return m_toolbarRow; }
    // The preview toolbar filling that row.
    PreviewToolbar* toolbar() const { return m_toolbar; }
    PlaybackBar* playbackBar() const { return m_bar; }
    // The stage, or the full-screen placeholder.
    QStackedWidget* stageStack() const { return m_stack; }
    QLabel* fullscreenPlaceholder() const { return m_placeholder; }
    // How many times the stage was handed new inputs.
    std::uint64_t inputsPushCount() const { return m_inputsPushCount; }

    // The display-rate tick while the clock plays: the bar's time follows the clock.
    void tickTime();

    // The running program's stage environment: the FFmpeg player and probe.
    static PreviewLoader::Environment platformEnvironment();
    // `environment` whose players tell the user through `app`'s notice, once per loss, that the
    // sound server went away (the player goes on silent on the monotonic clock).
    static PreviewLoader::Environment withSoundLossNotice(PreviewLoader::Environment environment, AppState& app);

    static constexpr int kToolbarHeight = 44;
    // Shown when the sound server goes away while the preview plays.
    static constexpr const char* kSoundLostNotice = "The sound output went away. Playback goes on without sound.";
    static constexpr double kSoundLostNoticeSeconds = 4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void pushInputsIfChanged();
    void syncStageStack();

    EditorController& m_controller;
    PlayheadClock& m_clock;
    // While the clock plays, the editor's playhead is not told every frame: the bar reads the clock.
    QTimer* m_lineTick;
    QWidget* m_toolbarRow;
    PreviewToolbar* m_toolbar = nullptr;
    QStackedWidget* m_stack;
    PreviewPlayer* m_stage;
    QLabel* m_placeholder;
    PlaybackBar* m_bar;
    // What the last inputs were made from: the stage gets new ones only when it changes.
    struct Pushed;
    std::unique_ptr<Pushed> m_pushed;
    std::uint64_t m_inputsPushCount = 0;
};

} // namespace velotrine
