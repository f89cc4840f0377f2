#pragma once

#include "Features/Editor/Fullscreen/FullscreenPreviewRequest.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace velotrine {

class CanvasEditorBridge;
class EditorTypingSession;
class GlyphHitButton;
class PreviewBindings;
class PreviewPlayer;

// The full-screen preview's borderless black window: a second stage in presentation mode over
// the whole window, with its own bindings (view scale 1, offset 0) whose playhead and play
// state follow the editor's both ways, and at the top, 16 points in, the timecode capsule
// (play/pause, time / total) and the exit capsule ("Esc to exit" and the x button). Showing it
// while paused starts playback. Made and destroyed by FullscreenPreviewController. Main thread.
class FullscreenPreviewWindow final : public QWidget {
    Q_OBJECT

public:
    // `toggle` is the play button's action, `exit` the x button's.
    FullscreenPreviewWindow(const FullscreenPreviewRequest& request, std::function<void()> toggle,
        std::function<void()> exit, QWidget* parent = nullptr);
    ~FullscreenPreviewWindow() override;

    PreviewPlayer& stage() const { return *m_stage; }
    PreviewBindings& bindings() const { return *m_bindings; }
    // "time" and "total" as shown.
    QString timeText() const;
    QString totalText() const;
    GlyphHitButton& playButton() const { return *m_play; }
    GlyphHitButton& exitButton() const { return *m_exit; }
    QWidget& controlBar() const { return *m_bar; }

    // "%02d:%02d:%02d" of minutes, seconds and frames at 30 per second; a negative or
    // non-finite time reads as 0.
    static QString timecode(double seconds);

    static constexpr int kBarPadding = 16;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void pullFromEditor();
    void showTime();

    FullscreenPreviewRequest m_request;
    // Only without the editor's bridge.
    std::unique_ptr<EditorTypingSession> m_ownTyping;
    std::unique_ptr<CanvasEditorBridge> m_ownBridge;
    PreviewBindings* m_bindings;
    PreviewPlayer* m_stage;
    QWidget* m_bar;
    GlyphHitButton* m_play;
    QLabel* m_time;
    QLabel* m_total;
    GlyphHitButton* m_exit;
    QTimer m_timeTick;
    QList<QMetaObject::Connection> m_editorWatch;
    bool m_syncing = false;
    // The editor's values at the last pull: only what the editor changed since is taken, so a
    // pull inside this window's own change (the stage pausing moves the editor's playhead)
    // does not undo that change before it reaches the editor.
    std::optional<double> m_pulledPlayhead;
    std::optional<bool> m_pulledPlaying;
};

} // namespace velotrine
