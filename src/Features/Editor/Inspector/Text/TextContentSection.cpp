#include "Features/Editor/Inspector/Text/TextContentSection.h"

#include "App/DesignSystem/Inspector/InspectorClickToFocusTextField.h"
#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "Features/Editor/Inspector/InspectorCallback.h"
#include "Features/Editor/Inspector/Text/TextClipInspectorModel.h"
#include "Features/Editor/Inspector/Text/TextInspectorShown.h"

namespace velotrine {

namespace {

QString textApplyHint(bool appliesToAll)
{
    return appliesToAll ? QStringLiteral("Style changes apply to every caption. Edit words in the field below.")
                        : QStringLiteral("Style changes apply only to this caption.");
}

} // namespace

TextContentSection::TextContentSection(TextClipInspectorModel& model)
    : m_model(model)
{
}

void TextContentSection::build(InspectorFormCard& card)
{
    m_keyHint = new InspectorHint(QStringLiteral("Editing selected keyframe look. Words stay shared across keys."));
    card.addRow(m_keyHint);

    m_apply = new InspectorSegmentedPicker(QStringLiteral("Apply"),
        { { QVariant(true), QStringLiteral("All") }, { QVariant(false), QStringLiteral("This one") } });
    QObject::connect(m_apply, &InspectorChoiceBar::picked, m_apply, [this](const QVariant& value) {
        const bool all = value.toBool();
        m_apply->setSelection(all);
        m_applyHint->setText(textApplyHint(all));
        callInspector(m_model.inputs().setCaptionStyleAppliesToAll, all);
    });
    card.addRow(m_apply);
    m_applyHint = new InspectorHint(QString());
    card.addRow(m_applyHint);

    m_field = new InspectorClickToFocusTextField(2, 4);
    m_field->setObjectName(QStringLiteral("textContentField"));
    m_field->setPlaceholder(QStringLiteral("Text"));
    m_field->setMinimumHeight(kFieldMinHeight);
    m_field->setExternalText(m_model.style().text);
    QObject::connect(m_field, &InspectorClickToFocusTextField::textEdited, m_field,
        [this](const QString& text) { m_model.updateContentText(text); });
    QObject::connect(m_field, &InspectorClickToFocusTextField::focusedChanged, m_field, [this](bool focused) {
        if (m_onFocusChanged)
            m_onFocusChanged(focused);
    });
    card.addRow(m_field);
    card.addRow(new InspectorHint(
        QStringLiteral("Double-click the layer on canvas to type in place. Escape or click outside to finish.")));
}

void TextContentSection::refresh(const TextInspectorShown& shown)
{
    if (!m_field)
        return;
    m_keyHint->setVisible(shown.hasSelectedKeys);
    const TextInspectorInputs& inputs = m_model.inputs();
    const bool apply = shown.isCaption && bool(inputs.setCaptionStyleAppliesToAll);
    m_apply->setVisible(apply);
    m_applyHint->setVisible(apply);
    if (apply) {
        m_apply->setSelection(inputs.captionStyleAppliesToAll);
        m_applyHint->setText(textApplyHint(inputs.captionStyleAppliesToAll));
    }
    if (m_field->toPlainText() != shown.style.text)
        m_field->setExternalText(shown.style.text);
}

} // namespace velotrine
