#pragma once

#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "Features/Editor/Inspector/Text/TextInspectorSections.h"
#include "Features/Editor/Style/InAppColorSelector.h"

#include <QPointer>

#include <functional>

namespace velotrine {

class InspectorFormCard;
class TextClipInspectorModel;
struct TextInspectorShown;

// The text inspector's "Fill" (the glyphs' colour and opacity, and the buttons that add a
// plate, an outline or a shadow and open its section), "Background" (the plate) and
// "Stroke" (the outline). Rows live while their section is open; a toggle that switches its
// own section off leaves the section to be hidden, never closed, by the refresh.
class TextFillSections {
public:
    explicit TextFillSections(TextClipInspectorModel& model);

    // Opens a section the buttons just brought into the list.
    void setOpenSection(std::function<void(TextInspectorSection section)> openSection)
    {
        m_openSection = std::move(openSection);
    }

    void buildFill(InspectorFormCard& card);
    void buildBackground(InspectorFormCard& card);
    void buildStroke(InspectorFormCard& card);
    void refresh(const TextInspectorShown& shown);

    // The edits behind the buttons and toggles.
    static void addBackground(TextClipStyle& style);
    static void addOutline(TextClipStyle& style);
    static void showBackground(TextClipStyle& style, bool on);

    static constexpr double kAddedPlateOpacity = 0.85;
    static constexpr double kAddedOutlineWidth = 2;

    InspectorHint* fillHint() const { return m_fillHint; }
    InAppColorSelector* fillColor() const { return m_fillColor; }
    InspectorSlider* fillOpacity() const { return m_fillOpacity; }
    InspectorSmallButton* addBackgroundButton() const { return m_addBackground; }
    InspectorSmallButton* addOutlineButton() const { return m_addOutline; }
    InspectorSmallButton* addShadowButton() const { return m_addShadow; }
    InspectorToggleRow* backgroundToggle() const { return m_plateToggle; }
    InAppColorSelector* backgroundColor() const { return m_plateColor; }
    InspectorSlider* backgroundOpacity() const { return m_plateOpacity; }
    InspectorSegmentedPicker* backgroundShape() const { return m_plateShape; }
    InspectorHint* backgroundShapeHint() const { return m_plateShapeHint; }
    InspectorSlider* cornersSlider() const { return m_corners; }
    InspectorToggleRow* outlineToggle() const { return m_outlineToggle; }
    InAppColorSelector* outlineColor() const { return m_outlineColor; }
    InspectorSlider* outlineWidth() const { return m_outlineWidth; }
    InspectorSegmentedPicker* outlineAlignment() const { return m_outlineAlignment; }

private:
    // A colour row: every edit goes to `field` through the route; a hue drag is one burst
    // like a slider's.
    InAppColorSelector* colorRow(std::function<void(TextClipStyle& style, const QString& hex)> field);
    void openAfter(TextInspectorSection section);

    TextClipInspectorModel& m_model;
    std::function<void(TextInspectorSection section)> m_openSection;
    QPointer<InspectorHint> m_fillHint;
    QPointer<InAppColorSelector> m_fillColor;
    QPointer<InspectorSlider> m_fillOpacity;
    QPointer<InspectorSmallButton> m_addBackground;
    QPointer<InspectorSmallButton> m_addOutline;
    QPointer<InspectorSmallButton> m_addShadow;
    QPointer<InspectorToggleRow> m_plateToggle;
    QPointer<QWidget> m_plateRows;
    QPointer<InAppColorSelector> m_plateColor;
    QPointer<InspectorSlider> m_plateOpacity;
    QPointer<InspectorSegmentedPicker> m_plateShape;
    QPointer<InspectorHint> m_plateShapeHint;
    QPointer<InspectorSlider> m_corners;
    QPointer<InspectorToggleRow> m_outlineToggle;
    QPointer<QWidget> m_outlineRows;
    QPointer<InAppColorSelector> m_outlineColor;
    QPointer<InspectorSlider> m_outlineWidth;
    QPointer<InspectorSegmentedPicker> m_outlineAlignment;
};

} // namespace velotrine
