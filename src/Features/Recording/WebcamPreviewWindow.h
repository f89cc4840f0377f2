#pragma once

#include <QPoint>
#include <QWidget>

#include <atomic>
#include <memory>

namespace velotrine {

class CameraPreviewFeed;

// The round floating camera window: a frameless tool window above other windows that never
// takes the focus, 240 points, the camera's latest picture filling the circle (cropped),
// mirrored when asked, with a thin white ring. It paints only the newest picture: a new
// frame schedules one repaint, however many arrive before it runs. Dragging moves it. Main
// thread.
class WebcamPreviewWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSide = 240;

    WebcamPreviewWindow();
    ~WebcamPreviewWindow() override;

    // Shows `feed`'s pictures from now on (none: black).
    void attach(std::shared_ptr<CameraPreviewFeed> feed, bool mirrored);
    // Lets go of the feed; returns once the feed no longer calls this window.
    void detach();
    const std::shared_ptr<CameraPreviewFeed>& feed() const { return m_feed; }
    bool isMirrored() const { return m_mirrored; }

    // Draws the window's picture into `painter` over `bounds` (also the benchmark's entry).
    void paintPreview(QPainter& painter, const QRectF& bounds) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void updateShape();

    std::shared_ptr<CameraPreviewFeed> m_feed;
    bool m_mirrored = true;
    bool m_composited = false;
    // A repaint is queued; cleared when it runs.
    std::shared_ptr<std::atomic<bool>> m_repaintQueued = std::make_shared<std::atomic<bool>>(false);
    QPoint m_dragOffset;
};

} // namespace velotrine
