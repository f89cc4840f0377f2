#pragma once

#include <QTimer>
#include <QWidget>

namespace velotrine {

class InspectorDragPair;

// The small up-and-down stepper of the inspector's count rows: the upper half adds `step`,
// the lower half takes it away, kept within the range (a value shown from outside it steps
// into it). A press steps at once and, while held, repeats (first after kFirstRepeatMs,
// then every kRepeatMs): the whole hold is one dragStarted/dragFinished pair, started
// before its first step. The Up and Down keys step once each, as whole changes. The caller owns the value:
// `valueEdited` carries a step.
class InspectorStepper : public QWidget {
    Q_OBJECT

public:
    InspectorStepper(double lower, double upper, double step, QWidget* parent = nullptr);
    ~InspectorStepper() override;

    void setValue(double value);
    double value() const { return m_value; }
    // Whether a step up (+1) or down (-1) would move the value: up is closed at the top of
    // the range or above it, down at the bottom or below; a closed arrow is dimmed.
    bool canStep(int direction) const;
    bool isDragging() const;
    void finishDrag();

    QSize sizeHint() const override { return QSize(15, 22); }

    static constexpr int kFirstRepeatMs = 400;
    static constexpr int kRepeatMs = 80;

signals:
    void valueEdited(double value);
    void dragStarted();
    void dragFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // One step up (+1) or down (-1) from the value as last shown or stepped.
    void stepBy(int direction);

    double m_lower;
    double m_upper;
    double m_step;
    double m_value = 0;
    int m_heldDirection = 0; // +1 upper half held, -1 lower, 0 none
    QTimer m_repeat;
    InspectorDragPair* m_drag;
};

} // namespace velotrine
