#pragma once

#include "Core/Models/CanvasGradientSpec.h"

#include <QUuid>
#include <QWidget>

#include <optional>

namespace velotrine {

class InspectorDragPair;

// The stop bar: a 28-px track of the spec's gradient with one 16-px handle per stop, in one
// painted widget 36 high. The pointer maps over the full width; only the handles' drawing
// is inset 8 px. A press on a handle (the topmost first) starts a drag owned by that stop
// for the whole gesture: `dragStarted`, then `stopDragged` at the press and at every move,
// then `dragFinished` once. A click on the track elsewhere emits `barClicked`. setSpec and
// setSelectedStopID only show values; a drag in progress keeps its stop across them. It
// takes focus on a click, so a draft typed for the selected stop is committed to it first.
class GradientStopBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 36;
    static constexpr int kTrackHeight = 28;

    explicit GradientStopBar(QWidget* parent = nullptr);
    ~GradientStopBar() override;

    void setSpec(const CanvasGradientSpec& spec);
    void setSelectedStopID(const std::optional<QUuid>& id);
    std::optional<QUuid> draggingStopID() const { return m_draggingStopID; }
    bool isDragging() const;

    QSize sizeHint() const override { return { 300, kHeight }; }

signals:
    void barClicked(double x, double width);
    void stopDragged(const QUuid& id, double x, double width);
    void dragStarted();
    void dragFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CanvasGradientSpec m_spec;
    std::optional<QUuid> m_selectedStopID;
    std::optional<QUuid> m_draggingStopID;
    InspectorDragPair* m_drag;
};

} // namespace velotrine
