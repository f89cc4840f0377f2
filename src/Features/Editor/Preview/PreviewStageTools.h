#pragma once

#include "Features/Editor/Preview/PreviewPenTool.h"
#include "Features/Editor/Preview/PreviewZoomTargetPicker.h"

#include <QMouseEvent>
#include <QPointF>
#include <QTimer>

#include <optional>

class QPainter;

namespace velotrine {

class PreviewPenBar;
class PreviewPlayer;
struct PreviewStageParts;

// The preview stage's tools over the canvas: the zoom-target picker while a zoom is placed,
// the pen tool with its bar, and the "Loading preview…" spinner. The stage hands them the
// presses its other handlers leave, and they paint over the canvas picture. Main thread only;
// owned by the stage, whose parts outlive it.
class PreviewStageTools {
public:
    PreviewStageTools(PreviewPlayer& stage, PreviewStageParts& parts);
    ~PreviewStageTools();
    PreviewStageTools(const PreviewStageTools&) = delete;
    PreviewStageTools& operator=(const PreviewStageTools&) = delete;

    // The zoom is being placed (never in presentation).
    bool showsZoomTargetPicker() const;
    // The pen tool draws (the canvas bridge is off then).
    bool penDrawing() const;
    const PreviewZoomTargetPicker& zoomTargetPicker() const { return m_picker; }
    PreviewPenBar* penBar() const { return m_penBar; }
    bool isSpinnerRunning() const { return m_spinner.isActive(); }
    double spinnerPhase() const { return m_spinnerPhase; }

    // After a refresh or a view change: the picker's plate, the pen bar, the spinner.
    void sync();
    // The tools' share of the pointer, at widget points; each says whether it took the event.
    bool press(const QMouseEvent& event);
    void move(const QMouseEvent& event);
    // The pen press's end.
    bool release(const QMouseEvent& event);
    // A release on the canvas while a zoom is placed adds the zoom there.
    bool releaseZoomTarget(const QMouseEvent& event);
    // A lost release: a pen press places what it placed and ends.
    void abandonPress();
    // The stage was hidden: the spinner stops.
    void hidden() { m_spinner.stop(); }
    // The pen draft and the picker over the canvas, in the stage's zoomed space.
    void paint(QPainter& painter) const;

private:
    bool onCanvas(QPointF canvasLocal) const;

    PreviewPlayer& m_stage;
    PreviewStageParts& m_parts;
    PreviewZoomTargetPicker m_picker;
    PreviewPenBar* m_penBar; // child of the stage
    PreviewPenTool m_penTool;
    std::optional<QPointF> m_penPressStart; // canvas-local, while a pen press lasts
    QTimer m_spinner;
    double m_spinnerPhase = 0;
};

} // namespace velotrine
