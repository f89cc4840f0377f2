#pragma once

#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorSettingGroup.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "Core/Models/TextClipStyle.h"
#include "Features/Editor/Style/InAppColorSelector.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>

namespace velotrine {

class InspectorFormCard;
class TextClipInspectorModel;
struct TextInspectorShown;

// The editor of one word role: its colour (the fill colour while it has none), opacity and
// underline. The colour selector is keyed by its label and fallback colour and made afresh
// when the key changes, so its typed text and hue start over; the old one goes later, since
// the change may come from its own signal.
class TextWordRoleEditor final : public QWidget {
public:
    using RoleField = WordRoleStyle TextClipStyle::*;
    TextWordRoleEditor(TextClipInspectorModel& model, RoleField role, QWidget* parent = nullptr);

    void showRole(const WordRoleStyle& role, const QString& colorLabel, const QString& fallbackHex);

    InAppColorSelector* colorSelector() const { return m_color; }
    QString colorKey() const { return m_key; }
    InspectorSlider* opacitySlider() const { return m_opacity; }
    InspectorToggleRow* underlineToggle() const { return m_underline; }

    static QString keyOf(const QString& colorLabel, const QString& fallbackHex);

private:
    void editRole(const std::function<void(WordRoleStyle& role)>& change);

    TextClipInspectorModel& m_model;
    RoleField m_role;
    QString m_key;
    QPointer<InAppColorSelector> m_color;
    InspectorSlider* m_opacity;
    InspectorToggleRow* m_underline;
};

// The text inspector's "Word animation": how the spoken word stands out, the looks of the
// active, spoken and upcoming words, and for captions saving the shown style under a name
// (the name typed stays while the section is closed). Rows live while the section is open.
class TextWordsSection {
public:
    explicit TextWordsSection(TextClipInspectorModel& model);

    void build(InspectorFormCard& card);
    void refresh(const TextInspectorShown& shown);

    InspectorMenuField* styleField() const { return m_style; }
    QMenu* styleMenu() const { return m_menu; }
    QWidget* emphasisRows() const { return m_emphasis; }
    InspectorSettingGroup* highlightGroup() const { return m_highlightGroup; }
    InspectorSettingGroup* accentGroup() const { return m_accentGroup; }
    InAppColorSelector* highlightColor() const { return m_highlightColor; }
    InAppColorSelector* accentColor() const { return m_accentColor; }
    TextWordRoleEditor* activeEditor() const { return m_active; }
    TextWordRoleEditor* spokenEditor() const { return m_spoken; }
    TextWordRoleEditor* upcomingEditor() const { return m_upcoming; }
    InspectorHint* timingHint() const { return m_timingHint; }
    QWidget* savedStyles() const { return m_saved; }
    QLineEdit* styleNameField() const { return m_name; }
    InspectorSmallButton* saveButton() const { return m_save; }

    static QString emphasisTitle(TextClipStyle::WordEmphasis emphasis);

private:
    void save();

    TextClipInspectorModel& m_model;
    QString m_saveName;
    QPointer<InspectorMenuField> m_style;
    QPointer<QMenu> m_menu;
    QPointer<QWidget> m_emphasis;
    QPointer<InspectorSettingGroup> m_highlightGroup;
    QPointer<InspectorSettingGroup> m_accentGroup;
    QPointer<InAppColorSelector> m_highlightColor;
    QPointer<InAppColorSelector> m_accentColor;
    QPointer<TextWordRoleEditor> m_active;
    QPointer<TextWordRoleEditor> m_spoken;
    QPointer<TextWordRoleEditor> m_upcoming;
    QPointer<InspectorHint> m_timingHint;
    QPointer<QWidget> m_saved;
    QPointer<QLineEdit> m_name;
    QPointer<InspectorSmallButton> m_save;
};

} // namespace velotrine
