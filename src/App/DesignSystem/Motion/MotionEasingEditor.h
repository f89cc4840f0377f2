#pragma once

#include "Core/Models/ZoomEasing.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace velotrine {

class CubicBezierCurveEditor;
class EasingPresetThumbnailStack;
class InspectorSliderTrack;

// One edit of the easing editor, in one of three forms: a preset (the easing matching its
// curve, and the curve), a curve drag step (`bezier` and the curve) or a pace (the pace
// alone).
struct EasingChange {
    std::optional<ZoomEasing> easing;
    std::optional<double> pace;
    std::optional<CubicBezierEasing> bezier;

    bool operator==(const EasingChange&) const = default;
};

// Shapes one transition: the twelve preset thumbnails (the shown curve's one marked), the
// cubic-bezier curve editor, an optional pace slider and a footer. It owns no value: the
// host shows its values with setValues and applies each easingChanged. A curve drag and a
// slider press-to-release come inside dragStarted/dragFinished, so a host records one undo
// step per drag; a preset click is one change alone.
//
// The curve's reach above and below its plot is drawn over this editor: the grid covers the
// reach above it, and the editor keeps room at its end for the reach below. Main thread only.
class MotionEasingEditor : public QWidget {
    Q_OBJECT

public:
    struct Options {
        double paceLower = 0.35;
        double paceUpper = 3.0;
        bool showPace = true;
        QString footer;
    };

    explicit MotionEasingEditor(Options options, QWidget* parent = nullptr);
    ~MotionEasingEditor() override;

    void setValues(ZoomEasing easing, double pace, const CubicBezierEasing& bezier);

    // "Speed slow (0.8x)", "Speed normal" or "Speed fast (1.2x)".
    static QString paceLabel(double pace);

    EasingPresetThumbnailStack* presets() const { return m_presets; }
    CubicBezierCurveEditor* curveEditor() const { return m_curve; }
    InspectorSliderTrack* paceSlider() const { return m_pace; }
    QLabel* paceText() const { return m_paceLabel; }
    QLabel* footer() const { return m_footer; }

signals:
    void easingChanged(const EasingChange& change);
    void dragStarted();
    void dragFinished();

private:
    EasingPresetThumbnailStack* m_presets;
    CubicBezierCurveEditor* m_curve;
    InspectorSliderTrack* m_pace = nullptr;
    QLabel* m_paceLabel = nullptr;
    QLabel* m_footer;
};

} // namespace velotrine
