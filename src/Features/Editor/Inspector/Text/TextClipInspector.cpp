#include "Features/Editor/Inspector/Text/TextClipInspector.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "App/DesignSystem/Inspector/InspectorAccordion.h"
#include "App/DesignSystem/Inspector/InspectorClickToFocusTextField.h"
#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorPanel.h"
#include "Features/Editor/Inspector/InspectorCallback.h"
#include "Features/Editor/Inspector/Text/TextClipInspectorModel.h"
#include "Features/Editor/Inspector/Text/TextContentSection.h"
#include "Features/Editor/Inspector/Text/TextFillSections.h"
#include "Features/Editor/Inspector/Text/TextInspectorShown.h"
#include "Features/Editor/Inspector/Text/TextLayoutSection.h"
#include "Features/Editor/Inspector/Text/TextMotionSection.h"
#include "Features/Editor/Inspector/Text/TextPathSection.h"
#include "Features/Editor/Inspector/Text/TextShadowEffectsSections.h"
#include "Features/Editor/Inspector/Text/TextTypographySection.h"
#include "Features/Editor/Inspector/Text/TextWordsSection.h"

#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace velotrine {

TextClipInspector::TextClipInspector(
    const TextInspectorInputs& inputs, QWidget* parent, std::unique_ptr<InspectorCommitTimer> timer)
    : InspectorViewOf<TextInspectorInputs>(parent)
    , m_model(std::make_unique<TextClipInspectorModel>(inputs, std::move(timer)))
    , m_content(std::make_unique<TextContentSection>(*m_model))
    , m_layout(std::make_unique<TextLayoutSection>(*m_model))
    , m_typography(std::make_unique<TextTypographySection>(*m_model))
    , m_motion(std::make_unique<TextMotionSection>(*m_model))
    , m_fill(std::make_unique<TextFillSections>(*m_model))
    , m_path(std::make_unique<TextPathSection>(*m_model))
    , m_words(std::make_unique<TextWordsSection>(*m_model))
    , m_shadowEffects(std::make_unique<TextShadowEffectsSections>(*m_model))
{
    // Listed by the edit's own refresh, then opened.
    m_fill->setOpenSection([this](TextInspectorSection section) { accordion(section)->setExpanded(true); });
    m_model->setOnEdited([this] { refresh(); });
    m_content->setOnFocusChanged([this](bool focused) { setTextFocused(focused); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* panel = new InspectorPanel(this);
    column->addWidget(panel);

    const bool caption = m_model->isCaption();
    for (const TextInspectorSection section : kTextInspectorSections) {
        InspectorAccordion::Builder builder;
        switch (section) {
        case TextInspectorSection::content:
            builder = [this](InspectorFormCard& card) { m_content->build(card); };
            break;
        case TextInspectorSection::layout:
            builder = [this](InspectorFormCard& card) { m_layout->build(card); };
            break;
        case TextInspectorSection::typography:
            builder = [this](InspectorFormCard& card) { m_typography->build(card); };
            break;
        case TextInspectorSection::motion:
            builder = [this](InspectorFormCard& card) { m_motion->build(card); };
            break;
        case TextInspectorSection::fill:
            builder = [this](InspectorFormCard& card) { m_fill->buildFill(card); };
            break;
        case TextInspectorSection::background:
            builder = [this](InspectorFormCard& card) { m_fill->buildBackground(card); };
            break;
        case TextInspectorSection::stroke:
            builder = [this](InspectorFormCard& card) { m_fill->buildStroke(card); };
            break;
        case TextInspectorSection::shadow:
            builder = [this](InspectorFormCard& card) { m_shadowEffects->buildShadow(card); };
            break;
        case TextInspectorSection::path:
            builder = [this](InspectorFormCard& card) { m_path->build(card); };
            break;
        case TextInspectorSection::words:
            builder = [this](InspectorFormCard& card) { m_words->build(card); };
            break;
        case TextInspectorSection::effects:
            builder = [this](InspectorFormCard& card) { m_shadowEffects->buildEffects(card); };
            break;
        }
        auto* accordion
            = new InspectorAccordion(textInspectorSectionTitle(section, caption), std::nullopt, std::move(builder));
        // A fresh card shows the values at once.
        connect(accordion, &InspectorAccordion::expandedChanged, this, [this, section](bool expanded) {
            if (!expanded)
                return;
            refresh();
            if (section == TextInspectorSection::words)
                dismissCaptionTextFocus();
        });
        panel->addItem(accordion);
        m_accordions[std::size_t(section)] = accordion;
    }
    refresh();
}

void TextClipInspector::followTypingSession()
{
    EditorTypingSession* typing = EditorTypingSession::of(this);
    if (typing == m_typing)
        return;
    disconnect(m_typingEnd);
    m_typing = typing;
    if (typing)
        m_typingEnd = connect(
            typing, &EditorTypingSession::endTextEditingRequested, this, &TextClipInspector::dismissCaptionTextFocus);
}

TextClipInspector::~TextClipInspector()
{
    // The cards' rows call into the sections; they go first.
    for (InspectorAccordion* accordion : m_accordions)
        accordion->setExpanded(false);
}

QList<InspectorAccordion*> TextClipInspector::accordions() const
{
    return QList<InspectorAccordion*>(m_accordions.begin(), m_accordions.end());
}

void TextClipInspector::setInputs(const TextInspectorInputs& inputs)
{
    // Another clip: the typing and the burst belong to the one before.
    if (inputs.common.clip.id != m_model->hostClip().id)
        dismissCaptionTextFocus();
    m_model->setInputs(inputs);
    if (m_collapseOnInputs)
        collapseAllSections();
    refresh();
}

void TextClipInspector::prepareForRemoval()
{
    m_model->disappear();
    dismissCaptionTextFocus();
}

void TextClipInspector::showEvent(QShowEvent* event)
{
    InspectorViewOf<TextInspectorInputs>::showEvent(event);
    followTypingSession();
    if (event->spontaneous())
        return;
    m_model->appear();
    collapseAllSections();
    m_collapseOnInputs = true;
    QTimer::singleShot(0, this, [this] { m_collapseOnInputs = false; });
    refresh();
}

void TextClipInspector::hideEvent(QHideEvent* event)
{
    InspectorViewOf<TextInspectorInputs>::hideEvent(event);
    if (event->spontaneous())
        return;
    m_model->disappear();
    dismissCaptionTextFocus();
}

void TextClipInspector::collapseAllSections()
{
    for (InspectorAccordion* accordion : m_accordions)
        accordion->setExpanded(false);
}

void TextClipInspector::setTextFocused(bool focused)
{
    if (m_textFocused == focused)
        return;
    m_textFocused = focused;
    callInspector(m_model->inputs().setContentFocused, focused);
}

void TextClipInspector::dismissCaptionTextFocus()
{
    const auto dismiss = [this] {
        if (InspectorClickToFocusTextField* field = m_content->field())
            field->clearFocus();
        m_textFocused = false;
        callInspector(m_model->inputs().setContentFocused, false);
    };
    dismiss();
    QTimer::singleShot(0, this, [this, dismiss] {
        dismiss();
        EditorTypingSession::refreshOf(this);
    });
}

void TextClipInspector::refresh()
{
    const TextInspectorShown shown = TextInspectorShown::of(*m_model);
    const bool pathsOffered = !m_model->inputs().pathClips.isEmpty();
    for (const TextInspectorSection section : kTextInspectorSections) {
        InspectorAccordion* accordion = m_accordions[std::size_t(section)];
        accordion->setTitle(textInspectorSectionTitle(section, shown.isCaption));
        accordion->setVisible(textInspectorSectionListed(section, shown.style, shown.isCaption, pathsOffered));
    }
    m_content->refresh(shown);
    m_layout->refresh(shown);
    m_typography->refresh(shown);
    m_motion->refresh(shown);
    m_fill->refresh(shown);
    m_path->refresh(shown);
    m_words->refresh(shown);
    m_shadowEffects->refresh(shown);
}

} // namespace velotrine

#include "moc_TextClipInspector.cpp"
