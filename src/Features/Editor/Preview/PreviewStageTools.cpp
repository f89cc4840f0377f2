#include "Features/Editor/Preview/PreviewStageTools.h"

#include "Features/Editor/Preview/PreviewPenBar.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewStageParts.h"
#include "Features/Editor/Preview/PreviewStatusMessage.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlayheadClock.h"

#include <QPainter>

#include <cmath>
#include <utility>

namespace velotrine {

PreviewStageTools::PreviewStageTools(PreviewPlayer& stage, PreviewStageParts& parts)
    : m_stage(stage)
    , m_parts(parts)
    , m_penBar(new PreviewPenBar(&stage))
    , m_penTool(parts.session, parts.state)
{
    m_penBar->hide();
    m_spinner.setInterval(33);
    QObject::connect(&m_spinner, &QTimer::timeout, &stage, [this] {
        m_spinnerPhase = std::fmod(m_spinnerPhase + 1.0 / 30, 1.0);
        m_stage.update();
    });
}

PreviewStageTools::~PreviewStageTools() = default;

bool PreviewStageTools::showsZoomTargetPicker() const
{
    return m_parts.session.state().addingZoom && !m_parts.inputs.presentationPreview;
}

bool PreviewStageTools::penDrawing() const
{
    return !m_parts.inputs.presentationPreview && !m_parts.session.state().addingZoom
        && m_parts.inputs.canvasTool == CanvasEditTool::pen;
}

bool PreviewStageTools::onCanvas(QPointF canvasLocal) const
{
    return QRectF(QPointF(0, 0), m_parts.geometry.fitted.size()).contains(canvasLocal);
}

void PreviewStageTools::sync()
{
    const PreviewStageGeometry& geometry = m_parts.geometry;
    if (showsZoomTargetPicker()) {
        const double time = PreviewZoomTargetPicker::zoomSampleTime(m_parts.frame.activeScreenClip,
            m_parts.session.state().isPlaying || m_parts.clock.isPlaying(), m_parts.clock.seconds(),
            m_parts.state.sampleTime);
        m_picker = PreviewZoomTargetPicker(m_parts.frame.activeScreenClip, time, geometry.fitted.size(),
            geometry.layout, geometry.canvas, m_parts.queries.captureAspectSize(m_parts.frame));
    }
    const bool pen = penDrawing();
    if (pen) {
        m_penBar->setCallbacks(m_parts.inputs.onPenFinish, m_parts.inputs.onPenClose, m_parts.inputs.onPenCancel);
        m_penBar->setPointCount(int(m_parts.session.state().penDraftPoints.size()));
        // At the top centre of the canvas, 8 points down, wherever the view zoom puts it.
        const QPointF top = m_stage.viewTransform().map(QPointF(geometry.fitted.center().x(), geometry.fitted.top()));
        m_penBar->move(int(std::lround(top.x() - m_penBar->width() / 2.0)), int(std::lround(top.y())) + 8);
        m_penBar->raise();
    }
    m_penBar->setVisible(pen);
    const bool loading = m_parts.state.isLoadingPlayer
        && PreviewStatusMessage::isShown(
            m_parts.queries.screenCaptureMedia().has_value(), m_parts.state.player != nullptr);
    if (loading && m_stage.isVisible() && !m_spinner.isActive())
        m_spinner.start();
    else if ((!loading || !m_stage.isVisible()) && m_spinner.isActive())
        m_spinner.stop();
}

bool PreviewStageTools::press(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton)
        return false;
    const QPointF local = m_stage.canvasLocal(event.position());
    if (showsZoomTargetPicker() && onCanvas(local))
        return true; // only the release counts
    if (!penDrawing())
        return false;
    if (onCanvas(local)) {
        m_penPressStart = local;
        m_penTool.pressChanged(local, local, m_parts.geometry.fitted.size());
    }
    return true;
}

void PreviewStageTools::move(const QMouseEvent& event)
{
    if (m_penPressStart && (event.buttons() & Qt::LeftButton))
        m_penTool.pressChanged(*m_penPressStart, m_stage.canvasLocal(event.position()), m_parts.geometry.fitted.size());
}

bool PreviewStageTools::release(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton)
        return false;
    if (m_penPressStart) {
        const QPointF start = *std::exchange(m_penPressStart, std::nullopt);
        m_penTool.pressEnded(start, m_parts.geometry.fitted.size(), m_parts.inputs.onPenClose);
        return true;
    }
    return false;
}

bool PreviewStageTools::releaseZoomTarget(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton || !showsZoomTargetPicker())
        return false;
    const QPointF local = m_stage.canvasLocal(event.position());
    if (!onCanvas(local))
        return false;
    const QPointF target = m_picker.targetAt(local);
    if (m_parts.inputs.onAddZoomAt)
        m_parts.inputs.onAddZoomAt(target.x(), target.y());
    return true;
}

void PreviewStageTools::abandonPress()
{
    m_penPressStart.reset();
    m_parts.state.penStrokeAnchor.reset();
    m_parts.state.penStrokeCurved = false;
    m_parts.state.penStrokeCloses = false;
}

void PreviewStageTools::paint(QPainter& painter) const
{
    const QRectF fitted = m_parts.geometry.fitted;
    if (penDrawing()) {
        painter.save();
        painter.translate(fitted.topLeft());
        PreviewPenTool::paintDraft(painter, m_parts.session.state().penDraftPoints, fitted.size());
        painter.restore();
    }
    if (showsZoomTargetPicker()) {
        painter.save();
        painter.translate(fitted.topLeft());
        m_picker.paint(painter, fitted.size());
        painter.restore();
    }
}

} // namespace velotrine
