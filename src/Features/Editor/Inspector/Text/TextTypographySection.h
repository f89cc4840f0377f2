#pragma once

#include "Core/Models/TextClipStyle.h"

#include "App/DesignSystem/Inspector/InspectorChoiceBar.h"
#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/Inspector/InspectorSettingGroup.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "Features/Editor/Inspector/Text/TextWeightMenuFace.h"

#include <QCheckBox>
#include <QMenu>

#include <QPointer>

namespace velotrine {

class InspectorFormCard;
class InspectorHint;
class TextClipInspectorModel;
struct TextInspectorShown;

// The text inspector's "Typography": family, weight and italic, size and spacing,
// alignment, case, and the caption's line and word limits or the title's truncation. Both
// flow groups are built; the one of the clip's kind shows. Rows live while the section is
// open.
class TextTypographySection {
public:
    explicit TextTypographySection(TextClipInspectorModel& model);

    void build(InspectorFormCard& card);
    void refresh(const TextInspectorShown& shown);

    InspectorMenuField* fontField() const { return m_font; }
    QMenu* fontMenu() const { return m_fontMenu; }
    QMenu* allFontsMenu() const { return m_allFonts; }
    TextWeightMenuFace* weightFace() const { return m_weight; }
    QMenu* weightMenu() const { return m_weightMenu; }
    QCheckBox* italicBox() const { return m_italic; }
    InspectorSlider* sizeSlider() const { return m_size; }
    InspectorSlider* lineHeightSlider() const { return m_lineHeight; }
    InspectorSlider* letterSpacingSlider() const { return m_letterSpacing; }
    InspectorSlider* paragraphSpacingSlider() const { return m_paragraphSpacing; }
    InspectorSegmentedPicker* alignPicker() const { return m_align; }
    InspectorSegmentedPicker* verticalPicker() const { return m_vertical; }
    InspectorSettingGroup* captionFlowGroup() const { return m_captionFlow; }
    InspectorSettingGroup* titleFlowGroup() const { return m_titleFlow; }
    InspectorSlider* captionMaxLinesSlider() const { return m_captionMaxLines; }
    InspectorSegmentedPicker* linePackingPicker() const { return m_packing; }
    InspectorSlider* maxWordsSlider() const { return m_maxWords; }
    InspectorChoiceBar* truncateBar() const { return m_truncate; }
    InspectorSlider* titleMaxLinesSlider() const { return m_titleMaxLines; }

    // The font menu's family items, after its "System" item (recommended, then installed
    // once the submenu has been shown), as their texts read.
    static QString familyActionText(const QString& family);

private:
    InspectorChoiceBar* makeCaseBar();
    void fillAllFonts();

    TextClipInspectorModel& m_model;
    QPointer<InspectorMenuField> m_font;
    QPointer<QMenu> m_fontMenu;
    QPointer<QMenu> m_allFonts;
    QPointer<TextWeightMenuFace> m_weight;
    QPointer<QMenu> m_weightMenu;
    QPointer<QCheckBox> m_italic;
    QPointer<InspectorSlider> m_size;
    QPointer<InspectorSlider> m_lineHeight;
    QPointer<InspectorSlider> m_letterSpacing;
    QPointer<InspectorSlider> m_paragraphSpacing;
    QPointer<InspectorSegmentedPicker> m_align;
    QPointer<InspectorSegmentedPicker> m_vertical;
    QPointer<InspectorSettingGroup> m_captionFlow;
    QPointer<InspectorChoiceBar> m_captionCase;
    QPointer<InspectorSlider> m_captionMaxLines;
    QPointer<InspectorSegmentedPicker> m_packing;
    QPointer<InspectorSlider> m_maxWords;
    QPointer<InspectorSettingGroup> m_titleFlow;
    QPointer<InspectorChoiceBar> m_titleCase;
    QPointer<InspectorChoiceBar> m_truncate;
    QPointer<InspectorSlider> m_titleMaxLines;
};

} // namespace velotrine
