#pragma once

#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/Editor/Inspector/InspectorFactory.h"
#include "Features/Editor/Inspector/LiveClipEditSession.h"
#include "Features/Editor/Inspector/Text/TextInspectorSections.h"

#include <QPointer>

#include <array>
#include <memory>

namespace velotrine {

class TextClipInspectorModel;
class TextContentSection;
class TextFillSections;
class TextLayoutSection;
class TextMotionSection;
class TextPathSection;
class TextShadowEffectsSections;
class TextTypographySection;
class TextWordsSection;

// The inspector of a title or caption: eleven sections that open and close, all closed when
// it appears. Every change shows at once through onLive; a burst of changes is one undo step
// through onCommit, 200 ms after its last change, and a caption's packing change commits at
// once. The model holds the state and the routes; this widget builds the rows and shows the
// model's values. A refresh never deletes or rebuilds a row, so it may come from inside a
// control's own signal (the host's echo). Main thread.
class TextClipInspector final : public InspectorViewOf<TextInspectorInputs> {
    Q_OBJECT

public:
    // None gives the application's timer.
    explicit TextClipInspector(
        const TextInspectorInputs& inputs, QWidget* parent = nullptr, std::unique_ptr<InspectorCommitTimer> timer = {});
    ~TextClipInspector() override;

    void setInputs(const TextInspectorInputs& inputs) override;
    void prepareForRemoval() override;
    QList<InspectorAccordion*> accordions() const override;

    InspectorAccordion* accordion(TextInspectorSection section) const { return m_accordions[std::size_t(section)]; }
    TextClipInspectorModel& model() { return *m_model; }
    TextContentSection& contentSection() { return *m_content; }
    TextLayoutSection& layoutSection() { return *m_layout; }
    TextTypographySection& typographySection() { return *m_typography; }
    TextMotionSection& motionSection() { return *m_motion; }
    TextFillSections& fillSections() { return *m_fill; }
    TextPathSection& pathSection() { return *m_path; }
    TextWordsSection& wordsSection() { return *m_words; }
    TextShadowEffectsSections& shadowEffectsSections() { return *m_shadowEffects; }
    bool captionTextFocused() const { return m_textFocused; }

    // Ends the typing in the content field, now and once more on the next turn.
    void dismissCaptionTextFocus();
    // Shows the model's values in every open section and lists the sections.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void collapseAllSections();
    void setTextFocused(bool focused);
    // Listens to the end of text editing of the editor it is shown in.
    void followTypingSession();

    std::unique_ptr<TextClipInspectorModel> m_model;
    std::unique_ptr<TextContentSection> m_content;
    std::unique_ptr<TextLayoutSection> m_layout;
    std::unique_ptr<TextTypographySection> m_typography;
    std::unique_ptr<TextMotionSection> m_motion;
    std::unique_ptr<TextFillSections> m_fill;
    std::unique_ptr<TextPathSection> m_path;
    std::unique_ptr<TextWordsSection> m_words;
    std::unique_ptr<TextShadowEffectsSections> m_shadowEffects;
    std::array<InspectorAccordion*, kTextInspectorSections.size()> m_accordions {};
    QPointer<EditorTypingSession> m_typing;
    QMetaObject::Connection m_typingEnd;
    bool m_textFocused = false;
    // Set on appearing until the turn ends: the column's reset of the sections comes after
    // the inspector is shown, in the same turn, and the sections close again behind it.
    bool m_collapseOnInputs = false;
};

} // namespace velotrine
