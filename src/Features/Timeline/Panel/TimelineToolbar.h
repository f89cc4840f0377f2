#pragma once

#include "Features/Timeline/Panel/TimelineToolbarButtons.h"
#include "Features/Timeline/Panel/TimelineToolbarLeading.h"

#include <QWidget>

class QScrollArea;
class QSlider;

namespace velotrine {

class TimelinePanelModel;
class TimelineToolbarCustomizeMenu;
class TimelineToolbarTrailing;

// The strip across the top of the timeline: the editing tools on the leading side, which
// scroll sideways when they do not fit (a vertical wheel scrolls them too), and the view
// controls on the trailing side, which never scroll. A right click outside a control with a
// menu of its own opens the customise menu. It issues no command: it triggers the editor's
// actions, calls the panel's callbacks and writes the session and the preferences. Main thread.
class TimelineToolbar : public QWidget {
    Q_OBJECT

public:
    explicit TimelineToolbar(TimelinePanelModel& model, QWidget* parent = nullptr);

    TimelineToolbarLeading* leading() const { return m_leading; }
    TimelineToolbarTrailing* trailing() const { return m_trailing; }
    QScrollArea* leadingScroll() const { return m_scroll; }
    TimelineToolbarCustomizeMenu* customizeMenu() const { return m_customize; }

    // The leading or trailing button that reads `help`; none when there is none.
    TimelineToolbarButton* button(const QString& help) const;
    QSlider* zoomSlider() const;

    static constexpr int kHeight = 44;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TimelinePanelModel& m_model;
    TimelineToolbarCustomizeMenu* m_customize;
    QScrollArea* m_scroll;
    TimelineToolbarLeading* m_leading;
    TimelineToolbarTrailing* m_trailing;
};

} // namespace velotrine
