#pragma once

#include "App/DesignSystem/Inspector/InspectorClickToFocusTextField.h"
#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"

#include <QPointer>

#include <functional>

namespace velotrine {

class InspectorFormCard;
class TextClipInspectorModel;
struct TextInspectorShown;

// The text inspector's first section: the words themselves, and for captions whether a
// style change goes to every caption. Rows live while the section is open.
class TextContentSection {
public:
    explicit TextContentSection(TextClipInspectorModel& model);

    // The field's focus, as the field reports it.
    void setOnFocusChanged(std::function<void(bool focused)> onFocusChanged)
    {
        m_onFocusChanged = std::move(onFocusChanged);
    }

    void build(InspectorFormCard& card);
    void refresh(const TextInspectorShown& shown);

    InspectorClickToFocusTextField* field() const { return m_field; }
    InspectorHint* keyframeHint() const { return m_keyHint; }
    InspectorSegmentedPicker* applyPicker() const { return m_apply; }
    InspectorHint* applyHint() const { return m_applyHint; }

    static constexpr int kFieldMinHeight = 44;

private:
    TextClipInspectorModel& m_model;
    std::function<void(bool focused)> m_onFocusChanged;
    QPointer<InspectorHint> m_keyHint;
    QPointer<InspectorSegmentedPicker> m_apply;
    QPointer<InspectorHint> m_applyHint;
    QPointer<InspectorClickToFocusTextField> m_field;
};

} // namespace velotrine
