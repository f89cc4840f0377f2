#pragma once

#include "Features/Editor/Inspector/InspectorFactory.h"

#include <QPointer>

#include <optional>

class QLineEdit;
class QVBoxLayout;

namespace velotrine {

class InspectorCaption;
class InspectorClickToFocusTextField;
class InspectorHint;
class InspectorSmallButton;
class InspectorToggleRow;

// The inspector of one compound: its name, "Clip to frame", "Shape mask", the words of its
// text children (highest layer first) and "Open Compound", "Release Mask" (mask compounds)
// and "Uncompound", in one open card. Typing in the name or a child's text goes out live on
// each keystroke and is committed once when the field is left (or Return in the name); a
// field being typed in is never reset by the echo. Owns no model. Main thread.
class GroupClipInspector final : public InspectorViewOf<GroupInspectorInputs> {
    Q_OBJECT

public:
    explicit GroupClipInspector(const GroupInspectorInputs& inputs, QWidget* parent = nullptr);

    void setInputs(const GroupInspectorInputs& inputs) override;
    void prepareForRemoval() override;

    QLineEdit* nameField() const { return m_name; }
    InspectorToggleRow* clipToFrameToggle() const { return m_clipToFrame; }
    InspectorToggleRow* shapeMaskToggle() const { return m_shapeMask; }
    InspectorHint* maskHint() const { return m_maskHint; }
    QWidget* textBlock() const { return m_textBlock; }
    InspectorCaption* textHeading() const { return m_textHeading; }
    InspectorSmallButton* openButton() const { return m_open; }
    InspectorSmallButton* releaseMaskButton() const { return m_releaseMask; }
    InspectorSmallButton* uncompoundButton() const { return m_uncompound; }

    // One row per text child, in the order shown.
    struct ChildRow {
        QUuid id;
        InspectorCaption* name = nullptr;
        InspectorClickToFocusTextField* editor = nullptr;
        std::optional<TimelineClip> baseline; // the child before the typing under way
        QString typed;
    };
    const QList<ChildRow>& childRows() const { return m_children; }

private:
    void refresh();
    void rebuildChildRows(const QList<TimelineClip>& texts);
    void editName(const QString& text);
    void commitName();
    void commitChild(const QUuid& id);
    void commitTyping();
    void change(const TimelineClip& edited);
    const TimelineClip* child(const QUuid& id) const;

    GroupInspectorInputs m_inputs;
    QLineEdit* m_name;
    InspectorToggleRow* m_clipToFrame;
    InspectorToggleRow* m_shapeMask;
    InspectorHint* m_maskHint;
    QWidget* m_textBlock;
    InspectorCaption* m_textHeading;
    QVBoxLayout* m_childLayout;
    InspectorSmallButton* m_open;
    InspectorSmallButton* m_releaseMask;
    InspectorSmallButton* m_uncompound;
    QList<ChildRow> m_children;
    std::optional<TimelineClip> m_nameBaseline;
    TimelineClip m_nameTyped;
};

} // namespace velotrine
