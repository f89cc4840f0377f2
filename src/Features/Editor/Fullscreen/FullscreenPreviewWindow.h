#pragma once

#include "Features/Editor/Fullscreen/FullscreenPreviewRequest.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace velotrine {

class EditorSession;
class GlyphHitButton;
class PreviewPlayer;

// The full-screen preview's borderless black window: a second stage in presentation mode over
// the whole window over the editor window's session (its playhead and play state, which a
// stage in presentation shares; it zooms, edits and selects nothing), and at the top, 16 points in, the timecode
// capsule (play/pause, time / total) and the exit capsule ("Esc to exit" and the x button). Showing it while paused
// starts playback. Made and destroyed by FullscreenPreviewController. Main thread.
class FullscreenPreviewWindow final : public QWidget {
    Q_OBJECT

public:
    // `toggle` is the play button's action, `exit` the x button's; `request` names a session.
    FullscreenPreviewWindow(const FullscreenPreviewRequest& request, std::function<void()> toggle,
        std::function<void()> exit, QWidget* parent = nullptr);
    ~FullscreenPreviewWindow() override;

    PreviewPlayer& stage() const { return *m_stage; }
    EditorSession& session() const { return *m_request.session; }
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
    void showTime();

    FullscreenPreviewRequest m_request;
    PreviewPlayer* m_stage;
    QWidget* m_bar;
    GlyphHitButton* m_play;
    QLabel* m_time;
    QLabel* m_total;
    GlyphHitButton* m_exit;
    QTimer m_timeTick;
};

} // namespace velotrine
