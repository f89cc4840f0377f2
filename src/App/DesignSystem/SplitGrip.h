#pragma once

#include <QWidget>

#include <optional>

namespace velotrine {

// A 12-px drag strip between panes of the editor split. `horizontal` separates columns
// and is dragged sideways (left-right cursor); `vertical` separates the top row from the
// timeline (up-down cursor). The translation is measured in window coordinates from the
// mouse-down point: right and down are positive. While dragging it raises
// EditorChromeInteraction::isDraggingSplit. Active (hovered or dragged) it shows a light
// fill and a 3-px brand line; idle a 1-px hairline. A mouse-exit during a drag keeps the
// hover look; mouse-up clears both.
class SplitGrip : public QWidget {
    Q_OBJECT

public:
    explicit SplitGrip(Qt::Orientation axis, QWidget* parent = nullptr);

    Qt::Orientation axis() const { return m_axis; }
    bool isHovering() const { return m_hovering; }
    bool isDragging() const { return m_dragging; }
    bool isActive() const { return m_hovering || m_dragging; }

signals:
    void dragged(qreal translation);
    void dragEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);

    Qt::Orientation m_axis;
    std::optional<QPointF> m_dragOrigin; // window coordinates
    bool m_hovering = false;
    bool m_dragging = false;
};

} // namespace velotrine
