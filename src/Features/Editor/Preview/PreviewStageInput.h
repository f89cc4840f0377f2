#pragma once

#include <QPointF>
#include <QString>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QEvent;
class QMouseEvent;
class QWheelEvent;

namespace velotrine {

class FastTooltip;
class KeyDisplayOverlay;
class PreviewPlayer;
class PreviewStageTools;
class TextOverlayView;
struct PreviewStageParts;

// The preview stage's input: the pointer, the wheel, the touchpad's gestures and drops, routed
// in the stage's order (the text being edited, the rulers and guides, the tools, the selection
// chrome, a text on a path, the key-chip row; the canvas bridge takes what is left), and the
// rulers' tooltip. Each handler says whether it took the event. None runs in presentation but
// the in-place editor's. Main thread only; owned by the stage, whose parts and tools outlive it.
class PreviewStageInput {
public:
    PreviewStageInput(PreviewPlayer& stage, PreviewStageParts& parts, PreviewStageTools& tools);
    PreviewStageInput(const PreviewStageInput&) = delete;
    PreviewStageInput& operator=(const PreviewStageInput&) = delete;

    // Before the widget's own handling; true: the event is taken.
    bool event(QEvent& event);
    bool mousePress(QMouseEvent& event);
    bool mouseMove(QMouseEvent& event);
    bool mouseRelease(QMouseEvent& event);
    bool wheel(QWheelEvent& event);
    void dragEnter(QDragEnterEvent& event);
    void dragMove(QDragMoveEvent& event);
    void drop(QDropEvent& event);

    // The rulers or a guide band lies under a widget point.
    bool guidesTakePress(QPointF position) const;
    // The key-chip row takes a left press at this widget point before the canvas bridge.
    bool keyDisplayTakesPress(QPointF position) const;
    QString guidesTooltipText() const;

private:
    const KeyDisplayOverlay* keyDisplayLayer() const;
    // The frontmost movable text on a path whose slide area holds the widget point.
    const TextOverlayView* pathTextAt(QPointF position) const;
    bool beginPathTextSlide(QPointF position);
    bool beginKeyRowDrag(QPointF position);
    // Whether a drop at a widget position would land on the canvas content.
    bool takesDropAt(const QPointF& position) const;
    bool acceptsDrops() const;

    PreviewPlayer& m_stage;
    PreviewStageParts& m_parts;
    PreviewStageTools& m_tools;
    FastTooltip* m_guidesTooltip = nullptr; // the stage's child
};

} // namespace velotrine
