#pragma once

#include "Platform/Capture/Camera/WebcamRecorder.h"

#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

class WebcamPreviewWindow;

// Owns the floating webcam window while the camera is on. The recorder shows its feed here;
// many places hide the window without touching the camera. A hide() always wins over a
// show() still building its window: the generation goes up on every hide, and a show whose
// generation changed drops what it built. Main thread.
class WebcamPreviewController final : public WebcamPreviewSink {
public:
    using WindowFactory = std::function<std::unique_ptr<WebcamPreviewWindow>()>;

    // The application's single controller.
    static WebcamPreviewController& shared();

    // `makeWindow` builds a new window (none: a plain WebcamPreviewWindow).
    explicit WebcamPreviewController(WindowFactory makeWindow = {});
    ~WebcamPreviewController() override;

    // Shows the feed (making the window if needed) at the bottom-right corner, in front.
    void show(std::shared_ptr<CameraPreviewFeed> feed, bool mirrored) override;
    // Closes the window and forgets the feed.
    void hide() override;

    WebcamPreviewWindow* panel() const { return m_panel.get(); }
    const std::shared_ptr<CameraPreviewFeed>& session() const { return m_session; }
    std::int64_t generation() const { return m_generation; }

    // Where the window goes inside a screen's usable area (none: no screen at all).
    static QRect cornerFrame(const std::optional<QRect>& visibleFrame);

private:
    void positionBottomRight(WebcamPreviewWindow& panel);
    // Places, maps and raises the window on every workspace.
    void present(WebcamPreviewWindow& panel);

    WindowFactory m_makeWindow;
    struct LaterDelete {
        void operator()(WebcamPreviewWindow* window) const;
    };
    std::unique_ptr<WebcamPreviewWindow, LaterDelete> m_panel;
    std::shared_ptr<CameraPreviewFeed> m_session;
    std::int64_t m_generation = 0;
};

} // namespace velotrine
