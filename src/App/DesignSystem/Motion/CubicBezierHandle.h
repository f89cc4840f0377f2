#pragma once

#include "App/DesignSystem/Motion/CubicBezierPlotGeometry.h"

#include <QWidget>

namespace velotrine {

// One control-point handle: a 12 × 12 circle in controlAccent with a white ring. A left
// press takes the drag (with no minimum distance) and keeps it while the pointer leaves;
// it reports the pointer in its own coordinates on the press and every move. It does not
// move by itself: its owner places it. Main thread only.
class CubicBezierHandle : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDiameter = 12;

    CubicBezierHandle(CubicBezierPlotGeometry::Handle which, QWidget* parent);

    CubicBezierPlotGeometry::Handle which() const { return m_which; }
    bool isDragging() const { return m_dragging; }
    // Centres the handle on `point` of its parent.
    void placeAt(QPointF point);

signals:
    void pressed(QPointF local);
    void moved(QPointF local);
    void released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CubicBezierPlotGeometry::Handle m_which;
    bool m_dragging = false;
};

} // namespace velotrine
