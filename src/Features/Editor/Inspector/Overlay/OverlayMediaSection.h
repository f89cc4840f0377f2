#pragma once

#include <QWidget>

namespace velotrine {

class InspectorBoundSlider;
class InspectorHint;
class InspectorToggleRow;
class OverlayClipInspectorModel;

// The media layer's "Media": "Reverse", the freeze-frame hint and the soundtrack block
// ("Play soundtrack", "Volume" and the hint for the track). Main thread.
class OverlayMediaSection : public QWidget {
    Q_OBJECT

public:
    explicit OverlayMediaSection(OverlayClipInspectorModel& model, QWidget* parent = nullptr);
    void refresh();
    void finishDrags();

    InspectorToggleRow* reverse() const { return m_reverse; }
    InspectorHint* freezeHint() const { return m_freezeHint; }
    InspectorToggleRow* soundtrack() const { return m_soundtrack; }
    InspectorBoundSlider* volume() const { return m_volume; }
    InspectorHint* soundtrackHint() const { return m_hint; }

private:
    OverlayClipInspectorModel& m_model;
    InspectorToggleRow* m_reverse;
    InspectorHint* m_freezeHint;
    InspectorToggleRow* m_soundtrack;
    InspectorBoundSlider* m_volume;
    InspectorHint* m_hint;
};

} // namespace velotrine
