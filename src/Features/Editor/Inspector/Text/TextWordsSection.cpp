#include "Features/Editor/Inspector/Text/TextWordsSection.h"

#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorGroupDivider.h"
#include "Features/Editor/Inspector/InspectorCallback.h"
#include "Features/Editor/Inspector/Text/TextClipInspectorModel.h"
#include "Features/Editor/Inspector/Text/TextInspectorRows.h"
#include "Features/Editor/Inspector/Text/TextInspectorShown.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

InAppColorSelector* textWordsColorRow(
    TextClipInspectorModel* model, const QString& label, std::function<void(TextClipStyle&, const QString&)> field)
{
    auto* selector = new InAppColorSelector({ label });
    QObject::connect(selector, &InAppColorSelector::colorEdited, selector, [model, field](const ColorEdit& edit) {
        model->updateStyle([field, hex = edit.hex](TextClipStyle& style) { field(style, hex); });
    });
    return selector;
}

void showTextWordsColor(const QPointer<InAppColorSelector>& selector, const QString& hex)
{
    if (selector && !selector->isDragging() && selector->hex() != hex)
        selector->setHex(hex);
}

} // namespace

TextWordRoleEditor::TextWordRoleEditor(TextClipInspectorModel& model, RoleField role, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_role(role)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_opacity = textInspectorSlider(
        { QStringLiteral("Opacity"), 0, 1, std::nullopt, 0, QStringLiteral("%"), {}, 100 }, [this](double value) {
            editRole([value](WordRoleStyle& edited) { edited.opacity = std::clamp(value, 0.0, 1.0); });
        });
    column->addWidget(m_opacity);
    m_underline = new InspectorToggleRow(QStringLiteral("Underline"));
    connect(m_underline, &InspectorToggleRow::toggled, this,
        [this](bool on) { editRole([on](WordRoleStyle& edited) { edited.underline = on; }); });
    column->addWidget(m_underline);
}

QString TextWordRoleEditor::keyOf(const QString& colorLabel, const QString& fallbackHex)
{
    return QStringLiteral("word-role-color-%1-%2").arg(colorLabel, fallbackHex);
}

void TextWordRoleEditor::editRole(const std::function<void(WordRoleStyle& role)>& change)
{
    const RoleField field = m_role;
    m_model.updateStyle([field, change](TextClipStyle& style) { change(style.*field); });
}

void TextWordRoleEditor::showRole(const WordRoleStyle& role, const QString& colorLabel, const QString& fallbackHex)
{
    const QString key = keyOf(colorLabel, fallbackHex);
    if (key != m_key || !m_color) {
        m_key = key;
        if (m_color) {
            m_color->hide();
            m_color->deleteLater();
        }
        m_color = new InAppColorSelector({ colorLabel });
        connect(m_color, &InAppColorSelector::colorEdited, this, [this](const ColorEdit& edit) {
            editRole([hex = edit.hex](WordRoleStyle& edited) { edited.colorHex = hex; });
        });
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_color);
        // At once, so the group makes room for it in this pass.
        m_color->show();
        updateGeometry();
        m_color->setHex(role.colorHex.value_or(fallbackHex));
    } else {
        showTextWordsColor(m_color, role.colorHex.value_or(fallbackHex));
    }
    showTextSliderValue(m_opacity, role.opacity);
    m_underline->setOn(role.underline);
}

TextWordsSection::TextWordsSection(TextClipInspectorModel& model)
    : m_model(model)
{
}

QString TextWordsSection::emphasisTitle(TextClipStyle::WordEmphasis emphasis)
{
    switch (emphasis) {
    case TextClipStyle::WordEmphasis::none:
        return QStringLiteral("None");
    case TextClipStyle::WordEmphasis::highlight:
        return QStringLiteral("Highlight");
    case TextClipStyle::WordEmphasis::karaoke:
        return QStringLiteral("Karaoke");
    case TextClipStyle::WordEmphasis::underline:
        return QStringLiteral("Underline");
    }
    return {};
}

