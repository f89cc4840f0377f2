#pragma once

#include "App/DesignSystem/Inspector/InspectorSettingGroup.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"

#include <QPointer>

namespace velotrine {

class InspectorFormCard;
class TextClipInspectorModel;
struct TextInspectorShown;

// The text inspector's "Shadow" (the drop shadow's offset and blur) and "Effects" (glyph
// blur and warp). Rows live while their section is open; switching the shadow off keeps its
// offsets and blur for the next time.
class TextShadowEffectsSections {
public:
    explicit TextShadowEffectsSections(TextClipInspectorModel& model);

    void buildShadow(InspectorFormCard& card);
    void buildEffects(InspectorFormCard& card);
    void refresh(const TextInspectorShown& shown);

    InspectorToggleRow* shadowToggle() const { return m_shadow; }
    InspectorSlider* shadowX() const { return m_x; }
    InspectorSlider* shadowY() const { return m_y; }
    InspectorSlider* shadowBlur() const { return m_blur; }
    InspectorSlider* glyphBlur() const { return m_glyphBlur; }
    InspectorSlider* warp() const { return m_warp; }

private:
    TextClipInspectorModel& m_model;
    QPointer<InspectorToggleRow> m_shadow;
    QPointer<InspectorSettingGroup> m_offset;
    QPointer<InspectorSettingGroup> m_blurGroup;
    QPointer<InspectorSlider> m_x;
    QPointer<InspectorSlider> m_y;
    QPointer<InspectorSlider> m_blur;
    QPointer<InspectorSlider> m_glyphBlur;
    QPointer<InspectorSlider> m_warp;
};

} // namespace velotrine
