#pragma once

#include <QObject>

#include <optional>

namespace velotrine {

// The snap lines shown while a layer is dragged on the canvas, shared by the layer views and
// the guides overlay. Main thread only; a setter signals only a real change.
class CanvasSnapSession final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    std::optional<double> activeVertical() const { return m_activeVertical; }
    std::optional<double> activeHorizontal() const { return m_activeHorizontal; }
    void setActiveVertical(std::optional<double> x);
    void setActiveHorizontal(std::optional<double> y);

signals:
    void activeVerticalChanged();
    void activeHorizontalChanged();

private:
    std::optional<double> m_activeVertical;
    std::optional<double> m_activeHorizontal;
};

// Whether a layer is being moved on the canvas through the canvas bridge. Main thread only.
class CanvasBridgeMoveSession final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool isDragging() const { return m_isDragging; }
    void setDragging(bool dragging);

signals:
    void isDraggingChanged();

private:
    bool m_isDragging = false;
};

} // namespace velotrine
