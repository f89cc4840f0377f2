#pragma once

#include <QSlider>

namespace velotrine {

// A horizontal slider over an integer range that stands for a real range: `step`
// positions apart, or 10,000 positions when continuous. While focused it keeps the
// arrow, Home and End keys from the editor's single-key shortcuts. Tinted controlChrome.
class InspectorSliderTrack : public QSlider {
    Q_OBJECT

public:
    InspectorSliderTrack(double lower, double upper, double step, QWidget* parent = nullptr);

    // Shows `value` (clamped into the range) without emitting `moved`.
    void setRealValue(double value);
    double realValue() const;

    static constexpr int kContinuousPositions = 10000;

signals:
    // The user moved the slider to `value`.
    void moved(double value);

protected:
    bool event(QEvent* event) override;

private:
    double m_lower;
    double m_upper;
    bool m_setting = false;
};

} // namespace velotrine
