#include "Features/Editor/PosedVideoPreviewOverlay.h"

#include "Features/Editor/CanvasPosedPreviewOverlay.h"
#include "Features/Editor/SampledVideoFrameView.h"
#include "Features/Editor/StillPainting.h"

namespace velotrine {

PosedVideoPreviewOverlay::PosedVideoPreviewOverlay(QWidget* parent)
    : QWidget(parent)
    , m_task(this)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void PosedVideoPreviewOverlay::setLayer(const QSizeF& canvasSize, const LayerTransform& transform)
{
    m_canvasSize = canvasSize;
    m_transform = transform;
    update();
}

void PosedVideoPreviewOverlay::setFrame(const QString& path, double seconds, const ClipLook& look, double maxEdge)
{
    m_task.request(SampledVideoFrameView::taskKey(path, seconds, look, maxEdge), PreviewFrameTask::Source::video, path,
        seconds, maxEdge, look, [this](const QImage& frame) {
            m_image = frame;
            update();
            emit frameChanged();
        });
}

void PosedVideoPreviewOverlay::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    paintThroughBuffer(*this, [&](QPainter& painter) {
        CanvasPosedPreviewOverlay::draw(
            painter, m_canvasSize, CanvasPosedPreviewOverlay::Image { m_image, m_transform }, &m_context);
    });
}

} // namespace velotrine
