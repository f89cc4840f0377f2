#pragma once

#include "Core/Models/ClipLook.h"
#include "Core/Models/LayerTransform.h"
#include "Features/Editor/PreviewFrameTask.h"
#include "Render/Layers/LayerMotion.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QWidget>

namespace velotrine {

// A graded still frame of a video layer drawn posed over the canvas (at the canvas's size)
// exactly as the export poses it (CanvasPosedPreviewOverlay's image drawing). Fetched again
// when the file, the time in eighths of a second, the look or the edge change; clear while
// there is no frame. Mouse events pass through. Main thread.
class PosedVideoPreviewOverlay : public QWidget {
    Q_OBJECT
public:
    explicit PosedVideoPreviewOverlay(QWidget* parent = nullptr);

    void setLayer(const QSizeF& canvasSize, const LayerTransform& transform);
    void setFrame(const QString& path, double seconds, const ClipLook& look, double maxEdge);
    const QImage& image() const { return m_image; }

signals:
    void frameChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PreviewFrameTask m_task;
    QSizeF m_canvasSize;
    LayerTransform m_transform = LayerTransform::identity;
    QImage m_image;
    FilterContext m_context;
};

} // namespace velotrine
