#pragma once

#include "Features/Editor/Inspector/InspectorFactory.h"
#include "Features/Editor/Inspector/Shape/ShapeClipInspectorModel.h"
#include "Features/Editor/Inspector/Shape/ShapeLayoutSection.h"
#include "Features/Editor/Inspector/Shape/ShapeMotionSection.h"
#include "Features/Editor/Inspector/Shape/ShapeStyleSections.h"

#include <QPointer>

#include <memory>

namespace velotrine {

class InspectorAccordion;

// The inspector of a shape, pen path or privacy blur: the layout (its title names the pose
// edited), "Shape", "Border", "Privacy blur" (only while the blur is above 0.5) and
// "Motion", all open at first and left as the user sets them while the inspector stays.
// The model holds the live copy and the waiting burst; showing the inspector takes the
// host's clip, hiding it or removing it commits what waits. Main thread.
class ShapeClipInspector final : public InspectorViewOf<ShapeInspectorInputs> {
    Q_OBJECT

public:
    explicit ShapeClipInspector(const ShapeInspectorInputs& inputs, QWidget* parent = nullptr,
        std::unique_ptr<InspectorCommitTimer> timer = {});

    void setInputs(const ShapeInspectorInputs& inputs) override;
    void prepareForRemoval() override;
    QList<InspectorAccordion*> accordions() const override;

    ShapeClipInspectorModel& model() { return m_model; }
    InspectorAccordion* layoutAccordion() const { return m_layout; }
    InspectorAccordion* shapeAccordion() const { return m_shape; }
    InspectorAccordion* borderAccordion() const { return m_border; }
    InspectorAccordion* privacyAccordion() const { return m_privacy; }
    InspectorAccordion* motionAccordion() const { return m_motion; }
    // The sections while open.
    ShapeLayoutSection* layoutSection() const { return m_layoutSection; }
    ShapeKindSection* shapeSection() const { return m_shapeSection; }
    ShapeBorderSection* borderSection() const { return m_borderSection; }
    ShapePrivacyBlurSection* privacySection() const { return m_privacySection; }
    ShapeMotionSection* motionSection() const { return m_motionSection; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();

    ShapeClipInspectorModel m_model;
    InspectorAccordion* m_layout;
    InspectorAccordion* m_shape;
    InspectorAccordion* m_border;
    InspectorAccordion* m_privacy;
    InspectorAccordion* m_motion;
    QPointer<ShapeLayoutSection> m_layoutSection;
    QPointer<ShapeKindSection> m_shapeSection;
    QPointer<ShapeBorderSection> m_borderSection;
    QPointer<ShapePrivacyBlurSection> m_privacySection;
    QPointer<ShapeMotionSection> m_motionSection;
};

} // namespace velotrine
