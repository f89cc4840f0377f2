#pragma once

#include <QWidget>

namespace velotrine {

class InspectorSlider;
class InspectorSliderGesture;
class InspectorSmallButton;
class InspectorSpeedChips;
class InspectorToggleRow;
class OverlayClipInspectorModel;

// The main screen picture's "Playback": speed chips, "Speed" (reported once, at the
// release of a drag), "Change pitch", "Reverse" and "Freeze Frame", each through the host's
// command; a missing callback hides its row. Main thread.
class OverlayPlaybackSection : public QWidget {
    Q_OBJECT

public:
    explicit OverlayPlaybackSection(OverlayClipInspectorModel& model, QWidget* parent = nullptr);
    void refresh();
    void finishDrags();

    InspectorSpeedChips* speedChips() const { return m_chips; }
    InspectorSlider* speed() const { return m_speed; }
    InspectorToggleRow* pitch() const { return m_pitch; }
    InspectorToggleRow* reverse() const { return m_reverse; }
    InspectorSmallButton* freeze() const { return m_freeze; }

private:
    OverlayClipInspectorModel& m_model;
    InspectorSpeedChips* m_chips;
    InspectorSlider* m_speed;
    InspectorSliderGesture* m_speedGesture;
    InspectorToggleRow* m_pitch;
    InspectorToggleRow* m_reverse;
    InspectorSmallButton* m_freeze;
    QWidget* m_freezeRow;
};

} // namespace velotrine
