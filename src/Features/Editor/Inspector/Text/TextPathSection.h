#pragma once

#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "Core/Models/TextClipStyle.h"

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QUuid>

#include <utility>

namespace velotrine {

class InspectorFormCard;
class TextClipInspectorModel;
struct TextInspectorShown;

// The text inspector's "Path": which offered pen path the text follows ("None" detaches it)
// and where along it the text sits. The offered labels are the user's text: they reach the
// menu escaped and the face as plain text. With no path offered, an attached text can
// still be detached here. Rows live while the section is open; the menu's items follow the
// host's list on every refresh.
class TextPathSection {
public:
    explicit TextPathSection(TextClipInspectorModel& model);

    void build(InspectorFormCard& card);
    void refresh(const TextInspectorShown& shown);

    InspectorMenuField* followField() const { return m_follow; }
    QMenu* followMenu() const { return m_menu; }
    InspectorSlider* offsetSlider() const { return m_offset; }
    InspectorHint* attachHint() const { return m_attachHint; }
    InspectorHint* missingHint() const { return m_missingHint; }

    // The face's text: the label of the offered path the style follows, else "None".
    static QString followedLabel(const TextClipStyle& style, const QList<std::pair<QUuid, QString>>& pathClips);

private:
    void fillMenu(const QList<std::pair<QUuid, QString>>& pathClips);

    TextClipInspectorModel& m_model;
    QList<std::pair<QUuid, QString>> m_listed;
    QPointer<InspectorMenuField> m_follow;
    QPointer<QMenu> m_menu;
    QPointer<InspectorSlider> m_offset;
    QPointer<InspectorHint> m_attachHint;
    QPointer<InspectorHint> m_missingHint;
};

} // namespace velotrine
