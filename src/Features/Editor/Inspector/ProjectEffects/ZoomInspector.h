#pragma once

#include "App/DesignSystem/Inspector/InspectorCaption.h"
#include "App/DesignSystem/Inspector/InspectorEvenChip.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "App/DesignSystem/Motion/MotionEasingEditor.h"
#include "Features/Editor/Framing/ZoomPlacementPreview.h"
#include "Features/Editor/Inspector/InspectorSliderGesture.h"
#include "Features/Editor/Inspector/ProjectEffects/ProjectEffectInspector.h"

#include <QPointer>

class QMenu;

namespace velotrine {

// The inspector of the selected zoom block: "Focus" (the placement preview, "Follow cursor",
// the selection line and the target readout), "Zoom" (the amount chips and "Strength") and
// "Motion" (style, speed chips, "In", "Out", "Hold", the link and the easing curves). Every
// edit reports one whole block built from the block of the last setInputs; slider and curve
// drags go out on the live road, one commit at the release. Rows that depend on the block
// are shown or hidden, never rebuilt. Main thread.
class ZoomInspector final : public ProjectEffectInspector<ZoomInspectorInputs> {
    Q_OBJECT

public:
    explicit ZoomInspector(const ZoomInspectorInputs& inputs, QWidget* parent = nullptr);
    ~ZoomInspector() override;

    // Keeps a copy of the project: the host's pointer is valid during the call only.
    void setInputs(const ZoomInspectorInputs& inputs) override;
    void prepareForRemoval() override;

    // The rows, none while their section is closed.
    ZoomPlacementPreview* preview() const { return m_preview; }
    InspectorToggleRow* followRow() const { return m_follow; }
    InspectorCaption* selectionLine() const { return m_selection; }
    InspectorCaption* readoutLine() const { return m_readout; }
    InspectorCaption* entryAnchorLine() const { return m_entryAnchor; }
    QList<InspectorEvenChip*> amountChips() const;
    InspectorSlider* strengthSlider() const { return m_strength; }
    InspectorMenuField* styleField() const { return m_styleField; }
    QMenu* styleMenu() const { return m_styleMenu; }
    InspectorHint* styleHint() const { return m_styleHint; }
    QList<InspectorEvenChip*> speedChips() const;
    QWidget* speedRow() const { return m_speedRow; }
    InspectorSlider* entrySlider() const { return m_entry; }
    InspectorSlider* exitSlider() const { return m_exit; }
    InspectorSlider* holdSlider() const { return m_hold; }
    InspectorToggleRow* linkRow() const { return m_link; }
    InspectorCaption* entryCurveCaption() const { return m_entryCurveCaption; }
    MotionEasingEditor* entryEasingEditor() const { return m_entryEasing; }
    InspectorCaption* exitCurveCaption() const { return m_exitCurveCaption; }
    MotionEasingEditor* exitEasingEditor() const { return m_exitEasing; }

    static QString previewToolTip(bool followsCursor);

private:
    void buildFocus(InspectorFormCard& card);
    void buildZoom(InspectorFormCard& card);
    void buildMotion(InspectorFormCard& card);
    void refresh() override;
    void refreshPreview();

    // A slider whose drag goes out live and whose typed value is one change; `edit` makes
    // the block for a value from the given block.
    InspectorSliderGesture* bindSlider(
        InspectorSlider* slider, std::function<ZoomBlock(const ZoomBlock& from, double value)> edit);
    MotionEasingEditor* makeEasingEditor(std::function<ZoomBlock(const ZoomBlock& from, const EasingChange&)> edit);
    void change(const ZoomBlock& edited);
    // The block a drag step starts from: the pressed block while a drag runs.
    const ZoomBlock& dragBase() const;

    std::optional<VelotrineProject> m_project;
    ProjectEffectLiveDrag<ZoomBlock> m_drag;
    QMenu* m_styleMenu;

    QPointer<ZoomPlacementPreview> m_preview;
    QPointer<InspectorToggleRow> m_follow;
    QPointer<InspectorCaption> m_selection;
    QPointer<InspectorCaption> m_readout;
    QPointer<InspectorCaption> m_entryAnchor;

    QList<QPointer<InspectorEvenChip>> m_amountChips;
    QPointer<InspectorSlider> m_strength;
    QPointer<InspectorSliderGesture> m_strengthGesture;

    QPointer<InspectorMenuField> m_styleField;
    QPointer<InspectorHint> m_styleHint;
    QPointer<QWidget> m_speedRow;
    QList<QPointer<InspectorEvenChip>> m_speedChips;
    QPointer<InspectorSlider> m_entry;
    QPointer<InspectorSliderGesture> m_entryGesture;
    QPointer<InspectorSlider> m_exit;
    QPointer<InspectorSliderGesture> m_exitGesture;
    QPointer<InspectorSlider> m_hold;
    QPointer<InspectorSliderGesture> m_holdGesture;
    QPointer<InspectorToggleRow> m_link;
    QPointer<InspectorCaption> m_entryCurveCaption;
    QPointer<MotionEasingEditor> m_entryEasing;
    QPointer<InspectorCaption> m_exitCurveCaption;
    QPointer<MotionEasingEditor> m_exitEasing;
};

} // namespace velotrine
