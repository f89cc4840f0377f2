#include "Features/Editor/Inspector/Text/TextShadowEffectsSections.h"

#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "Features/Editor/Inspector/Text/TextClipInspectorModel.h"
#include "Features/Editor/Inspector/Text/TextInspectorRows.h"
#include "Features/Editor/Inspector/Text/TextInspectorShown.h"

namespace velotrine {

namespace {

// A slider whose edit sets one field of the style.
InspectorSlider* textStyleFieldSlider(
    TextClipInspectorModel* model, InspectorSlider::Options options, double TextClipStyle::*field)
{
    return textInspectorSlider(std::move(options), [model, field](double value) {
        model->updateStyle([field, value](TextClipStyle& style) { style.*field = value; });
    });
}

} // namespace

TextShadowEffectsSections::TextShadowEffectsSections(TextClipInspectorModel& model)
    : m_model(model)
{
}

void TextShadowEffectsSections::buildShadow(InspectorFormCard& card)
{
    TextClipInspectorModel* model = &m_model;
    m_shadow = new InspectorToggleRow(QStringLiteral("Drop shadow"), InspectorToggleRow::LabelWidth::natural);
    QObject::connect(m_shadow, &InspectorToggleRow::toggled, m_shadow,
        [model](bool on) { model->updateStyle([on](TextClipStyle& style) { style.shadow = on; }); });
    card.addRow(m_shadow);
    m_offset = new InspectorSettingGroup(QStringLiteral("Offset"));
    m_x = textStyleFieldSlider(model, { QStringLiteral("Shadow X"), -20, 20, 1.0, 0 }, &TextClipStyle::shadowOffsetX);
    m_offset->addRow(m_x);
    m_y = textStyleFieldSlider(model, { QStringLiteral("Shadow Y"), -20, 20, 1.0, 0 }, &TextClipStyle::shadowOffsetY);
    m_offset->addRow(m_y);
    card.addRow(m_offset);
    m_blurGroup = new InspectorSettingGroup(QStringLiteral("Blur"));
    m_blur = textStyleFieldSlider(model, { QStringLiteral("Shadow blur"), 0, 24, 1.0, 0 }, &TextClipStyle::shadowBlur);
    m_blurGroup->addRow(m_blur);
    card.addRow(m_blurGroup);
}

void TextShadowEffectsSections::buildEffects(InspectorFormCard& card)
{
    TextClipInspectorModel* model = &m_model;
    auto* distortion = new InspectorSettingGroup(QStringLiteral("Distortion"));
    m_glyphBlur = textStyleFieldSlider(model, { QStringLiteral("Blur"), 0, 36, 1.0, 0 }, &TextClipStyle::glyphBlur);
    distortion->addRow(m_glyphBlur);
    m_warp = textStyleFieldSlider(model,
        { QStringLiteral("Warp"), 0, 1, std::nullopt, 0, QStringLiteral("%"), {}, 100 }, &TextClipStyle::warpAmount);
    distortion->addRow(m_warp);
    distortion->addRow(new InspectorHint(
        QStringLiteral("Blur softens the letters. Warp arches the baseline — use Follow Path for a custom curve.")));
    card.addRow(distortion);
}

void TextShadowEffectsSections::refresh(const TextInspectorShown& shown)
{
    const TextClipStyle& style = shown.style;
    if (m_shadow) {
        m_shadow->setOn(style.shadow);
        m_offset->setVisible(style.shadow);
        m_blurGroup->setVisible(style.shadow);
        showTextSliderValue(m_x, style.shadowOffsetX);
        showTextSliderValue(m_y, style.shadowOffsetY);
        showTextSliderValue(m_blur, style.shadowBlur);
    }
    showTextSliderValue(m_glyphBlur, style.glyphBlur);
    showTextSliderValue(m_warp, style.warpAmount);
}

} // namespace velotrine
