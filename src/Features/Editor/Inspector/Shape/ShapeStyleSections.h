#pragma once

#include "Core/Models/ShapeClipStyle.h"

#include <QList>
#include <QWidget>

class QAction;
class QMenu;

namespace velotrine {

class InAppColorSelector;
class InspectorBoundSlider;
class InspectorChoiceBar;
class InspectorHint;
class InspectorMenuField;
class InspectorStepperRow;
class PathPointsEditor;
class ShapeClipInspectorModel;

// "Shape": the keyframe hint, the kind menu, the pen path's points, sides, points and inner
// radius, the fill and its opacity, and the corner radius. Rows of other kinds are hidden,
// never deleted. Main thread.
class ShapeKindSection : public QWidget {
    Q_OBJECT

public:
    explicit ShapeKindSection(ShapeClipInspectorModel& model, QWidget* parent = nullptr);
    void refresh();

    InspectorHint* keyframeHint() const { return m_hint; }
    InspectorMenuField* kindField() const { return m_kind; }
    // The menu items shown now, in order.
    QList<QAction*> kindItems() const;
    PathPointsEditor* pointsEditor() const { return m_points; }
    InspectorStepperRow* sidesRow() const { return m_sides; }
    InspectorStepperRow* starPointsRow() const { return m_starPoints; }
    InspectorBoundSlider* innerRadius() const { return m_innerRadius; }
    InAppColorSelector* fillSelector() const { return m_fill; }
    InspectorBoundSlider* fillOpacity() const { return m_fillOpacity; }
    InspectorBoundSlider* corners() const { return m_corners; }

private:
    ShapeClipInspectorModel& m_model;
    InspectorHint* m_hint;
    QMenu* m_menu;
    QList<std::pair<ShapeClipStyle::Kind, QAction*>> m_kindActions;
    InspectorMenuField* m_kind;
    PathPointsEditor* m_points;
    InspectorStepperRow* m_sides;
    InspectorStepperRow* m_starPoints;
    InspectorBoundSlider* m_innerRadius;
    InAppColorSelector* m_fill;
    InspectorBoundSlider* m_fillOpacity;
    InspectorBoundSlider* m_corners;
};

// "Border": colour, width, opacity, alignment (committed at once), feather and, on a pen
// path, the join. Main thread.
class ShapeBorderSection : public QWidget {
    Q_OBJECT

public:
    explicit ShapeBorderSection(ShapeClipInspectorModel& model, QWidget* parent = nullptr);
    void refresh();

    InAppColorSelector* colorSelector() const { return m_color; }
    InspectorBoundSlider* width() const { return m_width; }
    InspectorBoundSlider* opacity() const { return m_opacity; }
    InspectorChoiceBar* alignment() const { return m_alignment; }
    InspectorBoundSlider* feather() const { return m_feather; }
    InspectorChoiceBar* joins() const { return m_joins; }

private:
    ShapeClipInspectorModel& m_model;
    InAppColorSelector* m_color;
    InspectorBoundSlider* m_width;
    InspectorBoundSlider* m_opacity;
    InspectorChoiceBar* m_alignment;
    InspectorBoundSlider* m_feather;
    InspectorChoiceBar* m_joins;
};

// "Privacy blur": the blur strength, 0 to 48. Main thread.
class ShapePrivacyBlurSection : public QWidget {
    Q_OBJECT

public:
    explicit ShapePrivacyBlurSection(ShapeClipInspectorModel& model, QWidget* parent = nullptr);
    void refresh();
    InspectorBoundSlider* blur() const { return m_blur; }

private:
    InspectorBoundSlider* m_blur;
};

} // namespace velotrine
