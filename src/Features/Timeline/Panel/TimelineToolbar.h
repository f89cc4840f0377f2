#pragma once

#include "Core/UI/Lucide.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QSlider;

namespace velotrine {

class TimelinePanelModel;

// One icon button of the timeline's toolbar: a line icon centred in a 32 x 28 frame, no
// border; a toggle also shows a rounded tile, filled and in the accent colour while on.
class TimelineToolbarButton : public QAbstractButton {
    Q_OBJECT

public:
    TimelineToolbarButton(Lucide::Icon icon, const QString& help, QWidget* parent = nullptr);

    // A toggle draws its tile; `active` says what it shows.
    void setToggle(bool toggle) { m_toggle = toggle; }
    void setActive(bool active);
    bool isActive() const { return m_active; }

    QSize sizeHint() const override { return QSize(32, 28); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Lucide::Icon m_icon;
    bool m_toggle = false;
    bool m_active = false;
};

// The strip across the top of the timeline: the editing tools on the leading side (zoom,
// title, voiceover, bookmark; history, keyframe, split, freeze, delete; jump, loop, play
// area; gaps, ripple, snap) and the zoom controls on the trailing side. It issues no command:
// it calls the panel's callbacks and writes its bindings. Main thread.
class TimelineToolbar : public QWidget {
    Q_OBJECT

public:
    explicit TimelineToolbar(TimelinePanelModel& model, QWidget* parent = nullptr);

    // The button with this tooltip; none when there is none.
    TimelineToolbarButton* button(const QString& help) const;
    QSlider* zoomSlider() const { return m_zoom; }

    // The slider runs over log2 of the zoom level, in hundredths.
    static int sliderValue(double pixelsPerSecond);
    static double pixelsPerSecond(int sliderValue);

    static constexpr int kHeight = 44;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TimelineToolbarButton* add(Lucide::Icon icon, const QString& help, std::function<void()> action);
    void addDivider();
    void sync();

    TimelinePanelModel& m_model;
    QHBoxLayout* m_row;
    QSlider* m_zoom;
    QList<TimelineToolbarButton*> m_buttons;
};

} // namespace velotrine
