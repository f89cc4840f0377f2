#pragma once

#include <QList>
#include <QWidget>

namespace velotrine {

class InspectorBoundSlider;
class InspectorSmallButton;
class OverlayClipInspectorModel;

// The media layer's "Look": four signed colour sliders, three effects and "Reset look", all
// on the clip's look, which keyframes never carry. Main thread.
class OverlayLookSection : public QWidget {
    Q_OBJECT

public:
    explicit OverlayLookSection(OverlayClipInspectorModel& model, QWidget* parent = nullptr);
    void refresh();
    void finishDrags();

    InspectorBoundSlider* slider(const QString& title) const;
    InspectorSmallButton* resetButton() const { return m_reset; }

private:
    QList<InspectorBoundSlider*> m_sliders;
    InspectorSmallButton* m_reset;
};

} // namespace velotrine