void TextWordsSection::build(InspectorFormCard& card)
{
    TextClipInspectorModel* model = &m_model;
    m_menu = new QMenu;
    for (int i = 0; i <= int(TextClipStyle::WordEmphasis::underline); ++i) {
        const auto emphasis = TextClipStyle::WordEmphasis(i);
        QObject::connect(m_menu->addAction(emphasisTitle(emphasis)), &QAction::triggered, m_menu, [model, emphasis] {
            model->updateStyle([emphasis](TextClipStyle& style) { style.wordEmphasis = emphasis; });
        });
    }
    m_style = new InspectorMenuField(QStringLiteral("Style"), emphasisTitle(model->style().wordEmphasis), m_menu);
    card.addRow(m_style);

    m_emphasis = new QWidget;
    auto* column = new QVBoxLayout(m_emphasis);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const auto highlight = [](TextClipStyle& style, const QString& hex) { style.highlightHex = hex; };
    m_highlightGroup = new InspectorSettingGroup(QStringLiteral("Highlight box"));
    m_highlightColor = textWordsColorRow(model, QStringLiteral("Background"), highlight);
    m_highlightGroup->addRow(m_highlightColor);
    column->addWidget(m_highlightGroup);
    m_accentGroup = new InspectorSettingGroup(QStringLiteral("Accent"));
    m_accentColor = textWordsColorRow(model, QStringLiteral("Color"), highlight);
    m_accentGroup->addRow(m_accentColor);
    column->addWidget(m_accentGroup);
    for (const auto& [title, field, editor] :
        { std::tuple { QStringLiteral("Active"), &TextClipStyle::activeWord, &m_active },
            std::tuple { QStringLiteral("Spoken"), &TextClipStyle::spokenWord, &m_spoken },
            std::tuple { QStringLiteral("Upcoming"), &TextClipStyle::upcomingWord, &m_upcoming } }) {
        auto* group = new InspectorSettingGroup(title);
        *editor = new TextWordRoleEditor(m_model, field);
        group->addRow(*editor);
        column->addWidget(group);
    }
    m_timingHint = new InspectorHint(QString());
    column->addWidget(m_timingHint);
    card.addRow(m_emphasis);

    m_saved = new QWidget;
    auto* saved = new QVBoxLayout(m_saved);
    saved->setContentsMargins(0, 0, 0, 0);
    saved->setSpacing(12);
    saved->addWidget(new InspectorGroupDivider);
    auto* group = new InspectorSettingGroup(QStringLiteral("Saved styles"));
    m_name = new QLineEdit;
    m_name->setPlaceholderText(QStringLiteral("Style name"));
    m_name->setText(m_saveName);
    QObject::connect(m_name, &QLineEdit::textEdited, m_name, [this](const QString& text) {
        m_saveName = text;
        m_save->setEnabled(!text.trimmed().isEmpty());
    });
    group->addRow(m_name);
    m_save = new InspectorSmallButton(QStringLiteral("Save style"));
    m_save->setEnabled(!m_saveName.trimmed().isEmpty());
    QObject::connect(m_save, &QAbstractButton::clicked, m_save, [this] { save(); });
    auto* buttonRow = new QWidget;
    auto* buttonLayout = new QHBoxLayout(buttonRow);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->addWidget(m_save);
    buttonLayout->addStretch(1);
    group->addRow(buttonRow);
    group->addRow(new InspectorHint(QStringLiteral("Saved styles appear in Effects → Captions.")));
    saved->addWidget(group);
    card.addRow(m_saved);
}

void TextWordsSection::save()
{
    const QString name = m_saveName.trimmed();
    if (name.isEmpty())
        return;
    callInspector(m_model.inputs().onSaveCaptionStyle, name, m_model.style());
    m_saveName.clear();
    if (m_name)
        m_name->clear();
    if (m_save)
        m_save->setEnabled(false);
}

void TextWordsSection::refresh(const TextInspectorShown& shown)
{
    if (!m_style)
        return;
    const TextClipStyle& style = shown.style;
    using E = TextClipStyle::WordEmphasis;
    m_style->setValue(emphasisTitle(style.wordEmphasis));
    const bool emphasised = style.wordEmphasis != E::none;
    m_emphasis->setVisible(emphasised);
    m_saved->setVisible(shown.isCaption);
    if (!emphasised)
        return;
    const bool highlight = style.wordEmphasis == E::highlight;
    m_highlightGroup->setVisible(highlight);
    m_accentGroup->setVisible(!highlight);
    showTextWordsColor(m_highlightColor, style.highlightHex);
    showTextWordsColor(m_accentColor, style.highlightHex);
    m_active->showRole(style.activeWord, highlight ? QStringLiteral("Text") : QStringLiteral("Color"),
        style.activeWord.colorHex.value_or(style.colorHex));
    m_spoken->showRole(style.spokenWord, QStringLiteral("Color"), style.colorHex);
    m_upcoming->showRole(style.upcomingWord, QStringLiteral("Color"), style.colorHex);
    m_timingHint->setText(shown.isCaption
            ? QStringLiteral("Active word follows speech timing when captions come from a transcript. Re-run "
                             "Transcribe → Place captions to resync.")
            : QStringLiteral("Words advance evenly across this clip’s duration."));
}

} // namespace velotrine
