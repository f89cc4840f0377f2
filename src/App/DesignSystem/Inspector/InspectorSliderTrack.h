#pragma once

#include <QSlider>

namespace velotrine {

class InspectorDragPair;

// A horizontal slider over an integer range that stands for a real range: `step`
// positions apart, or 10,000 positions when continuous. While focused it keeps the
// arrow, Home and End keys from the editor's single-key shortcuts. Tinted controlChrome.
// A press of the handle or the groove is one drag: `dragStarted` comes before the first
// `moved` of the press (a groove press pages at once), `dragFinished` once after it ends.
// Keyboard and wheel steps are whole changes, outside any pair. The wheel steps the slider
// only while it has focus; otherwise it goes on to what holds the slider, so scrolling the
// inspector column over a slider scrolls the column.
class InspectorSliderTrack : public QSlider {
    Q_OBJECT

public:
    InspectorSliderTrack(double lower, double upper, double step, QWidget* parent = nullptr);
    ~InspectorSliderTrack() override;

    bool isDragging() const;
    // Ends a drag in progress (its owner going away).
    void finishDrag();

    // Shows `value` (clamped into the range) without emitting `moved`.
    void setRealValue(double value);
    double realValue() const;

    static constexpr int kContinuousPositions = 10000;

signals:
    // The user moved the slider to `value`.
    void moved(double value);
    void dragStarted();
    void dragFinished();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    double m_lower;
    double m_upper;
    bool m_setting = false;
    InspectorDragPair* m_drag;
};

} // namespace velotrine
