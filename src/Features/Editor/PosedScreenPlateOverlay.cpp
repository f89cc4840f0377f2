#include "Features/Editor/PosedScreenPlateOverlay.h"

#include "Core/Media/MediaImportService.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Features/Editor/StillPainting.h"
#include "Platform/Media/PreviewFrameGrabCache.h"
#include "Render/Plate/CanvasScreenPlate.h"

#include <cmath>

namespace velotrine {

PosedScreenPlateOverlay::PosedScreenPlateOverlay(QWidget* parent)
    : QWidget(parent)
    , m_task(this)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

double PosedScreenPlateOverlay::sourceTime(const TimelineClip& clip, double time)
{
    return clip.kind == ClipKind::freezeFrame ? clip.sourceIn.seconds : clip.sourceSeconds(time);
}

QString PosedScreenPlateOverlay::taskKey(const Inputs& in)
{
    const auto whole = [](double value) { return QString::number(qint64(std::isfinite(value) ? value : 0)); };
    return in.mediaPath.value_or(QString()) + u'#'
        + QString::number(PreviewFrameGrabCache::timeField(sourceTime(in.clip, in.time))) + u'#'
        + PreviewFrameTask::lookText(in.clip.look) + u'#' + whole(in.pose.rotateX) + u'#' + whole(in.pose.rotateY)
        + u'#' + whole(in.maxEdge);
}

void PosedScreenPlateOverlay::setInputs(const Inputs& inputs)
{
    m_inputs = inputs;
    refreshFrame();
    update();
}

void PosedScreenPlateOverlay::refreshFrame()
{
    if (!m_inputs.mediaPath) {
        m_task.cancel();
        m_frame = QImage();
        return;
    }
    const QString& path = *m_inputs.mediaPath;
    const bool still = MediaImportService::classify(path) == MediaImportService::Kind::image;
    m_task.request(taskKey(m_inputs), still ? PreviewFrameTask::Source::imageFile : PreviewFrameTask::Source::video,
        path, sourceTime(m_inputs.clip, m_inputs.time), m_inputs.maxEdge, m_inputs.clip.look,
        [this](const QImage& frame) {
            m_frame = frame;
            update();
            emit frameChanged();
        });
}

void PosedScreenPlateOverlay::draw(
    QPainter& painter, const Inputs& in, const QImage& frame, const FilterContext* context)
{
    if (!in.showFootage || !(in.plate.width() > 1) || !(in.plate.height() > 1))
        return;
    const LayerFrameStyle::ContentLayout content = LayerFrameStyle::contentLayout(in.plate.width(), in.plate.height(),
        CanvasScreenPlate::mergedContentTransform(in.pose, in.layout), std::max(in.mediaAspect, 0.05));
    const bool freeze = in.clip.kind == ClipKind::freezeFrame;

    CanvasScreenPlate::PosedDrawing d;
    d.canvasSize = in.canvasSize;
    d.plate = in.plate;
    d.pose = in.pose;
    d.screenImage = frame;
    d.contentDrawRect
        = QRectF(in.plate.x() + content.offsetX, in.plate.y() + content.offsetY, content.width, content.height);
    d.layout = in.layout;
    d.canvas = in.canvas;
    d.zoom = in.zoom;
    d.clipToFrame = in.clipToFrame;
    if (in.cursorTrack && in.cursorSettings && !freeze)
        d.cursorSample = in.cursorTrack->cursorSample(in.time, *in.cursorSettings, in.screenClips);
    d.cursorSettings = in.cursorSettings;
    d.drawCursorOverlay = in.cursorSettings && in.cursorSettings->visible && !freeze;
    d.packagePath = in.packagePath;
    d.filterContext = context;
    d.skipLanczos = true;
    CanvasScreenPlate::drawPosed(painter, d);
}

void PosedScreenPlateOverlay::paintEvent(QPaintEvent*)
{
    paintThroughBuffer(*this, [&](QPainter& painter) { draw(painter, m_inputs, m_frame, &m_context); });
}

} // namespace velotrine
