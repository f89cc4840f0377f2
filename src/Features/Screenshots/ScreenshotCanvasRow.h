#pragma once

#include <QImage>
#include <QWidget>

namespace velotrine {

class EmptyStateView;
class ScreenshotCanvas;
class ScreenshotCropBar;

// The editor's centre row: a faint background, the canvas centred at its fitted size with
// a soft shadow around it, or "No screenshot" without a picture. The crop bar lies above the
// canvas, so it may reach past the canvas's edges.
class ScreenshotCanvasRow final : public QWidget {
    Q_OBJECT

public:
    ScreenshotCanvasRow(ScreenshotCanvas* canvas, QWidget* parent = nullptr);

    void setImage(const QImage& image);
    ScreenshotCanvas* canvas() const { return m_canvas; }
    EmptyStateView* emptyState() const { return m_empty; }
    ScreenshotCropBar* cropBar() const { return m_cropBar; }

signals:
    // The canvas took a new size (a resize of the editor or a new picture).
    void canvasResized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCanvas();

    ScreenshotCanvas* m_canvas;
    EmptyStateView* m_empty;
    ScreenshotCropBar* m_cropBar;
};

} // namespace velotrine
