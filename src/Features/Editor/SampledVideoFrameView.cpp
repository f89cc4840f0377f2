#include "Features/Editor/SampledVideoFrameView.h"

#include "Platform/Media/PreviewFrameGrabCache.h"

#include <QPainter>

#include <cmath>

namespace velotrine {

SampledVideoFrameView::SampledVideoFrameView(QWidget* parent)
    : QWidget(parent)
    , m_task(this)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

QString SampledVideoFrameView::taskKey(const QString& path, double seconds, const ClipLook& look, double maxEdge)
{
    return path + u'#' + QString::number(PreviewFrameGrabCache::timeField(seconds)) + u'#'
        + PreviewFrameTask::lookText(look) + u'#' + QString::number(qint64(std::isfinite(maxEdge) ? maxEdge : 0));
}

void SampledVideoFrameView::setFrame(const QString& path, double seconds, const ClipLook& look, double maxEdge)
{
    m_task.request(taskKey(path, seconds, look, maxEdge), PreviewFrameTask::Source::video, path, seconds, maxEdge, look,
        [this](const QImage& frame) {
            m_image = frame;
            update();
            emit frameChanged();
        });
}

void SampledVideoFrameView::setContentMode(std::optional<ContentMode> mode)
{
    m_contentMode = mode;
    update();
}

void SampledVideoFrameView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintStill(painter, rect(), m_image, m_contentMode);
}

} // namespace velotrine
